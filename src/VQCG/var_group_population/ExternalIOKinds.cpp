// Root inports and outports as var group elements: their variables and the coder data groups they may join.
#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/RootIOVars.h"
#include "VQCG/var_group_population/VarTagging.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/types/DataTypeTable.h"
#include "identifiers/NameSpace.h"
#include "ir/Ctx.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/writer/RunData.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {
namespace {

using CodeSpecifications::ArgCategory;
using CodeSpecifications::ArgObjectType;

// A missing argument spec counts the same as the qualifier "none". The inport helper uses this as
// its const test, so any other qualifier text makes the argument const there, and an absent spec
// leaves it non-const.
bool isNotNone(const CodeSpecifications::ArgSpec* spec) {
  return spec && spec->qualifier != "none";
}

/// Root structures are passed by reference where the step function takes the root ports one by one.
bool passesRootIOByReference(const VQRootBD* root) {
  return root->getZVBIOPassedAs() == RootIOPassing::IndividualArguments;
}

// Gives a name only for exported storage classes; an empty result leaves the name to another
// source. The flag tells a pointer import from the rest: with identifier "speed",
// ImportedExternPointer gives {true, "speed"} and any other exported class gives {false, "speed"}.
std::optional<std::pair<bool, std::string>> exportedStorageName(const ZVB_CORE::CoderDI* coderDI,
                                                                std::string identifier) {
  const ssZVBStorageType storageClass = coderDI->filteredStorageClass();
  if (!isExportedStorageClass(storageClass))
    return std::nullopt;
  return std::pair{storageClass == ssZVBStorageType::ImportedExternPointer, std::move(identifier)};
}

// Compares condition ids, so a block whose relative condition is the constant true counts as
// unconditional.
bool hasVariantCondition(const VQBlock* block) {
  VQ::VCService& conditions = VQ::VCService::getInstance();
  return conditions.getRelativeCondIdx(block) != conditions.getIdTRUE();
}

// What a root inport answers while createRootIOVar builds its variables. The port's signal is the
// one on the block's output port 0. One helper serves one port and carries state: getCoderDI
// stores the signal object that shouldTagCoderDI tests later.
class ExternInportHelper final : public RootIOHelper {
public:
  ExternInportHelper(PopulateVarGroupsFcnIF& vgi, int index, CG::Scope* scope)
      : RootIOHelper(vgi, vgi.getCompBD()->getExternalInportBlock(index), scope, index) {}

  bool isInitInIR() const override { return VQFEAT_UseIRModelInitCode.value() > 0; }

  const vqPort* getSignalPort() const override { return fBlock->getOutputPort(0); }

  // Returns the var type together with the storage class to report, which stay in step: the plain
  // type goes with Auto. For example, a Custom class that counts as exported gives
  // {ZVB_CG_CUSTOM_ROOT_INPUT_VAR, Custom}, while an ImportedExtern one gives
  // {ZVB_CG_EXTERNAL_ROOT_INPUT_VAR, ImportedExtern}.
  std::pair<int, ssZVBStorageType> tagVar(CG::Var* var, CG::Var*) override {
    var->getOrCreateTag<CG::InputIndexTag>()->index = fDataIdx;
    const ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(fBlock, 0);
    const ssZVBStorageType storageClass = coderDI->filteredStorageClass();
    ZVBCG::ZvbCgVarTypeEnum varType = ZVBCG::ZVB_CG_ROOT_INPUT_VAR;
    ssZVBStorageType reported = ssZVBStorageType::Auto;
    // A port with a storage class of its own still keeps the plain type and reports Auto when the
    // class counts as non-exported. This is the exact opposite of the test in
    // ExternalInputs::isInGroup, so the ports accepted there are those typed ZVB_CG_ROOT_INPUT_VAR
    // here. Change both together.
    if (storageClass != ssZVBStorageType::Auto && !isRootInputNonExported(getCompBD(), coderDI)) {
      varType = storageClass == ssZVBStorageType::Custom ? ZVBCG::ZVB_CG_CUSTOM_ROOT_INPUT_VAR
                                                         : ZVBCG::ZVB_CG_EXTERNAL_ROOT_INPUT_VAR;
      reported = storageClass;
    }
    ZVBCG::zvbCreateVarTag4(var, varType, fDataIdx, fBlock);
    tagNetVariantCondition(var, fBlock);
    return {varType, reported};
  }

