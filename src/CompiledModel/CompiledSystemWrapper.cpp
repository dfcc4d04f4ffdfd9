/*
 * Turns systems of a compiled diagram into compiled-system elements and hands them to the model.
 * For each system taken, a short-lived wrapper fills one element in steps (identity, blocks,
 * service flags, file names, function kind) and then moves it into the model together with the
 * engine-side list of the blocks that were kept. A block can also be added later to a system
 * already in the model, found by its index. Both paths share one helper that picks the element
 * class for a block, so a block gets the same kind of record either way.
 */
#include "CompiledModel/BlockWrapper.h"
#include "cgmodel/CGModel.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "vqcg_impl/elements/VQCGSystem_Impl.h"
#include "vqcg_impl/population/Population.h"
#include "vqcg_impl/writer/RunData.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

namespace VQCG {

namespace {

// The system takes ownership of the new element; the returned reference lets the caller go on
// filling it. Function blocks of either kind need the more specific element and its own populate
// call, so the choice is made before anything is allocated.
CGModelMF0::CompiledBlock& addBlock(CGModelMF0::CompiledSystem& system, const VQBlock* block) {
  if (block->getBlockType() == VQ_B_FUNCTION_BLOCK || block->getBlockType() == VQ_KESTRUM_B_FUNCTION_BLOCK) {
    auto element = std::make_unique<CGModelMF0::BFunctionBlock>();
    BFunctionBlockWrapper::populate(*element, block);
    return system.addToCompiledBlocks(std::move(element));
  }
  auto element = std::make_unique<CGModelMF0::CompiledBlock>();
  BlockWrapper::populate(*element, block);
  return system.addToCompiledBlocks(std::move(element));
}

// Builds one element for one system. The wrapper serves a single use, because its element is moved
// away at the end.
class CompiledSystemWrapper {
public:
  CompiledSystemWrapper(const VQRootBD* bd, const bdCompInfo* compInfo)
      : bd_(bd), compInfo_(compInfo), node_(compInfo->getChildCallGraph()), subsystem_(node_->getSubsystemBlock()),
        system_(bd, subsystem_, compInfo, bd->getZVBInfo(), bd->getCGModel()) {}

  // Callable only on a temporary, since it empties element_. Every populate step must run before
  // the final move, after which element_ is null.
  void addToModel() && {
    populateIdentity();
    // The engine system gets the kept blocks in the order in which their records were added,
    // without the virtual outports.
    VQSystem engineSystem{compInfo_, populateBlocks()};
    populateServiceFlags();
    populateFileNames();
    element_->setSysFcnEnum(functionKind());
    bd_->getCGModel()->addCompiledSystem(std::move(element_), std::move(engineSystem));
  }

private:
  // With accelerator ids on, a subsystem is named by numbers instead of its block name: an owner
  // with id 3, system index 5 and block index 12 give "<S3>/B_5_12", and with no owner the prefix
  // is "<Root>".
  std::string name() const {
    const ZVBCG::ZVBContext* context = bd_->getZVBContext();
    if (!subsystem_)
      return context->isBlockQIDCommentEnabled() ? system_.getIdentifier() : "<Root>";
    if (!bd_->getZVBInfo()->useAcceleratorIds)
      return context->getBlockName(subsystem_);
    const ZVBCGIndex::ZVBCG_BlockIndex index = ZVBCGIndex::GetZVBBlockIndex(subsystem_);
    const SubsystemBlock* owner = subsystem_->getParent();
    return (owner ? "<S" + std::to_string(owner->getZVBid()) + ">" : "<Root>") + "/B_" +
           std::to_string(index.systemIdx) + "_" + std::to_string(index.blockIdx);
  }

  void populateIdentity() {
    element_->setType(vq::toUtf16(system_.getSystemType()));
    element_->setName(vq::toUtf16(name()));
    element_->setIdentifier(vq::toUtf16(system_.getIdentifier()));
    element_->setSystemIdx(node_->getSystemIdx());
    // The system that owns the file name may be another one, so its index is looked up through
    // that owner's own node.
    element_->setFileOwnerIdx(gcg_SubsystemNode(node_->getFileNameOwner(), bd_)->getSystemIdx());
    // The null test must come first, as the root has no subsystem block. The flag is written only
    // when true; otherwise the element keeps its initial value.
    if (subsystem_ && !subsystem_->GetIsVequorFunctionBlock() && subsystem_->IsReusableLibrarySS() &&
        node_->getAlreadyInReusableLibrary()) {
      element_->setLibrarySubsystemAlreadyWritten(true);
    }
    element_->setVQ_SystemIdx(compInfo_->getSystemNumber());
  }

