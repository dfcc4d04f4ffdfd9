// The names of the functions of a subsystem's methods: registered before the record file is written, and written
// back into the subsystem's "System" record.

#include "zvbgen/systems/MethodNames.h"

#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/SystemContents.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/SFSConfig.h"
#include "ir_context/ZVBContext.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "support/Strings.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

#include <fmt/format.h>

namespace {

using CodeSpecifications::FunctionMappingType;
using CodeSpecifications::ModelElementType;
using namespace VQCG;

/// What a system's compile information and its block say about one method.
class SystemMethods {
public:
  // Binds references into the block's compile information instead of copying it, so the block must
  // be non-null and must outlive this object. The member order matters: has_ and empty_ are
  // initialized from system_, which therefore has to be declared before them.
  explicit SystemMethods(const SubsystemBlock* block)
      : block_(block), system_(*block->GetSubsystemCompInfo()), has_(system_.methods), empty_(system_.emptyMethods) {}

  const SystemMethodFlags& has() const { return has_; }
  const SystemMethodFlags& empty() const { return empty_; }
  /// The system has the method, and the method has something to do.
  bool runs(bool SystemMethodFlags::*method) const { return has_.*method && !(empty_.*method); }
  // Setting up runtime resources counts as start work: the start function is dropped only when
  // both flags are set. With an empty start but a non-empty setupRuntimeResources the result is
  // still true. The methods flags are not consulted here.
  bool needsStart() const { return !(empty_.start && empty_.setupRuntimeResources); }
  // A block that folds its start code into system initialize needs the function even when its own
  // initialize method is absent or empty, because the start code has to live there.
  bool needsSystemInitialize() const {
    return runs(&SystemMethodFlags::systemInitialize) || block_->combinesStartIntoSystemInitialize();
  }
  bool needsFinalizeDims() const { return block_->needsFinalizeDimsFcn(); }
  bool needsSetDims() const { return block_->SSNeedSetDimsFcn(); }
  bool isLinearlyImplicit() const { return block_->getGrBlockDiagram()->modelIsLinearlyImplicit(); }
  // Both tests are needed. The first says that the whole diagram is a model reference target, the
  // second that this block is the hidden root of its own compiled diagram, so an ordinary
  // subsystem inside a referenced model gives false.
  bool isModelReferenceRoot() const {
    const VQRootBD* bd = block_->getGrBlockDiagram();
    return bd->isModelReferenceTarget() && block_ == block_->getCompBd()->getHiddenRootSubsystem();
  }
  // The form comes from the call graph node of the system, which is dereferenced unchecked, so the
  // call graph must exist before any caller asks.
  ZVBSysCode codeForm() const { return system_.getChildCallGraph()->getZVBSystemCode(); }
  // True only for the two function forms, reused and non-reused. Every other code, ZVBSYS_INLINED
  // included, gives false.
  bool isFunction() const { return codeForm() == ZVBSYS_NONREUSED_FCN || codeForm() == ZVBSYS_REUSED_FCN; }

private:
  const SubsystemBlock* block_;
  const bdCompInfo& system_;
  const SystemMethodFlags& has_;
  const SystemMethodFlags& empty_;
};

// ---------------------------------------------------------------------------------------------------------------------
// Registration.

struct MethodRequest {
  SystemFcnEnum kind;
  // A view and not a copy. It points at the string literals of the table in registerAll, which
  // live as long as the program.
  std::string_view text;
};

// Decides which methods of one block need a name, builds an identifier request for each and
// registers it. The work runs from registerAll through registerMethod, which picks between one
// name per rate and a single name. An instance is meant for one block and one call of registerAll.
class MethodNamer {
public:
  // The two names are kept as views, so the caller's strings must stay alive until registerAll
  // returns. The block is dereferenced at once by methods_ and must not be null.
  MethodNamer(ZVBInfo* info, const SubsystemBlock* block, std::string_view baseName, std::string_view functionName,
              bool isUserNamed, int systemId)
      : info_(info), cbd_(info->cbd), bd_(info->bd), block_(block), methods_(block), baseName_(baseName),
        functionName_(functionName), systemId_(systemId) {
    // The root of a referenced model never counts as user named, whatever the caller passes. The
    // member isUserNamed_ has to be set before standaloneInit_, which reads it.
    const bool isMdlRefRoot = methods_.isModelReferenceRoot();
    isUserNamed_ = isUserNamed && !isMdlRefRoot;
    // A standalone block or one with its own function gets an initialize function, with one
    // exception: a user-given name equal to the model's name on a block that is not a reusable
    // library. For example, a function named "Foo" by the user in model "Foo" gets none, while
    // "Bar" in the same model does.
    standaloneInit_ = !isMdlRefRoot && (block->getTreatAsStandalone() || methods_.isFunction()) &&
                      !(isUserNamed_ && baseName == bd_->getName() && !block->IsReusableLibrarySS());
  }

