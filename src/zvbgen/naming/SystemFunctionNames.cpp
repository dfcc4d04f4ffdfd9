// The name of each system's function. Those that the user or the model's interface fixes come first.

#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/shared_code/CodeContexts.h"
#include "clients/shared_code/SharedCodeStore.h"
#include "common/Features.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/ForEach.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/NameSpace.h"
#include "ir_context/ZVBContext.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/rls/UsingLibraryContextCode.h"
#include "zvbgen/identifiers/HandleFcnIdentifierClashHelper.h"
#include "zvbgen/naming/NamingSteps.h"
#include "zvbgen/systems/MethodNames.h"

#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::size_t kMaxFcnMangleSource = 1023;

class SystemFcnNamer {
public:
  explicit SystemFcnNamer(ZVBInfo* info) : info_(info), bd_(info->bd), maxLen_(info->maxIdLen) {
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
    if (bd_->getIsKVTTarget() && mapping && mapping->doesCMappingExistForFunctionDefaults())
      mappingRule_ = mapping->getFunctionDefaultsNamingRule(CodeSpecifications::ModelElementType::ExecutionFunctions);
  }

  void nameInFirstPass(const bdCompInfo* system) {
    Function function = describe(system);
    if (!function.block) {
      maxLen_ = vq::count(function.name);
      claimName(function);
    } else if (hasUserSpecifiedFcnName(function.block)) {
      if (!yieldsUserName(function))
        claimName(function);
    } else if (function.isModelScoped) {
      function.systemId = GetSystemID(function.block);
      registerName(function);
    }
  }

  void nameInSecondPass(const bdCompInfo* system) {
    Function function = describe(system);
    const SubsystemBlock* block = function.block;
    if (!block || (hasUserSpecifiedFcnName(block) && !yieldsUserName(function)))
      return;

    if (!hasUserSpecifiedFcnName(block)) {
      const UserZVBSysCode code = block->getUserZVBSystemCodeOpt();
      if (!block->getReferenceBlock().empty() && code == USER_ZVBSYSCODE_REUSED_FCN &&
          !seenReferences_.insert(block->getReferenceBlock()).second)
        function.name = vq::truncated(block->getName(), SFSText::kMaxLength);
      if (code < USER_ZVBSYSCODE_NONREUSED_FCN || block->getZVBFcnNameOpts() != FunctionNameOption::SubsystemName)
        function.systemId = GetSystemID(block);
      if (function.isModelScoped)
        return;
    }
    function.isEntryPoint = false;
    registerName(function);
  }

private:
  struct Function {
    const bdCompInfo* system;
    /// Null for the model.
    const SubsystemBlock* block;
    std::string name;
    bool isModelScoped;
    bool isMdlRefRoot;
    /// It is named as part of the model's interface.
    bool isEntryPoint = isModelScoped;
    bool isFixed = false;
    int systemId = -1;
  };

  Function describe(const bdCompInfo* system) const {
    const SubsystemBlock* block = system->getSubsystemBlock();
    return {.system = system,
            .block = block,
            .name = getSystemFcnName(info_, block),
            .isModelScoped = VQLangBlocksUtil::BlockIsModelScopedVequorFunction(block),
            .isMdlRefRoot = block && bd_->isModelReferenceTarget() && block == info_->cbd->getHiddenRootSubsystem()};
  }

  bool yieldsUserName(const Function& function) const {
    return function.isMdlRefRoot || (function.isModelScoped && bd_->getZVBContext()->namesCallableFunctionsLast());
  }

  /// The names of the shared functions that earlier builds stored are reserved with no owner. A reusable library
  /// subsystem that generates the very function stored under its name, as a build of the same model into the same
  /// folder does, is not the model's rival for it: a stored function of another checksum was refused before naming.
  bool isStoredAsThisFunction(const Function& function, const ZVBCG::SymbolEntry& taken) const {
    const SubsystemBlock* block = function.block;
    // The model's own name is reserved in the same way, and a function may never take it.
    if (taken.owner || taken.mdlInfo || function.name == info_->modelName || !block ||
        !block->getCompiledReusableLibrarySS() || !info_->cbd->generatingSharedFunctions())
      return false;
    const auto& checksum =
        block->GetSubsystemCompInfo()->getChildCallGraph()->getFirstInstance()->getCompInfo()->getSharedFcnChecksum();
    const SCM::SharedFunction* stored =
        SCM::SharedCodeStore::open(getSharedCodeLocation(bd_)).findFunction(function.name);
    return checksum && stored && stored->identity == *checksum;
  }

  void claimName(Function& function) {
    const ZVBCG::SymbolEntry* taken = ZVBCG::getNameSpace(bd_).getValueInEnv(ZVBCG_ENV_CODE, function.name);
    const VQBlock* owner = taken ? taken->owner : nullptr;
    // The first such subsystem finds the name free, as in the build that stored it; the next ones meet it as owner.
    if (taken && isStoredAsThisFunction(function, *taken)) {
      const auto [claim, isFirst] = storedNameClaims_.try_emplace(function.name, function.block);
      if (isFirst)
        taken = nullptr;
      else
        owner = claim->second;
    }
    if (taken && bd_->getZVBContext()->isRowMajor() && VQImplicitIterSSUtil::IsForEachSS(function.block))
      vq::throwError(Vequor::Engine::RowMajorReusableFcnUnsupported(function.block->getFullPath(), function.name));
    if (taken)
      HandleFcnIdentifierClashHelper(function.block, owner, info_->modelName, function.name,
                                     bd_->getZVBExternMdlXlate() == ExternMdlXlate::DesignVerification,
                                     info_->exportedIdFlag, info_->cbd)
          .reportClash();
    function.isFixed = !taken;
    registerName(function);
  }