  // Has a side effect beyond the lookup: it fills fSigObj and registers the variable for that
  // signal object. It must run before shouldTagCoderDI, which would otherwise see a null signal
  // object and answer true for every port with a CoderDI.
  ZVB_CORE::CoderDI* getCoderDI(CG::Var* var) override {
    ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(fBlock, 0);
    fSigObj = getSignalPort()->getCompSignalObject().get();
    fVGI.registerSignalObjectVar(var, fSigObj, coderDI);
    return coderDI;
  }

  // Together with isDefaultStorageVarType this splits the three var types that tagVar can return:
  // the custom type here, the plain and external types there. No type satisfies both.
  bool isCustomStorageVarType(int varType) const override { return varType == ZVBCG::ZVB_CG_CUSTOM_ROOT_INPUT_VAR; }
  bool isDefaultStorageVarType(int varType) const override {
    return varType == ZVBCG::ZVB_CG_ROOT_INPUT_VAR || varType == ZVBCG::ZVB_CG_EXTERNAL_ROOT_INPUT_VAR;
  }

  // The flat and non-flat variables are marked together, so they cannot disagree on whether the
  // input may be written. A storage class that allows write access leaves both writable.
  void markReadOnly(CG::Var* var, CG::Var* nonFlatVar) const override {
    // The null test comes first so that the CoderDI lookup is skipped when there is no block; such
    // a variable ends up read-only.
    if (fBlock && GetCoderDIForSignal(fBlock, 0)->allowsWriteAccess())
      return;
    var->setReadOnly(true);
    nonFlatVar->setReadOnly(true);
  }

  void setCoderDIPortIndex(ZVB_CORE::CoderDI* coderDI) const override { coderDI->setPortIndex(fDataIdx); }

  // The context keeps one pair of variables per root port, so a second variable for the index shows before the
  // block's variables are recorded.
  void registerBlockVars(CG::Var* var, CG::Var* nonFlatVar) const override {
    VQ_ASSERT_MSG(getZvbCtx()->getRootInputVar(fDataIdx) == nullptr,
                  "getZvbCtx()->getRootInputVar(fData->fDataIdx) == nullptr");
    fVGI.registerRootInputBlockVars(var, nonFlatVar, fBlock);
  }

  // The preset alignment is tagged for every storage class, but the natural alignment of the data
  // type is registered only for variables that are not imported. Imported variables are defined by
  // external code, so the generated code does not decide their alignment.
  void setAlignment(ssZVBStorageType storageClass, CG::Var* var, const std::string& name) const override {
    tagPresetAlignment(var, fBlock, 0, name, getCompBD(), fVGI.getTflCGInterface());
    if (storageClass == ssZVBStorageType::ImportedExtern || storageClass == ssZVBStorageType::ImportedExternPointer)
      return;
    fVGI.registerVarNaturalAlignment(getSignalPort()->getDataType(), var);
  }

  // Fills the slot that registerBlockVars asserts to be empty, so for a given port it has to come
  // after that call.
  void registerRootIOVar(CG::Var* var, CG::Var* nonFlatVar) const override {
    fVGI.setRootInputVar(fDataIdx, var, nonFlatVar);
  }

  // A root inport may turn the messages it receives into a signal; its variable still holds the message.
  std::optional<std::string> getMessageVarName() const override {
    if ((IS_ROOT_INPORT_BLOCK(fBlock) && fBlock->isTransportMessages()) || getSignalPort()->isMessage())
      return "msg";
    return std::nullopt;
  }

  std::optional<std::pair<bool, std::string>> getStorageClassVarName() const override {
    return exportedStorageName(GetCoderDIForSignal(fBlock, 0), getSignalPort()->getZVBSignalIdentifier());
  }

  // Inputs take this answer from the model's ExternalInput record, found by port index, whereas
  // outputs work it out from the root and the block.
  bool requiresGlobalAccess() const override {
    return getCastedCGModel(getRootBD())->getExternalInput(fDataIdx)->getRequiresGlobalAccess();
  }

