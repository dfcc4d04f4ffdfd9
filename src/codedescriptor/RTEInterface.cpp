// Describes the services that the generated code takes from its run-time environment.

#include "descriptor/ComponentInterface.h"
#include "descriptor/InterfaceContext.h"
#include "descriptor/RuntimeEnvironment.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

using coder::descriptor::TimingServiceType;

// One row of the table below: how a timing service is named in the descriptor and which function
// of the run-time environment returns a pointer to its value.
struct TimingServiceAccessor {
  TimingServiceType type;
  std::string_view valueName;
  std::string_view accessorName;
  /// The value is in seconds; otherwise it is a count of ticks.
  bool isTime = false;
};

constexpr TimingServiceAccessor timingServiceAccessorMap[] = {
    {TimingServiceType::TimeResolution, "TimeResolution", "getTimeResolutionPtr", true},
    {TimingServiceType::Time, "Time", "getTimePtr", true},
    {TimingServiceType::TimeTick, "TimeTick", "getTimeTickPtr", false},
    {TimingServiceType::DeltaTime, "DeltaTime", "getDeltaTimePtr", true},
    {TimingServiceType::DeltaTimeTick, "DeltaTimeTick", "getDeltaTimeTickPtr", false},
};

// A type that the table does not list yields an accessor with empty names and isTime false, not an
// error.
TimingServiceAccessor findTimingServiceAccessor(TimingServiceType type) {
  const auto* found = std::ranges::find(timingServiceAccessorMap, type, &TimingServiceAccessor::type);
  return found == std::end(timingServiceAccessorMap) ? TimingServiceAccessor{.type = type} : *found;
}

// Describes a timing value as a call expression that the generated code can read. For task 2 and
// the type Time, the graphical name is "Time2", the read expression is "getTimePtr_2()", and the
// type is a pointer to double.
ZVB_CORE::DataInterfacePtr describeTimeValue(ZVBCG::ZVBInterfaceContext& context, int tid, TimingServiceType type,
                                             const std::string& environmentName) {
  const TimingServiceAccessor accessor = findTimingServiceAccessor(type);
  const ZVB_CORE::TimingInterfacePtr timing = context.getZVBTimingForTID(tid);

  // The accessor returns an address, so the described type is a pointer: to double for a time in
  // seconds, to an unsigned 32-bit integer for ticks.
  const auto pointer = std::make_shared<coder::types::Pointer>();
  if (accessor.isTime)
    pointer->setBaseType(std::make_shared<coder::types::Double>());
  else
    pointer->setBaseType(std::make_shared<coder::types::Int>(/*wordLength=*/32, /*isSigned=*/false, /*name=*/""));

  const auto call = std::make_shared<ZVB_CORE::CustomExpr>();
  call->setType(pointer);
  call->setCodeType(pointer);
  call->setReadExpression(fmt::format("{}_{}()", accessor.accessorName, tid));
  call->setOwner("rte");
  // The header takes its name from the environment manager, so code that uses the expression
  // includes the file of that environment.
  call->setHeaderFile(environmentName + ".h");
  call->setOpaqueRegion(context.getZVBOpaqueRegionForTimingInfo(tid, static_cast<int>(type), timing->getTimingMode()));

  return context.getZVBDataInterface({.graphicalName = fmt::format("{}{}", accessor.valueName, tid),
                                      .implementation = call,
                                      .timing = timing,
                                      .type = pointer});
}

} // namespace

// The service interface is described when timing or data sharing is in use, and set only if the
// manager builds one; otherwise the component keeps what it had. The timing values are added in
// either case, under a condition of their own.
void ZVBComponentInterfaceBuilder::buildRTEInterface() {
  if (rte::util::useTimingServiceInCodegen(compBD_, rte::ServiceUse::Interface) ||
      rte::util::useDataSharingServiceInCodegen(compBD_, rte::ServiceUse::Interface)) {
    const VQCG::RuntimeEnvironmentManagerImpl* manager = context_->getRuntimeEnvironmentManager();
    VQ_ASSERT(manager != nullptr);
    if (std::shared_ptr<ZVB_CORE::RTEInterface> services = manager->buildRTEInterface())
      component_->setRTEInterface(std::move(services));
  }
  addRTETimingInternalData();
}

// Adds one entry of internal data for each pair of task and timing service in use. The test here
// asks about calls, not about the interface as in buildRTEInterface, so one can hold without the
// other.
void ZVBComponentInterfaceBuilder::addRTETimingInternalData() {
  if (!rte::util::useTimingServiceInCodegen(compBD_, rte::ServiceUse::Calls))
    return;
  const VQCG::RuntimeEnvironmentManagerImpl* manager = context_->getRuntimeEnvironmentManager();
  VQ_ASSERT(manager != nullptr && manager->getTimingService() != nullptr);

  // A task with several services gives several entries: Time and TimeTick for task 1 become
  // "Time1" and "TimeTick1".
  for (const auto& [tid, types] : manager->getTimingService()->getTaskServices()) {
    for (const TimingServiceType type : types) {
      // Each value is kept in timingServiceData_ as well as in the component, because
      // addInternalDataFromIntCtxToRootInt later replaces the component's internal data and adds
      // these again from the member. The member is only appended to, so a second run would list
      // the values twice.
      timingServiceData_.push_back(describeTimeValue(*interfaceContext_, tid, type, manager->getName()));
      component_->getInternalData().push_back(timingServiceData_.back());
    }
  }
}
