// Makes the work vectors that hold the sizes of variable-size signals, and finds them again from any port.
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/SFSConfig.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"

#include <algorithm>

namespace {

VarDimsContainer& varDimsOf(const VQCompBD* cbd) {
  VQ_ASSERT(cbd->varDimsContainer.get() != nullptr);
  return *cbd->varDimsContainer;
}

int sizeDWorkOf(const vqPort* owner) {
  return GetVarDimsDWorkIdxOfBlockOutput(owner->getBlock(), owner->getIndex());
}

bool hasVariableSizes(const vqPort* output) {
  return VqVarDimsUtil::OutputHasVarDimsElement(output->getBlock(), output->getIndex());
}

const vqPort* ownerOfInput(const VQBlock* block, int iPort) {
  VQ_VERIFY(VqVarDimsUtil::InputHasVarDimsElement(block, iPort));
  return VqVarDimsMgr::getOwnerPort(block->getInputPort(iPort));
}

const vqPort* ownerOfOutput(const VQBlock* block, int oPort) {
  VQ_VERIFY(VqVarDimsUtil::OutputHasVarDimsElement(block, oPort));
  return VqVarDimsMgr::getOwnerPort(block->getOutputPort(oPort));
}

std::vector<const vqPort*> ownersOfSubsystemInput(const VQBlock* block, int iPort) {
  VQ_VERIFY(VqVarDimsUtil::InputHasVarDimsElement(block, iPort));
  VQ_VERIFY(block->getBlockType() == VQ_SUBSYSTEM_BLOCK);
  std::vector<const vqPort*> owners;
  for (const VqeActSrc& source : vqeGetActSrcs(block, iPort))
    owners.push_back(VqVarDimsMgr::getOwnerPort(source.getOutputPort()));
  return owners;
}

/// Code that allocates its own instances has nowhere to take the sizes of a root input from.
bool supportsVariableSizeRootInputs(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  if (root->isLVTMallocTarget() || root->getZVBMultiInstanceKVTCode())
    return false;
  return root->isModelReferenceTarget() || cbd->compileSupportsAcceleration() || root->isLVTTarget() ||
         root->getIsKVTTarget() || cbd->isBFcnTarget() || root->getGenerateKvtBFunction();
}

vqsvDiagnosticImpl* refuseVariableSizeRootInputs(const VQCompBD* cbd) {
  vqsvDiagnosticImpl* diagnostic = nullptr;
  for (const VQBlock* inport : cbd->getCompRoot()->inportBlocks())
    if (rootInportHasVarDimsAndNotReduced(inport))
      vqsvConcatenateDiagnosticsNoCheck(
          diagnostic,
          inport->CreateDiagnostic(Vequor::Engine::RootInportCannotCodeGenForVarDims(inport->getFullPath())));
  return diagnostic;
}

void createDimSizeDWorkForOutput(const vqPort* output) {
  VQBlock* block = output->getBlock();
  VQRootBD* root = block->getGrBlockDiagram();
  const bool isBus = VqVarDimsUtil::OutputIsBusWithVarDimsElement(block, output->getIndex());

  vqDWorkRec& record = block->addDWork();
  record.name = "DIMS" + std::to_string(output->getIndex() + 1);
  record.width = isBus ? 1 : output->getDims().numDims();
  record.dims = DimsInfo::vector(record.width);
  record.dataType =
      isBus ? root->getDataTypeTable()->deriveSizeTypeFromStruct(output->getDataType(), kSizeDTypeId) : kSizeDTypeId;

  // The sizes are as visible to other code as the signal.
  record.storageClass = GetCoderDIForSignal(block, output->getIndex())->filteredStorageClass();
  if (record.storageClass == ssZVBStorageType::Auto)
    return;
  const std::string& signalName =
      output->getZVBSignalIdentifier().empty() ? output->getLabel() : output->getZVBSignalIdentifier();
  record.identifier = registerId(block->getCompBd(), {.isFixed = true,
                                                      .maxLength = root->getMaxZVBIdLen(),
                                                      .name = signalName + "Dim",
                                                      .mangleSource = IdentifierMangleSrc()(block, /*pathForm=*/true)});
}

void markRootInportSizesAsScratch(const VQBlock* owner_block) {
  VQ_VERIFY_MSG(IS_ROOT_INPORT_BLOCK(owner_block), "IS_ROOT_INPORT_BLOCK(owner_block, VQ_COMPILED_HIERARCHY) || "
                                                   "IS_ROOT_INPORT_BLOCK(owner_block, VQ_GRAPHICAL_HIERARCHY)");
  const ssZVBStorageType storageClass = GetCoderDIForSignal(owner_block, 0)->filteredStorageClass();
  if (!owner_block->getCompBd()->compileSupportsAcceleration() &&
      (storageClass == ssZVBStorageType::Auto || storageClass == ssZVBStorageType::ModelDefault))
    owner_block->getCompDWork(0).usage = DWorkUsage::Scratch;
}

bool liesOutside(const vqPort* owner, const bdCompInfo* system) {
  return !gcg_BlockParentNode(owner->getBlock())->isChildOfNode(system->getChildCallGraph());
}

/// Makes the sizes that `owner` keeps an argument of `system`. Answers its position, unless it was one already.
std::optional<int> passSizesAsArgument(const vqPort* owner, bdCompInfo* system) {
  const int position = system->getNumDWorksCrossSysBound();
  SystemAddToDWorkListCrossingBoundary(system, owner->getBlock(), sizeDWorkOf(owner));
  return system->getNumDWorksCrossSysBound() > position ? std::optional(position) : std::nullopt;
}

void passSizesOfInputs(bdCompInfo* system, VarDimsContainer& varDims) {
  for (int i = 0; i < system->getNumCanonicalInputs(); ++i) {
    const VqeActSrc& source = system->getCanonicalIO()->inputs[i].source;
    if (!source.hasVarDimsElements() || source.getBlock()->isRemoved())
      continue;
    const vqPort* owner = VqVarDimsMgr::getOwnerPort(source.getOutputPort());
    if (sizeDWorkOf(owner) < 0 || !liesOutside(owner, system))
      continue;
    if (const std::optional<int> position = passSizesAsArgument(owner, system))
      varDims.setCanDWorkIdxOfCanInput(system, i, *position);
  }
}

void passSizesOfOutputs(bdCompInfo* system, VarDimsContainer& varDims) {
  for (int i = 0; i < system->getNumCanonicalOutputPorts(); ++i) {
    const vqPort* output = system->getCanonicalIO()->outputs[i].port;
    const VQBlock* block = output->getBlock();
    if (!hasVariableSizes(output) || block->isRemoved() || (block->getGrVirtualBlock() && !IS_ROOT_INPORT_BLOCK(block)))
      continue;
    const vqPort* owner = VqVarDimsMgr::getOwnerPort(output);
    if (sizeDWorkOf(owner) < 0 ||
        (!liesOutside(owner, system) && !IsModelRefCanOutputDrivingRootOutport(block, output->getIndex())))
      continue;
    owner->getBlock()->getCompDWork(sizeDWorkOf(owner)).usage = DWorkUsage::Scratch;
    if (const std::optional<int> position = passSizesAsArgument(owner, system))
      varDims.setCanDWorkIdxOfCanOutput(system, i, *position);
  }
}

/// For each output that keeps sizes, the canonical DWork index of the first argument that has those sizes.
const std::unordered_map<const vqPort*, int>& canDWorkIndicesByOwner(const bdCompInfo* system) {
  VarDimsContainer& varDims = varDimsOf(system->getCompBD());
  const auto [entry, isNew] = varDims.canDWorkIdxByOwner.try_emplace(system);
  for (int i = 0; isNew && i < system->getNumCanonicalInputs(); ++i)
    if (const VqeActSrc& source = system->getCanonicalIO()->inputs[i].source; source.hasVarDimsElements())
      entry->second.emplace(VqVarDimsMgr::getOwnerPort(source.getOutputPort()),
                            varDims.CanDWorkIdxOfCanInput(system, i));
  for (int i = 0; isNew && i < system->getNumCanonicalOutputPorts(); ++i)
    if (const vqPort* output = system->getCanonicalIO()->outputs[i].port; hasVariableSizes(output))
      entry->second.emplace(VqVarDimsMgr::getOwnerPort(output), varDims.CanDWorkIdxOfCanOutput(system, i));
  return entry->second;
}

int getCanDWorkIdxForPort(const vqPort* port) {
  const VqCallGraphNode* function = gcg_BlockParentNode(port->getBlock())->getEnclosingReusedFcn();
  if (function->isRootNode())
    return -1;
  const auto& indices = canDWorkIndicesByOwner(function->getCompInfo());
  const auto found = indices.find(VqVarDimsMgr::getOwnerPort(port));
  return found == indices.end() ? -1 : found->second;
}

CG::Var* getDWorkVarForPort(const vqPort* port) {
  const VQRootBD* root = port->getBlock()->getGrBlockDiagram();
  if (DtIsDynamicMatrixType(root->getDataTypeTable(), port->getDataType()))
    return nullptr;
  const vqPort* owner = VqVarDimsMgr::getOwnerPort(port);
  if (IS_ROOT_INPORT_BLOCK(owner->getBlock()))
    return ZVBCG::getCGVarDimSizeVar(root->getZVBContext()->getVarForRootInport(owner->getBlock()));
  return owner->isOutput() && sizeDWorkOf(owner) >= 0
             ? ZVBUtil::GetBlockDWorkCGVar(owner->getBlock(), sizeDWorkOf(owner))
             : nullptr;
}

int getDWMapIdxForPort(const vqPort* port) {
  const vqPort* owner = VqVarDimsMgr::getOwnerPort(port);
  return owner->isOutput() && sizeDWorkOf(owner) >= 0 ? owner->getBlock()->getCompDWorkRecordIndex(sizeDWorkOf(owner))
                                                      : -1;
}

/// The system that holds the whole of the referenced model that a root port belongs to; null after a report.
const bdCompInfo* referencedModelSystemOf(const VQBlock* block) {
  if (!VQ_VERIFY_MSG(block->getGrBlockDiagram()->isModelReferenceTarget(),
                     "(getRootBDFromCompBlock(block)->isModelReferenceTarget())"))
    return nullptr;
  return mdlref::ModelrefGetBasesysCgNode(block->getCompBd())->getCompInfo();
}

} // namespace

