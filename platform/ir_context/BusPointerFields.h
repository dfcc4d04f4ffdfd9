// Buses whose fields point at data: which fields the code reaches through a separate member, that member's name,
// and the record of which member serves which field.
#pragma once

#include <map>
#include <string>
#include <tuple>

namespace CG {
class StructType;
class Type;
} // namespace CG

namespace ZVBCG {

class VarGroupElement;
class ZVBCGVarGroup;
class ZVBContext;

class BusPointerFieldsUtil {
public:
  /// A structure with at least one field of pointer type.
  bool hasPointerFields(const CG::Type* type) const;
  /// The field is a pointer whose data gets a member of its own.
  bool treatAsPointer(const CG::StructType* structure, int field) const;
  /// The name of the member that holds the data of field `fieldName` of the variable `varName`.
  std::string generatePtrDataFieldName(const ZVBContext* context, const std::string& varName,
                                       const std::string& fieldName) const;
};

class BusPointerFieldDataMap {
public:
  void mapVarGroupElemPointerToData(const ZVBCGVarGroup* group, const VarGroupElement* element, int field,
                                    VarGroupElement* data);
  /// The element that holds the data of that field; null when there is none.
  VarGroupElement* getPointerData(const ZVBCGVarGroup* group, const VarGroupElement* element, int field) const;

private:
  std::map<std::tuple<const ZVBCGVarGroup*, const VarGroupElement*, int>, VarGroupElement*> data_;
};

} // namespace ZVBCG
