// The entries of a model's root inports.

#include "cgmodel/CGModel.h"
#include "clients/services/MessageServices.h"
#include "codedescriptor/common/TemplateFunctions.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "codedescriptor/data/RootPortBuilders.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "ir/Var.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"

namespace ZVBCG {
namespace {

/// Only a port that queues its messages itself can hold more than one.
unsigned getInportQueueCapacity(const VQBlock* messageInport) {
  // With a message service or service functions, the capacity is 1 whatever the queue
  // specification says.
  if (VQMessagesCompiler::isUsingMsgService() || VQFEAT_ServiceFunctions.value() != 0)
    return 1;
  // At least 0, and infinite for a queue without bound.
  const double capacity = getMessageQueueSpec(messageInport).capacity;
  // Converting infinity to unsigned would be undefined, so the value is clamped first: 8 stays 8,
  // and an unbounded queue gives the largest unsigned value.
  return static_cast<unsigned>(std::min<double>(capacity, std::numeric_limits<unsigned>::max()));
}

} // namespace

// Function-call ports get no entry, so an entry's position can differ from its block index. With a
// data port, a function-call port and another data port, dataInportIndices_ becomes 0, 2 for
// positions 0, 1. The indices are appended, so the builder must be fresh.
void ZVBInportBuilder::add(ZVB_CORE::ComponentInterface& component) {
  const std::vector<const VQBlock*> blocks = context_.getRootInportBlocks();
  component.getInports().clear();
  for (int index = 0; index < vq::count(blocks); ++index) {
    const VQBlock* rootInBlk = blocks[index];
    if (IsRootInportFcnCall(rootInBlk))
      continue;
    VQ_ASSERT(rootInBlk->getGrNumOutputPorts() == 1);

    const bool isMessage = rootInBlk->getOutputPort(0)->isMessage() || rootInBlk->isTransportMessages();
    dataInportIndices_.push_back(index);
    component.getInports().push_back(getZVBDataInterfaceOrMessage(
        interfaceContext_, describeRootPort(rootInBlk), isMessage, isMessage ? getInportQueueCapacity(rootInBlk) : 1));
  }
}

// Walks the same indices as add did, so the component's entries and the order of the root inport
// blocks must not have changed in between.
void ZVBInportBuilder::addImplementation(ZVB_CORE::ComponentInterface& component, const PortAccessNames& accessNames,
                                         std::string& templateText) const {
  const std::vector<const VQBlock*> blocks = context_.getRootInportBlocks();
  const std::vector<std::string> names = context_.getRootInportNames();
  std::vector<int> unset;
  IndexPairs positionsByBlock;
  for (int position = 0; position < vq::count(dataInportIndices_); ++position) {
    const int blockIndex = dataInportIndices_[position];
    const VQBlock* block = blocks[blockIndex];
    const ZVB_CORE::DataInterfacePtr& element = component.getInports().at(position);
    VQ_ASSERT(element != nullptr);
    // The code generation model files the entry under the block index, not under its position.
    context_.getCGModel()->setExternalInputDataInterface(blockIndex, element);
    // A port outside the descriptor loses its implementation and appears in neither list for the
    // template.
    if (!VQCG::DataInterfaceHelperFcns::isRootIOBlockInDescriptor(&compBD_, block)) {
      element->setImplementation(nullptr);
      continue;
    }

    const RootPort port =
        makeRootPort(block, blockIndex, context_.getFlattenedVarForRootInport(block), names[blockIndex]);
    // Only a Described outcome replaces the implementation. Unset and Unchanged leave the entry
    // alone, but the port still gets its pair of block index and position, such as (2, 1); LeftOut
    // alone suppresses that pair.
    const Outcome outcome = describeImplementation(port, position, accessNames);
    if (outcome.kind == Outcome::Described) {
      element->setImplementation(outcome.region);
      addRegions(outcome.region.get(), port.var, element->getType(), ZVB_CORE::ModelingElementType::RootInport,
                 position);
    }
    if (outcome.kind == Outcome::Unset)
      unset.push_back(blockIndex);
    if (outcome.kind != Outcome::LeftOut)
      positionsByBlock.emplace_back(blockIndex, position);
  }

  appendIndexListFunction(templateText, "FcnGetUnsetEIIdxFromIRInfo", unset);
  appendIndexPairsFunction(templateText, "FcnGetRootInportsMapFromIRInfo", positionsByBlock);
}

RootPortBuilder::Outcome ZVBInportBuilder::describeImplementation(const RootPort& port, int position,
                                                                  const PortAccessNames& accessNames) const {
  // The order of the cases matters, as the first that fits decides. A simulation target is settled
  // before any storage class is read.
  if (isModelRefSimTarget())
    return described(interfaceContext_.getZVBVariableWithPointerType(port.var));

  const CG::Var* flatCGVar = port.var.flat;
  const ssZVBStorageType storageClass = VQCG::DataInterfaceHelperFcns::artificiallyUpdateStorageClassForCodeDescriptor(
      resolveToBuiltInLegacySCForAuto(getCoderDIOfVar(flatCGVar).filteredStorageClass(), flatCGVar, context_),
      &context_, flatCGVar);
  // Custom storage is handled before the built-in classes, since those go through
  // getZVBImplementationForStorageClass instead of access functions.
  if (storageClass == ssZVBStorageType::Custom || isVarInLegacyCustomStorageGroup(flatCGVar, context_))
    return describeByAccessFunctions(flatCGVar, /*isRead=*/true);
  if (storageClass != ssZVBStorageType::Auto) {
    VQ_ASSERT(flatCGVar != nullptr);
    const TypeQualifiers qualifiers =
        parseTypeQualifiers(port.block->getOutputPort(0)->getCompZVBStorageClassQualifier());
    return described(getZVBImplementationForStorageClass(
        storageClass, port.var, interfaceContext_, {.isFrameData = port.isFrameData(), .qualifiers = qualifiers}));
  }

  // True for a port passed as an argument of the class's own method that needs no global access.
  // It then skips the grouped description and counts as an argument below.
  const bool isNotGlobal =
      settings_.usesOwnCppClassArgs && !context_.getCGModel()->getExternalInput(position)->getRequiresGlobalAccess();
  const bool isFunctionCall = context_.getTypeContext()->getVQIndexForCGType(port.var.unflat->type()) == VQ_FCN_CALL;
  if (!isNotGlobal && !isFunctionCall &&
      VQCG::DataInterfaceHelperFcns::isRootIONotIndividualArgument(settings_, context_, &compBD_, flatCGVar))
    return inFrameModeIfNeeded(port, describeGroupedInport(port, accessNames));
  // Reached only by ports with automatic storage that were not described through a group.
  if (settings_.usesAnyAutosar())
    return describeAutosarPort(port);

  const bool isArgument = rootBD_->getZVBIOPassedAs() == RootIOPassing::IndividualArguments ||
                          settings_.usesPrototypeControl || isNotGlobal || areRootPortsArguments() || isFunctionCall ||
                          usesCppClassIOArgumentInterface(&compBD_);
  // If no rule makes the port an argument, the problem is reported and the entry keeps the
  // implementation it has.
  if (!VQ_VERIFY_MSG(isArgument, "Problems describing inport"))
    return {Outcome::Unchanged};
  const ZVB_CORE::TypedRegionPtr access = interfaceContext_.getZVBBasicAccessFunctionExpr(flatCGVar, /*isRead=*/true);
  return inFrameModeIfNeeded(port, access ? access : interfaceContext_.getZVBVariable(port.var));
}

ZVB_CORE::TypedRegionPtr ZVBInportBuilder::describeGroupedInport(const RootPort& port,
                                                                 const PortAccessNames& accessNames) const {
  const CG::Var* flatCGVar = port.var.flat;
  VQ_ASSERT(flatCGVar != nullptr);
  // An access function takes precedence over the variable group; null means that there is none and
  // the group is used.
  if (auto access = interfaceContext_.getZVBBasicAccessFunctionExpr(flatCGVar, /*isRead=*/true))
    return access;

  const vqPort* signal = port.block->getOutputPort(0);
  const ZVB_CORE::TypedRegionPtr region = describeThroughVarGroup(
      port, accessNames,
      updateQualifierBasedOnVargroup(parseTypeQualifiers(signal->getCompZVBStorageClassQualifier()),
                                     context_.GetVarGroupForCGVar(flatCGVar), signal->isTestPoint()));

  const ZVB_CORE::CoderDI& storage = getCoderDIOfVar(flatCGVar);
  // All of these conditions must hold together. The region's owner is then left as it is; in every
  // other case it is set from the variable's group.
  const bool isDefinedByReferencingModel =
      rootBD_->isModelReferenceTarget() && storage.filteredStorageClass() != ssZVBStorageType::Auto &&
      storage.isStorageClassSpecified() && storage.isMarkedAsModelDefault() && !storage.isNewStorageClass();
  if (!isDefinedByReferencingModel)
    setVarGroupOwner(region, flatCGVar);
  return region;
}

} // namespace ZVBCG
