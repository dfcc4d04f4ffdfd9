// What the names of functions and data stores are made from, and the names of a chart's symbols.

#include "vqcg_impl/identifiers/NamingQueries.h"

#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/shared_code/CodeContexts.h"
#include "common/Features.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/ForEach.h"
#include "identifiers/ModelInfo.h"
#include "numeric/Array.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"
#include "zvbgen/naming/NamingSteps.h"

namespace {

/// The name in the prototype of a callable function; empty for none. Without prototype control there is no prototype
/// to ask, in an AUTOSAR model too.
std::string prototypeFcnName(const ZVBInfo* info, const SubsystemBlock* system) {
  using ZVBCG::VqFcnFpcFacadeImpl;
  if (!BlockIsVequorFunction(system) || !VqFcnFpcFacadeImpl::isFpcEnabled(info->bd))
    return {};
  vq::fcncall::CompVequorFunction* function =
      vq::fcncall::getFunctionCatalog(info->cbd).getCompFcnFromDefiningBlock(system->GetVequorFunctionName(), system);
  const ZVBCG::VqFcnFpcSpec* spec =
      function ? VqFcnFpcFacadeImpl::getFpcInfo(*function, info->bd, *info->bd->getZVBContext()).spec : nullptr;
  return spec ? spec->fcnName : "";
}

/// The last name of a path, in which a doubled slash belongs to a name.
std::string lastPathElement(std::string_view path) {
  std::string name;
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (path[at] != '/' || path.substr(at).starts_with("//"))
      name += path[at += path[at] == '/'];
    else
      name.clear();
  }
  return name;
}

std::string subsystemFcnName(const ZVBInfo* info, const SubsystemBlock* system) {
  const bool generatesLibraryCode = VQFEAT_LibraryBasedCodeGen.isOn() && !VQFEAT_AllowContextReuseForSIL.isOn() &&
                                    VQCG::rls::CodeContextServices::isCodeContext(info->bd);
  if (!generatesLibraryCode && hasUserSpecifiedFcnName(system)) {
    const std::string inPrototype = prototypeFcnName(info, system);
    return inPrototype.empty() ? system->getZVBFcnName() : inPrototype;
  }
  if (BlockIsVequorFunction(system) && !system->GetVequorFunctionSubsystemIsGlobal())
    return system->GetVequorFunctionName();
  if (!system->getReferenceBlock().empty() && system->getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_REUSED_FCN)
    return lastPathElement(system->getReferenceBlock());
  return system->getName();
}

void registerChartSymbols(const VQRootBD* bd, std::string_view chartPath, krArray* inOutStrs, E_SFSTYPE kind) {
  if (krIsEmpty(inOutStrs))
    return;
  VQ_ASSERT(bd != nullptr);
  const ZVBInfo* zvbInfo = bd->getZVBInfo();
  VQ_ASSERT(zvbInfo != nullptr);
  VQ_ASSERT(krIsCell(inOutStrs));

  std::vector<std::string> identifiers;
  for (std::size_t index = 0; index < inOutStrs->getNumberOfElements(); ++index) {
    const krArray* symbol = inOutStrs->getCell(index).get();
    VQ_ASSERT(KestrumStringUtils::isKestrumScalarText(symbol));
    const std::string name = krArrayToStdString(symbol);
    identifiers.push_back(registerId(
        zvbInfo->cbd,
        {.kind = kind, .maxLength = zvbInfo->maxIdLen, .name = name, .mangleSource = getLMMangleSrc(chartPath, name)}));
  }
  for (std::size_t index = 0; index < identifiers.size(); ++index)
    inOutStrs->setCell(index, krCreateString(identifiers[index]));
}

} // namespace

