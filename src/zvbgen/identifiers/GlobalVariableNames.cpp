// The global identifiers of a build: their default names, the order of their registration, and the "GlobalScope"
// record that hands them to the templates.
#include "vqcg_impl/identifiers/GlobalVariableNames.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/NameSpace.h"
#include "ir_context/ZVBContext.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/identifiers/InternalIdentifiers.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

#include <algorithm>

namespace {

using IdentifierDefault = GlobalVariableNames::IdentifierDefault;
using GlobalIdentifierKind = GlobalVariableNames::GlobalIdentifierKind;

// Each row holds a lookup key, a long name and a short name. `baseNameOf` picks one by the model's
// naming style, so `tDWork` starts as "DWork" in the classic style and as "DW" in the shortened
// one. Rows are registered from top to bottom, after the model-dependent rows that
// `fillDefaultNames` puts into the groups.
constexpr IdentifierDefault kDefaultVariableNames[] = {
    {"tDefaultParameters", "DefaultParameters", "DefaultP"},
    {"tBlockIO", "B", "B"},
    {"tContState", "X", "X"},
    {"tPeriodicStateInd", "PeriodicIndX", "PeriodicIndX"},
    {"tPeriodicStateRng", "PeriodicRngX", "PeriodicRngX"},
    {"tXdot", "Xdot", "XDot"},
    {"tXdis", "Xdis", "XDis"},
    {"tXAbsTol", "XAbsTol", "XAbsTol"},
    {"tXPerturbMin", "XPtMin", "XPtMin"},
    {"tXPerturbMax", "XPtMax", "XPtMax"},
    {"tOutput", "Y", "Y"},
    {"tOutputSize", "YSize", "YSize"},
    {"tDWork", "DWork", "DW"},
    {"tPrevZCState", "PrevZCSigState", "PrevZCX"},
    {"tZCSignalValue", "ZCSignalValue", "ZCV"},
    {"tMassMatrixGlobal", "MassMatrixGlobal", "MassMatrix"},
    {"tODE8Const", "NSTAGES", "NSTAGES"},
    {"tConstParamStruct", "ConstP", "ConstP"},
    {"tConstParamWithInitStruct", "ConstWithInitP", "ConstInitP"},
    {"tInvariantSignals", "InvariantSignals", "Invariant"},
    {"tMdlRefTimingBridge", "TimingBridge", "TimingBrdg"},
    {"tMdlRefGlobalTID", "GlobalTID", "GlobalTID"},
    {"tModelObject", "Object", "Obj"},
    {"tMachineLocalData", "Machine", "MachLocal"},
    {"tRTM", "RTM", "RTM"},
    {"tRte", "Rte", "Rte"},
    {"tSelf", "Self", "Self"},
};

// Same layout as the variable table. The rows whose keys end in "Tag" are conditional:
// `isRowSkipped` drops them by target language or by the use of AUTOSAR, and a dropped key has no
// pair in the finished table.
constexpr IdentifierDefault kDefaultTypeNames[] = {
    {"tParametersType", "Parameters", "P"},
    {"tBlockIOType", "BlockIO", "B"},
    {"tBlockIOTypeTag", "tag_BlockIO", "tag_B"},
    {"tContStateType", "ContinuousStates", "X"},
    {"tPeriodicStateIndType", "PeriodicStateInd", "PeriodicIndX"},
    {"tPeriodicStateRngType", "PeriodicStateRng", "PeriodicRngX"},
    {"tXdotType", "StateDerivatives", "XDot"},
    {"tXdisType", "StateDisabled", "XDis"},
    {"tXAbsTolType", "CStateAbsTol", "CStateAbsTol"},
    {"tXPerturbMinType", "CXPerturbMin", "CXPtMin"},
    {"tXPerturbMaxType", "CXPerturbMax", "CXPtMax"},
    {"tOutputType", "ExternalOutputs", "ExtY"},
    {"tOutputSizeType", "ExternalOutputSizes", "ExtYSize"},
    {"tDWorkType", "D_Work", "DW"},
    {"tDWorkTypeTag", "tag_D_Work", "tag_DW"},
    {"tPrevZCStateType", "PrevZCSigStates", "PrevZCX"},
    {"tPrevZCStateTypeTag", "tag_PrevZCSigStates", "tag_PrevZCX"},
    {"tZCSignalValueType", "ZCSignalValues", "ZCV"},
    {"tMassMatrixGlobalType", "MassMatrixGlobal", "MassMatrix"},
    {"tConstBlockIOType", "ConstBlockIO", "ConstB"},
    {"tConstBlockIOTypeTag", "tag_ConstBlockIO", "tag_ConstB"},
    {"tConstParamType", "ConstParam", "ConstP"},
    {"tConstParamWithInitType", "ConstParamWithInit", "ConstInitP"},
    {"tMachineLocalDataType", "MachineLocalData", "MachLocal"},
    {"tRTMType", "rtRTM", "RTM"},
    {"tRteType", "rtRte", "Rte"},
    {"tSelfType", "Self", "Self"},
};

// These rows are registered by `mangleConstValue` alone, as fixed names. `mangle` keeps the
// resulting pairs at the head of the table.
constexpr IdentifierDefault kChildStructureNames[] = {
    {"tChildBlkStruct", "rts", "rts"},
    {"tTID", "tid", "tid"},
    {"tControlPortIdx", "controlPortIdx", "controlPortIdx"},
    {"tChildModels", "childModels", "childModels"},
};

/// Written first in every "GlobalScope" record.
constexpr std::pair<std::string_view, std::string_view> kGlobalScopeConstants[] = {
    {"tTIDType", "int_T"},       {"tControlPortIdxType", "int_T"}, {"tInf", "rtInf"}, {"tInfType", "real_T"},
    {"tMinusInf", "rtMinusInf"}, {"tMinusInfType", "real_T"},      {"tNaN", "rtNaN"}, {"tNaNType", "real_T"},
};

/// Room in the table for the set-up pairs and one `mangle`: each coder data group adds at most three pairs.
std::size_t identifierTableCapacity(const VQRootBD* root) {
  // The result feeds a `reserve`, so it affects reallocation and not which pairs fit. A model with
  // four coder data groups gets 81 + 3 * 4 = 93 places; without a code generation model the fixed
  // part stands alone.
  constexpr std::size_t kFixedPairs = 81;
  const VQCG::CGModel* model = VQCG::getCastedCGModel(root);
  return model ? kFixedPairs + 3 * static_cast<std::size_t>(model->getCoderGroupManager()->getNumCoderDataGroups())
               : kFixedPairs;
}

/// The row keys that depend on the language or on AUTOSAR.
bool isRowSkipped(std::string_view key, TargetLang language, bool usesAutosar) {
  // True means that the row is left out. The tag of the constant block I/O depends on the language
  // alone and is kept for C++.
  if (key == "tConstBlockIOTypeTag")
    return language != TargetLang::Cpp;
  // These three tags depend on AUTOSAR alone, whatever the target language.
  if (key == "tBlockIOTypeTag" || key == "tDWorkTypeTag" || key == "tPrevZCStateTypeTag")
    return !usesAutosar;
  return false;
}

// The table pointer is tested first, so a diagram without a parameter reference table counts as
// having no parameters and its section is not queried.
bool hasParameters(const VQCompBD* cbd, AggTableSection section) {
  return cbd->getParamRefTable() && GetRunTimeParamTblSectionInfo(cbd, section).count > 0;
}

bool hasBlockIO(const VQCompBD* cbd, BufferSection section) {
  return cbd->blockIO.size(section) > 0;
}

/// Whether a referenced model makes the pair visible to the models that reference it.
bool isExportedIdentifier(const VQCompBD* cbd, std::string_view key, TargetLang language) {
  // The keys are tested from specific to general. A key whose condition fails to match a branch
  // falls through to the list at the end, which decides for all the rest.
  const VQRootBD* root = cbd->getRootBD();
  // Governs the types of block I/O, work data and zero-crossing state. When it is false, those
  // three type keys match no branch and end as not exported, while their variables are still
  // judged by content.
  const bool typesExported = language == TargetLang::Cpp && !VQFEAT_VQCGGenSingleInstanceMdlRefDW.isOn();
  if (key == "tConstParamWithInitType" || key == "tConstParamWithInitStruct")
    return hasParameters(cbd, AGG_TBL_SEC_CONST_WITH_INIT);
  if (key == "tConstParamType" || key == "tConstParamStruct")
    return hasParameters(cbd, AGG_TBL_SEC_CONST);
  if (key == "tConstBlockIODefine" || key == "tConstBlockIOStruct")
    return hasBlockIO(cbd, BufferSection::Constant);
  // A simulation target does not export the bridge. A code target exports it unless the diagram
  // has an instance timing bridge, and other target types export it without that test.
  if (key == "tMdlRefTimingBridge")
    return root->getMdlRefTgtType() != MdlRefTgtType::Simulation &&
           (root->getMdlRefTgtType() != MdlRefTgtType::Code || !cbd->hasInstanceTimingBridge());
  // An instance-based map belongs to the instance, so there is no global for other models to see.
  // The decision is made by `getMdlRefGlobalTIDMapIsInstanceBased` at the end of the file.
  if (key == "tMdlRefGlobalTID")
    return root->isModelReferenceTarget() && !getMdlRefGlobalTIDMapIsInstanceBased(cbd);
  // When signals and states share one structure, block I/O has no structure of its own to export,
  // and its signals are counted under `tDWork` in the next test instead.
  if (key == "tBlockIO" || (key == "tBlockIOType" && typesExported))
    return !root->getCombineSignalStateStructs() && hasBlockIO(cbd, BufferSection::Global);
  // With combined structures, zero work data and five global signals still export `tDWork`,
  // because the signals live there. With separate structures the same model exports `tBlockIO` and
  // not `tDWork`.
  if (key == "tDWork" || (key == "tDWorkType" && typesExported))
    return cbd->numGlobalDWorks > 0 || (root->getCombineSignalStateStructs() && hasBlockIO(cbd, BufferSection::Global));
  if (key == "tPrevZCState" || (key == "tPrevZCStateType" && typesExported))
    return cbd->getRootCompInfo()->getNumZCEvents() > 0;
  // These keys are exported whatever the model contains. Any key that reaches this point and is
  // not listed is private to the model.
  constexpr std::string_view kAlwaysExported[] = {"tRTM",     "tRTMType",       "tRte",
                                                  "tRteType", "tBlkStructType", "tBlkStructTypeTag"};
  return std::ranges::find(kAlwaysExported, key) != std::end(kAlwaysExported);
}

// The returned view may point into `fromDictionary`, so that string must outlive every use of the
// result. The caller copies the view into its own string at once.
std::string_view baseNameOf(const IdentifierDefault& row, InternalIdentifierStyle style,
                            const InternalIdentifiers* dictionary, std::string& fromDictionary) {
  switch (style) {
  case InternalIdentifierStyle::Classic: return row.longName;
  case InternalIdentifierStyle::Shortened: return row.shortName;
  case InternalIdentifierStyle::Dictionary:
    // A missing dictionary and an entry without text both yield an empty string, which selects the
    // long name. A model can therefore override just some of the names.
    fromDictionary = dictionary ? dictionary->getValue(row.key) : std::string();
    return fromDictionary.empty() ? row.longName : std::string_view(fromDictionary);
  }
  return {};
}

} // namespace

