// Numbers as the record file writes them. Every text reads back as exactly the value it was made from.
#pragma once

#include "engine/types/DTypeId.h"
#include "engine/types/DimsInfo.h"
#include "engine/types/StorageClass.h"

#include <string>
#include <string_view>

class VQRootBD;
class krArray;

/// The shortest text with a point or an exponent; "Inf", "-Inf" or "NaN".
std::string BdDbl(double value);

/// Element `index` of real data. Enumerations and fixed-point types give their stored integer, a structure the
/// vector of its fields. Without a diagram only the built-in types are known.
std::string BdDataType(const void* data, std::int64_t index, DTypeId type, const VQRootBD* root = nullptr);

/// One element alone, several in square brackets. Complex data has its parts side by side.
std::string BdArrayVoidPtrData(const void* data, DTypeId type, const DimsInfo& dims, bool isComplex,
                               const VQRootBD* root);
std::string BdArray(const krArray* value);
/// Part `index` of a numeric, logical or character array; a complex element has two parts.
std::string BdArrayElement(const krArray* value, std::int64_t index);

std::string_view SigZVBStorageIdToStorageName(ssZVBStorageType storageClass);
