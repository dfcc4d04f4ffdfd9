// The compiled rates of one block and of its ports.
#pragma once

#include "engine/rates/Rate.h"

#include <optional>
#include <vector>

class BlockCompSamplingInfo {
public:
  /// The inherited rate until one is set; a composite rate when the block runs at several.
  const Rate* getBlockRate() const { return blockRate_; }
  void setBlockRate(const Rate* rate) { blockRate_ = rate; }

  /// A port runs at the block's rate unless it has been given its own.
  const Rate* getInputPortRate(int port) const { return portRate(inputRates_, port); }
  const Rate* getOutputPortRate(int port) const { return portRate(outputRates_, port); }
  void setInputPortRate(int port, const Rate* rate) { setPortRate(inputRates_, port, rate); }
  void setOutputPortRate(int port, const Rate* rate) { setPortRate(outputRates_, port, rate); }
  bool hasPortBasedRates() const { return !inputRates_.empty() || !outputRates_.empty(); }

  /// The block's own list of rates; a block whose ports carry the rates has only those that it lists beside them.
  int getNumIndexedRates() const { return hasPortBasedRates() ? static_cast<int>(indexedRates_.size()) : getNumTs(); }
  const Rate* getIndexedRate(int index) const {
    return hasPortBasedRates() ? indexedRates_.at(static_cast<std::size_t>(index)) : getLocalRate(index);
  }
  void addIndexedRate(const Rate* rate) { indexedRates_.push_back(rate); }

  /// The rates at which the block runs, each once, fastest first.
  int getNumTs() const;
  const Rate* getLocalRate(int index) const;

  /// The task that a block was moved into, whatever its rate.
  bool hasPromotedTid() const { return promotedTid_.has_value(); }
  int getPromotedTid() const { return promotedTid_.value_or(INHERITED_TID); }
  void setPromotedTid(int tid) { promotedTid_ = tid; }

private:
  const Rate* portRate(const std::vector<const Rate*>& rates, int port) const;
  static void setPortRate(std::vector<const Rate*>& rates, int port, const Rate* rate);

  const Rate* blockRate_ = InheritedRate::getInstance();
  std::vector<const Rate*> inputRates_;
  std::vector<const Rate*> outputRates_;
  std::vector<const Rate*> indexedRates_;
  std::optional<int> promotedTid_;
};
