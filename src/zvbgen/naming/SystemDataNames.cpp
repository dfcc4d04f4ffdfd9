// The identifiers of the data structures that a system has of its own, and of their types.

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "identifiers/CIdentifiers.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/NameSpace.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/identifiers/InternalIdentifiers.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/identifiers/NamingService.h"
#include "zvbgen/naming/NamingSteps.h"

namespace {

struct DataNameRow {
  SystemData data;
  std::string_view key;
  std::string_view classic;
  std::string_view shortened;
  /// Of the global identifier that the system of a referenced model may take over.
  std::string_view globalKey = {};
};

constexpr DataNameRow kSystemVariables[] = {
    {SystemData::BlockIO, "tsysBlockIO", "B", "B", "tBlockIO"},
    {SystemData::DWork, "tsysDWork", "DW", "DW", "tDWork"},
    {SystemData::Parameters, "tsysPrm", "P", "P", "tParameters"},
    {SystemData::ConstBlockIO, "tsysConstBlockIO", "C", "ConstB", "tConstBlockIOStruct"},
    {SystemData::ZCEvent, "tsysZCEvent", "ZCE", "ZCE", "tZCEvent"},
    {SystemData::RTM, "tsysRTM", "RTM", "RTM", "tRTM"},
    {SystemData::ContStates, "tsysX", "X", "X", "tConstState"},
    {SystemData::Derivatives, "tsysXdot", "Xdot", "XDot", "tXdot"},
    {SystemData::ContStatesDisabled, "tsysXdis", "Xdis", "XDis", "tXdis"},
    {SystemData::AbsoluteTolerances, "tsysXAbsTol", "XAbsTol", "XAbsTol", "tXAbsTol"},
    {SystemData::PerturbMin, "tsysXPerturbMin", "XptMin", "XPtMin", "tXptMin"},
    {SystemData::PerturbMax, "tsysXPerturbMax", "XptMax", "XPtMax", "tXptMax"},
    {SystemData::ZCSignalValues, "tsysZCSV", "ZCSV", "ZCV", "tZCSignalValue"},
};

constexpr DataNameRow kSystemTypes[] = {
    {SystemData::BlockIO, "tsysBlockIOType", "rtB", "B", "tBlockIOType"},
    {SystemData::DWork, "tsysDWorkType", "rtDW", "DW", "tDWorkType"},
    {SystemData::Parameters, "tsysPrmType", "rtP", "P", "tParametersType"},
    {SystemData::ConstBlockIO, "tsysConstBlockIOType", "rtC", "ConstB", "tConstBlockIOType"},
    {SystemData::ZCEvent, "tsysZCEventType", "rtZCE", "ZCE", "tZCEventType"},
    {SystemData::RTM, "tsysRTMType", "rtRTM", "RTM", "tRTMType"},
    {SystemData::ContStates, "tsysXType", "rtX", "X", "tContStateType"},
    {SystemData::Derivatives, "tsysXdotType", "rtXdot", "XDot", "tXdotType"},
    {SystemData::ContStatesDisabled, "tsysXdisType", "rtXdis", "XDis", "tXdisType"},
    {SystemData::AbsoluteTolerances, "tsysXAbsTolType", "rtXAbsTol", "XAbsTol", "tXAbsTolType"},
    {SystemData::PerturbMin, "tsysXPerturbMinType", "rtXPtMin", "XPtMin", "tXperturbMinType"},
    {SystemData::PerturbMax, "tsysXPerturbMaxType", "rtXPtMax", "XPtMax", "tXperturbMaxType"},
    {SystemData::ZCSignalValues, "tsysZCSVType", "rtZCSV", "ZCV", "tZCSignalValueType"},
};
constexpr DataNameRow kConstBlockIOTypeTag{SystemData::ConstBlockIO, "tsysConstBlockIOTypeTag", "tag_rtC", "tag_ConstB",
                                           "tConstBlockIOTypeTag"};
constexpr DataNameRow kModelRefDWork{SystemData::ModelRefDWork, "tsysMdlrefDWork", "MdlrefDWork", "MdlrefDW"};
constexpr DataNameRow kModelRefDWorkType{SystemData::ModelRefDWork, "tsysMdlrefDWorkType", "rtMdlrefDWork", "MdlrefDW"};

constexpr std::size_t kMaxArgumentMangleSource = 767;
constexpr std::size_t kMaxModelRefDWorkMangleSource = 511;

bool hasDataOfItsOwn(const VqCallGraphNode* cg) {
  const SubsystemBlock* block = cg->getSubsystemBlock();
  return block && FirstInstanceAndNotIgnored(cg) && isScopeNode(cg) &&
         (cg->isReusedFcn() || block->getTreatAsStandalone() || VQImplicitIterSSUtil::IsHiddenCoreSS(block));
}

std::string_view withoutLeadingUnderscore(std::string_view name) {
  return name.substr(name.starts_with('_'));
}

bool isVariableNamedByRule(const VQCG::CoderDataGroup& group) {
  using enum VQCG::SynthesizedReason;
  const VQCG::SynthesizedReason reason = group.getSynthesizedReason();
  return reason == NotSynthesized || reason == ArTypedPIM || reason == ArStaticMemory || reason == ArInternalDataPIM;
}

class SystemDataNamer {
public:
  explicit SystemDataNamer(const VqCallGraphNode* cg)
      : cg_(cg), ssBlk_(cg->getSubsystemBlock()), cbd_(cg->getCompBD()), bd_(cg->getRootBD()), info_(bd_->getZVBInfo()),
        zvbCI_(cg->getCompInfo()->getZvbCompInfo()), isHiddenRoot_(ssBlk_ == cbd_->getHiddenRootSubsystem()),
        prefix_(IdentifierMangleSrc()(ssBlk_, /*pathForm=*/true)) {
    VQ_ASSERT_MSG(zvbCI_ != nullptr, "zvbCI != nullptr");
    usesStoredName_ = !zvbCI_->functionName.empty() && ssBlk_->IsReusableLibrarySS();
    sysName_ = usesStoredName_ ? zvbCI_->functionName : getSystemFcnName(info_, ssBlk_);
    if (bd_->getInternalIdentifier() == InternalIdentifierStyle::Dictionary)
      dictionary_.emplace(bd_);
  }

