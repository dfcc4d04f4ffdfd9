// Which variables stand in for others because their signals share one reusable storage.
#pragma once

#include "ir_context/variables/VarSet.h"

#include <unordered_map>

namespace ZVBCG {

class ReusableIOSMap {
public:
  /// Records that `replacer` holds the data of `var`, which leaves the code.
  void addReplacer(CG::Var* var, CG::Var* replacer) {
    replacers_[var] = replacer;
    replacing_.insert(replacer);
    removed_.insert(var);
  }
  /// The variable that replaces `var`, or null. With `transitive`, the last one of a chain.
  CG::Var* findReplacer(const CG::Var* var, bool transitive) const;
  bool isReplacer(const CG::Var* var) const { return replacing_.contains(var); }
  const VarSet& getRemovedVarsByReusableIOS() const { return removed_; }

  bool getFlagIsCodeConstructionFinished() const { return codeConstructionFinished_; }
  void setFlagIsCodeConstructionFinished(bool finished) { codeConstructionFinished_ = finished; }

private:
  std::unordered_map<const CG::Var*, CG::Var*> replacers_;
  VarSet replacing_;
  VarSet removed_;
  bool codeConstructionFinished_ = false;
};

} // namespace ZVBCG
