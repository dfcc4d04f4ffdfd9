/*
 * Looks past removed blocks to what stands in for them. One function follows a signal back to the
 * first source whose block is still there; another classifies a block as virtual or not, by way of
 * its substitute where the block itself was removed. A shared empty substitution covers blocks
 * whose substitution does not apply, so the classification needs no separate path for them.
 */
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/connectivity/Connectivity.h"
#include "support/Assert.h"
#include "vqcg_impl/data_records/BHMHelperFcns.h"
#include "vqcg_impl/data_records/BlockSubstitutionNull.h"

namespace VQCG::BHMHelper {
namespace {

const VqeActSrc* firstSourceBehind(const VqeActSrc* source) {
  const VqeActSrcs sources = vqeGetActSrcs(source->getBlock(), 0);
  return sources.empty() ? nullptr : &sources.front();
}

} // namespace

const VqeActSrc* GetActSrcForActSrc(const VqeActSrc* source) {
  // The slow cursor takes every second step, so in a loop the fast one meets it.
  const VqeActSrc* slow = source;
  bool moveSlow = false;
  while (source && source->getBlock()->isRemoved()) {
    if (source->getBlock()->getGrNumInputPorts() != 1)
      return nullptr;
    source = firstSourceBehind(source);
    if (moveSlow) {
      slow = firstSourceBehind(slow);
      VQ_ASSERT_MSG(slow, "tmpActSrc != nullptr");
    }
    // In a loop of A and B that starts at A, the fast cursor goes B, A, B while the slow one goes
    // A, B, B, so they meet at the third step. A block that feeds itself is caught at the first.
    if (source == slow)
      return nullptr;
    moveSlow = !moveSlow;
  }
  return source;
}

BlockVirtuality getBlockVirtuality(const VQBlock* block) {
  if (block->getGrVirtualBlock())
    return Virtual;
  if (!block->isRemoved())
    return NonVirtual;

  const BlockSubstitution::Base* substitution = &BlockSubstitution::get(block);
  if (!substitution->pcaseExpanded())
    substitution = &BlockSubstitution::Null::get();
  const VQBlock* substitute = substitution->pGetSubstitute();
  if (!substitute)
    return ConditionallyVirtual;

  // A substitute that is no subsystem is its own only part.
  std::vector<const VQBlock*> parts{substitute};
  if (const SubsystemBlock* subsystem = substitute->asSubsystem()) {
    const std::list<VQBlock*>& contents = subsystem->get_subsystem_graph()->blocks();
    parts.assign(contents.begin(), contents.end());
  }
  // The first part that is removed or not virtual decides, so the order of the contents matters.
  // An empty subsystem comes out as Virtual.
  for (const VQBlock* part : parts) {
    if (part->isRemoved())
      return ConditionallyVirtual;
    if (!part->getGrVirtualBlock())
      return NonVirtual;
  }
  return Virtual;
}

} // namespace VQCG::BHMHelper

const BlockSubstitution::Null& BlockSubstitution::Null::get() {
  static const Null instance;
  return instance;
}
