#include "vqcg_impl/coderdi_utils/VQCGCoderDIFactoryAdapter.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/vqParam.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"

namespace VQCG {
namespace {

std::unique_ptr<CoderDIFactoryAdapter> installedFactory;

} // namespace

CoderDIFactoryAdapter* CoderDIFactoryAdapter::getInstance() {
  VQ_VERIFY_MSG(installedFactory != nullptr, "Expected setInstance to have been called prior to getInstance!");
  return installedFactory.get();
}

void CoderDIFactoryAdapter::setInstance(std::unique_ptr<CoderDIFactoryAdapter> factory) {
  installedFactory = std::move(factory);
}

ssZVBStorageType CoderDIFcnAdapter_Impl::getFilteredStorageClassOfParameter(const VQRootBD* root,
                                                                            const vqParam* param) const {
  const ZVB_CORE::CoderDI* interface = getParameterCoderDI(root, param);
  return interface ? interface->filteredStorageClass() : ssZVBStorageType::Auto;
}

ZVB_CORE::CoderDI* CoderDIFcnAdapter_Impl::getParameterCoderDI(const VQRootBD* root, const vqParam* param) const {
  return GetCoderDIForParam(root, param);
}

VqSignal* CoderDIFcnAdapter_Impl::getOutputPortSignalObject(const VQBlock* block, int port) const {
  return block ? vqGetSignalObjectFromKrArray(block->getOutputPort(port)->getCompSignalObject().get()) : nullptr;
}

VqSignal* CoderDIFcnAdapter_Impl::getOutportBlockSignalObject(const VQBlock* outport) const {
  return outport ? vqGetSignalObjectFromKrArray(outport->getInputPort(0)->getCompSignalObject().get()) : nullptr;
}

VqSignal* CoderDIFcnAdapter_Impl::getDWorkSignalObject(const VQBlock* block, int dwork) const {
  return block ? vqGetSignalObjectFromKrArray(block->getCompDWork(dwork).signalObject.get()) : nullptr;
}

VqParam* CoderDIFcnAdapter_Impl::getParameterObject(const vqParam* param) const {
  return param ? vqGetParamObjectFromWSParam(param) : nullptr;
}

VQRootBD* CoderDIFcnAdapter_Impl::getRootBDFromVqParamTag(const vqParam* param) const {
  if (!param)
    return nullptr;
  switch (param->getParamType()) {
  case WS_PARAM: return gsp_vqBdOwner(param);
  case EVALED_DLG_PARAM:
  case RUN_TIME_PARAM: {
    const VQBlock* owner = gsp_vqBlockOwner(param);
    return owner ? owner->getCompBd()->getRootBD() : nullptr;
  }
  }
  return nullptr;
}

} // namespace VQCG
