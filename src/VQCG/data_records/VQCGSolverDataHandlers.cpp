// Describes a block's continuous states and zero crossings to the code descriptor.

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/VarContainer.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/data_records/DataHandlers.h"

namespace VQCG {

// Solver data has no separate unflat type, so the flat variable must exist before this is called.
CG::Type* SolverDataHandler::getUnflatType() const {
  return getFlatVar()->type();
}

// Not meant to be reached: sizes are asked for only with symbolic dimensions. After the report one
// size of 0 is returned, so callers still get a vector that is not empty.
std::vector<std::int64_t> SolverDataHandler::getDims() const {
  VQ_REPORT(fWhat + " cannot have symbolic dimensions");
  return {0};
}

std::string SolverDataHandler::getQID() const {
  // A synthesized block has no counterpart in the user's diagram to point to, so its id is empty.
  return getBlock()->getGrSynthesizedBlock() ? "" : QIDServiceVQ::getQIDFullString(getBlock());
}

std::string SolverDataHandler::getDataInterfaceName() const {
  const std::string& identifier = fContainer->getIdentifier(getBlock());
  // An identifier of nothing but blanks counts as no name.
  return vqsvIsWhitespaceString(identifier) ? "" : identifier;
}

const VqDataObject* SolverDataHandler::getDataObject() const {
  // Callers that go on after the report get null, the same answer as for data without an object.
  VQ_REPORT(fWhat + " do not have a data object");
  return nullptr;
}

CG::Var* ContinuousStateDataHandler::getFlatVar() const {
  return fContext->getCStateCGVar(getBlock());
}

std::string ContinuousStateDataHandler::getMethodNameForDataAccess() const {
  return classConfig().getContinuousStatesGetMethodName();
}

CG::Var* ZeroCrossingDataHandler::getFlatVar() const {
  // Found by record index, whereas a continuous state is found by its block.
  return fContainer->getCGVar(fRecordIndex);
}

std::string ZeroCrossingDataHandler::getMethodNameForDataAccess() const {
  // Fetched before the event check, so a call outside class generation is noticed for both kinds
  // of zero crossing.
  const CGModelCPPConfig& config = classConfig();
  if (!VQ_VERIFY_MSG(fIsEvent, "Requested method name for non-sampled zero crossings"))
    return {};
  return config.getZeroCrossingEventGetMethodName();
}

// Zero crossings have no storage setting of their own here and follow the model's default group
// for internal data. Without such a group, or where the diagram forces data to stay unexported,
// they are Auto. Unlike block outputs, they skip the adjustment for the default mapping.
ssZVBStorageType ZeroCrossingDataHandler::getStorageClass() const {
  const VQCompBD* cbd = getBlock()->getCompBd();
  const CoderDataGroup* group = fContext->getCGModel()->getCoderGroupManager()->getCoderDataGroup(
      cbd->getCoderGroupMappingInfo()->getDefaultInternalDataCoderGroupName());
  if (!group || ForceDataToNonExportedStorageClass(cbd))
    return ssZVBStorageType::Auto;
  return DataInterfaceHelperFcns::artificiallyUpdateStorageClassForCodeDescriptor(
      group->getGroupedFilteredStorageClass(), fContext, getFlatVar());
}

} // namespace VQCG
