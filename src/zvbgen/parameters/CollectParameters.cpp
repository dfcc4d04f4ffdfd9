// Admits the run-time and workspace parameters into a new table, pooling equal values.

#include "clients/shared_code/CodeContexts.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "numeric/DataObject.h"
#include "records/NumberText.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "zvbgen/parameters/TableBuild.h"

#include <boost/container_hash/hash.hpp>
#include <boost/range/adaptor/reversed.hpp>

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

using ParamSet = std::unordered_set<const vqParam*>;

bool haveEqualValues(const vqParam* first, const vqParam* second) {
  return gsp_dataTypeIdForPooling(first) == gsp_dataTypeIdForPooling(second) &&
         gsp_complexSignal(first) == gsp_complexSignal(second) && gsp_width(first) == gsp_width(second) &&
         first->getPrmDataAttribs()->value.bytes == second->getPrmDataAttribs()->value.bytes;
}

/// The nearest type that two aliases of one type both stand for.
DTypeId commonAliasAncestor(const DataTypeTable* types, DTypeId first, DTypeId second) {
  for (DTypeId candidate = first; candidate >= 0; candidate = DtGetDataTypeIdAliasedTo(types, candidate))
    for (DTypeId other = second; other >= 0; other = DtGetDataTypeIdAliasedTo(types, other))
      if (other == candidate)
        return candidate;
  VQ_UNREACHABLE("the aliases have no type in common");
}

/// The run-time parameters of first instances that stand for one with inconsistent variables.
ParamSet findFirstInstanceCollapses(const VQCompBD* cbd) {
  ParamSet collapses;
  vq::throwIfError(applyToNonVirtualBlocksForRTPHandling(cbd, [&](VQBlock* block) {
    for (int index = 0; index < block->getCompNumRTPs(); ++index) {
      const vqParam* prm = block->getCompRTP(index);
      if (prm && prm->getMapsToInterfacedVars() &&
          std::ranges::any_of(prm->getRTPWSPUsageInfo(),
                              [](const vqParam* used) { return gsp_InconsistentWSPrmUsage(used); }))
        collapses.insert(gcg_FirstInstanceBlock(block)->getCompRTP(index));
    }
    return nullptr;
  }));
  return collapses;
}

class RunTimeParameterCollector {
public:
  RunTimeParameterCollector(const VQCompBD* cbd, vqAggParamTable& table)
      : cbd_(cbd), bd_(cbd->getRootBD()), mode_(gbd_PrmTuningMode(bd_)), table_(table.table) {
    if (mode_ == PrmTuningMode::AllTunable)
      collapses_ = findFirstInstanceCollapses(cbd);
    // The table grows to at most one element per parameter: room for them all spares it copies of itself.
    std::size_t count = bd_->parameters.wsParams.size();
    for (const VQBlock* block : cbd->allBlocks())
      count += block->getCompNumRTPs();
    table_.reserve(count);
    elementsByValue_.reserve(count);
  }

  void admitParametersOf(const VQBlock* block) {
    int position = 0;
    for (int index = 0; index < block->getCompNumRTPs(); ++index) {
      vqParam* prm = block->getCompRTP(index);
      if (!prm || prm->getPrmDataAttribs()->aliasedIndex >= 0 ||
          DtHasDefaultConstructFcnOnly(bd_->getDataTypeTable(), DtIdOrDouble(gsp_containerDataTypeId(prm))))
        continue;

      if (!collapses_.empty() && collapses_.contains(gcg_FirstInstanceBlock(block)->getCompRTP(index)))
        markForCollapse(prm);
      if (prm->getRTPCollapseForCodeGen())
        collapse(prm);
      admit({.block = block, .param = prm, .paramIdx = position++, .alignment = prm->getAlignment()});
    }
  }

private:
  /// Parameters with one key hold the same value in the same way.
  // The storage class is part of the key: one element has one storage, so a constant never reads a tunable's.
  using ValueKey = std::tuple<vqChecksumValue, bool, ssZVBStorageType, int>;

