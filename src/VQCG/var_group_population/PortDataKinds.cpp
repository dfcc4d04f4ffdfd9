// The sizes of variable-size root ports, and the block outputs that are constant over the run, as var group elements.
#include "VQCG/var_group_population/PortDataKinds.h"

#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/VarTagging.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DWork.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/writer/RunData.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {
namespace {

// Three tests must all pass: the inport belongs to the external inputs group, its dimensions vary
// without having been reduced, and its sizes are not generated as a work vector. An inport with
// varying dimensions that fails the first or last test is reported by hasSizeOutsideGroup instead.
bool isInputSizeElement(const VQCompBD* cbd, int dataIdx) {
  const VQBlock* block = cbd->getExternalInportBlock(dataIdx);
  VQ_ASSERT_MSG(block, "blk");
  // An inport whose sizes are a work vector has them among the work vectors.
  return ExternalInputs::isInGroup(cbd, dataIdx) && rootInportHasVarDimsAndNotReduced(block) &&
         !shouldGenerateVarDimsAsDWorkForRootInport(block);
}

// The dimensions are tested at the block's input 0, the signal that the outport receives. Unlike
// the inport rule, this one does not ask whether the sizes are a work vector.
bool isOutputSizeElement(const VQCompBD* cbd, int dataIdx) {
  const VQBlock* block = cbd->getExternalOutportBlock(dataIdx);
  VQ_ASSERT_MSG(block, "blk");
  return ExternalOutputs::isInGroup(cbd, dataIdx) && VqVarDimsUtil::InputHasVarDimsElement(block, 0);
}

// Returns null for a port without varying dimensions, so a caller has to cope with an index that
// yields no variable.
CG::Var* createInputSizeVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  const VQCompBD* cbd = vgi.getCompBD();
  const VQBlock* block = cbd->getExternalInportBlock(dataIdx);
  // Only a port whose dimensions vary has sizes to hold, also when it lies outside the var group.
  if (!rootInportHasVarDimsAndNotReduced(block))
    return nullptr;
  // Identifies the work vector record of the sizes; it is used further down, where that record is
  // pointed at the new variable.
  const int recordIdx = block->getCompDWorkRecordIndex(0);
  CG::Type* type = ZVBCG::ZVBCGTypeVQ::getBlockDWorkType(block, 0, ZVBCG::IS_FLAT::Yes);
  const std::string& name = getCastedCGModel(vgi.getRootBD())->getExternalInput(dataIdx)->getIdentifier();
  VQ_ASSERT_MSG(!name.empty(), "*zvbId");

  CG::Var* sizeVar = cg_var_create(scope, type, name);
  VQ_ASSERT_MSG(sizeVar != nullptr, "sizeVar != nullptr");
  ZVBCG::zvbCreateVarTag(sizeVar, ZVBCG::ZVB_CG_ROOT_INPUT_SIZE_VAR, dataIdx);
  tagPresetAlignment(sizeVar, block, 0, name, cbd, vgi.getTflCGInterface());
  // With acceleration support the function stops here, so neither the work vector record nor the
  // root input's variable is redirected to the new size variable.
  if (cbd->compileSupportsAcceleration())
    return sizeVar;

  // The record and the root input variable are redirected together, so that a lookup of the sizes
  // through either one reaches the same storage. The cast is needed because the interface hands
  // out the diagram as const.
  const_cast<VQCompBD*>(cbd)->dworkMap.at(recordIdx).cgVar = sizeVar;
  ZVBCG::setCGVarDimSizeVar(vgi.getZvbCtx()->getRootInputVar(dataIdx), sizeVar);
  return sizeVar;
}

// Returns null where the outport's input has no dimensions work vector, because that vector
// supplies the type of the new variable.
CG::Var* createOutputSizeVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  const VQCompBD* cbd = vgi.getCompBD();
  const VQBlock* block = cbd->getExternalOutportBlock(dataIdx);
  // The accelerator identifier takes precedence; the ordinary one is asked for, and checked for
  // being non-empty, when there is none.
  std::optional<std::string> name = gcb_ZVBIdentifierAccel(block);
  if (!name) {
    name = gcb_ZVBIdentifier(block);
    VQ_ASSERT_MSG(!name->empty(), "zvbId");
  }
  CG::Var* dims = getDWorkVarForBlockInput(block, 0);
  if (!dims)
    return nullptr;

  CG::Var* sizeVar = cg_var_create(scope, dims->type(), *name);
  ZVBCG::zvbCreateVarTag(sizeVar, ZVBCG::ZVB_CG_ROOT_OUTPUT_SIZE_VAR, dataIdx);
  // Where the model is also simulated, the outport's own dimensions work vector stays the one that code reads.
  CG::Var* rootOutput = vgi.getZvbCtx()->getRootOutputVar(dataIdx);
  // The new variable is tagged and returned in both cases; the choice affects just what the root
  // output names as its sizes.
  ZVBCG::setCGVarDimSizeVar(rootOutput, cbd->compileSupportsAcceleration() ? dims : sizeVar);
  return sizeVar;
}

} // namespace

namespace PortSizes {

// The assertion matters because the choice below treats whatever is not tInputSize as an output
// size.
bool isInGroup(VarGroupEnum kind, const VQCompBD* cbd, int dataIdx) {
  VQ_ASSERT(kind == tInputSize || kind == tOutputSize);
  return kind == tInputSize ? isInputSizeElement(cbd, dataIdx) : isOutputSizeElement(cbd, dataIdx);
}

// The tag category is ensured before either creator runs. The result can be null, as both creators
// have a case without a variable.
CG::Var* createVar(VarGroupEnum kind, PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  VQ_ASSERT(kind == tInputSize || kind == tOutputSize);
  ensureNameConfigTagCategory(vgi);
  return kind == tInputSize ? createInputSizeVar(vgi, dataIdx, scope) : createOutputSizeVar(vgi, dataIdx, scope);
}

bool hasSizeOutsideGroup(VarGroupEnum kind, const VQCompBD* cbd, int dataIdx) {
  VQ_ASSERT(kind == tInputSize || kind == tOutputSize);
  // Group members are ruled out first, so a port cannot count as both inside and outside. For
  // example, an inport in the inputs group whose varying sizes are a work vector fails isInGroup
  // and then yields true below.
  if (isInGroup(kind, cbd, dataIdx))
    return false;
  if (kind == tInputSize) {
    const VQBlock* block = cbd->getExternalInportBlock(dataIdx);
    VQ_ASSERT_MSG(block, "blk");
    return rootInportHasVarDimsAndNotReduced(block);
  }
  const VQBlock* block = cbd->getExternalOutportBlock(dataIdx);
  VQ_ASSERT_MSG(block, "blk");
  // Since isInGroup has already failed, true here means that the dimensions vary but the outport
  // itself is outside the external outputs group.
  return VqVarDimsUtil::InputHasVarDimsElement(block, 0);
}

} // namespace PortSizes

namespace ConstBlockIO {

// The index counts the block output buffers of the diagram, not its ports as in PortSizes.
bool isInGroup(const VQCompBD* cbd, int dataIdx) {
  // The constant section holds the invariant outputs without a storage class of their own.
  return cbd->blockIO.buffers.at(dataIdx).section == BufferSection::Constant;
}

CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  ensureNameConfigTagCategory(vgi);
  return createBlockIOVar(vgi, dataIdx, scope, ConstBlockIOHelper(vgi));
}

} // namespace ConstBlockIO

} // namespace VQCG
