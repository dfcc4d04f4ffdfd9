#include "clients/dictionary/StoragePackages.h"

#include "clients/dictionary/CoderDictionary.h"
#include "engine/diagram/VQRootBD.h"
#include "numeric/DataObject.h"
#include "support/BuildEnvironment.h"
#include "support/Diagnostics.h"

namespace {

StoragePackage standardPackage() {
  using enum ZVB_CORE::DataScope;
  StoragePackage package;
  const auto add = [&](const char* name, ZVB_CORE::DataScope scope) -> CustomStorageRecord& {
    CustomStorageRecord& record = package.storageClasses[name];
    record.dataScope = scope;
    record.dataInit = scope == Imported ? VQCG::DataInit::None : VQCG::DataInit::Auto;
    return record;
  };
  add("Default", Exported);
  add("ExportToFile", Exported);
  add("ImportFromFile", Imported);
  add("FileScope", File);
  add("Const", Exported).qualifier = "const";
  add("Volatile", Exported).qualifier = "volatile";
  add("ConstVolatile", Exported).qualifier = "const volatile";
  add("Define", Exported).isMacro = true;
  add("ImportedDefine", Imported).isMacro = true;
  add("Reusable", Exported).isReusable = true;
  add("GetSet", Imported).usesAccessFunctions = true;
  package.storageClasses["GetSet"].mayHaveSideEffect = true;
  for (const char* name : {"Struct", "BitField"}) {
    CustomStorageRecord& record = add(name, Exported);
    record.isGrouped = record.isStructureNameInstSpec = true;
  }
  package.storageClasses["BitField"].isAddressable = false;

  const auto addSection = [&](const char* name, bool isConst, bool isVolatile) {
    MemorySectionDefinition& section = package.memorySections.emplace_back();
    section.name = name;
    section.isConst = isConst;
    section.isVolatile = isVolatile;
  };
  addSection("MemConst", /*isConst=*/true, /*isVolatile=*/false);
  addSection("MemVolatile", /*isConst=*/false, /*isVolatile=*/true);
  addSection("MemConstVolatile", /*isConst=*/true, /*isVolatile=*/true);
  return package;
}

struct PackageRegistry {
  PackageRegistry() {
    packages["Vequor"] = standardPackage();
    packages["AUTOSAR"].storageClasses["PerInstanceMemory"].dataScope = ZVB_CORE::DataScope::Imported;
    auto& builtin = packages[std::string(tavrencat::kBuiltinPackage)].storageClasses;
    builtin["BuiltinExportedGlobal"].dataScope = ZVB_CORE::DataScope::Exported;
    builtin["BuiltinImportedExtern"].dataScope = ZVB_CORE::DataScope::Imported;
    builtin["BuiltinImportedExternPointer"].dataScope = ZVB_CORE::DataScope::Imported;
  }

  std::map<std::string, StoragePackage, std::less<>> packages;
  std::set<std::pair<std::string, std::string>> classesInUse;
};

const StoragePackage* findPackage(std::string_view name) {
  const auto found = storagePackages().find(name);
  return found == storagePackages().end() ? nullptr : &found->second;
}

bool suits(const MemorySectionDefinition& section, SubsystemBlockPrmCoderDataHelper::MemorySectionUsage usage) {
  using enum SubsystemBlockPrmCoderDataHelper::MemorySectionUsage;
  if (usage == Function)
    return !section.isConst && !section.isVolatile && section.qualifier.empty();
  return usage != Signal || !section.isConst;
}

} // namespace

std::map<std::string, StoragePackage, std::less<>>& storagePackages() {
  return vq::buildService<PackageRegistry>().packages;
}

const CustomStorageRecord* CustomStorageUtils::getCustomStorageRecord(std::string_view packageName,
                                                                      std::string_view name) {
  const StoragePackage* package = findPackage(packageName);
  if (!package)
    return nullptr;
  const auto found = package->storageClasses.find(name);
  return found == package->storageClasses.end() ? nullptr : &found->second;
}