void CreateVarDimsContainer(VQCompBD* cbd) {
  VQ_VERIFY_MSG(cbd->varDimsContainer.get() == nullptr, "cbd->getCompVarDimsContainer() == nullptr");
  cbd->varDimsContainer = std::make_unique<VarDimsContainer>();
}

vqsvDiagnosticImpl* createDimSizeDWorksForBlockOutputs(VQCompBD* cbd) {
  if (!supportsVariableSizeRootInputs(cbd))
    if (vqsvDiagnosticImpl* diagnostic = refuseVariableSizeRootInputs(cbd))
      return diagnostic;

  return vq::catchDiagnostic([&] {
    VarDimsContainer* varDimsC = &varDimsOf(cbd);
    for (const vqPort* output : VqVarDimsMgr::getDimsRecords(cbd)) {
      const VQBlock* owner_block = output->getBlock();
      const int current_dworks = owner_block->getCompNumDWork();
      createDimSizeDWorkForOutput(output);
      VQ_VERIFY(varDimsC->BlockOutputOfDWork(owner_block, current_dworks) == -1);
      varDimsC->addDWork(owner_block, output->getIndex(), current_dworks);
      if (owner_block->isVirtualOrRemoved())
        markRootInportSizesAsScratch(owner_block);
    }
  });
}