// The groups must be filled before the longest name is measured, since their rows count too.
// Nothing is registered here; that happens in `mangleConstValue` and then `mangle`.
GlobalVariableNames::GlobalVariableNames(VQCompBD* cbd) : cbd_(cbd) {
  const VQRootBD* root = cbd->getRootBD();
  fillDefaultNames();

  // Measures long names only. The result is the allowance that `registerIdentifiers` adds to the
  // length of the model name when it cuts a mangle source, so a dictionary name longer than every
  // default may be shortened there.
  const auto longest = [this](std::span<const IdentifierDefault> rows) {
    for (const IdentifierDefault& row : rows)
      maxNameLength_ = std::max(maxNameLength_, row.longName.size());
  };
  longest(kChildStructureNames);
  longest(kDefaultTypeNames);
  longest(kDefaultVariableNames);
  for (const DefaultNameGroup& rows : groups_)
    longest(rows);

  identifiers_.reserve(identifierTableCapacity(root));
  // The dictionary is opened just for the style that reads it. In the other styles the pointer
  // stays null, which `baseNameOf` accepts.
  if (root->getInternalIdentifier() == InternalIdentifierStyle::Dictionary)
    internalIdentifiers_ = std::make_unique<InternalIdentifiers>(root);
}

// Destroying a `std::unique_ptr` needs the complete type it points to, which the includes above
// provide for `InternalIdentifiers`.
GlobalVariableNames::~GlobalVariableNames() = default;

