// The identifiers of the elements of the parameter table, which a protected model hides.

#include "engine/blocks/families/BFunction.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/Workspace.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/identifiers/NamingService.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "zvbgen/naming/NamingSteps.h"

#include <fmt/format.h>

#include <set>

namespace {

bool hidesParameterNames(const VQRootBD* bd) {
  const ZVBCG::ZVBContext* context = bd->getZVBContext();
  return bd->isBDBeingProtected() && context->isBDBeingProtectedWithCodeGenSupport() && context->hidesParameterNames();
}

/// No code outside the model refers to the parameter by its name.
bool canHideName(const vqParam* prm) {
  return !isExportedStorageClass(gsp_filteredStorageClass(prm));
}

const VqVariable* findAbstractParameter(const vqParam* prm, const VQRootBD* bd) {
  const VqVariable* variable = findParamVariable(prm, bd);
  return variable && variable->isAbstractParameter() ? variable : nullptr;
}

bool keepsNameWhenProtected(const vqParam* prm, const VQRootBD* bd) {
  const VqVariable* variable = findAbstractParameter(prm, bd);
  return variable && variable->keepForProtectedModels() && !canHideName(prm);
}

SFSConfig parameterRequest(const ZVBInfo* info, const vqParam* prm, std::string_view name, bool isFixed) {
  return {.isFixed = isFixed,
          .kind = isFixed ? SFS_VERBATIM : SFS_PARAM,
          .maxLength = info->maxIdLen,
          .name = name,
          .mangleSource = getVqParamMangleSrc(prm),
          .env = ZVBCG_ENV_MEMBERS};
}

void registerElement(const ZVBInfo* info, vqAggParamTableEl& element, const SFSConfig& request) {
  element.identifier = registerId(info->cbd, request);
  // The map answers for the model's variables by name; a mask's variable of the same name is another datum.
  if (findParamVariable(element.paramLink, info->bd))
    info->bd->getZVBContext()->paramIdentifierMap[gsp_name(element.paramLink)] = element.identifier;
}

/// A collapsed variable that a masked virtual subsystem owns: the descriptions of further instances find the
/// subsystem again by its path in the first instance.
void recordVirtualOwner(const vqAggParamTable* table, const vqParam* prm, const VQBlock* owner) {
  if (gsp_paramType(prm) != WS_PARAM || !owner->getGrVirtualBlock() || owner->getBlockType() == VQ_OUTPORT_BLOCK)
    return;
  VQ_ASSERT(owner->getBlockType() == VQ_SUBSYSTEM_BLOCK);
  vqRecordFirstInstanceVirtualSSBlock(table, owner);
}

/// The owner of an element that belongs to its block, which the names of the system and the owner record go by.
const VQBlock* blockOwnerOf(const vqParam* prm) {
  if (gsp_paramType(prm) != RUN_TIME_PARAM && !gsp_isTunableCollapsedWSPrm(prm))
    return nullptr;
  const VQBlock* owner = gsp_vqBlockOwner(prm);
  VQ_ASSERT_MSG(owner != nullptr, "prmBlk != nullptr");
  return owner;
}

/// The systems whose parameters the identifier walk names: the scope nodes that it reaches through first instances.
void recordVirtualOwnersBelow(const VqCallGraphNode* cg, const vqAggParamTable* table,
                              std::set<const VqCallGraphNode*>& visited) {
  if (!visited.insert(cg).second)
    return;
  if (isScopeNode(cg)) {
    const RecordRange range = cg->getCompInfo()->getZvbCompInfo()->parameters;
    for (int position = 0; position < range.count; ++position) {
      const vqParam* prm = table->table.at(range.first + position).paramLink;
      if (const VQBlock* owner = blockOwnerOf(prm))
        recordVirtualOwner(table, prm, owner);
    }
  }
  for (const VqCallGraphNode* child : cg->getChildren())
    if (FirstInstanceAndNotIgnored(child))
      recordVirtualOwnersBelow(child, table, visited);
}

SFSConfig requestForElement(ZVBInfo* info, const vqAggParamTableEl& element, int position) {
  const vqParam* prm = element.paramLink;
  VQ_ASSERT(prm->getParamType() != EVALED_DLG_PARAM);
  const bool isVariable = gsp_paramType(prm) == WS_PARAM && !gsp_isTunableCollapsedWSPrm(prm);
  if (info->useAcceleratorIds && !(isVariable && prm->getMapsToInterfacedVars()))
    return parameterRequest(info, prm, fmt::format("P_{}", position), /*isFixed=*/false);
  if (!isVariable)
    return parameterRequest(info, prm, getParamZVBNameForRefListNode(info, &element), /*isFixed=*/false);
  return parameterRequest(info, prm, gsp_name(prm),
                          info->bd->isBDBeingProtected() ? keepsNameWhenProtected(prm, info->bd)
                                                         : !prm->getBfcnSizesPrm());
}

} // namespace

