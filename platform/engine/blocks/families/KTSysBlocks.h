// Blocks that run a system object of the numeric environment ("KestrumSystem"), and when their code is out of date.
#pragma once

#include "engine/Fwd.h"

/// What makes the code of one such block be generated again.
struct RebuildCondition {
  std::string blockPath;
  std::string condition;
};

class KTSysBlockMgr {
public:
  /// Records, in block order, the rebuild condition of every such block of the model that has one, replacing what an
  /// earlier capture recorded.
  static void EarlyRebuildConditionCapture(VQRootBD* root);
};
