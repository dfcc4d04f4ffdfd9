#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

#include "VQCG/coder_groups/GroupAttributes.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"
#include "vqcg_impl/coder_groups/ParameterGroups.h"

namespace VQCG {
namespace {

constexpr std::string_view kRootInportGroupName = "_extInport";
constexpr std::string_view kRootOutportGroupName = "_extOutport";

CoderDataGroup* findGroup(const VQRootBD* bd, std::string_view name) {
  return bd && getCastedCGModel(bd) ? groupManagerOf(bd).getCoderDataGroup(name) : nullptr;
}

CoderDataGroup& addExportedGroup(const VQRootBD* bd, std::string name, SynthesizedReason reason,
                                 std::string identification) {
  CoderDataGroup& group = addSynthesizedGroup(bd, std::move(name), reason);
  group.dataInit = DataInit::Dynamic;
  group.identification = std::move(identification);
  group.dataScope = "Exported";
  return group;
}

void nameLikeGlobalStructures(const VQRootBD* bd, CoderDataGroup& group) {
  group.structureTypeNameRule = bd->getCustomSymbolStrType();
  group.structureInstanceNameRule = bd->getCustomSymbolStrGlobalVar();
}

bool encapsulatesRootIO(const VQRootBD* bd) {
  return getCastedCGModel(bd) && bd->isModelReferenceTarget() && bd->getOKToMultiInstanceModelReference() &&
         ((VQFEAT_PluggableInterface.isOn() && bd->getCompBd()->usesPluggableInterface()) ||
          VQFEAT_EncapsulatedRootIOForMdlRef.isOn());
}

void createRootIOGroup(const VQRootBD* bd, std::string_view name, std::string identification, const std::string& stem) {
  if (!encapsulatesRootIO(bd))
    return;
  CoderDataGroup& group = addExportedGroup(bd, std::string(name), SynthesizedReason::RootIO, std::move(identification));
  group.asStructure = AsStructure::InSelf;
  group.structureReferenceNameRule = stem + "_ref$M";
  group.structureArgumentNameRule = stem + "$M";
}

bool keepsInstanceParametersInSelf(const VQCompBD* cbd) {
  constexpr int kInSelfTestingMask = 1;
  const VQRootBD* bd = cbd->getRootBD();
  return (VQHOOK_CoderDataGroupTesting.value() & kInSelfTestingMask) != 0 ||
         bd->getMdlRefTgtType() == MdlRefTgtType::Simulation || cbd->compileSupportsAcceleration() ||
         (!bd->isModelReferenceTarget() && ModelArgsAreInstPforCPP(bd));
}

const std::string& dataTypeName(const VQCompBD* cbd, DTypeId type) {
  return DtGetDataTypeName(cbd->getRootBD()->getDataTypeTable(), type);
}

std::optional<DTypeId> dataTypeOfElement(const VQCompBD* cbd, VarGroupEnum kind, int index) {
  switch (kind) {
  case tInput: return cbd->getExternalInportBlock(index)->getOutputPort(0)->getDataType();
  case tOutput: return cbd->getExternalOutportBlock(index)->getInputPort(0)->getDataType();
  case tBlockIO: return cbd->blockIO.buffers.at(index).port->getDataType();
  case tDWork: return cbd->dworkMap.at(index).record().dataType;
  default: return std::nullopt;
  }
}

} // namespace

std::string getInstPGroupName() {
  return CoderDataGroup::getSynthesizedNamePrefix(SynthesizedReason::InstanceParameters);
}

std::string getClassDSMGroupName() {
  return CoderDataGroup::getSynthesizedNamePrefix(SynthesizedReason::SharedDataStores);
}

std::string getSynthesizedSelfGroupName() {
  return CoderDataGroup::getSynthesizedNamePrefix(SynthesizedReason::Self);
}

bool isInternalSynthesizedGroupName(std::string_view name) {
  return name == getInstPGroupName() || name == getClassDSMGroupName() || name == getSynthesizedSelfGroupName();
}

void createSynthesizedRootInportGroup(const VQRootBD* bd) {
  createRootIOGroup(bd, kRootInportGroupName, "external inport data", "$R_U");
}

void createSynthesizedRootOutportGroup(const VQRootBD* bd) {
  createRootIOGroup(bd, kRootOutportGroupName, "external outport data", "$R_Y");
}

CoderDataGroup* getSynthesizedRootInportGroup(const VQRootBD* bd) {
  return findGroup(bd, kRootInportGroupName);
}

CoderDataGroup* getSynthesizedRootOutportGroup(const VQRootBD* bd) {
  return findGroup(bd, kRootOutportGroupName);
}

CoderDataGroup* getSynthesizedSelfGroup(const VQRootBD* bd) {
  return findGroup(bd, getSynthesizedSelfGroupName());
}

CoderDataGroup* getClassDSMGroup(const VQRootBD* bd) {
  if (CoderDataGroup* existing = groupManagerOf(bd).getCoderDataGroup(getClassDSMGroupName()))
    return existing;

  CoderDataGroup& group = addExportedGroup(bd, getClassDSMGroupName(), SynthesizedReason::SharedDataStores,
                                           "data stores shared across model instances");
  group.dataInstantiation = DataInstantiation::Shared;
  group.asStructure = AsStructure::Standalone;
  group.structureReferenceNameRule = "$N_SharedDSM_ref$M";
  group.structureArgumentNameRule = "$R_SharedDSM_arg$M";
  nameLikeGlobalStructures(bd, group);
  return &group;
}

std::unique_ptr<CoderDataGroup> createInstPGroup(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  auto group = std::make_unique<CoderDataGroup_Impl>(bd, getInstPGroupName(), SynthesizedReason::InstanceParameters);
  group->identification = "instance parameters";
  group->dataInit = DataInit::Static;
  const bool isInSelf = keepsInstanceParametersInSelf(cbd);
  group->asStructure = isInSelf ? AsStructure::InSelf : AsStructure::InParent;
  group->structureReferenceNameRule = isInSelf ? "$N_InstP_init$M" : "$N_InstP_ref$M";
  nameLikeGlobalStructures(bd, *group);
  group->structureArgumentNameRule = "$R_InstP_arg$M";
  group->dataScope = "Exported";
  return group;
}

CoderDataGroup* getInstPGroup(const VQCompBD* cbd) {
  CoderGroupManager& groups = groupManagerOf(cbd->getRootBD());
  if (CoderDataGroup* existing = groups.getCoderDataGroup(getInstPGroupName()))
    return existing;
  return groups.addCoderDataGroup(createInstPGroup(cbd));
}

std::string constructDataTypeCoderGroupName(std::string_view dataTypeName) {
  return "_" + std::string(dataTypeName) + "Struct";
}

CoderDataGroup* getSynthesizedDataTypeGroup(const VQCompBD* cbd, std::string_view groupName) {
  return findGroup(cbd->getRootBD(), groupName);
}

void createDataTypeCoderGroup(const VQCompBD* cbd, std::string_view dataTypeName) {
  const std::string name = constructDataTypeCoderGroupName(dataTypeName);
  if (!getCastedCGModel(cbd->getRootBD()) || getSynthesizedDataTypeGroup(cbd, name))
    return;

  CoderDataGroup& group =
      addExportedGroup(cbd->getRootBD(), name, SynthesizedReason::DataType, "data type " + std::string(dataTypeName));
  group.structureTypeNameRule = "$R_DT_$G_$N_$M";
  group.structureReferenceNameRule = "$R_DT_ref$M";
  group.structureArgumentNameRule = "$R_DT$M";
}

void createAllDataTypeCoderGroups(const VQCompBD* cbd) {
  // Without the feature no element is placed by its data type, so the groups would stay empty.
  if (!VQFEAT_GroupModelDataByDataTypeOrSize.isOn())
    return;
  const std::pair<VarGroupEnum, int> tables[] = {{tBlockIO, vq::count(cbd->blockIO.buffers)},
                                                 {tInput, cbd->getNumExternalInports()},
                                                 {tDWork, vq::count(cbd->dworkMap)}};
  for (const auto& [kind, size] : tables)
    for (int index = 0; index < size; ++index)
      createDataTypeCoderGroup(cbd, dataTypeName(cbd, *dataTypeOfElement(cbd, kind, index)));
}

std::string getDataTypeCoderGroupName(const VQCompBD* cbd, VarGroupEnum kind, int index) {
  if (!VQFEAT_GroupModelDataByDataTypeOrSize.isOn())
    return {};
  const std::optional<DTypeId> type = dataTypeOfElement(cbd, kind, index);
  return type ? constructDataTypeCoderGroupName(dataTypeName(cbd, *type)) : "";
}

void checkCoderGroupsWithZVBModelRefRootIO(const VQRootBD* bd, const VQCompBD* cbd) {
  using enum CodeSpecifications::ModelElementType;
  if (!getCastedCGModel(bd))
    return;

  const CoderGroupMappingInfo& mappings = *cbd->getCoderGroupMappingInfo();
  const auto userGroupName = [&](auto category, const CoderDataGroup* synthesized) {
    return synthesized || mappings.getIsDefaultMappedToLegacyCSC(category)
               ? ""
               : mappings.getDefaultCoderGroupName(category);
  };
  const auto isStructured = [&](auto category) {
    const CoderDataGroup* group = findGroup(bd, mappings.getDefaultCoderGroupName(category));
    return group && group->asStructure != AsStructure::None;
  };
  vq::throwIfError(groupManagerOf(bd).getCoderGroupErrorHandler().checkModelRefRootIO(
      userGroupName(Inputs, getSynthesizedRootInportGroup(bd)),
      userGroupName(Outputs, getSynthesizedRootOutportGroup(bd)), bd->getMdlRefTgtType() == MdlRefTgtType::Code,
      isStructured(Inputs), isStructured(Outputs)));
}

} // namespace VQCG
