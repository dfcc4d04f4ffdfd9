/*
 * Decides how generated code reaches the data behind a subsystem port or a block parameter, and
 * whether those data must be copied instead. A port's variable passes through a fixed order of
 * choices, in which the first that applies wins: storage class, AUTOSAR, access functions,
 * membership in a structure, and last a variable of its own. Parameters take a separate path that
 * can end in a literal value. The copy test reuses the storage-class step, so a change there
 * affects both. Port variables are remembered in the object, which keeps names unique and gives
 * one pointer for each variable.
 */
#include "codedescriptor/subsystems/PortImplementations.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/SubsystemInterfaceMaps.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "codedescriptor/subsystems/PortQueries.h"
#include "descriptor/ComponentInterface.h"
#include "descriptor/DescriptorQueries.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Type.h"
#include "ir/TypeTools.h"
#include "ir/Var.h"
#include "ir_context/AutosarMemory.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "numeric/Array.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"
#include "vqcg_impl/data_records/DataInterfaceRecords.h"

namespace ZVBCG {
namespace {

bool hasPointerType(const CG::Var* var) {
  return var->type()->kind() == CG::TypeKind::Pointer;
}

bool holdsRootPorts(const ZVBCGVarGroup& group) {
  return group.getCategory() == VQCG::tInput || group.getCategory() == VQCG::tOutput;
}

/// Null for a value that a literal cannot state.
std::shared_ptr<const krArray> getLiteralValue(const vqParam* parameter) {
  // A parameter in array format is returned as it is held. Any other needs a width of 1 and a type
  // that is neither a structure, a non-builtin fixed-point type nor half precision; a width of 3,
  // for instance, gives null.
  const VqPrmDataAttribs& attributes = *parameter->getPrmDataAttribs();
  if (gsp_dataFormat(parameter) == PRM_DATA_KR_ARRAY)
    return attributes.getArray();

  const VQRootBD* rootBD = gsp_blockDiagram(parameter);
  const DataTypeTable* types = rootBD->getDataTypeTable();
  const DTypeId storageType = gsp_storageDataTypeId(parameter);
  if (DtIsStructType(types, storageType) || DtIsNonBuiltinClassic9FixptDT(types, storageType) ||
      DtIsHalfPrecisionType(types, storageType) || gsp_width(parameter) != 1)
    return nullptr;

  // The storage type is set on a copy, so that the value is packed as it is stored while the
  // parameter's own attributes stay unchanged.
  VqArray stored = attributes.value;
  stored.dataTypeId = storageType;
  krArrayPtr value = vqPackVequorDataIntoAnKrArray(rootBD, stored);
  VQ_ASSERT_MSG(krGetClassID(value.get()) != krUNKNOWN_CLASS, "krId != krUNKNOWN_CLASS");
  return value;
}

// There is no default for a variable without VarInfo: the caller must pass one that has it.
ZvbCgVarTypeEnum getRequiredVarKind(const CG::Var* var) {
  const VarInfo* varInfo = findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  return varInfo->varType;
}

} // namespace

void SubsystemPortImplementations::Subject::markSILUnsupported() const {
  interface.getSILUnsupportedPorts().insert(QIDServiceVQ::getQIDFullString(block));
}

SubsystemPortImplementations::SubsystemPortImplementations(ZVBContext& context, ZVBInterfaceContext& interfaceContext,
                                                           const DataInterfaceHelperData& settings)
    : m_context(context), m_interfaceContext(interfaceContext), m_rootBD(context.getRootBlockDiagram()),
      m_interfaceSettings(settings) {}

// `var` must not be null: only the storage-class step accepts that. The result may hold no region,
// which tells the caller that the data cannot be described here.
SubsystemPortImplementations::Implementation
SubsystemPortImplementations::getPortImplementation(const Subject& subject, bool isPortVariable, const CG::Var* var,
                                                    const VqeActSrc& source) {
  if (const ssZVBStorageType storageClass = getStorageClassForVar(var, source.getBlock());
      storageClass != ssZVBStorageType::Auto)
    return getStorageClassImplementation(storageClass, var);

  ZVBCGVarGroup* group = m_context.GetVarGroupForCGVar(var);
  // An I/O category is enough by itself, but a memory category counts only with a var group,
  // because its expression is built from the group.
  if (const AutosarTagInfo tags = getAutosarTagInfo(var); tags.ioCategory || (tags.memoryCategory && group))
    return {getAutosarImplementation(tags, var, source, isPortVariable)};

  if (isServedByAccessFunctions(var)) {
    const auto access = m_interfaceContext.getZVBBasicAccessFunctionExpr(var, /*isRead=*/true);
    VQCG::DataInterfaceHelperFcns::setDynamicRegionForAccessFunctionExpr(m_interfaceContext, access.get(), var);
    return {access};
  }

  // A function-call variable skips the structure even if its group forms one, and ends up as a
  // port variable.
  const bool isFunctionCall = m_context.getTypeContext()->getVQIndexForCGType(var->type()) == VQ_FCN_CALL;
  // Once this test holds the choice is final: a group that has no type yet gives a null region,
  // and no port variable is made in its place.
  if (!isFunctionCall && group && isVarGroupMemberAccessible(*group, var) && group->packageAsStruct())
    return {group->type() ? getVarGroupMemberStructExpr(*group, source.getBlock(), var) : nullptr};
  return {getPortVariable(subject, var, isPortVariable)};
}

ssZVBStorageType SubsystemPortImplementations::getStorageClassForVar(const CG::Var* var, const VQBlock* source) {
  // An inlined constant has no storage of its own to classify, so it is left to the later steps,
  // as is a missing variable.
  if (!var || isInlinedConstantOutput(source, var))
    return ssZVBStorageType::Auto;

  const ZVB_CORE::CoderDI& storage = getCoderDIOfVar(var);
  // This comes before the test below, so the block is listed as unsupported even when the storage
  // class is then given as Auto.
  if (storage.isGroupedCustomStorage())
    m_context.getCGModel()->getModelVarToFunctionMap()->addToUnsupportedBlockMap(source);
  // A compile that keeps all data in its own structures put the variable there whatever its class says.
  if (ForceDataToNonExportedStorageClass(m_rootBD->getCompBd()))
    return ssZVBStorageType::Auto;
  // The class is first adjusted for the code descriptor and then mapped for the var group, so the
  // result can differ from the class that the data were given.
  return ZVBSubsystemInterfaceBuilder::updateStorageClassForDefaultMapping(
      m_context.GetVarGroupForCGVar(var),
      VQCG::DataInterfaceHelperFcns::artificiallyUpdateStorageClassForCodeDescriptor(storage.filteredStorageClass(),
                                                                                     &m_context, var));
}

// A constant counts as inlined if its variable has no group or lies in the structure of constant
// parameters. In the constant block I/O structure this depends on the variable being unused, the
// same condition under which isVarGroupMemberAccessible refuses the member.
bool SubsystemPortImplementations::isInlinedConstantOutput(const VQBlock* source, const CG::Var* var) const {
  if (source->getBlockType() != VQ_CONSTANT_BLOCK)
    return false;
  const ZVBCGVarGroup* group = m_context.GetVarGroupForCGVar(var);
  if (!group || group->getCategory() == VQCG::tConstParamStruct)
    return true;
  return group->getCategory() == VQCG::tConstBlockIOStruct && !getCGVarIsUsed(var);
}

SubsystemPortImplementations::Implementation
SubsystemPortImplementations::getStorageClassImplementation(ssZVBStorageType storageClass, const CG::Var* var) {
  // Tested before the pointer case, so exported or imported data stay a plain variable even when
  // their type is a pointer.
  if (storageClass == ssZVBStorageType::ExportedGlobal || storageClass == ssZVBStorageType::ImportedExtern)
    return {m_interfaceContext.getZVBVariable({var})};
  if (storageClass == ssZVBStorageType::ImportedExternPointer || hasPointerType(var))
    return {m_interfaceContext.getZVBPointerVariable({var, var}, getQualifiers(var))};
  // The flag sets this result apart from one that is empty for another reason, such as the name
  // clash in getPortVariable.
  return {.allowsPlaceholder = true};
}

TypeQualifiers SubsystemPortImplementations::getQualifiers(const CG::Var* var) const {
  TypeQualifiers qualifiers = parseTypeQualifiers(getCoderDIOfVar(var).getTypeQualifier());
  // Const from either side is kept: the qualifier set on the storage or a read-only type is
  // enough. The var group is asked last and works on the combined result.
  qualifiers.isConst |= var->type()->isReadOnly();
  return updateQualifierBasedOnVargroup(qualifiers, m_context.GetVarGroupForCGVar(var), /*isTestPoint=*/false);
}

// Both categories stay empty when no AUTOSAR setting is in use, which makes getPortImplementation
// pass over its AUTOSAR step.
SubsystemPortImplementations::AutosarTagInfo SubsystemPortImplementations::getAutosarTagInfo(const CG::Var* var) const {
  AutosarTagInfo tags;
  if (!m_interfaceSettings.usesAnyAutosar())
    return tags;
  if (var->hasTag<AutosarAccessFcnReplaceTag>())
    tags.ioCategory = getAutosarIOCategory(m_context, var);
  if (const auto* memory = var->getTag<AutosarMemoryTag>())
    tags.memoryCategory = static_cast<int>(memory->category);
  return tags;
}

ZVB_CORE::TypedRegionPtr SubsystemPortImplementations::getAutosarImplementation(const AutosarTagInfo& tags,
                                                                                const CG::Var* var,
                                                                                const VqeActSrc& source,
                                                                                bool isPortVariable) {
  const VQCG::DataInterfaceRecord* record = findRecordOfSource(source);
  const ZVB_CORE::DataInterface* described = record ? record->getDataInterface() : nullptr;
  // Data that are not a port's variable share the region by which their source is already
  // described. If that implementation is not a typed region, the result is null.
  if (!isPortVariable && described && described->getImplementation())
    return std::dynamic_pointer_cast<ZVB_CORE::TypedRegion>(described->getImplementation());
  if (tags.ioCategory)
    return m_interfaceContext.getZVBAutosarExpr({var, var}, *tags.ioCategory);
  // Reached only without an I/O category. The caller enters with at least one of the two, and this
  // dereference relies on that.
  return m_interfaceContext.getZVBAutosarMemoryExpr(m_context.GetVarGroupForCGVar(var), {var, var},
                                                    *tags.memoryCategory);
}

bool SubsystemPortImplementations::isVarGroupMemberAccessible(const ZVBCGVarGroup& group, const CG::Var* var) const {
  // Internal data are reachable as members, except for an unused variable in the constant block
  // I/O structure.
  if (!holdsRootPorts(group))
    return group.getCategory() != VQCG::tConstBlockIOStruct || getCGVarIsUsed(var);
  // For class code the question is settled for each variable. Otherwise one model setting decides
  // for all root ports: passed as individual arguments, they are not members of a structure.
  if (m_context.classSelf())
    return VQCG::DataInterfaceHelperFcns::isRootIONotIndividualArgument(m_interfaceSettings, m_context,
                                                                        m_rootBD->getCompBd(), var);
  return m_rootBD->getZVBIOPassedAs() != RootIOPassing::IndividualArguments;
}

ZVB_CORE::TypedRegionPtr SubsystemPortImplementations::getVarGroupMemberStructExpr(ZVBCGVarGroup& group,
                                                                                   const VQBlock* source,
                                                                                   const CG::Var* var) {
  const auto member = m_interfaceContext.getZVBStructExpr(&group, {var, var}, getInternalMemberGetMethodName(group));
  if (needsInternalDataOwner(group, source))
    VQCG::AutoStorageDataInterfaceRecordVQImpl::setOwnerForInternalDataIfNecessary(
        member.get(), isServedByAccessFunctions(var), &group, m_interfaceContext, m_rootBD, /*handler=*/nullptr);
  return member;
}

std::string SubsystemPortImplementations::getInternalMemberGetMethodName(const ZVBCGVarGroup& group) const {
  // The name is empty outside class generation, when the access methods are switched off, and for
  // a group that is neither block I/O nor work data.
  const VQCG::CGModelCPPConfig& config = m_context.getCGModel()->getCPPConfig();
  if (!config.isCPPClassGenMode() || !config.genInternalMemberAccessMethods())
    return {};
  switch (group.getCategory()) {
  case VQCG::tBlockIO: return config.getBlockSignalsGetMethodName();
  case VQCG::tDWork: return config.getDWorkGetMethodName();
  default: return {};
  }
}

bool SubsystemPortImplementations::needsInternalDataOwner(const ZVBCGVarGroup& group, const VQBlock* source) const {
  const bool isRootInput = IS_ROOT_INPORT_BLOCK(source);
  // With data placed outside the model file and no class, groups of root ports and data from a
  // root inport get no owner, and the rest follow the standalone flag.
  if (m_context.autoDataOutsideModelFile() && !m_context.getCGModel()->getCPPConfig().isCPPClassGenMode())
    return !holdsRootPorts(group) && !isRootInput && m_context.standaloneGroupsFlag();
  // For root ports the packaging alone decides, even if the source is a root inport; that
  // exclusion applies only to the other groups.
  if (holdsRootPorts(group))
    return m_rootBD->getCodeInterfacePackaging() == CodeInterfacePackaging::Nonreusable;
  return !isRootInput;
}

ZVB_CORE::VariablePtr SubsystemPortImplementations::getPortVariable(const Subject& subject, const CG::Var* var,
                                                                    bool isPortVariable) {
  // A test harness declares these variables side by side, so each name can serve only one.
  if (m_portVariablesByName.try_emplace(var->name(), var).first->second != var) {
    // The first variable under a name stays registered, so asking for it again passes the test. A
    // different variable of the same name ends here, without an implementation and with the
    // subject marked.
    subject.markSILUnsupported();
    return nullptr;
  }

  ZVB_CORE::VariablePtr variable;
  if (isPortVariable && hasPointerType(var)) {
    // This refers to the slot in the map, so the assignment below also fills the cache, and a
    // second port on the same variable gets the same pointer object.
    ZVB_CORE::VariablePtr& pointer = m_pointerVariablesByVar[var];
    if (pointer)
      return pointer;
    // The type is changed on a copy because the original must remain a pointer. For a variable of
    // type `double*`, the target has type `double`.
    CG::Var* target = cg_var_copy(var);
    target->setType(CG::TypeTools::baseType(var->type()));
    variable = pointer =
        m_interfaceContext.getZVBPointerVariable({target, target}, {.isConst = target->type()->isReadOnly()});
  } else {
    variable = m_interfaceContext.getZVBVariable({var}, getQualifiers(var));
  }

  // A pointer from the cache has returned before this step and still carries the owner and files
  // from its first request.
  if (isPortVariable) {
    const std::string& modelName = m_context.getCGModel()->getModelName();
    variable->setOwner(modelName);
    variable->setDefinitionFile(modelName + getSourceFileExtension(m_rootBD));
    // No separate header is named: with model `m` and extension `.c`, both files are `m.c`.
    variable->setDeclarationFile(variable->getDefinitionFile());
  }
  return variable;
}

// Null if the block has no such run-time parameter, if that has no variable, or if the variable is
// neither a parameter nor a constant parameter. Callers have to expect an empty result.
ZVB_CORE::TypedRegionPtr SubsystemPortImplementations::getParameterImplementation(const Subject& subject,
                                                                                  const VQBlock* source,
                                                                                  int parameterIndex) {
  const vqParam* parameter = source->getCompRTP(parameterIndex);
  const CG::Var* var = parameter ? gsp_cgVar(parameter) : nullptr;
  if (!var)
    return nullptr;
  if (const ZvbCgVarTypeEnum kind = getRequiredVarKind(var); kind != ZVB_CG_PARAM_VAR && kind != ZVB_CG_CONST_PARAM_VAR)
    return nullptr;

  // This comes before the storage steps, since an unused variable gives the descriptor nothing to
  // refer to. The parameter is then described by its value, and the subject is marked as
  // unsupported for SIL.
  if (!getCGVarIsUsed(var)) {
    subject.markSILUnsupported();
    return describeInlinedValue(parameter);
  }
  // A shared constant is described as a const variable of its own and does not go through the var
  // group steps below.
  if (const vqAggParamTableEl* element = parameter->getAggPrmTblEl(); element && element->isSharedConstant) {
    const ZVB_CORE::VariablePtr constant = m_interfaceContext.getZVBVariable({var, var}, {.isConst = true});
    constant->setOwner(m_rootBD->getName());
    return constant;
  }
  const ZVBCGVarGroup* group = m_context.GetVarGroupForCGVar(var);
  // A group that lays out no structure keeps each member in a variable of its own.
  if (group && !group->packageAsStruct())
    return getZVBVariableForVarGroup(group, m_interfaceContext, {var, var}, {.isConst = true});
  // A parameter without any group still gets a structure expression. Only a group that exists but
  // has no type yields null.
  return !group || group->type() ? m_interfaceContext.getZVBStructExpr(group, {var, var}) : nullptr;
}

ZVB_CORE::TypedRegionPtr SubsystemPortImplementations::describeInlinedValue(const vqParam* parameter) {
  const CG::Var* var = gsp_cgVar(parameter);
  const auto literal = std::make_shared<ZVB_CORE::Literal>();
  literal->setType(m_interfaceContext.getCoderType(var->type()));
  literal->setCodeType(m_interfaceContext.getCoderCodeType(var->type()));
  literal->setStoredValue(getLiteralValue(parameter));
  // Without a literal value, as for a structure or a plain parameter of width 3, the parameter is
  // described as a const variable instead.
  if (literal->getStoredValue())
    return literal;
  return m_interfaceContext.getZVBVariable({var, var}, {.isConst = true});
}

SubsystemPortImplementations::ConstantSource
SubsystemPortImplementations::getConstantSourceParameter(const VQBlock* source, int port) const {
  // The output port doubles as the index of the run-time parameter, which holds only for constant
  // blocks; other sources give an empty result.
  const vqParam* parameter = source->getBlockType() == VQ_CONSTANT_BLOCK ? source->getCompRTP(port) : nullptr;
  if (!parameter)
    return {};

  ConstantSource constant;
  // When the block's parameter comes from a model parameter, the model parameter's variable
  // decides whether it is tunable. Otherwise the block's own does, and the entry stays empty.
  if (const vqParam* modelParameter = GetModelPrmFromBlockPrm(parameter)) {
    constant.parameter = m_context.getCGModel()->getParameterDataInterface(modelParameter->getAggPrmTblEl());
    parameter = modelParameter;
  }
  const CG::Var* var = gsp_cgVar(parameter);
  constant.isTunable = var && getRequiredVarKind(var) == ZVB_CG_CUSTOM_PARAM_VAR;
  return constant;
}

bool SubsystemPortImplementations::checkCustomImplementation(const CG::Var* var, const VQBlock* source, int port,
                                                             ZVB_CORE::DataImplementationPtr& implementation) {
  const ssZVBStorageType storageClass = getStorageClassForVar(var, source);
  const bool isDescribed = isBuiltinExternalStorage(storageClass) || (implementation && implementation->isDefined());
  // A copy is due when the storage class is not Auto, nothing describes the data, and the variable
  // is not a pointer. The same data behind a pointer type need none, because the pointer gives
  // their address.
  const bool isUnaddressable = !isDescribed && storageClass != ssZVBStorageType::Auto && !hasPointerType(var);

  // A tunable constant is copied even if its implementation is fully described.
  const bool mustCopy = isUnaddressable || getConstantSourceParameter(source, port).isTunable;
  // The placeholder is written through the reference into the caller's pointer, but an
  // implementation that is present and merely undefined is kept.
  if (mustCopy && !implementation)
    implementation = std::make_shared<ZVB_CORE::CustomExpr>();
  return mustCopy;
}

// The implementation is taken by value, so a placeholder made during the test is dropped and the
// caller's pointer stays as it was. Without a variable the answer is false, even for a tunable
// constant.
bool SubsystemPortImplementations::needsCopy(const CG::Var* var, const VQBlock* source, int port,
                                             ZVB_CORE::DataImplementationPtr implementation) {
  return var && checkCustomImplementation(var, source, port, implementation);
}

} // namespace ZVBCG