// Rows go into numbered slots, and the slot number fixes the order of registration within a group:
// `tInput` in slot 0 comes before `tBlkStruct` in slot 4. Slots left empty do no harm, because
// `registerIdentifiers` passes over a row with an empty key. A new row needs a free slot in its
// group, or it replaces another.
void GlobalVariableNames::fillDefaultNames() {
  const VQRootBD* root = cbd_->getRootBD();
  const bool isHrun = cbd_->getIsHrun();
  const bool isAccel = cbd_->compileSupportsAcceleration();
  const bool isBFcn = cbd_->isBFcnTarget();
  const bool isMdlRef = root->isModelReferenceTarget();
  auto& setup = group(GlobalIdentifierKind::SetupStructure);
  auto& types = group(GlobalIdentifierKind::Type);
  auto& variables = group(GlobalIdentifierKind::Variable);

  // The real-time model. A simulation build calls it the block structure.
  if ((isBFcn || isHrun || isAccel) && !isMdlRef) {
    // Set-up rows are registered by `mangleConstValue` as fixed names, so they can be looked up
    // before `mangle` runs. In the other branch the same keys go to the variable and type groups
    // and wait for `mangle`.
    setup[4] = {"tBlkStruct", isHrun ? "rtS" : "S", isHrun ? "rtS" : "S"};
    setup[6] = {"tBlkStructType", "BlkStruct", "BlkStruct"};
    setup[8] = {"tBlkStructTypeTag", "tag_S", "tag_S"};
  } else {
    struct Names {
      std::string_view object, type, tag;
    };
    // A match anywhere in the name of the system target file is enough.
    const bool isNbr = root->getZVBSystemTargetFile().find("nbr") != std::string::npos;
    // The tests run in order: without a real-time model the object is "S", whatever the target;
    // with one, the "nbr" and malloc targets get "rtM" and the others "M". The texts matter
    // further on: `registerIdentifiers` treats "S" and "BlkStruct" as fixed and shared, and frees
    // a reserved "<model>_M" for "M" alone.
    const Names names = !root->getZVBContext()->usesRealTimeModel() ? Names{"S", "BlkStruct", "tag_S"}
                        : isNbr || root->isLVTMallocTarget()        ? Names{"rtM", "rtModel", "tag_rtM"}
                                                                    : Names{"M", "RT_MODEL", "tag_RTM"};
    variables[4] = {"tBlkStruct", names.object, names.object};
    types[6] = {"tBlkStructType", names.type, names.type};
    types[8] = {"tBlkStructTypeTag", names.tag, names.tag};
  }
  // The base name "S" makes `registerIdentifiers` request this row verbatim, although its group is
  // not a fixed one.
  if (root->getGenerateKvtBFunction())
    variables[7] = {"tBlkStructArg", "S", "S"};
  variables[5] = {"tBlkStructPtr", "MPtr", "MPtr"};

  // The external inputs, which a simulation build reaches through pointers.
  if (isBFcn || isAccel) {
    variables[0] = {"tInput", "UPtrs", "UPtrs"};
    variables[2] = {"tInputSize", "USizePtrs", "USizePtrs"};
    types[1] = {"tInputType", "ExternalUPtrs", "ExternalUPtrs"};
    types[3] = {"tInputSizeType", "ExternalUSizePtrs", "ExternalUSizePtrs"};
  } else {
    variables[0] = {"tInput", "U", "U"};
    variables[2] = {"tInputSize", "USize", "USize"};
    types[1] = {"tInputType", "ExternalInputs", "ExtU"};
    types[3] = {"tInputSizeType", "ExternalInputSizes", "ExtUSize"};
  }

  // The macro row carries its argument list in the name. `registerIdentifiers` registers just the
  // part before the parenthesis and puts the arguments back into the stored value.
  if (isBFcn || isAccel)
    group(GlobalIdentifierKind::Macro)[9] = {"tConstBlockIOStruct", "rtC(S)", "rtC(S)"};
  else
    variables[9] = {"tConstBlockIOStruct", isHrun ? "rtC" : "ConstB", isHrun ? "rtC" : "ConstB"};

  // A referenced model moves `tParameters` to the set-up variables, so its name is settled by
  // `mangleConstValue`, and the plain "P" goes under a key of its own. Otherwise "P" is the name
  // of `tParameters` itself and waits for `mangle`.
  if (isMdlRef) {
    group(GlobalIdentifierKind::SetupVariable)[11] = {"tParameters", "rtP", "rtP"};
    variables[12] = {"tParametersNonReused", "P", "P"};
  } else {
    variables[11] = {"tParameters", "P", "P"};
  }
}

