// The checksums by which shared functions and library contexts are known. Earlier builds have stored them, so the
// items and their order must not change.
#pragma once

#include "support/Checksum.h"

class SubsystemBlock;

namespace VQCG::rls {

/// Covers everything that makes the function's code differ, and is stored in the subsystem's compile information.
/// The blocker search must have run, and nested library subsystems must have theirs.
void computeSharedFunctionChecksum(const SubsystemBlock* block, const vqChecksumInfoValue& configSetChecksum);

vqChecksumValue computePortInterfaceChecksum(const SubsystemBlock* block);

} // namespace VQCG::rls
