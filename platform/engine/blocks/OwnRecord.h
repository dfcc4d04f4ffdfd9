// What a block with a writer of its own adds to its record: the model file's "record".
#pragma once

#include "records/ZVBWriter.h"

#include <functional>
#include <map>
#include <memory>

class krArray;

struct OwnRecord {
  /// The fields of its "ParamSettings".
  std::map<std::string, std::shared_ptr<krArray>> settings;
  /// The named parts of its "RWork", "IWork" and "PWork".
  std::map<std::string, std::vector<WorkVectorDefine>> workVectors;
  /// The names that a B-function gives its run-time parameters, in their order.
  std::vector<std::string> parameterNames;
  VQ_KEYS(settings, workVectors, parameterNames)
};

using OwnRecordWriter = std::function<void(ZVBWriter&)>;

/// The seed from which a To File block starts its data file, and the variables through which the code reads it.
struct ToFileSeed {
  /// The block's format needs one.
  bool isNeeded = false;
  VQ_KEYS(isNeeded)

  std::string fileName;
  std::string bufferName;
  std::string lengthName;
};
