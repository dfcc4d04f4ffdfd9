#include "cgmodel/SystemFcnCodeConstructorHelper.h"

#include "ir/Type.h"
#include "ir/Value.h"
#include "support/Assert.h"

namespace VQCG {

CG::ValueRef SystemFcnCodeConstructorHelper::getEnumValue(CG::EnumType* type, const CG::Value* storedValues,
                                                          CG::Size64 index) {
  const auto* matrix = CG::StaticMatrixValue::cast(storedValues);
  VQ_ASSERT(matrix != nullptr);
  // The element is made on request: keep it alive while it is read.
  const CG::ValueRef element = matrix->elementReference(index);
  const auto* stored = CG::ScalarValue::cast(element.get());
  VQ_ASSERT(stored != nullptr);
  return std::make_shared<CG::EnumValue>(type, type->elementOrdinal(stored->toInt64()));
}

} // namespace VQCG
