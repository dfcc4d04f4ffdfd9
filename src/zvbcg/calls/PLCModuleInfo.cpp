#include "vqcg_impl/zvbcg/PLCModuleInfo.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "numeric/Environment.h"
#include "support/Assert.h"
#include "support/Strings.h"

#include <fmt/format.h>

namespace CG {
namespace {

using NodesById = std::map<std::string, const VqCallGraphNode*>;

bool plcUseInstanceName() {
  const krArrays manager = kreCallKestrum("Lavorin.PLCCGMgr.getInstance", {}, 1);
  const krArrays results = kreCallKestrum("useInstanceName", {manager.front()}, 1);
  VQ_ASSERT_MSG(krIsLogical(results.front().get()), "krIsLogical(results[0])");
  return results.front()->getNumberOfElements() == 1 && krGetScalar(results.front().get()) != 0;
}

std::string wordCharactersOf(std::string name) {
  std::erase_if(name, [](char c) { return !vq::isIdentifierChar(c); });
  return name;
}

/// The ids of the systems that a module calls, in their order. Names that differ only in punctuation get a counter.
std::vector<std::string> localInstanceIds(const VqCallGraphNode* moduleRoot) {
  std::vector<std::string> ids;
  std::set<std::string> taken;
  std::map<std::string, int> clashes;
  for (const VqCallGraphNode* callee : moduleRoot->getChildren()) {
    const std::string base =
        fmt::format("i{}_{}", callee->getInstanceIdx(), wordCharactersOf(callee->getFirstInstance()->getOwnerName()));
    std::string id = base;
    while (!taken.insert(id).second)
      id = fmt::format("{}_{}", base, ++clashes[base]);
    ids.push_back(std::move(id));
  }
  return ids;
}

void collectInstances(const VqCallGraphNode* node, const std::string& prefix, NodesById& instances) {
  const std::vector<VqCallGraphNode*>& callees = node->getChildren();
  const std::vector<VqCallGraphNode*>& reusedCallees = node->getFirstInstance()->getChildren();
  VQ_ASSERT_MSG(callees.size() == reusedCallees.size(), "callee_list->size() == reuse_callee_list->size()");

  const std::vector<std::string> localIds = localInstanceIds(node->getFirstInstance());
  for (std::size_t i = 0; i < callees.size(); ++i) {
    VQ_VERIFY_MSG(callees[i]->getFirstInstance() == reusedCallees[i]->getFirstInstance(),
                  "getReuseCg(callee_cg) == getReuseCg(reuse_callee_cg)");
    const std::string id = prefix + localIds[i];
    instances.emplace(id, callees[i]);
    collectInstances(callees[i], id + ".", instances);
  }
}

/// The block's QID as the environment gives it; empty when the answer is no text.
std::string getCgVequorID(const VQBlock* block) {
  const krCallResult result = vqsvCallByName_NoThrow("Vequor.ID.getQID", {krCreateDoubleScalar(block->getHandle())}, 1);
  VQ_ASSERT_MSG(result.diagnostic == nullptr, "diag == VQSV_NoDiagnostic");
  return krIsChar(result.outputs.front().get()) ? krArrayToStdString(result.outputs.front().get()) : "";
}

} // namespace

Const* plc_CreateCallSiteInstanceNameConst(Ctx* ctx, const VqCallGraphNode* node) {
  std::string name;
  if (node->getRootBD()->getZVBContext()->isPLC() && plcUseInstanceName())
    name = wordCharactersOf((node->isRootNode() ? "" : "PLCFB_i0_") + node->getOwnerName());
  return ConstFactory(ctx).stringConst(std::move(name));
}

void plc_GetModuleInstanceInfo(const VQCompBD* cbd, ZVBCG::ZVBContext* ctx) {
  PLCEngineContext& engine = ctx->plcEngineContext;
  if (!engine.needsModuleInstanceInfo || ctx->getModules().size() <= 1)
    return;

  NodesById instances;
  collectInstances(cbd->getCallGraph()->getModuleSystems().back()->getChildCallGraph(), "", instances);
  for (const auto& [id, node] : instances) {
    const SubsystemBlock* block = node->getSubsystemBlock();
    const PLCEngineContext::IdRecord record{id, getCgVequorID(block), block->getFullPath()};
    engine.registerPLCIdRecord(record);
    if (block->IsLumetraChart())
      engine.registerLumetraPLCIdRecord(record);
  }
}

} // namespace CG
