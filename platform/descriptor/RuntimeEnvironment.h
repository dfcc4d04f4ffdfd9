// The services through which generated code obtains time and shares data instead of using variables of its own.
#pragma once

#include "descriptor/Element.h"
#include "support/Facts.h"

#include <map>
#include <set>

class VQCompBD;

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

namespace util {
bool useTimingServiceInCodegen(const VQCompBD* model, ServiceUse use);
bool useDataSharingServiceInCodegen(const VQCompBD* model, ServiceUse use);
} // namespace util

} // namespace rte

namespace ZVB_CORE {

class RTEInterface;

class TimingService {
public:
  using TaskServices = std::map<int, std::set<coder::descriptor::TimingServiceType>>;

  virtual ~TimingService() = default;
  /// By task identifier, for the tasks that read any time value.
  virtual TaskServices getTaskServices() const = 0;
};

class DataTransferService {
public:
  virtual ~DataTransferService() = default;
};

} // namespace ZVB_CORE

namespace VQCG {

class RuntimeEnvironmentManagerImpl {
public:
  explicit RuntimeEnvironmentManagerImpl(const VQCompBD& model) : model_(model) {}

  const VQCompBD& getModel() const { return model_; }
  /// The base name of the environment's files.
  std::string getName() const;

  void setTimingServiceMgr(std::unique_ptr<ZVB_CORE::TimingService> service) { timing_ = std::move(service); }
  const ZVB_CORE::TimingService* getTimingService() const { return timing_.get(); }
  void setDataTransferServiceMgr(std::unique_ptr<ZVB_CORE::DataTransferService> service) {
    dataTransfer_ = std::move(service);
  }

  /// Null when the manager has no service.
  std::shared_ptr<ZVB_CORE::RTEInterface> buildRTEInterface() const;

private:
  const VQCompBD& model_;
  std::unique_ptr<ZVB_CORE::TimingService> timing_;
  std::unique_ptr<ZVB_CORE::DataTransferService> dataTransfer_;
};

class TimingServiceImpl : public ZVB_CORE::TimingService {
public:
  explicit TimingServiceImpl(const RuntimeEnvironmentManagerImpl* manager) : manager_(manager) {}
  TaskServices getTaskServices() const override;

private:
  const RuntimeEnvironmentManagerImpl* manager_;
};

class DataTransferServiceImpl : public ZVB_CORE::DataTransferService {};

} // namespace VQCG
