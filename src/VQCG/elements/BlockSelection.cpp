// Chooses and orders the blocks of one system of the hierarchy map.
#include "VQCG/elements/BlockSelection.h"

#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/ForEach.h"
#include "support/Assert.h"
#include "support/Strings.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace VQCG {
namespace {

// A variant sink is asked for each of its outputs, another inline variant for port 0 alone. A port
// without an inserted conversion adds nothing, so the result can be empty, which isExcludedInBHM()
// takes to mean that the block is left out.
std::vector<const VQBlock*> replaceInlineVariantBlockForGraphMap(const VQBlock* b) {
  VQ_ASSERT(InlineVariantBlock::IsBlockInlineVariantBlock(b));
  const int numOutputs = b->getBlockType() == VQ_VARIANT_SINK_BLOCK ? b->getGrNumOutputPorts() : 1;
  std::vector<const VQBlock*> conversions;
  for (int port = 0; port < numOutputs; ++port)
    if (const VQBlock* conversion = getInsertedSigConvAtInlineVariantOutport(b, port))
      conversions.push_back(conversion);
  return conversions;
}

// A model reference gives way to its synthesized model block once that exists. Other blocks come
// back unchanged.
const VQBlock* replaceMdlRefBlockForGraphMap(const VQBlock* b) {
  if (b->getBlockType() != VQ_MODELREF_BLOCK || !b->getSynthesizedModelBlock())
    return b;
  VQ_ASSERT(!(b->getGrSynthesizedBlock()));
  return b->getSynthesizedModelBlock();
}

bool hasTestPointedOutputs(const VQBlock* block) {
  const VQRootBD* root = block->getGrBlockDiagram();
  const bool isSimulationTarget = root->getMdlRefTgtType() == MdlRefTgtType::Simulation;
  return std::ranges::any_of(block->outputPorts(), [&](const vqPort* port) {
    // For a simulation target, logging counts only if it goes to the dataset. A port that fails
    // this can still count as a test point, provided the root generates the bus hierarchy.
    const bool isLogged = port->isLogged() && (!isSimulationTarget || port->isLoggedToDataset());
    return port->getKind() == PortKind::Data && (isLogged || (port->isTestPoint() && root->getZVBGenBusHierarchy()));
  });
}

bool hasRegisteredSymbolicConstraints(const VQBlock* block) {
  return !block->getGrBlockDiagram()->getSymbolicDimsTable()->getSymbolicDimsConstraints(block).empty();
}

bool hasCompiledContent(const VQBlock* block) {
  return block->getCompNumContStates() > 0 || block->getCompNumDWork() > 0 || block->getCompNumRTPs() > 0;
}

bool standsForForEachBuffer(const VQBlock* inport, const SubsystemBlock* owner) {
  return VQImplicitIterSSUtil::IsForEachSS(owner) &&
         VQImplicitIterSSUtil::GetForEachHiddenBufferBlk(owner, inport->getPortIndex()) != nullptr;
}

/// The ordered types by their position, then all others by their number.
std::pair<std::ptrdiff_t, int> rankOfType(const VQBlock* block) {
  // A type outside `blkTypeVec` makes find() return the end, so such types share the first value 4
  // and their type number decides. An inport gets 0 and a subsystem 3.
  return {std::ranges::find(blkTypeVec, block->getBlockType()) - blkTypeVec.begin(), block->getBlockType()};
}

} // namespace

// The first test that matches decides, so their order matters: a subsystem is kept even if it is
// virtual, and an outport inside a Lumetra chart is dropped even if `keepPortBlocks` is set.
bool isExcludedInBHM(const VQBlock* block, bool keepPortBlocks) {
  if (InlineVariantBlock::IsBlockInlineVariantBlock(block))
    return replaceInlineVariantBlockForGraphMap(block).empty();

  const VQBlock* b = replaceMdlRefBlockForGraphMap(block);
  if (b->asSubsystem())
    return false;

  const SubsystemBlock* owner = b->getDrawnParent();
  const bool isInport = b->getBlockType() == VQ_INPORT_BLOCK;
  // This comes before the chart test and also covers inports without a drawn parent, so `owner`
  // may still be null below.
  if (isInport && (!owner || standsForForEachBuffer(b, owner)))
    return false;
  if (owner && owner->IsLumetraChart())
    return true;
  if (keepPortBlocks && (isInport || b->getBlockType() == VQ_OUTPORT_BLOCK))
    return false;

  // One remaining trace is enough to keep a virtual or removed block. With a single DWork, for
  // example, hasCompiledContent() is true and the block stays.
  return b->isVirtualOrRemoved() && !hasCompiledContent(b) && !b->getSubstitution().expanded() &&
         !hasTestPointedOutputs(b) && !hasRegisteredSymbolicConstraints(b) && !b->isKeptInHierarchyMap();
}

