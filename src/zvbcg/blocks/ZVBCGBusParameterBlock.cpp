// The elements of a virtual bus are separate signals, so a structure-valued parameter cannot reach them in one
// assignment: each leaf is assigned from its field, one source region at a time.
#include "vqcg_impl/zvbcg/ZVBCGBusParameterBlock.h"

#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/CompiledBus.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/BusParameters.h"
#include "ir/Facade.h"
#include "ir/Var.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/variables/ExprOutputVarOpt.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <boost/algorithm/string/split.hpp>

namespace {

const DataTypeTable* typeTableOf(const VQBlock* block) {
  return block->getCompBd()->getRootBD()->getDataTypeTable();
}

/// The second name unless it is empty.
const std::string& nameOf(const vqec::VQCompBus& element) {
  return element.getElementName().empty() ? element.getSignalName() : element.getElementName();
}

std::string joined(const std::string& prefix, const std::string& name) {
  return prefix.empty() ? name : prefix + "." + name;
}

bool isNonVirtualSubBus(const vqec::VQCompBus& element) {
  return VQFEAT_VirtualBusSupportNonvirtualSubbus.value() == 2 && element.getNumElements() > 0 && !element.isVirtual();
}

} // namespace

ZVBCGBusParameterBlock::ZVBCGBusParameterBlock(ZVBCG::ZVBBlock* blockObject, const VQBlock* block, int prmIdx)
    : ZVBCGCtx(blockObject), fBlock(block), fZVBBlock(blockObject), fTable(typeTableOf(block)), fPrmIdx(prmIdx) {}

void ZVBCGBusParameterBlock::BuildCGIRForVirtualBusParameter(int inputPortIdx) {
  const vqParam* icP = getVQBlock()->getCompRTP(fPrmIdx);
  VQ_ASSERT(icP != nullptr && DtIsStructType(fTable, gsp_dataTypeId(icP)));
  VQ_ASSERT(!DtGetDataTypeIsBus(fTable, getVQBlock()->getInputPort(inputPortIdx)->getDataType()));

  std::unique_ptr<VqBusActSrcMgr> busActSrcMgr;
  const vqec::VQCompBus* busStruct = nullptr;
  LoadBusActSrcMgrAndVQCompBusForBlock(fTable, getVQBlock(), inputPortIdx, getVQBlock()->getCompBd(), busActSrcMgr,
                                       busStruct, /*keepNonVirtualSubBuses=*/true);
  VQ_ASSERT(busActSrcMgr != nullptr && busStruct != nullptr);

  std::map<std::string, int> fieldMap;
  VqBusParameters::CacheFieldNamesAndFlatIdxFromDataTypeId(fTable, gsp_dataTypeId(icP), "", fieldMap);
  BuildCGIRForVirtualBusParameters(inputPortIdx, busStruct, busActSrcMgr.get(), icP, fieldMap, "");
}

void ZVBCGBusParameterBlock::BuildCGIRForVirtualBusParameters(int inputPortIdx, const vqec::VQCompBus* bus,
                                                              const VqBusActSrcMgr* actSrcMgr, const vqParam* icParam,
                                                              const std::map<std::string, int>& fieldMap,
                                                              const std::string& pathPrefix) {
  const int nElems = bus->getNumElements();
  const DTypeId icDataTypeId = gsp_dataTypeId(icParam);
  VQ_ASSERT(nElems > 0);
  VQ_ASSERT(DtIsStructType(fTable, icDataTypeId));

  for (int i = 0; i < nElems; ++i) {
    const vqec::VQCompBus& element = *bus->getElement(i);
    const std::string path = joined(pathPrefix, nameOf(element));
    if (element.getNumElements() > 0 && !isNonVirtualSubBus(element)) {
      BuildCGIRForVirtualBusParameters(inputPortIdx, &element, actSrcMgr, icParam, fieldMap, path);
      continue;
    }
    const std::vector<VqeActSrc>* realActSrcs = actSrcMgr->getActSrcsForLeafOrNonVirtualBusSignal(&element);
    VQ_ASSERT(realActSrcs != nullptr);
    if (element.getNumElements() > 0)
      buildNonVirtualSubBus(inputPortIdx, &element, *realActSrcs, icParam, path);
    else
      buildLeaf(inputPortIdx, *realActSrcs, icParam, fieldMap, path);
  }
}

