// What the engine knows about data that generated code indexes by its dimensions.
#pragma once

#include "engine/Fwd.h"
#include "engine/types/DTypeId.h"

#include <span>

namespace vqprmeng::NdIndexingParamUtils {

/// Production code for the embedded target; code that runs inside a simulation shares the engine's flat memory.
bool isNdTarget(const VQRootBD* root);
bool isAutosarNdIndexingEnabled(const VQRootBD* root);
bool areDimsScalarOrVector(std::span<const std::int64_t> dims);
/// A bus type that keeps the dimensions of its elements because the model says so for all buses.
bool isBusTypePreserveDimensions(const VQRootBD* root, DTypeId type);
/// C lays out an array of arrays row by row, so this throws for a column-major model.
void checkRowMajorUse(const VQRootBD* root, const std::string& blockPath);

} // namespace vqprmeng::NdIndexingParamUtils
