/*
 * Works out what each system needs from the blocks in it and the systems called below it, and
 * stores the results in `bdCompInfo`, `zvbCompInfo` and the blocks themselves. Rates and methods
 * flow upward: the passes over `vqCGSysList` read what they have already stored for inner systems,
 * so these have to come before the systems that contain them. State and zero-crossing ranges are
 * numbered separately, with one walk over `vqHStructCGSysList` for each range.
 */
#include "engine/systems/SystemContents.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"

namespace {

// Lets `addChildContents` merge the flags in a loop. A flag of `SystemMethodFlags` that is left
// out here would stay set in the child and not reach its parent.
constexpr bool SystemMethodFlags::*kMethods[] = {
    &SystemMethodFlags::setupRuntimeResources,
    &SystemMethodFlags::start,
    &SystemMethodFlags::systemInitialize,
    &SystemMethodFlags::systemReset,
    &SystemMethodFlags::output,
    &SystemMethodFlags::update,
    &SystemMethodFlags::derivative,
    &SystemMethodFlags::projection,
    &SystemMethodFlags::forcingFunction,
    &SystemMethodFlags::massMatrix,
    &SystemMethodFlags::zeroCrossing,
    &SystemMethodFlags::enable,
    &SystemMethodFlags::disable,
    &SystemMethodFlags::cleanupRuntimeResources,
    &SystemMethodFlags::terminate,
};

bool hasDiscreteState(const VQBlock* block) {
  for (int i = 0; i < block->getCompNumDWork(); ++i)
    if (block->getCompDWorkUsageFlag(i) == DWorkUsage::DState)
      return true;
  return false;
}

void addBlockContents(bdCompInfo& system, const VQBlock* block) {
  SystemMethodFlags& methods = system.methods;
  methods.output |= block->hasOutputMethod();
  methods.update |= BlockUpdateMethodExists(block);
  methods.derivative |= block->getCompNumContStates() > 0;
  methods.systemInitialize |= hasDiscreteState(block) || block->getCompNumContStates() > 0;
  // A negative state count is taken as zero, so that it cannot lower the total.
  system.setNumContStates(system.getNumContStates() + std::max<std::int64_t>(block->getCompNumContStates(), 0));
  // Zero-crossing events are counted under either kind of solver, but nonsampled crossings give a
  // method and a count only with a variable step.
  methods.zeroCrossing |= block->getCompNumNonsampledZCs() > 0 && system.getCompBD()->stoService().isVariableStep();
  system.setNumZCEvents(system.getNumZCEvents() + block->getCompNumZCEvents());
  if (system.getCompBD()->stoService().isVariableStep())
    system.setNumNonsampledZCs(system.getNumNonsampledZCs() + block->getCompNumNonsampledZCs());
}

void addChildContents(bdCompInfo& system, const bdCompInfo& child) {
  for (const auto method : kMethods)
    system.methods.*method |= child.methods.*method;
  system.setNumContStates(system.getNumContStates() + child.getNumContStates());
  system.setNumZCEvents(system.getNumZCEvents() + child.getNumZCEvents());
  system.setNumNonsampledZCs(system.getNumNonsampledZCs() + child.getNumNonsampledZCs());
}

/// The range of a system that has a structure covers those of the systems whose data it holds.
void assignRange(const VQCompBD* cbd, RecordRange zvbCompInfo::*range, const std::function<int(VQBlock*)>& numRecords) {
  // Runs on from one system to the next, so that their own runs lie end to end.
  int next = 0;
  for (const bdCompInfo* system : vqHStructCGSysList(cbd)) {
    RecordRange& own = system->getZvbCompInfo()->*range;
    own.first = next;
    for (VQBlock* block : blocksWithOwnerLast(system))
      next += numRecords(block);
    own.count = next - own.first;

    // When another system holds this one's data, the holder's run is stretched to end here. Its
    // `first` must be set by then, so the holder has to come earlier in the list. If A has 2
    // records and B, kept in A's structure, has 3, then B gets first 2 and count 3, and A's count
    // goes from 2 to 5.
    RecordRange& ofStructure = system->getChildCallGraph()->getHStructCGNode()->getCompInfo()->getZvbCompInfo()->*range;
    ofStructure.count = next - ofStructure.first;
  }
}

} // namespace

void deriveSystemRates(const VQCompBD* cbd) {
  vqexec::sto::reg::Registry& registry = cbd->stoService().registry();
  for (bdCompInfo* system : vqCGSysList(cbd)) {
    vqGraphTsTable& rates = system->getTsTable();
    SubsystemBlock* owner = system->getGraph()->getSubsystem();
    // The model and a model reference start from the registry's table, and their own blocks are
    // added to that.
    if (!system->getSubsystemBlock() || system->getChildCallGraph()->isModelRefNode())
      rates = registry.table();

    for (const VQBlock* block : system->getBlocks())
      if (!VQImplicitIteratorUtil::IsImplicitIterator(block))
        rates.insert(block->getBlockRate());
    // A system whose blocks gave no rate takes that of its owner. One that has only the constant
    // mark is left as it is.
    if (rates.empty() && !rates.hasConstant())
      rates.insert(owner->getBlockRate());
    if (owner->getBlockRate()->kind() != RateKind::Reference)
      owner->samplingInfo.setBlockRate(registry.combine(rates));
  }
}

bool BlockUpdateMethodExists(const VQBlock* block) {
  return block->declaresUpdateMethod() || hasDiscreteState(block);
}

void deriveSystemMethods(const VQCompBD* cbd) {
  for (bdCompInfo* system : vqCGSysList(cbd)) {
    // Starts again from the declared flags and zero counts, so that a second run does not add to
    // the first.
    system->methods = system->declaredMethods;
    system->setNumContStates(0);
    system->setNumZCEvents(0);
    system->setNumNonsampledZCs(0);
    for (const VQBlock* block : blocksWithOwnerLast(system))
      addBlockContents(*system, block);
    for (const VqCallGraphNode* child : system->getChildCallGraph()->getChildren())
      addChildContents(*system, *child->getCompInfo());

    // Comes after the children are merged, so that an update method inherited from them is folded
    // in too. With only `update` set, the result is `output` alone, and that is what a parent then
    // inherits.
    if (system->getChildCallGraph()->getOutputUpdateCombined())
      system->methods.output |= std::exchange(system->methods.update, false);
  }
}

void assignStateRanges(const VQCompBD* cbd) {
  int nextState = 0;
  assignRange(cbd, &zvbCompInfo::contStates, [&](VQBlock* block) {
    if (block->getCompNumContStates() <= 0)
      return 0;
    // A block takes one record however many states it has: one with 3 states still adds 1.
    // `nextState` rises in step with the count in `assignRange`, so this index is the block's
    // position in the table that the ranges refer to.
    block->setCompContStateIdx(nextState++);
    return 1;
  });

  const auto countSignals = [](const VQBlock* block, bool ZeroCrossingSignal::*property) {
    return static_cast<int>(std::ranges::count(block->getZeroCrossingSignals(), true, property));
  };
  assignRange(cbd, &zvbCompInfo::zcEvents,
              [&](VQBlock* block) { return countSignals(block, &ZeroCrossingSignal::needsEvent); });
  // With a fixed step these two ranges are left as they were.
  if (cbd->stoService().isVariableStep())
    for (const auto range : {&zvbCompInfo::nonsampledZCs, &zvbCompInfo::zcSignalValues})
      assignRange(cbd, range, [&](VQBlock* block) { return countSignals(block, &ZeroCrossingSignal::isNonsampled); });
}
