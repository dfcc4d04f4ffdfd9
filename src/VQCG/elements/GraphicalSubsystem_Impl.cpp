// Reads a graphical system's identity from the engine.
#include "VQCG/elements/GraphicalSubsystem_Impl.h"

#include "cgmodel/CGModel.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "vqcg_impl/elements/BlockNames.h"

namespace VQCG {

GraphicalSubsystem_Impl::GraphicalSubsystem_Impl(const VQRootBD* rootBD, const SubsystemBlock* subsystem)
    : fSubsystem(subsystem), fRootBD(rootBD) {
  // The top level has no block to take an identifier from, so the model name serves instead.
  qid_ = subsystem ? QIDServiceVQ::getQIDFullString(subsystem) : rootBD->getName();
}

void GraphicalSubsystem_Impl::initCompiledModelInfo() {
  // For the top level these members keep the values they already have, since there is no block to
  // read them from.
  if (fSubsystem) {
    contentsHidden_ = fSubsystem->getMaskHideContents();
    masked_ = fSubsystem->hasMask();
    libraryLinked_ = !fSubsystem->getReferenceBlock().empty();
    path_ = computeBlockPath(fSubsystem);
    contextSysNum_ = fSubsystem->getZVBid();
  }
  // The owner is a node of the call graph, so the call graph must exist before this is called. The
  // top level is owned by the root node.
  const VqCallGraphNode* owner =
      fSubsystem ? gcg_OwnerNode(fSubsystem) : fRootBD->getCompBd()->getCallGraph()->getRootNode();
  nonVirtualOwnerSysIdx_ = owner->getSystemIdx();
  // This is a virtual call, so an InsertedSubsystem gives the type it stored when it was made.
  type_ = getSubsystemType();
}

void GraphicalSubsystem_Impl::initializeCodegenInfo() {
  // Blocks may already have been initialized through another block's links. Their own flag makes
  // the repeated call harmless.
  for (const std::unique_ptr<GraphicalBlock>& block : getBlocks())
    block->getImpl()->initializeCodegenInfo();
}

int GraphicalSubsystem_Impl::getBlockCount(InternalBlockTypeEnum type) const {
  const auto found = fBlockCounts.find(type);
  // A count of 0 was set through setBlockCount(), while -1 means that none was set for the type.
  return found == fBlockCounts.end() ? -1 : found->second;
}

std::string GraphicalSubsystem_Impl::getName() const {
  return getBlockName(fSubsystem);
}

std::string GraphicalSubsystem_Impl::getVQName() const {
  return getBlockVQName(fSubsystem, fRootBD->getName(), /*nameOnly=*/true);
}

std::string GraphicalSubsystem_Impl::getMaskType() const {
  return fSubsystem ? fSubsystem->getMaskType() : "";
}

std::string GraphicalSubsystem_Impl::getMangledPathName() const {
  // The path is read once and kept, so a later change in the engine does not show.
  // InsertedSubsystem relies on this and triggers the first read during construction.
  if (fMangledPathName.empty() && fSubsystem)
    fMangledPathName = fSubsystem->getFullPath();
  return fMangledPathName;
}

std::string GraphicalSubsystem_Impl::getMangledSubsystemPathName() const {
  std::string path = getMangledPathName();
  const std::string& origin = getCGModel()->getSubsystemPathForRightClickBuild();
  // The replacement goes by length, so the path must start with the model name. With model "sub"
  // and origin "top/sub", "sub/Gain" becomes "top/sub/Gain". The empty path of the top level
  // becomes the origin alone.
  return origin.empty() ? path : path.replace(0, getCGModel()->getModelName().size(), origin);
}

GraphicalSubsystemType GraphicalSubsystem_Impl::getSubsystemType() const {
  return computeSubsystemType(fSubsystem);
}

CGModel* GraphicalSubsystem_Impl::getCGModel() const {
  return fRootBD->getCGModel();
}

} // namespace VQCG
