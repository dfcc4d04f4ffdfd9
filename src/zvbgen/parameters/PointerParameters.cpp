// Structure parameters with pointer fields: the data behind each pointer becomes a parameter of its own.

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/PointerPool.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/SFSConfig.h"
#include "ir_context/ZVBContext.h"
#include "records/NumberText.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "zvbgen/parameters/TableBuild.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

using vqpointerutil::PointerPool;

/// A pointer field, and where its pointer is stored.
struct PointerSlot {
  int field;
  DTypeId pointerType;
  const void* storage;
};

bool isStructWithPointerType(const DataTypeTable* types, DTypeId type) {
  return DtIsStructType(types, type) &&
         std::ranges::any_of(types->getDataTypeAliasedThruTo(type).elements,
                             [&](const VQTypeSys::StructElement& field) { return DtIsPointerType(types, field.type); });
}

/// Calls `visit(address, index, field)` for each field of a structure parameter.
void processVoidPointer(const vqParam* structure, const auto& visit) {
  const DataTypeTable* types = gsp_DataTypeTableInternal(structure);
  int index = 0;
  for (const VQTypeSys::StructElement& field : types->getDataTypeAliasedThruTo(gsp_dataTypeId(structure)).elements) {
    VQ_ASSERT_MSG(field.width() > 0, "elwidth > 0");
    visit(structure->getPrmDataAttribs()->value.bytes.data() + field.offset, index++, field);
  }
}

/// The parameter, or else the last of its users, that holds the whole structure as raw data.
const vqParam* findPointerStructParamInUsage(const vqParam* prm) {
  if (gsp_dataFormat(prm) == PRM_DATA_VOID_PTR)
    return prm;
  const vqParam* found = nullptr;
  for (const vqParam* user : prm->getWSPRTPUsageInfo())
    if (isStructWithPointerType(gsp_DataTypeTableInternal(user), gsp_storageDataTypeId(user)))
      found = user;
  return found;
}

/// The pointers of the structure; without raw data, those that its users in `onlyBlock`, or in any block, stand for.
std::vector<PointerSlot> findPointerSlots(const vqParam* prm, const VQBlock* onlyBlock) {
  std::vector<PointerSlot> slots;
  if (const vqParam* structure = findPointerStructParamInUsage(prm)) {
    processVoidPointer(structure, [&](const void* address, int index, const VQTypeSys::StructElement& field) {
      if (DtIsPointerType(gsp_DataTypeTableInternal(prm), field.type))
        slots.push_back({index, field.type, address});
    });
    return slots;
  }
  for (const vqParam* user : prm->getWSPRTPUsageInfo())
    if (const std::optional<PointerField>& field = user->getPrmDataAttribs()->getPointerField();
        field && (!onlyBlock || gsp_vqBlockOwner(user) == onlyBlock))
      slots.push_back({field->index, field->pointerType, &field->storage});
  return slots;
}

const VQCG::CoderDataGroup* getCoderGroupForParam(const VQCompBD* cbd, const vqParam* prm) {
  const VQRootBD* bd = cbd->getRootBD();
  const std::string& name = cbd->getCoderGroupMappingInfo()->getDefaultParameterCoderGroupName();
  if (prm->getIsPublic() || prm->getFieldInInstP() || prm->getIsGlobal() || name.empty())
    return gsp_defaultCoderGroup(bd, prm);
  return bd->getCGModel()->getCoderGroupManager()->getCoderDataGroup(name);
}

class PointerParameterSynthesizer {
public:
  PointerParameterSynthesizer(VQCompBD* cbd, vqAggParamTable& table)
      : cbd_(cbd), bd_(cbd->getRootBD()), table_(table) {}

