/*
 * Answers questions about a subsystem from its inner graph, its compiled system and its code
 * options.
 */
#include "engine/blocks/SubsystemBlock.h"

#include "engine/systems/CallGraph.h"

#include <algorithm>

SubsystemBlock::SubsystemBlock()
    : VQBlock(VQ_SUBSYSTEM_BLOCK, std::string(blockTypeName(VQ_SUBSYSTEM_BLOCK))),
      graph_(std::make_unique<vqGraph>(this)) {}

bool SubsystemBlock::getSystemStatesReset() const {
  const bdCompInfo* system = GetSubsystemCompInfo();
  return system && system->getChildCallGraph()->getSystemStatesReset();
}

VQBlock* SubsystemBlock::getCtrlPortBlkGivenInputPortIndex(int index) const {
  const std::vector<VQBlock*>& blocks = graph_->controlPortBlocks();
  // Control ports follow the data inputs. With 3 data inputs, index 3 is the first control port
  // block, and index 2 gives position -1 and thus null.
  const int position = index - graph_->getNumDataInputPorts();
  return position >= 0 && position < vq::count(blocks) ? blocks[position] : nullptr;
}

VQBlock* SubsystemBlock::getResetPortBlock() const {
  const std::vector<VQBlock*>& blocks = graph_->controlPortBlocks();
  const auto reset = std::ranges::find(blocks, VQ_RESET_PORT_BLOCK, &VQBlock::getBlockType);
  return reset == blocks.end() ? nullptr : *reset;
}

// This only ever clears the mark; the automatic and reusable settings leave it as it was on a
// subsystem that is not virtual.
void SubsystemBlock::updateRLSProperties() {
  const UserZVBSysCode code = getUserZVBSystemCodeOpt();
  if (getGrVirtualBlock() || code == USER_ZVBSYSCODE_INLINE || code == USER_ZVBSYSCODE_NONREUSED_FCN)
    setCompiledReusableLibrarySS(false);
}

// The test relies on the enumerators' numbers: 4 to 8 count, Iterator at 9 does not. A new type
// numbered in between would count as well.
bool SubsystemBlock::IsCondExecSubsystem() const {
  return getSubsystemType() >= SubsystemType::Enabled && getSubsystemType() <= SubsystemType::Action;
}

std::string SubsystemBlock::ZVBFcnNameBasedonOpts() const {
  if (getZVBFcnNameOpts() == FunctionNameOption::SubsystemName)
    return getName();
  return getZVBFcnNameOpts() == FunctionNameOption::UserSpecified ? getZVBFcnName() : std::string();
}
