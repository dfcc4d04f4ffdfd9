// The entries of data that pass between rates, or between the runnables of an AUTOSAR component.

#include "clients/mappings/VqAutosarClient.h"
#include "codedescriptor/common/ModelElementTypes.h"
#include "codedescriptor/data/ZVBDataInterfaceBuilder.h"
#include "common/Features.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "ir/Var.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBDataInterfaceUtils.h"

namespace {

bool isDataTransferCapable(const VQBlock* block) {
  return block->getBlockType() == VQ_RATETRANS_BLOCK || block->transfersDataBetweenRates();
}

// Goes at most one level down: the recursive call passes false, so with `descend` set it finds the
// blocks of `graph` and those directly inside its subsystems, but none nested deeper.
void collectDataTransferBlocks(const vqGraph& graph, bool descend, std::vector<const VQBlock*>& blocks) {
  for (const VQBlock* block : graph.graphicalBlocks()) {
    // Synthesized blocks and blocks whose substitution was expanded get no entry. The subsystem
    // check below is separate, so the contents of a subsystem are searched even if it is skipped
    // or listed here.
    if (isDataTransferCapable(block) && !block->getGrSynthesizedBlock() && !block->getSubstitution().expanded())
      blocks.push_back(block);
    if (const SubsystemBlock* subsystem = block->asSubsystem(); subsystem && descend)
      collectDataTransferBlocks(*subsystem->get_subsystem_graph(), /*descend=*/false, blocks);
  }
}

bool isPeriodicOrAsync(const Rate* rate) {
  return rate->isPeriodicDiscrete() || rate->kind() == RateKind::Async;
}

} // namespace

// Adds nothing for a model reference target, or while the feature has a value other than 1.
void ZVBDataInterfaceBuilder::addInterRateData(ZVB_CORE::ComponentInterface& component) {
  if (rootBD_->isModelReferenceTarget() || VQFEAT_ZVBCGCodeInfoEarlyExit.value() != 1)
    return;
  std::vector<const VQBlock*> blocks;
  collectDataTransferBlocks(*compBD_->getCompRoot(), /*descend=*/true, blocks);
  for (const VQBlock* block : blocks)
    component.getInterRateData().push_back(describeInterRateData(block));
}

// Describes the block by its first output: type, rate and variable all use port 0. The variable is
// created here under the block's name for the entry to refer to.
ZVB_CORE::DataInterfacePtr ZVBDataInterfaceBuilder::describeInterRateData(const VQBlock* block) {
  CG::Type* type = ZVBCG::getUnflatPortType(block->getOutputPort(0));
  const CG::Var* var = cg_var_create(context_->getNonAutoSCVarScope(), type, block->getName());
  const auto entry =
      interfaceContext_->getZVBReadWriteDataInterface({.graphicalName = block->getName(),
                                                       .qid = QIDServiceVQ::getQIDFullString(block),
                                                       .implementation = interfaceContext_->getZVBVariable({var}),
                                                       .type = interfaceContext_->getCoderType(type)},
                                                      /*sharingInfo=*/"", ZVB_CORE::DataStoreKind::Unspecified);

  const Rate* input = block->samplingInfo.getInputPortRate(0);
  // The check also guards the assignment, so an input rate of another kind leaves the entry
  // without readers.
  if (VQ_VERIFY_MSG(isPeriodicOrAsync(input), "ipTs->isPeriodicDiscrete() || ipTs->isLegacyAsync()"))
    entry->setReaders({getTiming(input)});
  const Rate* output = block->samplingInfo.getOutputPortRate(0);
  // The output side accepts more than the input side: constant rates and rates fixed in minor
  // steps are allowed too. With any other kind the writers stay empty.
  if (VQ_VERIFY_MSG(
          isPeriodicOrAsync(output) || output->isConstant() || output->kind() == RateKind::FixedInMinorStep,
          "opTs->isPeriodicDiscrete() || opTs->isLegacyAsync() || opTs->isConstant() || opTs->isZOHContinuous()"))
    entry->setWriters({getTiming(output)});
  return entry;
}

// Describes each inter-runnable variable of the AUTOSAR mapping as an AUTOSAR expression. Does
// nothing unless the settings use AUTOSAR in some form.
void ZVBDataInterfaceBuilder::addInternalData() {
  using Mode = ZVB_CORE::AutosarExpr::AutosarExprMode;
  if (!settings_.usesAnyAutosar())
    return;

  for (const mapping::InterRunnableVariable& variable : VqAutosarClient::getInstance()->getInterRunnableVariables()) {
    const VQBlock* irvBlk = variable.block;
    // The type is read from output port 0 below, so a block without outputs has to be passed over,
    // and so has one that is virtual or was removed.
    if (irvBlk->isVirtualOrRemoved() || irvBlk->getGrNumOutputPorts() == 0)
      continue;
    VQ_ASSERT_MSG(isDataTransferCapable(irvBlk), "irvBlk->isDataTransferCapable()");

    // Named after the mapped variable, not the block; the block's name goes into the graphical
    // name.
    const CG::Var* var = cg_var_create(context_->getZVBCGGlobalDataScope(),
                                       ZVBCG::getUnflatPortType(irvBlk->getOutputPort(0)), variable.name);
    const auto expression =
        interfaceContext_->getZVBAutosarExpr({var, var}, static_cast<int>(variable.getAccessKind()),
                                             {.graphicalName = irvBlk->getName(),
                                              .qid = QIDServiceVQ::getQIDFullString(irvBlk),
                                              .variantInfo = ZVBCG::getVariantInfo(irvBlk, *interfaceContext_)},
                                             getGraphicalTypeForIRV(irvBlk, 0));
    // The expression has no separate interface and element to name: the variable's name fills the
    // interface.
    expression->setInterface(variable.name);
    expression->setMode(variable.isExplicit ? Mode::ExplicitInterRunnable : Mode::ImplicitInterRunnable);
    // The data element is set only for a rate transition block with an initial condition. Other
    // transfer blocks keep it unset even if the variable has one.
    if (irvBlk->getBlockType() == VQ_RATETRANS_BLOCK && variable.hasInitialCondition)
      expression->setDataElement("0");
  }
}

// Takes the first outport block among the bounded destinations and returns the type at its input,
// with symbolic dimensions. The result is null if the port feeds no outport block, and the caller
// passes that on as it is.
CG::Type* ZVBDataInterfaceBuilder::getGraphicalTypeForIRV(const VQBlock* block, int port) {
  for (const VqeActDst& destination : vqeGetBoundedDsts(block, port))
    if (destination.getBlock()->getBlockType() == VQ_OUTPORT_BLOCK)
      return ZVBCG::getUnflatPortType(destination.getInputPort(), ZVBCG::CreateSymbolicDims::Always);
  return nullptr;
}
