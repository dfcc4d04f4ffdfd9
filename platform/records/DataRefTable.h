// The values that the record file refers to as "VQData(index)" instead of holding them inline.
#pragma once

#include "engine/parameters/PreserveDimensions.h"
#include "engine/types/DTypeId.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class VQBlock;
class VQRootBD;
class krArray;

struct ZVBGenDataRef {
  const VQRootBD* root = nullptr;
  const VQBlock* block = nullptr;
  DTypeId dataType = VQ_DOUBLE;
  /// Further dimensions are folded into the columns.
  std::int64_t numRows = 1;
  std::int64_t numCols = 1;
  std::vector<std::int64_t> dims;
  vqprmeng::PreserveDimensions preserveDimensions{};
  /// Raw elements, column by column, or a `krArray`. Borrowed until the table is fleshed out.
  const void* data = nullptr;
  bool isComplex = false;
  bool isArray = false;
  bool keepsDimensions = false;
  /// The array is a workspace value that already has the layout of the generated code.
  bool hasTargetLayout = false;
};

class ZVBGenDataRefTable {
public:
  /// Returns the index of the new entry.
  int addTableElem(ZVBGenDataRef entry);
  /// Copies every value, so that the entries no longer depend on where they came from.
  void fleshOutZVBDataRefTable();

  const std::deque<ZVBGenDataRef>& entries() const { return entries_; }

private:
  std::deque<ZVBGenDataRef> entries_;
  /// The copies of the first entries, one each.
  std::vector<std::shared_ptr<const void>> copies_;
};

/// Null for an index that the table lacks.
const ZVBGenDataRef* zvbgenDataRefGet(const ZVBGenDataRefTable* table, int index);

/// Adds a copy of an array to the diagram's table and returns its index.
int vqeAddSharedBdWriteKrArrayDataRef(const VQRootBD* root, const krArray* value);

struct ZVBGenDataRefAttribs {
  std::int64_t numRows;
  std::int64_t numCols;
  DTypeId dataType;
};

inline ZVBGenDataRefAttribs zvbgenDataRefGetAttribs(const ZVBGenDataRef* ref) {
  return {ref->numRows, ref->numCols, ref->dataType};
}
inline bool zvbgenGetComplexity(const ZVBGenDataRef* ref) {
  return ref->isComplex;
}
inline bool zvbgenIsDataND(const ZVBGenDataRef* ref) {
  return ref->preserveDimensions != vqprmeng::PreserveDimensions{};
}
inline const std::vector<std::int64_t>& zvbgenGetDims(const ZVBGenDataRef* ref) {
  return ref->dims;
}
/// The text of one part of the element at a linear index; empty when there is no such part.
std::string zvbgenDataRefWriteRealPart(const ZVBGenDataRef* ref, std::int64_t index);
std::string zvbgenDataRefWriteImagPart(const ZVBGenDataRef* ref, std::int64_t index);