  struct ValueKeyHash {
    std::size_t operator()(const ValueKey& key) const {
      const auto& [checksum, asMatrix, storage, library] = key;
      // The digest is spread evenly already.
      std::size_t hash = checksum.words[0] | std::size_t{checksum.words[1]} << 32;
      boost::hash_combine(hash, asMatrix);
      boost::hash_combine(hash, static_cast<int>(storage));
      boost::hash_combine(hash, library);
      return hash;
    }
  };

  ValueKey keyOf(const vqParam* prm) const {
    const bool keepsLibraryApart = VQHOOK_RemoveConstParamC.isOn() && !cbd_->generatingSharedConstants();
    const SubsystemBlock* library =
        keepsLibraryApart ? VQCG::rls::CodeContextServices::getEnclosingRLS(gsp_vqBlockOwner(prm)) : nullptr;
    return {prm->getCheckSum(), gsp_outputAsMatrix(prm), gsp_filteredStorageClass(prm),
            library ? gcg_SubsystemNode(library)->getSystemIdx() : -1};
  }

  static void markForCollapse(vqParam* prm) {
    const vqParam* dialog = vqGetEvaledDlgParamFromRTParam(prm);
    VQ_ASSERT(dialog != nullptr);
    if (AST* map = dialog->getEDPParamMap()) {
      sast_CollapsePending(map, true);
      sast_CollapseReason(map, CollapseReason::InconsistentUsageInReusedSystem);
    }
    prm->setRTPCollapseForCodeGen(true);
  }

  /// Builds the value into the parameter, which then no longer depends on any variable.
  static void collapse(vqParam* prm) {
    for (vqParam* used : prm->getRTPWSPUsageInfo())
      used->removeRTPUser(prm);
    vqParam* dialog = vqGetEvaledDlgParamFromRTParam(prm);
    VQ_ASSERT(dialog != nullptr);
    if (const AST* map = dialog->getEDPParamMap()) {
      const VQBlock* owner = gsp_vqBlockOwner(dialog);
      WarnForLossOfTunabilityRootAST(map, owner, owner->parameters.getLogicalParameterName(dialog->getOwnerIdx()));
      prm->setMapsToInterfacedVars(false);
      dialog->setMapsToInterfacedVars(false);
    }
  }

  bool isSharedConstantCandidate(const vqParamRefNode& use) const {
    return cbd_->generatingSharedConstants() && !gsp_isTunable(use.param) &&
           gsp_filteredStorageClass(use.param, /*asSpecified=*/true) == ssZVBStorageType::Auto &&
           (IsConstNumericArray(use.param) || ParamIsNumericStruct(use.param)) &&
           !isNonReusableBFunction(cbd_, use.block);
  }

  static bool isModelRefGlobal(const vqParamRefNode& use) {
    return mdlref::IsParamModelRefGlobal(use.block, use.param->getOwnerIdx());
  }

  void admit(const vqParamRefNode& use) {
    const bool isComputed = use.param->getMapsToInterfacedVars();
    const bool followsVariables = mode_ == PrmTuningMode::Inlined || (mode_ == PrmTuningMode::AllTunable && isComputed);
    if (followsVariables && isComputed && !gsp_isCalculated(use.param))
      return;

    // What the user can tune on its own shares its storage with nothing: tuning it would change the other block too.
    const bool isPoolable = followsVariables ? !use.param->getIsPublic() && !use.param->getFieldInInstP()
                                             : isModelRefGlobal(use) || gsp_isConstRTP(use.param);
    if (isPoolable && bd_->getZVBExternMdlXlate() != ExternMdlXlate::PLC && !isSharedConstantCandidate(use))
      addPooled(use);
    else
      addPlain(use);
  }

  void addPlain(const vqParamRefNode& use) {
    elementsByValue_.emplace(keyOf(use.param), table_.size());
    vqAggParamTableEl& element = table_.emplace_back();
    element.paramLink = use.param;
    element.isMdlRefGlobal = mode_ == PrmTuningMode::DialogOnly && isModelRefGlobal(use);
    if (!use.param->getMapsToInterfacedVars())
      element.bRefList.push_back(use);
  }