  void registerAll() {
    const SystemMethodFlags& has = methods_.has();
    const SystemMethodFlags& empty = methods_.empty();
    const bool isMdlRefRoot = methods_.isModelReferenceRoot();
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getValidCMappingClient();
    const bool mapsEntryPoints = mapping && mapping->doesCMappingExistForEntryPointFcns();
    const bool combined = block_->RequiresCombinedOutputUpdate();

    // Each row pairs a method with the condition under which it needs a name. All conditions are
    // evaluated while the table is built, before the first registration, and the rows are then
    // registered from top to bottom. The conditions have counterparts in MethodNameWriter::write,
    // so a change to one calls for a look at the other.
    const std::pair<MethodRequest, bool> table[] = {
        {{SETUP_RUNTIME_RESOURCES_FCN, "SetupRTR"}, !empty.setupRuntimeResources},
        {{START_FCN, "Start"}, methods_.needsStart()},
        {{MODEL_INITIALIZE_FCN, "initialize"}, isMdlRefRoot || standaloneInit_},
        {{SYSTEM_INITIALIZE_FCN, "Init"}, methods_.needsSystemInitialize()},
        {{SYSTEM_RESET_FCN, "Reset"}, methods_.runs(&SystemMethodFlags::systemReset)},
        {{OUTPUT_FCN, "Output"},
         mapsEntryPoints && bd_->getMdlRefTgtType() == MdlRefTgtType::Code && !block_->GetIsVequorFunctionBlock()},
        {{UPDATE_FCN, "Update"}, methods_.runs(&SystemMethodFlags::update)},
        {{DERIVATIVE_FCN, "Deriv"}, !combined && methods_.runs(&SystemMethodFlags::derivative)},
        {{PROJECTION_FCN, "Projection"}, methods_.runs(&SystemMethodFlags::projection)},
        {{FORCING_FUNCTION_FCN, "ForcingFunction"},
         methods_.isLinearlyImplicit() && methods_.runs(&SystemMethodFlags::forcingFunction)},
        {{MASS_MATRIX_FCN, "MassMatrix"},
         methods_.isLinearlyImplicit() && methods_.runs(&SystemMethodFlags::massMatrix)},
        {{ZERO_CROSSING_FCN, "ZC"}, methods_.runs(&SystemMethodFlags::zeroCrossing)},
        {{ENABLE_FCN, "Enable"}, methods_.runs(&SystemMethodFlags::enable)},
        {{DISABLE_FCN, "Disable"}, methods_.runs(&SystemMethodFlags::disable)},
        {{FINALIZE_DIMS_FCN, "FinalizeDims"}, methods_.needsFinalizeDims()},
        {{SET_DIMS_FCN, "SetDims"}, methods_.needsSetDims()},
        {{CLEANUP_RUNTIME_RESOURCES_FCN, "CleanupRTR"}, has.cleanupRuntimeResources},
        {{TERMINATE_FCN, "Term"}, true},
        {{CONST_CODE_FCN, "Const"}, true},
    };
    for (const auto& [method, isNeeded] : table)
      if (isNeeded)
        registerMethod(method);
  }

private:
  /// The naming rule that the code mapping gives the method, and whether it is named once per rate instead.
  struct MappedRule {
    // Empty when the mapping has no rule for the method, which makeRequest takes as a reason to
    // fall back on a built-in kind of name.
    std::string rule;
    bool isRateBased = false;
  };

