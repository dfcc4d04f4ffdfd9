// Describes one block output to the code descriptor.

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "numeric/DataObject.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"
#include "vqcg_impl/data_records/DataHandlers.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {

// Needs no handler, only the block, the port and the variable. The class that the coder data
// interface gives is adjusted twice, and the second adjustment takes the result of the first, so
// their order counts.
ssZVBStorageType BlockOutputDataHandler::getCodeDescriptorStorageClassForBlockOutput(const VQBlock* block, int port,
                                                                                     const CG::Var* var) {
  const ZVBCG::ZVBContext* context = block->getGrBlockDiagram()->getZVBContext();
  const ssZVBStorageType storageClass = DataInterfaceHelperFcns::artificiallyUpdateStorageClassForCodeDescriptor(
      GetCoderDIForSignal(block, port)->filteredStorageClass(), context, var);
  return ZVBSubsystemInterfaceBuilder::updateStorageClassForDefaultMapping(context->GetVarGroupForCGVar(var),
                                                                           storageClass);
}

CG::Type* BlockOutputDataHandler::getUnflatType() const {
  return ZVBCG::ZVBCGTypeVQ::getBlockOutputType(getBlock(), fPortIndex, ZVBCG::IS_FLAT::No, /*busElement=*/-1,
                                                ZVBCG::KeepAllDims::Yes);
}

// Takes the name of the block, not that of the flat variable, which may belong to a buffer.
CG::Var* BlockOutputDataHandler::getUnflatVar(CG::Type* type) const {
  return cg_var_create(fContext->getZVBCGGlobalDataScope(), type, getBlock()->getName());
}

std::vector<std::int64_t> BlockOutputDataHandler::getDims() const {
  // The descriptor has marks of its own for these two.
  constexpr std::int64_t kUnknown = -2;
  constexpr std::int64_t kUnbounded = -1;

  std::vector<std::int64_t> dims = port()->getDims().sizes();
  // Each size is judged once, by its original value, so the two marks cannot run into each other:
  // {3, -1, vq::kUnboundedSize} becomes {3, -2, -1}. Two passes, unbounded sizes first, would turn
  // the fresh -1 into -2.
  for (std::int64_t& size : dims)
    size = size == -1 ? kUnknown : size == vq::kUnboundedSize ? kUnbounded : size;
  return dims;
}

CG::Var* BlockOutputDataHandler::getFlatVar() const {
  return fBuffer->cgVar;
}

std::string BlockOutputDataHandler::getMethodNameForDataAccess() const {
  // The name is empty unless the model is generated as a class with access methods for its
  // internal members.
  if (!useMethodToAccessData())
    return {};
  const ZVBCG::ZVBCGVarGroup* group = fContext->GetVarGroupForCGVar(getFlatVar());
  // A variable without a group is treated as a block signal.
  return group && group->getCategory() == tDWork ? cppConfig().getDWorkGetMethodName()
                                                 : cppConfig().getBlockSignalsGetMethodName();
}

bool BlockOutputDataHandler::autoDataIsDefinedInModelFile() const {
  // Data placed outside the model file still counts as defined in it if this record is marked as
  // defined here.
  if (fContext->autoDataOutsideModelFile() && !fHereDefined)
    return false;
  if (!fContext->getCGModel()->getIsModelReferenceTarget())
    return true;
  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(getBlock(), fPortIndex);
  // For a model-reference target the answer is false only if all three fail: the class is not
  // Auto, it comes from the model default, and the port's buffer can be removed.
  return coderDI->filteredStorageClass() == ssZVBStorageType::Auto || !coderDI->isMarkedAsModelDefault() ||
         !fBuffer->port->isBufferRemovable();
}

ssZVBStorageType BlockOutputDataHandler::getStorageClass() const {
  return getCodeDescriptorStorageClassForBlockOutput(getBlock(), fPortIndex, getFlatVar());
}

std::string BlockOutputDataHandler::getDataInterfaceName() const {
  const std::string identifier = fBlock->getCompOutputPortZVBSignalIdentifier(fPortIndex);
  // The signal's own identifier wins; the general name is the fallback for an unnamed signal.
  return identifier.empty() ? ModelDataRecordHandler::getDataInterfaceName() : identifier;
}

const Rate* BlockOutputDataHandler::getRate() const {
  return getBlock()->getIsPreCompSingleRateBlock() ? fBlock->getCompBlockRate()
                                                   : getBlock()->samplingInfo.getOutputPortRate(fPortIndex);
}

bool BlockOutputDataHandler::shouldCreateDataInterface() const {
  if (ZVBCGTest::isVarRemovedInIR(fContext, getFlatVar()))
    return false;
  // The system check below concerns only global buffers whose first and last blocks differ; all
  // others get their entry here.
  if (fBuffer->section != BufferSection::Global || fBuffer->getBlock() == fBuffer->getLastBlock())
    return true;

  // The last system of a model-reference target only wraps the model's code.
  const CGModel* cgModel = fContext->getCGModel();
  const int lastSystemWithCode = cgModel->getNumCompiledSystems() - (cgModel->getIsModelReferenceTarget() ? 2 : 1);
  const int system = gcg_BlockParentNode(fBuffer->getBlock())->getSystemIdx();
  // With 5 compiled systems the limit is 3 for a model-reference target and 4 otherwise, so a
  // buffer in system 4 gets an entry only in the second case. The index -1 passes in both.
  return system == -1 || system <= lastSystemWithCode;
}

std::string BlockOutputDataHandler::getUnit() const {
  // The port holds only a unit id; the diagram's table turns it into the expression that the user
  // wrote.
  return getBlock()->getGrBlockDiagram()->getUnitTable()->getUserSpecifiedUnitExpr(port()->getCompUnitId());
}

const VqDataObject* BlockOutputDataHandler::getDataObject() const {
  return vqGetSignalObjectFromKrArray(port()->getCompSignalObject().get());
}

} // namespace VQCG
