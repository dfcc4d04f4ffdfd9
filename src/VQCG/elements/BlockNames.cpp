// Names and paths of blocks for the hierarchy map.
#include "vqcg_impl/elements/BlockNames.h"

#include "cgmodel/CGModel.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "support/Assert.h"
#include "vqcg_impl/records/CommonFields.h"

#include <boost/algorithm/string/replace.hpp>

namespace VQCG {

// A null block stands for the top level of the model, which gets the fixed name "<Root>".
std::string getBlockName(const VQBlock* block) {
  return block ? GetNameToMangle(block) : "<Root>";
}

std::string getMangledBlockName(const VQBlock* block, const CGModel* cgModel) {
  std::string name = getBlockName(block);
  // The "<Root>" placeholder is returned unmangled, and cgModel is not touched for it.
  if (block)
    MangleName(cgModel->getStringMap(), name);
  return name;
}

std::string getBlockVQName(const VQBlock* block, const std::string& modelName, bool nameOnly) {
  if (!block)
    return modelName;
  // The short form doubles a slash inside a name, so "a/b" becomes "a//b" and cannot be taken for
  // two path levels. The long form is the path without the model, kept on one line.
  return nameOnly ? boost::replace_all_copy(block->getName(), "/", "//")
                  : getFormattedBlockPath(block, kPathWithoutModel | kPathOnOneLine);
}

std::string computeBlockPath(const VQBlock* block) {
  // Unlike the name functions above, this one reads the block at once, so a caller must handle the
  // top level itself.
  return getFormattedBlockPath(block,
                               block->getBlockType() == VQ_MODELREF_BLOCK ? kPathAsDrawn : kPathWithoutHiddenLevels);
}

GraphicalSubsystemType computeSubsystemType(const SubsystemBlock* subsystem) {
  // Null is turned into Root before the switch, so the top level needs no case of its own.
  switch (subsystem ? subsystem->getSubsystemType() : SubsystemType::Root) {
  case SubsystemType::Root: return GraphicalSubsystemType::Root;
  case SubsystemType::Virtual: return GraphicalSubsystemType::Virtual;
  case SubsystemType::Atomic:
  case SubsystemType::ForEachCore: return GraphicalSubsystemType::Atomic;
  case SubsystemType::Enabled: return GraphicalSubsystemType::Enabled;
  case SubsystemType::Triggered: return GraphicalSubsystemType::Triggered;
  case SubsystemType::EnabledAndTriggered: return GraphicalSubsystemType::EnabledAndTriggered;
  case SubsystemType::FunctionCall: return GraphicalSubsystemType::FunctionCall;
  case SubsystemType::Action: return GraphicalSubsystemType::Action;
  case SubsystemType::Iterator: return GraphicalSubsystemType::Iterator;
  default:
    VQ_REPORT("Unknown system type. If adding a system type, add to GraphicalSubsystemType as well.");
    return GraphicalSubsystemType::Unknown;
  }
}

std::string getServiceBlockQIDString(const VQBlock* block) {
  // A block synthesized for the COMPROOT reason answers with the identifier of its original block,
  // provided it has one. Otherwise the block's own identifier is used.
  const bool standsForDrawnPort =
      block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_COMPROOT && block->getGrOriginalBlock();
  return QIDServiceVQ::getQIDFullString(standsForDrawnPort ? block->getGrOriginalBlock() : block);
}

} // namespace VQCG