  void addPooled(const vqParamRefNode& use) {
    const auto found = elementsByValue_.find(keyOf(use.param));
    if (found == elementsByValue_.end())
      return addPlain(use);

    vqAggParamTableEl& element = table_[found->second];
    vqParam* head = element.paramLink;
    if (!haveEqualValues(head, use.param))
      use.block->CreateDiagnosticAndThrow(Vequor::Parameters::BadRTPPoolingWithRTP(
          head->getOwnerIdx() + 1, gsp_name(head), use.block->getFullPath(), use.param->getOwnerIdx() + 1,
          gsp_name(use.param), gsp_vqBlockOwner(head)->getFullPath()));

    const DataTypeTable* types = bd_->getDataTypeTable();
    const DTypeId headType = DtIdOrDouble(gsp_dataTypeId(head));
    const DTypeId ownType = DtIdOrDouble(gsp_dataTypeId(use.param));
    if (headType != ownType &&
        DtGetDataTypeIdAliasedThruTo(types, headType) == DtGetDataTypeIdAliasedThruTo(types, ownType))
      head->getPrmDataAttribs()->value.dataTypeId = commonAliasAncestor(types, headType, ownType);
    element.bRefList.push_back(use);
  }

  const VQCompBD* cbd_;
  const VQRootBD* bd_;
  PrmTuningMode mode_;
  std::vector<vqAggParamTableEl>& table_;
  ParamSet collapses_;
  std::unordered_map<ValueKey, std::size_t, ValueKeyHash> elementsByValue_;
};

void collapseInconsistentArguments(const VQCompBD* cbd) {
  for (const bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(cbd))) {
    if (!system->canonicalPrm)
      continue;
    system->canonicalPrm->removeArgDefWithInconsistentUsage();
    vqCollapseArgValuesIfNecessary(system->getGraph()->getSubsystem(), system->canonicalPrm);
  }
}

/// Gives the parameter an object like its own with the storage that the model configures for its name.
void synthesizeParameterObject(vqParam* prm, const vqid::AbstractParameter& identity) {
  const VqDataObject* given = vqGetDataObjectFromKrArray(getParamObject(prm));
  if (!given || identity.storageClass == ssZVBStorageType::Auto ||
      identity.storageClass == ssZVBStorageType::ModelDefault)
    return;

  const auto object = std::make_shared<VqParam>(given->getPackageName());
  object->setBoundObjectName(gsp_name(prm));
  object->setMin(given->getMin());
  object->setMax(given->getMax());
  for (const krObject::Property& property : given->getZVBInfo().getProperties())
    object->getZVBInfo().setProperty(property.info.name, property.value);
  object->getZVBInfo().setProperty("StorageClass", krCreateString(SigZVBStorageIdToStorageName(identity.storageClass)));
  prm->setParamObject(krCreateObjectArray(object));
  prm->setStorageClass(object->getZVBInfo().getFilteredStorageClass());
  prm->setIsLegacyIMSC(true);
}

void applyConfiguredStorage(const VQCompBD* cbd) {
  std::unordered_map<std::string_view, const vqid::AbstractParameter*> configuredInBlocks;
  if (VQFEAT_BlockParameterConfiguration.value() > 1)
    for (const VQBlock* block : cbd->allBlocks())
      for (const auto& [name, identity] : block->parameters.identity.getParameter())
        if (identity.isConfigured)
          configuredInBlocks.emplace(name, &identity);

  const ModelParameters& model = cbd->getRootBD()->parameters;
  for (const vq::Owned<vqParam>& prm : model.wsParams) {
    const vqid::AbstractParameter* identity = model.identity.findParameter(gsp_name(prm.get()));
    if (const auto found = configuredInBlocks.find(gsp_name(prm.get())); !identity && found != configuredInBlocks.end())
      identity = found->second;
    if (identity)
      synthesizeParameterObject(prm.get(), *identity);
  }
}

