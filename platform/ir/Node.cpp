/*
 * Grows and tidies a function's statement tree. Statements go to the innermost open region, so
 * openRegion() and closeRegion() must pair up before takeBody() or makeCompact(), which assert
 * that none is open.
 */
#include "ir/Node.h"

#include "ir/Fcn.h"
#include "support/Assert.h"

namespace CG {

Fcn* Expr::calleeFcn() const {
  return kind() == NodeKind::Call ? Fcn::cast(operands_.front()->object()) : nullptr;
}

Region* Region::append(Node* statement) {
  if (statement)
    operands_.push_back(statement);
  return this;
}

void Region::flatten() {
  std::vector<Node*> statements;
  for (Node* statement : operands_) {
    if (Region* nested = Region::cast(statement)) {
      // Flattening the nested region first leaves no plain region among its operands, so moving
      // them up one level is enough. An empty region adds nothing and so disappears.
      nested->flatten();
      statements.insert(statements.end(), nested->operands_.begin(), nested->operands_.end());
      continue;
    }
    // The branches of an if and the body of a loop stay regions of their own.
    for (Node* operand : statement->operands())
      if (Region* branch = Region::cast(operand))
        branch->flatten();
    statements.push_back(statement);
  }
  operands_ = std::move(statements);
}

Cfg::Cfg(Fcn* fcn) : fcn_(fcn), body_(fcn->ctx()->make<Region>(fcn->ctx())) {}

Scope* Cfg::scope() const {
  return fcn_->scope();
}

Region* Cfg::takeBody() {
  VQ_ASSERT(openRegions_.empty());
  // The new region comes from the same context, so construction can go on at once.
  return std::exchange(body_, fcn_->ctx()->make<Region>(fcn_->ctx()));
}

void Cfg::appendStmt(Node* statement) {
  (openRegions_.empty() ? body_ : openRegions_.back())->append(statement);
}

void Cfg::closeRegion() {
  VQ_ASSERT(!openRegions_.empty());
  openRegions_.pop_back();
}

void Cfg::makeCompact() {
  VQ_ASSERT(openRegions_.empty());
  body_->flatten();
}

} // namespace CG