std::string getDataStoreMemoryIdentifier(const VQRootBD* bd, const VQBlock* block, const std::string& name) {
  if (block->getBlockType() != VQ_DATA_STORE_MEMORY_BLOCK)
    return {};
  const VQCompBD* cbd = bd->getCompBd();
  VQ_ASSERT(cbd != nullptr);
  const std::string own = cbd->getCoderGroupMappingInfo()->getIndividualDSMGroupPropertyFromMapping(block).groupName;
  if (!own.empty() || bd->AllowSignalObjectsWithNonAutoSCInModelWS() != 2)
    return own;

  const vqid::Variable* variable = bd->parameters.identity.findVariable(name);
  const VqCoderMappingClient* client = VqCoderMappingClient::getValidCMappingClient();
  if (!variable || !client)
    return {};
  const std::optional<std::string>& storageClass =
      client->getSynthesizedLocalDataStoreMapping(variable->uuid).storageClass;
  return storageClass ? client->getGroupNameFromUuid(*storageClass) : "";
}

vqsvDiagnosticImpl* registerModelIdentifier(const VQCompBD* cbd, std::string& name) {
  const VQRootBD* bd = cbd->getRootBD();
  return vq::catchDiagnostic([&] {
    name = registerId(cbd, {.scopeKind = SFSScopeKind::Global,
                            .mdlInfo = createMdlInfo(bd, createRegMdlInfo(MDLINFO_MODEL_ID, bd->getName())),
                            .kind = SFS_MODEL_LEVEL,
                            .maxLength = bd->getMaxZVBIdLen(),
                            .name = name,
                            .mangleSource = getVqBlockDiagramMangleSrc(bd)});
  });
}

std::string getSystemFcnName(const ZVBInfo* info, const SubsystemBlock* system) {
  return vq::truncated(system ? subsystemFcnName(info, system) : info->modelName, SFSText::kMaxLength);
}

bool hasNonreusedHierarchy(const VqCallGraphNode* node) {
  if (node->isModelRefNode() &&
      (!node->getRootBD()->getOKToMultiInstanceModelReference() || node->hasNonreusedNameOption()))
    return true;
  return node->getSubsystemBlock() && node->getSubsystemBlock()->getTreatAsStandalone();
}

bool hasNonreusedName(const VqCallGraphNode* node) {
  if (node->getSubsystemBlock() && node->getSubsystemBlock()->getTreatAsStandalone())
    return true;
  return node->hasNonreusedNameOption() && (node->isModelRefNode() || node->isReusedFcn());
}

bool isRTPrefixAllowed(const VQRootBD* bd) {
  return bd->getRTPrefix() != 2;
}

void vqeComputeLumetraSymbolName(const VQRootBD* bd, std::string_view chartPath, krArray* symbols) {
  registerChartSymbols(bd, chartPath, symbols->getField(0, "functions").get(), SFS_SYSTEM_FCN);
  registerChartSymbols(bd, chartPath, symbols->getField(0, "defines").get(), SFS_MACRO);
}

bool StartOfNodeWithScopeForDWork(const VqCallGraphNode* cg) {
  return FirstInstanceAndNotIgnored(cg) &&
         (cg->getLocalScopeOwner() == cg || VQImplicitIterSSUtil::IsHiddenCoreSS(cg->getSubsystemBlock()));
}

bool hasUserSpecifiedFcnName(const SubsystemBlock* block) {
  return block->getUserZVBSystemCodeOpt() >= USER_ZVBSYSCODE_NONREUSED_FCN &&
         block->getZVBFcnNameOpts() == FunctionNameOption::UserSpecified;
}

std::string libraryFcnMangleSrc(const SubsystemBlock* block) {
  return block->getReusableLibraryName() + "_" + block->getReusableLibraryChecksum();
}

std::string pooledTypeToken(DTypeId type, const VQRootBD* bd) {
  return type == VQ_NO_DTYPE_ID ? "" : mapTypeAId(DtGetDataTypeIdForPooling(bd->getDataTypeTable(), type), bd);
}

std::string systemTokenOf(const VQBlock* block) {
  return mapSysHId(GetSystemID(block));
}

std::string addPrefix(std::string_view fix, std::string_view name, int maxLength) {
  return std::string(fix) + addSuffix(name, "", maxLength - vq::count(fix));
}

std::string addSuffix(std::string_view name, std::string_view fix, int maxLength) {
  VQ_ASSERT_MSG(vq::count(fix) < maxLength, "fixLen < maxLen");
  return vq::truncated(name, maxLength - fix.size()).append(fix);
}