// First of the two registration passes. It starts the table afresh with the names needed early and
// leaves `count_` at their end, where `mangle` continues. If the diagram is not compiled for code
// generation, the table stays as it was.
void GlobalVariableNames::mangleConstValue() {
  if (!cbd_->isCompiledForCodeGen())
    return;
  identifiers_.clear();
  count_ = 0;
  registerIdentifiers(kChildStructureNames, GlobalIdentifierKind::SetupStructure, /*isFixed=*/true);
  registerIdentifiers(group(GlobalIdentifierKind::SetupStructure), GlobalIdentifierKind::SetupStructure,
                      /*isFixed=*/true);
  // Unlike the two calls before it, this one is not fixed, so the rows keep the ordinary variant
  // of the request instead of being forced to verbatim.
  registerIdentifiers(group(GlobalIdentifierKind::SetupVariable), GlobalIdentifierKind::SetupVariable,
                      /*isFixed=*/false);
  // The lookups and `writeGlobalScope` read no further than `count_`, so the new pairs become
  // visible here, once the whole pass has succeeded.
  count_ = identifiers_.size();
}

// Second registration pass, which needs `mangleConstValue` before it: a completed run moves
// `count_` past its own pairs, and running again from there would append the same keys a second
// time.
void GlobalVariableNames::mangle() {
  const VQRootBD* root = cbd_->getRootBD();
  const std::string& modelName = root->getName();
  ZVBCG::ZVBCGNameSpaceC& nameSpace = ZVBCG::getNameSpace(root);
  // Drops pairs beyond the settled part, such as those left by a pass that threw before it could
  // update `count_`.
  identifiers_.resize(count_);

  if (!modelName.empty())
    append("ModelClassName", modelName);
  // No global identifier may take the model's name.
  const bool wasInUse = nameSpace.containsKey(ZVBCG_ENV_CODE, modelName);
  // The reservation lasts for the registrations below. It is lifted at the end only if this method
  // introduced it, so a name that was in use beforehand stays in use.
  nameSpace.locallyReserve(ZVBCG_ENV_CODE, modelName);

  // The order of these calls is part of the result. The table keeps it, the "GlobalScope" record
  // is written in it, and a lookup returns the first pair with a matching key. User coder groups
  // lead and synthesized ones follow the defaults.
  registerCoderDataGroupIdentifiers(CoderGroupPass::User);
  registerModelEntryFunctionNames();
  for (const GlobalIdentifierKind kind :
       {GlobalIdentifierKind::Variable, GlobalIdentifierKind::Type, GlobalIdentifierKind::Macro})
    registerIdentifiers(group(kind), kind, /*isFixed=*/false);
  // The model-dependent groups are done by now, so `tInput` from a group precedes `tBlockIO` from
  // the fixed tables.
  registerIdentifiers(kDefaultTypeNames, GlobalIdentifierKind::Type, /*isFixed=*/false);
  registerIdentifiers(kDefaultVariableNames, GlobalIdentifierKind::Variable, /*isFixed=*/false);
  registerCoderDataGroupIdentifiers(CoderGroupPass::Synthesized);
  reserveBlockFunctionNames();

  if (!wasInUse)
    nameSpace.locallyUnreserve(ZVBCG_ENV_CODE, modelName);
  // Makes the pairs of this pass visible to lookups and to the record.
  count_ = identifiers_.size();
}

