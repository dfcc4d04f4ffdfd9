// The variables of the model's root inports and outports.
#include "VQCG/var_group_population/RootIOVars.h"

#include "VQCG/var_group_kinds/CanonicalArgDefs.h"
#include "VQCG/var_group_population/VarTagging.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Ctx.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"

#include <cstdio>
#include <limits>

namespace VQCG {

// This accessor and the two after it read through fVGI on each call.
ZVBCG::ZVBContext* RootIOHelper::getZvbCtx() const {
  return fVGI.getZvbCtx();
}
const VQRootBD* RootIOHelper::getRootBD() const {
  return fVGI.getRootBD();
}
const VQCompBD* RootIOHelper::getCompBD() const {
  return fVGI.getCompBD();
}

namespace {

/// The part of both non-exported rules after their storage-class tests.
bool isNonExportedByModel(const VQCompBD* cbd, const ZVB_CORE::CoderDI* coderDI) {
  // Data that takes its storage from the model's defaults keeps it only where a code target's model reference is built.
  if (!coderDI->isMarkedAsModelDefault())
    return ForceDataToNonExportedStorageClass(cbd);
  if (cbd->getRootBD()->getMdlRefTgtType() == MdlRefTgtType::Code)
    return ForceDataToNonExportedStorageClass(cbd);
  // Model default data in any other build counts as non-exported without a call to
  // ForceDataToNonExportedStorageClass.
  return true;
}

// The result of the naming decision. Besides the name it carries how the variable is passed;
// isByArgSpec separates step function arguments from other names and later influences the object
// index that createRootIOVar sets.
struct RootIOName {
  std::string name;
  bool isPointer = false;
  bool isConst = false;
  bool isByArgSpec = false;
};

// A pointer category counts just for a scalar port. A port of width 4 with category Pointer gets
// isPointer false, while the same specification on a scalar port gives true.
RootIOName nameFromArgSpec(const CodeSpecifications::ArgSpec& spec, bool isScalar, bool isConst) {
  return {spec.argName, spec.category == CodeSpecifications::ArgCategory::Pointer && isScalar, isConst, true};
}

const VqCoderMappingClient* cMappingClient() {
  return VqCoderMappingClient::getInstance();
}
const VqCppMappingClient* cppMappingClient() {
  return VqCppMappingClient::getInstance();
}

// Tests for null first, so a caller may dereference the client once this has returned true.
bool hasCppMapping(const VqCppMappingClient* client) {
  return client && client->isActive();
}
bool getMappingCPPFPC(const VqCppMappingClient* client) {
  return hasCppMapping(client) && client->FPCStepFcnHasArgSpecs();
}

bool usesCppClass(const VQRootBD* root) {
  return zvbArchSpec::UsesCPPClassForZVB(root);
}

/// The model's own prototype object may leave a port out, which its validation accepts. A code mapping names every
/// port of a step function that takes arguments, as the loader ensures, but one may take none, and a model whose
/// prototype the engine leaves to the default architecture object may have no mapping at all. The refusal names
/// whichever of the two was asked.
enum class ArgumentSource { Prototype, CodeMapping };

// Turns a missing argument into an error that names the model and the port. Both throwError calls
// have to leave the function, since the last line dereferences the pointer.
const CodeSpecifications::ArgSpec&
requireStepArgument(const RootIOHelper& helper, const CodeSpecifications::ArgSpec* argument, ArgumentSource source) {
  if (!argument) {
    const std::string model = helper.getRootBD()->getName();
    const std::string port = getFormattedBlockPath(helper.getBlock(), kPathWithoutHiddenLevels);
    if (source == ArgumentSource::CodeMapping)
      vq::throwError(Vequor::Engine::ZVBCGMappingArgumentMissing(model, port));
    vq::throwError(Vequor::Engine::ZVBCGStepArgumentMissing(model, port));
  }
  return *argument;
}

// The first source that applies wins: a message name, a storage class name, an argument of the
// step function prototype or C mapping, an argument of the C++ step method, and finally the
// default name. Changing the order changes the names in generated code.
RootIOName decideRootIOName(const RootIOHelper& helper, bool isScalar) {
  if (std::optional<std::string> message = helper.getMessageVarName())
    return {*message};
  if (std::optional<std::pair<bool, std::string>> storageClassName = helper.getStorageClassVarName())
    return {storageClassName->second, storageClassName->first};

  // Shared by the branches where the port is not an argument; isByArgSpec stays false in its
  // result.
  const auto defaultName = [&] {
    auto [isPointer, name] = helper.getDefaultVarName(isScalar);
    return RootIOName{std::move(name), isPointer};
  };
  const VQCompBD* cbd = helper.getCompBD();
  const VQRootBD* root = helper.getRootBD();
  const bool isGlobal = helper.requiresGlobalAccess();
  const VqCoderMappingClient* client = cMappingClient();
  const VqCppMappingClient* cppClient = cppMappingClient();
  const bool isCppClass = usesCppClass(root);

  if (getMappingFPC(client, root) || zvbArchSpec::UsesZVBFcnProtoCtrl(cbd)) {
    // A port that needs global access is not passed as an argument, so no specification is looked
    // up and a missing one raises no error.
    if (isGlobal)
      return defaultName();
    // The cast keeps the numeric value, so the helper's port types and ArgObjectType must number
    // inputs and outputs alike.
    const auto portType = static_cast<CodeSpecifications::ArgObjectType>(helper.getPortType());
    // The model's own prototype object is preferred to the mapping; the mapping client is asked
    // when archSpec holds no such object.
    if (const auto* spec = dynamic_cast<const zvbFcnProtoCtrl*>(cbd->archSpec.get()))
      return nameFromArgSpec(
          requireStepArgument(helper, spec->GetArgSpec(portType, helper.getDataIdx()), ArgumentSource::Prototype),
          isScalar, helper.isFcnProtoCtrlArgConst(*spec));
    return nameFromArgSpec(
        requireStepArgument(helper, client->GetArgSpec(portType, helper.getDataIdx()), ArgumentSource::CodeMapping),
        isScalar, helper.isMappingArgConst(*client));
  }
  // Without a C++ mapping, the class's own interface names the arguments when its step method takes the ports.
  const auto* classSpec = dynamic_cast<const zvbCPPClass*>(cbd->archSpec.get());
  // An active C++ mapping settles the matter alone: if its step function has no argument
  // specifications, the result is false even when the class interface has I/O arguments. The class
  // interface counts when no mapping is active.
  const bool usesCppArgSpecs = getMappingCPPFPC(cppClient) ||
                               (isCppClass && !hasCppMapping(cppClient) && classSpec && classSpec->hasIOArguments());
  if (!isCppClass || isGlobal || !usesCppArgSpecs)
    return defaultName();

  const auto portType = static_cast<CodeSpecifications::ArgObjectType>(helper.getPortType());
  // Without an active mapping, usesCppArgSpecs can be true just through classSpec, so classSpec is
  // known to be non-null here.
  if (!hasCppMapping(cppClient))
    return nameFromArgSpec(
        requireStepArgument(helper, classSpec->GetArgSpec(portType, helper.getDataIdx()), ArgumentSource::Prototype),
        isScalar, helper.isCppClassArgConst(*classSpec));
  const CodeSpecifications::ArgSpec* argSpec = cppClient->GetArgSpec(portType, helper.getDataIdx());
  // A port missing from an active C++ mapping is treated as an internal error, unlike the cases
  // above that report it to the user.
  VQ_ASSERT_MSG(argSpec != nullptr, "argSpec != nullptr");
  return nameFromArgSpec(*argSpec, isScalar, helper.isCppMappingArgConst(*cppClient));
}

/// How the IR declares storage of the engine's storage class.
StorageClassType toStorageClassType(ssZVBStorageType storageClass) {
  // A storage class without a counterpart becomes Other instead of failing, so a newly added
  // engine value passes through here unnoticed.
  switch (storageClass) {
  case ssZVBStorageType::Auto: return StorageClassType::Auto;
  case ssZVBStorageType::ExportedGlobal: return StorageClassType::ExportedGlobal;
  case ssZVBStorageType::ImportedExtern: return StorageClassType::ImportedExtern;
  case ssZVBStorageType::ImportedExternPointer: return StorageClassType::ImportedExternPointer;
  case ssZVBStorageType::Custom: return StorageClassType::Custom;
  case ssZVBStorageType::ModelDefault: return StorageClassType::ModelDefault;
  default: return StorageClassType::Other;
  }
}

// Records the fact in three places that have to agree: on the variable, as a flag on the
// population interface, and in the context's set.
void markNotAddressable(PopulateVarGroupsFcnIF& vgi, CG::Var* var) {
  ZVBCG::setIsAddressable(var, false);
  vgi.setHasNonAddressableVars(true);
  vgi.getZvbCtx()->addVarToNonAddressableVarSet(var);
}

} // namespace

// For an input, a model default or any new storage class is enough; the model reference rules
// decide the rest.
bool isRootInputNonExported(const VQCompBD* cbd, const ZVB_CORE::CoderDI* coderDI) {
  if (coderDI->filteredStorageClass() == ssZVBStorageType::ModelDefault || coderDI->isNewStorageClass())
    return true;
  return isNonExportedByModel(cbd, coderDI);
}

bool isRootOutputNonExported(const VQCompBD* cbd, const ZVB_CORE::CoderDI* coderDI) {
  // An output with a new storage class must also be specified as Custom to be accepted here.
  // Otherwise it goes on to the tests below, where an input would already have been accepted.
  if (coderDI->isNewStorageClass() && coderDI->specifiedStorageClass() == ssZVBStorageType::Custom)
    return true;
  if (coderDI->filteredStorageClass() == ssZVBStorageType::ModelDefault)
    return true;
  return isNonExportedByModel(cbd, coderDI);
}

// The largest 64-bit value maps to one below the largest int, 2147483646 where int has 32 bits.
// Other widths are cast unchanged, 12 to 12, so the caller has to ensure that they fit.
int narrowPortWidth(std::int64_t width) {
  if (width == std::numeric_limits<std::int64_t>::max())
    return std::numeric_limits<int>::max() - 1;
  return static_cast<int>(width);
}

// Width 1 is required but not sufficient for strings: a string port of width 1 is scalar when its
// low-level type is LowString. A missing low-level type counts as not scalar.
bool isScalarRootIO(const RootIOHelper& helper) {
  if (helper.getWidth() != 1)
    return false;
  const DTypeId dataType = DTypeId(helper.getDataTypeId());
  if (!helper.getRootBD()->getDataTypeTable()->IsStringDataType(dataType))
    return true;
  const CG::Type* lowLevel = helper.getZvbCtx()->getTypeContext()->getLowLevelVQType(dataType);
  return lowLevel && lowLevel->kind() == CG::TypeKind::LowString;
}

// Creates the variable of one root port in the helper's scope, then tags and registers it. The
// helper supplies what differs between inputs and outputs, while the order of the steps is fixed
// here. Later steps use earlier results: the scalar test feeds the name, and the kind and storage
// class from tagVar select the storage handling.
CG::Var* createRootIOVar(RootIOHelper& helper) {
  PopulateVarGroupsFcnIF& vgi = helper.getVGI();
  ZVBCG::ZVBContext* context = helper.getZvbCtx();
  const VQCompBD* cbd = helper.getCompBD();
  const VQRootBD* root = helper.getRootBD();
  const VQBlock* block = helper.getBlock();

  const bool isScalar = isScalarRootIO(helper);
  const RootIOName name = decideRootIOName(helper, isScalar);
  const bool preserveDims = NdIndexingBlockUtils::isRootIoND(block);
  // The variable is declared with varType, while portType is the type of the port itself. The two
  // can differ, in which case a second variable is made below.
  const auto [portType, varType] = helper.getVarTypes(preserveDims);

  CG::Var* var = cg_var_create(helper.getScope(), varType, name.name);
  ZVBCG::DynamicMatrixUtility* dynamicMatrices = context->getDynamicMatrixUtility();
  // Applies where the dynamic matrix utility ignores bounds: variables that contain an unbounded
  // dynamic matrix, and images and strings of any kind, are added to its list.
  if (dynamicMatrices && dynamicMatrices->shouldIgnoreBounds() &&
      ((ZVBCG::DynamicMatrixUtility::containsDynamicMatrixType(varType) &&
        ZVBCG::DynamicMatrixUtility::dynamicMatricesAnyUnbounded(varType)) ||
       varType->kind() == CG::TypeKind::Image || varType->kind() == CG::TypeKind::String))
    dynamicMatrices->addInitTermVar(var);
  if (preserveDims)
    var->getOrCreateTag<CG::PreserveDimensionsTag>();

  // Stays an alias of var when both types agree, so the later calls that take the two variables
  // work on one and the same.
  CG::Var* nonFlatVar = var;
  if (varType != portType) {
    // The format comes from the helper and receives the data index. At most 31 characters fit;
    // snprintf cuts a longer name instead of writing past the buffer.
    char nonFlatName[32];
    std::snprintf(nonFlatName, sizeof nonFlatName, helper.getNonFlatVarNameFormat(), helper.getDataIdx());
    nonFlatVar = cg_var_create(context->getRootIONonFlatVarScope(), portType, nonFlatName);
    ZVBCG::zvbCreateVarTag(nonFlatVar, ZVBCG::ZVB_CG_CONNECTOR_VAR, -1);
    if (preserveDims)
      nonFlatVar->getOrCreateTag<CG::PreserveDimensionsTag>();
    // The connector ties the non-flat variable to the flat one, which holds the data.
    context->addDataConnector(nonFlatVar, std::make_unique<ZVBCG::DataConnector>(var));
  }

  helper.markReadOnly(var, nonFlatVar);
  putTagHandler(var, CG::TagVequor::VequorTagValue::RootIO);
  createZVBCGSrcLocTagForVar(var, context, block, ZVBCG::ModelElementType::RootPort, 0);

  const auto [varKind, storageClass] = helper.tagVar(var, nonFlatVar);
  ZVB_CORE::CoderDI* coderDI = helper.getCoderDI(var);
  // The storage class is recorded in the IR as an integer of StorageClassType, not of the engine's
  // own enumeration, so a reader of the tag must convert from the former.
  if (helper.isInitInIR()) {
    CG::StorageClassTag* tag = var->getOrCreateTag<CG::StorageClassTag>();
    VQ_ASSERT_MSG(tag != nullptr, "tag != nullptr");
    tag->storageClass = static_cast<int>(toStorageClassType(storageClass));
  }

  ZVBCG::setIsCustomConst(var, name.isConst);
  ZVBCG::setIsPointer(var, name.isPointer);
  // The condition groups as (not by specification, or pointer). A default name gives 1, a scalar
  // pointer argument gives 1, and an argument by value or a wide argument gives 0.
  ZVBCG::setCGVarObjIdx3(var, !name.isByArgSpec || name.isPointer ? 1 : 0);

  const ZVB_CORE::CoderDI* portCoderDI = GetCoderDIForSignal(block, 0);
  if (helper.isCustomStorageVarType(varKind)) {
    const DataInit init = portCoderDI->getDataInit();
    // Custom storage counts as externally initialized unless its initialization is Auto or Dynamic
    // and a storage class is specified. Auto without a specified storage class is therefore still
    // added.
    if (!((init == DataInit::Auto || init == DataInit::Dynamic) && portCoderDI->isStorageClassSpecified()))
      context->addVarToExternInitializedVariables(var);
    // Reads the tag on the variable rather than coderDI; without a tag the variable keeps its
    // addressability here.
    const ZVB_CORE::CoderDI* tagged = ZVB_CORE::CoderDITag::getCoderDI(var);
    if (tagged && !tagged->isAddressable())
      markNotAddressable(vgi, var);
    helper.setInitialValueProvided(var);
  } else if (helper.isDefaultStorageVarType(varKind)) {
    // Imported data is defined outside the generated code, so its initialization is treated as
    // external too.
    if (storageClass == ssZVBStorageType::ImportedExtern || storageClass == ssZVBStorageType::ImportedExternPointer)
      context->addVarToExternInitializedVariables(var);
    helper.setInitialValueProvided(var);
    if (coderDI) {
      const CoderDataGroup* group =
          getCastedCGModel(root)->getCoderGroupManager()->getCoderDataGroup(coderDI->getCoderGroupName());
      // The group lookup can yield null. Non-addressable data is marked here just for groups that
      // stand for a legacy storage class; other data is left to the coder data tagging further
      // down.
      if (group && group->getIsLegacyStorageClass() && !coderDI->isAddressable())
        markNotAddressable(vgi, var);
    }
    helper.tagNonFlatVar(var, nonFlatVar);
  }

  // Access functions need a pure ZVB configuration, both feature settings away from the values
  // tested here, and coder data of the access function kind.
  if (cbd->configForPureZVB() && VQFEAT_AccessFunctionMode.value() != 5 && VQHOOK_DsmAccessFunctions.value() != 1 &&
      ZVB_CORE::isAccessFunctionCoderDI(coderDI)) {
    helper.markReadOnly(var, nonFlatVar);
    // The port index is set on the coder data before the instance handle is registered with that
    // same object.
    helper.setCoderDIPortIndex(coderDI);
    registerInstanceHandleForAccessFunctions(context, coderDI);
  }

  // The block dereferences coderDI, which may be null as the check above shows, so
  // shouldTagCoderDI has to refuse null.
  if (helper.shouldTagCoderDI(coderDI)) {
    ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);
    ZVB_CORE::CoderDITag::setCoderDI(nonFlatVar, coderDI);
    // The flat and the non-flat variable carry the same coder data, so both must lose their
    // addressability together.
    if (!coderDI->isAddressable()) {
      ZVBCG::setIsAddressable(var, false);
      ZVBCG::setIsAddressable(nonFlatVar, false);
      context->addVarToNonAddressableVarSet(var);
      context->addVarToNonAddressableVarSet(nonFlatVar);
    }
  }

