/*
 * Builds prototypes from a function's own inputs and outputs instead of reading them from a
 * mapping. The default route lists the inputs, then the outputs, and returns the sole scalar
 * output by value; needsSynthesizedFPC decides which functions take it. The testing route first
 * brings both lists into a common form and then merges them from the back, for callable functions
 * and subsystems alike. On either route the return index counts outputs, with -1 for none, and a
 * returned output is left out of the argument names.
 */
#include "zvbgen/prototypes/InventedPrototypes.h"

#include "common/Features.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/modules/SystemFcns.h"
#include "support/Assert.h"

namespace ZVBCG {
namespace {

// Relies on the order of the type kinds: whatever is declared between Bool and Fixpt counts as
// scalar. This decides which output the default prototype returns, so a kind inserted in that
// range changes signatures.
bool isScalarKind(const CG::Type* type) {
  return type->kind() == CG::TypeKind::Enum ||
         (type->kind() >= CG::TypeKind::Bool && type->kind() <= CG::TypeKind::Fixpt);
}

bool isPointerKind(const CG::Type* type) {
  return type->kind() == CG::TypeKind::Pointer;
}

/// Any other input, a structure for one, goes behind a pointer.
bool canPassInputDirectly(const CG::Type* type) {
  return CG::MatrixType::isa(type) || isPointerKind(type) || isScalarKind(type) || cg_type_is_complex_any(type);
}

// The factory is made from the type's own context, so the pointer belongs to the same context as
// what it points to.
CG::Type* pointerTo(CG::Type* type) {
  return CG::TypeFactory(type->ctx()).pointerType(type);
}

// The kind tests in this file dereference the type without a check, so a missing one must stop
// here.
CG::Type* requireArgumentType(const VqFcnCallCompArgInfo& argument, const VQRootBD* bd) {
  CG::Type* type = VqFcnFpcFacadeImpl::createCgType(argument, bd);
  VQ_ASSERT(type != nullptr);
  return type;
}

/// Its type is null when types are not controlled.
struct TestArgument {
  std::string name;
  CG::Type* type;
};

// An output that is neither a matrix nor already a pointer gets one, so that the function can
// write its result through it.
CG::Type* testOutputType(CG::Type* type) {
  return CG::MatrixType::isa(type) || isPointerKind(type) ? type : pointerTo(type);
}

// Varies the passing by index so that tests meet both forms: a scalar at index 0 goes behind a
// pointer, and the same scalar at index 1 goes by value. A matrix is not wrapped at either index.
CG::Type* testInputType(CG::Type* type, int index) {
  if (!canPassInputDirectly(type))
    return pointerTo(VqFcnFpcFacadeImpl::makeReadOnly(type));
  return VqFcnFpcFacadeImpl::makeReadOnly(index % 2 == 0 && !CG::MatrixType::isa(type) ? pointerTo(type) : type);
}

/// Walks outputs and inputs backwards side by side. An in/out argument stands once, in its output's place, unless that
/// output was to be returned: then it stands in its input's place, and nothing is returned.
VqFcnFpcSpec interleaveBackwards(const std::vector<TestArgument>& inputs, const std::vector<TestArgument>& outputs,
                                 const std::map<int, int>& inOut, int returned) {
  VqFcnFpcSpec spec;
  // A requested index past the last output becomes -1: asking for output 1 of a function with a
  // single output returns nothing, and that output is then passed as an argument.
  spec.returnArgIdx = returned < vq::count(outputs) ? returned : -1;
  const auto append = [&](const TestArgument& argument, auto passedAs) {
    spec.argNames.push_back(argument.name);
    // Without a type only the name is added, so the type list stays empty when types are not
    // controlled.
    if (argument.type)
      spec.argTypes.push_back(passedAs(argument.type));
  };

  // With inputs a and b, outputs x and y, and y returned, the first round skips y and adds b, and
  // the second adds x and then a, giving b, x, a. When one list is longer, its remaining arguments
  // follow alone.
  for (int o = vq::count(outputs) - 1, i = vq::count(inputs) - 1; o >= 0 || i >= 0; --o, --i) {
    if (o >= 0 && o != returned)
      append(outputs[o], testOutputType);
    if (i < 0)
      continue;
    // The map leads from an input index to an output index. An input paired with an output that is
    // not returned adds nothing here, because the output's entry stands for both.
    if (const auto pair = inOut.find(i); pair == inOut.end()) {
      append(inputs[i], [i](CG::Type* type) { return testInputType(type, i); });
    } else if (pair->second == returned) {
      append(inputs[i], testOutputType);
      spec.returnArgIdx = -1;
    }
  }
  return spec;
}

} // namespace

// With the feature off, an element of a composite function is treated like any other function.
bool isCompositeFunctionElement(const vq::fcncall::CompVequorFunction& function) {
  return VQFEAT_CompositeFunctionElementsCodegen.value() != 0 && function.isElementOfCompositeFunction();
}

// Outside global visibility only a model-scoped function gets the default. A global one gets it
// when it is defined here, has no known definition, or is marked for it; otherwise the referenced
// model decides.
bool VqFcnFpcFacadeImpl::needsSynthesizedFPC(const VQRootBD* bd, const Function& function) {
  if (VQFEAT_VqFcnOutputReturnByValueAsDefault.value() == 0 ||
      VQHOOK_SuppressVqFcnOutputReturnByValueAsDefault.isOn() || !bd || isCompositeFunctionElement(function))
    return false;
  if (function.getFunctionCompiledVisibility() != vq::fcncall::FunctionVisibility::Global)
    return VQLangBlocksUtil::BlockIsModelScopedVequorFunction(function.getDefiningBlock());
  if (function.isDefinedInThisModel() || !function.getDefiningBlock() || function.isMarkedForDefaultPrototype())
    return true;
  // A function of a referenced model must be called the way that model has defined it.
  return mdlref::IsModelVQFcnUsingSynthesisedFPC(function.getDefiningBlock(), function.getName());
}

std::optional<VqFcnFpcSpec> GenerateFpcSpecToReturnByValueAsDefault::getSpec() const {
  if (!VqFcnFpcFacadeImpl::needsSynthesizedFPC(fRootBD, fFunction))
    return std::nullopt;
  VQ_ASSERT_MSG(fFunction.getVQArginNames().size() == fFunction.getCompArgs().inputs.size(),
                "fInArgNames.size() == fInArgs.size()");
  VQ_ASSERT_MSG(fFunction.getVQArgoutNames().size() == fFunction.getCompArgs().outputs.size(),
                "fOutArgNames.size() == fOutArgs.size()");
  // The default lists inputs and outputs separately, so an in/out argument would appear twice.
  if (!fFunction.getInOutMap().empty())
    return std::nullopt;
  VqFcnFpcSpec spec;
  // The inputs must come first: this call assigns the list of names, and the outputs are then
  // appended to it.
  populateInputArguments(spec);
  spec.returnArgIdx = populateOutputArguments(spec);
  return spec;
}

void GenerateFpcSpecToReturnByValueAsDefault::populateInputArguments(VqFcnFpcSpec& spec) const {
  spec.argNames = fFunction.getVQArginNames();
  for (const VqFcnCallCompArgInfo& input : fFunction.getCompArgs().inputs) {
    CG::Type* type = requireArgumentType(input, fRootBD);
    CG::Type* readOnly = VqFcnFpcFacadeImpl::makeReadOnly(type);
    // The decision uses the type before it is made read-only. A structure becomes a pointer to a
    // read-only structure, so the qualifier applies to the data and not to the pointer.
    spec.argTypes.push_back(canPassInputDirectly(type) ? readOnly : pointerTo(readOnly));
  }
}

int GenerateFpcSpecToReturnByValueAsDefault::populateOutputArguments(VqFcnFpcSpec& spec) const {
  std::vector<CG::Type*> types;
  for (const VqFcnCallCompArgInfo& output : fFunction.getCompArgs().outputs)
    types.push_back(requireArgumentType(output, fRootBD));

  const bool hasOneScalar = std::ranges::count_if(types, isScalarKind) == 1;
  // For a matrix, a scalar and a structure the index is 1, and the other two become pointer
  // arguments. With two scalars neither is preferred: the result is -1 and all outputs are passed
  // as arguments.
  const int returned = hasOneScalar ? static_cast<int>(std::ranges::find_if(types, isScalarKind) - types.begin()) : -1;
  for (int i = 0; i < vq::count(types); ++i) {
    if (i == returned)
      continue;
    spec.argNames.push_back(fFunction.getVQArgoutNames()[i]);
    // A type that is already a pointer is not wrapped again. A matrix is wrapped here, unlike in
    // the test prototypes.
    spec.argTypes.push_back(isPointerKind(types[i]) ? types[i] : pointerTo(types[i]));
  }
  return returned;
}

std::optional<VqFcnFpcSpec> createTestFpcSpecForVqFcn(const vq::fcncall::CompVequorFunction& function,
                                                      const VQRootBD* bd) {
  if (!VQHOOK_TestVQFcnFPCForKVT.isOn() || !bd)
    return std::nullopt;

  const auto describe = [bd](const std::vector<std::string>& names, const std::vector<VqFcnCallCompArgInfo>& infos) {
    std::vector<TestArgument> arguments;
    // Names and type information are matched by index, so both lists must describe the same
    // arguments in the same order.
    for (std::size_t i = 0; i < names.size(); ++i)
      arguments.push_back({names[i], VQFEAT_VqFcnFPCv2_tqc_kvt.isOn() ? requireArgumentType(infos[i], bd) : nullptr});
    return arguments;
  };
  const std::vector<TestArgument> inputs = describe(function.getVQArginNames(), function.getCompArgs().inputs);
  // The first output is returned when there are no inputs, and otherwise the second, so a function
  // with inputs and a single output returns nothing.
  return interleaveBackwards(inputs, describe(function.getVQArgoutNames(), function.getCompArgs().outputs),
                             function.getInOutMap(), /*returned=*/inputs.empty() ? 0 : 1);
}

// Takes names and types from the system's argument variables, so types are present whatever the
// type feature says. No in/out pairs are passed on, and an output is returned only when the system
// has no inputs.
std::optional<VqFcnFpcSpec> createTestFpcSpecForSubsystem(const VQCG::SystemFcns* system) {
  if (!VQHOOK_TestSubsysFcnFPC.isOn())
    return std::nullopt;

  const auto describe = [](const std::vector<CG::Var*>& variables) {
    std::vector<TestArgument> arguments;
    for (const CG::Var* variable : variables)
      arguments.push_back({variable->name(), variable->type()});
    return arguments;
  };
  const std::vector<TestArgument> inputs = describe(system->getInputArgVars());
  return interleaveBackwards(inputs, describe(system->getOutputArgVars()), /*inOut=*/{},
                             /*returned=*/inputs.empty() ? 0 : -1);
}

} // namespace ZVBCG