// Turns each usable row into one request to the identifier registry and appends the answer under
// the row's key. The kind of the group decides on prefix, argument list and export, while the key
// and base name select the special cases of the real-time model. `isFixed` forces the verbatim
// kind for the whole group.
void GlobalVariableNames::registerIdentifiers(std::span<const IdentifierDefault> rows, GlobalIdentifierKind kind,
                                              bool isFixed) {
  const VQRootBD* root = cbd_->getRootBD();
  const std::string& modelName = root->getName();
  ZVBCG::ZVBCGNameSpaceC& nameSpace = ZVBCG::getNameSpace(root);
  const TargetLang language = root->getTargetLang();
  const bool usesAutosar = cbd_->UsesAutosar();
  const bool isMdlRef = root->isModelReferenceTarget();
  const bool isBFcn = cbd_->isBFcnTarget();
  // Any one of these conditions suppresses the "rt" prefix of variables. Without any of them the
  // base name "B" is requested as "rtB".
  const bool noRtPrefix = root->getZVBContext()->usesRealTimeModel() || isBFcn || isMdlRef || cbd_->usesCustomSymbols();
  const E_SFSTYPE baseKind = kind == GlobalIdentifierKind::Type ? SFS_GLOBAL_TYPE : SFS_GLOBAL_VAR;
  // Set-up groups are not data kinds, so their rows get the non-exported model information even in
  // a referenced model.
  const bool isDataKind = kind == GlobalIdentifierKind::Type || kind == GlobalIdentifierKind::Variable ||
                          kind == GlobalIdentifierKind::Macro;
  const std::size_t mangleSourceCapacity = modelName.size() + maxNameLength_;

  for (const IdentifierDefault& row : rows) {
    // Covers the unused slots of a group as well as the tags that do not apply to this build.
    if (row.key.empty() || row.longName.empty() || isRowSkipped(row.key, language, usesAutosar))
      continue;

    std::string fromDictionary;
    const std::string base(baseNameOf(row, root->getInternalIdentifier(), internalIdentifiers_.get(), fromDictionary));
    // The model name enters the mangle source and not the candidate. For a model "plant" and the
    // base name "DW" the source is "plantDW" while the requested name stays "DW". The cut-off
    // keeps the source within the model name plus the longest default name.
    mangleSource_ =
        vq::truncated(isMdlRef || root->GetMangleSrcUseModelName() ? modelName + base : base, mangleSourceCapacity);

    std::string candidate = base;
    const std::size_t argumentsAt = row.longName.find('(');
    if (kind == GlobalIdentifierKind::Variable && !noRtPrefix)
      candidate = "rt" + base;
    else if (kind == GlobalIdentifierKind::Macro) {
      // The arguments are located in the long name, and a macro candidate is cut from the long
      // name too, whatever the naming style. For "rtC(S)" the parenthesis is at index 3, so "rtC"
      // is requested and "(S)" is kept for later.
      VQ_ASSERT_MSG(argumentsAt != std::string_view::npos, "fcnSig");
      candidate = row.longName.substr(0, argumentsAt);
    }

    SFSConfig request{.kind = baseKind, .name = candidate, .mangleSource = mangleSource_};
    request.maxLength =
        isBFcn || cbd_->liftsIdentifierLengthLimit() ? SFSConfig::kUnlimitedLength : root->getMaxZVBIdLen();
    // Room for the "_" that marks the real-time model's own names.
    if (row.key == "tBlkStruct")
      --request.maxLength;
    // Here the variable already carries its "rt" prefix. This replaces the base kind chosen for
    // the group.
    if (cbd_->getIsHrun() && !noRtPrefix)
      request.kind = SFS_VERBATIM;
    // This flag belongs to the request and is separate from the `isFixed` parameter, which changes
    // the kind instead. It depends on the key together with the base name, so a real-time model
    // object called "M" or "rtM" is neither fixed nor shared.
    request.isFixed = row.key == "tChildBlkStruct" || (row.key == "tBlkStruct" && base == "S") ||
                      (row.key == "tBlkStructType" && base == "BlkStruct");
    request.isShared = request.isFixed;
    request.scopeKind = SFSScopeKind::Global;
    // All three conditions must hold for the exported variant: a data kind, a referenced model and
    // a key that `isExportedIdentifier` accepts.
    request.mdlInfo = isDataKind && isMdlRef && isExportedIdentifier(cbd_, row.key, language)
                          ? getDefaultExpMdlInfo(cbd_)
                          : getDefaultNonExpMdlInfo(cbd_);
    // Comes after the other assignments to `kind`, so it overrides them.
    if (isFixed || (row.key == "tBlkStructArg" && base == "S"))
      request.kind = SFS_VERBATIM;

    // The model's "<model>_M" may be reserved for the real-time model; it must stay free for this one.
    std::optional<std::string> reservedModelObject;
    // Saved so that the reservation can be restored with the same description after the
    // registration.
    std::string reservedDescription;
    const std::string modelObject = vq::truncated(modelName + "_M", SFSText::kMaxLength);
    if (row.key == "tBlkStruct" && base == "M") {
      // For the model "plant" this is "plant_M". A reservation is lifted in both places where it
      // may stand, the general one and the local one of the code environment, so that the
      // registration below can get the name.
      if (nameSpace.isReserved(modelObject)) {
        reservedDescription = nameSpace.getReservedDesc(modelObject);
        nameSpace.unreserve(modelObject);
        nameSpace.locallyUnreserve(ZVBCG_ENV_CODE, modelObject);
        reservedModelObject = modelObject;
      } else if (!root->shouldGenerateLVTWapper() && nameSpace.containsKey(ZVBCG_ENV_CODE, modelObject)) {
        // The name is not merely reserved but in use, so it cannot be freed. Throwing here comes
        // before the row has been registered or appended.
        vq::throwError(Vequor::Engine::ZVBReservedIdentifier(modelObject));
      }
    }

    // From here on the code works with the registry's answer, which need not equal the candidate.
    const std::string identifier = registerId(cbd_, request);
    // Puts back exactly what was lifted above. Without this step the reservation would be lost to
    // everything registered after this row.
    if (reservedModelObject) {
      nameSpace.reserve(*reservedModelObject, reservedDescription);
      nameSpace.locallyReserve(ZVBCG_ENV_CODE, *reservedModelObject);
    }

    // The real-time model also claims its name with a trailing "_": for "plant_M" that is
    // "plant_M_". The character taken off the maximum length above keeps this longer form within
    // the limit; with a limit of 31 the identifier gets 30.
    std::optional<std::string> clashingRtmName;
    if (row.key == "tBlkStruct") {
      const std::string underscored = identifier + "_";
      // A clash is only noted here, because the pair is still to be appended. If the name is free,
      // it is reserved both generally and for the code environment.
      if (nameSpace.containsKey(ZVBCG_ENV_CODE, underscored)) {
        clashingRtmName = underscored;
      } else {
        nameSpace.reserve(underscored, "Global RTModel");
        nameSpace.locallyReserve(ZVBCG_ENV_CODE, underscored);
      }
    }

    // A macro gets its arguments back, so the key yields a usable call such as "rtC(S)" and not
    // the bare macro name.
    append(std::string(row.key),
           kind == GlobalIdentifierKind::Macro
               ? vq::truncated(identifier + std::string(row.longName.substr(argumentsAt)), SFSText::kMaxLength)
               : identifier);
    // Stores the name without arguments under a second key. For a macro the two values are
    // "rtC(S)" and "rtC"; for a variable they are equal.
    if (row.key == "tConstBlockIOStruct")
      append("tConstBlockIODefine", identifier);
    // Thrown after the append, and it ends the loop, so the rows that follow are not registered.
    if (clashingRtmName)
      vq::throwError(Vequor::Engine::ZVBReservedIdentifier(*clashingRtmName));
  }
}

