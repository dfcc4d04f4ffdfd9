// Putting a hidden subsystem around blocks that are already connected.
#pragma once

#include "engine/Fwd.h"

#include <functional>

/// Moves the blocks of `graph` that `isWrapped` accepts, port blocks aside, into a new subsystem of that graph. It gets
/// a port for each signal that crosses its boundary, and with `passThrough` also for each that goes from a port block
/// straight to another.
SubsystemBlock* wrapInHiddenSubsystem(vqGraph& graph, std::string name,
                                      const std::function<bool(const VQBlock*)>& isWrapped, bool passThrough = false);
