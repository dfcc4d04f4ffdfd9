// Where a virtual machine runs the model, task 0 decides which tasks have a sample hit and calls them.
#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "ir/Facade.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/CoreCalls.h"
#include "ir_context/modules/Module.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/modules/Tasks.h"
#include "vqcg_impl/zvbcg/CallSiteInfo.h"

namespace VQCG {
namespace {

/// Null when the model has no such function.
CG::Fcn* modelFcnAtTid(const ZVBCG::ZVBContext& context, SystemFcnEnum kind, int tid) {
  const SystemFcns* fcns = context.getModules().back()->getRootFcnConst();
  return fcns ? fcns->getFcnFromIdx(fcns->getFcnIdxFromTid(kind, tid)) : nullptr;
}

/// The simulator's handle of the running model, which every task takes.
CG::Var* blockStructureVar(const ZVBCG::ZVBContext& context) {
  CG::Scope* scope = context.getVequorGlobalVarZVBCGScope();
  if (CG::Var* existing = CG::Var::cast(scope->findByName("S")))
    return existing;

  CG::TypeFactory types(scope->ctx());
  CG::Var* var = cg_var_create(scope, types.pointerType(types.unknownType("BlkStruct")), "S");
  ZVBCG::zvbCreateVarTag(var, ZVBCG::ZVB_CG_BLKSTRUCT_VAR);
  return var;
}

void appendGuardedTaskCall(const ZVBCG::ZVBContext& context, CG::Fcn* task0, int tid, CG::Fcn* task,
                           const std::vector<CG_Obj*>& callSite) {
  CG::CoreConstructionFacade facade(task0);
  facade.beginIf(ZVBCG::sampleHitExpr(context, facade, tid));
  CG::Expr* blockStructure = facade.derefExpr(facade.varExpr(blockStructureVar(context)));
  facade.append(ZVBCG::target_util::createCoreCallExpr(task, facade, {blockStructure}, callSite));
  facade.endIf();
}

bool hasTasksByRate(const VQCompBD* cbd) {
  return cbd->stoService().isPeriodicRateGrouping() || cbd->modelReferenceInfo.hasExplicitPartitions;
}

void addRateGroupTaskCalls(const VQCompBD* cbd, const ZVBCG::ZVBContext& context, SystemFcnEnum kind) {
  CG::Fcn* task0 = modelFcnAtTid(context, kind, 0);
  if (!task0)
    return;

  const vqengcls::sto::CompileService& solver = cbd->stoService();
  const bool groupsRates = solver.isPeriodicRateGrouping();
  const SystemFcns& fcns = *context.getModules().back()->getRootFcnConst();
  for (const TaskInfo& info : fcns.getTaskInfos()) {
    const bool isExplicit = info.getRate()->isBoundToExplicitTask() && info.getRate()->isPeriodicDiscrete();
    if (!isExplicit && !(groupsRates && info.getTid() < solver.rootTsTable().getNumRuntimeExportedRates()))
      continue;
    VQ_ASSERT(groupsRates || info.getTid() != 0 || solver.allowExplicitBaseRate());

    CG::Fcn* task = fcns.getFcnFromIdx(fcns.getFcnIdxFromTaskIdx(kind, info.getTaskIdx()));
    if (task && task != task0)
      appendGuardedTaskCall(context, task0, info.getTid(), task,
                            ZVBCG::getCallSiteInfoWithArgs(nullptr, fcns.node, kind, /*isVirtualFcnCall=*/false,
                                                           /*useGlobalScope=*/true));
  }
}

void addExportedTaskCalls(const VQCompBD* cbd, const ZVBCG::ZVBContext& context) {
  CG::Fcn* task0 = modelFcnAtTid(context, OUTPUT_FCN, 0);
  if (!task0)
    return;

  for (const VQBlock* inport : cbd->getCompRoot()->inportBlocks()) {
    const RootInportFcGenBlock* generator = RootInportFcGenBlock::findFor(inport);
    if (!generator || generator->isVirtualOrRemoved())
      continue;
    const Rate* rate = generator->getBlockRate();
    if (!rate->isBoundToExplicitTask() || rate->isUnion())
      continue;

    CG::Fcn* task = modelFcnAtTid(context, OUTPUT_FCN, rate->tid());
    VQ_ASSERT(rate->tid() != 0 && task != nullptr);
    appendGuardedTaskCall(context, task0, rate->tid(), task,
                          ZVBCG::getCallSiteInfoWithArgs(generator, gcg_BlockParentNode(generator), OUTPUT_FCN,
                                                         /*isVirtualFcnCall=*/false, /*useGlobalScope=*/true));
  }
}

} // namespace

bool needsSampleHitGuardInTask0(const VQCompBD* cbd) {
  return !cbd->getCompIsExportFcnDiagram() && hasTasksByRate(cbd) &&
         (cbd->compileSupportsAcceleration() || cbd->getRootBD()->getRapidAcceleratorIsActive() || cbd->getIsHrun());
}

void addSampleHitGuardToTask0(const VQCompBD* cbd, ZVBCG::ZVBContext& context) {
  VQ_ASSERT(needsSampleHitGuardInTask0(cbd));
  for (const SystemFcnEnum kind : {OUTPUT_FCN, UPDATE_FCN}) {
    if (CG::Fcn* task0 = modelFcnAtTid(context, kind, 0)) {
      CG::CoreConstructionFacade facade(task0);
      CG::Region* body = task0->cfg()->takeBody();
      facade.append(facade.ifR(ZVBCG::sampleHitExpr(context, facade, 0), body));
    }
  }
}

void addPeriodicTaskCallsToTask0(const VQCompBD* cbd, ZVBCG::ZVBContext& context) {
  VQ_ASSERT(context.vmBasedExecution() && !context.generatingAsAChild());
  if (cbd->getCompIsExportFcnDiagram()) {
    addExportedTaskCalls(cbd, context);
  } else if (hasTasksByRate(cbd)) {
    addRateGroupTaskCalls(cbd, context, OUTPUT_FCN);
    addRateGroupTaskCalls(cbd, context, UPDATE_FCN);
  }
}

} // namespace VQCG
