// Finds the IR variables of work vectors and block outputs in the tables of a compiled diagram.
#pragma once

#include "engine/Fwd.h"
#include "ir_context/variables/ModelingElementVarFacade.h"

namespace VQCG {

class VQModelingElementVarFacade final : public ModelingElementVarFacade {
public:
  explicit VQModelingElementVarFacade(const VQCompBD* cbd) : cbd_(cbd) {}

  CG::Var* getDWorkCGVarByIndex(int index) const override;
  CG::Var* getBlockOutputCGVarByIndex(int index) const override;

private:
  const VQCompBD* cbd_;
};

} // namespace VQCG
