// The final names of the functions of the modules.
#include "VQCG/modules/CreateModules.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "identifiers/IdentifierRegistry.h"
#include "ir/Ctx.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/modules/Tasks.h"

#include <fmt/format.h>

namespace VQCG {
namespace {

using SchedulerTask = vqexec::sto::task::Task;

SchedulerTask* taskOfAsyncMember(const Rate* container) {
  const auto member = std::ranges::find(container->elements(), RateKind::Async, &Rate::kind);
  return member == container->elements().end() ? nullptr : (*member)->task();
}

/// The task that runs a Vequor function; may be null.
SchedulerTask* taskOfFunctionRate(const Rate* rate) {
  if (rate->isUnion() && vqexec::vqstor::util::isUnionRateContainingOnlyRatesBoundToExplicitTasks(rate)) {
    VQ_ASSERT(std::ranges::count(rate->elements(), RateKind::Async, &Rate::kind) <= 1);
    return taskOfAsyncMember(rate);
  }
  return rate->isComposite() ? taskOfAsyncMember(rate) : rate->task();
}

void nameAndExport(FcnSetEntry& entry, std::string name) {
  entry.setName(std::move(name));
  entry.setExport(true);
}

/// Names the functions of one subsystem's module.
class ModuleFunctionNamer {
public:
  ModuleFunctionNamer(const ZVBCG::ZVBContext& context, SystemFcns& fcns)
      : context_(context), fcns_(fcns), block_(fcns.node->getSubsystemBlock()), cbd_(block_->getCompBd()),
        root_(cbd_->getRootBD()), ownRate_(vqexec::sto::util::getReferenceRate(block_->getBlockRate())) {}

  void name(SystemFcnEnum kind, const GlobalVariableNames& names) const {
    const std::string& base = fcns_.node->getCompInfo()->getZvbCompInfo()->functionName;
    const std::string method = names.isMethodMangled(base, kind) ? *names.getMethodName(base, kind)
                                                                 : base + std::string(ZVBCG::SystemMethodSuffix(kind));
    if (fcns_.isMadePerTask(kind)) {
      for (int task = 0; task < fcns_.getNumTasks(kind); ++task)
        nameTaskFunction(fcns_.getEntry(fcns_.getFcnIdxFromTaskIdx(kind, task)), method);
      return;
    }

    fcns_.getEntry(fcns_.getFcnIdxFromTaskIdx(kind, 0)).setName(method);
    // The function takes the task of its rate as given: a rate that refers to another has no task of its own, though
    // the function is the model's task function of the rate referred to.
    if (const Rate* rate = block_->getBlockRate(); isTaskOfModel(kind) && !method.empty())
      registerTask(taskOfFunctionRate(rate), rate, method);
  }

private:
  bool holdsWholeModel() const { return block_ == cbd_->getHiddenRootSubsystem(); }

  /// The output function of a rate-grouped Vequor function is one of the model's task functions.
  bool isTaskOfModel(SystemFcnEnum kind) const {
    return kind == OUTPUT_FCN && block_->getVequorFunctionSubsystemIsRateGrouped() &&
           context_.getModules().back()->getRootFcnConst()->isMadePerTask(OUTPUT_FCN);
  }

  bool showsTid(const FcnSetEntry& entry, const Rate* rate) const {
    if (fcns_.getNumTasks(entry.kind) == 1)
      return false;
    if (rate == ownRate_ && (isVqFcnSubsystem(block_) || vqexec::sto::util::containsOnlyLegacyAsync(rate) ||
                             vqexec::vqstor::util::isUnionRateContainingOnlyRatesBoundToExplicitTasks(rate)))
      return false;
    return fcns_.isAsyncTask(entry.taskIdx) || fcns_.getSetup().hasTidInNames;
  }

