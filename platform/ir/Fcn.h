// Functions and methods of the IR, and their builders.
#pragma once

#include "ir/Var.h"

namespace CG {

enum class FcnKind {
  /// Has a body in the IR.
  Defined = 0,
  /// Only declared.
  External = 2,
};

enum class MethodKind { Ordinary = 0, Constructor = 1, Destructor = 2, Static = 3 };

/// The layout in which an external function expects its matrices.
enum class ExternalFcnMajorityModes { Unset = 0, Column = 1, Row = 2, Any = 3 };

struct FcnFlags {
  enum class Inlining { NoPreference, Preferred, NotPreferred };

  Inlining inlining = Inlining::NoPreference;
  ExternalFcnMajorityModes externalMajority = ExternalFcnMajorityModes::Unset;
  /// The result depends on the arguments alone and a call has no other effect.
  bool isPure = false;
  /// A call may read global data and have any effect, so it is neither moved nor dropped.
  bool hasUnknownEffects = false;
  bool isFoldingSuppressed = false;
  /// A function of the template language.
  bool isPgt = false;
  /// The prototype comes from a header that is not generated.
  bool isExternalPrototype = false;
};

class Fcn : public Const {
public:
  CG_DECLARE_CASTS(Fcn, CG_Obj)

  /// Use a builder.
  Fcn(Scope* scope, Scope* localScope, std::string name, FcnKind kind);

  FcnKind kind() const { return kind_; }
  FcnFlags& flags() { return flags_; }
  const FcnFlags& flags() const { return flags_; }
  void setPreferInline(bool value);
  void setIsPgt(bool value) { flags_.isPgt = value; }

  const std::vector<Var*>& inputs() const { return inputs_; }
  const std::vector<Var*>& outputs() const { return outputs_; }
  int numInputs() const { return static_cast<int>(inputs_.size()); }
  int numOutputs() const { return static_cast<int>(outputs_.size()); }
  Var* inputVar(int i) const { return inputs_.at(i); }
  Var* outputVar(int i) const { return outputs_.at(i); }
  /// The position of an input, or -1.
  int inputVarIndex(const Var* var) const;
  /// The inputs, then the outputs.
  std::vector<Var*> ioVars() const;
  bool isVariadic() const;

  /// The scope of the arguments and local variables.
  Scope* localScope() const { return localScope_; }
  /// The body; null for a function that is only declared.
  Cfg* cfg() const { return cfg_; }
  /// Leaves only the declaration.
  void destroyCfg() { cfg_ = nullptr; }

  /// Null for a function that is no method.
  ClassType* ownerClass() const;
  MethodKind methodKind() const { return methodKind_; }
  /// The object that a method is called on, which is not among its inputs; null without one.
  Var* thisVar() const { return thisVar_; }

private:
  friend class FcnBuilder;
  friend class MethodConstBuilder;

  FcnKind kind_;
  FcnFlags flags_;
  Scope* localScope_;
  Cfg* cfg_ = nullptr;
  std::vector<Var*> inputs_;
  std::vector<Var*> outputs_;
  MethodKind methodKind_ = MethodKind::Ordinary;
  Var* thisVar_ = nullptr;
};

/// Collects the arguments of one function; `create` declares it in the scope.
class FcnBuilder {
public:
  FcnBuilder(Scope* scope, std::string name, FcnKind kind = FcnKind::Defined, bool isVariadic = false);

  Var* createInput(Type* type, std::string name = {});
  Var* createOutput(Type* type, std::string name = {});
  Fcn* create();

protected:
  Scope* scope_;
  Scope* localScope_;
  std::string name_;
  FcnKind kind_;
  bool isVariadic_;
  ClassType* owner_ = nullptr;
  std::vector<Var*> inputs_;
  std::vector<Var*> outputs_;
};

class MethodConstBuilder : private FcnBuilder {
public:
  MethodConstBuilder(Scope* scope, std::string name, ClassType* owner, MethodKind methodKind = MethodKind::Ordinary);

  using FcnBuilder::createInput;
  using FcnBuilder::createOutput;
  void addThis();
  /// Adds the method to its class.
  Fcn* create();
  /// The class's method of that name and signature, added when it has none.
  Fcn* getOrCreate();

private:
  MethodKind methodKind_;
  Var* thisVar_ = nullptr;
};

} // namespace CG
