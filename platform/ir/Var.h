// Variables and constants of the IR.
#pragma once

#include "ir/Ctx.h"

namespace ZVB_CORE {
class CoderDI;
} // namespace ZVB_CORE

namespace CG {

class Var : public Symbol {
public:
  CG_DECLARE_CASTS(Var, CG_Obj)

  /// Use `cg_var_create` and `cg_var_copy`.
  Var(Scope* scope, Type* type, std::string name);
  Var(const Var& other);

  bool isReadOnly() const { return isReadOnly_; }
  void setReadOnly(bool value) { isReadOnly_ = value; }
  bool isVolatile() const { return isVolatile_; }
  void setIsVolatile(bool value) { isVolatile_ = value; }
  /// Declared `const` in generated code.
  bool isConstInC() const { return isConstInC_; }
  void setConstInC(bool value) { isConstInC_ = value; }
  /// An output of a function that is also one of its inputs.
  bool isInOut() const { return isInOut_; }
  void setIsInOut(bool value) { isInOut_ = value; }
  /// In bytes; -1 when none is asked for.
  int alignment() const { return alignment_; }
  void setAlignment(int bytes) { alignment_ = bytes; }
  /// The constant that reads of the variable may be folded to, or null.
  Const* constant() const;
  void setConstant(Const* constant);
  /// The coder data interface of the variable, or null. Most variables of a model have one.
  ZVB_CORE::CoderDI* coderDI() const { return coderDI_; }
  void setCoderDI(ZVB_CORE::CoderDI* coderDI) { coderDI_ = coderDI; }

private:
  ZVB_CORE::CoderDI* coderDI_ = nullptr;
  int alignment_ = -1;
  bool isReadOnly_ : 1 = false;
  bool isVolatile_ : 1 = false;
  bool isConstInC_ : 1 = false;
  bool isInOut_ : 1 = false;
  /// Few variables have a constant: the context keeps it.
  bool hasConstant_ : 1 = false;
};

/// A literal or, as `Fcn`, a function.
class Const : public Symbol {
public:
  CG_DECLARE_CASTS(Const, CG_Obj)

  Const(Scope* scope, Type* type, const Value* value, std::string text = {})
      : Symbol(Kind::Const, scope, type, {}), value_(value), text_(std::move(text)) {}

  /// Null for a string, the null pointer and a function.
  const Value* value() const { return value_; }
  /// The value of a scalar constant.
  double numericValue() const;
  bool isString() const;
  /// The characters of a string constant.
  const std::string& text() const { return text_; }

private:
  const Value* value_;
  std::string text_;
};

/// The constants that are integers of the template language.
struct PgtIntegerConst {
  static bool isa(const CG_Obj* object);
};

class ConstFactory {
public:
  explicit ConstFactory(Ctx* ctx, Scope* scope = nullptr) : scope_(scope ? scope : ctx->globalScope()) {}

  Const* createConst(const Value* value);
  /// The type must be a scalar type.
  Const* numericConst(Type* type, double number);
  Const* boolConst(bool value);
  Const* sint32Const(int value);
  Const* targetIntConst(int value);
  Const* pgtIntConst(int value);
  Const* stringConst(std::string text);
  /// Declares a function that other code defines.
  Fcn* externFcn(const std::string& name, const std::vector<Type*>& inputTypes,
                 const std::vector<std::string>& inputNames, const std::vector<Type*>& outputTypes,
                 const std::vector<std::string>& outputNames);

private:
  Scope* scope_;
};

} // namespace CG

CG::Var* cg_var_create(CG::Scope* scope, CG::Type* type, std::string name);
/// A new variable in the same scope with the same type, name, flags and tags.
CG::Var* cg_var_copy(const CG::Var* var);