  // Without a KVT target or a mapping client the default result comes back: no rule and not rate
  // based, so the method takes the ordinary path. Otherwise the rule depends on the method and,
  // for initialize and terminate, on whether entry points are mapped.
  MappedRule mappedRule(SystemFcnEnum kind) const {
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getValidCMappingClient();
    if (!bd_->getIsKVTTarget() || !mapping)
      return {};
    const bool mapsEntryPoints = mapping->doesCMappingExistForEntryPointFcns();
    switch (kind) {
    case MODEL_INITIALIZE_FCN:
      // When entry points are mapped, initialize has a rule of its own. Otherwise it shares the
      // default rule for init and terminate functions with terminate, start and system initialize.
      return {mapsEntryPoints ? mapping->getFunctionNamingRule(FunctionMappingType::Initialize)
                              : mapping->getFunctionDefaultsNamingRule(ModelElementType::InitTermFunctions)};
    case TERMINATE_FCN:
      return {mapsEntryPoints ? mapping->getFunctionNamingRule(FunctionMappingType::Terminate)
                              : mapping->getFunctionDefaultsNamingRule(ModelElementType::InitTermFunctions)};
    case START_FCN:
    case SYSTEM_INITIALIZE_FCN: return {mapping->getFunctionDefaultsNamingRule(ModelElementType::InitTermFunctions)};
    case OUTPUT_FCN:
    case UPDATE_FCN:
      // Leaves the rule empty, since the rule for an output or update function is looked up per
      // rate in registerRateFcnName. If registerPerRate then declines, the update function goes on
      // with this empty rule.
      return {.isRateBased = !zvbArchSpec::UsesZVBFcnProtoCtrl(cbd_) && !block_->GetIsVequorFunctionBlock()};
    default: return {mapping->getFunctionDefaultsNamingRule(ModelElementType::ExecutionFunctions)};
    }
  }

  // Builds the request in two layers. The fields common to all blocks come first, and then, for
  // the root of a referenced model only, the kind and perhaps the name are replaced to follow the
  // mapping.
  SFSConfig makeRequest(const MethodRequest& method, const MappedRule& mapped) const {
    const bool isMdlRefRoot = methods_.isModelReferenceRoot();
    const bool isLibrary = !isMdlRefRoot && block_->IsReusableLibrarySS();
    // The call graph is consulted only for a library block. A function already present in the
    // reusable library must keep the name it has there, so mangling is switched off for it.
    const bool isLibraryWritten =
        isLibrary && block_->GetSubsystemCompInfo()->getChildCallGraph()->getAlreadyInReusableLibrary();
    // The mangle source identifies the requester: the model's name or a text derived from the
    // block, then the function name and the method. It is cut to SFSText::kMaxLength below, so a
    // long owner can push the method text out of it.
    const std::string mangleOwner = bd_->GetMangleSrcUseModelName() ? bd_->getName() : IdentifierMangleSrc()(block_);

    SFSConfig request{
        .isFixed = isUserNamed_,
        .noMangle = isLibraryWritten,
        .scopeKind = SFSScopeKind::Global,
        .mdlInfo = isLibrary ? getDefaultNonExpMdlInfo(cbd_) : getDefaultExpMdlInfo(cbd_),
        .kind = SFS_SYSTEM_METHOD,
        .maxLength = cbd_->isBFcnTarget() ? SFSConfig::kUnlimitedLength : info_->maxIdLen,
        .mangleSource =
            vq::truncated(fmt::format("{}{}{}", mangleOwner, functionName_, method.text), SFSText::kMaxLength),
    };
    // A user-given name is composed whole, so "Foo" and "Init" become "Foo_Init". Otherwise the
    // base name, the method and the system token go in as separate parts, which leaves their
    // arrangement to the naming rule.
    if (isUserNamed_) {
      request.name = fmt::format("{}_{}", functionName_, method.text);
    } else {
      request.name = baseName_;
      request.method = method.text;
      request.systemToken = mapSysHId(systemId_);
    }
    if (!isMdlRefRoot)
      return request;

    // For a KVT target outside simulation the outcome depends on the feature and the rule. Feature
    // 0 with no rule keeps SFS_MDLREF_METHOD, feature 1 with no rule gives SFS_ENTRY_FCN, and a
    // non-empty rule gives SFS_CUSTOM_RULE with either value. A simulation target or a target
    // other than KVT keeps the method rule in every case.
    const bool keepsMethodRule = (VQFEAT_ModelEntryNamingRule.value() < 1 && mapped.rule.empty()) || isUserNamed_ ||
                                 !bd_->getIsKVTTarget() || bd_->getMdlRefTgtType() == MdlRefTgtType::Simulation;
    if (keepsMethodRule) {
      request.kind = SFS_MDLREF_METHOD;
    } else {
      // Replaces the base name set above, because an entry function is named after the method
      // itself. The method and system token stay in the request.
      request.name = method.text;
      request.kind = mapped.rule.empty() ? SFS_ENTRY_FCN : SFS_CUSTOM_RULE;
      request.rule = mapped.rule;
    }
    return request;
  }