std::vector<const VQBlock*> getBlocksShownFor(const VQBlock* block) {
  if (InlineVariantBlock::IsBlockInlineVariantBlock(block))
    return replaceInlineVariantBlockForGraphMap(block);
  // isExcludedInBHM() uses the same two replacement helpers, so the block it judges is the one
  // shown here. A change to one function needs the same change in the other.
  return {replaceMdlRefBlockForGraphMap(block)};
}

std::vector<const VQBlock*> getBlocksHiddenWithin(const VQBlock* ssBlk) {
  VQ_ASSERT(ssBlk->getBlockType() == VQ_SUBSYSTEM_BLOCK);
  std::vector<const VQBlock*> hidden;
  if (!ssBlk->getGrSynthesizedBlock())
    return hidden;

  for (const VQBlock* outport : ssBlk->asSubsystem()->get_subsystem_graph()->outportBlocks()) {
    // An active source need not lie directly in this subsystem, hence the check of its parent
    // below.
    for (const VqeActSrc& source : vqeGetActSrcs(outport, 0)) {
      const VQBlock* block = source.getBlock();
      // One block may feed several outputs, but it has only one place in the map.
      if (block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_SUBSYSTEM_OUTPUT && !block->getGrVirtualBlock() &&
          block->getParent() == ssBlk && std::ranges::count(hidden, block) == 0)
        hidden.push_back(block);
    }
  }
  return hidden;
}

bool feedsInstrumentation(const VQBlock* block) {
  for (int port = 0; port < block->getGrNumOutputPorts(); ++port)
    for (const VqeActDst& destination : vqeGetActDsts(block, port))
      if (destination.getBlock()->isInstrumentationBlock())
        return true;
  return false;
}

const VQBlock* adjustBlockForInterpNDAndPreLookupBusExpansion(const VQBlock* block) {
  const InternalBlockTypeEnum type = block->getBlockType();
  const VQBlock* subsBlock = block->getSubstitution().inGraphMap();
  // Null without a report is the ordinary answer for other block types and for blocks that were
  // not substituted. A substitute without a matching inner block is reported.
  if ((type != VQ_INTERPOLATION_ND_BLOCK && type != VQ_PRELOOKUP_BLOCK) || !subsBlock)
    return nullptr;

  VQ_ASSERT(subsBlock->getGrSynthesizedBlock());
  if (subsBlock->asSubsystem() && subsBlock->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_BUS_EXPANSION)
    for (const VQBlock* inner : subsBlock->asSubsystem()->get_subsystem_graph()->blocks())
      if (inner->getBlockType() == type)
        return inner;

  VQ_REPORT("Couldn't find synthesized interpolation or prelookup block ");
  return nullptr;
}

void sortForBlockMap(std::vector<const VQBlock*>& blocks) {
  // Names compare in UTF-16. Each key is worked out once rather than at every comparison.
  struct Key {
    std::pair<std::ptrdiff_t, int> rank;
    int portIndex = 0;
    bool isLumetra = false;
    std::u16string name;
    const VQBlock* block;
    bool operator<(const Key& other) const {
      // Ports leave the name empty and differ by port index, while other blocks leave the index at
      // 0. The Lumetra flag precedes the name, so a Lumetra block "A" follows a plain block "B" of
      // the same type.
      return std::tie(rank, portIndex, isLumetra, name) <
             std::tie(other.rank, other.portIndex, other.isLumetra, other.name);
    }
  };
  std::vector<Key> keys;
  keys.reserve(blocks.size());
  for (const VQBlock* block : blocks) {
    // The reference is used only until the next emplace_back(), and the reserve() above keeps the
    // keys from moving.
    Key& key = keys.emplace_back(Key{.rank = rankOfType(block), .block = block});
    if (block->getBlockType() == VQ_INPORT_BLOCK || block->getBlockType() == VQ_OUTPORT_BLOCK) {
      key.portIndex = block->getPortIndex();
    } else {
      key.isLumetra = BlockIsLumetra(block);
      key.name = vq::toUtf16(block->getName());
    }
  }
  // Blocks with equal keys, such as two of one type with the same name, keep the order in which
  // they came in.
  std::stable_sort(keys.begin(), keys.end());
  std::ranges::transform(keys, blocks.begin(), &Key::block);
}

} // namespace VQCG
