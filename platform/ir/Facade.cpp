#include "ir/Facade.h"

#include "ir/TypeTools.h"
#include "support/Assert.h"

#include <algorithm>

namespace CG {
namespace {

Type* targetTypeOf(const Expr* place) {
  const auto* pointer = PointerType::cast(place->type());
  return pointer ? pointer->base() : nullptr;
}

/// Null when the type has no such field.
Type* typeOfField(const Type* type, const std::string& field) {
  const auto* structure = StructType::cast(type);
  int index = structure ? structure->fieldIndex(field) : -1;
  return index < 0 ? nullptr : structure->fieldType(index);
}

} // namespace

NodeFactory::NodeFactory(Cfg* cfg) : ctx_(nullptr), cfg_(cfg) {
  VQ_ASSERT(cfg != nullptr);
  ctx_ = cfg->fcn()->ctx();
}

Expr* NodeFactory::expr(NodeKind kind, Type* type, std::vector<Node*> operands) {
  return ctx_->make<Expr>(ctx_, kind, type, std::move(operands));
}

Node* NodeFactory::stmt(NodeKind kind, std::vector<Node*> operands) {
  return ctx_->make<Node>(ctx_, kind, nullptr, std::move(operands));
}

Expr* NodeFactory::varExpr(Var* var) {
  VQ_ASSERT(var != nullptr);
  Expr* place = expr(NodeKind::Var, types().pointerType(var->type()), {});
  place->setObject(var);
  return place;
}

Expr* NodeFactory::constExpr(Const* constant) {
  VQ_ASSERT(constant != nullptr);
  Expr* value = expr(NodeKind::Const, constant->type(), {});
  value->setObject(constant);
  return value;
}

Expr* NodeFactory::derefExpr(Expr* place) {
  return expr(NodeKind::Deref, targetTypeOf(place), {place});
}

Expr* NodeFactory::placeExpr(CG_Obj* object) {
  if (Var* var = Var::cast(object))
    return varExpr(var);
  if (Const* constant = Const::cast(object))
    return constExpr(constant);
  VQ_ASSERT(Expr::isa(object));
  return Expr::cast(object);
}

Expr* NodeFactory::valueExpr(CG_Obj* object) {
  return Var::isa(object) ? derefExpr(placeExpr(object)) : placeExpr(object);
}

Expr* NodeFactory::nullPointerExpr(Type* pointerType) {
  return expr(NodeKind::NullPointer, pointerType, {});
}

Expr* NodeFactory::symbolicExpr(std::string text, Type* type) {
  Expr* value = expr(NodeKind::Symbolic, type, {});
  value->setText(std::move(text));
  return value;
}

Expr* NodeFactory::structMemberReferenceExpr(Expr* place, const std::string& field) {
  Type* type = types().pointerType(typeOfField(targetTypeOf(place), field));
  Expr* member = expr(NodeKind::Member, type, {place});
  member->setText(field);
  return member;
}

Expr* NodeFactory::structMemberExpr(Expr* value, const std::string& field) {
  VQ_ASSERT(value->kind() == NodeKind::Deref);
  return derefExpr(structMemberReferenceExpr(Expr::cast(value->operands().front()), field));
}

Expr* NodeFactory::matrixReferenceExpr(Expr* place, const std::vector<Expr*>& indices) {
  std::vector<Node*> operands{place};
  MatrixType::Shape shape;
  for (Expr* index : indices) {
    operands.push_back(index);
    if (const auto* range = MatrixType::cast(index->type()))
      shape.dims.push_back(range->symbolicNumElements());
  }

  Type* type = TypeTools::baseType(targetTypeOf(place));
  if (type && !shape.dims.empty())
    type = types().matrixType(type, std::move(shape));
  return expr(NodeKind::Index, types().pointerType(type), std::move(operands));
}

Expr* NodeFactory::rangeExpr(Expr* first, Expr* last, SymbolicSize count) {
  return expr(NodeKind::Range, types().vectorType(types().sint32Type(), std::move(count)), {first, last});
}

Expr* NodeFactory::reshapeExpr(Expr* value, Type* type) {
  return expr(NodeKind::Reshape, type, {value});
}

Expr* NodeFactory::castExpr(Expr* value, Type* type) {
  return expr(NodeKind::Cast, type, {value});
}

Expr* NodeFactory::sizeofExpr(Type* type, Type* resultType) {
  Expr* size = expr(NodeKind::Sizeof, resultType, {});
  size->setObject(type);
  return size;
}

Expr* NodeFactory::test(NodeKind kind, std::vector<Node*> operands) {
  return expr(kind, types().boolType(), std::move(operands));
}

Expr* NodeFactory::arithmetic(NodeKind kind, Expr* a, Expr* b) {
  return expr(kind, MatrixType::isa(b->type()) ? b->type() : a->type(), {a, b});
}

Expr* NodeFactory::callExpr(Fcn* callee, const std::vector<Expr*>& arguments) {
  std::vector<Node*> operands{constExpr(callee)};
  operands.insert(operands.end(), arguments.begin(), arguments.end());
  Type* result = callee->outputs().empty() ? types().voidType() : callee->outputVar(0)->type();
  return expr(NodeKind::Call, result, std::move(operands));
}

Node* NodeFactory::assignStmt(Expr* place, Expr* value) {
  return stmt(NodeKind::Assign, {place, value});
}

Node* NodeFactory::virtualAssignStmt(Var* var) {
  return stmt(NodeKind::VirtualAssign, {varExpr(var)});
}

Node* NodeFactory::textStmt(NodeKind kind, std::string text) {
  Node* statement = stmt(kind, {});
  statement->setText(std::move(text));
  return statement;
}

Var* CoreConstructionFacade::localV(Type* type, std::string name) {
  return cg_var_create(fcn()->localScope(), type, std::move(name));
}

Region* CoreConstructionFacade::basicBlockR(Node* statement) {
  return ctx()->make<Region>(ctx())->append(statement);
}

Region* CoreConstructionFacade::ifR(Expr* condition, Region* whenTrue, Region* whenFalse) {
  std::vector<Node*> operands{condition, whenTrue ? whenTrue : basicBlockR()};
  if (whenFalse)
    operands.push_back(whenFalse);
  return basicBlockR(stmt(NodeKind::If, std::move(operands)));
}

Node* CoreConstructionFacade::openIf(Expr* condition) {
  Region* branch = basicBlockR();
  cfg()->openRegion(branch);
  return stmt(NodeKind::If, {condition, branch});
}

Region* CoreConstructionFacade::addElseBranch() {
  VQ_ASSERT(!openIfs_.empty() && openIfs_.back()->operands().size() == 2);
  cfg()->closeRegion();
  Region* branch = basicBlockR();
  openIfs_.back()->operands_.push_back(branch);
  return branch;
}

void CoreConstructionFacade::beginIf(Expr* condition) {
  Region* holder = basicBlockR();
  append(holder);
  holder->append(openIfs_.emplace_back(openIf(condition)));
}

void CoreConstructionFacade::beginElseIf(Expr* condition) {
  Region* holder = addElseBranch();
  holder->append(openIfs_.back() = openIf(condition));
}

void CoreConstructionFacade::beginElse() {
  cfg()->openRegion(addElseBranch());
}

void CoreConstructionFacade::endIf() {
  VQ_ASSERT(!openIfs_.empty());
  openIfs_.pop_back();
  cfg()->closeRegion();
}

void CoreConstructionFacade::beginFor(Var* counter, Expr* first, Expr* limit) {
  Region* body = basicBlockR();
  append(stmt(NodeKind::For, {varExpr(counter), first, limit, body}));
  cfg()->openRegion(body);
}

} // namespace CG
