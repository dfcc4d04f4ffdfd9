// The small objects that the code-generation model keeps for the model's data.
#include "cgmodel/CGModel.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"

namespace VQCG {

const BlockRecordIndices& BlockToCGModelIndexMap::find(const VQBlock* block) const {
  static const BlockRecordIndices none;
  const auto found = indices_.find(block);
  return found == indices_.end() ? none : found->second;
}

const ModelParameterValue::DataRefs& ModelParameterValue::GetVQDataRefs() const {
  if (!dataRefs_) {
    const std::vector<int> computed = ComputeVQDataRef();
    dataRefs_.emplace(computed.begin(), computed.end());
  }
  return *dataRefs_;
}

bool CGModelCPPConfig::isCPPClassGenMode() const {
  return diagram_->getIsCPPClassGenMode();
}

ssZVBStorageType ExternalInput::getStorageClass() const {
  const ssZVBStorageType storageClass = inport_->getOutputPort(0)->getCompZVBStorageClass();
  return storageClass == ssZVBStorageType::ModelDefault ? ssZVBStorageType::Auto : storageClass;
}

std::string ExternalInput::getStorageClassString() const {
  std::string_view names = enumKeys(ssZVBStorageType()).first;
  for (int skipped = 0; skipped < static_cast<int>(getStorageClass()); ++skipped)
    vq::takeKey(names);
  return std::string(vq::takeKey(names));
}

bool ExternalInput::getRequiresGlobalAccess() const {
  // The caller of a referenced model hands the input over; only a storage class or a test point needs more.
  return !inport_->getGrBlockDiagram()->isModelReferenceTarget() || getStorageClass() != ssZVBStorageType::Auto ||
         inport_->getOutputPort(0)->isTestPoint();
}

bool ExternalInput::getHasVarDims() const {
  return inport_->getOutputPort(0)->isVariableSize();
}

} // namespace VQCG
