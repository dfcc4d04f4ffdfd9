// Sorted sets of rates: those of one system, and those of the whole model.
#pragma once

#include "engine/rates/Rate.h"

#include <vector>

/// The constant rate is noted apart and takes no position.
class RateTable {
public:
  /// Adds the members of a composite rate, and the trigger of a reference rate.
  void insert(const Rate* rate);

  int size() const { return static_cast<int>(rates_.size()); }
  bool empty() const { return rates_.empty(); }
  bool hasConstant() const { return hasConstant_; }
  const Rate* at(int index) const { return rates_.at(static_cast<std::size_t>(index)); }
  const Rate* operator[](int index) const { return at(index); }
  auto begin() const { return rates_.begin(); }
  auto end() const { return rates_.end(); }

  /// The number of model-wide events.
  int nMWERates() const;

private:
  std::vector<const Rate*> rates_;
  bool hasConstant_ = false;
};

namespace vqexec::vqstor::table {

/// The rates of the blocks in and below one system.
class vqGraphTsTable : public RateTable {
public:
  int getNumTs() const { return size(); }
  int getNumAsyncTs() const;
  int getNumModelWideEventTs() const { return nMWERates(); }
  /// The rates that the clock drives: neither asynchronous nor events.
  int getNumTimedRates() const { return size() - getNumAsyncTs() - nMWERates(); }
  int getNumVarTs() const;
  int getNumExplicitTaskingRates() const;
  /// The rates whose tasks the caller of the generated code starts.
  int getNumRuntimeExportedRates() const;
  bool hasContinuous() const;

  RateTable getTsTableForZVBCG() const { return *this; }
};

/// All rates of the model; a rate's position is its task identifier.
class vqRootGraphTsTable : public vqGraphTsTable {
public:
  /// The number of the task that runs a rate, -1 when none does.
  int getTaskIdx(const Rate* rate) const;

  /// The rates that only referenced models trigger, and that the table therefore lacks.
  int getNumChildTriggeredTs() const { return numChildTriggeredTs_; }
  void setNumChildTriggeredTs(int count) { numChildTriggeredTs_ = count; }

private:
  int numChildTriggeredTs_ = 0;
};

} // namespace vqexec::vqstor::table

using vqexec::vqstor::table::vqGraphTsTable;
using vqexec::vqstor::table::vqRootGraphTsTable;
