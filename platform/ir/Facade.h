// Builds the expressions and statements of an IR function.
#pragma once

#include "ir/Fcn.h"
#include "ir/Node.h"
#include "ir/TypeFactory.h"

namespace CG {

/// Makes nodes for one function without placing them. An expression gets the type that follows
/// from its operands. Nodes never change, so one may stand in several places.
class NodeFactory {
public:
  explicit NodeFactory(Cfg* cfg);

  Ctx* ctx() const { return ctx_; }
  Cfg* cfg() const { return cfg_; }
  TypeFactory types() const { return TypeFactory(ctx_); }
  ConstFactory constants() const { return ConstFactory(ctx_); }

  /// The place of a variable; its type is a pointer to the variable's.
  Expr* varExpr(Var* var);
  Expr* constExpr(Const* constant);
  /// Reads what a place or a pointer points to.
  Expr* derefExpr(Expr* place);
  /// The value of a variable or constant; an expression itself.
  Expr* valueExpr(CG_Obj* object);
  /// The place of a variable; the value of a constant; an expression itself.
  Expr* placeExpr(CG_Obj* object);
  Expr* sint32Expr(int value) { return constExpr(constants().sint32Const(value)); }
  Expr* targetIntExpr(int value) { return constExpr(constants().targetIntConst(value)); }
  Expr* nullPointerExpr(Type* pointerType);
  /// A size, or any other expression over the model's symbols, by its text.
  Expr* symbolicExpr(std::string text, Type* type);

  /// The place of a field, from the place of its structure.
  Expr* structMemberReferenceExpr(Expr* place, const std::string& field);
  /// The value of a field, from the value of its structure.
  Expr* structMemberExpr(Expr* value, const std::string& field);
  /// The place of an element, or of the elements of a range, from the place of a matrix. There is
  /// one index for each dimension, or a single linear one.
  Expr* matrixReferenceExpr(Expr* place, const std::vector<Expr*>& indices);
  /// The integers from `first` to `last`, both included.
  Expr* rangeExpr(Expr* first, Expr* last, SymbolicSize count);
  Expr* reshapeExpr(Expr* value, Type* type);
  Expr* castExpr(Expr* value, Type* type);
  Expr* sizeofExpr(Type* type, Type* resultType);

  Expr* equalExpr(Expr* a, Expr* b) { return test(NodeKind::Equal, {a, b}); }
  Expr* notEqualExpr(Expr* a, Expr* b) { return test(NodeKind::NotEqual, {a, b}); }
  Expr* lessEqualExpr(Expr* a, Expr* b) { return test(NodeKind::LessEqual, {a, b}); }
  Expr* logicalAndExpr(Expr* a, Expr* b) { return test(NodeKind::LogicalAnd, {a, b}); }
  Expr* logicalOrExpr(Expr* a, Expr* b) { return test(NodeKind::LogicalOr, {a, b}); }
  Expr* logicalNotExpr(Expr* a) { return test(NodeKind::LogicalNot, {a}); }
  Expr* addExpr(Expr* a, Expr* b) { return arithmetic(NodeKind::Add, a, b); }
  Expr* subtractExpr(Expr* a, Expr* b) { return arithmetic(NodeKind::Subtract, a, b); }
  Expr* multiplyExpr(Expr* a, Expr* b) { return arithmetic(NodeKind::Multiply, a, b); }
  Expr* divideExpr(Expr* a, Expr* b) { return arithmetic(NodeKind::Divide, a, b); }

  /// An argument may be null.
  Expr* callExpr(Fcn* callee, const std::vector<Expr*>& arguments = {});

  Node* assignStmt(Expr* place, Expr* value);
  /// Tells analyses that the variable is written, and generates no code.
  Node* virtualAssignStmt(Var* var);
  Node* commentStmt(std::string text) { return textStmt(NodeKind::Comment, std::move(text)); }
  Node* literalTextStmt(std::string text) { return textStmt(NodeKind::LiteralText, std::move(text)); }
  Node* stmt(NodeKind kind, std::vector<Node*> operands);

private:
  Expr* expr(NodeKind kind, Type* type, std::vector<Node*> operands);
  Expr* test(NodeKind kind, std::vector<Node*> operands);
  Expr* arithmetic(NodeKind kind, Expr* a, Expr* b);
  Node* textStmt(NodeKind kind, std::string text);

  Ctx* ctx_;
  Cfg* cfg_;
};

/// Adds regions, local variables and nested control flow to the node factory.
class CoreConstructionFacade : public NodeFactory {
public:
  using NodeFactory::NodeFactory;
  explicit CoreConstructionFacade(Fcn* fcn) : NodeFactory(fcn->cfg()) {}

  Fcn* fcn() const { return cfg()->fcn(); }
  Var* localV(Type* type, std::string name);

  // Regions that are not yet part of the function.
  Region* basicBlockR(Node* statement = nullptr);
  Region* assignR(Var* var, Expr* value) { return basicBlockR(assignStmt(varExpr(var), value)); }
  /// Either branch may be null.
  Region* ifR(Expr* condition, Region* whenTrue, Region* whenFalse = nullptr);

  // Construction at the end of the function.
  void append(Node* statement) { cfg()->appendStmt(statement); }
  void beginIf(Expr* condition);
  void beginElseIf(Expr* condition);
  void beginElse();
  void endIf();
  /// Counts from `first` up to, but not including, `limit`.
  void beginFor(Var* counter, Expr* first, Expr* limit);
  void endFor() { cfg()->closeRegion(); }

private:
  Node* openIf(Expr* condition);
  Region* addElseBranch();

  /// The last test of each open if-chain.
  std::vector<Node*> openIfs_;
};

} // namespace CG