  bool isNamedAfterEvent(const Rate* rate) const {
    if (rate == ownRate_ && isVqFcnSubsystem(block_))
      return false;
    return vqexec::vqstor::util::isResetEvent(rate) || vqexec::vqstor::util::isResetWithInitEvent(rate) ||
           (rate->kind() == RateKind::ExplicitEvent && root_->getMdlRefTgtType() == MdlRefTgtType::Simulation &&
            root_->getMdlRefSimTgtType() == MdlRefSimTgtType::Accelerator);
  }

  void nameTaskFunction(FcnSetEntry& entry, const std::string& method) const {
    const Rate* rate = fcns_.getFirstTaskInfo(entry.taskIdx).getRate();
    if (isNamedAfterEvent(rate))
      entry.setName(eventFunctionName(entry.kind, rate));
    else if (!rate->isUnion() && rate->isBoundToExplicitTask())
      nameExplicitTaskFunction(entry, method, rate);
    else
      entry.setName(plainName(entry, method, rate));
  }

  std::string plainName(const FcnSetEntry& entry, const std::string& method, const Rate* rate) const {
    const int tid = rate->tid() == 1 && cbd_->stoService().tid01Eq() ? 0 : rate->tid();
    return showsTid(entry, rate) ? fmt::format("{}TID{}", method, tid) : method;
  }

  std::string eventFunctionName(SystemFcnEnum kind, const Rate* event) const {
    if (holdsWholeModel())
      return vq::toUtf8(event->task()->functionName());
    VQ_ASSERT(kind == OUTPUT_FCN || kind == UPDATE_FCN);

    const std::string name =
        registerId(cbd_, SFSConfig{
                             .scopeKind = SFSScopeKind::Global,
                             .mdlInfo = getDefaultNonExpMdlInfo(cbd_),
                             .kind = SFS_SYSTEM_METHOD,
                             .maxLength = root_->getMaxZVBIdLen(),
                             .name = getSystemFcnName(root_->getZVBInfo(), block_),
                             .method = fmt::format("{}{}{}", kind == UPDATE_FCN ? "Update_" : "",
                                                   event->kind() == RateKind::ExplicitEvent ? "explicit" : "",
                                                   event->identifier()),
                             .mangleSource = IdentifierMangleSrc()(block_),
                         });
    if (kind == OUTPUT_FCN)
      block_->modelWideEventFcnNames[event->identifier()] = name;
    return name;
  }

  void nameExplicitTaskFunction(FcnSetEntry& entry, const std::string& method, const Rate* rate) const {
    SchedulerTask* task = rate->task();
    std::string taskFunction = vq::toUtf8(task->functionName());
    if (isTaskOfModel(entry.kind) && !showsTid(entry, rate)) {
      if (taskFunction.empty())
        taskFunction = method;
      registerTask(task, rate, taskFunction);
    }
    if (!taskFunction.empty() && holdsWholeModel() && !context_.vmBasedExecution())
      return nameAndExport(entry, taskFunction);

    const bool isStartedByCaller = rate->isPeriodicDiscrete() ||
                                   rate->scheduledByEventOfType(vqexec::sto::clock::EventType::EXTERNAL_RUNTIME_EVENT);
    if (!isStartedByCaller || cbd_->stoService().rootTsTable().getNumRuntimeExportedRates() < 2 ||
        cbd_->getCompIsExportFcnDiagram() || isVqFcnSubsystem(block_))
      return entry.setName(plainName(entry, method, rate));

    VQ_ASSERT(showsTid(entry, rate));
    std::string taskName = task->name();
    std::ranges::replace(taskName, '.', '_');
    entry.setName(fmt::format("{}_{}_TID{}", method, taskName, rate->tid()));
  }

