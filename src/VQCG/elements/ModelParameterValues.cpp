// Adds the values of model parameters to the data-reference table.
#include "vqcg_impl/elements/ModelParameterValues.h"

#include "common/Features.h"
#include "engine/parameters/VariantVariable.h"
#include "support/Assert.h"
#include "vqcg_impl/writer/DataReferences.h"

namespace VQCG {
namespace {

// Registers parameter values in the data-reference table and returns the indices of the entries.
// The three implementations differ in what they register: the parameter as it stands, one entry
// for each iteration value, or the value of one variant choice. They share the dimension mode,
// which preserves dimensions just for N-dimensional parameters, and they assert that the table
// gave a valid index.
vqprmeng::PreserveDimensions dimensionModeOf(const vqParam* parameter) {
  return vqprmeng::NdIndexingParamUtils::isParameterND(parameter) ? vqprmeng::PreserveDimensions::Yes
                                                                  : vqprmeng::PreserveDimensions::No;
}

} // namespace

std::vector<int> ModelParameterValueVQCGImpl::ComputeVQDataRef() const {
  const int refIdx = ZVBGenDataRefTableUtils::addTableElem(getParameter(), dimensionModeOf(getParameter()));
  VQ_ASSERT(refIdx >= 0);
  return {refIdx};
}

std::vector<int> ModelParameterMultipleValuesImpl::ComputeVQDataRef() const {
  std::vector<int> indices;
  // The entries share the parameter and differ in their data pointer. Three iteration values give
  // three indices in iteration order; no values give an empty vector.
  for (const VqArray& partition : getParameter()->getIterationValues()) {
    const int refIdx = ZVBGenDataRefTableUtils::addTableElem(getParameter(), dimensionModeOf(getParameter()),
                                                             partition.ConvertToVoidPtr(), PRM_DATA_VOID_PTR);
    VQ_ASSERT(refIdx >= 0);
    indices.push_back(refIdx);
  }
  return indices;
}

// The base is initialized before fChoice, so getData still reads an intact pointer, and the move
// happens afterwards.
VariantVariableValueVQCGImpl::VariantVariableValueVQCGImpl(
    const vqParam* parameter, std::shared_ptr<variantparameter::VqVariantVariableValue> choice)
    : VariantVariableValue(parameter, choice->getData()), fChoice(std::move(choice)) {}

std::vector<int> VariantVariableValueVQCGImpl::ComputeVQDataRef() const {
  const vqParam* parameter = getParameter();
  // An empty result is legitimate here, so a caller can't count on one index.
  if (!VQFEAT_VariantParameters.isOn() ||
      !vqeWriteThisDataRefToZVBFile(gsp_blockDiagram(parameter), parameter->getCachedPrmWidth(),
                                    gsp_PostCompStruct2BusDataTypeId(parameter)))
    return {};

  // The visit drops the pointer's type, so the alternative held is tested separately below to pick
  // the matching type tag for the table.
  const void* data = std::visit([](const auto* pointer) -> const void* { return pointer; }, getRawValue());
  const bool isArray = std::holds_alternative<const krArray*>(getRawValue());
  const int dataRefId = ZVBGenDataRefTableUtils::addTableElem(parameter, dimensionModeOf(parameter), data,
                                                              isArray ? PRM_DATA_KR_ARRAY : PRM_DATA_VOID_PTR);
  VQ_ASSERT(dataRefId != -1);
  return {dataRefId};
}

} // namespace VQCG
