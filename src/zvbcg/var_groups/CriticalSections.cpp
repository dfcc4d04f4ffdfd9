// Decides which code takes part in protecting the root inputs and outputs with critical sections, and tells the
// registry of the IR context: the tasks' functions, the inports each task reads, the per-task caches that atomic
// readers use instead, and the outports.
#include "vqcg_impl/var_groups/CriticalSections.h"

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/Rate.h"
#include "engine/rates/RateUtils.h"
#include "ir/Ctx.h"
#include "ir/Var.h"
#include "ir_context/CriticalSectionUtils.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/modules/SystemFcns.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"

#include <map>
#include <set>

namespace VQCG {
namespace {

// These names serve twice: as text given to the registry, and as the values that protects()
// compares to decide whether inports or outports are covered.
constexpr std::string_view kProtectInputs = "ProtectExternalInputs";
constexpr std::string_view kProtectOutputs = "ProtectExternalOutputs";
constexpr std::string_view kProtectInputsAndOutputs = "ProtectExternalInputsAndExternalOutputs";
constexpr std::string_view kProtectRateTransitions = "ProtectRateTransitionBuffer";
constexpr std::string_view kSectionId = "DUMMYUUID";

/// The functions of a task that run outside its protected execution: initialisation, termination and the like.
constexpr SystemFcnEnum kExemptFcns[] = {SystemFcnEnum(2),  SystemFcnEnum(3),  SystemFcnEnum(4),  SystemFcnEnum(5),
                                         SystemFcnEnum(17), SystemFcnEnum(18), SystemFcnEnum(19), SystemFcnEnum(20),
                                         SystemFcnEnum(25), SystemFcnEnum(21), SystemFcnEnum(22), SystemFcnEnum(23),
                                         SystemFcnEnum(24), SystemFcnEnum(26), SystemFcnEnum(27), SystemFcnEnum(28)};

/// The element of a task's copy of a root input, among the model's work vectors.
class CriticalVarGroupElement final : public ZVBCG::VarGroupElement {
public:
  using VarGroupElement::VarGroupElement;
  const char* getID() const override { return "S"; }
  VarGroupEnum getVarGroupElementType() const override { return tLumetraData; }
};

// Production mode needs the feature switched on and the testing hook at 0. It changes the suffix
// of the cache names and how high a tally must be before a cache is registered.
bool isProductionMode() {
  return VQFEAT_ModelElementUseRefAccessFunction.value() >= 1 && VQHOOK_CriticalSectionTestingHook.value() == 0;
}

// Hook 7 overrides everything else. Hook 1 gives inputs and hook 3 gives both. Hook 2 gives both
// if the feature is on, and outputs if it is off. Any other hook value gives inputs with the
// feature on and outputs with it off, so production mode protects inputs.
std::string_view protectionKind() {
  const int hook = VQHOOK_CriticalSectionTestingHook.value();
  if (hook == 7)
    return kProtectRateTransitions;
  if (hook == 1 || hook == 3 || VQFEAT_ModelElementUseRefAccessFunction.value() > 0)
    return hook == 2 || hook == 3 ? kProtectInputsAndOutputs : kProtectInputs;
  return kProtectOutputs;
}

/// The task that runs a block; none for a rate without a task.
std::optional<std::size_t> taskOf(const VQBlock* block) {
  const Rate* rate = block->getBlockRate();
  if (!rate || !rate->task())
    return std::nullopt;
  return rate->task()->tNum();
}

/// An atomic subsystem whose function the task calls: its reads of an inport can use the task's copy.
bool isAtomicReader(const VQBlock* parent) {
  const SubsystemBlock* subsystem = parent ? parent->asSubsystem() : nullptr;
  // A subsystem with an optimized interface is left out, and so is one whose code setting is
  // neither automatic nor a non-reused function. A block without a parent subsystem isn't an
  // atomic reader.
  if (!subsystem || !subsystem->IsCompiledAtomicUnit() || subsystem->getOptimizedInterface())
    return false;
  const UserZVBSysCode code = subsystem->getUserZVBSystemCodeOpt();
  return code == USER_ZVBSYSCODE_AUTO || code == USER_ZVBSYSCODE_NONREUSED_FCN;
}

bool feedsFunctionCallGenerator(const VQBlock* inport) {
  for (const VqeActDst& destination : vqeGetActDsts(inport, 0))
    if (dynamic_cast<const RootInportFcGenBlock*>(destination.getInputPort()->getBlock()))
      return true;
  return false;
}

// Holds the state of one pass over the diagram. Caches and tallies share the key of task and
// inport variable, so that run() can match them up at the end.
class CriticalSectionAnalysis {
public:
  // Takes the last module and dereferences the registry at once. populateCriticalSectionInfo
  // therefore checks beforehand that there is a module with root functions.
  explicit CriticalSectionAnalysis(const VQCompBD* cbd)
      : fContext(cbd->getRootBD()->getZVBContext()), fRegistry(*fContext->getCriticalSectionUtils()),
        fModule(*fContext->getModules().back()), fKind(protectionKind()), fIsProduction(isProductionMode()) {}