void markVarDimsDWorksCrossingSystems(const VQCompBD* cbd) {
  VarDimsContainer& varDims = varDimsOf(cbd);
  varDims.canDWorkIdxByOwner.clear();
  for (bdCompInfo* system : vqCGSysList(cbd)) {
    if (!system->getSubsystemBlock() || !system->getChildCallGraph()->isReusedFcn())
      continue;
    passSizesOfInputs(system, varDims);
    passSizesOfOutputs(system, varDims);
  }
}

int GetVarDimsDWorkIdxOfBlockOutput(const VQBlock* block, int port) {
  return varDimsOf(block->getCompBd()).DWorkIdxOfBlockOutput(block, port);
}

int GetVarDimsBlockOutputIdxOfDWork(const VQBlock* block, int dwork) {
  return varDimsOf(block->getCompBd()).BlockOutputOfDWork(block, dwork);
}

const VQBlock* getOwnerBlockForInput(const VQBlock* block, int port) {
  return ownerOfInput(block, port)->getBlock();
}

const VQBlock* getOwnerBlockForOutput(const VQBlock* block, int port) {
  return ownerOfOutput(block, port)->getBlock();
}

int getOwnerPortForInput(const VQBlock* block, int port) {
  return ownerOfInput(block, port)->getIndex();
}

int getOwnerPortForOutput(const VQBlock* block, int port) {
  return ownerOfOutput(block, port)->getIndex();
}

