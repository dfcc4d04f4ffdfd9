// Registers the coder groups that the model defines in its own configuration, ahead of those from other sources.
#include "VQCG/coder_groups/GroupAttributes.h"
#include "VQCG/coder_groups/GroupRegistration.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/dictionary/CoderDictionary.h"
#include "clients/dictionary/CoderGroupDefinitions.h"
#include "clients/dictionary/StoragePackages.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/coder_groups/AutosarGroups.h"
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"
#include "vqcg_impl/vq_access_functions/AccessPointIdentifierNaming.h"

namespace VQCG {
namespace {

// The package and class under which a legacy storage class is recorded and its group is made.
struct LegacyClassName {
  std::string package;
  std::string className;
};

/// A built-in storage class, or "Vequor_<class>", stands for that class instead of a group of its own.
std::optional<LegacyClassName> parseLegacyClassName(const std::string& name) {
  if (isBuiltinStorageClass(name))
    return LegacyClassName{std::string(tavrencat::kBuiltinPackage), std::string(tavrencat::kBuiltinClassPrefix) + name};

  constexpr std::string_view kPrefix = "Vequor_";
  if (!name.starts_with(kPrefix))
    return std::nullopt;
  // Takes the text between the prefix and the next underscore: "Vequor_Const_x" has that
  // underscore at 12, so 12 - 7 = 5 characters give "Const". Without a second underscore, as in
  // "Vequor_Const", the count is huge and `substr` stops at the end. "Vequor__x" and "Vequor_"
  // give an empty class, so such a name is handled as an ordinary group.
  const std::string className = name.substr(kPrefix.size(), name.find('_', kPrefix.size()) - kPrefix.size());
  return className.empty() ? std::nullopt : std::optional(LegacyClassName{"Vequor", className});
}

vqsvDiagnosticImpl* registerLegacyGroup(const VQRootBD* bd, const std::string& name, const LegacyClassName& legacy) {
  // The class is recorded first, so a failure returns before any group that refers to it has been
  // added. The group keeps the full configured name, not the shortened class name.
  if (vqsvDiagnosticImpl* error = vqAddRecToCustomStorageRecs(legacy.package, legacy.className))
    return error;
  groupManagerOf(bd).addCoderDataGroup(
      std::make_unique<LegacyStorageClassCoderGroup_Impl>(bd, name, legacy.package, legacy.className));
  return nullptr;
}

/// A section of the model's package that suits a group of the model's own: neither volatile nor qualified.
vqsvDiagnosticImpl* checkMemorySection(const VQRootBD* bd, CoderDataGroup& group, const std::string& section) {
  using namespace Vequor::Data;
  const std::u16string model = vq::toUtf16(bd->getName());
  const std::string& name = group.userProvidedName;
  const std::string& package = bd->getMemorySectionPackage();
  // The order of the checks matters. `memorySectionHasProperty` also answers false for a section
  // that can't be found, so the package and the section must be confirmed before volatile and
  // qualifier are tested, or a misspelt section would pass both.
  if (package.empty() || package == kNoMemorySectionPackage)
    return vqsvCreateDiagnostic(CoderGroupMemorySectionRequiresPackage(model, name));
  if (!findMemorySection(package, section))
    return vqsvCreateDiagnostic(CoderGroupMemorySectionNotInPackage(model, name, section, package));
  if (memorySectionHasProperty(bd, section, &MemorySectionDefinition::isVolatile))
    return vqsvCreateDiagnostic(CoderGroupMemorySectionUnsupportedVolatile(model, name, section));
  if (const std::string qualifier = getMemorySectionQualifier(bd, section); !qualifier.empty())
    return vqsvCreateDiagnostic(CoderGroupMemorySectionUnsupportedQualifier(model, name, section, qualifier));

  // Reached only when each check has passed; a refused section leaves the group's memory section
  // fields as they were.
  group.memorySectionPackage = package;
  group.memorySection = section;
  group.isMemorySectionLegacy = true;
  return nullptr;
}

void applyMemorySectionProperties(const VQRootBD* bd, CoderDataGroup& group) {
  if (group.memorySection.empty())
    return;
  // A section that came through `checkMemorySection` has no volatile flag and no qualifier, so for
  // it only the const flag can turn out true.
  group.isMemorySectionConst = memorySectionHasProperty(bd, group.memorySection, &MemorySectionDefinition::isConst);
  group.isMemorySectionVolatile =
      memorySectionHasProperty(bd, group.memorySection, &MemorySectionDefinition::isVolatile);
  group.memorySectionQualifier = getMemorySectionQualifier(bd, group.memorySection);
}

/// -1 for an empty name and for one that the model does not define.
int findOrAddAccessMethod(const VQCompBD* cbd, const std::string& name) {
  const VQRootBD* bd = cbd->getRootBD();
  CGModel& model = *getCastedCGModel(bd);
  if (name.empty())
    return -1;
  // Groups that name the same method share one entry in the model; the second and later ones get
  // the index of the first.
  if (const int index = model.getAccessMethodIdx(name); index >= 0)
    return index;
  const auto found = coderGroupDefinitions().accessMethods.find(name);
  if (found == coderGroupDefinitions().accessMethods.end())
    return -1;

  const AccessMethodDefinition& definition = found->second;
  auto method = std::make_unique<AccessMethod>(
      name, std::make_unique<ZVBCG::AccessPointIdentifierNaming>(bd->getDisplayName(), cbd));
  method->accessMode = definition.accessMode;
  method->accessLatch = definition.latching;
  // One naming rule in the definition serves all four functions, so it has to contain what tells
  // get, set, initialize and terminate apart.
  method->getFunctionNamingRule = method->setFunctionNamingRule = definition.namingRule;
  method->initializeFunctionNamingRule = method->terminateFunctionNamingRule = definition.namingRule;
  method->memorySection = definition.memorySection;
  method->isMemorySectionLegacy = true;
  method->isMemorySectionConst =
      memorySectionHasProperty(bd, definition.memorySection, &MemorySectionDefinition::isConst);
  method->headerFileNamingRule = definition.headerFile;
  method->definitionFileNamingRule = definition.definitionFile;
  method->accessFunctionScope = definition.scope;
  return model.addAccessMethod(std::move(method));
}

void applyNamingRules(CoderDataGroup& group, const CoderGroupDefinition& definition, bool isZDXTarget) {
  group.structureTypeNameRule = definition.structureTypeName;
  group.structureInstanceNameRule = definition.structureInstanceName;
  group.selfStructureTypeNameRule = definition.selfStructureTypeName;
  // Must follow the two type name rules above, because it reads both. Outside ZDX the definition's
  // own self type name is replaced by the ordinary one at this point.
  updateSelfStructureTypeNamingRule(group, isZDXTarget);
  group.selfStructureInstanceNameRule = definition.selfStructureInstanceName;
  group.structureReferenceNameRule = definition.structureReferenceName;
  group.selfStructureReferenceNameRule = definition.selfStructureReferenceName;
  group.structureArgumentNameRule = definition.structureArgumentName;
  group.selfStructureArgumentNameRule = definition.selfStructureArgumentName;
  group.parameterAccessMacroNameRule = definition.parameterAccessMacroName;
}

// Takes one name and one implementation through checking, creation, filling in and adding. The
// group stays in a local pointer until the last step, so an error on the way discards it and the
// manager doesn't get a half-filled group.
vqsvDiagnosticImpl* registerDefinedGroup(const VQCompBD* cbd, const std::string& name,
                                         CoderGroupImplementation implementation) {
  const VQRootBD* bd = cbd->getRootBD();
  if (vqsvDiagnosticImpl* error = checkForNonEmptyAndUniqueName(bd, name, implementation))
    return error;
  // A legacy name ends here: the definition's name rules, files, access method and memory section
  // are not applied to its group.
  if (const std::optional<LegacyClassName> legacy = parseLegacyClassName(name))
    return registerLegacyGroup(bd, name, *legacy);

  std::unique_ptr<CoderDataGroup> group = createCoderDataGroup(cbd, name, implementation);
  if (const std::string section = getMemorySection(bd, name, implementation); !section.empty())
    if (vqsvDiagnosticImpl* error = checkMemorySection(bd, *group, section))
      return error;
  const CoderGroupDefinition* definition = coderGroupDefinitions().getCoderGroup(name, implementation);
  // `getMemorySection` has already thrown if the model does not define the group, so a null
  // definition at this point would be an internal error.
  VQ_ASSERT_MSG(definition != nullptr, "vequorCoderGroup != nullptr");

  group->asStructure = definition->asStructure;
  group->dataInit = definition->dataInit;
  group->dataInstantiation = definition->dataInstantiation;
  applyNamingRules(*group, *definition, bd->isZDXTarget());
  group->setAccessMethod(findOrAddAccessMethod(cbd, definition->accessMethod));
  // Can still refuse the group, since the files depend on the packaging and the scope; that is why
  // it comes before the group is added.
  if (vqsvDiagnosticImpl* error = setGroupHeaderAndDefinitionFileAndScope(
          bd, *group, definition->headerFile, definition->definitionFile, definition->dataScope))
    return error;
  // Reads back the section stored by `checkMemorySection`, so it has to run after it; a group
  // without a section is left unchanged.
  applyMemorySectionProperties(bd, *group);

  groupManagerOf(bd).addCoderDataGroup(std::move(group), implementation);
  return nullptr;
}

void synthesizeObjectsOfLegacyDefaults(const VQCompBD* cbd) {
  using enum CodeSpecifications::ModelElementType;
  const VQRootBD* bd = cbd->getRootBD();
  for (const auto category :
       {Inputs, Outputs, Internal, GlobalParameters, Parameters, GlobalDataStores, SharedLocalDataStores}) {
    // A category without a default, or whose default was not registered, finds no group and is
    // passed over. Groups that are not legacy get no data object here.
    CoderDataGroup* group =
        groupManagerOf(bd).getCoderDataGroup(cbd->getCoderGroupMappingInfo()->getDefaultCoderGroupName(category));
    if (group && group->getIsLegacyStorageClass())
      synthesizeDataObjectForDefaultMapping(bd, category, *group);
  }
}

} // namespace

vqsvDiagnosticImpl* registerModelCoderDataGroups(const VQCompBD* cbd, std::vector<std::string> names) {
  using enum CoderGroupImplementation;
  VQ_ASSERT(cbd != nullptr);
  if (!getCastedCGModel(cbd->getRootBD()))
    return nullptr;
  // Called for its effect alone, ahead of the model's own groups; the result is not needed.
  if (VQFEAT_BlockParameterConfiguration.isOn())
    getInstPGroup(cbd);

  // `std::unique` drops only neighbouring duplicates, so the names must be sorted first: B, A, B
  // becomes A, B. A repeated name would otherwise be refused by `checkForNonEmptyAndUniqueName`.
  // Sorting also makes the order of registration independent of the order in which the names
  // arrive.
  std::ranges::sort(names);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& name : names) {
    const bool isPolymorphic = cbd->getCoderGroupMappingInfo()->getIsPolymorphicGroup(name);
    // A polymorphic group is registered as single-instance and then as multi-instance under the
    // same name. The first error ends the whole loop, and the groups added before it remain in the
    // manager.
    for (const auto implementation :
         isPolymorphic ? std::vector{SingleInstance, MultiInstance} : std::vector{ModelBased})
      if (vqsvDiagnosticImpl* error = registerDefinedGroup(cbd, name, implementation))
        return error;
  }

  // Has to wait until the loop is done, because it looks the default groups up by name among those
  // registered.
  synthesizeObjectsOfLegacyDefaults(cbd);
  return nullptr;
}

void registerModelAndDictionaryCoderGroups(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  if (!bd->getCGModel())
    return;

  // A configuration without groups skips the whole call, including the work that
  // `registerModelCoderDataGroups` does before and after its loop.
  if (std::vector<std::string> names = coderGroupDefinitions().getCoderGroupNames(); !names.empty())
    vq::throwIfError(registerModelCoderDataGroups(cbd, std::move(names)));
  bool dictionaryUsed = false;
  // Each diagnostic becomes an exception, so an error in one source keeps the later ones from
  // being registered.
  vq::throwIfError(registerAllCoderDataGroupsFromDictionary(cbd, dictionaryUsed));
  // AUTOSAR groups come last and from one of two sources: the C++ groups for an adaptive model,
  // the others for the rest.
  if (bd->getZVBAutosarCtrl())
    vq::throwIfError(cbd->UsesAdaptiveAutosar() ? registerAutosarCppCoderDataGroups(cbd)
                                                : registerAutosarCoderDataGroups(cbd));
}

} // namespace VQCG
