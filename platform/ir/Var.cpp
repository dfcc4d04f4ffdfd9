/*
 * Creates variables, constants and declarations of external functions, with the objects allocated
 * in the context. A variable's constant lives in the context's constants_ map under the variable's
 * address, and hasConstant_ tells whether there is an entry; setConstant keeps the two in step.
 * The number helpers of ConstFactory choose a type and go through numericConst to createConst,
 * while a string constant carries its text and no value.
 */
#include "ir/Var.h"

#include "ir/Fcn.h"
#include "ir/TypeFactory.h"
#include "ir/Value.h"
#include "support/Assert.h"

namespace CG {

Var::Var(Scope* scope, Type* type, std::string name) : Symbol(Kind::Var, scope, type, std::move(name)) {
  declare();
}

Var::Var(const Var& other)
    : Symbol(other), coderDI_(other.coderDI_), alignment_(other.alignment_), isReadOnly_(other.isReadOnly_),
      isVolatile_(other.isVolatile_), isConstInC_(other.isConstInC_), isInOut_(other.isInOut_) {
  // The map is keyed by address, so the copy needs its own entry. That is why hasConstant_ is
  // missing from the list above: this call sets it.
  setConstant(other.constant());
  declare();
}

Const* Var::constant() const {
  // The flag saves a lookup for variables without a constant; if it were set with no entry in the
  // map, `at` would throw.
  return hasConstant_ ? scope()->ctx()->constants_.at(this) : nullptr;
}

void Var::setConstant(Const* constant) {
  if (constant)
    scope()->ctx()->constants_[this] = constant;
  else if (hasConstant_)
    scope()->ctx()->constants_.erase(this);
  hasConstant_ = constant != nullptr;
}

double Const::numericValue() const {
  VQ_ASSERT(ScalarValue::isa(value_));
  return ScalarValue::cast(value_)->toDouble();
}

bool Const::isString() const {
  return VQStringType::isa(type());
}

bool PgtIntegerConst::isa(const CG_Obj* object) {
  return Const::isa(object) && object->type() && object->type()->kind() == TypeKind::PgtInteger;
}

Const* ConstFactory::createConst(const Value* value) {
  return scope_->ctx()->make<Const>(scope_, value->type(), value);
}

Const* ConstFactory::numericConst(Type* type, double number) {
  VQ_ASSERT(ScalarType::isa(type));
  return createConst(ValueFactory(scope_->ctx()).scalarValue(ScalarType::cast(type), number));
}

Const* ConstFactory::boolConst(bool value) {
  return numericConst(TypeFactory(scope_->ctx()).boolType(), value);
}

// The detour through double loses nothing, as a double holds every 32-bit integer exactly.
Const* ConstFactory::sint32Const(int value) {
  return numericConst(TypeFactory(scope_->ctx()).sint32Type(), value);
}

Const* ConstFactory::targetIntConst(int value) {
  return numericConst(TypeFactory(scope_->ctx()).targetIntType(), value);
}

Const* ConstFactory::pgtIntConst(int value) {
  return numericConst(TypeFactory(scope_->ctx()).pgtIntType(), value);
}

Const* ConstFactory::stringConst(std::string text) {
  // The type must be made first, because the next statement moves the text away and its length
  // with it.
  Type* type = TypeFactory(scope_->ctx()).vqStringType(static_cast<int>(text.size()), /*isDynamic=*/false);
  return scope_->ctx()->make<Const>(scope_, type, nullptr, std::move(text));
}

Fcn* ConstFactory::externFcn(const std::string& name, const std::vector<Type*>& inputTypes,
                             const std::vector<std::string>& inputNames, const std::vector<Type*>& outputTypes,
                             const std::vector<std::string>& outputNames) {
  FcnBuilder builder(scope_, name, FcnKind::External);
  // The name lists may be shorter than the type lists: with three types and one name, the last two
  // inputs get empty names.
  for (std::size_t i = 0; i < inputTypes.size(); ++i)
    builder.createInput(inputTypes[i], i < inputNames.size() ? inputNames[i] : "");
  for (std::size_t i = 0; i < outputTypes.size(); ++i)
    builder.createOutput(outputTypes[i], i < outputNames.size() ? outputNames[i] : "");
  return builder.create();
}

} // namespace CG

CG::Var* cg_var_create(CG::Scope* scope, CG::Type* type, std::string name) {
  VQ_ASSERT(scope != nullptr);
  return scope->ctx()->make<CG::Var>(scope, type, std::move(name));
}

CG::Var* cg_var_copy(const CG::Var* var) {
  return var->ctx()->make<CG::Var>(*var);
}
