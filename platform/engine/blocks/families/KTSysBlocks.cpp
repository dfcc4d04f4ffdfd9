/*
 * Collects the rebuild conditions of system-object blocks into a list on the compiled diagram,
 * found by the name of the block type.
 */
#include "engine/blocks/families/KTSysBlocks.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"

namespace {

constexpr std::string_view kSystemBlockTypes[] = {"KestrumSystem", "KestrumDiscreteEventSystem"};

} // namespace

void KTSysBlockMgr::EarlyRebuildConditionCapture(VQRootBD* root) {
  VQCompBD* cbd = root->getCompBd();
  std::vector<RebuildCondition>& captured = cbd->capturedRebuildConditions;
  // The list outlives the call, so without this a second capture would record each block twice.
  captured.clear();
  for (const VQBlock* block : cbd->allBlocks())
    if (std::ranges::count(kSystemBlockTypes, block->getBlockTypeName()) != 0 && !block->getRebuildCondition().empty())
      captured.push_back({block->getFullPath(), block->getRebuildCondition()});
}
