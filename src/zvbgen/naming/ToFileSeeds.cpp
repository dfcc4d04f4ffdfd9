// The seed files from which To File blocks start their data files, and the variables that hold them.

#include "cgmodel/CGModel.h"
#include "engine/blocks/families/ToFileBlock.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "zvbgen/naming/NamingSteps.h"

#include <fmt/format.h>

namespace {

bool isInsideSimViewingDevice(const VQBlock* block) {
  for (const VqCallGraphNode* node = gcg_BlockParentNode(block); node; node = node->getParent())
    if (node->getCompInfo()->isSimViewingDevice())
      return true;
  return false;
}

bool needsSeed(const VQBlock* block) {
  return block->getBlockType() == VQ_TO_FILE_BLOCK && block->getToFileSeed().isNeeded &&
         block->getGrNumInputPorts() > 0 && !isInsideSimViewingDevice(block) &&
         !(block->getGrNumInputPorts() == 1 && block->getInputPort(0)->isMessage());
}

class SeedMaker {
public:
  explicit SeedMaker(const VQCompBD* cbd) : cbd_(cbd), bd_(cbd->getRootBD()) {}

  ToFileSeed seedFor(const VQBlock* block) {
    if (!bd_->getCGModel()->getIsHostBasedSimulationTarget() && !cbd_->getIsHrun())
      vq::throwError(Vequor::blocks::TimeseriesNotSupportedInZVB(block->getFullPath(), bd_->getZVBSystemTargetFile()));

    const vqPort* input = block->getInputPort(0);
    // The engine makes To File blocks only when it expands a bus.
    VQ_ASSERT_MSG(!block->getGrSynthesizedBlock() ||
                      block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_BUS_EXPANSION,
                  "VQLangBlocksUtil::getGrSyntBlockReason(block) == VQ_SYNT_BLK_REASON_BUS_EXPANSION");
    const bool isBuiltIn = CheckForBuiltInDataType(input->getDataType()) && !block->getGrSynthesizedBlock();
    if (!isBuiltIn || input->getCompUnitId() > 0)
      return createSeed(block, isBuiltIn);
    if (!sharedBuiltIn_)
      sharedBuiltIn_ = createSeed(block, isBuiltIn);
    return *sharedBuiltIn_;
  }

private:
  ToFileSeed createSeed(const VQBlock* block, bool isBuiltIn) {
    const std::string name = fmt::format("to_file_seed_{}", ++seedCount_);
    writeToFileSeed(block, name);

    const std::string buffer = bd_->getName() + (isBuiltIn ? "_BuiltIn_" : "_") + "seedFileBuffer";
    ToFileSeed seed{true, bd_->getZVBContext()->getBuildDir() + "/" + name, buffer, buffer + "Len"};
    vq::throwIfError(registerModelIdentifier(cbd_, seed.bufferName));
    vq::throwIfError(registerModelIdentifier(cbd_, seed.lengthName));
    return seed;
  }

  const VQCompBD* cbd_;
  const VQRootBD* bd_;
  int seedCount_ = 0;
  std::optional<ToFileSeed> sharedBuiltIn_;
};

} // namespace

vqsvDiagnosticImpl* setUpLoggingAndToFileSeeds(const VQCompBD* cbd) {
  return vq::catchDiagnostic([&] {
    SeedMaker seeds(cbd);
    for (VQBlock* block : cbd->allBlocks())
      if (needsSeed(block))
        block->setToFileSeed(seeds.seedFor(block));
  });
}