  int getPortType() const override { return static_cast<int>(ArgObjectType::Inport); }
  bool isFcnProtoCtrlArgConst(const zvbFcnProtoCtrl& spec) const override {
    return isNotNone(spec.GetArgSpec(ArgObjectType::Inport, fDataIdx));
  }
  bool isMappingArgConst(const VqCoderMappingClient& client) const override {
    return isNotNone(client.GetArgSpec(ArgObjectType::Inport, fDataIdx));
  }
  bool isCppMappingArgConst(const VqCppMappingClient& client) const override {
    return isNotNone(client.GetArgSpec(ArgObjectType::Inport, fDataIdx));
  }
  // The C++ class spec answers constness by port index itself, so the "none" qualifier rule is not
  // applied here.
  bool isCppClassArgConst(const zvbCPPClass& spec) const override { return spec.isInputConst(fDataIdx); }

  // The flag asks for passing by reference and needs three things at once: a scalar port, root
  // ports passed as individual arguments, and a bus, struct or deep-copy data type. A scalar bus
  // passed individually gives {true, name}; a scalar of a plain numeric type, or an array of
  // buses, gives {false, name}.
  std::pair<bool, std::string> getDefaultVarName(bool isScalar) const override {
    const std::string& name = getCastedCGModel(getRootBD())->getExternalInput(fDataIdx)->getIdentifier();
    const DataTypeTable* types = getRootBD()->getDataTypeTable();
    const DTypeId dataType = getSignalPort()->getDataType();
    const bool isAggregate =
        DtGetDataTypeIsBus(types, dataType) || DtIsStructType(types, dataType) || DtHasDeepCopyFcn(types, dataType);
    return {isScalar && passesRootIOByReference(getRootBD()) && isAggregate, name};
  }

  // The port's own type comes first and the flat type second. Both have the same C++ type, so a
  // swapped pair would still compile. preserveDims affects only the flat type.
  std::pair<CG::Type*, CG::Type*> getVarTypes(bool preserveDims) const override {
    CG::Type* flat = ZVBCG::ZVBCGTypeVQ::getBlockOutputType(
        fBlock, 0, ZVBCG::IS_FLAT::Yes, /*busElement=*/-1, ZVBCG::KeepAllDims::No, ZVBCG::CreateSymbolicDims::Yes,
        ZVBCG::UseDestinationDims::No, preserveDims ? ZVBCG::PreserveDimensions::Yes : ZVBCG::PreserveDimensions::No);
    return {getSignalPort()->getCGType(), flat};
  }

  // A printf-style pattern with a single integer: index 2 gives ROOT_U2. Outputs use the ROOT_Y
  // prefix, which keeps the two sets of names apart for equal indices.
  const char* getNonFlatVarNameFormat() const override { return "ROOT_U%d"; }

  // Sets the flag only when the signal object supplies an initial value, and otherwise leaves the
  // variable's flag as it was.
  void setInitialValueProvided(CG::Var* var) const override {
    if (HasSigobjInitialValueForOutputPort(fBlock, 0))
      ZVBCG::setIsInitValProvided(var, true);
  }

  void tagNonFlatVar(CG::Var*, CG::Var*) const override {}
  // Depends on getCoderDI having run, since fSigObj is null until then. After that call, null
  // means that the port has no signal object.
  bool shouldTagCoderDI(const ZVB_CORE::CoderDI* coderDI) const override {
    return coderDI != nullptr && fSigObj == nullptr;
  }
  // An input is never a return value, so there is no flag to set.
  void setReturnByValue(const VqCoderMappingClient*, const VqCppMappingClient*, bool, CG::Var*) const override {}

  int getDataTypeId() const override { return getSignalPort()->getDataType(); }
  int getWidth() const override { return narrowPortWidth(getSignalPort()->getCompDimsWidth()); }

private:
  // Not owned. Null both before getCoderDI runs and when the port has no signal object.
  const krArray* fSigObj = nullptr;
};

// The outport counterpart: its signal is the one arriving at input port 0. The signal object is
// fetched at construction, so shouldTagCoderDI does not rely on an earlier getCoderDI call as it
// does for inports.
class ExternOutportHelper final : public RootIOHelper {
public:
  // The base is built first, which is what makes fBlock usable in the fSigObj initializer. The
  // block is dereferenced there, so the index must name an existing root outport.
  ExternOutportHelper(PopulateVarGroupsFcnIF& vgi, int index, CG::Scope* scope)
      : RootIOHelper(vgi, vgi.getCompBD()->getExternalOutportBlock(index), scope, index),
        fSigObj(fBlock->getInputPort(0)->getCompSignalObject().get()) {}

