// How the values of model parameters get into the data-reference table.
#pragma once

#include "cgmodel/ModelParameter.h"

namespace variantparameter {
class VqVariantVariableValue;
}

namespace VQCG {

class ModelParameterValueVQCGImpl : public ModelParameterValue {
public:
  using ModelParameterValue::ModelParameterValue;
  std::vector<int> ComputeVQDataRef() const override;
};

/// A parameter that a For Each subsystem partitions: one entry for each partition.
class ModelParameterMultipleValuesImpl : public ModelParameterValue {
public:
  using ModelParameterValue::ModelParameterValue;
  std::vector<int> ComputeVQDataRef() const override;
};

/// One choice of a variant variable. It has no entry when it is written inline.
class VariantVariableValueVQCGImpl : public VariantVariableValue {
public:
  VariantVariableValueVQCGImpl(const vqParam* parameter,
                               std::shared_ptr<variantparameter::VqVariantVariableValue> choice);
  std::vector<int> ComputeVQDataRef() const override;

private:
  /// Holds the data that the base points to.
  std::shared_ptr<variantparameter::VqVariantVariableValue> fChoice;
};

} // namespace VQCG
