/*
 * Tells which runtime services a model uses and sums up those that the manager holds for the
 * descriptor. The manager counts a service as used once its pointer is set, so both services must
 * be set before buildRTEInterface() is called.
 */
#include "descriptor/RuntimeEnvironment.h"

#include "descriptor/ComponentInterface.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"

bool rte::util::useTimingServiceInCodegen(const VQCompBD* model, ServiceUse use) {
  // The enumerators of ServiceUse are ordered, so a model setting above the requested use also
  // counts.
  return model->runtimeServices.timingService >= use;
}

bool rte::util::useDataSharingServiceInCodegen(const VQCompBD* model, ServiceUse use) {
  return model->runtimeServices.dataSharingService >= use;
}

namespace VQCG {

std::string RuntimeEnvironmentManagerImpl::getName() const {
  return model_.getRootBD()->getName() + "_rte";
}

std::shared_ptr<ZVB_CORE::RTEInterface> RuntimeEnvironmentManagerImpl::buildRTEInterface() const {
  if (!timing_ && !dataTransfer_)
    return nullptr;
  const auto services = std::make_shared<ZVB_CORE::RTEInterface>();
  services->setName(getName());
  services->setUsesTimingService(timing_ != nullptr);
  services->setUsesDataSharingService(dataTransfer_ != nullptr);
  return services;
}

ZVB_CORE::TimingService::TaskServices TimingServiceImpl::getTaskServices() const {
  TaskServices services;
  const auto& timeValues = manager_->getModel().runtimeServices.timeValues;
  // The position in the list is the task identifier: with values for tasks 0 and 2 only, the map
  // has the keys 0 and 2.
  for (int tid = 0; tid < vq::count(timeValues); ++tid)
    if (!timeValues[tid].empty())
      services[tid] = timeValues[tid];
  return services;
}

} // namespace VQCG
