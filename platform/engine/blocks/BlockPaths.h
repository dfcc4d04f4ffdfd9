// The texts by which messages and records refer to a block.
#pragma once

#include "engine/Fwd.h"

/// Flags of `getFormattedBlockPath`.
enum BlockPathFormat : unsigned {
  kPathAsDrawn = 0,
  /// Line breaks in names become spaces.
  kPathOnOneLine = 0x1,
  /// The model's name is left out.
  kPathWithoutModel = 0x10002,
  /// A synthesized block goes by the drawn block it stands for.
  kPathForUser = 0x20000,
  /// Synthesized subsystems on the way are left out.
  kPathWithoutHiddenLevels = 0x40000,
};

std::string getFormattedBlockPath(const VQBlock* block, unsigned format);

/// Identifiers that stay with a block when it is renamed or moved.
namespace QIDServiceVQ {

/// "model:12". The root subsystem's is the model's name.
std::string getQIDFullString(const VQBlock* block);
/// ":12".
std::string getCompactQID(const VQBlock* block);
/// The same whatever the model is called; or, hashed, one that gives nothing of the model away.
std::string getStableID(const VQBlock* block, bool isHashed);

} // namespace QIDServiceVQ
