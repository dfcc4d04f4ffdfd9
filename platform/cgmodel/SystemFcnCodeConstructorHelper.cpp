#include "cgmodel/SystemFcnCodeConstructorHelper.h"

#include "ir/Type.h"
#include "ir/Value.h"
#include "support/Assert.h"

namespace VQCG {

CG::ValueRef SystemFcnCodeConstructorHelper::getEnumValue(CG::EnumType* type, const CG::Value* storedValues,
                                                          CG::Size64 index) {
  const auto* matrix = CG::StaticMatrixValue::cast(storedValues);
  VQ_ASSERT(matrix != nullptr);
  const auto* stored = CG::ScalarValue::cast(matrix->elementReference(index).get());
  VQ_ASSERT(stored != nullptr);
  return std::make_shared<CG::EnumValue>(type, type->elementOrdinal(stored->toInt64()));
}

} // namespace VQCG