// Returns null on success. An `IException` from the writer becomes the returned diagnostic, while
// other exceptions pass through to the caller. The diagram's record file must be open before the
// call.
vqsvDiagnosticImpl* GlobalVariableNames::writeGlobalScope() const {
  const ZVBInfo* info = cbd_->getRootBD()->getZVBInfo();
  VQ_ASSERT_MSG(info && info->writeInfo, "the diagram has no record file open");
  try {
    vqs::writer::blockDiagram* writer = info->writeInfo->getWriter();
    writer->wrElementStart("GlobalScope");
    for (const auto& [key, value] : kGlobalScopeConstants)
      writer->wrStringParam(key, value);
    // Writes the settled pairs in the order of registration; anything beyond `count_` is left out.
    for (std::size_t i = 0; i < count_; ++i)
      writer->wrStringParam(identifiers_[i].first, identifiers_[i].second);
    writer->wrElementEnd();
  } catch (const foundation::core::except::IException& exception) {
    return vqsvCreateDiagnosticFromIException(exception);
  }
  return nullptr;
}

// Linear search for an exact key among the settled pairs. The first match wins and the caller gets
// a copy, so a later `updateIDMangled` does not alter a result already handed out.
std::optional<std::string> GlobalVariableNames::lookupIdentifier(std::string_view key) const {
  const auto settled = std::span(identifiers_).first(count_);
  const auto found = std::ranges::find(settled, key, [](const auto& pair) { return std::string_view(pair.first); });
  return found == settled.end() ? std::nullopt : std::optional(found->second);
}

