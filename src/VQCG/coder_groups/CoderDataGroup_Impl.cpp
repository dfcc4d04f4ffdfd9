/*
 * Implements the coder groups that belong to a model, from construction to the storage class they
 * report. The constructors pass the model's code-generation model to the group base and the model
 * itself to the base that writes the group to the ZVB file. A legacy group takes its storage class
 * from its data object, which must be set before the class is asked for.
 */
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"

#include "VQCG/coder_groups/GroupAttributes.h"
#include "engine/diagram/VQRootBD.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"

namespace VQCG {

CoderDataGroup_Impl::CoderDataGroup_Impl(const VQRootBD* bd, std::string name, SynthesizedReason reason,
                                         CoderGroupImplementation implementation)
    : CoderDataGroup(std::move(name), getCastedCGModel(bd), reason, implementation), WriteCoderGroupToZVBFile(bd) {
  // Runs in the body because it works on the finished group base; the rule depends on whether the
  // target is ZDX.
  updateSelfStructureTypeNamingRule(*this, bd->isZDXTarget());
}

// Fills in the two fields specific to a self group, then lets serializeMF0Fields() add the rest to
// the same element.
std::unique_ptr<coder::descriptor::CoderGroup> SelfCoderDataGroup_Impl::serializeMF0() const {
  auto element = std::make_unique<coder::descriptor::SelfCoderGroup>();
  element->modelSelfCategory = fCategory;
  element->isModelSelfInstantiated = fIsInstantiated;
  serializeMF0Fields(*element);
  return element;
}

DataTransferCoderDataGroup_Impl::DataTransferCoderDataGroup_Impl(const VQRootBD* bd, std::string name,
                                                                 SynthesizedReason reason,
                                                                 CoderGroupImplementation implementation)
    : CoderDataGroup(std::move(name), getCastedCGModel(bd), reason, implementation), WriteCoderGroupToZVBFile(bd) {}

// Legacy groups are fixed as not synthesized and model-based, and start unstructured. The model is
// kept because the storage class filter below needs it.
LegacyStorageClassCoderGroup_Impl::LegacyStorageClassCoderGroup_Impl(const VQRootBD* bd, std::string name,
                                                                     std::string package, std::string className)
    : CoderDataGroup(std::move(name), getCastedCGModel(bd), SynthesizedReason::NotSynthesized,
                     CoderGroupImplementation::ModelBased),
      WriteCoderGroupToZVBFile(bd), fBd(bd), fPackage(std::move(package)), fClassName(std::move(className)) {
  asStructure = AsStructure::None;
}

ssZVBStorageType LegacyStorageClassCoderGroup_Impl::getGroupedFilteredStorageClass() const {
  const ssZVBStorageType raw = getGroupedRawStorageClass();
  // Only Custom is ever replaced: it becomes Auto when the model ignores custom storage classes,
  // and other classes pass through.
  return raw == ssZVBStorageType::Custom && isIgnoreCSC(fBd) ? ssZVBStorageType::Auto : raw;
}

// "Raw" means before the model's own filter above; the data object has already applied its filter.
ssZVBStorageType LegacyStorageClassCoderGroup_Impl::getGroupedRawStorageClass() const {
  VQ_ASSERT(dataObject);
  return vqGetDataObjectFromKrArray(dataObject.get())->getZVBInfo().getFilteredStorageClass();
}

} // namespace VQCG
