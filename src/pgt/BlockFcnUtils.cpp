// What the templates have left in a block's block object: its interface version, how its code is inlined, and which
// block functions it has.

#include "vqcg_impl/pgt/BlockFcnUtils.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "support/Sizes.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"

#include <algorithm>
#include <limits>

namespace VQCG {
namespace {

const CGModelMF0::PGTBlock* blockObject(const VQBlock* block, int objectIdx) {
  const CGModelMF0::PGTContext* context = block->getGrBlockDiagram()->getCGModel()->getPGTContext();
  VQ_ASSERT_MSG(context && objectIdx >= 0 && objectIdx < vq::count(context->getBlocks()),
                "objIdx >= 0 && objIdx < numBlockObjects");
  const CGModelMF0::PGTBlock* object = context->getBlocks()[static_cast<std::size_t>(objectIdx)].get();
  VQ_ASSERT_MSG(object != nullptr, "pgtBlock != nullptr");
  return object;
}

constexpr int kNoBlockFcnKind = std::numeric_limits<int>::max();

} // namespace

int getPGTBlockFcnKind(SystemFcnEnum fcn, int tid) {
  switch (fcn) {
  case START_FCN: return 0;
  case SETUP_RUNTIME_RESOURCES_FCN: return 1;
  case INITIALIZE_FCN: return 2;
  case SYSTEM_INITIALIZE_FCN: return 3;
  case SYSTEM_RESET_FCN: return 4;
  case OUTPUT_FCN: return tid >= 0 ? 8 : 7;
  case UPDATE_FCN: return tid >= 0 ? 6 : 5;
  case DERIVATIVE_FCN: return 9;
  case PROJECTION_FCN: return 12;
  case FORCING_FUNCTION_FCN: return 10;
  case MASS_MATRIX_FCN: return 11;
  case ZERO_CROSSING_FCN: return 13;
  case ENABLE_FCN: return 14;
  case DISABLE_FCN: return 15;
  case FINALIZE_DIMS_FCN: return 19;
  case SET_DIMS_FCN: return 18;
  case CLEANUP_RUNTIME_RESOURCES_FCN: return 16;
  case TERMINATE_FCN: return 17;
  default: return kNoBlockFcnKind;
  }
}

int getPGTBlockObjectIdx(const VQBlock* block) {
  // A block that keeps its record has an object too, but its code does not come from the templates.
  if (!block->getCompPGTBlockFuncCalledFromIR())
    return -1;
  // A compile for simulation alone has no code-generation model, so no block object either.
  const CGModel* model = block->getGrBlockDiagram()->getCGModel();
  if (!model)
    return -1;
  // Every instance of a reused system shares the compiled blocks of the first, which the index names.
  const ZVBCGIndex::ZVBCG_BlockIndex index = ZVBCGIndex::GetZVBBlockIndex(block);
  VQ_ASSERT_MSG(index.systemIdx >= 0 && index.systemIdx < model->getNumCompiledSystems(),
                "cgModel->getNumCompiledSystems() > sysIdx");
  const auto& compiledBlocks = model->getCompiledSystem(index.systemIdx)->getCompiledBlocks();
  VQ_ASSERT_MSG(index.blockIdx >= 0 && index.blockIdx < vq::count(compiledBlocks), "compiledBlocks.size() > blkIdx");
  return compiledBlocks[static_cast<std::size_t>(index.blockIdx)]->getPGTBlockObjectIdx();
}

bool getPGTBlockInterfaceV3Enabled(const VQBlock* block, int objectIdx) {
  return objectIdx >= 0 && blockObject(block, objectIdx)->getInterfaceV3Enabled();
}

bool getPGTBlockInterfaceV3Enabled(const VQBlock* block) {
  return getPGTBlockInterfaceV3Enabled(block, getPGTBlockObjectIdx(block));
}

bool getPGTBlockInlineUsingCompiler(const VQBlock* block) {
  const int objectIdx = getPGTBlockObjectIdx(block);
  if (objectIdx < 0)
    return false;
  const CGModelMF0::PGTBlock* object = blockObject(block, objectIdx);
  return object->getInterfaceV3Enabled() &&
         object->getInlineOption() == CGModelMF0::PGTBlockInlineOption::InlineUsingCompiler;
}

bool hasPGTBlockFcn(const VQBlock* block, int objectIdx, SystemFcnEnum fcn, int tid) {
  const int kind = getPGTBlockFcnKind(fcn, tid);
  const auto& functions = blockObject(block, objectIdx)->getBlockFunctions();
  return std::ranges::any_of(
      functions, [&](const auto& function) { return function->getKind() == kind && function->getTID() == tid; });
}

} // namespace VQCG
