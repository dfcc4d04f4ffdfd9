// One rate of a system as its generated code runs it. Several may share a task index, and so a function.
#pragma once

#include "engine/rates/Rate.h"

namespace VQCG {

enum class UnionRateTaskBehavior { OneTask = 0, TaskPerMember = 1 };

class TaskInfo {
public:
  TaskInfo(const Rate* rate, double period, int rootTaskIndex, UnionRateTaskBehavior behavior)
      : rate_(rate), period_(period), rootTaskIndex_(rootTaskIndex), behavior_(behavior) {}

  const Rate* getRate() const { return rate_; }
  int getTid() const { return rate_->tid(); }
  double getPeriod() const { return period_; }
  int getRootTaskIdx() const { return rootTaskIndex_; }
  UnionRateTaskBehavior getUnionRateBehavior() const { return behavior_; }
  int getTaskIdx() const { return taskIdx; }

  /// `tid01eq`: the rate is the periodic one that runs together with the continuous rate.
  void setTid01eq(bool tid01eq, bool periodicRateGrouping) { isTid01eqTask = tid01eq && periodicRateGrouping; }

  int taskIdx = -1;
  int partitionId = -1;
  bool hasContStates = false;
  bool isTid01eqTask = false;

private:
  const Rate* rate_;
  double period_;
  int rootTaskIndex_;
  UnionRateTaskBehavior behavior_;
};

} // namespace VQCG