  void run() {
    for (const vqAggParamTableEl& element : table_.table)
      if (holdsPointersOfItsOwn(element))
        for (const PointerSlot& slot : findPointerSlots(element.paramLink, element.firstBlock()))
          createAndAddNewTblElsForVequorPointerParameters(element, slot);
    table_.table.insert(table_.table.begin(), added_.rbegin(), added_.rend());
  }

private:
  bool holdsPointersOfItsOwn(const vqAggParamTableEl& element) const {
    const vqParam* prm = element.paramLink;
    const DataTypeTable* types = bd_->getDataTypeTable();
    if (vqprmeng::NdIndexingParamUtils::isParameterND(prm) &&
        isStructWithPointerType(types, gsp_containerStorageDataTypeId(prm)))
      vq::throwError(Vequor::Data::VequorLUTWithAllowDifferentlySizedArraysND(gsp_name(prm)));

    const VQBlock* block = element.firstBlock();
    if (!block || gsp_width(prm) < 1 || !DtIsStructType(types, gsp_storageDataTypeId(prm)) ||
        GetCoderDIForParam(bd_, prm)->isImported())
      return false;
    if (gsp_paramType(prm) != WS_PARAM && block->getBlockType() != VQ_MODELREF_BLOCK)
      return false;
    if (bd_->isModelReferenceTarget()) {
      const bool isInlinedValue =
          gbd_PrmTuningMode(bd_) == PrmTuningMode::Inlined && gsp_paramType(prm) == RUN_TIME_PARAM;
      if (prm->getFieldInInstP() || (!isInlinedValue && isParamUnstructured(prm, cbd_)))
        return false;
    }
    return cbd_->compileSupportsAcceleration() ? mdlref::IsParamModelRefGlobal(block, element.bRefList.front().paramIdx)
                                               : !bd_->getRapidAcceleratorIsActive();
  }

  VQCG::VequorPointerParameterMaps& maps() const {
    ZVBCG::ZVBContext* zvbCtx = bd_->getZVBContext();
    VQ_ASSERT_MSG(zvbCtx != nullptr, "zvbCtx");
    if (!zvbCtx->getVequorPointerParameterMaps())
      zvbCtx->setVequorPointerParameterMaps(std::make_unique<VQCG::VequorPointerParameterMaps>());
    return *zvbCtx->getVequorPointerParameterMaps();
  }

  std::string registerName(const vqParam* prm) const {
    const ssZVBStorageType sc = gsp_filteredStorageClass(prm);
    const bool isExported = isExportedStorageClass(sc) && !getCoderGroupForParam(cbd_, prm);
    VQ_ASSERT_MSG(!isExported || sc == ssZVBStorageType::ExportedGlobal, "sc == SS_ZVB_STORAGE_EXPORTED_GLOBAL");
    const RegMdlInfo owner = createRegMdlInfo(MDLINFO_GLOBAL_DATA, gsp_vqBlockOwner(prm)->getFullPath());
    return registerId(cbd_, {.scopeKind = SFSScopeKind::Global,
                             .mdlInfo = createMdlInfo(bd_, owner, isExported),
                             .kind = SFS_PARAM,
                             .maxLength = bd_->getMaxZVBIdLen(),
                             .name = gsp_name(prm),
                             .mangleSource = gsp_name(prm)});
  }

  std::unique_ptr<vqParam> createSynthesizedPointerParameter(const vqAggParamTableEl& source,
                                                             const PointerSlot& slot) const {
    auto prm = std::make_unique<vqParam>(RUN_TIME_PARAM, bd_, const_cast<VQBlock*>(source.firstBlock()));
    VqPrmDataAttribs& attribs = *prm->getPrmDataAttribs();
    const VqArray* pointee = PointerPool::GetPool().find(slot.storage);
    attribs.value = pointee ? *pointee
                            : VqArray{.dataTypeId = DtGetContainedDataType(bd_->getDataTypeTable(), slot.pointerType),
                                      .dims = DimsInfo::vector(0),
                                      .bytes = {}};
    attribs.hasNoCorrespondingEDPrmAttribs = true;
    attribs.isTransformed = true;
    attribs.name = fmt::format("{}_data{}", gsp_name(source.paramLink), slot.field);
    attribs.name = registerName(prm.get());
    return prm;
  }