void ZVBCGBusParameterBlock::buildNonVirtualSubBus(int inputPortIdx, const vqec::VQCompBus* /*element*/,
                                                   std::span<const VqeActSrc> sources, const vqParam* icParam,
                                                   const std::string& path) {
  // A bus drawn without sources has nothing to copy into.
  if (sources.empty() || !vqGetExecBlock(sources.front().getBlock()))
    return;
  const DTypeId elementType = DtGetDataTypeIdAliasedThruTo(fTable, sources.front().getDataTypeId());
  const DTypeId subStructType =
      VqBusParameters::GetSubStructDataTypeFromDataTypeId(fTable, gsp_dataTypeId(icParam), path);

  if (!DtCheckDataTypeMatch(fTable, elementType, subStructType)) {
    VQ_ASSERT_MSG(sources.size() == 1, "AOB does not support partial structure IC!");
    BuildCGIRForPartialNVBusParameter(subStructType, elementType, destinationFor(inputPortIdx, sources.front()), path);
    return;
  }
  if (sources.size() == 1) {
    assign(destinationFor(inputPortIdx, sources.front()), read(parameterAt(path)));
    return;
  }
  std::int64_t offset = 0;
  for (const VqeActSrc& source : sources) {
    const std::int64_t width = source.getRegionLen();
    assign(destinationFor(inputPortIdx, source), convert(parameterAt(path), offset, width, elementType));
    offset += width;
  }
}

void ZVBCGBusParameterBlock::buildLeaf(int inputPortIdx, std::span<const VqeActSrc> sources, const vqParam* icParam,
                                       const std::map<std::string, int>& fieldMap, const std::string& path) {
  const DTypeId icDataTypeId = gsp_dataTypeId(icParam);
  const auto field = fieldMap.find(path);
  const bool copyGroundValue = field == fieldMap.end();
  std::int64_t paramElementComplexWidth = 0;
  bool isParamComplex = false;
  if (!copyGroundValue) {
    paramElementComplexWidth = DtGetDataTypeFlatElementComplexWidth(fTable, icDataTypeId, field->second);
    isParamComplex = DtGetDataTypeFlatElementSignalType(fTable, icDataTypeId, field->second) == 1;
  }

  std::int64_t paramIdx = 0;
  for (const VqeActSrc& source : sources) {
    const DTypeId sourceType = DtGetDataTypeIdAliasedThruTo(fTable, source.getDataTypeId());
    if (sourceType == VQ_FCN_CALL)
      continue;
    const std::int64_t width = source.getRegionLen();
    VQ_ASSERT_MSG(source.getBlock()->getBlockType() != VQ_GROUND_BLOCK,
                  "Ground block can never be a source in simplified IC mode!");
    if (vqGetExecBlock(source.getBlock())) {
      CG::Var* dest = destinationFor(inputPortIdx, source);
      if (copyGroundValue)
        assign(dest, groundConstant(sourceType));
      else if (sources.size() == 1)
        assign(dest, read(parameterAt(path)));
      else
        assign(dest, convert(parameterAt(path), paramIdx, width, sourceType));
    }
    paramIdx += width;
  }
  VQ_ASSERT(!copyGroundValue ? ((isParamComplex ? paramIdx * 2 : paramIdx) == paramElementComplexWidth) : true);
}

void ZVBCGBusParameterBlock::BuildCGIRForPartialNVBusParameter(DTypeId paramDataTypeId, DTypeId destDataTypeId,
                                                               CG_Obj* dest, const std::string& pathPrefix) {
  VQ_ASSERT(DtIsStructType(fTable, paramDataTypeId));
  VQ_ASSERT(DtGetDataTypeIsBus(fTable, destDataTypeId));
  VQ_ASSERT(!DtCheckDataTypeMatch(fTable, paramDataTypeId, destDataTypeId));

  std::map<std::string, int> fieldMap;
  VqBusParameters::CacheFieldNamesAndFlatIdxFromDataTypeId(fTable, paramDataTypeId, "", fieldMap);
  assign(dest, ZVBCG::ZVBCGTypeVQ::getGroundVar(fTable, 1, false, nullptr, destDataTypeId));
  // Expressions never change once made, so the destination serves every field as it stands.
  for (const auto& [fieldPath, flatIndex] : fieldMap) {
    CG_Obj* clone = dest;
    CG_Obj* parameter = getZVBBlock()->getParamVar(fPrmIdx);
    AppendPathToCGObj(fieldPath, &clone, joined(pathPrefix, fieldPath), &parameter);
    assign(clone, read(parameter));
  }
}