  /// Output and update functions that follow the code mapping are named once per rate of the model.
  bool registerPerRate(SystemFcnEnum kind, SFSConfig& request) const {
    // Returning false means that nothing was registered and the caller must carry on with the
    // request. The compiled diagram and its root can each veto the rate names, so both are asked.
    const VQCompBD* root = bd_->getCompBd();
    if (bd_->getMdlRefTgtType() != MdlRefTgtType::Code || !methods_.isModelReferenceRoot() ||
        cbd_->suppressesRateEntryNames() || root->suppressesRateEntryNames())
      return false;

    // An output function that also does the update is mapped as the step function. The system
    // function kind stays OUTPUT_FCN in that case, and only the mapping type changes.
    const FunctionMappingType mappingType = kind != OUTPUT_FCN                     ? FunctionMappingType::Update
                                            : bd_->getZVBCombineOutputUpdateFcns() ? FunctionMappingType::Step
                                                                                   : FunctionMappingType::Output;
    const vqengcls::sto::CompileService& rates = root->stoService();
    // Without multitasking a single function serves all rates, which the empty rate id expresses.
    if (!rates.isMultiTasking()) {
      registerRateFcnName(cbd_, *info_->globalVariableNames, request, kind, baseName_, mappingType, "");
      return true;
    }
    // When rates 0 and 1 are equal they share one function, and rate 1 is skipped. With three
    // rates this registers "0" and "2", or "0", "1" and "2" if they differ. The same request
    // object is passed each time, so fields set for one rate remain until a later call overwrites
    // them.
    for (int tid = 0; tid < rates.rootTsTable().getNumTs(); ++tid)
      if (tid != 1 || !rates.tid01Eq())
        registerRateFcnName(cbd_, *info_->globalVariableNames, request, kind, baseName_, mappingType,
                            std::to_string(tid));
    return true;
  }

  // The per-rate path is tried first and ends the work when it succeeds, because
  // registerRateFcnName has then stored the names itself.
  void registerMethod(const MethodRequest& method) {
    const MappedRule mapped = mappedRule(method.kind);
    SFSConfig request = makeRequest(method, mapped);
    if (mapped.isRateBased && registerPerRate(method.kind, request))
      return;
    // The output method gets no suffixed name here. Its entry is the subsystem's own function
    // name, which addSystemMethodFcnNames adds after registerAll.
    if (method.kind == OUTPUT_FCN)
      return;

    std::string id = registerId(cbd_, request);
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getValidCMappingClient();
    // Tells the mapping client which name the initialize function really received, since
    // registration may settle on another than requested. This has to come before the id is moved
    // into the global variable names below.
    if (method.kind == MODEL_INITIALIZE_FCN && bd_->getMdlRefTgtType() == MdlRefTgtType::Code && mapping &&
        mapping->FPCStepFcnHasArgSpecs())
      VqCoderMappingClient::getInstance()->setRegisteredFunctionName("Initialize", "", id);
    info_->globalVariableNames->addFcn(functionName_, method.kind, std::move(id));
  }

  ZVBInfo* info_;
  const VQCompBD* cbd_;
  const VQRootBD* bd_;
  const SubsystemBlock* block_;
  SystemMethods methods_;
  std::string_view baseName_;
  std::string_view functionName_;
  int systemId_;
  bool isUserNamed_ = false;
  bool standaloneInit_ = false;
};

// ---------------------------------------------------------------------------------------------------------------------
// The fields of the record.

class MethodNameWriter {
public:
  // An inlined system has no function of its own, so its base is "none" and its compile
  // information is not asked for a function name. The base is worked out through methods_, which
  // must therefore be declared before base_.
  MethodNameWriter(const ZVBInfo* info, const SubsystemBlock* block)
      : info_(info), block_(block), methods_(block),
        base_(methods_.codeForm() == ZVBSYS_INLINED ? "none"
                                                    : block->GetSubsystemCompInfo()->getZvbCompInfo()->functionName) {}

