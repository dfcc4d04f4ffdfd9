// The driver of the canonical argument variables, and the argument counts of each kind.
#include "VQCG/var_group_kinds/CanonicalArgDefs.h"

#include "VQCG/var_group_population/KindModules.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/PopulateVarGroupsFcnIF.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"

#include <boost/range/adaptor/reversed.hpp>

namespace VQCG {

void CreateCanonicalArgDefVarsBase::createForSystem(const VqFcnCallMgr::VqCallGraphNode* node) {
  setSysInfo(node->getCompInfo());
  const int count = getNumArgDefs(fData->fSysInfo);
  setArgDefScope(fData->fVGI.getZvbCtx()->getCanonicalArgDefVarScope());
  ZVBCG::TflCGInterface* replacement = fData->fVGI.getTflCGInterface();
  for (int idx = 0; idx < count; ++idx) {
    setArgDefIdx(idx);
    replacement->collectCanonicalArgDefVars(createArgDefVar());
  }
}

void CreateCanonicalArgDefVarsBase::createForAllSystems() {
  const VQCompBD* cbd = fData->fVGI.getCompBD();
  for (const bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(cbd))) {
    const SubsystemBlock* subsystem = system->getSubsystemBlock();
    const VqFcnCallMgr::VqCallGraphNode* node = gcg_SubsystemNode(subsystem, cbd->getRootBD());
    if (isCanonicalArgDefOwner(node, subsystem))
      createForSystem(node);
  }
}

template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefInput>::getNumArgDefs(const bdCompInfo* system) const {
  const compCanonicalIO* canonicalIO = system->getCanonicalIO();
  return canonicalIO ? canonicalIO->getNumCanonicalInputs() : 0;
}

template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefOutput>::getNumArgDefs(const bdCompInfo* system) const {
  const compCanonicalIO* canonicalIO = system->getCanonicalIO();
  return canonicalIO ? canonicalIO->getNumCanonicalOutputPorts() : 0;
}

template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefDW>::getNumArgDefs(const bdCompInfo* system) const {
  return system->getNumDWorksCrossSysBound();
}

template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefParameters>::getNumArgDefs(const bdCompInfo* system) const {
  return system->canonicalPrm ? system->canonicalPrm->getNumArgDefs() : 0;
}

void createCanonicalArgDefVars(PopulateVarGroupsFcnIF& vgi) {
  CreateCanonicalArgDefVarsImpl<CanonicalArgDefInput>(vgi, nullptr).createForAllSystems();
  CreateCanonicalArgDefVarsImpl<CanonicalArgDefOutput>(vgi, nullptr).createForAllSystems();
}

} // namespace VQCG