VqVariable* findParamVariable(const vqParam* prm, const VQRootBD* bd) {
  VqVariable* variable = bd->parameters.workspace->findVariable(gsp_name(prm));
  return variable && variable->parameter == prm ? variable : nullptr;
}

std::string VQCG::getIdentifier(const VQRootBD* bd, const std::string& name, SFSConfig& request) {
  const VqVariable* variable = hidesParameterNames(bd) ? bd->parameters.workspace->findVariable(name) : nullptr;
  const vqParam* prm = variable ? variable->parameter : nullptr;
  if (!prm || !prm->getAggPrmTblEl() || !variable->isAbstractParameter() || variable->keepForProtectedModels() ||
      !canHideName(prm))
    return NamingService::getIdentifier(bd, request);

  const TextReplacements& known = bd->getZVBContext()->paramIdentifierMap;
  if (const auto found = known.find(name); found != known.end())
    return found->second;
  request.isFixed = false;
  request.kind = SFS_PARAM;
  request.maxLength = bd->getZVBInfo()->maxIdLen;
  request.name = name;
  request.mangleSource = getVqParamMangleSrc(prm);
  request.env = ZVBCG_ENV_MEMBERS;
  return registerId(bd->getCompBd(), request);
}

std::string getParamZVBNameForRefListNode(ZVBInfo* info, const vqAggParamTableEl* element) {
  const vqParam* prm = element->paramLink;
  const bool isRunTime = gsp_paramType(prm) == RUN_TIME_PARAM;
  const bool isCollapsed = !isRunTime && gsp_isTunableCollapsedWSPrm(prm);
  if ((isRunTime ? prm->getPrmDataAttribs()->index >= 0 : !isCollapsed) && element->bRefList.size() > 1)
    return fmt::format("pooled{}", ++info->pooledNameCounter);

  const VQBlock* owner = isCollapsed || !element->firstBlock() ? gsp_vqBlockOwner(prm) : element->firstBlock();
  if (!owner)
    return gsp_name(prm);
  if (!isCollapsed && owner->getGraph())
    owner = gcg_FirstInstanceBlock(owner);

  const vqid::AbstractParameter* identity = owner->parameters.identity.findParameter(gsp_name(prm));
  if (VQFEAT_InstSharedBlockParam.isOn() && identity && !identity->getExplicitIdentifier().empty())
    return vq::truncated(identity->getExplicitIdentifier(), SFSText::kMaxLength);

  std::string suffix = isRunTime && !prm->getPrmDataAttribs()->getCodeName().empty()
                           ? prm->getPrmDataAttribs()->getCodeName()
                           : gsp_name(prm);
  if (vqsvIsWhitespaceString(suffix))
    suffix = fmt::format("_p{}", element->bRefList.empty() ? prm->getOwnerIdx() : element->bRefList.front().paramIdx);
  const std::string& stem = (BlockIsLumetraBFunction(owner) ? owner->getParent() : owner)->getName();
  return vq::truncated(stem + (stem.ends_with('_') ? "" : "_") + suffix, SFSText::kMaxLength);
}

void registerProtectedParamIdentifiers(const ZVBInfo* info) {
  if (!hidesParameterNames(info->bd))
    return;
  const IdentifierScope scope(info->bd, ZVBCG_ENV_MEMBERS);
  for (vqAggParamTableEl& element : info->cbd->getParamRefTable()->table)
    if (const vqParam* prm = element.paramLink; gsp_paramType(prm) == WS_PARAM)
      registerElement(info, element, parameterRequest(info, prm, gsp_name(prm), keepsNameWhenProtected(prm, info->bd)));
}

void registerParamIdentifiers(const VqCallGraphNode* cg) {
  ZVBInfo* info = cg->getRootBD()->getZVBInfo();
  vqAggParamTable* table = info->cbd->getParamRefTable();
  const RecordRange range = cg->getCompInfo()->getZvbCompInfo()->parameters;

  const IdentifierScope scope(info->bd, ZVBCG_ENV_MEMBERS);
  for (int position = 0; position < range.count; ++position) {
    vqAggParamTableEl& element = table->table.at(range.first + position);
    const vqParam* prm = element.paramLink;
    SFSConfig request = requestForElement(info, element, position);
    request.typeToken = pooledTypeToken(DtIdOrDouble(gsp_dataTypeId(prm)), info->bd);

    if (const VQBlock* owner = blockOwnerOf(prm)) {
      request.systemToken = systemTokenOf(owner);
      recordVirtualOwner(table, prm, owner);
    }
    registerElement(info, element, request);
  }
}

void recordFirstInstanceVirtualSubsystems(const VQCompBD* cbd) {
  std::set<const VqCallGraphNode*> visited;
  recordVirtualOwnersBelow(cbd->getCallGraph()->getRootNode(), cbd->getParamRefTable(), visited);
}
