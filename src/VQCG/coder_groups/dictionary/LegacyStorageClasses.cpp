// Makes one coder data group for each category of data whose default is a legacy storage class of the dictionary.
#include "VQCG/coder_groups/GroupAttributes.h"
#include "VQCG/coder_groups/GroupRegistration.h"
#include "VQCG/coder_groups/dictionary/DictionaryEntries.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/dictionary/StoragePackages.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"

namespace VQCG {
namespace {

/// A setting of a legacy class that each use of the class gives for itself.
constexpr std::string_view kInstanceSpecific = "<Instance specific>";

// Fills the method with what the class itself says. addLegacyAccessMethod runs this first and then
// lets the mapping's own properties replace the naming rules.
void setAccessMethodFromLegacyStorageClass(const tavrencat::StorageClassEntry& entry, AccessMethod& method) {
  method.accessMode = entry.dataAccess == tavrencat::DataAccess::Pointer ? ZVB_CORE::IOAccessMode::Pointer
                                                                         : ZVB_CORE::IOAccessMode::Value;
  // The marker for an instance-specific setting is no usable function name, so a default pattern
  // takes its place until a property supplies a name.
  method.getFunctionNamingRule = entry.getFunction == kInstanceSpecific ? "get_$N" : entry.getFunction;
  method.setFunctionNamingRule = entry.setFunction == kInstanceSpecific ? "set_$N" : entry.setFunction;
  // An empty name, the marker and "---" all count as no header, and the method then keeps the
  // header rule it was constructed with.
  if (!entry.headerFile.empty() && entry.headerFile != kInstanceSpecific && entry.headerFile != "---")
    method.headerFileNamingRule = entry.headerFile;
}

void addLegacyAccessMethod(CGModel& model, CoderDataGroup& group, const tavrencat::StorageClassEntry& entry,
                           const MappingProperties& properties) {
  auto method = std::make_unique<AccessMethod>("AccessMethodFor_" + group.getName(), /*namingService=*/nullptr);
  setAccessMethodFromLegacyStorageClass(entry, *method);
  // A mapping property outranks the class. If the class gives "get_$N" and the mapping has
  // GetFunction = "read_$N", the result is "read_$N"; an empty value keeps "get_$N". Should a name
  // occur twice, the last non-empty value wins.
  for (const MappingProperty& property : properties) {
    if (property.value.empty())
      continue;
    if (property.name == "GetFunction")
      method->getFunctionNamingRule = property.value;
    else if (property.name == "SetFunction")
      method->setFunctionNamingRule = property.value;
    else if (property.name == "HeaderFile")
      method->headerFileNamingRule = property.value;
  }

  // The model takes over the method, and the group keeps only what addAccessMethod returns, so the
  // method has to be complete before this line.
  group.setAccessMethod(model.addAccessMethod(std::move(method)));
  group.dataScope = group.structTypeDefScope = "Imported";
}

// Checks the package before the class, so that an unknown package gets its own diagnostic instead
// of a complaint about a class missing from it. Blank names are a caller's error and trip the
// assertion.
vqsvDiagnosticImpl* registerCustomStorageClass(const VQRootBD* bd, const tavrencat::StorageClassEntry& entry) {
  VQ_ASSERT(!vqsvIsWhitespaceString(entry.package) && !vqsvIsWhitespaceString(entry.className));
  if (!storagePackages().contains(entry.package))
    return vqsvCreateDiagnostic(Vequor::Platform::UnknownStoragePackage(entry.package));
  if (!CustomStorageUtils::getCustomStorageRecord(entry.package, entry.className))
    return vqsvCreateDiagnostic(
        Vequor::Engine::ZVBCGMissingCSCRegistration(vq::toUtf16(entry.package + "." + entry.className), bd->getName()));
  return vqAddRecToCustomStorageRecs(entry.package, entry.className);
}

// Handles one category of data. A null result means either that a group was made or that there was
// nothing to do: no default class, a class that is not legacy, or the migrated exported-global
// class. Callers can therefore treat any non-null result as an error.
vqsvDiagnosticImpl* registerLegacyDefault(const VQCompBD* cbd, CodeSpecifications::ModelElementType category) {
  const VQRootBD* bd = cbd->getRootBD();
  const std::string name = getDefaultStorageClassNameForModelElementType(bd, category);
  if (name.empty())
    return nullptr;
  const DefaultMappingData mapping =
      cbd->getCoderGroupMappingInfo()->getDefaultGroupPropertiesFromDictionaryModelMapping(category);
  const tavrencat::CoderDataReference entry =
      tavrencat::VqCoderDataClient::getInstance()->findEntryByUUID(mapping.groupUuid.value_or(""));
  if (!entry.isLegacy())
    return nullptr;
  // The name is checked ahead of the migration test, so a bad name is reported for the migrated
  // class as well.
  if (vqsvDiagnosticImpl* error = checkForNonEmptyAndUniqueName(bd, name, CoderGroupImplementation::ModelBased))
    return error;
  // registerStorageClassesFromDictionary makes the groups for this class, so making one here too
  // would duplicate it.
  if (isMigratedExportedGlobal(*entry))
    return nullptr;

  auto legacy = std::make_unique<LegacyStorageClassCoderGroup_Impl>(bd, name, entry->package, entry->className);
  const MappingProperties& properties = mapping.instSpecificProperties;
  if (entry->packaging == "AccessFunction")
    addLegacyAccessMethod(*getCastedCGModel(bd), *legacy, *entry, properties);
  if (entry->isGrouped)
    legacy->setIsLegacyCSCGrouped();
  // One PreserveDimensions property that is on is enough; with none the flag is false.
  legacy->preserveDimensions = std::ranges::any_of(properties, [](const MappingProperty& property) {
    return property.name == "PreserveDimensions" && isPropertyOn(property.value);
  });
  legacy->setInstSpecificProperties(properties);
  // Runs while this function still owns the group, so on an error the group is destroyed and never
  // reaches the group manager.
  if (vqsvDiagnosticImpl* error = registerCustomStorageClass(bd, *entry))
    return error;

  // For a built-in class the prefix is cut off by its length alone. The class name must be at
  // least that long, because substr throws when its start lies beyond the end.
  const bool isBuiltin = entry->package == tavrencat::kBuiltinPackage;
  legacy->userProvidedName = entry->className.substr(isBuiltin ? tavrencat::kBuiltinClassPrefix.size() : 0);
  legacy->identification = "Storage class '" + legacy->userProvidedName + "'";
  // Ownership passes to the manager and the local pointer is empty from here on; later steps must
  // go through the returned reference.
  CoderDataGroup& group = *groupManagerOf(bd).addCoderDataGroup(std::move(legacy));

  // The data object must exist before the scope can be read from it. That scope replaces the
  // "Imported" which addLegacyAccessMethod may have put in dataScope, while structTypeDefScope
  // keeps its value.
  synthesizeDataObjectForDefaultMapping(bd, category, group);
  VQ_ASSERT(group.getIsLegacyStorageClass() && group.dataObject);
  group.dataScope = getDataScopeOfDataObject(group.dataObject.get());
  return nullptr;
}

} // namespace

// Tries the seven categories in the listed order and stops at the first error; groups made for
// earlier categories stay registered. Two categories with the same default class are handled
// separately, each with its own properties.
vqsvDiagnosticImpl* registerLegacyStorageClassesFromDictionary(const VQCompBD* cbd) {
  using enum CodeSpecifications::ModelElementType;
  for (const auto category :
       {SharedLocalDataStores, GlobalParameters, Parameters, Internal, Outputs, GlobalDataStores, Inputs})
    if (vqsvDiagnosticImpl* error = registerLegacyDefault(cbd, category))
      return error;
  return nullptr;
}

} // namespace VQCG
