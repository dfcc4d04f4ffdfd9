// What a system has because of the blocks in and below it: rates, methods, states and a checksum.
#pragma once

#include "engine/Fwd.h"

#include <functional>

/// Fills the rate table of each system, and gives each subsystem block the rate of its contents.
void deriveSystemRates(const VQCompBD* cbd);

/// Whether a block that is no subsystem has code that runs after the outputs have been computed.
bool BlockUpdateMethodExists(const VQBlock* block);

/// Sets the method flags and state counts. A system whose output and update are combined has no update method.
void deriveSystemMethods(const VQCompBD* cbd);

/// Gives each system its run of the continuous states and zero crossings, in hierarchical-structure order.
void assignStateRanges(const VQCompBD* cbd);

/// Two systems get the same checksum, without a marker, when one function can serve both: they have equal blocks, wired
/// alike to each other and to their canonical arguments. `describePort` adds a text for a port.
void computeSystemChecksums(const VQCompBD* cbd, const std::function<std::string(const vqPort*)>& describePort);
