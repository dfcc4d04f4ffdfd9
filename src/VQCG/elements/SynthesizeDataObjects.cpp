// Makes the data objects that a default mapping to a legacy custom storage class implies.
#include "vqcg_impl/elements/SynthesizeDataObjects.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/dictionary/CoderDictionary.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "numeric/DataObject.h"
#include "numeric/Environment.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/identifiers/NamingService.h"

namespace VQCG {
namespace {

using CodeSpecifications::ModelElementType;

enum class DataObjectKind { Signal, Parameter };

struct LegacyStorageClass {
  std::string package;
  std::string className;
  MappingProperties attributes;
};

/// Where the code-generation model keeps the object of a category.
struct CategorySlot {
  ModelElementType category;
  const krArrayPtr& (CGModel::*get)() const;
  void (CGModel::*set)(krArrayPtr);
  DataObjectKind kind = DataObjectKind::Signal;
};

constexpr CategorySlot kCategorySlots[] = {
    {ModelElementType::Inputs, &CGModel::getRootInportsDataObject, &CGModel::setRootInportsDataObject},
    {ModelElementType::Outputs, &CGModel::getRootOutportsDataObject, &CGModel::setRootOutportsDataObject},
    {ModelElementType::Internal, &CGModel::getInternalDataObject, &CGModel::setInternalDataObject},
    {ModelElementType::GlobalParameters, &CGModel::getGlobalParametersDataObject,
     &CGModel::setGlobalParametersDataObject, DataObjectKind::Parameter},
    {ModelElementType::Parameters, &CGModel::getLocalParametersDataObject, &CGModel::setLocalParametersDataObject,
     DataObjectKind::Parameter},
    {ModelElementType::SharedLocalDataStores, &CGModel::getSharedDataStoresDataObject,
     &CGModel::setSharedDataStoresDataObject},
    {ModelElementType::GlobalDataStores, &CGModel::getGlobalDataStoresDataObject,
     &CGModel::setGlobalDataStoresDataObject},
};

/// Nothing unless the default of the category is a legacy custom storage class.
std::optional<LegacyStorageClass> getStorageClassProperties(const VQRootBD* rootBD, ModelElementType category) {
  const CoderGroupMappingInfo* mapping = rootBD->getCompBd()->getCoderGroupMappingInfo();
  const std::string& groupName = mapping->getDefaultCoderGroupName(category);
  if (groupName.empty())
    return std::nullopt;

  if (mapping->getIsDefaultMappedToLegacyCSC(category)) {
    const DefaultMappingData data = mapping->getDefaultGroupPropertiesFromDictionaryModelMapping(category);
    const auto entry = tavrencat::VqCoderDataClient::getInstance()->findEntryByUUID(data.groupUuid.value_or(""));
    return entry.isNull() ? LegacyStorageClass()
                          : LegacyStorageClass{entry->package, entry->className, data.instSpecificProperties};
  }

  const CGModel* cgModel = rootBD->getCGModel();
  const CoderDataGroup* group = cgModel ? cgModel->getCoderGroupManager()->getCoderDataGroup(groupName) : nullptr;
  if (!group || !group->getIsLegacyStorageClass())
    return std::nullopt;
  return LegacyStorageClass{group->getPackageName().value_or(""), group->getCustomStorageClassName().value_or("")};
}

krArrayPtr constructDataObject(const std::string& package, DataObjectKind kind) {
  const bool isParameter = kind == DataObjectKind::Parameter;
  const std::string kindName = isParameter ? "Parameter" : "Signal";
  const std::string className = package + '.' + kindName;
  const std::string baseClassName(isParameter ? VqParam::getUserVisibleClassName()
                                              : VqSignal::getUserVisibleClassName());
  if (!numericEnvironment().hasPackage(package))
    vq::throwError(Vequor::Signals::PortInvalidPackage(package));
  if (!numericEnvironment().isSubclass(className, baseClassName))
    vq::throwError(Vequor::Signals::PortPackageDoesNotDefineSigObj(package, kindName, baseClassName));

  krArrayPtr object = kreCallKestrum(className, {}, /*numOutputs=*/1).front();
  VQ_ASSERT_MSG(object, "*varValue != nullptr");
  VQ_ASSERT_MSG(krIsA(object.get(), baseClassName), isParameter
                                                        ? "krIsA(*varValue, VqParam::getUserVisibleClassName())"
                                                        : "krIsA(*varValue, VqSignal::getUserVisibleClassName())");
  return object;
}

krArrayPtr synthesizeDataObject(const LegacyStorageClass& storageClass, DataObjectKind kind) {
  const bool isBuiltin = storageClass.package == tavrencat::kBuiltinPackage;
  krArrayPtr object = constructDataObject(isBuiltin ? "Vequor" : storageClass.package, kind);
  const krArrayPtr krCoderInfo = krGetProperty(object.get(), 0, "CoderInfo");
  VQ_ASSERT(krCoderInfo != nullptr);

  if (isBuiltin) {
    std::string name = storageClass.className;
    krSetProperty(krCoderInfo.get(), "StorageClass",
                  krCreateString(name.erase(0, tavrencat::kBuiltinClassPrefix.size())));
    return object;
  }

  krSetProperty(krCoderInfo.get(), "StorageClass", krCreateString("Custom"));
  krSetProperty(krCoderInfo.get(), "CustomStorageClass", krCreateString(storageClass.className));
  const krArrayPtr attributes = krGetProperty(krCoderInfo.get(), 0, "CustomAttributes");
  for (const auto& [name, value, type] : storageClass.attributes)
    if (!value.empty())
      krSetProperty(attributes.get(), name,
                    type == "bool" ? krCreateLogicalScalar(value == "true" || value == "1") : krCreateString(value));
  return object;
}

} // namespace

void SynthesizeDataObjectsForDefaultMapping::synthesizeObjectForRootInport() const {
  synthesizeObjectForMappingElement(ModelElementType::Inputs);
}

void SynthesizeDataObjectsForDefaultMapping::synthesizeObjectForRootOutport() const {
  synthesizeObjectForMappingElement(ModelElementType::Outputs);
}

void SynthesizeDataObjectsForDefaultMapping::synthesizeObjectForInternalElement() const {
  synthesizeObjectForMappingElement(ModelElementType::Internal);
}

void SynthesizeDataObjectsForDefaultMapping::synthesizeObjectForGlobalParameter() const {
  synthesizeObjectForMappingElement(ModelElementType::GlobalParameters);
}

void SynthesizeDataObjectsForDefaultMapping::synthesizeObjectForLocalParameter() const {
  synthesizeObjectForMappingElement(ModelElementType::Parameters);
}

void SynthesizeDataObjectsForDefaultMapping::synthesizeObjectForSharedDataStore() const {
  synthesizeObjectForMappingElement(ModelElementType::SharedLocalDataStores);
}

void SynthesizeDataObjectsForDefaultMapping::synthesizeObjectForGlobalDataStore() const {
  synthesizeObjectForMappingElement(ModelElementType::GlobalDataStores);
}

void SynthesizeDataObjectsForDefaultMapping::synthesizeObjectForMappingElement(ModelElementType category) const {
  const CategorySlot& slot = *std::ranges::find(kCategorySlots, category, &CategorySlot::category);
  CGModel* cgModel = fRootBD->getCGModel();
  if (!cgModel || (cgModel->*slot.get)())
    return;
  if (const std::optional<LegacyStorageClass> storageClass = getStorageClassProperties(fRootBD, category))
    (cgModel->*slot.set)(synthesizeDataObject(*storageClass, slot.kind));
}

void SynthesizeDataObjectsForDefaultMapping::synthesizeDataObjects() const {
  if (!fRootBD->getZVBContext()->synthesizesRootPortDataObjects())
    return;
  vqsvDiagnosticImpl* failures = nullptr;
  for (VQBlock* block : fRootBD->getCompBd()->allBlocks())
    if (needsDataObject(block))
      vqsvConcatenateDiagnosticsNoCheck(failures, vq::catchDiagnostic([&] { createDataObject(block); }));
  vq::throwIfError(failures);
}

bool SynthesizeDataObjectsForDefaultMapping::needsDataObject(const VQBlock* block) const {
  if (block->getBlockType() == VQ_OUTPORT_BLOCK)
    return IS_ROOT_OUTPORT_BLOCK(block) || isHiddenRootSubsystemPortBlock(block);
  return IS_ROOT_INPORT_BLOCK(block) && !IsRootInportFcnCall(block);
}

bool SynthesizeDataObjectsForDefaultMapping::isHiddenRootSubsystemPortBlock(const VQBlock* aBlk) const {
  VQ_ASSERT(aBlk->getBlockType() == VQ_OUTPORT_BLOCK || aBlk->getBlockType() == VQ_INPORT_BLOCK);
  return fRootBD->isModelReferenceTarget() && aBlk->getParent() == fRootBD->getCompBd()->getHiddenRootSubsystem();
}

void SynthesizeDataObjectsForDefaultMapping::createDataObject(VQBlock* block) const {
  const bool isOutport = block->getBlockType() == VQ_OUTPORT_BLOCK;
  vqPort* port = isOutport ? block->getInputPort(0) : block->getOutputPort(0);
  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(block, 0);
  if (port->getCompSignalObject() && !coderDI->isMarkedAsModelDefault())
    return;
  const std::optional<LegacyStorageClass> storageClass =
      getStorageClassProperties(fRootBD, isOutport ? ModelElementType::Outputs : ModelElementType::Inputs);
  if (!storageClass)
    return;

  port->setCompSignalObject(synthesizeDataObject(*storageClass, DataObjectKind::Signal));
  if (port->getZVBSignalIdentifier().empty())
    port->setZVBSignalIdentifier(getIdentifierForSynthesizedObject(block->getName()));
}

std::string SynthesizeDataObjectsForDefaultMapping::getIdentifierForSynthesizedObject(const std::string& name) const {
  SFSConfig request{.name = name, .rule = "$N"};
  return NamingService::getIdentifier(fRootBD, request);
}

} // namespace VQCG

void SynthesizeDataObjectsForRootPorts(VQRootBD* rootBD) {
  VQCG::SynthesizeDataObjectsForDefaultMapping(rootBD).synthesizeDataObjects();
}
