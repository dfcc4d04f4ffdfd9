/*
 * Builds coder data groups and fills in their attributes from the configuration, the dictionary
 * and the mapping defaults, for the registration code to call. New groups come back as owning
 * pointers, except from `addSynthesizedGroup`, which hands its group to the model's group manager
 * and returns a reference into it. The checks report a problem as a diagnostic and return null on
 * success, while `getMemorySection` throws and the exact text converters assert. Lookups in the
 * dictionary and the memory-section package treat an absent source as false or empty, so their
 * callers need no test beforehand. The group manager belongs to the code-generation model, so that
 * model must exist before anything is looked up or added there.
 */
#include "VQCG/coder_groups/GroupAttributes.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/dictionary/CoderDictionary.h"
#include "clients/dictionary/CoderGroupDefinitions.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/EnumNames.h"
#include "support/Strings.h"
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"
#include "vqcg_impl/elements/SynthesizeDataObjects.h"

namespace VQCG {
namespace {

using Category = CodeSpecifications::ModelElementType;
using Synthesizer = SynthesizeDataObjectsForDefaultMapping;

/// The categories whose default can be a legacy storage class.
struct LegacyCategory {
  Category category;
  // Called before `dataObject` is read: it returns nothing, and its result is picked up from the
  // model through that getter.
  void (Synthesizer::*synthesize)() const;
  const krArrayPtr& (CGModel::*dataObject)() const;
};

// One row for each category that can fall back to a legacy class. A category without a row is
// skipped by `synthesizeDataObjectForDefaultMapping` and fails the check in
// `getDefaultStorageClassNameForModelElementType`, so a new one has to be added here as well as to
// the list of categories that the model registration walks.
constexpr LegacyCategory kLegacyCategories[] = {
    {Category::Inputs, &Synthesizer::synthesizeObjectForRootInport, &CGModel::getRootInportsDataObject},
    {Category::Outputs, &Synthesizer::synthesizeObjectForRootOutport, &CGModel::getRootOutportsDataObject},
    {Category::Parameters, &Synthesizer::synthesizeObjectForLocalParameter, &CGModel::getLocalParametersDataObject},
    {Category::GlobalParameters, &Synthesizer::synthesizeObjectForGlobalParameter,
     &CGModel::getGlobalParametersDataObject},
    {Category::Internal, &Synthesizer::synthesizeObjectForInternalElement, &CGModel::getInternalDataObject},
    {Category::SharedLocalDataStores, &Synthesizer::synthesizeObjectForSharedDataStore,
     &CGModel::getSharedDataStoresDataObject},
    {Category::GlobalDataStores, &Synthesizer::synthesizeObjectForGlobalDataStore,
     &CGModel::getGlobalDataStoresDataObject},
};

const LegacyCategory* findLegacyCategory(Category category) {
  // The projection compares just the `category` member of each row. The end pointer means no match
  // and is turned into null, so that callers can test the result directly.
  const auto* found = std::ranges::find(kLegacyCategories, category, &LegacyCategory::category);
  return found == std::end(kLegacyCategories) ? nullptr : found;
}

} // namespace

CGModel* getCastedCGModel(const VQRootBD* bd) {
  return bd->getCGModel();
}

CoderGroupManager& groupManagerOf(const VQRootBD* bd) {
  // Without the assertion a missing model would be dereferenced on the next line. Callers that may
  // run without a model test `getCastedCGModel` first.
  VQ_ASSERT_MSG(getCastedCGModel(bd) != nullptr, "VQCG::getCastedCGModel(aBd) != nullptr");
  return *getCastedCGModel(bd)->getCoderGroupManager();
}

// The data transfer name is tested before the self name, so a name that is the default for both
// gives a data transfer group. The caller owns the result and still has to fill it in and add it.
std::unique_ptr<CoderDataGroup> createCoderDataGroup(const VQCompBD* cbd, const std::string& name,
                                                     CoderGroupImplementation implementation) {
  const VQRootBD* bd = cbd->getRootBD();
  const CoderGroupMappingInfo& mappings = *cbd->getCoderGroupMappingInfo();
  constexpr auto reason = SynthesizedReason::NotSynthesized;
  // An unset default is an empty string, which must not match; hence the test for empty before the
  // comparison.
  if (const std::string& transfer = mappings.getDefaultDataTransferCoderGroupName();
      !transfer.empty() && name == transfer)
    return std::make_unique<DataTransferCoderDataGroup_Impl>(bd, name, reason, implementation);

  // Of the two variants of a polymorphic group, only the one that the model itself uses is its self structure.
  if (name == mappings.getDefaultModelDataCoderGroupName() &&
      (implementation == CoderGroupImplementation::ModelBased ||
       implementation == CoderDataGroup::getModelLevelImplementationForCoderGroup(getCastedCGModel(bd))))
    return std::make_unique<SelfCoderDataGroup_Impl>(coder::descriptor::ModelSelfCategoryEnum::UserDefined, bd, name,
                                                     reason, implementation);
  return std::make_unique<CoderDataGroup_Impl>(bd, name, reason, implementation);
}

// The manager takes ownership, and the reference points at the group it holds, so callers can go
// on setting attributes after the group has been added.
CoderDataGroup& addSynthesizedGroup(const VQRootBD* bd, std::string name, SynthesizedReason reason) {
  return *groupManagerOf(bd).addCoderDataGroup(std::make_unique<CoderDataGroup_Impl>(bd, std::move(name), reason));
}

vqsvDiagnosticImpl* checkForNonEmptyAndUniqueName(const VQRootBD* bd, const std::string& name,
                                                  CoderGroupImplementation implementation) {
  if (name.empty())
    return vqsvCreateDiagnostic(Vequor::Data::CoderGroupNameEmpty(vq::toUtf16(bd->getName())));
  // The implementation is part of the lookup because a polymorphic group is registered twice under
  // one name, once as single-instance and once as multi-instance.
  if (groupManagerOf(bd).getCoderDataGroup(name, implementation))
    return vqsvCreateDiagnostic(Vequor::Data::CoderGroupNameNotUnique(vq::toUtf16(bd->getName()), name));
  return nullptr;
}

vqsvDiagnosticImpl* setGroupHeaderAndDefinitionFileAndScope(const VQRootBD* bd, CoderDataGroup& group,
                                                            const std::string& headerFileRule,
                                                            const std::string& definitionFileRule,
                                                            const std::string& scope) {
  // With compact packaging an exported group can't have files of its own, so just the model's own
  // pair "$N.h" and "$N.c" is accepted. A header rule of "types.h" gives the header diagnostic,
  // but the same rule passes with the scope "Imported" or for a ZDX target. Both tests come ahead
  // of the assignments, so a refused group keeps its old scope and files.
  if (!bd->isZDXTarget() && bd->getIsCompactFileFormat() && scope == "Exported") {
    const std::u16string model = vq::toUtf16(bd->getName());
    if (headerFileRule != "$N.h")
      return vqsvCreateDiagnostic(
          Vequor::Data::CoderGroupHeaderFileWithCompactFilePackaging(group.userProvidedName, model));
    if (definitionFileRule != "$N.c")
      return vqsvCreateDiagnostic(
          Vequor::Data::CoderGroupDefinitionFileWithCompactFilePackaging(group.userProvidedName, model));
  }

  group.dataScope = group.structTypeDefScope = scope;
  group.headerFileRule = headerFileRule;
  group.definitionFileRule = definitionFileRule;
  return nullptr;
}

// Needs `structureTypeNameRule` and `selfStructureTypeNameRule` to be set already. Outside ZDX the
// self rule is overwritten by the ordinary one, whatever it held; for ZDX a rule that was given is
// kept, and an empty one becomes "$R_IMPL$M".
void updateSelfStructureTypeNamingRule(CoderDataGroup& group, bool isZDXTarget) {
  if (!isZDXTarget)
    group.selfStructureTypeNameRule = group.structureTypeNameRule;
  else if (group.selfStructureTypeNameRule.empty())
    group.selfStructureTypeNameRule = "$R_IMPL$M";
}

std::unique_ptr<NewMemorySection> createNewMemorySection(std::string name, std::string preStatement,
                                                         std::string postStatement, std::string comment,
                                                         bool statementPerVar) {
  auto section = std::make_unique<NewMemorySection>(std::move(name));
  section->comment = std::move(comment);
  section->preStatement = std::move(preStatement);
  section->postStatement = std::move(postStatement);
  section->statementPerVar = statementPerVar;
  return section;
}

namespace {

template <class Enum>
Enum convertExactly(std::string_view text, const char* failure) {
  // An unknown name gives an empty optional, which must not be dereferenced, so the assertion has
  // to stay between the lookup and the return.
  const std::optional<Enum> value = vq::enumFromName<Enum>(text);
  VQ_ASSERT_MSG(value, failure);
  return *value;
}

/// The definition of the section in the model's package; null without a package or section.
const MemorySectionDefinition* findPackageSection(const VQRootBD* bd, std::string_view section) {
  if (!bd || section.empty())
    return nullptr;
  // The engine always has a package setting; a model file may leave it empty, which counts as none.
  const std::string& package = bd->getMemorySectionPackage();
  return package.empty() || package == kNoMemorySectionPackage ? nullptr : findMemorySection(package, section);
}

} // namespace

DataInit convertStringToDataInitEnum(std::string_view text) {
  return convertExactly<DataInit>(text, "Invalid DataInitValue");
}

DataInstantiation convertStringToDataInstantiationEnum(std::string_view text) {
  return convertExactly<DataInstantiation>(text, "Invalid DataInstantiation value");
}

CoderGroupImplementation convertStringToImplementationEnum(std::string_view text) {
  using enum CoderGroupImplementation;
  // The last branch takes any other text, including an empty one, so a misspelt "SingleInstance"
  // is read as model-based without a diagnostic.
  return text == "SingleInstance" ? SingleInstance : text == "MultiInstance" ? MultiInstance : ModelBased;
}

AsStructure converStringToAsStructureEnum(std::string_view text) {
  return convertExactly<AsStructure>(text, "Invalid AsStructure value");
}

std::string getMemorySection(const VQRootBD* bd, const std::string& name, CoderGroupImplementation implementation) {
  if (!bd || name.empty())
    return {};
  // Looks the group up by implementation as well as name, so the variant being registered decides
  // which definition supplies the section.
  const CoderGroupDefinition* definition = coderGroupDefinitions().getCoderGroup(name, implementation);
  if (!definition)
    vq::throwError(Vequor::Data::CoderGroupFromConfigSetNotFound(vq::toUtf16(bd->getName()), name));
  return definition->memorySection;
}

// The property is chosen by a member pointer, for example `&MemorySectionDefinition::isConst`, so
// one lookup serves every flag. False can also mean that the section was not found; a caller that
// must tell the two apart has to look for the section first, as `checkMemorySection` does.
bool memorySectionHasProperty(const VQRootBD* bd, std::string_view section, bool MemorySectionDefinition::*property) {
  const MemorySectionDefinition* definition = findPackageSection(bd, section);
  return definition && definition->*property;
}

std::string getMemorySectionQualifier(const VQRootBD* bd, std::string_view section) {
  const MemorySectionDefinition* definition = findPackageSection(bd, section);
  return definition ? definition->qualifier : "";
}

bool hasLVTMapping(const VQRootBD* bd) {
  return VqCoderMappingClient::getValidCMappingClient() && !bd->getIsKVTTarget();
}

bool isIgnoreCSC(const VQRootBD* bd) {
  // The null test must come first, since the other two dereference `bd`. A ZDX target or a valid C
  // mapping outside KVT rules the answer out before any setting is read.
  if (!bd || bd->isZDXTarget() || hasLVTMapping(bd))
    return false;
  // Either the model's own setting is on, or AUTOSAR code is generated for a model reference
  // target, which counts the same even with the setting off.
  return bd->getZVBIgnoreCustomStorageClasses() || (bd->getZVBAutosarCtrl() && bd->isModelReferenceTarget());
}

std::string getConfigSetDefaultGroupName(const VQRootBD* bd, std::string_view parameter) {
  // The order matters: `bd` is tested before it is used to reach the model. In C++ class mode the
  // configuration's defaults count as none unless the hook has a value other than 0.
  if (!bd || !getCastedCGModel(bd) ||
      (bd->getIsCPPClassGenMode() && VQHOOK_ConfigsetCoderGroupsForCppClass.value() == 0))
    return {};
  const auto& defaults = coderGroupDefinitions().defaults;
  const auto found = defaults.find(parameter);
  // A parameter that is missing and one set to "Default" both give an empty name, so callers have
  // a single case for no group.
  return found == defaults.end() || found->second == "Default" ? "" : found->second;
}

bool canAccessTavrencat(const VQRootBD* bd) {
  if (!bd->getCGModel() || bd->getRapidAcceleratorIsActive())
    return false;
  // A model reference simulation target gets access only while the model is being protected with
  // code generation support; other targets have it once the two tests above are passed.
  return bd->getMdlRefTgtType() != MdlRefTgtType::Simulation ||
         bd->getZVBContext()->isBDBeingProtectedWithCodeGenSupport();
}

Category convertModelElementTypeStringToEnum(std::string_view name) {
  const std::optional<Category> category = vq::enumFromName<Category>(name);
  // An unknown name fails the check and, if execution goes on, is treated as `Inputs`, so the
  // result is a valid category in either case.
  return VQ_VERIFY_MSG(category, "Model element type must be one in the list.") ? *category : Category::Inputs;
}

std::string getDefaultStorageClassNameForModelElementType(const VQRootBD* bd, Category category) {
  if (!VQ_VERIFY_MSG(findLegacyCategory(category), "Unhandled case"))
    return {};
  return bd->getCompBd()->getCoderGroupMappingInfo()->getDefaultCoderGroupName(category);
}

void synthesizeDataObjectForDefaultMapping(const VQRootBD* bd, Category category, CoderDataGroup& group) {
  const LegacyCategory* row = findLegacyCategory(category);
  if (!row)
    return;
  (Synthesizer(bd).*row->synthesize)();
  // A null object is not assigned, so the group then keeps the data object it already had.
  if (const krArrayPtr& object = (getCastedCGModel(bd)->*row->dataObject)())
    group.dataObject = object;
}

bool getIsPolymorphicGroup_configset(std::string_view name) {
  const CoderGroupDefinition* definition = coderGroupDefinitions().getCoderGroup(name);
  // A name that the configuration does not define is not polymorphic, and neither is a model-based
  // definition.
  return definition && definition->implementation != CoderGroupImplementation::ModelBased;
}

bool getIsPolymorphicGroup_dictionary(std::string_view name) {
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  return dictionary && dictionary->findEntriesByName(name).size() == 1;
}

bool isElementTypeMappedToLegacyCSCByUuid(const std::optional<std::string>& storageClassUuid) {
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  // The dictionary and the identifier are both tested before the entry is looked up, so an element
  // type with no storage class counts as not legacy.
  return dictionary && storageClassUuid && dictionary->findEntryByUUID(*storageClassUuid).isLegacy();
}

std::string getLegacyMemorySectionClassNameByUuid(std::string_view uuid) {
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  const tavrencat::MemorySectionEntry* section = dictionary ? dictionary->findMemorySectionByUUID(uuid) : nullptr;
  // A section that exists but is not legacy gives the same empty name as one that is missing.
  return section && section->isLegacy ? section->className : "";
}

} // namespace VQCG
