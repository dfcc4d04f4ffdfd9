// Which services of its run-time environment a model asks for.
#pragma once

#include "support/Facts.h"

#include <set>
#include <vector>

namespace coder::descriptor {
enum class TimingServiceType { TimeResolution = 1, Time = 2, TimeTick = 3, DeltaTime = 4, DeltaTimeTick = 5 };
VQ_ENUM_KEYS(TimingServiceType, TimeResolution, Time, TimeTick, DeltaTime, DeltaTimeTick)
} // namespace coder::descriptor

namespace rte {

/// How far the generated code relies on a service. Each level includes the ones before it.
enum class ServiceUse { None = 0, Interface = 1, Calls = 2 };
VQ_ENUM_KEYS(ServiceUse, None, Interface, Calls)

/// What the model file says of the run-time environment.
struct Settings {
  ServiceUse timingService = ServiceUse::None;
  ServiceUse dataSharingService = ServiceUse::None;
  /// By task identifier, the time values that the task reads.
  std::vector<std::set<coder::descriptor::TimingServiceType>> timeValues;
  VQ_KEYS(timingService, dataSharingService, timeValues)
};

} // namespace rte
