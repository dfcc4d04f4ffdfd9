// The persistent descriptor model: the records that are kept with the code-generation model, beside the component.
#pragma once

#include "descriptor/Element.h"

#include <unordered_set>

namespace ZVB_CORE {
class OpaqueRegion;
}

namespace coder::descriptor {

class Model;

/// A parameter whose value is inlined in the generated code.
class InlinedParameterInfo : public ZVB_CORE::Element {
public:
  /// The block that uses the parameter.
  VQ_DESCRIPTOR_ATTRIBUTE(Path, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(Type, types::TypePtr);
  /// The model whose collection holds the record, if any.
  VQ_DESCRIPTOR_ATTRIBUTE(Container, Model*);

  std::string_view getKindName() const override { return "InlinedParameterInfo"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

/// The layout of one argument of a published callable function.
class VequorFunctionOpaqueRegionInfo : public ZVB_CORE::Element {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(VequorFunctionName, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(FullPathToVequorFunction, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(ArgName, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(OpaqueRegion, std::shared_ptr<ZVB_CORE::OpaqueRegion>);

  std::string_view getKindName() const override { return "VequorFunctionOpaqueRegionInfo"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

/// A list that contains its members, each at most once.
struct InlinedParameterCollection {
  Model* owner;
  std::vector<std::shared_ptr<InlinedParameterInfo>> members;
  std::unordered_set<const InlinedParameterInfo*> index;
};

class Model : public ZVB_CORE::Element {
public:
  Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  VQ_DESCRIPTOR_ATTRIBUTE(VequorFunctionOpaqueRegions, std::vector<std::shared_ptr<VequorFunctionOpaqueRegionInfo>>);

  const InlinedParameterCollection& getInlinedParameterInfo() const { return inlinedParameters_; }
  InlinedParameterCollection& getInlinedParameterInfoMutable() { return inlinedParameters_; }

  std::string_view getKindName() const override { return "Model"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override;

private:
  InlinedParameterCollection inlinedParameters_{.owner = this};
};

} // namespace coder::descriptor
