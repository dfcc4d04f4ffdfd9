// What code generation records about one system: where its data lies, and what its parts are called.
#pragma once

#include "support/Owned.h"

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SFSConfig;

namespace ZVBCGIndex {
class ZVBCG_Index;
}

/// A run of records in one of the model's tables.
struct RecordRange {
  int first = 0;
  int count = 0;

  int end() const { return first + count; }
};

/// The data structures that a system can have of its own.
enum class SystemData {
  BlockIO,
  DWork,
  Parameters,
  ConstBlockIO,
  ZCEvent,
  RTM,
  ContStates,
  Derivatives,
  ContStatesDisabled,
  AbsoluteTolerances,
  PerturbMin,
  PerturbMax,
  ZCSignalValues,
  ModelRefDWork,
};

struct zvbCompInfo {
  struct DataNames {
    std::string typeName;
    /// The variable's name where the system's code is not reused.
    std::string variableName;
  };

  /// A type name that is registered only if the type turns out to be needed.
  struct DeferredTypeRequest {
    vq::Owned<SFSConfig> request;
    std::string mangleSource;
  };

  DataNames& namesOf(SystemData kind) { return dataNames[static_cast<std::size_t>(kind)]; }
  const DataNames& namesOf(SystemData kind) const { return dataNames[static_cast<std::size_t>(kind)]; }

  /// Each range counts from the start of its own section of the table.
  RecordRange blockIO;
  RecordRange constBlockIO;
  RecordRange localBlockIO;
  RecordRange externBlockIO;
  RecordRange parameters;
  RecordRange localDWork;
  RecordRange contStates;
  RecordRange nonsampledZCs;
  RecordRange zcEvents;
  RecordRange zcSignalValues;

  vq::Owned<ZVBCGIndex::ZVBCG_Index> blockIndex;

  /// Empty for a system without a function.
  std::string functionName;
  std::array<DataNames, static_cast<std::size_t>(SystemData::ModelRefDWork) + 1> dataNames;
  std::string constBlockIOTypeTag;

  /// The global identifiers of the function's arguments.
  std::vector<std::string> canonicalInputIds;
  std::vector<std::string> canonicalOutputIds;
  std::vector<std::string> canonicalDWorkIds;
  std::vector<std::string> canonicalParamIds;

  /// By coder data group index.
  std::vector<std::string> coderGroupVariableNames;
  std::vector<std::string> coderGroupTypeNames;
  std::map<std::size_t, DeferredTypeRequest> deferredCoderGroupTypes;

  bool isReuseBlocked = false;
  std::string reuseBlockerPath;
  std::string notReusedReason;
  std::string libraryCodeReuseReason;
  bool DumpZCInclude = false;
  std::set<std::string> sharedTypeHeaderFiles;
  std::set<std::string> SystemSharedDataIncludes;
  /// Work-vector record indices.
  std::set<int> DSMsThatNeedFwdDecl;
  std::set<int> importedSharedTypeIds;
};