// Several keys may share one identifier, and the pair appended earliest wins. When the constant
// block I/O is a variable, its struct and define keys hold the same name, and the struct key comes
// first.
std::optional<std::string> GlobalVariableNames::lookupKey(std::string_view identifier) const {
  const auto settled = std::span(identifiers_).first(count_);
  const auto found =
      std::ranges::find(settled, identifier, [](const auto& pair) { return std::string_view(pair.second); });
  return found == settled.end() ? std::nullopt : std::optional(found->first);
}

// Replaces the value of the first settled pair with this key and leaves the name space untouched,
// so neither the old nor the new identifier is released or reserved here. An unknown key returns
// false and adds nothing.
bool GlobalVariableNames::updateIDMangled(std::string_view key, std::string_view identifier) {
  const auto settled = std::span(identifiers_).first(count_);
  const auto found = std::ranges::find(settled, key, [](const auto& pair) { return std::string_view(pair.first); });
  if (found == settled.end())
    return false;
  found->second = identifier;
  return true;
}

namespace {

// The separator keeps name and number apart: without it, system "A1" with kind 2 and system "A"
// with kind 12 would both give "A12". All access to `methodNames_` by system and kind must build
// its key here.
std::string makeMethodKey(std::string_view system, VQCG::SystemFcnEnum kind) {
  return std::string(system) + "---FCN_ENUM---" + std::to_string(static_cast<int>(kind));
}

} // namespace