  // Writes one string field per method that applies and leaves out the others, so a missing field
  // means that the system lacks the method.
  void write() const {
    const SystemMethodFlags& has = methods_.has();
    const SystemMethodFlags& empty = methods_.empty();
    const VQRootBD* bd = info_->bd;
    const bool isMdlRefRoot = methods_.isModelReferenceRoot();
    const bool standaloneInit = !isMdlRefRoot && (block_->getTreatAsStandalone() || methods_.isFunction());
    const bool outputInUpdate = block_->getGrBlockDiagram()->callsOutputInUpdate() && block_->getOutputCalledInUpdate();
    // Chooses between the two ways to record output and update: one OutputUpdateFcn, or separate
    // OutputFcn and UpdateFcn. The fields below test this flag with opposite signs, so the two
    // forms never occur in the same record.
    const bool isCombinedForm = !BlockUpdateMethodExists(block_) && !outputInUpdate;
    const bool isCombinable = !block_->RequiresCombinedOutputUpdate();
    const bool isImplicit = bd->modelIsLinearlyImplicit();

    field("SetupRuntimeResourcesFcn", SETUP_RUNTIME_RESOURCES_FCN, !empty.setupRuntimeResources);
    field("StartFcn", START_FCN, methods_.needsStart());
    // This field and the next look up the same kind and so the same registered name. At most one
    // is written, because standaloneInit is false for the root of a referenced model.
    field("ModelInitializeFcn", MODEL_INITIALIZE_FCN, isMdlRefRoot);
    field("StandaloneInitializeFcn", MODEL_INITIALIZE_FCN, standaloneInit);
    field("SystemInitializeFcn", SYSTEM_INITIALIZE_FCN, methods_.needsSystemInitialize());
    field("SystemResetFcn", SYSTEM_RESET_FCN, methods_.runs(&SystemMethodFlags::systemReset));
    field("OutputUpdateFcn", OUTPUT_FCN,
          isCombinedForm && (has.output || has.update || isFunctionCallSubsystem(block_) ||
                             bd->getZVBContext()->combinesOutputUpdateFcns()));
    // A block whose output is called in its update records an output function even if the output
    // flag is not set.
    field("OutputFcn", OUTPUT_FCN, !isCombinedForm && (has.output || outputInUpdate));
    field("UpdateFcn", UPDATE_FCN, !isCombinedForm && methods_.runs(&SystemMethodFlags::update));
    // These names come ready-made from the block and bypass the lookup by kind. An event called
    // "Foo" gives the field "ModelWideEventFcnFoo".
    for (const auto& [event, function] : block_->modelWideEventFcnNames)
      writer()->wrStringParam("ModelWideEventFcn" + event, function);
    field("DerivativeFcn", DERIVATIVE_FCN, isCombinable && methods_.runs(&SystemMethodFlags::derivative));
    field("ProjectionFcn", PROJECTION_FCN, isCombinable && methods_.runs(&SystemMethodFlags::projection));
    field("ForcingFunctionFcn", FORCING_FUNCTION_FCN,
          isCombinable && isImplicit && methods_.runs(&SystemMethodFlags::forcingFunction));
    field("MassMatrixFcn", MASS_MATRIX_FCN,
          isCombinable && isImplicit && methods_.runs(&SystemMethodFlags::massMatrix));
    field("ZeroCrossingFcn", ZERO_CROSSING_FCN, methods_.runs(&SystemMethodFlags::zeroCrossing));
    field("EnableFcn", ENABLE_FCN, methods_.runs(&SystemMethodFlags::enable));
    field("DisableFcn", DISABLE_FCN, methods_.runs(&SystemMethodFlags::disable));
    field("FinalizeDimsFcn", FINALIZE_DIMS_FCN, methods_.needsFinalizeDims());
    field("SetDimsFcn", SET_DIMS_FCN, methods_.needsSetDims());
    field("CleanupRuntimeResourcesFcn", CLEANUP_RUNTIME_RESOURCES_FCN, has.cleanupRuntimeResources);
    field("TerminateFcn", TERMINATE_FCN, true);
    field("ConstCodeFcn", CONST_CODE_FCN, true);
  }

private:
  vqs::writer::blockDiagram* writer() const { return getRecordWriter(info_); }

  // The suffix is derived from the kind and not from the field name, so two fields with the same
  // kind fall back to the same text.
  void field(std::string_view name, SystemFcnEnum kind, bool isWritten) const {
    if (isWritten)
      writeSystemFcnNameField(info_, name, base_, kind, ZVBCG::SystemMethodSuffix(kind));
  }

  const ZVBInfo* info_;
  const SubsystemBlock* block_;
  SystemMethods methods_;
  std::string base_;
};

// The three spellings of one function: base starts the name used with a mapping rule, label is the
// key reported to the mapping client, and suffix is appended to the system's base name.
struct RateFunction {
  std::string_view base;
  std::string_view label;
  std::string_view suffix;
};

// Step and output have an empty suffix, as they carry the system's base name unchanged, while
// update needs one to differ from them. Any other mapping type is treated as update.
RateFunction rateFunctionOf(FunctionMappingType mappingType) {
  switch (mappingType) {
  case FunctionMappingType::Step: return {"step", "Step", ""};
  case FunctionMappingType::Output: return {"output", "Output", ""};
  default: return {"update", "Update", "Update"};
  }
}

} // namespace