  void registerSystemDataIds() const {
    // The lists hold a place for every group of the manager, by its index: the var groups of a system are made for
    // every group, also for those that are named nowhere here.
    const int numGroups = bd_->getCGModel()->getCoderGroupManager()->getNumCoderDataGroups();
    zvbCI_->coderGroupTypeNames.resize(static_cast<std::size_t>(numGroups));
    zvbCI_->coderGroupVariableNames.resize(static_cast<std::size_t>(numGroups));
    if (hasNonreusedName(cg_))
      nameGlobalArguments();
    for (const VQCG::CoderDataGroup* group : groups())
      slotOf(zvbCI_->coderGroupTypeNames, *group) = nameGroupType(*group);

    if (hasNonreusedHierarchy(cg_) || hasNonreusedName(cg_)) {
      for (const DataNameRow& row : kSystemVariables)
        zvbCI_->namesOf(row.data).variableName = nameVariable(row);
      for (const VQCG::CoderDataGroup* group : groups())
        slotOf(zvbCI_->coderGroupVariableNames, *group) = nameGroupVariable(*group);
    }

    for (const DataNameRow& row : kSystemTypes) {
      zvbCI_->namesOf(row.data).typeName = nameType(row);
      if (row.data == SystemData::ConstBlockIO && bd_->getTargetLang() == TargetLang::Cpp)
        zvbCI_->constBlockIOTypeTag = nameType(kConstBlockIOTypeTag);
    }
    if (isHiddenRoot_)
      nameModelRefDWork();
  }

private:
  E_SFSTYPE variableKind() const {
    return isHiddenRoot_                     ? SFS_MDLREF_VAR
           : hasUserSpecifiedFcnName(ssBlk_) ? SFS_USER_NAMED_SYSTEM_VAR
                                             : SFS_SYSTEM_VAR;
  }

  E_SFSTYPE typeKind() const {
    return isHiddenRoot_                     ? SFS_MDLREF_TYPE
           : hasUserSpecifiedFcnName(ssBlk_) ? SFS_USER_NAMED_SYSTEM_TYPE
                                             : SFS_SYSTEM_TYPE;
  }

