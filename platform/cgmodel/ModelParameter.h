// The entries of the model's parameter table, as the code-generation model sees them.
#pragma once

#include "descriptor/Element.h"

#include <boost/container/small_vector.hpp>

#include <optional>
#include <variant>

class krArray;
class vqParam;

namespace VQCG {

/// Knows how to put a parameter's value into the data-reference table.
class ModelParameterValue {
public:
  /// Mostly one index, which then takes no room of its own.
  using DataRefs = boost::container::small_vector<int, 1>;

  explicit ModelParameterValue(const vqParam* parameter) : parameter_(parameter) {}
  virtual ~ModelParameterValue() = default;
  ModelParameterValue(const ModelParameterValue&) = delete;
  ModelParameterValue& operator=(const ModelParameterValue&) = delete;

  const vqParam* getParameter() const { return parameter_; }
  /// Adds the value, or each of its parts, to the table and gives the indices.
  virtual std::vector<int> ComputeVQDataRef() const = 0;
  /// Computed on first use, so the value is added once.
  const DataRefs& GetVQDataRefs() const;

private:
  const vqParam* parameter_;
  mutable std::optional<DataRefs> dataRefs_;
};

class VariantVariableValue : public ModelParameterValue {
public:
  using RawValue = std::variant<const krArray*, const void*>;

  VariantVariableValue(const vqParam* parameter, RawValue value) : ModelParameterValue(parameter), value_(value) {}

  const RawValue& getRawValue() const { return value_; }

private:
  RawValue value_;
};

/// A copy shares the value.
class ModelParameter {
public:
  ModelParameter(const vqParam* parameter, std::shared_ptr<const ModelParameterValue> value,
                 ZVB_CORE::DataInterfacePtr dataInterface)
      : parameter_(parameter), value_(std::move(value)), dataInterface_(std::move(dataInterface)) {}

  const vqParam* getParameter() const { return parameter_; }
  /// Null for a parameter whose value the generated code does not keep.
  const ModelParameterValue* getValue() const { return value_.get(); }
  /// Null for a parameter that the descriptor leaves out.
  ZVB_CORE::DataInterface* getDataInterface() const { return dataInterface_.get(); }
  void setDataInterface(ZVB_CORE::DataInterfacePtr dataInterface) { dataInterface_ = std::move(dataInterface); }

private:
  const vqParam* parameter_;
  std::shared_ptr<const ModelParameterValue> value_;
  ZVB_CORE::DataInterfacePtr dataInterface_;
};

using ModelParameterPtr = std::shared_ptr<ModelParameter>;

} // namespace VQCG
