// Questions about a block that follow from its surroundings.
#pragma once

#include "engine/blocks/families/BlockFamilies.h"

/// The name of the parameter of the block's mask at that index, counting the entries of its dialog that hold values;
/// empty past the last.
std::string getMaskParameterName(const VQBlock* block, int maskIndex);

/// The chart around a block, or null.
SubsystemBlock* BlockGetParentLumetraChart(const VQBlock* block);
/// The block function that runs a chart; the chart itself when it holds none.
const VQBlock* GetLumetraBFcnBlock(const VQBlock* chart);

namespace InlineVariantBlock {
/// A Variant Source or Variant Sink block.
bool IsBlockInlineVariantBlock(const VQBlock* block);
/// The number of its variant ports; -1 for any other block.
int getNumPortsForSrcOrSink(const VQBlock* block);
} // namespace InlineVariantBlock

/// A block drawn in a variant subsystem that is one of its choices: a subsystem or a Model block.
bool isValidGraphicalVSSChoice(const VQBlock* child);
/// The choices of a variant subsystem in the order in which they were drawn.
std::vector<VQBlock*> getVSSChoices(const SubsystemBlock* vss);
/// The choice that the values of the variant controls at compile time select; null when none does.
VQBlock* GetVSSActiveVariantBlock(const SubsystemBlock* vss);

namespace vq::interfaceModel::utils {
/// A root port block that the engine made for one element of a bus port; its original block is the drawn one.
bool isRootPortBlockSynthesizedForBEP(const VQBlock* block);
} // namespace vq::interfaceModel::utils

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

/// The volatile-data mark of a compiled block: the engine sets it on rate transition blocks that keep the data that
/// they pass on intact.
bool getCompHasVolatileData(const VQBlock* block);
