#include "ir/Fcn.h"

#include "ir/Node.h"
#include "ir/TypeFactory.h"

#include <algorithm>

namespace CG {
namespace {

std::vector<Type*> typesOfVars(const std::vector<Var*>& vars) {
  std::vector<Type*> types;
  for (const Var* var : vars)
    types.push_back(var->type());
  return types;
}

} // namespace

Fcn::Fcn(Scope* scope, Scope* localScope, std::string name, FcnKind kind)
    : Const(scope, nullptr, nullptr), kind_(kind), localScope_(localScope) {
  setName(std::move(name));
  declare();
  if (kind == FcnKind::Defined)
    cfg_ = ctx()->make<Cfg>(this);
}

void Fcn::setPreferInline(bool value) {
  flags_.inlining = value ? FcnFlags::Inlining::Preferred : FcnFlags::Inlining::NotPreferred;
}

int Fcn::inputVarIndex(const Var* var) const {
  auto found = std::ranges::find(inputs_, var);
  return found == inputs_.end() ? -1 : static_cast<int>(found - inputs_.begin());
}

std::vector<Var*> Fcn::ioVars() const {
  std::vector<Var*> vars = inputs_;
  vars.insert(vars.end(), outputs_.begin(), outputs_.end());
  return vars;
}

bool Fcn::isVariadic() const {
  return FcnType::cast(type())->signature().isVariadic;
}

ClassType* Fcn::ownerClass() const {
  return FcnType::cast(type())->signature().owner;
}

FcnBuilder::FcnBuilder(Scope* scope, std::string name, FcnKind kind, bool isVariadic)
    : scope_(scope), localScope_(scope->ctx()->make<Scope>(scope->ctx(), scope, name)), name_(std::move(name)),
      kind_(kind), isVariadic_(isVariadic) {}

Var* FcnBuilder::createInput(Type* type, std::string name) {
  return inputs_.emplace_back(cg_var_create(localScope_, type, std::move(name)));
}

Var* FcnBuilder::createOutput(Type* type, std::string name) {
  return outputs_.emplace_back(cg_var_create(localScope_, type, std::move(name)));
}

Fcn* FcnBuilder::create() {
  Ctx* ctx = scope_->ctx();
  Fcn* fcn = ctx->make<Fcn>(scope_, localScope_, name_, kind_);
  fcn->setType(TypeFactory(ctx).fcnType({typesOfVars(inputs_), typesOfVars(outputs_), isVariadic_, owner_}));
  fcn->inputs_ = inputs_;
  fcn->outputs_ = outputs_;
  return fcn;
}

MethodConstBuilder::MethodConstBuilder(Scope* scope, std::string name, ClassType* owner, MethodKind methodKind)
    : FcnBuilder(scope, std::move(name)), methodKind_(methodKind) {
  owner_ = owner;
}

void MethodConstBuilder::addThis() {
  thisVar_ = cg_var_create(localScope_, TypeFactory(scope_->ctx()).pointerType(owner_), "this");
}

Fcn* MethodConstBuilder::create() {
  Fcn* method = FcnBuilder::create();
  method->methodKind_ = methodKind_;
  method->thisVar_ = thisVar_;
  if (owner_)
    owner_->addMethod(method);
  return method;
}

Fcn* MethodConstBuilder::getOrCreate() {
  if (owner_)
    for (Fcn* method : owner_->methods())
      if (method->name() == name_ && typesOfVars(method->inputs()) == typesOfVars(inputs_) &&
          typesOfVars(method->outputs()) == typesOfVars(outputs_))
        return method;
  return create();
}

} // namespace CG
