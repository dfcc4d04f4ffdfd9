// What the templates have left in a block's block object: its interface version, how its code is inlined, and which
// block functions it has.

#include "vqcg_impl/pgt/BlockFcnUtils.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "support/BuildEnvironment.h"

#include <limits>
#include <unordered_map>

namespace VQCG {
namespace {

/// The compiled block of each engine block of the persistent model, built again when a system has been added.
struct CompiledBlockIndex {
  const CGModel* model = nullptr;
  int numSystems = -1;
  std::unordered_map<const VQBlock*, const CGModelMF0::CompiledBlock*> blocks;

  const CGModelMF0::CompiledBlock* find(const VQBlock* block) {
    const CGModel* current = block->getGrBlockDiagram()->getCGModel();
    if (!current)
      return nullptr;
    if (current != model || current->getNumCompiledSystems() != numSystems)
      rebuild(*current);
    const auto found = blocks.find(block);
    return found == blocks.end() ? nullptr : found->second;
  }

  void rebuild(const CGModel& current) {
    model = &current;
    numSystems = current.getNumCompiledSystems();
    blocks.clear();
    const std::vector<VQSystem>& systems = current.getVQSystems();
    for (int i = 0; i < std::min(vq::count(systems), numSystems); ++i) {
      const auto& compiled = current.getCompiledSystem(i)->getCompiledBlocks();
      const std::vector<const VQBlock*>& engineBlocks = systems[static_cast<std::size_t>(i)].blocks;
      for (std::size_t j = 0; j < std::min(engineBlocks.size(), compiled.size()); ++j)
        blocks.emplace(engineBlocks[j], compiled[j].get());
    }
  }
};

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
  const CGModelMF0::CompiledBlock* compiled = vq::buildService<CompiledBlockIndex>().find(block);
  return compiled ? compiled->getPGTBlockObjectIdx() : -1;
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
