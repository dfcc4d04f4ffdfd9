// The IR variables of the model's data by their indices in the compiled diagram's tables.
#pragma once

#include "ir/Fwd.h"

namespace VQCG {

class ModelingElementVarFacade {
public:
  virtual ~ModelingElementVarFacade() = default;
  /// Both are null until the var groups have been populated.
  virtual CG::Var* getDWorkCGVarByIndex(int index) const = 0;
  virtual CG::Var* getBlockOutputCGVarByIndex(int index) const = 0;
};

} // namespace VQCG
