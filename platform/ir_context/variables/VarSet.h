// A set of IR variables that remembers the order in which they joined.
#pragma once

#include "support/Ordered.h"

namespace CG {
class Var;
}

namespace ZVBCG {

class VarSet {
public:
  void insert(CG::Var* var) { vars_.insert(var); }
  // Only the address is compared, so a look-up may take a read-only variable.
  bool contains(const CG::Var* var) const { return vars_.contains(const_cast<CG::Var*>(var)); }
  bool empty() const { return vars_.empty(); }
  size_t size() const { return vars_.size(); }
  auto begin() const { return vars_.begin(); }
  auto end() const { return vars_.end(); }

private:
  vq::OrderedSet<CG::Var*> vars_;
};

} // namespace ZVBCG
