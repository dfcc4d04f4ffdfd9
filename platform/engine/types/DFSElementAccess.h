// The depth-first numbering by which a signal names one element of a bus.
//
// Index 0 is the bus itself, and each element follows with everything inside it. An element that is an array of buses
// has an index of its own, followed by those of its entries: `a`, `a[0]`, `a[0].x`, `a[1]`, `a[1].x`. In a signal that
// is itself an array of buses, entry k starts at k times the number of elements.
#pragma once

#include "engine/types/DataTypeTable.h"

namespace VQTypeSys {

struct BusPathStep {
  /// Empty for an entry of the signal itself.
  std::string name;
  /// -1 unless the step goes to one entry of an array.
  std::int64_t index = -1;

  bool operator==(const BusPathStep&) const = default;
};
using BusElementPath = std::vector<BusPathStep>;

/// Free to construct; each question costs one walk from the bus down to the element.
class DFSElementAccess {
public:
  DFSElementAccess(const DataTypeTable* table, DTypeId bus) : table_(table), bus_(bus) {}

  /// 0 for a type that is no structure.
  std::int64_t getNumElements() const;
  /// The element with its type, dimensions and range. The bus itself, and an entry of an array, are scalars.
  StructElement getElement(std::int64_t index) const { return locate(index, nullptr); }
  std::int64_t getWidth(std::int64_t index) const { return getElement(index).width(); }
  DTypeId getDataTypeId(std::int64_t index) const { return getElement(index).type; }
  BusElementPath getPath(std::int64_t index, bool isArrayOfBuses) const;

private:
  StructElement locate(std::int64_t index, BusElementPath* path) const;

  const DataTypeTable* table_;
  DTypeId bus_;
};

/// An element of a structure, at any depth, that is not itself a structure.
struct FlatElement {
  /// The names from the top, joined with dots.
  std::string path;
  const StructElement* element;
};

} // namespace VQTypeSys

inline VQTypeSys::BusElementPath DtGetDataTypeDFSElementZVBPathFromIdx(const DataTypeTable* table, DTypeId bus,
                                                                       std::int64_t index, bool isArrayOfBuses) {
  return VQTypeSys::DFSElementAccess(table, bus).getPath(index, isArrayOfBuses);
}

/// In depth-first order; an array of structures is entered once.
std::vector<VQTypeSys::FlatElement> DtGetDataTypeFlatElements(const DataTypeTable*, DTypeId);
