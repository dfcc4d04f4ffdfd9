// Numeric data as vector and matrix fields.
#pragma once

#include "engine/Fwd.h"

#include <string_view>

class BdWriteInfo;
class krArray;

// Complex data without `im` has its parts side by side in `re`. With `expand`, the first element stands for all.
// Matrices are given column by column.
namespace deprecated {

void wrDataTypeVectParam(BdWriteInfo* wrInfo, std::string_view name, const void* re, const void* im, int width,
                         DTypeId type, bool isComplex = false, bool expand = false);
void wrDataType2dMatrix(BdWriteInfo* wrInfo, std::string_view name, const void* re, const void* im, int nRows,
                        int nCols, DTypeId type, bool isComplex = false, bool expand = false);

[[nodiscard]] vqsvDiagnosticImpl* BdWriteDataTypeVectParam(BdWriteInfo* wrInfo, std::string_view name, const void* re,
                                                           const void* im, int width, DTypeId type,
                                                           bool isComplex = false, bool expand = false);
[[nodiscard]] vqsvDiagnosticImpl* BdWriteDataType2dMatParam(BdWriteInfo* wrInfo, std::string_view name, const void* re,
                                                            const void* im, int nRows, int nCols, DTypeId type,
                                                            bool isComplex = false, bool expand = false);

} // namespace deprecated

namespace zvb::writer {

/// Both throw a diagnostic for an array that is not numeric, logical or text, and `vector` for any other shape.
void vector(BdWriteInfo* wrInfo, std::string_view name, const krArray* value);
void matrix(BdWriteInfo* wrInfo, std::string_view name, const krArray* value);

namespace detail {
/// "1.5-2i". Quoted parts give one quoted text.
std::string formatComplex(std::string re, std::string im);
} // namespace detail

} // namespace zvb::writer