  // Both features must be on; turning off either one moves output initialization out of the IR,
  // while inputs depend on the first feature alone.
  bool isInitInIR() const override {
    return VQFEAT_UseIRModelInitCode.value() >= 1 && VQFEAT_RootOutputInitInIR.value() > 0;
  }

  const vqPort* getSignalPort() const override { return fBlock->getInputPort(0); }

  std::pair<int, ssZVBStorageType> tagVar(CG::Var* var, CG::Var* nonFlatVar) override {
    // The tag goes on the flat variable but is made from the type of the non-flat one, which keeps
    // the port's own type rather than the flattened one.
    attachKrfFileLoggingPreprocessingFunctionTag(var, nonFlatVar->type());
    const ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(fBlock, 0);
    const ssZVBStorageType storageClass = coderDI->filteredStorageClass();
    ZVBCG::ZvbCgVarTypeEnum varType = ZVBCG::ZVB_CG_ROOT_OUTPUT_VAR;
    ssZVBStorageType reported = ssZVBStorageType::Auto;
    // Mirrors ExternalOutputs::isInGroup: a non-exported or Auto class keeps the plain type and
    // reports Auto. With an exported ImportedExtern class the result is
    // {ZVB_CG_EXTERNAL_ROOT_OUTPUT_VAR, ImportedExtern}.
    if (storageClass != ssZVBStorageType::Auto && !isRootOutputNonExported(getCompBD(), coderDI)) {
      varType = storageClass == ssZVBStorageType::Custom ? ZVBCG::ZVB_CG_CUSTOM_ROOT_OUTPUT_VAR
                                                         : ZVBCG::ZVB_CG_EXTERNAL_ROOT_OUTPUT_VAR;
      reported = storageClass;
    }
    ZVBCG::zvbCreateVarTag4(var, varType, fDataIdx, fBlock);
    tagNetVariantCondition(var, fBlock);
    return {varType, reported};
  }

  ZVB_CORE::CoderDI* getCoderDI(CG::Var* var) override {
    ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(fBlock, 0);
    fVGI.registerSignalObjectVar(var, fSigObj, coderDI);
    return coderDI;
  }

  bool isCustomStorageVarType(int varType) const override { return varType == ZVBCG::ZVB_CG_CUSTOM_ROOT_OUTPUT_VAR; }
  bool isDefaultStorageVarType(int varType) const override {
    return varType == ZVBCG::ZVB_CG_EXTERNAL_ROOT_OUTPUT_VAR || varType == ZVBCG::ZVB_CG_ROOT_OUTPUT_VAR;
  }

  // The model writes its outputs, so neither variable may become read-only.
  void markReadOnly(CG::Var*, CG::Var*) const override {}

  void setCoderDIPortIndex(ZVB_CORE::CoderDI* coderDI) const override { coderDI->setPortIndex(fDataIdx); }

  // Must precede registerRootIOVar for the same index, because that call fills the slot checked
  // here.
  void registerBlockVars(CG::Var* var, CG::Var* nonFlatVar) const override {
    VQ_ASSERT_MSG(getZvbCtx()->getRootOutputVar(fDataIdx) == nullptr,
                  "fData->fVGI->getZvbCtx()->getRootOutputVar(fData->fDataIdx) == nullptr");
    fVGI.registerRootOutputBlockVars(var, nonFlatVar, fBlock);
  }

  void setAlignment(ssZVBStorageType, CG::Var*, const std::string&) const override {}

  void registerRootIOVar(CG::Var* var, CG::Var* nonFlatVar) const override {
    fVGI.setRootOutputVar(fDataIdx, var, nonFlatVar);
  }