  /// Answers the blocks that keep their records. The virtual outports follow them, and are not counted.
  std::vector<const VQBlock*> populateBlocks() {
    std::vector<const VQBlock*> kept;
    for (const VQBlock* block : compInfo_->getBlocks()) {
      if (ZVBCGTest::bKeepZVBBlockRecord(block)) {
        addBlock(*element_, block);
        kept.push_back(block);
      }
    }
    element_->setNumBlocks(vq::count(kept));

    // The root has no subsystem block to ask, so it gets no virtual outports here.
    const int numOutports = subsystem_ ? subsystem_->get_subsystem_graph()->getNumDataOutputPorts() : 0;
    element_->setNumVirtualOutportBlocks(numOutports);
    for (int i = 0; i < numOutports; ++i) {
      const VQBlock* outport = subsystem_->getOutportBlock(i);
      auto element = std::make_unique<CGModelMF0::VirtualOutputPortBlock>();
      element->setType(bd_->getCGModel()->shareText(vq::toUtf16(outport->getBlockTypeName())));
      element->setIdentifier(gcb_ZVBIdentifier(outport));
      BlockWrapper::populateParameters(*element, outport);
      element_->addToCompiledBlocks(std::move(element));
    }
    return kept;
  }

  void populateServiceFlags() {
    // Each later flag is tested behind isService, which is false for the root, so the null
    // subsystem_ is never dereferenced or passed on.
    const bool isService = subsystem_ && subsystem_->GetIsVequorFunctionBlock();
    element_->setIsService(isService);
    element_->setIsGlobal(isService && subsystem_->GetVequorFunctionSubsystemIsGlobal());
    element_->setIsModelScopedVQFcn(isService && VQLangBlocksUtil::BlockIsModelScopedVequorFunction(subsystem_));
    element_->setIsMultiInstanceVQFcn(isService && GetIsMultiInstanceVequorFunctionBlock(subsystem_));
  }

  void populateFileNames() {
    // Below 1, the feature gives all three fields the same name. From 1 on, the source and header
    // names are taken separately and the common file name stays unset.
    const bool hasOneName = VQFEAT_ControlSourceFileNaming.value() < 1;
    auto names = std::make_unique<CGModelMF0::FileNames>();
    if (hasOneName)
      names->setFileName(vq::toUtf16(compInfo_->fileName));
    names->setSourceFileName(vq::toUtf16(hasOneName ? compInfo_->fileName : compInfo_->sourceFileName));
    names->setHeaderFileName(vq::toUtf16(hasOneName ? compInfo_->fileName : compInfo_->headerFileName));
    element_->setFileNames(std::move(names));
  }

  CGModelMF0::CompiledSystemFcnEnum functionKind() const {
    using enum CGModelMF0::CompiledSystemFcnEnum;
    // There is no default label: a code outside these three falls out of the switch and becomes
    // Unknown.
    switch (node_->getZVBSystemCode()) {
    case ZVBSYS_INLINED: return Inlined;
    case ZVBSYS_NONREUSED_FCN: return Function;
    case ZVBSYS_REUSED_FCN: return ReusableFunction;
    }
    return Unknown;
  }

  // Declaration order matters here: node_ is read from compInfo, subsystem_ from node_, and
  // system_ is built from subsystem_, so each must be initialized before the next.
  const VQRootBD* bd_;
  const bdCompInfo* compInfo_;
  const VqCallGraphNode* node_;
  /// Null for the root system.
  const SubsystemBlock* subsystem_;
  VQCGSystem_Impl system_;
  std::unique_ptr<CGModelMF0::CompiledSystem> element_ = std::make_unique<CGModelMF0::CompiledSystem>();
};

} // namespace

void populateCompiledSystems(const VQRootBD* bd, const VQCompBD* cbd) {
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    // Further instances get no element, so a compiled system's index in the model need not equal
    // its position in this list.
    if (!system->getChildCallGraph()->isFurtherInstance())
      CompiledSystemWrapper(bd, system).addToModel();
  }
}

CGModelMF0::CompiledBlock& addBlockToCompiledSystem(const VQRootBD* bd, const VQCompBD*, const VQBlock* block,
                                                    int aCompSystemIdx) {
  const CGModel* cgModel = bd->getCGModel();
  // Valid indices run from 0 to one below the count: with 3 compiled systems, 0 to 2 pass. The
  // count is cast to int so that the comparison stays signed.
  VQ_ASSERT(aCompSystemIdx >= 0 && aCompSystemIdx < static_cast<int>(cgModel->getNumCompiledSystems()));
  CGModelMF0::CompiledSystem& system = *cgModel->getCompiledSystem(aCompSystemIdx);
  CGModelMF0::CompiledBlock& element = addBlock(system, block);
  system.setNumBlocks(vq::count(system.getCompiledBlocks()));
  return element;
}

} // namespace VQCG
