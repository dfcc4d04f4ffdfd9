// Turns the prototypes of a subsystem into function interfaces with files, timing and accesses, and completes the
// subsystem's interface.

#include "cgmodel/CGModel.h"
#include "cgmodel/RLSData.h"
#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "cgmodel/packaging/FileNameNode.h"
#include "descriptor/DescriptorQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/rates/CompileService.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/Assert.h"
#include "symbolic/BlockVariants.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"
#include "vqcg_impl/elements/BlockNames.h"
#include "vqcg_impl/modules/Tasks.h"
#include "vqcg_impl/records/CanonicalArguments.h"

namespace {

// A task index that is not in the list falls back to INHERITED_TID, which must then pass the same
// assertion as a found id. The check comes before the id is used to look up a rate.
const Rate* getRateOfTask(const std::vector<VQCG::TaskInfo>& tasks, int taskIndex, const VQCompBD& compBD) {
  const auto task = std::ranges::find(tasks, taskIndex, &VQCG::TaskInfo::getTaskIdx);
  const int firstTid = task == tasks.end() ? INHERITED_TID : task->getTid();
  VQ_ASSERT(firstTid >= 0 || firstTid == CONSTANT_TID);
  return vqexec::vqstor::util::getRateFromRateIdx(compBD.stoService().registry(), firstTid);
}

// Kinds without a case of their own are described as atomic, so a new graphical kind needs a case
// here to be told apart.
coder::descriptor::SubsystemType getDescriptorSubsystemType(const SubsystemBlock* subsystem) {
  using Described = coder::descriptor::SubsystemType;
  using Graphical = VQCG::GraphicalSubsystemType;
  switch (VQCG::computeSubsystemType(subsystem)) {
  case Graphical::Enabled: return Described::Enabled;
  case Graphical::Triggered: return Described::Triggered;
  case Graphical::EnabledAndTriggered: return Described::EnabledAndTriggered;
  case Graphical::FunctionCall: return Described::FunctionCall;
  case Graphical::Action: return Described::Action;
  case Graphical::Iterator: return Described::Iterator;
  default: return Described::Atomic;
  }
}

} // namespace

// Four kinds share the initialize list, so their functions appear there together in prototype
// order. Null means that the interface has no place for the kind; callers must test for it.
ZVB_CORE::FunctionInterfaces* ZVBSubsystemInterfaceBuilder::findFunctionList(ZVB_CORE::SubsystemInterface& interface,
                                                                             VQCG::SystemFcnEnum kind) {
  switch (kind) {
  case VQCG::START_FCN:
  case VQCG::INITIALIZE_FCN:
  case VQCG::SYSTEM_INITIALIZE_FCN:
  case VQCG::CONST_CODE_FCN: return &interface.getInitializeFcns();
  case VQCG::SETUP_RUNTIME_RESOURCES_FCN: return &interface.getSetupRuntimeResourcesFcns();
  case VQCG::SYSTEM_RESET_FCN: return &interface.getResetFcns();
  case VQCG::OUTPUT_FCN: return &interface.getOutputFcns();
  case VQCG::UPDATE_FCN: return &interface.getUpdateFcns();
  case VQCG::ENABLE_FCN: return &interface.getEnableFcns();
  case VQCG::DISABLE_FCN: return &interface.getDisableFcns();
  case VQCG::CLEANUP_RUNTIME_RESOURCES_FCN: return &interface.getCleanupRuntimeResourcesFcns();
  case VQCG::TERMINATE_FCN: return &interface.getTerminateFcns();
  default: return nullptr;
  }
}

