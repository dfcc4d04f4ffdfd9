/*
 * Builds a model together with its compiled form, and answers questions about its blocks, root
 * ports and target word lengths. The model's constructor creates the compiled form, which points
 * back to it and makes the root subsystem. Blocks come into the compiled form's ownership through
 * `adopt`, and the root port queries go to the root subsystem's graph.
 */
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/events/SignalsManager.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "support/Assert.h"

#include <algorithm>
#include <utility>

// The constructor of `VQCompBD` already reads the model's name through `this`, so `name_` must be
// initialized before `compiled_`; the order of the members in the class decides that.
VQRootBD::VQRootBD(std::string name) : name_(std::move(name)), compiled_(std::make_unique<VQCompBD>(this)) {}

VQRootBD::~VQRootBD() = default;

bool VQRootBD::isMultiWordType(DTypeId id) const {
  const FXP::DataType* type = DtGetDataTypeProperties(getDataTypeTable(), id);
  // With a 32-bit long and a 64-bit long long, a fixed-point type of 65 bits is multiword and one
  // of 64 is not. An unknown type is not multiword.
  return type && type->kind == FXP::NumericKind::Fixed &&
         type->wordLength > std::max(getTargetBitPerLong(), getTargetBitPerLongLong());
}

VQCompBD::VQCompBD(VQRootBD* root)
    : root_(root), callGraph_(std::make_unique<VqFcnCallMgr::VQCallGraph>()),
      stoService_(std::make_unique<vqengcls::sto::CompileService>()),
      signalsManager_(std::make_unique<vqes::SignalsManager>()) {
  rootSubsystem_ = adopt(std::make_unique<SubsystemBlock>())->asSubsystem();
  rootSubsystem_->setGrName(root->getName());
  rootSubsystem_->setSubsystemType(SubsystemType::Root);
  rootSubsystem_->setGrSynthesizedBlockReason(VQ_SYNT_BLK_REASON_COMPROOT);
}

VQCompBD::~VQCompBD() = default;

VQBlock* VQCompBD::adopt(std::unique_ptr<VQBlock> block) {
  block->diagram_ = root_;
  // The handle is the position that the block is about to take in `blocks_`, so it must be read
  // before the insertion. A QID of 0 counts as unset.
  block->handle_ = vq::count(blocks_);
  if (block->getQID() == 0)
    block->setQID(block->handle_);
  return blocks_.emplace_back(std::move(block)).get();
}

bdCompInfo* VQCompBD::getRootCompInfo() const {
  return rootSubsystem_->GetSubsystemCompInfo();
}

vqGraph* VQCompBD::getCompRoot() const {
  return rootSubsystem_->get_subsystem_graph();
}

// The exchange stores the current edit count and yields the old one, so the list is rebuilt once
// per change; the initial -1 forces the first walk.
std::vector<VQBlock*> VQCompBD::allBlocks() const {
  // A copy, so that a caller may edit the model while it goes through the list.
  if (std::exchange(allBlocksEditCount_, editCount_) != editCount_) {
    allBlocks_.clear();
    getCompRoot()->forEachBlock([&](VQBlock* block) { allBlocks_.push_back(block); });
  }
  return allBlocks_;
}

bool VQCompBD::ComputeIsGeneratingToSharedLocation() const {
  return root_->placesCodeInSharedLocation() || root_->isModelReferenceTarget() || generatingSharedFunctions() ||
         generatingSharedConstants() ||
         std::ranges::any_of(blocks_, [](const auto& block) { return block->getBlockType() == VQ_MODELREF_BLOCK; });
}

int VQCompBD::getNumExternalInports() const {
  return getCompRoot()->getNumDataInputPorts();
}

int VQCompBD::getNumExternalOutports() const {
  return getCompRoot()->getNumDataOutputPorts();
}

VQBlock* VQCompBD::getExternalInportBlock(int index) const {
  return getCompRoot()->getInportBlock(index);
}

VQBlock* VQCompBD::getExternalOutportBlock(int index) const {
  return getCompRoot()->getOutportBlock(index);
}

RootPortExpansion VQCompBD::expansionAt(const std::vector<RootPortExpansion>& list, int index) {
  // Without a list, port 3 stands for drawn port 3 as a whole, as the element offset keeps its
  // default of -1.
  if (list.empty())
    return {.originalPortIndex = index};
  VQ_ASSERT(index >= 0 && index < vq::count(list));
  return list[static_cast<std::size_t>(index)];
}

bool VQRootBD::getZVBAutosarCtrl() const {
  return compiled_->UsesAutosar() || compiled_->UsesAdaptiveAutosar();
}

bool IsBdInSimMode(const VQRootBD* root) {
  return root->getCompBd()->isCompiledForSimulation();
}

int getCurrentTargetContainerWordLength(const VQRootBD* root, int bits) {
  const int longBits = root->getTargetLongLongMode()
                           ? std::max(root->getTargetBitPerLongLong(), root->getTargetBitPerLong())
                           : root->getTargetBitPerLong();
  int container = 0;
  // Finds the smallest size that fits without relying on their order. With sizes 8, 16, 32 and 64,
  // 20 bits give 32, while 80 bits fit none and are returned as they are.
  for (const int size :
       {root->getTargetBitPerChar(), root->getTargetBitPerShort(), root->getTargetBitPerInt(), longBits})
    if (size >= bits && (container == 0 || size < container))
      container = size;
  return container == 0 ? bits : container;
}
