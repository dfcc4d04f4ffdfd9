// Fills the record of each Opaque block with the places of its solver data, as the engine does once the var
// containers have numbered the continuous states and zero crossings, and lists the block's rates.
#include "build/Steps.h"
#include "engine/diagram/VQCompBD.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/blocks/OpaqueBlk.h"

namespace host {
namespace {

// `recordIndex` is a position in the var container, not within the block. `width` is -1 when the
// block lists no zero crossing signal for the record.
struct Entry {
  int recordIndex;
  int width;
};

/// The block's records in the container of `varType`, which holds them adjacently.
std::vector<Entry> recordsOf(const ZVBCG::ZVBContext& context, ZVBCG::ZvbCgVarTypeEnum varType, const VQBlock& block) {
  // Starts at the block's first record and walks on until the container ends or another block's
  // record comes. If the block owns records 4 and 5, the result holds 4 and 5. A missing container
  // or a negative first index gives an empty list.
  const ZVBCG::ZVBCGVarContainer* container = context.getVarContainer(varType);
  if (!container)
    return {};
  std::vector<Entry> entries;
  const std::vector<ZeroCrossingSignal>& signals = block.getZeroCrossingSignals();
  for (int record = container->getIndex(&block);
       record >= 0 && record < static_cast<int>(container->getSize()) && container->getVqBlock(record) == &block;
       ++record) {
    // The place within the block's own run picks the signal: if the run starts at record 4, record
    // 5 takes the width of `signals[1]`.
    const std::size_t local = entries.size();
    entries.push_back({record, local < signals.size() ? static_cast<int>(signals[local].width) : -1});
  }
  return entries;
}

void fillOpaqueRecord(const ZVBCG::ZVBContext& context, OpaqueBlk& block) {
  // All continuous states of the block form one record: three states give one entry of width 3.
  // Without states, or with a negative index, nothing is set here.
  if (block.getCompNumContStates() > 0 && block.getCompContStateIdx() >= 0) {
    vq::throwIfError(OpaqueBlk::SetNumContStates(&block, 1));
    OpaqueBlk::SetContStateRecIdx(&block, 0, block.getCompContStateIdx());
    OpaqueBlk::SetContStateWidth(&block, 0, static_cast<int>(block.getCompNumContStates()));
  }

  // The same events fill two lists with the same record indices, but only the first also gets
  // widths. With no events both counts are still set, to zero.
  const std::vector<Entry> events = recordsOf(context, ZVBCG::ZVB_CG_ZCE_VAR, block);
  vq::throwIfError(OpaqueBlk::SetNumZCEs(&block, vq::count(events)));
  vq::throwIfError(OpaqueBlk::SetNumBlkZcRecs(&block, vq::count(events)));
  for (int i = 0; i < vq::count(events); ++i) {
    OpaqueBlk::SetZCERecIdx(&block, i, events[i].recordIndex);
    OpaqueBlk::SetZCEWidth(&block, i, events[i].width);
    OpaqueBlk::SetBlkZcRecIdx(&block, i, events[i].recordIndex);
  }

  const std::vector<Entry> nonSampled = recordsOf(context, ZVBCG::ZVB_CG_NSZC_VAR, block);
  vq::throwIfError(OpaqueBlk::SetNumNSZCs(&block, vq::count(nonSampled)));
  for (int i = 0; i < vq::count(nonSampled); ++i) {
    OpaqueBlk::SetNSZCRecIdx(&block, i, nonSampled[i].recordIndex);
    OpaqueBlk::SetNSZCWidth(&block, i, nonSampled[i].width);
  }
  block.buildSortedRateList();
}

} // namespace

// Blocks of other classes fail the cast and stay untouched. An error thrown for one block ends the
// loop, leaving the later ones unfilled.
void fillOpaqueRecords(Build& build) {
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  for (VQBlock* block : build.compiled()->allBlocks())
    if (auto* opaque = dynamic_cast<OpaqueBlk*>(block))
      fillOpaqueRecord(context, *opaque);
}

} // namespace host
