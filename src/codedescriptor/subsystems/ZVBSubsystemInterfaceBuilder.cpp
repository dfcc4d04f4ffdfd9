// Which subsystems can have an interface, and what the builder is told of the model before it builds them.

#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/SubsystemInterfaceMaps.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "codedescriptor/subsystems/PortImplementations.h"
#include "codedescriptor/subsystems/PortQueries.h"
#include "common/Features.h"
#include "descriptor/DescriptorQueries.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ReusableIOSMap.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/Assert.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/signals/SourceSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

namespace {

using coder::descriptor::SkippedSubsystemInterfaceReason;

SkippedSubsystemInterfaceReason getModelSkipReason(const VQRootBD& rootBD) {
  using enum SkippedSubsystemInterfaceReason;
  const ZVBCG::ZVBContext& context = *rootBD.getZVBContext();
  if (rootBD.getMdlRefTgtType() == MdlRefTgtType::Simulation)
    return ModelReferenceTarget;
  if (rootBD.getZVBLVTInterface())
    return LVTInterface;
  if (context.vmBasedExecution())
    return VMBasedExecution;
  if (context.isClassicAccelerator())
    return ClassicAccelerator;
  if (rootBD.getRapidAcceleratorIsActive())
    return RapidAccelerator;
  if (VQFEAT_EnableSubsystemInterfaceForAUTOSAR.value() != 0)
    return None;
  if (context.isAutosar())
    return Autosar;
  return context.isAdaptiveAutosar() ? AdaptiveAutosar : None;
}

} // namespace

ZVBSubsystemInterfaceBuilder::ZVBSubsystemInterfaceBuilder(ZVBCG::ZVBContext* context,
                                                           ZVBCG::ZVBInterfaceContext* interfaceContext,
                                                           const VQCompBD* compBD)
    : m_context(context), m_interfaceContext(interfaceContext), m_compBD(compBD),
      m_coderTypes(std::make_shared<ZVB_CORE::SubsystemInterface::TypeSet>()) {
  VQ_ASSERT_MSG(m_context, "p_ZVBContext != nullptr");
  VQ_ASSERT_MSG(m_interfaceContext, "p_ZVBInterfaceFactory != nullptr");
  m_rootBD = m_context->getRootBlockDiagram();
  VQ_ASSERT_MSG(m_rootBD, "p_BlkDiagram != nullptr");
  VQ_ASSERT_MSG(m_compBD, "p_CompBD != nullptr");

  m_interfaceSettings = ZVBCG::makeDataInterfaceHelperData(*m_context, *m_compBD);
  m_implementations =
      std::make_unique<ZVBCG::SubsystemPortImplementations>(*m_context, *m_interfaceContext, m_interfaceSettings);
}

ZVBSubsystemInterfaceBuilder::~ZVBSubsystemInterfaceBuilder() = default;

ZVBSubsystemInterfaceBuilder::SkipReason ZVBSubsystemInterfaceBuilder::getSkipReason(const SubsystemBlock& subsystem) {
  if (const SkipReason reason = getModelSkipReason(*subsystem.getGrBlockDiagram()); reason != SkipReason::None)
    return reason;

  const VqCallGraphNode& node = *gcg_SubsystemNode(&subsystem);
  if (!IsFirstInstanceSys(&subsystem))
    return SkipReason::ReusedInstance;
  if (BlockIsLumetra(&subsystem))
    return SkipReason::Chart;
  if (subsystem.GetIsVequorFunctionBlock())
    return SkipReason::VequorFunction;
  if (node.isForEach())
    return SkipReason::ForEach;
  if (subsystem.getGrSynthesizedBlock())
    return SkipReason::Synthesized;
  if (node.isInlined())
    return SkipReason::Inlined;
  if (node.getCompInfo()->getTsTable().hasContinuous())
    return SkipReason::ContinuousTime;
  if (!VQCG::GetSubsystemZVBFcnConstForSSBlock(&subsystem)->getModule()->hasFcns())
    return SkipReason::NoFunctions;
  return SkipReason::None;
}

bool ZVBSubsystemInterfaceBuilder::canBuildSubsystemInterface(const SubsystemBlock* subsystem) {
  return subsystem && getSkipReason(*subsystem) == SkipReason::None;
}

