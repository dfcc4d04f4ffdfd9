#include "VQCG/modules/CreateModules.h"

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "ir/CodeReplacement.h"
#include "ir/Ctx.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/Assert.h"
#include "symbolic/VCService.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/zvbcg/PLCModuleInfo.h"
#include "vqcg_impl/zvbcg/SubsysPluggableInterfaceManager.h"

namespace VQCG {
namespace {

/// The nearest module root that has a structure of its own.
int moduleHStructSystemIdx(const VqCallGraphNode* node) {
  while (node->getHStructCGNode() != node || !node->isModuleRoot())
    node = node->getHStructCGNode()->getParentModuleRootNode();
  return node->getSystemIdx();
}

int moduleDataSystemIdx(const VqCallGraphNode* node) {
  const int function = node->getEnclosingReusedFcn()->getSystemIdx();
  const VqCallGraphNode* owner = node->getParameterOwner();
  return owner && owner->getSystemIdx() >= 0 ? std::min(owner->getSystemIdx(), function) : function;
}

/// The code exists when any of its instances does.
VQ::VCSymbolicExprId moduleVariantCondition(const VqCallGraphNode* node) {
  VQ::VCService& service = VQ::VCService::getInstance();
  const VariantCodegenMgr* variants = getVariantCodegenMgr(node->getCompBD());
  VQ_ASSERT_MSG(variants != nullptr, "VariantCodegenMgrObj != nullptr");
  VQ::VCSymbolicExprId condition = service.getIdFALSE();
  for (const VqCallGraphNode* instance : node->getFirstInstance()->getAllInstances())
    condition = service.OR(condition, variants->getNetInlineVariantSymbolicExpr(instance->getSubsystemBlock()));
  return service.parseC(
      vqcomp::InlineVariantUtils::fixVariantConditionForSystemConst(node->getCompBD(), service.printCExpr(condition)));
}

std::unique_ptr<ZVBCG::ZVBCGModule> makeModule(ZVBCG::ZVBContext& context, const VqCallGraphNode* node, int index) {
  VQ_ASSERT(node->isModuleRoot());
  const SubsystemBlock* block = node->getSubsystemBlock();
  auto module = std::make_unique<ZVBCG::ZVBCGModule>(
      context, ZVBCG::ZVBCGModule::Description{
                   .ownerName = node->getOwnerName(),
                   .moduleIdx = index,
                   .systemIdx = node->getSystemIdx(),
                   .hStructSystemIdx = moduleHStructSystemIdx(node),
                   .dataSystemIdx = moduleDataSystemIdx(node),
                   .numInstances = node->getNumCopies(),
                   .isReusableFcn = block && node->isReusedFcn(),
                   .systemStatesReset = node->getSystemStatesReset(),
                   .canBeInvokedConcurrently = block && block->getCompCanBeInvokedConcurrently(),
                   .isChart = block && BlockIsLumetra(block),
               });
  module->setSystemInlineVariantCondition(static_cast<int>(moduleVariantCondition(node)));
  module->isReusableLibrarySubsystem = block && block->IsReusableLibrarySS();
  // The checks of class packaging have marked the subsystems that pass them.
  module->isPackagedAsClass = block && block->isEmittedAsClass();
  return module;
}

void connectCodeReplacement(const VQRootBD* root, const ZVBCG::ZVBContext& context) {
  if (ZVBCG::TflCGInterface* replacements = context.getTflZVBCGInterface())
    replacements->resetInterface(nullptr);

  CG::Ctx* ir = context.GetCGIRContext();
  const ZVB_CORE::TflControl* control = root->getTargetFcnLibHandle();
  if (!ir->tflFacade())
    ir->registerTflFacade(ir->make<CG::CoreTflFacade>(ir, control));
  else
    ir->tflFacade()->setTflControl(control);
}

/// The functions of a subsystem that is a module root.
std::unique_ptr<SystemFcns> makeRootFcns(const VqCallGraphNode* node) {
  if (node->isInlined() && !node->isScopedSystem())
    return std::make_unique<SystemFcns>();

  // A scoped system gets its data in the way of the function that it is inlined into.
  const VqCallGraphNode* function = node->getNonInlinedNode();
  const SubsystemBlock* block = function->getSubsystemBlock();
  std::unique_ptr<SystemFcns> fcns;
  if (block && function->isReusedFcn())
    fcns = std::make_unique<ReusableSystemFcns>();
  else
    fcns = std::make_unique<NonInlinedSystemFcns>(
        block && (block->getOptimizedInterface() || (function == node && block->GetIsVequorFunctionBlock())));
  fcns->isScoped = node->isInlined();
  return fcns;
}

void setUpModelFunctions(const VqCallGraphNode* node, ZVBCG::ZVBContext& context) {
  ZVBCG::ZVBCGModule* module = context.getModule(node->getModuleIdx());
  VQ_ASSERT_MSG(module == context.getModules().back(), "iMod == aModulesVect.size() - 1");

  auto fcns = std::make_unique<RootSystemFcns>();
  initModuleRootFcnConst(node->getCompBD(), context, *fcns, nullptr, module);
  context.getSystemFcnsTable()->byDiagram[node->getCompBD()->getRootBD()] = fcns.get();
  context.getSystemFcnsTable()->byNode[node] = fcns.get();
  module->setRootFcnConst(std::move(fcns));
}

void setUpSubsystemFunctions(const VqCallGraphNode* node, ZVBCG::ZVBContext& context) {
  const SubsystemBlock* block = node->getSubsystemBlock();
  ZVBCG::ZVBCGModule* module = context.getModule(node->getParentModuleRootNode()->getModuleIdx());
  ZVBCG::SystemFcnsTable& table = *context.getSystemFcnsTable();
  const auto prepare = [&](std::unique_ptr<SystemFcns> fcns) {
    initModuleRootFcnConst(node->getCompBD(), context, *fcns, block, module);
    fcns->complete();
    fcns->setUpSetDimsArg();
    if (node->isReusedFcn() && VQImplicitIterSSUtil::GetCanReuseForLoopBound(block))
      fcns->createNumItersArg();
    return fcns;
  };

  std::unique_ptr<SystemFcns> inlined = prepare(std::make_unique<SystemFcns>());
  table.byBlock[block] = inlined.get();
  module->addInlinedFcnConsts(std::move(inlined));

  if (node->isModuleRoot()) {
    VQ_ASSERT(module->getRootFcnConst() == nullptr);
    module->setRootFcnConst(prepare(makeRootFcns(node)));
    table.byNode[node] = module->getRootFcnConst();
  } else if (isFunctionCallSubsystem(block)) {
    VQ_ASSERT_MSG(node->isInlined(), "cg->getZVBSystemCode() == ZVBSYS_INLINED");
    VQ_ASSERT(module->getRootFcnConst() == nullptr);
    std::unique_ptr<SystemFcns> called = prepare(std::make_unique<SystemFcns>());
    table.byNode[node] = called.get();
    module->addInlinedFcnConsts(std::move(called));
  }
}

/// The entry points are the model's own functions, and those of its exported function-call subsystems. The AUTOSAR
/// tools learn the variant conditions of blocks from the system records.
void markAutosarEntries(const VQCompBD* cbd, const ZVBCG::SystemFcnsTable& table) {
  if (auto* autosar = dynamic_cast<zvbAutosar*>(cbd->archSpec.get()))
    autosar->setVariantConditionCallback(getVariantCondition);

  const VqCallGraphNode* root = cbd->getCallGraph()->getRootNode();
  for (const VqCallGraphNode* child : root->getBaseCallGraphNode()->getChildren()) {
    if (!cbd->getCompIsExportFcnDiagram() || !isFunctionCallSubsystem(child->getSubsystemBlock()))
      continue;
    const VqCallGraphNode* moduleRoot = child->getParentModuleRootNode();
    if (SystemFcns* fcns = table.find(moduleRoot); fcns && !moduleRoot->isInlined())
      fcns->isAutosarEntry = true;
  }
  table.find(root)->isAutosarEntry = true;
}

} // namespace

void createModules(const VQCompBD* cbd, ZVBCG::ZVBContext& context) {
  const SubsysPluggableInterfaceManager* interfaces = context.getSubsysPluggableInterfaceManager();
  context.setPluggableSubsystemSelves(interfaces && interfaces->SubsysUsesPluggableInterface());

  VQ_ASSERT_MSG(context.getModules().empty(), "the IR context has no modules yet");
  const std::vector<bdCompInfo*>& systems = cbd->getCallGraph()->getModuleSystems();
  std::vector<vq::Owned<ZVBCG::ZVBCGModule>> modules;
  for (const bdCompInfo* system : systems)
    modules.emplace_back(makeModule(context, system->getChildCallGraph(), vq::count(modules)));
  context.setModules(std::move(modules));

  for (const bdCompInfo* system : systems)
    if (const VqCallGraphNode* node = system->getChildCallGraph(); !node->isRootNode())
      context.getModule(node->getModuleIdx())
          ->parentModules.push_back(context.getModule(node->getParent()->getParentModuleRootNode()->getModuleIdx()));

  context.setIsExportFcnDiagram(cbd->getCompIsExportFcnDiagram());
  setupModuleFunctions(cbd, context);
  if (context.isPLC() && context.plcEngineContext.isActive)
    CG::plc_GetModuleInstanceInfo(cbd, &context);
}

void setupModuleFunctions(const VQCompBD* cbd, ZVBCG::ZVBContext& context) {
  context.setSystemFcnsTable(std::make_unique<ZVBCG::SystemFcnsTable>());
  connectCodeReplacement(cbd->getRootBD(), context);

  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    const VqCallGraphNode* node = system->getChildCallGraph();
    if (node->isRootNode())
      setUpModelFunctions(node, context);
    else if (!node->isFurtherInstance())
      setUpSubsystemFunctions(node, context);
  }

  if (cbd->UsesAutosar())
    markAutosarEntries(cbd, *context.getSystemFcnsTable());
  context.getModules().back()->getRootFcnConst()->createFcns(TEST_INTERFACE_FCN);
}

} // namespace VQCG
