/*
 * Keeps a system's functions in one flat table of slots, grouped by kind, and answers lookups into
 * it. `InitFcnConst` has to run first: it counts the tasks, adds the slots, notes where each kind
 * starts and lets `createFcns` fill those of the methods that a non-inlined system has. Lookups
 * then go from a rate's tid to a task index, on to a slot index and from there to the IR function,
 * with -1 where a step finds no match.
 */
#include "ir_context/modules/SystemFcns.h"

#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "ir/Fcn.h"
#include "ir_context/modules/Module.h"
#include "support/Assert.h"

#include <algorithm>

namespace VQCG {
namespace {

// Ties a kind to the flag that tells whether the system has that method. A kind without a row
// still gets its slots, but `InitFcnConst` makes no function for it.
constexpr std::pair<SystemFcnEnum, bool SystemMethodFlags::*> kMethodOfKind[] = {
    {START_FCN, &SystemMethodFlags::start},
    {SETUP_RUNTIME_RESOURCES_FCN, &SystemMethodFlags::setupRuntimeResources},
    {SYSTEM_INITIALIZE_FCN, &SystemMethodFlags::systemInitialize},
    {SYSTEM_RESET_FCN, &SystemMethodFlags::systemReset},
    {OUTPUT_FCN, &SystemMethodFlags::output},
    {UPDATE_FCN, &SystemMethodFlags::update},
    {DERIVATIVE_FCN, &SystemMethodFlags::derivative},
    {PROJECTION_FCN, &SystemMethodFlags::projection},
    {FORCING_FUNCTION_FCN, &SystemMethodFlags::forcingFunction},
    {MASS_MATRIX_FCN, &SystemMethodFlags::massMatrix},
    {ZERO_CROSSING_FCN, &SystemMethodFlags::zeroCrossing},
    {ENABLE_FCN, &SystemMethodFlags::enable},
    {DISABLE_FCN, &SystemMethodFlags::disable},
    {CLEANUP_RUNTIME_RESOURCES_FCN, &SystemMethodFlags::cleanupRuntimeResources},
    {TERMINATE_FCN, &SystemMethodFlags::terminate},
};

template <class Argument>
std::vector<CG::Var*> variablesOf(const std::vector<Argument>& arguments) {
  std::vector<CG::Var*> variables;
  for (const Argument& argument : arguments)
    variables.push_back(argument.var);
  return variables;
}

bool isOutputOrUpdate(SystemFcnEnum kind) {
  return kind == OUTPUT_FCN || kind == UPDATE_FCN;
}

// Compares enumerator values, so it depends on their order in the .def list: a kind inserted
// between output and zero crossing becomes part of the range.
bool isInTaskRange(SystemFcnEnum kind) {
  return kind >= OUTPUT_FCN && kind <= ZERO_CROSSING_FCN;
}

} // namespace

void FcnSetEntry::setName(std::string text) {
  name = std::move(text);
  if (fcn)
    fcn->setName(name);
}

void SystemFcns::InitFcnConst(Setup setup) {
  setup_ = std::move(setup);
  // Task indices start at 0, so the highest plus one is the count. Rates that share an index add
  // one task: indices 0, 1, 1 give 2. With no rates the count stays 1.
  numTasks_ = 1;
  for (const TaskInfo& task : setup_.tasks)
    numTasks_ = std::max(numTasks_, task.getTaskIdx() + 1);

  // A model has a table for each of its systems: so it takes no more room than its slots.
  std::size_t numSlots = 0;
  for (int number = 0; number < NUM_SYSTEM_FCNS; ++number)
    numSlots += static_cast<std::size_t>(getNumTasks(static_cast<SystemFcnEnum>(number)));
  entries_.clear();
  entries_.reserve(numSlots);
  firstSlotOfKind_.clear();
  firstSlotOfKind_.reserve(NUM_SYSTEM_FCNS);
  for (int number = 0; number < NUM_SYSTEM_FCNS; ++number) {
    const auto kind = static_cast<SystemFcnEnum>(number);
    // The table still ends before this kind, so its size is the kind's first slot: kinds with 1, 1
    // and 3 slots start at 0, 1 and 2.
    firstSlotOfKind_.push_back(vq::count(entries_));
    for (int task = 0; task < getNumTasks(kind); ++task)
      entries_.push_back({.kind = kind, .taskIdx = task});
  }

  for (const auto& [kind, method] : kMethodOfKind)
    if (!isInlined() && node->getCompInfo()->methods.*method)
      createFcns(kind);
}

void SystemFcns::createFcns(SystemFcnEnum kind) {
  const ZVBCG::ZVBCGModule& module = *getModule();
  const std::string name = module.getDescription().ownerName + std::string(ZVBCG::SystemMethodSuffix(kind));
  const int count = isMadePerTask(kind) ? numTasks_ : 1;
  // A task number is added to the name only when several functions are made. A single function
  // goes into the slot of task 0, and any other slots of its kind stay null.
  for (int task = 0; task < count; ++task)
    getEntry(getFcnIdxFromTaskIdx(kind, task)).fcn =
        CG::FcnBuilder(module.getModuleScope(), count > 1 ? name + std::to_string(task) : name).create();
}

// Output and update have a slot per task even when one function serves them all, so this can be
// true where `isMadePerTask` is false.
bool SystemFcns::hasSlotPerTask(SystemFcnEnum kind) const {
  return isOutputOrUpdate(kind) || (splitsTaskRange() && isInTaskRange(kind));
}

bool SystemFcns::isMadePerTask(SystemFcnEnum kind) const {
  return (splitsOutputUpdate() && isOutputOrUpdate(kind)) || (splitsTaskRange() && isInTaskRange(kind));
}

int SystemFcns::getTaskIdxFromTid(int tid) const {
  const auto found = std::ranges::find(setup_.tasks, tid, &TaskInfo::getTid);
  return found == setup_.tasks.end() ? -1 : found->getTaskIdx();
}

const TaskInfo& SystemFcns::getFirstTaskInfo(int taskIdx) const {
  const auto found = std::ranges::find(setup_.tasks, taskIdx, &TaskInfo::getTaskIdx);
  VQ_ASSERT_MSG(found != setup_.tasks.end(), "the system has the task");
  return *found;
}

// Judges the task by the first of its rates alone, as `isInitResetTermTask` does. The index must
// belong to a rate in the setup.
bool SystemFcns::isAsyncTask(int taskIdx) const {
  const Rate* rate = getFirstTaskInfo(taskIdx).getRate();
  return rate->isUnion() || rate->isModelWideEvent() || vqexec::sto::util::containsOnlyLegacyAsync(rate);
}

bool SystemFcns::isInitResetTermTask(int taskIdx) const {
  return vqexec::vqstor::util::isInitResetTermEvent(getFirstTaskInfo(taskIdx).getRate());
}

// With 3 tasks, a per-task kind that starts at slot 4 maps task 2 to slot 6 and task 3 to -1.
int SystemFcns::getFcnIdxFromTaskIdx(SystemFcnEnum kind, int taskIdx) const {
  if (!hasSlotPerTask(kind))
    return firstSlotOfKind_.at(kind);
  return taskIdx >= 0 && taskIdx < numTasks_ ? firstSlotOfKind_.at(kind) + taskIdx : -1;
}

CG::Fcn* SystemFcns::getFcnFromIdx(int fcnIdx) const {
  return fcnIdx < 0 ? nullptr : entries_.at(fcnIdx).fcn;
}

std::vector<CG::Var*> SystemFcns::getInputArgVars() const {
  const compCanonicalIO* io = node->getCompInfo()->getCanonicalIO();
  return io ? variablesOf(io->inputs) : std::vector<CG::Var*>();
}

std::vector<CG::Var*> SystemFcns::getOutputArgVars() const {
  const compCanonicalIO* io = node->getCompInfo()->getCanonicalIO();
  return io ? variablesOf(io->outputs) : std::vector<CG::Var*>();
}

} // namespace VQCG
