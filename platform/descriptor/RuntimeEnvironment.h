// The services through which generated code obtains time and shares data instead of using variables of its own.
#pragma once

#include "descriptor/Element.h"
#include "engine/diagram/RuntimeServices.h"

#include <map>
#include <set>

class VQCompBD;

namespace rte::util {
bool useTimingServiceInCodegen(const VQCompBD* model, ServiceUse use);
bool useDataSharingServiceInCodegen(const VQCompBD* model, ServiceUse use);
} // namespace rte::util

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
  const ZVB_CORE::DataTransferService* getDataTransferService() const { return dataTransfer_.get(); }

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

class DataTransferServiceImpl : public ZVB_CORE::DataTransferService {
public:
  explicit DataTransferServiceImpl(const RuntimeEnvironmentManagerImpl* manager) : manager_(manager) {}
  const RuntimeEnvironmentManagerImpl* getManager() const { return manager_; }

private:
  const RuntimeEnvironmentManagerImpl* manager_;
};

} // namespace VQCG
