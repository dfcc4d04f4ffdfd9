// The body of an IR function: a tree of statements and expressions. ir/Facade.h builds it.
#pragma once

#include "ir/Ctx.h"

namespace CG {

/// An expression denotes a place (Var, Member, Index) or a value; Deref reads a place.
enum class NodeKind {
  // Expressions.
  Var = 1000,
  Const,
  Call,
  Cast,
  Sizeof,
  Equal,
  NotEqual,
  LessEqual,
  LogicalAnd,
  LogicalOr,
  LogicalNot,
  Add,
  Subtract,
  Multiply,
  Divide,
  Index,
  Range,
  Reshape,
  Symbolic,
  Member = 1090,
  Deref = 1103,
  NullPointer = 1139,
  // Statements. Any expression can stand as one too.
  Assign = 1055,
  Region = 2000,
  If,
  For,
  Comment,
  LiteralText,
  VirtualAssign,
  VariantIf = 2016,
  VariantEndIf = 2017,
};

class Node : public CG_Obj {
public:
  CG_DECLARE_CASTS(Node, CG_Obj)

  Node(Ctx* ctx, NodeKind kind, Type* type, std::vector<Node*> operands)
      : CG_Obj(Kind::Node, type), operands_(std::move(operands)), ctx_(ctx), kind_(kind) {}

  Ctx* ctx() const final { return ctx_; }
  NodeKind kind() const { return kind_; }
  /// Of a call: the callee, then the arguments. Of an if: the condition, then the two regions, of
  /// which the second may be missing. Of a for: the counter, both bounds and the body.
  const std::vector<Node*>& operands() const { return operands_; }
  /// The variable or constant of such an expression, the type of a sizeof, or the other end of a
  /// variant if.
  CG_Obj* object() const { return object_; }
  void setObject(CG_Obj* object) { object_ = object; }
  /// A member's name, or the text of a comment, literal text or symbolic expression.
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

protected:
  std::vector<Node*> operands_;

private:
  friend class CoreConstructionFacade;

  Ctx* ctx_;
  NodeKind kind_;
  CG_Obj* object_ = nullptr;
  std::string text_;
};

class Expr : public Node {
public:
  CG_DECLARE_CASTS(Expr, CG_Obj)
  using Node::Node;

  /// The function that a call names; null for any other expression.
  Fcn* calleeFcn() const;
};

/// Statements that run one after the other.
class Region : public Node {
public:
  CG_DECLARE_CASTS(Region, CG_Obj)

  explicit Region(Ctx* ctx) : Node(ctx, NodeKind::Region, nullptr, {}) {}

  bool isEmpty() const { return operands_.empty(); }
  /// Null is left out.
  Region* append(Node* statement);
  /// The statements of regions that stand as statements here take their place, at any depth, and empty ones go.
  void flatten();
};

/// The control flow of one function, with the place where construction goes on.
class Cfg {
public:
  explicit Cfg(Fcn* fcn);

  Fcn* fcn() const { return fcn_; }
  /// The scope that the function is declared in.
  Scope* scope() const;
  Region* body() const { return body_; }
  /// Hands out the body and starts an empty one.
  Region* takeBody();

  /// Appends to the innermost open region, which at first is the body.
  void appendStmt(Node* statement);
  void openRegion(Region* region) { openRegions_.push_back(region); }
  void closeRegion();
  /// Once construction is over: no region holds a region as a plain statement.
  void makeCompact();

private:
  Fcn* fcn_;
  Region* body_;
  std::vector<Region*> openRegions_;
};

} // namespace CG