  void run() {
    const int hook = VQHOOK_CriticalSectionTestingHook.value();
    fRegistry.registerCriticalSectionType({.id = std::string(kSectionId),
                                           .name = "CriticalSection",
                                           .protectionKind = std::string(fKind),
                                           .start = "/*CS1Start();*/",
                                           .end = "/*CS1End();*/",
                                           .taskStart = hook > 7 ? "/*CS2Start();*/" : "/*CS1Start();*/",
                                           .taskEnd = hook > 7 ? "/*CS2End();*/" : "/*CS1End();*/"});
    // Has to come before the inports and outports, because it fills the task kinds that protects()
    // reads. Without it no task would count as protected.
    markTaskFunctions();
    for (const VQBlock* inport : fContext->getRootInportBlocks())
      protectInport(inport);
    // Caches can be judged only after every inport has been visited. A tally must be at least 2 in
    // production mode and at least 1 in testing mode. A cache below that stays among the work
    // vectors but isn't registered for its task.
    for (const auto& [key, cache] : fCaches) {
      const auto tally = fTallies.find(key);
      if (tally != fTallies.end() && tally->second > (fIsProduction ? 1u : 0u))
        fRegistry.registerGlobalCacheVarForTask(key.second, key.first, cache);
    }
    for (const VQBlock* outport : fContext->getRootOutportBlocks()) {
      const std::optional<std::size_t> task = taskOf(outport);
      if (task && protects(*task, {kProtectOutputs, kProtectInputsAndOutputs}))
        fRegistry.markOutportVarAsCritical(fContext->getFlattenedVarForRootOutport(outport));
    }
  }

private:
  using Key = std::pair<std::size_t, CG::Var*>;

  // A task without a recorded kind compares as an empty name. That matches none of the kinds the
  // callers pass, so the task counts as unprotected.
  bool protects(std::size_t task, std::initializer_list<std::string_view> kinds) const {
    const auto found = fTaskKinds.find(task);
    const std::string_view kind = found == fTaskKinds.end() ? std::string_view() : found->second;
    return std::ranges::find(kinds, kind) != kinds.end();
  }

  void markTaskFunctions() {
    const SystemFcns& fcns = *fModule.getRootFcnConst();
    for (int task = 0; task < fcns.getNumTasks(); ++task) {
      CG::Fcn* execution = fcns.getFcnFromIdx(fcns.getFcnIdxFromTaskIdx(OUTPUT_FCN, task));
      fRegistry.markTaskExecutionFunctionAsCritical(execution, std::string(kSectionId));
      fRegistry.setFcnTaskId(execution, task);
      // Not every task has each of these functions; those that are missing are skipped.
      for (SystemFcnEnum kind : kExemptFcns)
        if (CG::Fcn* exempt = fcns.getFcnFromIdx(fcns.getFcnIdxFromTaskIdx(kind, task)))
          fRegistry.markFcnAsExemptFromDataProtection(exempt);
      fTaskKinds[static_cast<std::size_t>(task)] = fKind;
    }
  }

  void protectInport(const VQBlock* inport) {
    // In an export-function diagram, an inport that drives a function-call generator carries a
    // call rather than data to copy, so it gets no protection.
    if (fContext->isExportFcnDiagram() && feedsFunctionCallGenerator(inport))
      return;
    CG::Var* var = fContext->getFlattenedVarForRootInport(inport);
    // A running count of the atomic readers met so far, over all tasks.
    unsigned numAtomicReaders = 0;
    for (const VqeActDst& destination : vqeGetActDsts(inport, 0)) {
      const VQBlock* reader = destination.getInputPort()->getBlock();
      const std::optional<std::size_t> task = taskOf(reader);
      if (task && protects(*task, {kProtectInputs, kProtectInputsAndOutputs})) {
        // The set lets a variable be marked only once for a task, however many of the task's
        // blocks read it.
        if (fReadTasks[*task].insert(var).second)
          fRegistry.markInportVarAsCriticalForTask(var, *task);
        if (isAtomicReader(reader->getParent())) {
          // A refused reader leaves the loop step here, so it adds neither to the count nor to the
          // tally.
          if (!readThroughCache(reader, *task, var))
            continue;
          ++numAtomicReaders;
        }
      }
      // The tally adds up running counts, so it isn't a number of readers. Two atomic readers in
      // one task add 1 and then 2, which makes 3. One atomic reader followed by a plain one makes
      // 1 + 1 = 2, but in the reverse order 0 + 1 = 1. The order of the destinations therefore
      // affects which caches are registered.
      if (task)
        fTallies[{*task, var}] += numAtomicReaders;
    }
  }