void ZVBCGBusParameterBlock::AppendPathToCGObj(const std::string& path, CG_Obj** destObj, CG_Obj** paramObj) const {
  VQ_ASSERT(destObj != nullptr);
  VQ_ASSERT(paramObj != nullptr);
  std::vector<std::string> pieces;
  boost::algorithm::split(pieces, path, [](char c) { return c == '.'; });
  for (CG_Obj** object : {destObj, paramObj}) {
    if (!*object)
      continue;
    CG::CoreConstructionFacade code = facade();
    for (const std::string& piece : pieces)
      *object = code.structMemberReferenceExpr(code.placeExpr(*object), piece);
  }
}

void ZVBCGBusParameterBlock::AppendPathToCGObj(const std::string& destPath, CG_Obj** destObj,
                                               const std::string& paramPath, CG_Obj** paramObj) const {
  CG_Obj* none = nullptr;
  if (!destPath.empty())
    AppendPathToCGObj(destPath, destObj, &none);
  if (!paramPath.empty())
    AppendPathToCGObj(paramPath, &none, paramObj);
}

CG::Var* ZVBCGBusParameterBlock::destinationFor(int inputPortIdx, const VqeActSrc& source) const {
  // No listener, a piece without a variable, or a listener that only reported its failure all leave it null.
  CG::Var* dest = nullptr;
  ZVBCG::fireBlockInputVarForActSrc(getVQBlock(), inputPortIdx, &source, &dest, VQCG::ExprOutputVarOpt::Disallow);
  VQ_ASSERT_MSG(dest != nullptr, "the source region has a variable to assign");
  return dest;
}

CG_Obj* ZVBCGBusParameterBlock::parameterAt(const std::string& path) const {
  CG_Obj* parameter = getZVBBlock()->getParamVar(fPrmIdx);
  CG_Obj* none = nullptr;
  AppendPathToCGObj(path, &none, &parameter);
  return parameter;
}

CG_Obj* ZVBCGBusParameterBlock::read(CG_Obj* place) const {
  return facade().derefExpr(facade().placeExpr(place));
}

CG_Obj* ZVBCGBusParameterBlock::convert(CG_Obj* parameter, std::int64_t first, std::int64_t width, DTypeId type) const {
  CG::CoreConstructionFacade code = facade();
  CG::Expr* elements = getIndexedVar(parameter, static_cast<int>(first), static_cast<int>(first + width - 1));
  CG::Type* target =
      ZVBCG::ZVBCGTypeVQ::getStorageTypeFromVQType(getVQBlock()->getCompBd()->getRootBD(), type, false, width);
  return code.castExpr(code.derefExpr(elements), target);
}

CG_Obj* ZVBCGBusParameterBlock::groundConstant(DTypeId type) const {
  const VQRootBD* root = getVQBlock()->getCompBd()->getRootBD();
  CG::ConstFactory constants(facade().ctx());
  if (DtIsEnumType(fTable, type)) {
    const int ordinal = DtGetEnumTypeIndexOfDefault(fTable, type);
    return constants.createConst(ZVBCG::ZVBCGTypeVQ::createCGValueFromEnumOrdinalValues(root, type, {&ordinal, 1}));
  }
  const int ground = DtIsNonBuiltinClassic9FixptDT(fTable, type)
                         ? 0
                         : static_cast<int>(static_cast<signed char>(*fTable->getGround(type)));
  return constants.numericConst(ZVBCG::ZVBCGTypeVQ::getStorageTypeFromVQType(root, type, false, 1), ground);
}