  std::optional<std::string> getMessageVarName() const override {
    if (getSignalPort()->isMessage())
      return "msg";
    return std::nullopt;
  }

  // An exported output is named after its signal, while getDefaultVarName names the others after
  // the outport block itself.
  std::optional<std::pair<bool, std::string>> getStorageClassVarName() const override {
    return exportedStorageName(GetCoderDIForSignal(fBlock, 0), getSignalPort()->getZVBSignalIdentifier());
  }

  bool requiresGlobalAccess() const override { return ExtOutRequiresGlobalAccess(getRootBD(), fBlock); }

  int getPortType() const override { return static_cast<int>(ArgObjectType::Outport); }
  bool isFcnProtoCtrlArgConst(const zvbFcnProtoCtrl&) const override { return false; }
  bool isMappingArgConst(const VqCoderMappingClient&) const override { return false; }
  bool isCppMappingArgConst(const VqCppMappingClient&) const override { return false; }
  bool isCppClassArgConst(const zvbCPPClass&) const override { return false; }

  std::pair<bool, std::string> getDefaultVarName(bool isScalar) const override {
    // The first lookup may find no identifier, and the second then supplies one. That fallback is
    // allowed only for non-exported storage classes, since exported ones have their name from
    // getStorageClassVarName.
    std::optional<std::string> name = gcb_ZVBIdentifierAccel(fBlock);
    if (!name) {
      VQ_ASSERT_MSG(
          !isExportedStorageClass(GetCoderDIForSignal(fBlock, 0)->filteredStorageClass()),
          "!IS_ZVB_EXPORTED_STORAGE_CLASS(GetCoderDIForSignal(fData->fOutportBlk, 0)->filteredStorageClass())");
      name = gcb_ZVBIdentifier(fBlock);
    }
    // Unlike for inports, the data type plays no part: a scalar output passed as an individual
    // argument gets the flag even if it is a plain number.
    return {isScalar && passesRootIOByReference(getRootBD()), std::move(*name)};
  }

  std::pair<CG::Type*, CG::Type*> getVarTypes(bool preserveDims) const override {
    CG::Type* flat = ZVBCG::ZVBCGTypeVQ::getBlockInputType(
        fBlock, 0, ZVBCG::IS_FLAT::Yes, ZVBCG::KeepAllDims::No, ZVBCG::CreateSymbolicDims::Yes,
        preserveDims ? ZVBCG::PreserveDimensions::Yes : ZVBCG::PreserveDimensions::No);
    return {getSignalPort()->getCGType(), flat};
  }

  const char* getNonFlatVarNameFormat() const override { return "ROOT_Y%d"; }
  void setInitialValueProvided(CG::Var*) const override {}

  void tagNonFlatVar(CG::Var* var, CG::Var* nonFlatVar) const override {
    // When both are the same variable, tagVar has already typed it, and tagging again here could
    // replace a custom or external type. A separate non-flat variable gets the plain output type
    // whatever type the flat one has.
    if (var != nonFlatVar)
      ZVBCG::zvbCreateVarTag(nonFlatVar, ZVBCG::ZVB_CG_ROOT_OUTPUT_VAR, fDataIdx);
  }

  bool shouldTagCoderDI(const ZVB_CORE::CoderDI* coderDI) const override {
    return coderDI != nullptr && fSigObj == nullptr;
  }

  void setReturnByValue(const VqCoderMappingClient* client, const VqCppMappingClient* cppClient,
                        bool usesMappingPrototype, CG::Var* var) const override {
    // The flag is written in both cases, so an output that is not returned by value is explicitly
    // marked false.
    ZVBCG::setIsReturnByVal(var, isReturnedByValue(client, cppClient, usesMappingPrototype));
  }