  /// Makes the Vequor function the model's output function for `rate`.
  void registerTask(SchedulerTask* task, const Rate* rate, const std::string& name) const {
    if (task && task->functionName().empty()) {
      task->setFunctionName(asciiToU16String(name, /*check=*/false));
      if (VariantCodegenMgr* variants = getVariantCodegenMgr(cbd_); variants->isActive() && !task->name().empty())
        variants->setPropagatedCGVCEInfoForTask(task->name() + rate->clockIdentifier(), block_);
    }
    fcns_.hasRegisteredTask = true;

    ZVBCG::ZVBCGModule& target = *context_.getBaseSystemModule();
    SystemFcns& model = *target.getRootFcnConst();
    const int tid = vqexec::vqstor::util::getRateIdxForRate(rate);
    const int index = model.getFcnIdxFromTid(OUTPUT_FCN, tid);
    if (index < 0)
      return;
    FcnSetEntry& entry = model.getEntry(index);
    nameAndExport(entry, name);
    entry.isTaskFcn = true;
    entry.isExportedVequorFcn = fcns_.isExportedVequorFcn;
    entry.isConcurrent = block_->getCompCanBeInvokedConcurrently();
    entry.moduleScopeName = fcns_.getModule()->getModuleScope()->name();
    model.adoptTaskOf(fcns_, tid);
    target.hasConcurrentVequorFcn |= entry.isConcurrent;
  }

  const ZVBCG::ZVBContext& context_;
  SystemFcns& fcns_;
  SubsystemBlock* block_;
  const VQCompBD* cbd_;
  const VQRootBD* root_;
  const Rate* ownRate_;
};

void nameServiceFunction(SystemFcns& model, SystemFcnEnum kind, int tid, SchedulerTask& task) {
  const int index = model.getFcnIdxFromTid(kind, tid);
  if (index < 0)
    return;

  FcnSetEntry& entry = model.getEntry(index);
  entry.isServiceFcn = true;
  entry.setExport(true);
  if (task.functionName().empty()) {
    entry.setName(fmt::format("serviceFunction{}", tid));
    task.setFunctionName(asciiToU16String(entry.name, /*check=*/false));
  }
}

/// `model` is `root` itself, unless a subsystem holds the whole of a referenced model.
void nameRootTaskFunctions(SystemFcns& root, SystemFcns& model) {
  for (FcnSetEntry& entry : root.getEntries()) {
    if (!root.isMadePerTask(entry.kind))
      continue;
    const Rate* rate = root.getFirstTaskInfo(entry.taskIdx).getRate();
    if (rate->isUnion() || !rate->isBoundToExplicitTask())
      continue;

    SchedulerTask& task = *rate->task();
    const std::string functionName = vq::toUtf8(task.functionName());
    if (task.hasOnlyRatesOfType(RateKind::Async) && task.rate(0)->isService() && !task.rate(0)->isQuandrel())
      nameServiceFunction(model, entry.kind, rate->tid(), task);
    if (!functionName.empty())
      nameAndExport(entry, functionName);
  }
}

} // namespace

void updateModuleFunctionNames(const VQCompBD* cbd, ZVBCG::ZVBContext& context) {
  const GlobalVariableNames* names = getGlobalVariableNames(cbd->getRootBD());
  VQ_ASSERT_MSG(names, "the global identifiers exist");

  for (const ZVBCG::ZVBCGModule* module : context.getModules()) {
    SystemFcns* fcns = module->getRootFcnConst();
    if (!fcns || fcns->node->isRootNode() || fcns->node->isInlined())
      continue;
    const ModuleFunctionNamer namer(context, *fcns);
    for (int kind = 0; kind < NUM_SYSTEM_FCNS; ++kind)
      namer.name(static_cast<SystemFcnEnum>(kind), *names);
  }

  if (SystemFcns* root = context.getModules().back()->getRootFcnConst())
    nameRootTaskFunctions(*root, *context.getBaseSystemModule()->getRootFcnConst());
}

std::u16string asciiToU16String(std::string_view text, bool check) {
  std::u16string wide;
  for (const unsigned char byte : text) {
    if (check && byte >= 0x80)
      throw std::invalid_argument("invalid char");
    wide.push_back(byte);
  }
  return wide;
}

} // namespace VQCG
