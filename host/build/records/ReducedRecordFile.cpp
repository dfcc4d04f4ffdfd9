// The reduced record file, which the system target file reads before code generation, and the run of that file.
#include "build/Steps.h"
#include "build/records/RecordFile.h"
#include "build/records/RecordRun.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "clients/templates/PGTServer.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Diagnostics.h"
#include "support/OutputFiles.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/pgt/PGTContext.h"

#include <ostream>

namespace host {
namespace {

/// What the template library knows of the block functions that are written against version 3 of its block
/// interface: those that the model's block functions say so of, and the built-in block types that the model lists.
VQCG::PGTBlockFcns blockFunctionsOf(const VQRootBD& bd) {
  VQCG::PGTBlockFcns blockFcns;
  for (const std::string& type : bd.getPGTV3BlockTypes())
    blockFcns.addBuiltIn(type);
  for (const VQCG::VQSystem& system : bd.getCGModel()->getVQSystems())
    for (const VQBlock* block : system.blocks) {
      const BFunctionRecord* function = GetBFcnRecSubclassData(block);
      if (!function || !function->usesPGTV3)
        continue;
      if (block->getBlockType() == VQ_KESTRUM_B_FUNCTION_BLOCK)
        blockFcns.addKBfcn(block->getKBFunctionName());
      else
        blockFcns.addCBfcn(function->name);
    }
  return blockFcns;
}

/// Whether the persistent model is printed later, into the dump or, when parameter metrics are collected, beside the
/// descriptor: only then does it still need the text of the reduced record file.
bool persistentModelIsPrinted(const Build& build) {
  return build.options().writeDump || VQCG::DataInterfaceHelperFcns::isParameterInfoCollectionEnabled(build.model());
}

} // namespace

void writeReducedRecordFile(Build& build) {
  ZVBInfo& info = build.get<RecordRun>().info;
  VQCG::PGTContext& context = build.make<VQCG::PGTContext>(&info);
  const VQCG::PGTBlockFcns blockFcns = blockFunctionsOf(*build.model());
  {
    const BlockRecordHook hook;
    vq::throwIfError(context.generateZVBFileAsString(&blockFcns));
  }
  const CGModelMF0::PGTContext& stored = *build.model()->getCGModel()->getPGTContext();
  vq::outputFiles().write(build.model()->getName() + ".reduced.zvb",
                          [&](std::ostream& out) { out << stored.getReducedZVBFile(); });
  vq::throwIfError(context.executeSystemTarget());
  // Once the system target has read it, the text (a few tens of megabytes in a large model) is left for the steps
  // that follow to reuse.
  if (!persistentModelIsPrinted(build)) {
    // An empty text that fits in the string itself would be copied into the old buffer, which would stay: one with a
    // buffer of its own takes the old one's place.
    std::string none;
    none.reserve(sizeof(std::string));
    build.model()->getCGModel()->getPGTContext()->setReducedZVBFile(std::move(none));
  }
}

} // namespace host
