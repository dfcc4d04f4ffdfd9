// The parameter structure's elements: the variables of the parameters with a storage class of their own, the element
// walk over every system, the nesting of the structures and the canonical parameters of system functions.
#include "VQCG/var_group_kinds/CanonicalArgDefs.h"
#include "VQCG/var_group_population/KindCreators.h"
#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/NestSubstructures.h"
#include "VQCG/var_group_population/PopulateVarGroupsImpl.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"
#include "support/Assert.h"

#include <climits>
#include <cstdint>

namespace VQCG {
namespace {

/// Where the sections of parameters with a non-automatic storage class begin; -1 for a model without a table.
std::int64_t getFirstNonAutoSCParamIdx(const VQCompBD* cbd) {
  if (cbd->getParamRefTable() == nullptr)
    return -1;
  return cbd->getParamRefTable()->sectionStart(AGG_TBL_SEC_EXPORTED_GLOBAL);
}

/// One past the last parameter of the non-automatic storage class sections: the end of the model-reference globals.
std::int64_t getNonAutoSCParamEndIdx(const VQCompBD* cbd) {
  const vqAggParamTable* table = cbd->getParamRefTable();
  if (table == nullptr)
    return -1;
  return table->sectionStart(AGG_TBL_SEC_MDLREF_GLOBAL) + table->sectionNumEls[AGG_TBL_SEC_MDLREF_GLOBAL];
}

/// The variable of every grouped model argument, by its name; of two with one name the later element's wins.
void createGroupedModelArgumentMap(PopulateVarGroupsFcnIF& vgi, std::unordered_map<std::string, CG::Var*>& map) {
  const vqAggParamTable* table = vgi.getCompBD()->getParamRefTable();
  if (table == nullptr)
    return;
  for (const vqAggParamTableEl& element : table->table) {
    const vqParam* parameter = element.paramLink;
    if (parameter != nullptr && gsp_IsGroupedModelArgument(parameter))
      map[gsp_name(parameter)] = gsp_cgVar(parameter);
  }
}

/// The canonical parameters of every system function, which reuse the variables of grouped model arguments.
void createCanonicalParamVars(PopulateVarGroupsFcnIF& vgi, std::unordered_map<std::string, CG::Var*>& map) {
  createGroupedModelArgumentMap(vgi, map);
  // The family's extra record is the map itself.
  CreateCanonicalArgDefVarsImpl<CanonicalArgDefParameters>(vgi, &map).createForAllSystems();
}

} // namespace

void createParameterVarGroupElements(PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl& run) {
  const VQCompBD* cbd = vgi.getCompBD();
  const CreateVQModelVarGroup& creator = getKindCreator(tParameters);

  // Parameters of a storage class of their own are globals of their own, outside every parameter structure.
  if (const std::int64_t first = getFirstNonAutoSCParamIdx(cbd); first != -1) {
    CG::Scope* scope = vgi.getZvbCtx()->getNonAutoSCVarScope();
    for (std::int64_t idx = first; idx < getNonAutoSCParamEndIdx(cbd); ++idx) {
      VQ_VERIFY_MSG(idx < static_cast<std::int64_t>(INT_MAX), "idx < static_cast<VQIndexType>(INT_MAX)");
      creator.createElementVar(vgi, static_cast<int>(idx), scope);
    }
  }

  createVarGroupElementsInHStructOrder(ShouldCreateVQModelVarGroupImpl<tParameters>(), vgi, creator);
  VQ_VERIFY_MSG(ZVBCG::isHierarchicalVarGroup(tParameters), "ZVBCG::isHierarchicalVarGroup(varGroupType)");
  nestAllSubstructures(VarGroupIndexPredefined<tParameters>(), vgi);
  createCanonicalParamVars(vgi, run.getGroupedModelArgumentMap());
}

} // namespace VQCG
