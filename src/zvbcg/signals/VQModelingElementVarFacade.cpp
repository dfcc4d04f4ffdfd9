/*
 * Looks variables up by number in `cbd_`: one method in its DWork map, the other in its block I/O
 * buffers, where a negative number gives null.
 */
#include "vqcg_impl/zvbcg/VQModelingElementVarFacade.h"

#include "engine/diagram/VQCompBD.h"
#include "support/Assert.h"

namespace VQCG {

CG::Var* VQModelingElementVarFacade::getDWorkCGVarByIndex(int index) const {
  return cbd_->dworkMap.at(index).cgVar;
}

CG::Var* VQModelingElementVarFacade::getBlockOutputCGVarByIndex(int index) const {
  return VQ_VERIFY_MSG(index >= 0, "MiscAPIs::isValidSizeT(aIndex)") ? cbd_->blockIO.buffers.at(index).cgVar : nullptr;
}

} // namespace VQCG
