// The states that the IR passes keep on blocks and ports.
#pragma once

#include "support/Facts.h"

/// Whether the IR may build a block's code. `Decided` is a yes that the transform test does not question.
enum class CanEmitIR { No = 0, Yes = 1, Decided = 2 };
VQ_ENUM_KEYS(CanEmitIR, No, Yes, Decided)

/// Whether code outside the IR's reach uses a port.
enum class ExtInPortType { Internal = 0, External = 1 };
VQ_ENUM_KEYS(ExtInPortType, Internal, External)

/// `Constant` is the output of a constant block in a model that is translated for another tool.
enum class ExtOutPortType { Internal = 0, External = 1, Constant = 2 };
VQ_ENUM_KEYS(ExtOutPortType, Internal, External, Constant)

/// A subsystem's port carries no data of its own unless it is `Real`.
enum class PortVirtuality { Default = 0, Real = 1, AlwaysVirtual = 3 };
VQ_ENUM_KEYS(PortVirtuality, Default, Real, AlwaysVirtual)

/// How an editor would show a block that a diagnostic is about.
enum class BlockHighlight { None = 0, Error = 1, Reference = 7 };