  /// Gives the reader's functions the task, and the task a copy of the inport. False for a module that keeps out.
  bool readThroughCache(const VQBlock* reader, std::size_t task, CG::Var* inport) {
    // All reasons to refuse are checked before anything is registered, so a refused reader leaves
    // no trace.
    ZVBCG::ZVBCGModule* module = fContext->getBlockParentModule(reader);
    if (!module || !module->getRootFcnConst() || module->isContainedWithinRLS())
      return false;
    const SystemFcns& fcns = *module->getRootFcnConst();
    // The module numbers its tasks itself: its functions are looked up by that index, while the
    // registry is given the model's task number.
    const int taskIdx = fcns.getTaskIdxFromTid(static_cast<int>(task));
    for (SystemFcnEnum kind : {OUTPUT_FCN, UPDATE_FCN})
      if (CG::Fcn* fcn = fcns.getFcnFromIdx(fcns.getFcnIdxFromTaskIdx(kind, taskIdx)))
        fRegistry.setFcnTaskId(fcn, task);
    // One copy serves all of a task's readers of this inport, so a second reader finds the first
    // one's cache.
    if (!fCaches.contains({task, inport}))
      fCaches[{task, inport}] = createGlobalCacheVarForRootInport(inport);
    return true;
  }

  CG::Var* createGlobalCacheVarForRootInport(CG::Var* inport) {
    const std::string name = inport->name() + (fIsProduction ? "_global" : "_CriticalVar");
    CG::Var* cache = cg_var_create(fContext->getVequorGlobalVarScope(), inport->type(), name);
    ZVBCG::ZVBCGVarGroup* group = fModule.getDWorkVarGroup(0);
    VQ_ASSERT_MSG(group != nullptr, "fiVarGroup != nullptr");
    std::vector<CG::Var*>& vars = fContext->getVarGroupVars();
    // Taken before the variable is appended, so it equals the position the variable is about to
    // get: with five variables present, the index is 5. The tag, the group element and the list
    // must agree on it, so nothing may be appended in between.
    const int index = vq::count(vars);
    ZVBCG::zvbCreateVarTag(cache, ZVBCG::ZVB_CG_VARGROUP_VAR, index);
    group->createElement<CriticalVarGroupElement>(index, cache);
    // A module's work vectors are a predefined group: it has no coder data group whose substructures need nesting.
    vars.push_back(cache);
    return cache;
  }

  // Must stay declared ahead of the registry and the module: members are initialised in order of
  // declaration, and both of those are obtained through the context.
  ZVBCG::ZVBContext* fContext;
  ZVBCG::CriticalSectionUtils& fRegistry;
  ZVBCG::ZVBCGModule& fModule;
  // Views one of the constants above, which last for the whole program, so neither this member nor
  // the copies in the task kinds can dangle.
  std::string_view fKind;
  bool fIsProduction;
  std::map<std::size_t, std::string_view> fTaskKinds;
  std::map<std::size_t, std::set<CG::Var*>> fReadTasks;
  std::map<Key, CG::Var*> fCaches;
  std::map<Key, unsigned> fTallies;
};

} // namespace

void populateCriticalSectionInfo(VQCompBD* cbd) {
  const ZVBCG::ZVBContext* context = cbd->getRootBD()->getZVBContext();
  // Without multitasking, a diagram that doesn't export functions is skipped unless it runs at a
  // single rate.
  const bool isSkipped = ZVBCG::ZVBCGPartitionUtils(cbd).isPartitionDiagram() ||
                         VQFEAT_VQCGCriticalSection.value() == 0 || context->rootInParentGroupsFlag() ||
                         (!context->isMultiTaskingEnabled() && !context->isExportFcnDiagram() &&
                          !IsSingleRateSystem(cbd->getRootCompInfo()));
  // The analysis works on the last module and its root functions, so both must exist before it is
  // constructed.
  if (isSkipped || context->getModules().empty() || !context->getModules().back()->getRootFcnConst())
    return;
  // Either a positive testing hook or the feature itself is enough to start the analysis.
  if (VQHOOK_CriticalSectionTestingHook.value() > 0 || VQFEAT_ModelElementUseRefAccessFunction.value() >= 1)
    CriticalSectionAnalysis(cbd).run();
}

} // namespace VQCG
