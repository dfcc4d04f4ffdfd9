// Declares in the IR the functions and methods that are defined outside the generated code.
#include "vqcg_impl/services/ExternFcnUtils.h"

#include "ir/Ctx.h"
#include "ir/Fcn.h"
#include "ir/Type.h"
#include "ir/TypeFactory.h"
#include "support/Assert.h"

#include <fmt/format.h>

namespace VQCG {

CG::Fcn* ExternFcnUtils::createExternFcn(CG::Ctx* ctx, std::string_view name, std::span<CG::Type* const> inputTypes,
                                         std::span<CG::Type* const> outputTypes) {
  CG::FcnBuilder builder(ctx->globalScope(), std::string(name), CG::FcnKind::External);
  for (CG::Type* type : inputTypes)
    builder.createInput(type);
  for (CG::Type* type : outputTypes)
    builder.createOutput(type);
  CG::Fcn* function = builder.create();
  function->flags().isExternalPrototype = true;
  return function;
}

CG::Fcn* ExternFcnUtils::createExternMethod(CG::Ctx* ctx, std::string_view name, std::span<CG::Type* const> inputTypes,
                                            std::span<CG::Type* const> outputTypes) {
  VQ_ASSERT_MSG(!inputTypes.empty(), fmt::format("In {}: Assertion failed: {}", "createExternMethod", "numInputs > 0"));
  // The first input is the object: its class, or a pointer to it.
  CG::Type* object = inputTypes.front();
  const CG::PointerType* pointer = CG::PointerType::cast(object);
  CG::Type* thisType = pointer ? object : CG::TypeFactory(ctx).pointerType(object);
  CG::Type* pointee = CG::PointerType::cast(thisType)->base();
  CG::ClassType* owner = CG::ClassType::cast(pointee);
  VQ_ASSERT_MSG(owner || !pointee, fmt::format("In {}: Failed to cast CG::Type ({}) from |{}| to |{}|", "assertingCast",
                                               pointee ? pointee->name() : "", "CG::Type", "CG::ClassType"));

  CG::MethodConstBuilder builder(thisType->scope() ? thisType->scope() : ctx->globalScope(), std::string(name), owner);
  builder.addThis();
  for (CG::Type* type : inputTypes.subspan(1))
    builder.createInput(type);
  for (CG::Type* type : outputTypes)
    builder.createOutput(type);
  CG::Fcn* method = builder.create();
  // A declaration only: whatever body the builder began is dropped.
  if (method->cfg())
    method->destroyCfg();
  return method;
}

} // namespace VQCG
