#include "ir_context/variables/CoderDIServer.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/CoderDITag.h"

namespace ZVBCG {

void CoderDIServer::setCGVarCoderDataGroup(CG::Var* var, const std::string& groupName, bool& placed) const {
  const VQCG::CGModel* cgModel = context_.getCGModel();
  const VQCG::CoderDataGroup* group = cgModel ? cgModel->getCoderGroupManager()->getCoderDataGroup(groupName) : nullptr;
  placed = group != nullptr;
  if (placed)
    ZVB_CORE::CoderDITag::setCoderDI(var, MakeCoderDIForGroupMember(*group));
}

} // namespace ZVBCG
