// The rates and tasks of one compiled model, and how its solver schedules them.
#pragma once

#include "engine/rates/RateTable.h"

#include <deque>
#include <map>
#include <vector>

namespace vqexec::sto::reg {

/// Owns the rates and tasks. Equal rates are one object.
class Registry {
public:
  task::Task& addTask(std::string name, bool isExplicit);
  std::size_t getNumTasks() const { return tasks_.size(); }

  /// Appends a rate to the model's table and gives it the next task identifier.
  const Rate* addRate(Rate::Spec spec);
  const vqRootGraphTsTable& table() const { return table_; }
  vqRootGraphTsTable& table() { return table_; }

  /// The one rate that stands for all of `rates`: a composite unless there is only one.
  const Rate* combine(const RateTable& rates);
  /// The composite of exactly `members`, in their order, however few.
  const Rate* composite(std::vector<const Rate*> members);
  /// The rate of the blocks that `trigger` runs.
  const Rate* referenceTo(const Rate* trigger);

private:
  std::deque<task::Task> tasks_;
  std::deque<Rate> rates_;
  vqRootGraphTsTable table_;
  std::map<std::pair<RateKind, std::vector<const Rate*>>, const Rate*> derivedRates_;

  const Rate* derive(RateKind kind, int tid, std::vector<const Rate*> elements);
};

} // namespace vqexec::sto::reg

namespace vqengcls::sto {

class CompileService {
public:
  struct Solver {
    bool variableStep = false;
    bool multiTasking = false;
    /// An explicit task may run at the base rate.
    bool allowExplicitBaseRate = false;
    int childTriggeredRates = 0;
    VQ_KEYS(variableStep, multiTasking, allowExplicitBaseRate, childTriggeredRates)
  };

  void setSolver(const Solver& solver) {
    solver_ = solver;
    registry_.table().setNumChildTriggeredTs(solver.childTriggeredRates);
  }
  bool isVariableStep() const { return solver_.variableStep; }
  bool allowExplicitBaseRate() const { return solver_.allowExplicitBaseRate; }
  bool isSingleTaskingSolver() const { return !solver_.multiTasking; }

  /// More than one task runs the timed rates.
  bool isMultiTasking() const;
  /// Each periodic rate gets functions of its own.
  bool isPeriodicRateGrouping() const { return isMultiTasking(); }
  /// The continuous rate runs with the fastest periodic one, so the two share a task.
  bool tid01Eq() const;

  const vqRootGraphTsTable& rootTsTable() const { return registry_.table(); }
  const vqexec::sto::reg::Registry& registry() const { return registry_; }
  vqexec::sto::reg::Registry& registry() { return registry_; }

private:
  Solver solver_;
  vqexec::sto::reg::Registry registry_;
};

} // namespace vqengcls::sto
