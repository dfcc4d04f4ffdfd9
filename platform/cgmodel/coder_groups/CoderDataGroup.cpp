/*
 * Answers questions about one coder data group from its settings and copies those settings into
 * its descriptor. The access method and memory section are looked up through the model on each
 * call, so the model must outlive the group. The group index stays unset until a manager registers
 * the group.
 */
#include "cgmodel/coder_groups/CoderDataGroup.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/MemorySection.h"
#include "support/Assert.h"
#include "support/EnumNames.h"

namespace VQCG {

// The declaration order of the members matters here: userProvidedName comes before fName, so it
// copies the argument before fName moves from it.
CoderDataGroup::CoderDataGroup(std::string name, const CGModel* model, SynthesizedReason reason,
                               CoderGroupImplementation implementation)
    : userProvidedName(name), fName(std::move(name)), fModel(model), fReason(reason), fImplementation(implementation) {}

CoderDataGroup::~CoderDataGroup() = default;

int CoderDataGroup::getGroupIndex() const {
  VQ_ASSERT(fGroupIndex >= 0);
  return fGroupIndex;
}

std::string CoderDataGroup::getSynthesizedNamePrefix(SynthesizedReason reason) {
  switch (reason) {
// The enumerators are generated from the same list, so an entry added there gets its case here
// too.
#define VQ_SYNTHESIZED_REASON(name, value, prefix)                                                                     \
  case SynthesizedReason::name:                                                                                        \
    return prefix;
#include "cgmodel/coder_groups/SynthesizedReasons.def"
#undef VQ_SYNTHESIZED_REASON
  }
  VQ_UNREACHABLE("unknown synthesized reason");
}

// This is a test on numeric values, so renumbering entries in SynthesizedReasons.def can change
// which reasons fall in the range.
bool CoderDataGroup::isGroupFollowingArNamingStd() const {
  return fReason >= SynthesizedReason::ArTypedPIM && fReason <= SynthesizedReason::ArInternalDataPIM &&
         fReason != SynthesizedReason::ArInternalDataDefault;
}

bool CoderDataGroup::isArPIMCoderDataGroup() const {
  return fReason == SynthesizedReason::ArTypedPIM || fReason == SynthesizedReason::ArInternalDataPIM;
}

CoderGroupImplementation CoderDataGroup::getModelLevelImplementationForCoderGroup(const CGModel* model) {
  return model->isMultiInstanceModel() ? CoderGroupImplementation::MultiInstance
                                       : CoderGroupImplementation::SingleInstance;
}

// With AsStructure::None, a root-like or standalone system gives false, but a system that is
// neither still gives true.
bool CoderDataGroup::isPackagedAsStruct(bool isRootLike, bool isStandalone) const {
  return asStructure != AsStructure::None || !(isRootLike || isStandalone);
}

const AccessMethod* CoderDataGroup::getAccessMethod() const {
  return fAccessMethodIndex < 0 ? nullptr : fModel->getAccessMethod(fAccessMethodIndex);
}

// A null section or one of another type fails the cast and yields an empty checksum.
std::string CoderDataGroup::getMemorySectionChecksum() const {
  const auto* section = dynamic_cast<const NewMemorySection*>(fModel->getMemorySection(memorySection));
  return section ? section->checksum : "";
}

std::unique_ptr<coder::descriptor::CoderGroup> CoderDataGroup::serializeMF0() const {
  auto element = std::make_unique<coder::descriptor::CoderGroup>();
  serializeMF0Fields(*element);
  return element;
}

// An override of serializeMF0 can pass a derived descriptor here. The name written is the unique
// one, including any suffix from the manager.
void CoderDataGroup::serializeMF0Fields(coder::descriptor::CoderGroup& element) const {
  element.name = fName;
  element.asStructure = asStructure;
  element.dataInit = dataInit;
  element.isInstanceSpecific = isInstanceSpecific();
  element.memorySectionChecksum = getMemorySectionChecksum();
}

std::string getCoderGroupNameforLegacySC(ssZVBStorageType storageClass) {
  return "_" + std::string(vq::enumName(storageClass));
}

bool isBuiltinStorageClass(std::string_view name) {
  return name == "ExportedGlobal" || name == "ImportedExtern" || name == "ImportedExternPointer";
}

} // namespace VQCG
