// Keeps track of the variables whose storage the generated code allocates at run time.
#pragma once

#include "ir_context/variables/VarSet.h"

namespace CG {
class Type;
}

namespace ZVBCG {

class ZVBContext;

class DynamicMatrixUtility {
public:
  explicit DynamicMatrixUtility(const ZVBContext& context) : context_(context) {}

  /// Whether variable-size signals become dynamic matrices, whatever their upper bounds.
  bool shouldIgnoreBounds() const;

  /// Whether the type is a dynamic matrix or has one among its parts.
  static bool containsDynamicMatrixType(const CG::Type* type);
  static bool dynamicMatricesAnyUnbounded(const CG::Type* type);

  /// The variable is set up when the model starts and released when it ends.
  void addInitTermVar(CG::Var* var) { initTermVars_.insert(var); }
  /// The variable is set up and released by the function that declares it.
  void addLocalVar(CG::Var* var) { localVars_.insert(var); }
  const VarSet& getInitTermVars() const { return initTermVars_; }
  const VarSet& getLocalVars() const { return localVars_; }

private:
  const ZVBContext& context_;
  VarSet initTermVars_;
  VarSet localVars_;
};

} // namespace ZVBCG