std::vector<const VQBlock*> getOwnerBlockForSubsystem(const VQBlock* subsystem, int port) {
  std::vector<const VQBlock*> blocks;
  for (const vqPort* owner : ownersOfSubsystemInput(subsystem, port))
    blocks.push_back(owner->getBlock());
  return blocks;
}

std::vector<int> getOwnerPortForSubsystem(const VQBlock* subsystem, int port) {
  std::vector<int> ports;
  for (const vqPort* owner : ownersOfSubsystemInput(subsystem, port))
    ports.push_back(owner->getIndex());
  return ports;
}

CG::Var* getDWorkVarForBlockInput(const VQBlock* block, int port) {
  return getDWorkVarForPort(block->getInputPort(port));
}

CG::Var* getDWorkVarForBlockOutput(const VQBlock* block, int port) {
  return getDWorkVarForPort(block->getOutputPort(port));
}

int getDWMapIdxForBlockInput(const VQBlock* block, int port) {
  return getDWMapIdxForPort(block->getInputPort(port));
}

int getDWMapIdxForBlockOutput(const VQBlock* block, int port) {
  return getDWMapIdxForPort(block->getOutputPort(port));
}

int getCanDWorkIdxForCanInput(const bdCompInfo* system, int canonicalInput) {
  return varDimsOf(system->getCompBD()).CanDWorkIdxOfCanInput(system, canonicalInput);
}

int GetVarDimsCanDWorkIdxOfCanOutput(const bdCompInfo* system, int canonicalOutput) {
  return varDimsOf(system->getCompBD()).CanDWorkIdxOfCanOutput(system, canonicalOutput);
}

int getCanDWorkIdxForBlockInput(const VQBlock* block, int port) {
  return getCanDWorkIdxForPort(block->getInputPort(port));
}

int getCanDWorkIdxForBlockOutput(const VQBlock* block, int port) {
  return getCanDWorkIdxForPort(block->getOutputPort(port));
}

bool isBlockInputDimSizeCanInput(const VQBlock* block, int port) {
  return getCanDWorkIdxForBlockInput(block, port) != -1;
}

bool isBlockOutputDimSizeCanInput(const VQBlock* block, int port) {
  return getCanDWorkIdxForBlockOutput(block, port) != -1;
}

int getCanDWorkIdxForRootInPort(const VQBlock* block) {
  const bdCompInfo* system = referencedModelSystemOf(block);
  if (!VQ_VERIFY(IS_ROOT_INPORT_BLOCK(block)) || !system ||
      !VQ_VERIFY(VqVarDimsUtil::OutputHasVarDimsElement(block, 0)))
    return -1;
  for (int i = 0; i < system->getNumCanonicalInputs(); ++i)
    if (system->getCanonicalIO()->inputs[i].source.getBlock() == block)
      return getCanDWorkIdxForCanInput(system, i);
  return -1;
}

int getCanDWorkIdxForRootOutPort(const VQBlock* block) {
  const bdCompInfo* system = referencedModelSystemOf(block);
  if (!VQ_VERIFY(IS_ROOT_OUTPORT_BLOCK(block)) || !system ||
      !VQ_VERIFY(VqVarDimsUtil::InputHasVarDimsElement(block, 0)))
    return -1;
  const std::optional<ZVB::CanOutputRegion> output = ZVB::findCanOutput(vqeGetActSrcs(block, 0).front(), system);
  return output ? GetVarDimsCanDWorkIdxOfCanOutput(system, output->index) : -1;
}

std::optional<CanonicalIOIndex> getCanIOIdxForCanDWorkIdx(const VQBlock* subsystem, int canDWorkIdx) {
  const bdCompInfo* system = subsystem->asSubsystem()->GetSubsystemCompInfo();
  const std::optional<VarDimsContainer::Argument> argument =
      varDimsOf(system->getCompBD()).findArgumentOfCanDWork(system, canDWorkIdx);
  return argument ? std::optional(CanonicalIOIndex{argument->index, argument->isInput}) : std::nullopt;
}

bool shouldGenerateVarDimsAsDWorkForRootInport(const VQBlock* inport) {
  const ssZVBStorageType outSC = GetCoderDIForSignal(inport, 0)->filteredStorageClass();
  VQ_VERIFY_MSG(outSC != ssZVBStorageType::Custom, "outSC != SS_ZVB_STORAGE_CUSTOM");
  return outSC != ssZVBStorageType::Auto && outSC != ssZVBStorageType::ModelDefault;
}