void addSystemMethodFcnNames(ZVBInfo* info, const SubsystemBlock* block, std::string_view baseName,
                             std::string_view functionName, bool isUserNamed, int systemId) {
  if (!block)
    return;
  vq::throwIfError(vq::catchDiagnostic([&] {
    // The namer is a temporary that lasts for this statement only, so the views it holds cannot
    // outlive the arguments.
    MethodNamer(info, block, baseName, functionName, isUserNamed, systemId).registerAll();
    info->globalVariableNames->addFcn(functionName, OUTPUT_FCN, std::string(functionName));
  }));
}

void registerRateFcnName(const VQCompBD* cbd, GlobalVariableNames& names, SFSConfig& request, SystemFcnEnum kind,
                         std::string_view systemBaseName, FunctionMappingType mappingType, std::string_view rateId) {
  const RateFunction function = rateFunctionOf(mappingType);
  // With the rate id "2" a step function has the base "step2" and the suffix "TID2", and an update
  // function has "update2" and "UpdateTID2". An empty rate id leaves "step" with no suffix, and
  // "update" with "Update".
  const std::string base = fmt::format("{}{}", function.base, rateId);
  std::string suffix(function.suffix);
  if (!rateId.empty())
    suffix += fmt::format("TID{}", rateId);

  VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
  const std::string rule = mapping ? mapping->getFunctionNamingRule(mappingType, rateId) : std::string();
  // The order of the branches is the order of precedence. A rule from the mapping wins over
  // everything, even for a name the user had fixed, so isFixed is cleared. After it come the
  // built-in update rule, the entry name for a step function with argument specifications, and
  // last the plain system name.
  if (!rule.empty()) {
    request.kind = SFS_CUSTOM_RULE;
    request.rule = rule;
    request.name = base;
    request.isFixed = false;
  } else if (mappingType == FunctionMappingType::Update) {
    request.kind = SFS_CUSTOM_RULE;
    request.rule = "$N$F$M";
    request.name = systemBaseName;
    request.method = suffix;
  } else if (mapping && mapping->FPCStepFcnHasArgSpecs() &&
             cbd->getRootBD()->getMdlRefTgtType() == MdlRefTgtType::Code) {
    request.isFixed = false;
    request.kind = SFS_ENTRY_FCN;
    request.name = base;
  } else {
    // Here the name is taken as composed: base name "Foo" and rate "2" give "FooTID2".
    request.kind = SFS_VERBATIM;
    request.name = fmt::format("{}{}", systemBaseName, suffix);
    // With no rate the function is the system's own, whose name is already given. It is only
    // reported to the mapping client, and the early return skips both the registration and the
    // entry in names.
    if (rateId.empty()) {
      if (mapping)
        mapping->setRegisteredFunctionName(std::string(function.label), "", std::string(systemBaseName));
      return;
    }
  }

  std::string id = registerId(cbd, request);
  // Reports the id that registration returned, not the requested name. It has to precede the move
  // of id in the next statement.
  if (mapping)
    mapping->setRegisteredFunctionName(std::string(function.label), std::string(rateId), id);
  names.addFcn(systemBaseName, kind, std::move(id));
}

void writeSystemFcnNameField(const ZVBInfo* info, std::string_view field, std::string_view baseName, SystemFcnEnum kind,
                             std::string_view suffix) {
  std::string value;
  if (baseName == "none") {
    value = fmt::format("none{}", suffix);
  } else {
    // A method whose registration was skipped keeps the name that its kind implies.
    const std::optional<std::string> registered = info->globalVariableNames->getMethodName(baseName, kind);
    // With base name "Foo", suffix "_Init" and nothing registered the value is "Foo_Init". A
    // registered name replaces the whole text, base name included.
    value = registered ? *registered : fmt::format("{}{}", baseName, suffix);
  }
  getRecordWriter(info)->wrStringParam(field, value);
}

// The block must not be null here, unlike in addSystemMethodFcnNames, because the writer's
// constructor reads its compile information.
void writeSystemMethodNames(const ZVBInfo* info, const SubsystemBlock* block) {
  MethodNameWriter(info, block).write();
}