ssZVBStorageType ZVBSubsystemInterfaceBuilder::updateStorageClassForDefaultMapping(const ZVBCG::ZVBCGVarGroup* group,
                                                                                   ssZVBStorageType storageClass) {
  if (storageClass != ssZVBStorageType::Auto || !group)
    return storageClass;
  const VQCG::CoderDataGroup* coderGroup = group->getCoderDataGroup();
  if (!coderGroup || !coderGroup->getIsLegacyStorageClass())
    return ssZVBStorageType::Auto;
  return getLegacyStorageClassOfGroupName(coderGroup->getName());
}

ZVB_CORE::SubsystemInterfacePtr
ZVBSubsystemInterfaceBuilder::createSubsystemInterface(const SubsystemBlock* subsystem) {
  const auto interface = std::make_shared<ZVB_CORE::SubsystemInterface>();
  interface->setQID(QIDServiceVQ::getQIDFullString(subsystem));
  getInterfaceMaps().addSubsystemInterfaceQID(interface->getQID());
  return m_subsystemInterfaces[subsystem] = interface;
}

void ZVBSubsystemInterfaceBuilder::setDataInterfaceForKey(const CG::Var* var, ZVB_CORE::DataInterfacePtr entry) {
  if (entry)
    m_dataInterfaceByVar[var] = std::move(entry);
}

void ZVBSubsystemInterfaceBuilder::addDataStoreMemoryBlock(const VQBlock* block, const VQBlock* subsystem) {
  if (block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK)
    addDataStoreAccessorSubsystems(block);
  if (subsystem)
    m_dataStoreSubsystems[block].insert(subsystem);
}

void ZVBSubsystemInterfaceBuilder::addDataStoreAccessorSubsystems(const VQBlock* dataStore) {
  if (m_dataStoreSubsystems.contains(dataStore))
    return;
  for (const VQBlock* accessor : vqcomp::dsm::GetDataStoreMemoryBlockInfo(dataStore).allAccessors())
    if (const SubsystemBlock* subsystem = accessor->getParent())
      m_dataStoreSubsystems[dataStore].insert(subsystem);
}

void ZVBSubsystemInterfaceBuilder::addParameterToSubsystems(const VQBlock* block, const CG::Var* var,
                                                            const std::shared_ptr<VQCG::ModelParameter>& parameter) {
  // The descriptor may describe the parameter only later; one whose value the code does not keep has no place.
  if (!var || !parameter || !parameter->getValue())
    return;
  for (const VQBlock* holder = block; holder; holder = holder->getParent())
    m_parametersBySubsystem[holder].push_back({parameter, var});
}

VQCG::SubsystemInterfaceMaps& ZVBSubsystemInterfaceBuilder::getInterfaceMaps() const {
  return *m_context->getCGModel()->getModelVarToFunctionMap();
}

ZVB_CORE::SubsystemInterface* ZVBSubsystemInterfaceBuilder::findInterface(const VQBlock* subsystem) const {
  const ZVB_CORE::SubsystemInterfacePtr* interface = m_subsystemInterfaces.find(subsystem);
  return interface ? interface->get() : nullptr;
}

ZVB_CORE::TimingInterfacePtr ZVBSubsystemInterfaceBuilder::getBlockTimingInterface(const VQBlock* block) const {
  const Rate* rate = block->getBlockRate();
  return rate ? vqcomp::GetTimingInterface(rate, *m_compBD, *m_interfaceContext,
                                           ZVBCG::isModelTimingInherited(*m_context, *m_compBD))
              : nullptr;
}

const CG::Var* ZVBSubsystemInterfaceBuilder::getModelVarForBlockOutput(const VQBlock* block, int port) const {
  if (IS_ROOT_OUTPORT_BLOCK(block))
    return nullptr;
  const CG::Var* var = ZVBCG::getOutputModelVar(block, port);
  if (!var && block->getOutputPort(port)->isCanonicalOutput())
    var = ZVBCG::getOutputModelVar(gcg_FirstInstanceBlock(block), port);
  if (!var || m_replacementVars.contains(var))
    return var;

  if (ZVBCG::isVarOfKind(var, ZVBCG::ZVB_CG_CAN_OUTPUT_VAR))
    if (const auto [owner, index] = VQCG::getCanonicalOutportOwner(block, port); index >= 0)
      var = ZVBCG::getSubsystemCanonicalOutputVar(owner->getSubsystemBlock(), index, /*globalScope=*/false);
  return applyReusableIOReplacer(getInterfaceMaps().getModelVarForVar(var));
}

const CG::Var* ZVBSubsystemInterfaceBuilder::applyReusableIOReplacer(const CG::Var* var) const {
  const CG::Var* replacer = m_context->getReusableIOSMapRef().findReplacer(var, /*transitive=*/false);
  return replacer ? replacer : var;
}
