/*
 * Creates one element in the persistent model for each visited run-time parameter of a block, and
 * can later rewrite the names of those elements. Both passes go through the same visitor, which
 * decides what is visited and in which order, so the nth visit matches the nth element. The
 * renaming pass stores no key and pairs by position alone, so it needs an element that was
 * populated from the same block, with the parameter list unchanged since.
 */
#include "CompiledModel/BlockWrapper.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "vqcg_impl/population/Population.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {

namespace {

/// Visits the parameters that get an element, with their names, in the order of the elements.
template <class Visitor>
void forEachNamedParameter(const VQBlock* block, Visitor visit) {
  for (int i = 0; i < block->getCompNumRTPs(); ++i) {
    const vqParam* parameter = block->getCompRTP(i);
    if (!parameter)
      continue;
    // With sizes index 2 and the name "Gain", the visitor sees sizesParams.at(2) as "GainSize" and
    // then the parameter itself as "Gain". An index of -1 means no sizes, and gives one visit.
    if (const int sizes = parameter->getRTPSizesPrmIdx(); sizes != -1)
      visit(block->getCompBd()->getParamRefTable()->sizesParams.at(sizes).get(), gsp_name(parameter) + "Size");
    visit(parameter, gsp_name(parameter));
  }
}

int parameterTypeIndex(const VQRootBD* bd, const vqParam* parameter, ZVBCG::IS_FLAT flat) {
  const VqPrmDataAttribs* attributes = parameter->getPrmDataAttribs();
  const DTypeId type = gsp_dataTypeIdForCodeGen(parameter);
  return bd->getZVBTypeContext()->getCGIndexForCGType(ZVBCG::ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(
      bd, type, attributes->getDims(), attributes->getComplexity(), ZVBCG::IsVarDims::No, flat,
      ZVBCG::optionIf<ZVBCG::KeepAllDims>(!bd->getDataTypeTable()->IsStringDataType(type))));
}

} // namespace

void BlockWrapper::populateParameters(CGModelMF0::CompiledBlock& element, const VQBlock* block) {
  forEachNamedParameter(block, [&](const vqParam* parameter, const std::string& name) {
    const int type = parameterTypeIndex(block->getGrBlockDiagram(), parameter, ZVBCG::IS_FLAT::No);
    const int flatType = parameterTypeIndex(block->getGrBlockDiagram(), parameter, ZVBCG::IS_FLAT::Yes);
    auto& entry = element.addToParameters(std::make_unique<CGModelMF0::BlockParameter>());
    entry.setParameter(parameter);
    entry.setName(vq::toUtf16(name));
    entry.setCGTypeIdx(type);
    // -1 says that flattening changes nothing: indices 12 and 12 store -1, while 12 and 15 store
    // 15.
    entry.setContainerCGTypeIdx(flatType == type ? -1 : flatType);
  });
}

void updateBlockParamNames(CGModelMF0::CompiledBlock& compiledBlock, const VQBlock* block) {
  const CGModelMF0::CompiledBlock* aCompiledBlock = &compiledBlock;
  auto paramIter = aCompiledBlock->getParameters().begin();
  forEachNamedParameter(block, [&](const vqParam*, const std::string& name) {
    VQ_ASSERT(aCompiledBlock->getParameters().end() != paramIter);
    (*paramIter++)->setName(vq::toUtf16(name));
  });
  // Elements left over mean that the block now yields fewer names than when it was populated; the
  // assertion in the loop catches the opposite case.
  VQ_ASSERT(aCompiledBlock->getParameters().end() == paramIter);
}

} // namespace VQCG
