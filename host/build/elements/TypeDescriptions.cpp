/*
 * Answers questions about a model's data types from the root diagram's data type table, going by
 * the type's id each time one is asked. A description therefore copies nothing but the id and the
 * name.
 */
#include "build/elements/TypeDescriptions.h"

#include "engine/diagram/VQRootBD.h"

namespace host {

namespace {

class TableType : public VQCG::VQType {
public:
  TableType(const DataTypeTable* table, DTypeId id, std::string name) : VQType(id, std::move(name)), table_(table) {}

  DTypeId getIdAliasedThruTo() const override { return DtGetDataTypeIdAliasedThruTo(table_, getID()); }
  bool isEnumType() const override { return DtIsEnumType(table_, getID()); }
  bool isStructType() const override { return DtIsStructType(table_, getID()); }
  bool isBus() const override { return DtGetDataTypeIsBus(table_, getID()); }
  bool isStringType() const override { return table_->IsStringDataType(getID()); }

private:
  // Not owned, so a description must not outlive the table it was made from.
  const DataTypeTable* table_;
};

} // namespace

std::unique_ptr<VQCG::VQType> ModelTypeDescriptions::getVQType(DTypeId id,
                                                               const std::optional<std::string>& nameOverride) const {
  const DataTypeTable* table = getRootBD()->getDataTypeTable();
  // An override replaces the name alone; the queries still go by id.
  return std::make_unique<TableType>(table, id, nameOverride ? *nameOverride : DtGetDataTypeName(table, id));
}

} // namespace host
