// How the root ports of a compiled model stand for the ports that were drawn, and what its inputs load from a file.
#pragma once

#include "support/Facts.h"

#include <cstdint>
#include <string>
#include <vector>

/// A root port of the compiled model. Where a drawn port carries a bus, each of its elements may be a port of its own.
struct RootPortExpansion {
  /// The drawn port that it stands for.
  int originalPortIndex = 0;
  /// Its position among the compiled ports.
  int compiledPortIndex = 0;
  /// The offset of the bus element within the drawn port; -1 for the whole port.
  std::int64_t elementOffset = -1;
  bool isBusElement = false;
  std::string elementName;
  VQ_KEYS(originalPortIndex, compiledPortIndex, elementOffset, isBusElement, elementName)
};

/// How a referenced model computes the sizes of its variable-size outputs.
enum class SignalSizeComputation { FromInputValueAndSize = 0, FromInputSize = 1 };
VQ_ENUM_KEYS(SignalSizeComputation, FromInputValueAndSize, FromInputSize)
