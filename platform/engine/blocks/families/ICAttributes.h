// When a root output of a referenced model takes its initial value: at start, at the first initialisation, on disable.
#pragma once

#include "support/Facts.h"

struct VQICAttribs {
  /// Settled by the compile; only final attributes may be written.
  bool isFinal = true;
  bool start = false;
  bool firstInitialize = false;
  bool disable = false;
  VQ_KEYS(isFinal, start, firstInitialize, disable)

  bool operator==(const VQICAttribs&) const = default;
  /// Final, and none of the three.
  static const VQICAttribs FINAL_NONE;
};

inline const VQICAttribs VQICAttribs::FINAL_NONE{};
