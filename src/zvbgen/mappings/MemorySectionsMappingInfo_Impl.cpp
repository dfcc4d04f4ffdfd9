/*
 * Chooses memory section names by asking a mapping client first and the root block diagram's
 * settings second. The base class holds that fallback and leaves one question to the derived
 * classes: which section uuid the mapping gives a category. The C variant and the AUTOSAR variant
 * answer it from different clients, and both work without a client by reporting no mapping. The
 * AUTOSAR variant also looks up sections for tasks, block outputs and states.
 */
#include "zvbgen/mappings/MemorySectionsMappingInfo_Impl.h"

#include "VQCG/coder_groups/GroupAttributes.h"
#include "clients/mappings/VqAutosarClient.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/diagram/VQRootBD.h"

namespace VQCG {
namespace {

MappedMemorySection swAddrMethodOf(const ElementMapping& mapping) {
  // findProperty returns a pointer that may be null, in which case the method name is left empty.
  // The element's own memory section is passed on either way.
  const std::string* method = findProperty(mapping.properties, "SwAddrMethod");
  return {method ? *method : "", mapping.memorySection};
}

} // namespace

std::string MemorySectionsMappingInfoBase::getMappedSectionOr(ModelElementType category,
                                                              const std::string& fallback) const {
  // The mapping wins only if its uuid leads to a legacy section name; an empty name selects the
  // fallback.
  const std::string mapped = getLegacyMemorySectionClassNameByUuid(getMappedSectionUuid(category).value_or(""));
  return mapped.empty() ? fallback : mapped;
}

std::string MemorySectionsMappingInfoBase::getDefaultConstantsMemorySectionsName() const {
  return getMappedSectionOr(ModelElementType::Constants, fBd->getMemSecDataConstants());
}

std::string MemorySectionsMappingInfoBase::getDefaultInternalDataMemorySectionsName() const {
  return getMappedSectionOr(ModelElementType::Internal, fBd->getMemSecDataInternal());
}

std::string MemorySectionsMappingInfoBase::getDefaultParameterMemorySectionsName() const {
  // The inner call supplies the fallback of the outer one, giving the order Parameters,
  // GlobalParameters, configuration. With Parameters unmapped and GlobalParameters mapped to a
  // section A, the result is A. The inner lookup runs even when its result is not used.
  return getMappedSectionOr(ModelElementType::Parameters,
                            getMappedSectionOr(ModelElementType::GlobalParameters, fBd->getMemSecDataParameters()));
}

CMemorySectionsMappingInfo_Impl::CMemorySectionsMappingInfo_Impl(const VQRootBD* bd)
    : MemorySectionsMappingInfoBase(bd), fClient(VqCoderMappingClient::getInstance()) {}

std::optional<std::string> CMemorySectionsMappingInfo_Impl::getMappedSectionUuid(ModelElementType category) const {
  // Without a client this is nullopt, and the defaults then come from the configuration.
  return fClient ? fClient->getModelLevelSettings(category).memorySection : std::nullopt;
}

std::string CMemorySectionsMappingInfo_Impl::getDefaultRootInputsMemorySectionsName() const {
  // Inputs and outputs have separate mappings but share one configured fallback.
  return getMappedSectionOr(ModelElementType::Inputs, fBd->getMemSecDataIO());
}

std::string CMemorySectionsMappingInfo_Impl::getDefaultRootOutputsMemorySectionsName() const {
  return getMappedSectionOr(ModelElementType::Outputs, fBd->getMemSecDataIO());
}

AutosarMemorySectionsMappingInfo_Impl::AutosarMemorySectionsMappingInfo_Impl(const VQRootBD* bd)
    : MemorySectionsMappingInfoBase(bd), fClient(VqAutosarClient::getInstance()) {}

std::optional<std::string>
AutosarMemorySectionsMappingInfo_Impl::getMappedSectionUuid(ModelElementType category) const {
  return fClient ? fClient->getModelLevelSettings(category).memorySection : std::nullopt;
}

MappedMemorySection AutosarMemorySectionsMappingInfo_Impl::getMemorySectionForTaskId(int task) const {
  // Only a name is known for a task, so the second member stays nullopt.
  return {fClient ? fClient->getInternalDataMemorySection(task) : "", std::nullopt};
}

MappedMemorySection AutosarMemorySectionsMappingInfo_Impl::getMemorySectionForBlockIO(const VQBlock* block,
                                                                                      int port) const {
  return fClient ? swAddrMethodOf(fClient->getSignalMapping(block, port)) : MappedMemorySection();
}

MappedMemorySection AutosarMemorySectionsMappingInfo_Impl::getMemorySectionForState(const VQBlock* block,
                                                                                    int dwork) const {
  return fClient ? swAddrMethodOf(fClient->getStateMapping(block, dwork)) : MappedMemorySection();
}

} // namespace VQCG