  static void useRule(SFSConfig& request, std::string_view rule) {
    if (rule.empty())
      return;
    request.rule = rule;
    request.kind = SFS_CUSTOM_RULE;
  }

  void applyLibraryRule(SFSConfig& request, const SubsystemBlock* block) const {
    using namespace VQCG::rls;
    request.isFixed = false;
    request.modelName = bd_->getName();
    const bool usesLibraryCode =
        VQFEAT_LibraryBasedCodeGen.isOn() &&
        (RLSUtilities::isCodeContext(bd_) || UsingLibraryContextCode(block).isUsingLibraryCode());
    // Where the options name the function, its stored name is the rule even when it is empty: the request then
    // takes the rule of its own kind, which leaves the model's function rule out of a shared function's name.
    if (!block->ZVBFcnNameBasedonOpts().empty()) {
      request.rule = block->getZVBFcnName();
      request.kind = SFS_CUSTOM_RULE;
      return;
    }
    request.kind = SFS_CHECKSUMMED;
    request.checksum = block->getReusableLibraryChecksum();
    // Library code keeps the name that the library's own build gave the function.
    if (usesLibraryCode)
      request.rule = block->getZVBFcnName();
    else
      request.name = RLSUtilities::getRLSReferencedComponentName(block);
  }

  SFSConfig makeRequest(const Function& function) const {
    const SubsystemBlock* block = function.block;
    const bool isVerbatim = function.system->getChildCallGraph()->hasNoMangleFlag();
    const bool isShared = block && block->IsReusableLibrarySS() && !isVerbatim;
    const RegMdlInfo owner =
        function.isEntryPoint ? createRegMdlInfo(MDLINFO_SCOPED_FCN) : createRegMdlInfo(MDLINFO_GENERATED_ID, block);
    const std::string mangleSource = !block     ? bd_->getName()
                                     : isShared ? libraryFcnMangleSrc(block)
                                                : IdentifierMangleSrc()(block);
    SFSConfig request{.isFixed = function.isFixed && !isVerbatim,
                      .noMangle = isVerbatim,
                      .isShared = isVerbatim,
                      .scopeKind = SFSScopeKind::Function,
                      .mdlInfo = createMdlInfo(bd_, owner, /*isExported=*/!isVerbatim && !isShared),
                      .kind = isVerbatim              ? SFS_VERBATIM
                              : function.isMdlRefRoot ? SFS_MDLREF_FCN
                              : function.isEntryPoint ? SFS_ENTRY_FCN
                                                      : SFS_SYSTEM_FCN,
                      .maxLength = info_->cbd->isBFcnTarget() ? SFSConfig::kUnlimitedLength : maxLen_,
                      .name = function.name,
                      .systemToken = mapSysHId(function.systemId),
                      .mangleSource = vq::truncated(mangleSource, kMaxFcnMangleSource)};
    if (isShared)
      applyLibraryRule(request, block);
    if (function.isModelScoped)
      useRule(request, mappingRule_);
    if (request.kind == SFS_ENTRY_FCN && bd_->getZVBContext()->classSelf() &&
        VQFEAT_UseFunctionNameForCPPPublicFuctions.isOn())
      useRule(request, "$N$M");
    return request;
  }

  /// A referenced model's function has the model's bare name unless a rule says otherwise.
  std::string undecoratedModelFcnName(SFSConfig request) const {
    const bool followsEntryRule = VQFEAT_ModelEntryNamingRule.value() > 2;
    if (!ZVBCG::getNameSpace(bd_).hasCustomizedSysID() && vq::count(bd_->getName()) <= bd_->getMaxZVBIdLen() &&
        !followsEntryRule && mappingRule_.empty())
      return bd_->getName();
    useRule(request, mappingRule_.empty() && followsEntryRule ? "$R[U_]$U[U]" : mappingRule_);
    return registerId(info_->cbd, request);
  }

  void registerName(const Function& function) const {
    const SFSConfig request = makeRequest(function);
    std::string& id = function.system->getZvbCompInfo()->functionName;
    id = function.isMdlRefRoot && VQFEAT_NoModelRefDecorator.value() == 1 ? undecoratedModelFcnName(request)
                                                                          : registerId(info_->cbd, request);
    addSystemMethodFcnNames(info_, function.block, function.name, id, function.isFixed, function.systemId);
  }

  ZVBInfo* info_;
  const VQRootBD* bd_;
  int maxLen_;
  std::string mappingRule_;
  std::unordered_set<std::string> seenReferences_;
  std::unordered_map<std::string, const SubsystemBlock*> storedNameClaims_;
};

} // namespace

void registerSystemFcnNames(ZVBInfo* info) {
  for (const auto name : {&SystemFcnNamer::nameInFirstPass, &SystemFcnNamer::nameInSecondPass}) {
    SystemFcnNamer namer(info);
    for (const bdCompInfo* system : vqCGSysList(info->cbd))
      if (const VqCallGraphNode* node = system->getChildCallGraph();
          FirstInstanceAndNotIgnored(node) && !node->isInlined())
        (namer.*name)(system);
  }
}
