// How a block writes its own part of its record.
#pragma once

#include "engine/Fwd.h"

class BdWriteInfo;
class vqParam;

bool HasZVBFcn(const VQBlock* block);
/// Makes `block` the current block and runs its own writer.
[[nodiscard]] vqsvDiagnosticImpl* BlockZVB(VQBlock* block, BdWriteInfo* wrInfo);
/// Writes the expression of a parameter of the current block as "ASTNode" records.
[[nodiscard]] vqsvDiagnosticImpl* BdWriteAST(BdWriteInfo* wrInfo, const vqParam* prm);

/// What the `value` of a named value points to.
enum BdWriteValueKind : int {
  /// A text, quoted only if it has to be.
  BD_WRITE_STR = 0,
  BD_WRITE_QSTR = 1,
  /// The text of a vector with `nRows` elements.
  BD_WRITE_VECT_STR = 2,
  /// Doubles; matrices column by column.
  BD_WRITE_NUM = 3,
  BD_WRITE_VECT = 4,
  BD_WRITE_2DMAT = 5,
  /// Elements of any type, complex ones with their parts side by side.
  BD_WRITE_DTYPE_NUM = 6,
  BD_WRITE_DTYPE_VECT = 7,
  BD_WRITE_DTYPE_2DMAT = 8,
  /// Two pointers: to the real parts and to the imaginary parts.
  BD_WRITE_DTYPE_SPLIT_VECT = 9,
  BD_WRITE_DTYPE_SPLIT_2DMAT = 10,
};

/// Set in a `dataType` argument for complex data; the bits below it are the type.
inline constexpr int BD_WRITE_COMPLEX = 0x10000;

// For blocks written in C, to which `wrInfo` is an opaque pointer. Each returns 1 for success and 0 for failure.
extern "C" {
int ExportedBdWriteStr(void* wrInfo, const char* text);
int ExportedBdWriteNameValuePair(void* wrInfo, int kind, const char* name, const void* value, int dataType, int nRows,
                                 int nCols);
/// Gives the block's next run-time parameter its name and shape. It writes nothing.
int ExportedBdWriteBlockParam(void* wrInfo, int kind, const char* paramName, const char* valueText, const void* value,
                              int dataType, int nRows, int nCols);
}