void poolCollapsedExpressions(const VQCompBD* cbd) {
  std::vector<std::pair<vqChecksumValue, vqParam*>> candidates;
  for (const vq::Owned<vqParam>& owned : cbd->getRootBD()->parameters.wsParams)
    if (vqParam* prm = owned.get();
        gsp_isCollapsedSubExpr(prm) && !gsp_isTunableCollapsedWSPrm(prm) && IsWSPrmUsed(prm))
      candidates.emplace_back(vqprmeng::vqGenChecksumForWSParam(prm), prm);
  std::ranges::stable_sort(candidates, [](const auto& first, const auto& second) {
    return std::tie(first.first, gsp_name(first.second)) < std::tie(second.first, gsp_name(second.second));
  });

  vqParam* head = nullptr;
  vqChecksumValue headChecksum;
  for (const auto& [checksum, prm] : candidates) {
    if (!head || checksum != headChecksum) {
      head = prm;
      headChecksum = checksum;
      if (cbd->generatingSharedConstants())
        head->setWSPPoolingChecksum(checksum);
    } else if (prm->getWSPPooledDstPrm() != head) {
      prm->setWSPPooledDstPrm(head);
      head->changeWSPbRefList().insert(head->changeWSPbRefList().end(), prm->getWSPbRefList().begin(),
                                       prm->getWSPbRefList().end());
    }
  }
}

void admitWorkspaceParameters(const VQCompBD* cbd, vqAggParamTable& table) {
  const VQRootBD* bd = cbd->getRootBD();
  if (bd->getZVBExternMdlXlate() != ExternMdlXlate::PLC) {
    if (cbd->configForPureZVB())
      applyConfiguredStorage(cbd);
    poolCollapsedExpressions(cbd);
  }

  for (const vq::Owned<vqParam>& prm : bd->parameters.wsParams) {
    if (!IsWSPrmUsed(prm.get()) || prm->getWSPPooledDstPrm())
      continue;
    if (gsp_InconsistentWSPrmUsage(prm.get())) {
      VQ_ASSERT(gbd_PrmTuningMode(bd) == PrmTuningMode::AllTunable);
      continue;
    }
    vqAggParamTableEl& element = table.table.emplace_back();
    element.paramLink = prm.get();
    element.bRefList = prm->getWSPbRefList();
    if (const std::vector<vqParam*>& users = prm->getWSPRTPUsageInfo(); !users.empty())
      prm->getPrmDataAttribs()->outputAsMatrix =
          gsp_outputAsMatrix(prm.get()) &&
          std::ranges::any_of(users, [](const vqParam* user) { return gsp_outputAsMatrix(user); });
  }
}

} // namespace

void vqBuildAggParamTable(VQCompBD* cbd) {
  cbd->getSharedCompLinkBDData()->setParamRefTable(std::make_unique<vqAggParamTable>());
  vqAggParamTable& table = *cbd->getParamRefTable();

  RunTimeParameterCollector collector(cbd, table);
  vq::throwIfError(applyToNonVirtualBlocksForRTPHandling(cbd, [&](const VQBlock* block) {
    collector.admitParametersOf(block);
    return nullptr;
  }));

  const PrmTuningMode mode = gbd_PrmTuningMode(cbd->getRootBD());
  if (mode == PrmTuningMode::AllTunable)
    collapseInconsistentArguments(cbd);
  if (mode != PrmTuningMode::DialogOnly)
    admitWorkspaceParameters(cbd, table);

  // The checks report the newest parameter first.
  std::ranges::reverse(table.table);
  // Room was reserved for a parameter of every block; those that share a value or a variable share an element.
  table.table.shrink_to_fit();
  checkParameterDataTypes(cbd, table);
  ErrorOutOnClashingZVBIds(cbd, table);
  vq::throwIfError(VQCG::checkSymbolicParamsStorageClass(cbd));
}