// Yields one name per stored pair of system and kind, so a name used by two methods appears twice.
std::vector<std::string> GlobalVariableNames::getRegisteredSubsystemMethodNames() const {
  std::vector<std::string> names;
  names.reserve(methodNames_.size());
  for (const auto& [key, name] : methodNames_)
    names.push_back(name);
  return names;
}

// A second call for the same system and kind replaces the earlier name.
void GlobalVariableNames::addFcn(std::string_view system, VQCG::SystemFcnEnum kind, std::string name) {
  methodNames_[makeMethodKey(system, kind)] = std::move(name);
}

std::optional<std::string> GlobalVariableNames::getMethodName(std::string_view system, VQCG::SystemFcnEnum kind) const {
  const auto found = methodNames_.find(makeMethodKey(system, kind));
  return found == methodNames_.end() ? std::nullopt : std::optional(found->second);
}

bool GlobalVariableNames::isMethodMangled(std::string_view system, VQCG::SystemFcnEnum kind) const {
  return methodNames_.contains(makeMethodKey(system, kind));
}

// The result is null when the name space holds no such object or one of another type, so callers
// need to check it.
GlobalVariableNames* getGlobalVariableNames(const VQRootBD* bd) {
  return dynamic_cast<GlobalVariableNames*>(ZVBCG::getNameSpace(bd).getGlobalVariableNames());
}

// The tests form a cascade in which the first that applies decides. `isExportedIdentifier` uses
// the opposite answer to export `tMdlRefGlobalTID`.
bool getMdlRefGlobalTIDMapIsInstanceBased(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  if (cbd->isAperiodicRootFcnCallSystem() || !root->isModelReferenceTarget())
    return false;
  if (cbd->hasSharedGlobalTIDMap())
    return false;
  // At this point the model is a referenced one without a shared map. Single tasking settles the
  // matter; a multitasking model still depends on its sample time table.
  if (!cbd->stoService().isMultiTasking())
    return true;
  return cbd->stoService().rootTsTable().getNumVarTs() > 0;
}
