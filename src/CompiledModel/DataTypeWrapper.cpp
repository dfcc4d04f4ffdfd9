/*
 * Copies the diagram's data type table into the model, one element for each type id. Before the
 * loop, the work vector entries are scanned once for the names that generated variables give to
 * image and string types. Each id is then looked up in that map, and a name found there is passed
 * along as an override when the type's element is built. The finished list is handed to the model
 * in one move at the end.
 */
#include "cgmodel/CGModel.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Strings.h"
#include "vqcg_impl/population/Population.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {

namespace {

/// The names that the work vectors of charts and System blocks give to their image and string types.
class RenamedTypeMapper {
public:
  // When the diagram does not rename system object types the map stays empty, and nameOf answers
  // nothing for every id.
  explicit RenamedTypeMapper(const VQRootBD* bd) {
    if (!bd->renamesSystemObjectTypes())
      return;
    for (const vqDWorkMap& entry : bd->getCompBd()->dworkMap) {
      // An entry may lack a generated variable, or its variable a type. Both are tested here
      // because consider reads the type's name without checking again.
      if (entry.cgVar && entry.cgVar->type() && namesItsTypes(entry.block))
        consider(bd, entry);
    }
  }

  std::optional<std::string> nameOf(DTypeId type) const {
    const auto found = names_.find(type);
    return found == names_.end() ? std::nullopt : std::optional(found->second);
  }

private:
  // A function block counts only inside a chart, while the two system blocks are recognized by
  // their type name wherever they stand.
  static bool namesItsTypes(const VQBlock* block) {
    const std::string& type = block->getBlockTypeName();
    return (block->getBlockType() == VQ_B_FUNCTION_BLOCK && BlockIsChildOfLumetraChart(block)) ||
           type == "KestrumSystem" || type == "KestrumDiscreteEventSystem";
  }

  // Takes off one matrix layer, so that an array of images is treated as an image. Null comes back
  // as null, which the caller's test relies on.
  static const CG::Type* withoutDimensions(const CG::Type* type) {
    const auto* matrix = dynamic_cast<const CG::MatrixType*>(type);
    return matrix ? matrix->base() : type;
  }

  // Records at most one name for an id; the first entry that qualifies wins.
  void consider(const VQRootBD* bd, const vqDWorkMap& entry) {
    const DataTypeTable* table = bd->getDataTypeTable();
    DTypeId id = entry.block->getCompDWorkDataType(entry.dworkIdx);
    // The name is filed under the type behind an alias: if 40 is an alias of 31, the entry is
    // stored for 31.
    if (DtIsAliasType(table, id))
      id = DtGetDataTypeIdAliasedTo(table, id);
    // Ids already named and types that cannot qualify leave before the costlier step of creating
    // an IR type.
    if (names_.contains(id) || CheckForBuiltInDataType(id) || IsPredefinedDataType(id) ||
        DtIsNonBuiltinClassic9FixptDT(table, id) || DtIsStructType(table, id) || DtIsEnumType(table, id)) {
      return;
    }
    const CG::Type* type =
        withoutDimensions(createCGTypeFromVQType(bd, id, false, ZVBCG::IS_FLAT::Yes, ZVBCG::Padd::Yes));
    // The table's type decides whether the entry counts, but the name comes from the generated
    // variable's type.
    if (type && (type->kind() == CG::TypeKind::Image || type->kind() == CG::TypeKind::String))
      names_.emplace(id, withoutDimensions(entry.cgVar->type())->name());
  }

  std::map<DTypeId, std::string> names_;
};

/// The name of a plain numeric type in the generated code; empty for any other.
std::string plainTypeCodeName(const std::string& name) {
  static const std::map<std::string, std::string> kNames = {
      {"double", "real_T"}, {"single", "real32_T"}, {"integer", "int_T"}, {"boolean", "boolean_T"},
      {"int8", "int8_T"},   {"uint8", "uint8_T"},   {"int16", "int16_T"}, {"uint16", "uint16_T"},
      {"int32", "int32_T"}, {"uint32", "uint32_T"}, {"int64", "int64_T"}, {"uint64", "uint64_T"},
  };
  const auto found = kNames.find(name);
  return found == kNames.end() ? std::string() : found->second;
}

// The test is a range over the enumerators, so it depends on the order of TypeKind from Enum to
// Fixpt. An id past the context's types answers false without a lookup.
bool isScalarInTheIR(const ZVBCG::ZVBTypeContext& context, DTypeId id) {
  const CG::Type* type = id < context.getNumVQTypes() ? context.getLowLevelVQType(id) : nullptr;
  return type && type->kind() >= CG::TypeKind::Enum && type->kind() <= CG::TypeKind::Fixpt;
}

std::unique_ptr<CGModelMF0::DataType> makeDataType(const CompiledModelCtx& ctx, DTypeId id,
                                                   const std::optional<std::string>& nameOverride) {
  const DataTypeTable* table = ctx.getRootBD()->getDataTypeTable();
  const std::unique_ptr<VQType> type = ctx.getVQType(id, nameOverride);
  auto element = std::make_unique<CGModelMF0::DataType>();
  element->setDTName(vq::toUtf16(type->getDTName()));
  element->setId(type->getID());
  element->setIsBus(type->isBus());
  element->setIsEnumType(type->isEnumType());
  element->setAliasedThroughTo(type->getIdAliasedThruTo());
  element->setIsStringType(type->isStringType());
  // Only a structure has elements to count; every other type records 0.
  element->setNumElements(type->isStructType() ? vq::narrowSize(DtGetDataTypeNumElements(table, id)) : 0);

  // For a type that is not an enumeration the count is 0, so the table is not asked for literals.
  for (int k = 0, count = type->isEnumType() ? DtGetEnumTypeNumStrings(table, type->getID()) : 0; k < count; ++k) {
    auto& literal = element->addToEnumerations(std::make_unique<CGModelMF0::Enumeration>());
    literal.setString(vq::toUtf16(DtGetEnumTypeStringFromIndex(table, type->getID(), k)));
    literal.setValue(DtGetEnumTypeValueFromIndex(table, type->getID(), k));
    literal.setCodeGenString(vq::toUtf16(DtGetEnumTypeCodeGenStringFromIndex(table, type->getID(), k)));
  }

  const std::string codeName = plainTypeCodeName(type->getDTName());
  // Both conditions must hold: a known plain name and a scalar kind in the IR. Otherwise the
  // element's name stays unset.
  if (!codeName.empty() && isScalarInTheIR(*ctx.getRootBD()->getZVBTypeContext(), id))
    element->setName(vq::toUtf16(codeName));
  return element;
}

} // namespace

void populateDataTypes(const CompiledModelCtx& ctx) {
  const VQRootBD* bd = ctx.getRootBD();
  auto types = std::make_unique<CGModelMF0::DataTypes>();
  types->setNumVQBuiltInDataTypes(DataTypeTable::getNumBuiltInDataTypes());
  const int numTypes = VQTypeSys::GetNumDataTypes(bd->getDataTypeTable());
  const RenamedTypeMapper mapper(bd);
  // Ids are dense and start at 0, so elements are added in id order, built-in types included.
  for (DTypeId id = 0; id < numTypes; ++id)
    types->addToDTypes(makeDataType(ctx, id, mapper.nameOf(id)));
  bd->getCGModel()->setDataTypes(std::move(types));
}

} // namespace VQCG