  int getDataTypeId() const override { return getSignalPort()->getDataType(); }
  int getWidth() const override { return narrowPortWidth(getSignalPort()->getCompDimsWidth()); }

private:
  /// Nothing where the step function takes the output as no argument: a prototype may leave out an output that needs
  /// global storage, which cannot be one.
  std::optional<ArgCategory> argCategory(const VqCoderMappingClient* client, const VqCppMappingClient* cppClient,
                                         bool usesMappingPrototype) const {
    // Sources are tried in a fixed order and the first that applies decides. Prototype control
    // comes first, from the model's own spec or else the mapping client; then, for C++ class
    // models, an active C++ mapping; last the class spec of the model. An applicable source
    // without an entry for this port gives an empty result and does not pass on to the next.
    const VQCompBD* cbd = getCompBD();
    if (zvbArchSpec::UsesZVBFcnProtoCtrl(cbd) || usesMappingPrototype) {
      // A null archSpec or one of another class makes the cast yield null, and the mapping client
      // is asked instead. Once the cast succeeds the client is not consulted, even if the spec has
      // no entry for this output.
      if (const auto* spec = dynamic_cast<const zvbFcnProtoCtrl*>(cbd->archSpec.get()))
        return categoryOf(spec->GetArgSpec(ArgObjectType::Outport, fDataIdx));
      return categoryOf(client ? client->GetArgSpec(ArgObjectType::Outport, fDataIdx) : nullptr);
    }
    // A model with neither a prototype nor a C++ class interface has no argument specs to read, so
    // its outputs are not returned by value.
    if (!zvbArchSpec::UsesCPPClassForZVB(getRootBD()))
      return std::nullopt;
    // An active mapping hides the model's own class spec: if its step function has no argument
    // specs, the answer is empty rather than taken from archSpec.
    if (cppClient && cppClient->isActive()) {
      if (!cppClient->FPCStepFcnHasArgSpecs())
        return std::nullopt;
      return categoryOf(cppClient->GetArgSpec(ArgObjectType::Outport, fDataIdx));
    }
    const auto* spec = dynamic_cast<const zvbCPPClass*>(cbd->archSpec.get());
    // Only the style that passes ports as arguments has a category per output.
    if (!spec || spec->getStyle() != CPPClassInterfaceStyleType::IOArguments)
      return std::nullopt;
    return categoryOf(spec->GetArgSpec(ArgObjectType::Outport, fDataIdx));
  }
  static std::optional<ArgCategory> categoryOf(const CodeSpecifications::ArgSpec* argument) {
    return argument ? std::optional(argument->category) : std::nullopt;
  }

  bool isReturnedByValue(const VqCoderMappingClient* client, const VqCppMappingClient* cppClient,
                         bool usesMappingPrototype) const {
    // An empty optional compares unequal to Value, so an output that is no argument at all also
    // leaves here with false.
    if (argCategory(client, cppClient, usesMappingPrototype) != ArgCategory::Value)
      return false;
    // The order matters: a by-value output under a variant condition is returned by value without
    // asking about global access. An unconditional one that requires global access is not.
    if (hasVariantCondition(fBlock))
      return true;
    return !ExtOutRequiresGlobalAccess(getRootBD(), fBlock);
  }

