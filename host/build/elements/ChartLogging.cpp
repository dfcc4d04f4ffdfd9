// Tags the IR variables of state charts with what the charts' code logs them as, as the charts' code generator does.
#include "build/Steps.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

namespace host {
namespace {

void tag(CG::Var* var, const ChartLogging& logging) {
  if (!var)
    return;
  auto* tag = var->getOrCreateTag<CG::TagLMDworksForLogging>();
  tag->lmid = logging.lmid;
  tag->mode = logging.mode;
  tag->sourceObjName = logging.source;
}

} // namespace

void tagChartLogging(Build& build) {
  const VQCompBD& compiled = *build.compiled();
  for (const vqDWorkMap& entry : compiled.dworkMap)
    if (const std::optional<ChartLogging>& logging = entry.record().chartLogging)
      tag(entry.cgVar, *logging);

  for (const VQBlock* block : compiled.allBlocks())
    for (int port = 0; port < block->getGrNumOutputPorts(); ++port)
      if (const std::optional<ChartLogging>& logging = block->getOutputPort(port)->getChartLogging())
        tag(ZVBCG::getBlockOutputPortModelVar(block, port, VQCG::ExprOutputVarOpt::Allow), *logging);
}

} // namespace host
