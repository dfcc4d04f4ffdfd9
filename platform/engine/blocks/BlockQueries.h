// Questions about a block that follow from its surroundings.
#pragma once

#include "engine/blocks/BlockFamilies.h"

/// The chart around a block, or null.
SubsystemBlock* BlockGetParentLumetraChart(const VQBlock* block);
/// The block function that runs a chart; the chart itself when it holds none.
const VQBlock* GetLumetraBFcnBlock(const VQBlock* chart);

namespace InlineVariantBlock {
/// A Variant Source or Variant Sink block.
bool IsBlockInlineVariantBlock(const VQBlock* block);
} // namespace InlineVariantBlock

/// The conversion block that the engine put behind an output of such a block, or null.
const VQBlock* getInsertedSigConvAtInlineVariantOutport(const VQBlock* block, int port);

/// How the ports connected to a root Inport or Outport count their indices, when they all agree. Null gives `None`.
PortIndexType vquComputeCombinedIndexType(const VQBlock* portBlock, bool isInput);

/// The output that the user sees connected to an input; null for one that was left open.
const vqPort* getDrawnSource(const vqPort* input);
bool isOutputPortBeingMerged(const VQBlock* block, int port);

/// A B-function block whose first output calls functions.
bool BFcnHasFcnCallOutput(const VQBlock* block);
/// For each element of that output, the number of inputs that it calls.
std::vector<int> countFcnCallDestinations(const VQBlock* block);

/// Numbers the drawn subsystems from 1, those of one graph before any of theirs.
void assignSubsystemIds(VQCompBD* cbd);
