// Copies what a bus object says of its elements into the structure types of a descriptor entry.

#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/ZVBContext.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/codedescriptor/ZVBDataInterfaceUtils.h"

namespace VQCG::StructMetadataFcns {

class BusElement {
public:
  virtual ~BusElement() = default;
};

namespace {

struct SingleBusElement final : BusElement {
  explicit SingleBusElement(const VQTypeSys::StructElement& element)
      : description(element.description), minimum(vqsv_dtoa_codedescriptor(element.min)),
        maximum(vqsv_dtoa_codedescriptor(element.max)), unit(element.unit) {}

  std::string description;
  std::string minimum;
  std::string maximum;
  std::string unit;
};

struct BusBusElement final : BusElement {
  explicit BusBusElement(BusMetadata children) : children(std::move(children)) {}

  BusMetadata children;
};

bool isDefinedByBusObject(const VQTypeSys::DataType& type) {
  return type.object && type.object->isBusObject;
}

const BusMetadata& getBusElementMetadata(const VQTypeSys::DataTypeTable* types, DTypeId busId,
                                         ZVBCG::ZVBInterfaceContext& context) {
  if (const BusMetadata* cached = context.getBusMetadataForDataType(busId))
    return *cached;

  BusMetadata metadata;
  if (const VQTypeSys::DataType& bus = types->getDataTypeAliasedThruTo(busId); isDefinedByBusObject(bus)) {
    for (const VQTypeSys::StructElement& element : bus.elements) {
      if (!DtIsStructType(types, element.type)) {
        metadata.push_back(std::make_shared<SingleBusElement>(element));
        continue;
      }
      VQ_ASSERT_MSG(DtGetDataTypeInterface(types, element.type), "busElInterface != nullptr");
      metadata.push_back(std::make_shared<BusBusElement>(getBusElementMetadata(types, element.type, context)));
    }
  }
  context.addBusMetadataForDataType(busId, std::move(metadata));
  return *context.getBusMetadataForDataType(busId);
}

/// The structure that a type is, or holds behind matrices and pointers; null for any other type.
coder::types::Aggregate* findContainedAggregate(coder::types::Type* type) {
  while (type && (type->isMatrix() || type->isPointer()))
    type = type->getBaseType().get();
  return dynamic_cast<coder::types::Aggregate*>(type);
}

void applyStructMetadataToAggregate(coder::types::Aggregate& aggregate, const BusMetadata& metadata) {
  if (aggregate.getNumElements() != metadata.size())
    return;
  for (std::size_t i = 0; i < metadata.size(); ++i) {
    coder::types::AggregateElement& element = aggregate.getElementAt(i);
    if (coder::types::Aggregate* nested = findContainedAggregate(element.type.get())) {
      if (const auto* bus = dynamic_cast<const BusBusElement*>(metadata[i].get()))
        applyStructMetadataToAggregate(*nested, bus->children);
    } else if (const auto* single = dynamic_cast<const SingleBusElement*>(metadata[i].get())) {
      element.setBusTexts({single->description, single->minimum, single->maximum, single->unit});
    }
  }
}

void applyStructMetadataToType(const coder::types::TypePtr& type, const BusMetadata& metadata) {
  if (!type)
    return;
  coder::types::Aggregate* aggregate = findContainedAggregate(type.get());
  VQ_ASSERT_MSG(aggregate, "typeToUse->isStructure()");
  applyStructMetadataToAggregate(*aggregate, metadata);
}

} // namespace

void setStructMetadata(const VQRootBD* rootBD, ZVB_CORE::DataInterface* entry, int dataTypeId) {
  const VQTypeSys::DataTypeTable* types = rootBD->getDataTypeTable();
  if (!entry || !DtIsStructType(types, dataTypeId) ||
      !isDefinedByBusObject(types->getDataTypeAliasedThruTo(dataTypeId)))
    return;

  ZVBCG::ZVBInterfaceContext& context = *rootBD->getZVBContext()->getZVBInterfaceBuilder()->getZVBInterfaceContext();
  const BusMetadata& metadata = getBusElementMetadata(types, dataTypeId, context);
  if (metadata.empty())
    return;

  applyStructMetadataToType(entry->getType(), metadata);
  if (const auto* region = dynamic_cast<const ZVB_CORE::TypedRegion*>(entry->getImplementation().get())) {
    applyStructMetadataToType(region->getType(), metadata);
    applyStructMetadataToType(region->getCodeType(), metadata);
  }
}

} // namespace VQCG::StructMetadataFcns