  static vqParamRefList referencesTo(vqParam* structure, int field) {
    if (gsp_paramType(structure) != WS_PARAM)
      return {{.block = gsp_vqBlockOwner(structure),
               .param = structure,
               .paramIdx = structure->getPrmDataAttribs()->index}};
    for (const vqParamRefNode& reference : structure->getWSPbRefList())
      if (const vqParam* user = reference.param; user && user->getPrmDataAttribs()->getPointerField() &&
                                                 user->getPrmDataAttribs()->getPointerField()->index == field)
        return {reference};
    return structure->getWSPbRefList();
  }

  void recordScalarFields(const vqParam* structure) const {
    processVoidPointer(structure, [&](const void* address, int index, const VQTypeSys::StructElement& field) {
      if (!DtIsPointerType(bd_->getDataTypeTable(), field.type))
        maps().addScalarFieldValueForPtrParam(structure, index,
                                              BdArrayVoidPtrData(address, field.type, field.dims, field.complex, bd_));
    });
  }

  void createAndAddNewTblElsForVequorPointerParameters(const vqAggParamTableEl& source, const PointerSlot& slot) {
    std::unique_ptr<vqParam> prm = createSynthesizedPointerParameter(source, slot);
    if (const VQCG::CoderDataGroup* group = getCoderGroupForParam(cbd_, prm.get()); group && group->getAccessMethod())
      vq::throwError(Vequor::Data::SynthesizedParamWithFunctionDataAccess(gsp_name(source.paramLink)));

    vqAggParamTableEl& element = added_.emplace_back();
    element.paramLink = prm.get();
    element.isSynthesized = true;
    element.bRefList = referencesTo(source.paramLink, slot.field);

    maps().addSynthRTPForPtrParam(source.paramLink, slot.field, prm.get());
    recordScalarFields(source.paramLink);
    table_.addSynthesizedParameter(std::move(prm), [bd = bd_](const vqParam* released) {
      if (const ZVBCG::ZVBContext* context = bd->getZVBContext())
        context->getVequorPointerParameterMaps()->removeSynthRTP(released);
    });
  }

  VQCompBD* cbd_;
  VQRootBD* bd_;
  vqAggParamTable& table_;
  std::vector<vqAggParamTableEl> added_;
};

} // namespace

void synthesizePointerParameters(VQCompBD* cbd, vqAggParamTable& table) {
  if (VQFEAT_VariableSizeLookupTables.isOn())
    PointerParameterSynthesizer(cbd, table).run();
}

std::vector<std::int64_t> VQCG::getDimensionsForStructParamWithPointerField(const VQCompBD* cbd, int paramIdx,
                                                                            int fieldIdx) {
  const vqAggParamTable* mdlPrmTable = cbd->getParamRefTable();
  VQ_ASSERT_MSG(paramIdx >= 0 && paramIdx < mdlPrmTable->numTblEls(), "paramIdx < mdlPrmTable->numTblEls");
  const vqParam* prm = mdlPrmTable->table[paramIdx].paramLink;
  const DataTypeTable* table = cbd->getRootBD()->getDataTypeTable();
  const DTypeId dtId = gsp_containerStorageDataTypeId(prm);
  VQ_ASSERT(DtIsStructType(table, dtId));
  VQ_ASSERT_MSG(fieldIdx >= 0 && fieldIdx < DtGetDataTypeNumElements(table, dtId),
                "fieldIdx < DtGetDataTypeNumElements(table, dtId)");
  VQ_ASSERT(DtIsPointerType(table, DtGetDataTypeElementDataTypeId(table, dtId, fieldIdx)));

  std::vector<std::int64_t> dims;
  for (const PointerSlot& slot : findPointerSlots(prm, /*onlyBlock=*/nullptr))
    if (slot.field == fieldIdx)
      dims = PointerPool::GetPool().getDims(slot.storage);
  return dims;
}
