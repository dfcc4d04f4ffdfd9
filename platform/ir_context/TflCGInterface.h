// What the code replacement of a build has to know about variables: their alignment, and which of
// them are arguments, whose alignment the callee cannot choose.
#pragma once

#include "ir_context/variables/VarSet.h"
#include "support/Ordered.h"

#include <optional>

namespace CG {
class Scope;
}

namespace ZVBCG {

class TflCGInterface {
public:
  /// Forgets every variable and starts again in `scope`, which may be null.
  void resetInterface(CG::Scope* scope) {
    *this = {};
    scope_ = scope;
  }
  CG::Scope* getScope() const { return scope_; }

  /// The alignment in bytes that the variable's type has on the target.
  int getVarNaturalAlignment(const CG::Var* var) const;
  /// The variable takes an alignment of 1 or more as its alignment in the IR; one below 1 leaves the choice to the
  /// code generator.
  void addVarWithPresetAlignment(CG::Var* var, int alignment);
  std::optional<int> getPresetAlignment(const CG::Var* var) const;
  /// Makes a preset alignment the variable's alignment in the IR.
  void notifyVarAlignment(CG::Var* var, int alignment);

  void collectCanonicalArgDefVars(CG::Var* var) { canonicalArgDefVars_.insert(var); }
  const VarSet& getCanonicalArgDefVars() const { return canonicalArgDefVars_; }

private:
  CG::Scope* scope_ = nullptr;
  vq::OrderedMap<const CG::Var*, int> preset_;
  VarSet canonicalArgDefVars_;
};

using TflCGInterfaceZvbImpl = TflCGInterface;

} // namespace ZVBCG
