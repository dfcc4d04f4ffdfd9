// The state of one record-file run, shared by its set-up and all of its writers.
#pragma once

#include "support/Facts.h"
#include "support/Owned.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class BdWriteInfo;
class GlobalVariableNames;
class VQBlock;
class VQCompBD;
class VQRootBD;
class ZVBGen_ReqMgr;
class krArray;

/// The place of a block in the block hierarchy map.
struct ZVBBhmIndex {
  int sys = -1;
  int blk = -1;
  bool operator==(const ZVBBhmIndex&) const = default;
};

using ZVBBhmRegionKey = std::array<std::byte, 16>;

/// The values that the blocks of one system, where they have no code, leave for the templates.
struct SystemTemplateData {
  int system = -1;
  std::vector<std::shared_ptr<krArray>> values;
  VQ_KEYS(system, values)
};

/// Where a subsystem is called in the graphical hierarchy: the system and the block of its call.
struct GraphCallSite {
  VQBlock* subsystem = nullptr;
  int system = -1;
  int block = -1;
  VQ_KEYS(subsystem, system, block)
};

struct ZVBInfo {
  /// (-1, -1) for a block that the map lacks.
  ZVBBhmIndex findBhmIndex(const VQBlock* block) const {
    if (!bhmIndexHash)
      return {};
    const auto found = bhmIndexHash->find(block);
    return found == bhmIndexHash->end() ? ZVBBhmIndex{} : found->second;
  }

  // Given by the engine.
  VQRootBD* bd = nullptr;
  VQCompBD* cbd = nullptr;
  std::string modelName;
  std::string systemTargetFile;
  BdWriteInfo* writeInfo = nullptr;
  /// Blocks are named by their indices and parameters by their position, as for the accelerator.
  bool useAcceleratorIds = false;
  /// The root function-call subsystems are exported functions.
  bool exportedIdFlag = false;
  /// Direct feed-through is recorded for each input port.
  bool recordFeedThrough = false;
  /// Large values are written as data references.
  bool writeDataRefs = false;
  bool suppressEmission = false;
  bool allBlocksUsePGTV3 = false;
  bool requirementsInCode = false;
  /// By system index, the values that blocks without code leave for the templates.
  std::vector<SystemTemplateData> zvbDataLists;
  /// Where the subsystems are called in the graphical hierarchy.
  std::vector<GraphCallSite> graphCallSites;

  // Filled during the run.
  int numNamedBlocks = 0;
  int maxIdLen = 0;
  int pooledNameCounter = 0;
  std::uint64_t maxParamWidth = 0;
  std::vector<double> scratchDoubles;
  /// The "RollRegions" of the block being written; empty when it has none.
  std::string rollRegionText;
  /// Both tables exist from `vqeCreateZVBBhmHash` to `vqeDestroyZVBBhmHash`.
  std::optional<std::unordered_map<const VQBlock*, ZVBBhmIndex>> bhmIndexHash;
  std::optional<std::map<ZVBBhmRegionKey, int>> bhmRegionHash;
  vq::Owned<ZVBGen_ReqMgr> reqMgr;
  /// Owned by the IR name space.
  GlobalVariableNames* globalVariableNames = nullptr;
  /// The distinct variant conditions of the root outputs, which their records refer to by position.
  std::vector<std::string> variantConditionTexts;

  VQ_KEYS(useAcceleratorIds, exportedIdFlag, recordFeedThrough, writeDataRefs, suppressEmission, allBlocksUsePGTV3,
          requirementsInCode, zvbDataLists, graphCallSites)
};