std::shared_ptr<krArray> createLegacyDataObject(bool isParameter, std::string_view package, std::string_view className,
                                                const MappingProperties& attributes) {
  const bool isBuiltin = package == tavrencat::kBuiltinPackage;
  const std::string_view objectPackage = isBuiltin ? "Vequor" : package;
  std::shared_ptr<VqDataObject> object;
  if (isParameter)
    object = std::make_shared<VqParam>(objectPackage);
  else
    object = std::make_shared<VqSignal>(objectPackage);

  VqBaseZVBInfo& info = object->getZVBInfo();
  if (isBuiltin && className.starts_with(tavrencat::kBuiltinClassPrefix)) {
    info.setProperty("StorageClass", krCreateString(className.substr(tavrencat::kBuiltinClassPrefix.size())));
  } else {
    info.setProperty("StorageClass", krCreateString("Custom"));
    info.setProperty("CustomStorageClass", krCreateString(className));
    for (const MappingProperty& attribute : attributes)
      info.getCustomAttributes()->setProperty(attribute.name, attribute.type == "bool"
                                                                  ? krCreateLogicalScalar(attribute.value == "true")
                                                                  : krCreateString(attribute.value));
  }
  return krCreateObjectArray(std::move(object));
}

std::string getDataScopeOfDataObject(const krArray* array) {
  const VqDataObject& object = *vqGetDataObjectFromKrArray(array);
  if (!object.getDataScope().empty())
    return object.getDataScope();
  switch (object.getZVBInfo().getFilteredStorageClass()) {
  case ssZVBStorageType::ExportedGlobal: return "Exported";
  case ssZVBStorageType::ImportedExtern:
  case ssZVBStorageType::ImportedExternPointer: return "Imported";
  default:
    const CustomStorageRecord* record = CustomStorageUtils::getCustomStorageRecord(
        object.getPackageName(), object.getZVBInfo().getCustomStorageClass());
    return std::string(toString(record ? record->dataScope : ZVB_CORE::DataScope::Auto));
  }
}

vqsvDiagnosticImpl* vqAddRecToCustomStorageRecs(const std::string& package, const std::string& name) {
  if (!CustomStorageUtils::getCustomStorageRecord(package, name))
    return vqsvCreateDiagnostic(Vequor::Platform::UnknownCustomStorageClass(name, package));
  vq::buildService<PackageRegistry>().classesInUse.emplace(package, name);
  return nullptr;
}

const MemorySectionDefinition* findMemorySection(std::string_view packageName, std::string_view name) {
  const StoragePackage* package = findPackage(packageName);
  if (!package)
    return nullptr;
  const auto found = std::ranges::find(package->memorySections, name, &MemorySectionDefinition::name);
  return found == package->memorySections.end() ? nullptr : &*found;
}

vqsvDiagnosticImpl* checkMemorySectionDefinition(std::string_view package, const MemorySectionDefinition& section) {
  return section.isDamaged ? vqsvCreateDiagnostic(Vequor::Platform::DamagedMemorySection(section.name, package))
                           : nullptr;
}

namespace SubsystemBlockPrmCoderDataHelper {

MemorySectionList getLegacyMemorySections(const VQRootBD* model, MemorySectionUsage usage) {
  MemorySectionList list;
  const std::string& packageName = model->getMemorySectionPackage();
  if (packageName.empty() || packageName == kNoMemorySectionPackage)
    return list;
  const StoragePackage* package = findPackage(packageName);
  if (!package) {
    list.error = vqsvCreateDiagnostic(Vequor::Platform::UnknownStoragePackage(packageName));
    return list;
  }

  if (usage != MemorySectionUsage::All)
    list.names.emplace_back("Default");
  for (const MemorySectionDefinition& section : package->memorySections)
    if (suits(section, usage))
      list.names.push_back(section.name);
  return list;
}

std::string getTavrencatMemSecPackage(std::string_view name) {
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  if (const auto sections = dictionary ? dictionary->getMemorySections(/*legacy=*/true) : std::nullopt)
    for (const tavrencat::MemorySectionEntry* section : *sections)
      if (section->name == name)
        return section->package;
  return {};
}

CodeSpecifications::ModelElementType getMemSecType(std::string_view field) {
  using enum CodeSpecifications::ModelElementType;
  constexpr std::pair<std::string_view, CodeSpecifications::ModelElementType> kFields[] = {
      {"MemSecFuncInitTerm", InitTermFunctions},
      {"MemSecFuncExecute", ExecutionFunctions},
      {"MemSecFuncSharedUtil", SharedUtilityFunctions},
      {"MemSecDataConstants", Constants},
      {"MemSecDataInputs", Inputs},
      {"MemSecDataOutputs", Outputs},
      {"MemSecDataParameters", Parameters},
  };
  for (const auto& [name, type] : kFields)
    if (field.ends_with(name))
      return type;
  return Internal;
}

} // namespace SubsystemBlockPrmCoderDataHelper

bool isCustomStorageRegistered(const VqDataObject* object) {
  return CustomStorageUtils::getCustomStorageRecord(object->getPackageName(),
                                                    object->getZVBInfo().getCustomStorageClass()) != nullptr;
}
