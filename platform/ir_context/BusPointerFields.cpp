/*
 * Finds the struct fields that are pointers, names the data behind them and records which group
 * element holds that data. BusPointerFieldDataMap keys its records by group, element and field
 * index together, so equal field numbers of different elements stay apart.
 */
#include "ir_context/BusPointerFields.h"

#include "ir/Type.h"

namespace ZVBCG {

bool BusPointerFieldsUtil::hasPointerFields(const CG::Type* type) const {
  const CG::StructType* structure = CG::StructType::cast(type);
  if (!structure)
    return false;
  for (int field = 0; field < structure->numFields(); ++field)
    if (treatAsPointer(structure, field))
      return true;
  return false;
}

// hasPointerFields relies on this test for each field. Only the field's own type counts: a nested
// struct that contains a pointer does not.
bool BusPointerFieldsUtil::treatAsPointer(const CG::StructType* structure, int field) const {
  return CG::PointerType::isa(structure->fieldType(field));
}

std::string BusPointerFieldsUtil::generatePtrDataFieldName(const ZVBContext*, const std::string& varName,
                                                           const std::string& fieldName) const {
  return varName + "_" + fieldName;
}

void BusPointerFieldDataMap::mapVarGroupElemPointerToData(const ZVBCGVarGroup* group, const VarGroupElement* element,
                                                          int field, VarGroupElement* data) {
  // Mapping the same field again replaces the earlier data element.
  data_[{group, element, field}] = data;
}

VarGroupElement* BusPointerFieldDataMap::getPointerData(const ZVBCGVarGroup* group, const VarGroupElement* element,
                                                        int field) const {
  const auto found = data_.find({group, element, field});
  return found == data_.end() ? nullptr : found->second;
}

} // namespace ZVBCG