  /// The request for the part of the system that `part` stands for.
  SFSConfig request(E_SFSTYPE kind, std::string_view part) const {
    return {.noMangle = cg_->hasNoMangleFlag(),
            .isShared = cg_->hasNoMangleFlag(),
            .scopeKind = SFSScopeKind::Global,
            .mdlInfo = usesStoredName_ ? getDefaultNonExpMdlInfo(cbd_) : getDefaultExpMdlInfo(cbd_),
            .block = ssBlk_,
            .kind = kind,
            .maxLength = info_->maxIdLen,
            .name = sysName_,
            .argument = part,
            .modelName = bd_->getName(),
            .mangleSource = prefix_ + std::string(part)};
  }

  std::string baseText(const DataNameRow& row) const {
    if (std::string configured = dictionary_ ? dictionary_->getValue(row.key) : ""; !configured.empty())
      return configured;
    return std::string(bd_->getInternalIdentifier() == InternalIdentifierStyle::Shortened ? row.shortened
                                                                                          : row.classic);
  }

  std::optional<std::string> globalIdentifier(std::string_view key) const {
    return isHiddenRoot_ ? info_->globalVariableNames->lookupIdentifier(key) : std::nullopt;
  }

  std::string forTemplates(std::string identifier) const {
    ZVBCG::getNameSpace(bd_).AddToIdsUsedInPgt(identifier);
    return identifier;
  }

  std::string nameVariable(const DataNameRow& row) const {
    const bool takesGlobal = VQFEAT_NoMangleRequired.value() == 1 || row.data == SystemData::RTM;
    const std::optional<std::string> global = takesGlobal ? globalIdentifier(row.globalKey) : std::nullopt;
    return forTemplates(global ? *global : registerId(cbd_, request(variableKind(), baseText(row))));
  }

  std::string nameType(const DataNameRow& row) const {
    if (const auto global = VQFEAT_NoMangleRequired.value() == 1 ? globalIdentifier(row.globalKey) : std::nullopt)
      return forTemplates(*global);
    SFSConfig type = request(typeKind(), baseText(row));
    if (usesStoredName_)
      type.mangleSource = libraryFcnMangleSrc(ssBlk_);
    return forTemplates(registerId(cbd_, type));
  }

  void nameGlobalArguments() const {
    registerCanonicalArgIds(cg_, /*isIsolated=*/true);
    const auto globalNamesOf = [&](const auto& arguments, const auto& localName) {
      std::vector<std::string> names;
      for (const auto& argument : arguments) {
        SFSConfig global = request(variableKind(), std::invoke(localName, argument));
        global.mangleSource = vq::truncated(global.mangleSource, kMaxArgumentMangleSource);
        names.push_back(registerId(cbd_, global));
      }
      return names;
    };

    const bdCompInfo* system = cg_->getCompInfo();
    if (const compCanonicalIO* io = system->getCanonicalIO()) {
      zvbCI_->canonicalInputIds = globalNamesOf(io->inputs, &compCanonicalIO::Argument::identifier);
      zvbCI_->canonicalOutputIds = globalNamesOf(io->outputs, &compCanonicalIO::Argument::identifier);
    }
    if (system->canonicalPrm)
      zvbCI_->canonicalParamIds = globalNamesOf(system->canonicalPrm->getArgDefs(), &CanPrmArgDef::identifier);
    zvbCI_->canonicalDWorkIds = globalNamesOf(system->getDworkIdRec(), std::identity());
  }

  std::vector<VQCG::CoderDataGroup*> groups() const {
    std::vector<VQCG::CoderDataGroup*> groups = bd_->getCGModel()->getCoderGroupManager()->getCoderDataGroups();
    std::erase_if(groups, [](const VQCG::CoderDataGroup* group) { return group->getIsLegacyStorageClass(); });
    return groups;
  }

  static std::string& slotOf(std::vector<std::string>& names, const VQCG::CoderDataGroup& group) {
    return names.at(group.getGroupIndex());
  }