  helper.registerBlockVars(var, nonFlatVar);
  helper.setAlignment(storageClass, var, name.name);

  const VqCoderMappingClient* client = cMappingClient();
  const VqCppMappingClient* cppClient = cppMappingClient();
  const bool usesMappingPrototype = getMappingFPC(client, cbd->getRootBD());
  // Wider than the test in decideRootIOName: a C++ class is enough here, even if its step method
  // takes no port arguments. The return by value setting is made before the variable is collected
  // as a canonical argument.
  if (zvbArchSpec::UsesZVBFcnProtoCtrl(cbd) || usesMappingPrototype || getMappingCPPFPC(cppClient) ||
      usesCppClass(root)) {
    helper.setReturnByValue(client, cppClient, usesMappingPrototype, var);
    vgi.getTflCGInterface()->collectCanonicalArgDefVars(var);
  }

  // Registration comes last, when name, tags, addressability and alignment are settled. The caller
  // receives the flat variable; the non-flat one is reachable through its connector.
  helper.registerRootIOVar(var, nonFlatVar);
  return var;
}

// Needs the variable to exist already, because its type and tags are consulted. The tests reject
// one after another, and an input that passes them gets an element.
bool IsVarGroupElemNeededForExternalInput(const VQCompBD* cbd, int dataIdx, const CG::Var* var) {
  const VQRootBD* root = cbd->getRootBD();
  const ZVBCG::ZVBContext* context = root->getZVBContext();
  const VQBlock* block = cbd->getExternalInportBlock(dataIdx);
  VQ_ASSERT_MSG(block, "blk");
  if (context->getTypeContext()->getVQIndexForCGType(var->type()) == VQ_FCN_CALL) {
    VQ_ASSERT_MSG(dataIdx >= 0 && dataIdx < cbd->getNumExternalInports(),
                  "(dataIdx >= 0) && (dataIdx < pMap->getNumDataInputPorts())");
    // A function-call input is data only where an asynchronous task specification feeds it.
    if (!block->getAsyncTaskSpecification())
      return false;
  }
  // An input passed as a step argument needs no element in the group. One that requires global
  // access skips this test and keeps its element even under prototype control or a C++ argument
  // interface.
  if (!getCastedCGModel(root)->getExternalInput(dataIdx)->getRequiresGlobalAccess()) {
    if (context->isFcnProtoCtrlInUse() || ZVBCG::usesCppClassIOArgumentInterface(cbd))
      return false;
  }
  if (ExcludeServicePortBlockData(block))
    return false;
  // An input that an AUTOSAR access function replaces is read through that function.
  return !var->ctx()->categoryIsRegistered<ZVBCG::AutosarAccessFcnReplaceTag>() ||
         !var->hasTag<ZVBCG::AutosarAccessFcnReplaceTag>();
}

// Decides from the diagram and block alone, so unlike the input test it needs no variable.
bool IsVarGroupElemNeededForExternalOutput(const VQCompBD* cbd, int dataIdx) {
  const VQRootBD* root = cbd->getRootBD();
  const VQBlock* block = cbd->getExternalOutportBlock(dataIdx);
  if (!ExtOutRequiresGlobalAccess(root, block)) {
    if (root->getZVBContext()->isFcnProtoCtrlInUse() || ZVBCG::usesCppClassIOArgumentInterface(cbd))
      return false;
  }
  if (ExcludeServicePortBlockData(block))
    return false;
  // An outport that is virtual in the generated code gets no element, even if it requires global
  // access.
  return !RootOutportIsVirtualInZVB(block);
}

} // namespace VQCG
