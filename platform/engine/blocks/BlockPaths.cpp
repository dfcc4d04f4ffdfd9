#include "engine/blocks/BlockPaths.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"

#include <boost/algorithm/string/replace.hpp>

std::string getFormattedBlockPath(const VQBlock* block, unsigned format) {
  const std::string& model = block->getGrBlockDiagram()->getName();
  if (!block->getGraph())
    return model;
  if (format & kPathForUser)
    block = block->getGrTrueOrigBlockFromSynthBlockInfo();

  std::string path;
  for (const VQBlock* level = block; level; level = level->getParent()) {
    const bool isHidden = (format & kPathWithoutHiddenLevels)
                              ? level->getGrSynthesizedBlock()
                              : level->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_WRAPPER;
    const bool isLeftOut = isHidden && level != block;
    if (!isLeftOut)
      path.insert(0, "/" + boost::replace_all_copy(level->getName(), "/", "//"));
  }
  if (format & kPathOnOneLine)
    std::ranges::replace(path, '\n', ' ');
  return (format & kPathWithoutModel) ? path.substr(1) : model + path;
}

std::string QIDServiceVQ::getQIDFullString(const VQBlock* block) {
  return block->getGrBlockDiagram()->getName() + getCompactQID(block);
}

std::string QIDServiceVQ::getCompactQID(const VQBlock* block) {
  return block->getGraph() ? ":" + std::to_string(block->getQID()) : "";
}

std::string QIDServiceVQ::getStableID(const VQBlock* block, bool isHashed) {
  if (!isHashed)
    return getCompactQID(block);
  vqChecksumRec checksum;
  checksum.add(getQIDFullString(block));
  return checksum.getValueAndReset().toHex();
}