  /// An Outport block's signal object sits on its input.
  const krArray* fSigObj;
};

// For variables that must already carry var info, such as those tagged by tagVar. Callers use its
// index to find the port's block again, so a variable without it is a programming error and not an
// empty result.
const ZVBCG::VarInfo& varInfoOf(const CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT_MSG(nullptr != varInfo, "nullptr != varInfo");
  return *varInfo;
}

// The block comes from the variable's own info, not from a data index, which is why the callers
// ignore theirs. Var info without a block gives no "$N", but missing var info asserts.
std::optional<std::string> rootIODollarN(const VQRootBD* root, const CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT_MSG(varInfo != nullptr, "cgVarInfo != nullptr");
  if (!varInfo->block)
    return std::nullopt;
  return ZVBCG::getNameSpace(root).getRootIODollarN(varInfo->block);
}

/// Steps 2 and 3 of the root port grouping rule: data of a code target's model reference joins a group only where it
/// crosses tasks, or has a storage class of the new kind.
bool shouldGroupRootIO(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi) {
  // Each path returns either false or isDefaultGrouping, so this function can hold an element back
  // but never forces one into a group. For targets other than Code, isDefaultGrouping alone
  // decides.
  if (vgi.getRootBD()->getMdlRefTgtType() != MdlRefTgtType::Code)
    return data.isDefaultGrouping;
  if (VQFEAT_UnstructuredNewStorageClassAtMdlRefIO.value() > 0) {
    const ZVB_CORE::CoderDI* coderDI = ZVB_CORE::CoderDITag::getCoderDI(data.var);
    // Checked before the data transfer test so that a Custom class of the new kind can qualify
    // without crossing tasks. With the feature off, the same variable has to be a data transfer
    // variable.
    if (coderDI && coderDI->isNewStorageClass() && coderDI->filteredStorageClass() == ssZVBStorageType::Custom)
      return data.isDefaultGrouping;
  }
  // For instance, an ordinary input of a code target reference that stays within one task is
  // refused here even when isDefaultGrouping is true.
  if (!vgi.isDataTransferVar(data.var))
    return false;
  return data.isDefaultGrouping;
}

/// The checks that root inputs and outputs share; only the symbolic-dimension message and default group differ.
template <class SymbolicDimsMessage>
void checkRootIOCoderGroup(const VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi,
                           const std::string& defaultGroupName, SymbolicDimsMessage symbolicDimsMessage) {
  // The group must already be resolved, since it is dereferenced without a test. The checks run in
  // sequence and each throws, so an element that breaks several rules reports only the first.
  const CoderDataGroup& group = *data.group;
  const std::string& model = vgi.getCompBD()->getRootBD()->getName();
  const std::string& userName = group.userProvidedName;
  // Only a matrix type can have symbolic dimensions, so scalars pass. A matrix that has them is
  // rejected in the default group of its kind, and in other groups only when the dynamic
  // initialization feature is on.
  if (holdsSymbolicDimsInExportedScope(group, data.var)) {
    const auto* matrix = CG::MatrixType::cast(data.var->type());
    const bool hasSymbolicDims = matrix && matrix->hasSymbolicDimensions();
    if (hasSymbolicDims &&
        (group.getName() == defaultGroupName || VQFEAT_SymbolicDimensionForDynamicInitCoderGroup.value() > 0))
      vq::throwError(symbolicDimsMessage(model, userName));
  }
  // This does not depend on the group's properties: with function prototype control in use, any
  // root port that reaches this check is rejected.
  if (vgi.getZvbCtx()->isFcnProtoCtrlInUse())
    vq::throwError(Vequor::Data::RootIOGroupOnSignalWithFPC(model, userName));
  const VQRootBD* root = vgi.getRootBD();
  // All three conditions are needed for the error. A legacy storage class group passes, and so
  // does a reusable interface whose root ports are part of the model data.
  if (!group.getIsLegacyStorageClass() && root->getCodeInterfacePackaging() == CodeInterfacePackaging::Reusable &&
      root->getZVBIOPassedAs() != RootIOPassing::PartOfModelData)
    vq::throwError(Vequor::Data::RootIOGroupOnSignalWithReuseableInterface(model, userName));
}

// A storage class explicitly set to Auto counts as no storage class of its own.
bool hasOwnStorageClass(const ZVB_CORE::CoderDI* coderDI) {
  return coderDI->isStorageClassSpecified() && coderDI->filteredStorageClass() != ssZVBStorageType::Auto;
}

} // namespace

namespace ExternalInputs {

// Accepts Auto ports and those whose class counts as non-exported, which are the ports that tagVar
// leaves with the plain input type.
bool isInGroup(const VQCompBD* cbd, int dataIdx) {
  const VQBlock* block = cbd->getExternalInportBlock(dataIdx);
  VQ_ASSERT_MSG(block, "blk");
  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(block, 0);
  return isRootInputNonExported(cbd, coderDI) || coderDI->filteredStorageClass() == ssZVBStorageType::Auto;
}

void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi) {
  // With the feature off the field keeps its initial false and the port is not looked up.
  if (VQFEAT_UnstructuredNewStorageClassAtMdlRefIO.value() < 1)
    return;
  // The port is found through the variable, so data.var must be set before this runs.
  const VQBlock* block = vgi.getCompBD()->getExternalInportBlock(varInfoOf(data.var).index);
  data.isNewStorageClassAtModelRefIO = GetCoderDIForSignal(block, 0)->isNewStorageClassAtModelRefIO();
}

