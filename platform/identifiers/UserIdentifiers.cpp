/*
 * Collects the names that a model fixes in advance and passes them to `vqAddInfoToMdlInfos`: those
 * of object-defined data types, of shared constants on disk and of custom storage structures. The
 * reserved-name check reads the same list of type names but registers nothing. Each loop returns
 * the first diagnostic it meets, so names ahead of the failing one have been passed on by then;
 * null means that none failed.
 */
#include "identifiers/UserIdentifiers.h"

#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/NameSpace.h"
#include "numeric/DataObject.h"
#include "support/Diagnostics.h"

namespace {

std::vector<std::string> namesOfObjectTypes(const VQRootBD* bd) {
  std::vector<std::string> names;
  const DataTypeTable& types = *bd->getDataTypeTable();
  for (DTypeId id = 0; id < types.getNumDataTypes(); ++id)
    if (types.getDataType(id).object)
      names.push_back(types.getDataType(id).name);
  return names;
}

} // namespace

vqsvDiagnosticImpl* CheckDataTypesForReservedIdentifiers(const VQCompBD* cbd) {
  for (const std::string& name : namesOfObjectTypes(cbd->getRootBD()))
    if (ZVBCG::getNameSpace(cbd->getRootBD()).isReserved(name))
      return vqsvCreateDiagnostic(Vequor::Engine::DataTypeNameIsReserved(name));
  return nullptr;
}

vqsvDiagnosticImpl* vqprmeng::RegisterDataTypeIds(const VQCompBD* cbd) {
  for (const std::string& name : namesOfObjectTypes(cbd->getRootBD()))
    if (auto* error = vqAddInfoToMdlInfos(cbd->getRootBD(), name, MDLINFO_MDLREF_TYPE, name, /*isReported=*/false))
      return error;
  return nullptr;
}

vqsvDiagnosticImpl* registerSharedConstants(const VQCompBD* cbd) {
  for (const auto& [checksum, name] : cbd->sharedConstantInfo.namesOnDisk)
    if (auto* error = vqAddInfoToMdlInfos(cbd->getRootBD(), name, MDLINFO_GLOBAL_DATA, name, /*isReported=*/false))
      return error;
  return nullptr;
}

vqsvDiagnosticImpl* addCscIdsToZvbIdList(const VqDataObject& object, const VQRootBD* bd, bool& isGlobalName) {
  if (!object.getIsStruct())
    return nullptr;
  // Cleared before the name is read: a structure without a name claims nothing, yet the datum
  // still loses its global name.
  isGlobalName = false;
  const std::string& name = object.getStructName();
  return name.empty() ? nullptr : vqAddInfoToMdlInfos(bd, name, MDLINFO_GLOBAL_DATA, name);
}
