// Whether a datum keeps its dimensions in the generated code, or is flattened to a vector.
#pragma once

namespace vqprmeng {

enum class PreserveDimensions { No = 0, Yes = 1 };

constexpr PreserveDimensions preserveDimensionsIf(bool preserve) {
  return preserve ? PreserveDimensions::Yes : PreserveDimensions::No;
}

} // namespace vqprmeng