bool shouldGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, const VQCompBD*) {
  // Function-call inputs stay out of coder data groups in every configuration, including default
  // grouping. Outputs have no such test.
  if (vgi.getRootBD()->getZVBTypeContext()->getVQIndexForCGType(data.var->type()) == VQ_FCN_CALL)
    return false;
  return shouldGroupRootIO(data, vgi);
}

void checkCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, CoderGroupImplementation) {
  checkRootIOCoderGroup(data, vgi, vgi.getCompBD()->getCoderGroupMappingInfo()->getDefaultRootInputsCoderGroupName(),
                        [](const std::string& model, const std::string& group) {
                          return Vequor::Data::CoderGroupRootInputsWithSymbDim(model, group);
                        });
}

std::optional<std::string> dollarN(const VQRootBD* root, int, CG::Var* var) {
  return rootIODollarN(root, var);
}

bool isNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var) {
  // The type test runs first: an external or custom input is refused before the more specific
  // question is asked.
  return varInfoOf(var).varType == ZVBCG::ZVB_CG_ROOT_INPUT_VAR &&
         IsVarGroupElemNeededForExternalInput(cbd, dataIdx, var);
}

CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  // A new helper for each variable, because it remembers the signal object of its one port.
  ExternInportHelper helper(vgi, dataIdx, scope);
  return createRootIOVar(helper);
}

ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data) {
  return GetCoderDIForSignal(cbd->getExternalInportBlock(varInfoOf(data.var).index), 0);
}

// Besides returning the name, this records on the element whether the port has a storage class of
// its own. Until it has run, hasOwnStorageClass is still the default false.
std::string mappedGroupName(PopulateVarGroupsFcnIF&, VarGroupElementData& data, const VQCompBD* cbd) {
  data.hasOwnStorageClass = hasOwnStorageClass(coderDI(cbd, data));
  return cbd->getCoderGroupMappingInfo()->getRootInputCoderGroupName(
      cbd->getExternalInportBlock(varInfoOf(data.var).index));
}

} // namespace ExternalInputs

namespace ExternalOutputs {

bool isInGroup(const VQCompBD* cbd, int dataIdx) {
  const VQBlock* block = cbd->getExternalOutportBlock(dataIdx);
  VQ_ASSERT_MSG(block, "blk");
  // Virtual outports are ruled out before their storage class is looked at, so even an Auto one
  // does not join.
  if (RootOutportIsVirtualInZVB(block))
    return false;
  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(block, 0);
  return isRootOutputNonExported(cbd, coderDI) || coderDI->filteredStorageClass() == ssZVBStorageType::Auto;
}

bool shouldGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, const VQCompBD*) {
  return shouldGroupRootIO(data, vgi);
}

void checkCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, CoderGroupImplementation) {
  checkRootIOCoderGroup(data, vgi, vgi.getCompBD()->getCoderGroupMappingInfo()->getDefaultRootOutputsCoderGroupName(),
                        [](const std::string& model, const std::string& group) {
                          return Vequor::Data::CoderGroupRootOutputsWithSymbDim(model, group);
                        });
}

std::optional<std::string> dollarN(const VQRootBD* root, int, CG::Var* var) {
  return rootIODollarN(root, var);
}

bool isNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var) {
  // As for inputs, only the plain output type can be needed; external and custom outputs fail on
  // the first test.
  return varInfoOf(var).varType == ZVBCG::ZVB_CG_ROOT_OUTPUT_VAR && IsVarGroupElemNeededForExternalOutput(cbd, dataIdx);
}

CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  ExternOutportHelper helper(vgi, dataIdx, scope);
  return createRootIOVar(helper);
}

ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data) {
  return GetCoderDIForSignal(cbd->getExternalOutportBlock(varInfoOf(data.var).index), 0);
}

// Also sets hasOwnStorageClass on the element, so code that reads the field must run after this
// lookup.
std::string mappedGroupName(PopulateVarGroupsFcnIF&, VarGroupElementData& data, const VQCompBD* cbd) {
  data.hasOwnStorageClass = hasOwnStorageClass(coderDI(cbd, data));
  return cbd->getCoderGroupMappingInfo()->getRootOutputCoderGroupName(
      cbd->getExternalOutportBlock(varInfoOf(data.var).index));
}

} // namespace ExternalOutputs

} // namespace VQCG