// Works on the first instance of the subsystem, so the file name, functions and checksum are taken
// from there whichever instance is passed. Accesses must have been recorded before this runs,
// because they are replayed here.
void ZVBSubsystemInterfaceBuilder::buildFunctionInterfaces(ZVB_CORE::SubsystemInterface& interface,
                                                           const SubsystemBlock* subsystem) {
  subsystem = GetFirstInstanceForSSBlock(subsystem);
  const bdCompInfo* compInfo = gcg_SubsystemNode(subsystem)->getCompInfo();
  VQ_ASSERT(compInfo != nullptr);
  const VQCG::SystemFcns* systemFcns = VQCG::GetSubsystemZVBFcnConstForSSBlock(subsystem);
  const std::vector<VQCG::TaskInfo> tasks = VQCG::generateTaskInfo(m_compBD, subsystem).tasks;
  const bool isTimingInherited = ZVBCG::isModelTimingInherited(*m_context, *m_compBD);

  FunctionsByKind functions;
  const std::vector<coder::types::FunctionPrototypePtr>& prototypes = m_prototypesByFunction[systemFcns];
  // The index runs in parallel over the prototypes and the entries of the function set. A null
  // prototype is skipped but still uses up its index.
  for (int index = 0; index < vq::count(prototypes); ++index) {
    if (!prototypes[index])
      continue;
    const VQCG::FcnSetEntry& slot = systemFcns->getEntries()[index];
    // Only output and update functions run at the rate of their task; other kinds get the constant
    // timing.
    const ZVB_CORE::TimingInterfacePtr timing =
        slot.kind == VQCG::OUTPUT_FCN || slot.kind == VQCG::UPDATE_FCN
            ? vqcomp::GetTimingInterface(getRateOfTask(tasks, slot.taskIdx, *m_compBD), *m_compBD, *m_interfaceContext,
                                         isTimingInherited)
            : m_interfaceContext->getZVBTimingForConstant();
    const ZVB_CORE::FunctionInterfacePtr function =
        createFunctionInterface(interface, subsystem, prototypes[index], timing);

    // Must equal the key under which the accesses were recorded, or they are not found. The third
    // field counts the earlier functions of the same kind: if indices 0 and 2 are output functions
    // and 1 is an update function, index 2 gets ordinal 1. It is therefore computed before the
    // function is appended below.
    const FunctionKey key{interface.getQID(), index, vq::count(functions[slot.kind]), slot.kind};
    for (const DataAccess& access : m_functionDataAccesses[key])
      addDirectAccess(*function, access);
    buildActualArguments(interface, *function);

    // The function is kept by kind even if the interface has no list for it, so the port binding
    // in finishSubsystemInterface still sees it.
    functions[slot.kind].push_back(function);
    if (ZVB_CORE::FunctionInterfaces* list = findFunctionList(interface, slot.kind))
      list->push_back(function);
  }

  // Runs after the loop because binding ports to arguments needs the functions of all kinds.
  finishSubsystemInterface(subsystem, interface, functions);
  interface.setUsesNonFiniteUtils(m_context->getCGModel()->getRLSData()->getSysIdxUsesNonFiniteUtils(
      compInfo->getChildCallGraph()->getSystemIdx()));
  interface.setChecksum(compInfo->getChecksum().words);
}

// Also changes the prototype, which receives its file names here, and registers the new interface
// under it. finalizeSubsystemInterfaces later depends on that registration to fill in arguments
// and accesses.
ZVB_CORE::FunctionInterfacePtr ZVBSubsystemInterfaceBuilder::createFunctionInterface(
    ZVB_CORE::SubsystemInterface& interface, const SubsystemBlock* subsystem,
    const coder::types::FunctionPrototypePtr& prototype, ZVB_CORE::TimingInterfacePtr timing) {
  const std::string& fileName = gcg_SubsystemNode(subsystem)->getFileNameNodeUsedForCodeGen()->fileName;
  prototype->setDeclarationFile(fileName + m_interfaceSettings.headerExtension);
  prototype->setDefinitionFile(fileName + m_interfaceSettings.sourceExtension);

  // Has to come before the next statement, which moves the timing away and leaves the pointer
  // empty.
  interface.getTimingInterfaces().insert(timing);
  const auto function = std::make_shared<ZVB_CORE::FunctionInterface>(prototype, std::move(timing));
  m_functionInterfaces[prototype.get()] = function;

  const VQ::VCService& conditions = VQ::VCService::getInstance();
  const VQ::VCSymbolicExprId condition =
      VQCG::GetSubsystemZVBFcnConstForSSBlock(subsystem)->getModule()->getSystemInlineVariantCondition();
  // A function that is present unconditionally gets no variant information. Otherwise the printed
  // condition serves as both the model condition and the compile-time condition, and the active
  // flag comes from the subsystem block.
  if (condition != conditions.getIdTRUE()) {
    const std::string text = conditions.printCExpr(condition);
    function->setVariantInfo(m_interfaceContext->getZVBVariantInfo(
        {.condition = text, .codeCompileCondition = text, .isActive = getNetPVCE(subsystem)},
        [subsystem] { return BlockEMVCE(subsystem).createUniqueId(); }));
  }
  return function;
}

// Inports are bound to arguments in either case, but outports only when local variable group flags
// are not collected. When they are, the block I/O pointer is retargeted and the outports are
// rebased instead.
void ZVBSubsystemInterfaceBuilder::finishSubsystemInterface(const SubsystemBlock* subsystem,
                                                            ZVB_CORE::SubsystemInterface& interface,
                                                            const FunctionsByKind& functions) {
  bindPortsToArguments(functions, interface.getInports(), /*isInport=*/true, subsystem);
  if (m_collectLocalVarGroupFlags) {
    retargetLocalBlockIOPointer(interface, functions);
    rebaseLocalDWorkOutports(interface.getOutports());
  } else {
    bindPortsToArguments(functions, interface.getOutports(), /*isInport=*/false, subsystem);
  }

  interface.setSubsystemTypes(m_coderTypes);
  interface.setSubsystemType(getDescriptorSubsystemType(subsystem));
  interface.setSubsystemBlockPath(VQCG::computeBlockPath(subsystem));
}
