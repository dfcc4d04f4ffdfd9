// Makes coder data groups from the dictionary's storage classes: a single-instance and a multi-instance one for each.
#include "VQCG/coder_groups/GroupAttributes.h"
#include "VQCG/coder_groups/GroupRegistration.h"
#include "VQCG/coder_groups/dictionary/DictionaryEntries.h"
#include "cgmodel/CGModel.h"
#include "clients/dictionary/CoderDictionary.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"
#include "vqcg_impl/vq_access_functions/AccessPointIdentifierNaming.h"

namespace VQCG {
namespace {

using tavrencat::StorageClassEntry;

// Only MultiInstance yields data per instance; every other implementation, ModelBased included,
// counts as shared.
DataInstantiation instantiationOf(CoderGroupImplementation implementation) {
  return implementation == CoderGroupImplementation::MultiInstance ? DataInstantiation::PerInstance
                                                                   : DataInstantiation::Shared;
}

// The naming rules, scope and structure are fixed here and not read from an implementation in the
// entry, which supplies only its checksum and UUID. That is why this path bypasses
// registerStorageClass and its header check.
void addMigratedExportedGlobal(const VQRootBD* bd, const StorageClassEntry& entry,
                               CoderGroupImplementation implementation) {
  auto group = std::make_unique<CoderDataGroup_Impl>(bd, getCoderGroupNameforLegacySC(ssZVBStorageType::ExportedGlobal),
                                                     SynthesizedReason::BuiltinStorageClass, implementation);
  group->displayName = "BuiltinExportedGlobal";
  group->identification = "Storage class 'Exported Global'";
  group->isMemorySectionLegacy = true;
  group->headerFileRule = "$R.h";
  group->definitionFileRule = "$R.c";
  group->dataScope = group->structTypeDefScope = "Exported";
  group->dataInstantiation = instantiationOf(implementation);
  group->asStructure = AsStructure::None;
  group->checksum = entry.checksum;
  // An entry with an empty UUID is entered as ModelBased, though the group itself was constructed
  // with the requested implementation.
  groupManagerOf(bd).addCoderDataGroup(
      std::move(group), entry.uuid->empty() ? CoderGroupImplementation::ModelBased : implementation, *entry.uuid);
}

// Guards two combinations. Imported data may not use exactly "$N.h" or "$N", though "$N_defs.h"
// passes. Exported data needs "$N" or "$R" somewhere in the rule, so "types.h" is refused and
// "$R_types.h" passes. Other scopes are not checked.
vqsvDiagnosticImpl* checkHeaderFileForScope(const VQRootBD* bd, const std::string& name,
                                            const tavrencat::Implementation& implementation) {
  const std::string& rule = implementation.headerFile;
  if (implementation.scope == "Imported" && (rule == "$N.h" || rule == "$N"))
    return vqsvCreateDiagnostic(
        Vequor::Data::StorageClassDefaultHeaderWithImportedDataScope(name, vq::toUtf16(bd->getName())));
  if (implementation.scope == "Exported" && rule.find("$N") == rule.npos && rule.find("$R") == rule.npos)
    return vqsvCreateDiagnostic(
        Vequor::Data::StorageClassLimitHeaderWithExportedDataScope(name, vq::toUtf16(bd->getName())));
  return nullptr;
}

// Copies the naming rules that matter only for structured data; applyImplementation calls it for
// no other type.
void applyStructure(CoderDataGroup& group, const tavrencat::Implementation& implementation, bool isZDXTarget) {
  group.structureTypeNameRule = implementation.typeNamingRule;
  group.selfStructureTypeNameRule = implementation.selfTypeNamingRule;
  // Works on the group after its self type rule has been copied in; calling it earlier would let
  // the copy overwrite its result.
  updateSelfStructureTypeNamingRule(group, isZDXTarget);
  group.structureInstanceNameRule = implementation.instanceNamingRule;
  group.selfStructureInstanceNameRule = implementation.selfInstanceNamingRule;
  // With the feature off, references are named by the instance rule, and the rules for arguments
  // and access macros stay as the group was created. The self reference rule below is taken from
  // the implementation in both cases.
  if (VQFEAT_UseTavrencatForZDXTarget.isOn()) {
    group.structureArgumentNameRule = implementation.argumentNamingRule;
    group.parameterAccessMacroNameRule = "$R[U_]$U[U_]$N";
    group.structureReferenceNameRule = implementation.referenceNamingRule;
  } else {
    group.structureReferenceNameRule = implementation.instanceNamingRule;
  }
  group.selfStructureReferenceNameRule = implementation.selfReferenceNamingRule;
  group.asStructure = implementation.placement;
}

// Transfers the chosen implementation to the group. The group must already know its variant, since
// the instantiation is derived from getImplementationType() and not from the dictionary.
void applyImplementation(CoderDataGroup& group, const tavrencat::Implementation& implementation, bool isZDXTarget) {
  group.headerFileRule = implementation.headerFile;
  group.definitionFileRule = implementation.definitionFile;
  group.dataScope = group.structTypeDefScope = implementation.scope;
  group.dataInit = implementation.dataInit;
  group.dataInstantiation = instantiationOf(group.getImplementationType());
  group.isMemorySectionConst = implementation.isConst;
  group.isMemorySectionVolatile = implementation.isVolatile;
  group.memorySectionQualifier = implementation.qualifier;

  // A type that is neither unstructured nor structured leaves asStructure as createCoderDataGroup
  // set it.
  if (implementation.type == tavrencat::ImplementationType::Unstructured)
    group.asStructure = AsStructure::None;
  else if (implementation.type == tavrencat::ImplementationType::Structured)
    applyStructure(group, implementation, isZDXTarget);
}

// A named access interface overrides the entry's access mode: "Implicit" gives Pointer and any
// other name gives PointerPass. The entry's own mode counts only when the interface is empty or
// "None".
ZVB_CORE::IOAccessMode accessModeOf(const tavrencat::AccessMethodEntry& entry) {
  if (entry.accessInterface.empty() || entry.accessInterface == "None")
    return entry.accessMode;
  return entry.accessInterface == "Implicit" ? ZVB_CORE::IOAccessMode::Pointer : ZVB_CORE::IOAccessMode::PointerPass;
}

/// The two variants of a group share one access method.
int findOrAddAccessMethod(const VQCompBD* cbd, const CoderDataGroup& group, const StorageClassEntry& storageClass) {
  // The method is looked up by the group's user-provided name. The first variant to arrive creates
  // it, so its file rules, scope and const flag are the ones that both variants use;
  // registerStorageClassesFromDictionary sends the single-instance variant first.
  const VQRootBD* bd = cbd->getRootBD();
  CGModel& model = *getCastedCGModel(bd);
  if (const int index = model.getAccessMethodIdx(group.userProvidedName); index >= 0)
    return index;

  const tavrencat::AccessMethodEntry& entry = storageClass.accessMethod;
  auto method = std::make_unique<AccessMethod>(
      group.userProvidedName, std::make_unique<ZVBCG::AccessPointIdentifierNaming>(bd->getDisplayName(), cbd));
  method->accessMode = accessModeOf(entry);
  // Follows from the mode set just above, so the two lines must keep their order: PointerPass is
  // latched, everything else is not.
  method->accessLatch = method->accessMode == ZVB_CORE::IOAccessMode::PointerPass ? ZVB_CORE::AccessLatch::Latched
                                                                                  : ZVB_CORE::AccessLatch::None;
  method->allowedAccess = entry.allowedAccess;
  method->getFunctionNamingRule = entry.getNamingRule;
  method->setFunctionNamingRule = entry.setNamingRule;
  // The hook can turn a method into a macro even if the storage class asks for functions.
  method->isMacro = storageClass.dataAccess == tavrencat::DataAccess::Macro || VQHOOK_EnableMacroForDataAccess.isOn();
  // These values come from the group and not from the entry, so applyImplementation must have
  // filled the group before this function is called.
  method->headerFileNamingRule = group.headerFileRule;
  method->definitionFileNamingRule = group.definitionFileRule;
  method->accessFunctionScope = group.dataScope;
  method->isMemorySectionConst = group.isMemorySectionConst;
  method->memorySection = entry.memorySection;
  return model.addAccessMethod(std::move(method));
}

// Makes one variant of one storage class. The checks on name, implementation and header come
// first, so a refused class leaves no group behind; then the group is filled, given its access
// method if it needs one, and handed to the manager.
vqsvDiagnosticImpl* registerStorageClass(const VQCompBD* cbd, const StorageClassEntry& entry,
                                         CoderGroupImplementation variant) {
  const VQRootBD* bd = cbd->getRootBD();
  if (vqsvDiagnosticImpl* error = checkForNonEmptyAndUniqueName(bd, entry.name, variant))
    return error;

  // The key joins the kind of build with the variant. Since the caller asks for both variants, a
  // class that lacks an implementation for either one ends in an error.
  const std::string componentType =
      (bd->isModelReferenceTarget() ? "Subcomponent" : "Component") + std::string(toString(variant));
  const tavrencat::Implementation* implementation =
      tavrencat::VqCoderDataClient::getImplementation(entry, componentType);
  if (!implementation)
    return vqsvCreateDiagnostic(Vequor::Data::CoderGroupWithNoImplementation(entry.name, componentType));
  if (vqsvDiagnosticImpl* error = checkHeaderFileForScope(bd, entry.name, *implementation))
    return error;

  std::unique_ptr<CoderDataGroup> group = createCoderDataGroup(cbd, entry.name, variant);
  group->displayName = entry.displayName;
  group->memorySection = entry.memorySection;
  group->description = escapeDictionaryText(entry.description);
  group->preserveDimensions = entry.preserveDimensions;
  group->checksum = entry.checksum;
  // Must precede findOrAddAccessMethod, which copies the file rules, scope and const flag from the
  // group.
  applyImplementation(*group, *implementation, bd->isZDXTarget());

  // Pointer access is just a flag on the group. Function and Macro access need an access method,
  // and any remaining kind gets neither.
  group->isPointer = entry.dataAccess == tavrencat::DataAccess::Pointer;
  if (entry.dataAccess == tavrencat::DataAccess::Function || entry.dataAccess == tavrencat::DataAccess::Macro)
    group->setAccessMethod(findOrAddAccessMethod(cbd, *group, entry));
  // The manager owns the group from here on, so every change to it has to be made above this line.
  groupManagerOf(bd).addCoderDataGroup(std::move(group), variant, *entry.uuid);
  return nullptr;
}

// Turns the listed entries into groups, stopping at the first error and keeping what was
// registered before it. With an AUTOSAR control on the diagram it registers nothing and reports
// success.
vqsvDiagnosticImpl* registerStorageClassesFromDictionary(const VQCompBD* cbd,
                                                         const std::vector<tavrencat::CoderDataReference>& entries) {
  using enum CoderGroupImplementation;
  const VQRootBD* bd = cbd->getRootBD();
  if (bd->getZVBAutosarCtrl())
    return nullptr;

  for (const tavrencat::CoderDataReference& entry : entries) {
    if (vqsvDiagnosticImpl* error = tavrencat::VqCoderDataClient::checkReadable(*entry))
      return error;
    // An ordinary class gives two groups. Of the legacy classes only the migrated exported global
    // is handled here; the rest get a group solely as the default of some category, through
    // registerLegacyStorageClassesFromDictionary.
    if (!entry.isLegacy()) {
      for (const CoderGroupImplementation variant : {SingleInstance, MultiInstance})
        if (vqsvDiagnosticImpl* error = registerStorageClass(cbd, *entry, variant))
          return error;
    } else if (isMigratedExportedGlobal(*entry)) {
      addMigratedExportedGlobal(bd, *entry, SingleInstance);
      // The single-instance group is made in any case, while the multi-instance one depends on
      // this feature being non-zero.
      if (VQFEAT_CreateMultiInstanceForExportedGlobal.value() != 0)
        addMigratedExportedGlobal(bd, *entry, MultiInstance);
    }
  }
  return nullptr;
}

// True as soon as one of the seven categories has a default class name that is not empty. They are
// the same categories that registerLegacyStorageClassesFromDictionary goes through, so a new
// category belongs in both lists.
bool hasNonFactoryDefault(const VQRootBD* bd) {
  using enum CodeSpecifications::ModelElementType;
  return std::ranges::any_of(
      std::array{Inputs, Outputs, Internal, Parameters, GlobalParameters, SharedLocalDataStores, GlobalDataStores},
      [&](auto category) { return !getDefaultStorageClassNameForModelElementType(bd, category).empty(); });
}

} // namespace

// Reports through dictionaryUsed whether there was anything to register, separately from the
// returned error. It is false for an inaccessible, unlistable or empty dictionary, each of which
// returns null, and stays true if a later step fails.
vqsvDiagnosticImpl* registerAllCoderDataGroupsFromDictionary(const VQCompBD* cbd, bool& dictionaryUsed) {
  dictionaryUsed = false;
  const VQRootBD* bd = cbd->getRootBD();
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  if (!canAccessTavrencat(bd) || !dictionary)
    return nullptr;

  // A dictionary that cannot be listed is treated as absent.
  auto entries = dictionary->getStorageClasses(/*referenced=*/false);
  const auto referenced = dictionary->getStorageClasses(/*referenced=*/true);
  // Both lists are required: if either one is missing, the entries of the other are not used.
  if (!entries || !referenced)
    return nullptr;
  // Referenced entries go behind the dictionary's own, so the own ones are registered first.
  entries->insert(entries->end(), referenced->begin(), referenced->end());
  if (entries->empty())
    return nullptr;

  dictionaryUsed = true;
  // Legacy defaults are registered before the other classes, and an error among them means that no
  // ordinary storage class is tried.
  if (vqsvDiagnosticImpl* error = registerLegacyStorageClassesFromDictionary(cbd))
    return error;
  if (vqsvDiagnosticImpl* error = registerStorageClassesFromDictionary(cbd, *entries))
    return error;
  // Reached only when both registrations succeeded, so a failed run does not set the flag on the
  // model.
  if (hasNonFactoryDefault(bd))
    getCastedCGModel(bd)->setNonFactoryDefaultMapping(true);
  return nullptr;
}

} // namespace VQCG
