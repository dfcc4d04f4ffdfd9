// The names, paths and kinds under which the hierarchy map shows blocks and systems.
#pragma once

#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "engine/Fwd.h"

/// A null block stands for the model.
namespace VQCG {

/// "<S1>/Gain", or "<Root>".
std::string getBlockName(const VQBlock* block);
/// The same, made safe for a comment.
std::string getMangledBlockName(const VQBlock* block, const CGModel* cgModel);
/// The block's name with each slash doubled, or without `nameOnly` its path on one line.
std::string getBlockVQName(const VQBlock* block, const std::string& modelName, bool nameOnly);
std::string computeBlockPath(const VQBlock* block);
GraphicalSubsystemType computeSubsystemType(const SubsystemBlock* subsystem);
/// The block's QID; for a block synthesized for a service, that of the block it was made for.
std::string getServiceBlockQIDString(const VQBlock* block);

} // namespace VQCG
