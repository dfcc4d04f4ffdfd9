// Walks over the call graph and block topology that the "System" records need beyond one system's own data.
#pragma once

#include "engine/Fwd.h"

#include <cstdint>
#include <span>
#include <string>

class BdWriteInfo;

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

/// Adds the descendants that own their self structure, without going below them.
void countHStructChildSystems(const VqFcnCallMgr::VqCallGraphNode* node, int& count);
/// Fills one column of the four-row table `rows` (row-major, `n` columns) per such descendant, from `position` on:
/// system index, parent block's system index, parent block index, node id.
void collectHStructChildSystems(const VqFcnCallMgr::VqCallGraphNode* node, int& position, std::span<std::int32_t> rows,
                                int n);

/// Sets `used` for each root input that the subsystem or a system it calls reads, and clears `latched` for each that
/// it reads through an input that is not latched. Both have one element per root input.
void markRootInputsOfExportedFcnCallSubsystem(const SubsystemBlock* subsystem, std::span<std::uint8_t> used,
                                              std::span<std::uint8_t> latched);

void writeQIDCommentName(const VQRootBD* bd, BdWriteInfo* wrInfo, const VQBlock* block);

/// A getter of a subsystem's memory-section setting.
using MemorySectionGetter = std::string (*)(const SubsystemBlock* subsystem);
std::string getMemSecDataParameters(const SubsystemBlock* subsystem);
std::string getMemSecDataInternal(const SubsystemBlock* subsystem);
std::string getMemSecDataConstants(const SubsystemBlock* subsystem);
std::string getMemSecFuncExecute(const SubsystemBlock* subsystem);
std::string getMemSecFuncInitTerm(const SubsystemBlock* subsystem);
