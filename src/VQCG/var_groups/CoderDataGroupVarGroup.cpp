// The var group of a coder data group's data in one system: named by the group's own rules and registered with the
// model's identifiers once it is known to be needed.
#include "VQCG/var_groups/VarGroupImpl.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/CIdentifiers.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/SFSConfig.h"
#include "ir/Ctx.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/vq_access_functions/AccessPointIdentifierNaming.h"

namespace VQCG {
namespace {

std::string fileFromRule(const HierarchicalCoderDataGroupVarGroup& group, std::string rule, ZVB_CORE::FileType kind) {
  const CoderDataGroup* coderGroup = group.getCoderDataGroup();
  return ZVBCG::getFileNameFromNamingRule(rule, coderGroup->getName(), coderGroup->userProvidedName, kind,
                                          group.getCompBD(), group.cg().getCompInfo());
}

/// A group named by the AUTOSAR standard keeps only identifiers that the standard allows.
std::string withAutosarName(const VQCompBD* cbd, const CoderDataGroup& group, std::string id) {
  if (!group.isGroupFollowingArNamingStd())
    return id;
  const std::string valid = autosar::getValidAutosarIdentifier(id);
  return valid == id ? id : autosar::registerAutosarId(cbd, valid, group.getName());
}

} // namespace

HierarchicalCoderDataGroupVarGroup::HierarchicalCoderDataGroupVarGroup(
    std::unique_ptr<VarGroupHelper::CallGraphInterface> cg, ZVBCG::ZVBContext* context, int index, std::string name,
    CoderDataGroup* group)
    : HierarchicalVarGroup(std::move(cg), context, index, std::move(name)), fGroup(group) {}

bool HierarchicalCoderDataGroupVarGroup::isSharedByAllInstances() const {
  return !fGroup->isInstanceSpecific();
}

bool HierarchicalCoderDataGroupVarGroup::isAccessedThroughPointer() const {
  return isSharedByAllInstances() ? fGroup->isPointer : VarGroupImpl::isAccessedThroughPointer();
}

bool HierarchicalCoderDataGroupVarGroup::isOpaque() const {
  return fGroup->isOpaque;
}

bool HierarchicalCoderDataGroupVarGroup::getIsReadOnly() const {
  return fGroup->isMemorySectionConst;
}

bool HierarchicalCoderDataGroupVarGroup::getIsVolatile() const {
  return fGroup->isMemorySectionVolatile;
}

std::string HierarchicalCoderDataGroupVarGroup::getTypeNameKey() const {
  return "tCoderDataGroup" + fGroup->getName() + "Type";
}

std::string HierarchicalCoderDataGroupVarGroup::getSubsystemType() const {
  return getFirstInstanceCompInfo().coderGroupTypeNames.at(fGroup->getGroupIndex());
}

void HierarchicalCoderDataGroupVarGroup::computeTypeName() {
  VarGroupImpl::computeTypeName();
  setRegisterTypeName(true);
}

std::string HierarchicalCoderDataGroupVarGroup::getLocalName() const {
  return getIsSelf() ? names().selfStructureArgumentName : names().structureArgumentName;
}

std::string HierarchicalCoderDataGroupVarGroup::getNonreusedName() const {
  if (getIsSelf()) {
    if (getCompBD()->getRootBD()->getMdlRefTgtType() == MdlRefTgtType::Simulation)
      return "%<FcnGetBFcnDWorkRTM()>";
    return lookupGlobalName("tRTM");
  }
  if (!cg().hasNonreusedHierarchy())
    return {};

  const VQRootBD* root = getCompBD()->getRootBD();
  if (cg().isModelRefNode() && !root->getOKToMultiInstanceModelReference() &&
      root->getCodeInterfacePackaging() != CodeInterfacePackaging::CppClass) {
    const ZVBCGVarGroup* parent = getParentVarGroup();
    if (parent && parent->getCoderDataGroup() && parent->getCoderDataGroup()->asStructure != AsStructure::None)
      return names().structureInstanceName;
  }
  const zvbCompInfo* own = cg().getCompInfo()->getZvbCompInfo();
  const zvbCompInfo& info = own ? *own : getFirstInstanceCompInfo();
  return info.coderGroupVariableNames.at(fGroup->getGroupIndex()).substr(0, kStructureNameLimit);
}

std::string HierarchicalCoderDataGroupVarGroup::getHeaderFileFromNamingRule() const {
  return fileFromRule(*this, fGroup->headerFileRule, ZVB_CORE::FileType::Header);
}

std::string HierarchicalCoderDataGroupVarGroup::getDefinitionFileFromNamingRule() const {
  return fileFromRule(*this, fGroup->definitionFileRule, ZVB_CORE::FileType::Source);
}

const SFSConfig* HierarchicalCoderDataGroupVarGroup::storedTypeRequest() const {
  if (cg().isRootNode())
    return nullptr;
  const zvbCompInfo& first = getFirstInstanceCompInfo();
  const auto stored = first.deferredCoderGroupTypes.find(fGroup->getGroupIndex());
  return stored != first.deferredCoderGroupTypes.end() ? stored->second.request.get() : nullptr;
}

std::string HierarchicalCoderDataGroupVarGroup::registerName(std::string name, std::string rule) const {
  const VQCompBD* cbd = getCompBD();
  SFSConfig request;
  if (const SFSConfig* stored = storedTypeRequest())
    request = *stored;
  if (!name.empty())
    request.name = name;
  if (!rule.empty())
    request.rule = rule;
  if (request.mangleSource.empty())
    request.mangleSource = cbd->getRootBD()->getName() + fGroup->getName();

  return withAutosarName(cbd, *fGroup, registerId(cbd, request));
}

void HierarchicalCoderDataGroupVarGroup::registerAndSetTypeName() {
  // The stored request names the type by the group's rule; the type name that it previewed is no base for the rule.
  std::string id = registerName(storedTypeRequest() ? std::string() : typeName(), {});
  // A type may not share its name with the instance that it describes.
  if (id == names().structureInstanceName)
    id = registerName(id, "$N$M");
  setTypeName(getZVBContext()->GetCGIRContext()->cgString(id));
  setRegisterTypeName(false);
  editNames().structureTypeName = typeName();
}

void HierarchicalCoderDataGroupVarGroup::registerInstanceNameAndSetVarGroupName() {
  // The instance of a standalone system, and one that the self structure names, already has its registered name.
  if (!getRegisterInstanceName() || getIsSelfVarGroupMember()) {
    setRegisterInstanceName(false);
    return;
  }
  const VQCompBD* cbd = getCompBD();
  const bool isExported =
      cbd->getRootBD()->isModelReferenceTarget() && fGroup->dataScope == "Exported" &&
      !(fGroup->getSynthesizedReason() == SynthesizedReason{1} && getZVBContext()->exportedGroupExceptionFlag());
  SFSConfig request;
  request.name = names().structureInstanceName;
  request.rule = "$N$M";
  request.mangleSource = cbd->getRootBD()->getName() + fGroup->getName();
  request.mdlInfo = isExported ? getDefaultExpMdlInfo(cbd) : getDefaultNonExpMdlInfo(cbd);
  const std::string id = withAutosarName(cbd, *fGroup, registerId(cbd, request));
  editNames().structureInstanceName = getZVBContext()->GetCGIRContext()->cgString(id);
  setName(id);
  setRegisterInstanceName(false);
}

void HierarchicalCoderDataGroupVarGroup::WriteExtraInfoToZVBFile(ZVBCG::ZVBContext* context) const {
  const std::string headerFile = getHeaderFileFromNamingRule();
  const std::string definitionFile = getDefinitionFileFromNamingRule();
  context->writeIntField("CoderDataGroupIndex", fGroup->getGroupIndex());
  if (getIsSelf())
    context->writeIntField("IsModelSelfCoderGroupVarGroup", 1);
  context->writeTextField("CoderDataGroupHeaderFile", headerFile);
  context->writeTextField("CoderDataGroupDefinitionFile", definitionFile);
  const Names& n = names();
  if (getIsSelf()) {
    context->writeTextField("SelfStructureTypeName", n.selfStructureTypeName);
    context->writeTextField("SelfStructureInstanceName", n.selfStructureInstanceName);
    context->writeTextField("SelfStructureReferenceName", n.selfStructureReferenceName);
    context->writeTextField("SelfStructureArgumentName", n.selfStructureArgumentName);
    return;
  }
  context->writeTextField("StructureTypeName", n.structureTypeName);
  context->writeTextField("StructureInstanceName", n.structureInstanceName);
  context->writeTextField("StructureReferenceName", n.structureReferenceName);
  context->writeTextField("StructureArgumentName", n.structureArgumentName);
  if (!n.structureExportedPointerImplName.empty())
    context->writeTextField("StructureExportedPointerImplName", n.structureExportedPointerImplName);
}

} // namespace VQCG