  SFSConfig ruleRequest(const VQCG::CoderDataGroup& group, std::string_view rule) const {
    SFSConfig byRule = request(SFS_CUSTOM_RULE, group.getName());
    byRule.argument = {};
    byRule.group = group.getName();
    byRule.rule = rule;
    return byRule;
  }

  std::string nameGroupType(const VQCG::CoderDataGroup& group) const {
    SFSConfig type = group.getSynthesized() ? request(typeKind(), withoutLeadingUnderscore(group.getName()))
                                            : ruleRequest(group, group.structureTypeNameRule);
    type.group = group.getName();
    if (usesStoredName_ && !cg_->hasNoMangleFlag())
      type.mangleSource = libraryFcnMangleSrc(ssBlk_);

    const std::optional<std::string> global = globalIdentifier("tCoderDataGroup" + group.getName() + "Type");
    if (!global && !group.getSynthesized()) {
      zvbCI_->deferredCoderGroupTypes[group.getGroupIndex()] = {std::make_unique<SFSConfig>(type), type.mangleSource};
      return VQCG::NamingService::getIdentifier(type);
    }

    const std::string name = global ? *global : registerId(cbd_, type);
    const std::string valid = group.isGroupFollowingArNamingStd() ? autosar::getValidAutosarIdentifier(name) : name;
    return valid == name ? name : autosar::registerAutosarId(cbd_, valid, group.getName());
  }

  std::string nameGroupVariable(const VQCG::CoderDataGroup& group) const {
    if (std::optional<std::string> global = globalIdentifier("tCoderDataGroup" + group.getName()))
      return *global;
    if (isVariableNamedByRule(group))
      return registerId(cbd_, ruleRequest(group, group.structureInstanceNameRule));
    SFSConfig variable = request(variableKind(), withoutLeadingUnderscore(group.getName()));
    variable.group = variable.argument;
    variable.mangleSource = prefix_ + group.getName();
    return registerId(cbd_, variable);
  }

  void nameModelRefDWork() const {
    const auto registerName = [&](E_SFSTYPE kind, const std::string& text, const ZVBCG::MdlInfoRecordIFace* mdlInfo) {
      return forTemplates(
          registerId(cbd_, {.scopeKind = SFSScopeKind::Global,
                            .mdlInfo = mdlInfo,
                            .kind = kind,
                            .maxLength = info_->maxIdLen,
                            .name = sysName_,
                            .argument = text,
                            .mangleSource = vq::truncated(sysName_ + text, kMaxModelRefDWorkMangleSource)}));
    };
    zvbCompInfo::DataNames& names = zvbCI_->namesOf(SystemData::ModelRefDWork);
    names.variableName = registerName(SFS_MDLREF_VAR, baseText(kModelRefDWork),
                                      bd_->getOKToMultiInstanceModelReference() ? getDefaultNonExpMdlInfo(cbd_)
                                                                                : getDefaultExpMdlInfo(cbd_));
    names.typeName = registerName(SFS_MDLREF_TYPE, baseText(kModelRefDWorkType),
                                  createMdlInfo(bd_, createRegMdlInfo(MDLINFO_MDLREF_TYPE, bd_->getName())));
    cbd_->modelReferenceInfo.dworkTypeName = names.typeName;
  }

  const VqCallGraphNode* cg_;
  const SubsystemBlock* ssBlk_;
  VQCompBD* cbd_;
  const VQRootBD* bd_;
  const ZVBInfo* info_;
  zvbCompInfo* zvbCI_;
  bool isHiddenRoot_;
  /// The data goes by the name of the shared function that uses it.
  bool usesStoredName_ = false;
  std::string prefix_;
  std::string sysName_;
  std::optional<InternalIdentifiers> dictionary_;
};

} // namespace

void registerCallGraphDataIds(const VqCallGraphNode* cg) {
  if (hasDataOfItsOwn(cg))
    SystemDataNamer(cg).registerSystemDataIds();
  for (const VqCallGraphNode* child : cg->getChildren())
    registerCallGraphDataIds(child);
}

bool argumentsAreNamedWithData(const VqCallGraphNode* cg) {
  return hasDataOfItsOwn(cg) && hasNonreusedName(cg);
}
