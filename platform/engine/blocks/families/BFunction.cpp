/*
 * Answers questions about B-function blocks from the record that each block carries, and finds the
 * chart that such a block runs. Only the record lookup and the chart lookup test the block's type;
 * the single-fact queries read the record of whatever block they get.
 */
#include "engine/blocks/families/BFunction.h"

#include "engine/blocks/SubsystemBlock.h"

const BFunctionRecord* GetBFcnRecSubclassData(const VQBlock* block) {
  const bool isBFunction =
      block->getBlockType() == VQ_B_FUNCTION_BLOCK || block->getBlockType() == VQ_KESTRUM_B_FUNCTION_BLOCK;
  return isBFunction ? &block->getBFunction() : nullptr;
}

const std::string& BFcnGetFcnName(const VQBlock* block) {
  return block->getBFunction().name;
}

bool BfcnIsInlined(const VQBlock* block) {
  return block->getBFunction().isInlined;
}

bool BfcnIsSkipped(const VQBlock* block) {
  return block->getBFunction().isSkipped;
}

bool BfcnWorksWithCodeReuse(const VQBlock* block) {
  return block->getBFunction().worksWithCodeReuse;
}

bool BlockIsLumetraBFunction(const VQBlock* block) {
  return BfcnToLumetraSubsystem(block) != nullptr;
}

// A block of type VQ_KESTRUM_B_FUNCTION_BLOCK gives null even inside a chart, as does a block
// without a parent.
SubsystemBlock* BfcnToLumetraSubsystem(const VQBlock* block) {
  SubsystemBlock* parent = block->getParent();
  return block->getBlockType() == VQ_B_FUNCTION_BLOCK && parent && parent->IsLumetraChart() ? parent : nullptr;
}
