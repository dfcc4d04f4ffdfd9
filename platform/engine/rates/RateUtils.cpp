#include "engine/rates/RateUtils.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/bdCompInfo.h"

#include <algorithm>
#include <cmath>

namespace {

bool isWholeMultiple(double time, double period) {
  constexpr double kTolerance = 1e-9;
  const double ratio = time / period;
  return std::abs(ratio - std::round(ratio)) <= kTolerance * std::max(1.0, ratio);
}

bool hitsWhenever(const Rate* rate, const Rate* other) {
  if (rate == other || rate->kind() == RateKind::Continuous)
    return true;
  return rate->isPeriodicDiscrete() && other->isPeriodicDiscrete() &&
         isWholeMultiple(other->period(), rate->period()) &&
         isWholeMultiple(other->offset() - rate->offset(), rate->period());
}

bool hitsWheneverAny(const Rate* rate, const std::vector<const Rate*>& others) {
  return std::ranges::all_of(others, [rate](const Rate* other) { return hitsWhenever(rate, other); });
}

} // namespace

namespace vqexec::sto::util {

const Rate* getReferenceRate(const Rate* rate) {
  return rate->kind() == RateKind::Reference ? rate->getElement(0) : rate;
}

bool containsOnlyLegacyAsync(const Rate* rate) {
  return rate->kind() == RateKind::Async ||
         (!rate->elements().empty() && std::ranges::all_of(rate->elements(), containsOnlyLegacyAsync));
}

bool isOrHasRateOfType(const Rate* rate, RateKind kind) {
  return rate->kind() == kind ||
         std::ranges::any_of(rate->elements(), [kind](const Rate* member) { return isOrHasRateOfType(member, kind); });
}

bool hasAnyInheritable(const Rate* rate) {
  return isOrHasRateOfType(rate, RateKind::Inherited);
}

const Rate* findPeriodicDiscreteRate(const Rate* rate) {
  if (rate->isPeriodicDiscrete())
    return rate;
  for (const Rate* member : rate->elements())
    if (const Rate* periodic = findPeriodicDiscreteRate(member))
      return periodic;
  return nullptr;
}

const Rate* computeRateGCD(const std::vector<const Rate*>& rates, const reg::Registry& registry) {
  const Rate* slowest = nullptr;
  for (const Rate* candidate : registry.table())
    if (!rates.empty() && hitsWheneverAny(candidate, rates))
      slowest = candidate;
  return slowest;
}

} // namespace vqexec::sto::util

namespace vqexec::vqstor::util {

int getRateIdxForRate(const Rate* rate) {
  return sto::util::getReferenceRate(rate)->tid();
}

const Rate* getRateFromRateIdx(const sto::reg::Registry& registry, int tid) {
  if (tid >= 0)
    return registry.table()[tid];
  return tid == CONSTANT_TID ? ConstantRate::getInstance() : InheritedRate::getInstance();
}

const Rate* getBaseRate(const VQCompBD* cbd) {
  return cbd->stoService().rootTsTable()[0];
}

bool isResetEvent(const Rate* rate) {
  return rate->kind() == RateKind::ResetEvent;
}

bool isResetWithInitEvent(const Rate* rate) {
  return rate->kind() == RateKind::ResetWithInitEvent;
}

bool isInitResetTermEvent(const Rate* rate) {
  return rate->isModelWideEvent() && rate->kind() != RateKind::ExplicitEvent;
}

bool isUnionRateContainingOnlyRatesBoundToExplicitTasks(const Rate* rate) {
  return rate->isUnion() && std::ranges::all_of(rate->elements(), &Rate::isBoundToExplicitTask);
}

bool firstRuntimeRateInBlockIsGCD(const VQBlock* block) {
  const std::vector<const Rate*> rates = block->getBlockRate()->getRunTimeRates();
  return rates.empty() || hitsWheneverAny(rates.front(), rates);
}

} // namespace vqexec::vqstor::util

namespace vqstor {

TransitionType vqGetTransType(const VQBlock* block) {
  const bool isTransition = block->getBlockType() == VQ_RATETRANS_BLOCK || block->getGrBehavesAsRateTrans();
  if (!isTransition)
    return TransitionType::None;

  const Rate* input = block->samplingInfo.getInputPortRate(0);
  const Rate* output = block->samplingInfo.getOutputPortRate(0);
  if (input == output)
    return TransitionType::EqualRates;
  return *input < *output ? TransitionType::FastToSlow : TransitionType::SlowToFast;
}

const Rate* BlockGetTrigSigContainerTs(const VQBlock* block) {
  return vqexec::sto::util::getReferenceRate(block->getBlockRate());
}

} // namespace vqstor

namespace {

bool runsAtRate(const VQBlock* block, int tid, bool isTriggered) {
  for (int i = 0; i < block->getCompNumTs(); ++i)
    if (const Rate* rate = block->samplingInfo.getLocalRate(i);
        rate->tid() == tid && (rate->kind() == RateKind::Reference) == isTriggered)
      return true;
  return false;
}

} // namespace

bool VQBlock::isTriggeredTID(int tid) const {
  if (runsAtRate(this, tid, /*isTriggered=*/true))
    return true;
  // A subsystem that runs at several rates runs triggered where a port block of its control inputs does.
  const SubsystemBlock* subsystem = asSubsystem();
  return subsystem &&
         std::ranges::any_of(subsystem->get_subsystem_graph()->controlPortBlocks(),
                             [&](const VQBlock* port) { return runsAtRate(port, tid, /*isTriggered=*/true); });
}

bool vqcomp::IsConcreteTID(const VQBlock* block, int tid) {
  return tid >= 0 && runsAtRate(block, tid, /*isTriggered=*/false);
}

const vqRootGraphTsTable& gbd_RootSampleTimeTable(const VQRootBD* root) {
  return root->getCompBd()->stoService().rootTsTable();
}

bool IsSingleRateSystem(const bdCompInfo* system) {
  return system->getTsTable().size() - system->getTsTable().nMWERates() <= 1;
}

bool IsMultiPeriodicTaskSystem(const bdCompInfo* system) {
  std::set<const vqexec::sto::task::Task*> tasks;
  for (const Rate* rate : system->getTsTable())
    if (rate->isPeriodicDiscrete())
      tasks.insert(rate->task());
  return tasks.size() > 1;
}
