// A set of IR variables that remembers the order in which they joined.
#pragma once

#include <unordered_set>
#include <vector>

namespace CG {
class Var;
}

namespace ZVBCG {

class VarSet {
public:
  void insert(CG::Var* var) {
    if (members_.insert(var).second)
      order_.push_back(var);
  }
  bool contains(const CG::Var* var) const { return members_.contains(var); }
  bool empty() const { return order_.empty(); }
  size_t size() const { return order_.size(); }
  auto begin() const { return order_.begin(); }
  auto end() const { return order_.end(); }

private:
  std::unordered_set<const CG::Var*> members_;
  std::vector<CG::Var*> order_;
};

} // namespace ZVBCG
