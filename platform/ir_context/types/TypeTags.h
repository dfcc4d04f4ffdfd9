// Tags that describe the IR types of opaque and image data.
#pragma once

#include "ir/Ctx.h"

#include <array>
#include <cstdint>

namespace ZVB_CORE {

/// The functions through which generated code handles data whose layout it does not know.
struct OpaqueTypeTag : CG::GenericTagCategory<OpaqueTypeTag> {
  std::string constructFcn;
  std::string destructFcn;
  std::string deepCopyFcn;
  std::string serializeFcn;
  std::string deserializeFcn;
  std::string serializeSizeFcn;
  std::string containedDataFcn;
  std::string containedDataType;
  int containedDataNumDims = 0;
  std::string containedDataDimsFcn;
  std::string dataConstructFcn;
  bool isPointer = false;
  bool hasCoderProperties = false;
};

struct ImageTypeTag : CG::GenericTagCategory<ImageTypeTag> {
  std::string name;
  std::array<std::int64_t, 3> sizes{};
  int colorFormat = 0;
  int layout = 0;
  int elementClass = 0;
};

} // namespace ZVB_CORE
