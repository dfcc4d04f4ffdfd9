// What a block that writes part of its own record can ask of the writing context.
#pragma once

#include "engine/types/DTypeId.h"
#include "support/Facts.h"

#include <string>
#include <string_view>
#include <vector>

namespace vqs::writer {
class blockDiagram;
}

/// A named part of a work vector.
struct WorkVectorDefine {
  std::string name;
  int width = 1;
  VQ_KEYS(name, width)
};

class ZVBWriter {
public:
  virtual ~ZVBWriter() = default;

  virtual vqs::writer::blockDiagram* getRecordWriter() = 0;
  virtual void writeTypedVectorParam(std::string_view name, const void* data, int width, DTypeId type) = 0;
  /// Opens the record "ParamSettings".
  virtual void startParamSettings() = 0;
  virtual void endRecord() = 0;
  /// The parts must cover the current block's "RWork", "IWork" or "PWork" exactly.
  virtual void writeWorkVectorDefines(const std::string& vectorName, const std::vector<WorkVectorDefine>& defines) = 0;
};
