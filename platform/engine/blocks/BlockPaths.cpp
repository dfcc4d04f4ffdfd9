/*
 * Builds slash-separated paths by walking from a block up its parents, and short identifiers from
 * the block's number.
 */
#include "engine/blocks/BlockPaths.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"

#include <boost/container/small_vector.hpp>
#include <boost/range/adaptor/reversed.hpp>

std::string getFormattedBlockPath(const VQBlock* block, unsigned format) {
  const std::string& model = block->getGrBlockDiagram()->getName();
  // A block without a graph gives the model's name whatever the flags say, even with
  // kPathWithoutModel.
  if (!block->getGraph())
    return model;
  if (format & kPathForUser)
    block = block->getGrTrueOrigBlockFromSynthBlockInfo();

  // The levels that the path shows, innermost first: the block itself always.
  boost::container::small_vector<const VQBlock*, 8> levels;
  for (const VQBlock* level = block; level; level = level->getParent()) {
    const bool isHidden = (format & kPathWithoutHiddenLevels)
                              ? level->getGrSynthesizedBlock()
                              : level->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_WRAPPER;
    // The block asked about stays in its own path even when its level would be hidden.
    if (!isHidden || level == block)
      levels.push_back(level);
  }

  // The flag has two bits, and either one alone drops the model's name.
  const bool withModel = !(format & kPathWithoutModel);
  std::string path = withModel ? model : std::string();
  for (const VQBlock* level : boost::adaptors::reverse(levels)) {
    // The last entry is the outermost level; without the model in front it takes no slash, giving
    // "a/b" and not "/a/b".
    if (withModel || level != levels.back())
      path += '/';
    // A slash within a name is doubled.
    for (const char c : level->getName())
      if (c == '/')
        path += "//";
      else
        path += (c == '\n' && (format & kPathOnOneLine)) ? ' ' : c;
  }
  return path;
}

std::string QIDServiceVQ::getQIDFullString(const VQBlock* block) {
  return block->getGrBlockDiagram()->getName() + getCompactQID(block);
}

std::string QIDServiceVQ::getCompactQID(const VQBlock* block) {
  return block->getGraph() ? ":" + std::to_string(block->getQID()) : "";
}

// The hash covers the model's name too, so unlike the plain form it changes when the model is
// renamed.
std::string QIDServiceVQ::getStableID(const VQBlock* block, bool isHashed) {
  if (!isHashed)
    return getCompactQID(block);
  vqChecksumRec checksum;
  checksum.add(getQIDFullString(block));
  return checksum.getValueAndReset().toHex();
}
