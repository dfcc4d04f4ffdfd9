/*
 * Translates the rates of a model into timings that the interface context creates and keeps. It
 * walks the root rate table by task identifier, converts each rate into a plain record, and for a
 * union rate also creates a timing for each element. When the model inherits its timing, one
 * inherited timing stands in for the rates, and only model-wide events still get their own. The
 * caller learns from the result which of the two cases applied.
 */
#include "codedescriptor/TimingInterfaces.h"

#include "descriptor/InterfaceContext.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/rates/CompileService.h"
#include "engine/rates/RateUtils.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"

namespace ZVBCG {
namespace {

using TimingRateInfo = ZVBInterfaceContext::TimingRateInfo;
using TimingRateType = ZVBInterfaceContext::TimingRateType;

// The predicates come before the switch on the kind, and their order decides: a union is reported
// as Union whatever it contains, and a reset event as Reset even if its kind has a case below. A
// kind without a case counts as periodic.
TimingRateType getTimingRateType(const Rate* rate) {
  if (rate->isUnion())
    return TimingRateType::Union;
  if (vqexec::sto::util::containsOnlyLegacyAsync(rate))
    return TimingRateType::Asynchronous;
  if (vqexec::vqstor::util::isResetEvent(rate))
    return TimingRateType::Reset;
  if (vqexec::vqstor::util::isResetWithInitEvent(rate))
    return TimingRateType::ResetWithInitialize;

  switch (rate->kind()) {
  case RateKind::PowerUpEvent: return TimingRateType::Initialize;
  case RateKind::ExplicitEvent: return TimingRateType::ExplicitEvent;
  case RateKind::Variable: return TimingRateType::Variable;
  case RateKind::PowerDownEvent: return TimingRateType::Terminate;
  default: return TimingRateType::Periodic;
  }
}

// Power-up and explicit events are reported as not bound, even if the rate itself says otherwise.
// A union counts as bound when all its rates are.
bool runsInExplicitTask(const Rate* rate) {
  if (rate->kind() == RateKind::PowerUpEvent || rate->kind() == RateKind::ExplicitEvent)
    return false;
  return rate->isBoundToExplicitTask() ||
         vqexec::vqstor::util::isUnionRateContainingOnlyRatesBoundToExplicitTasks(rate);
}

// A rate may lack a task or a priority; the constants of the timing interface then mark the gap.
TimingRateInfo getTimingInfoForRate(const Rate* rate) {
  return {.taskNumber = rate->task() ? rate->task()->tNum() : ZVB_CORE::TimingInterface::kNoTask,
          .isBoundToExplicitTask = runsInExplicitTask(rate),
          .rateType = getTimingRateType(rate),
          .priority = rate->priority().value_or(ZVB_CORE::TimingInterface::kNoPriority),
          .period = rate->period(),
          .offset = rate->offset(),
          .name = rate->partitionName()};
}

void createUnionElementTimings(ZVBInterfaceContext& interfaceContext, int tid, const Rate* unionRate) {
  const int numElements = vq::count(unionRate->elements());
  // The size for the union must be set before its elements are created, since each of them is then
  // stored by position.
  interfaceContext.setZVBTimingSizeForUnionTID(tid, numElements);
  for (int position = 0; position < numElements; ++position) {
    const Rate* element = unionRate->getElement(position);
    // An element names no task. It only says whether its own is another than the first.
    TimingRateInfo info = getTimingInfoForRate(element);
    // The flag is derived from the task number and so has to be set before the number is
    // overwritten. An element in task 2 ends with the flag true and no task; one in task 0 ends
    // with it false.
    info.isBoundToExplicitTask = info.taskNumber != 0;
    info.taskNumber = ZVB_CORE::TimingInterface::kNoTask;
    interfaceContext.createZVBTimingForUnionTID(tid, vqexec::vqstor::util::getRateIdxForRate(element), position, info);
  }
}

} // namespace

bool buildTimingInterfaces(const VQCompBD& compBD, const ZVBContext& context, ZVBInterfaceContext& interfaceContext) {
  const bool isInherited = isModelTimingInherited(context, compBD);
  if (isInherited)
    interfaceContext.getZVBTimingForInherited();

  const vqengcls::sto::CompileService& service = compBD.stoService();
  const vqRootGraphTsTable& rates = service.rootTsTable();
  // When task identifiers 0 and 1 are equal, the loop starts at 1 so that the same timing is not
  // described twice, unless the context wants the continuous task described. With three rates, the
  // loop then covers 1 and 2 instead of 0 to 2.
  const int firstTid = service.tid01Eq() && !context.describesContinuousTask() ? 1 : 0;
  for (int tid = firstTid; tid < rates.getNumTs(); ++tid) {
    const Rate* rate = rates[tid];
    if (isInherited && !rate->isModelWideEvent())
      continue;
    // The timing of the union itself is created before those of its elements, under the same task
    // identifier.
    interfaceContext.createZVBTimingForTID(tid, getTimingInfoForRate(rate));
    if (rate->isUnion())
      createUnionElementTimings(interfaceContext, tid, rate);
  }
  return isInherited;
}

} // namespace ZVBCG
