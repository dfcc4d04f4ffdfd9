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

Cfg::Cfg(Fcn* fcn) : fcn_(fcn), body_(fcn->ctx()->make<Region>(fcn->ctx())) {}

Scope* Cfg::scope() const {
  return fcn_->scope();
}

Region* Cfg::takeBody() {
  VQ_ASSERT(openRegions_.empty());
  return std::exchange(body_, fcn_->ctx()->make<Region>(fcn_->ctx()));
}

void Cfg::appendStmt(Node* statement) {
  (openRegions_.empty() ? body_ : openRegions_.back())->append(statement);
}

void Cfg::closeRegion() {
  VQ_ASSERT(!openRegions_.empty());
  openRegions_.pop_back();
}

} // namespace CG
