// What the sibling libraries do with the modules once their data has been laid out.
#include "build/Steps.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "ir/Fcn.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/variables/VarInfo.h"
#include "vqcg_impl/foreach/VQCGImplicitIterSSUtil.h"
#include "vqcg_impl/modules/Tasks.h"
#include "vqcg_impl/modules/VPrmInitConstructor.h"
#include "vqcg_impl/zvbcg/SystemFcnCodeConstructorHelperImpl.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

#include <fmt/ostream.h>

namespace host {

void nameModuleFunctions(Build& build) {
  const VQCompBD* cbd = build.compiled();
  ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  if (context.getModules().empty())
    return;

  VQCGImplicitIterSSUtil::CacheMaskPrmASTMap(cbd);
  VQCG::updateModuleFunctionNames(cbd, context);
  if (!context.vmBasedExecution() || context.generatingAsAChild())
    return;
  if (VQCG::needsSampleHitGuardInTask0(cbd))
    VQCG::addSampleHitGuardToTask0(cbd, context);
  VQCG::addPeriodicTaskCallsToTask0(cbd, context);
}

void buildVariantParameterInit(Build& build) {
  ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  if (context.getModules().empty())
    return;
  const VQCG::SystemFcnCodeConstructorHelperImpl helper(&context);
  VQCG::VPrmInitConstructor(&context, &helper, build.compiled()).construct();
}

void cleanUpCode(Build& build) {
  const auto markUnused = [](CG::Var* var) {
    if (var)
      ZVBCG::setCGVarIsUsed(var, false);
  };
  for (const VQBlock* block : build.compiled()->allBlocks()) {
    for (int port = 0; port < block->getGrNumOutputPorts(); ++port)
      if (block->getOutputPort(port)->isUnusedInCode())
        markUnused(ZVBCG::getBlockOutputPortModelVar(block, port, VQCG::ExprOutputVarOpt::Allow));
    for (int index = 0; index < block->getCompNumRTPs(); ++index)
      if (const vqParam* parameter = block->getCompRTP(index); parameter && parameter->getIsUnusedInCode())
        markUnused(gsp_cgVar(parameter));
  }
}

void dumpModules(const Build& build, std::ostream& out) {
  for (const ZVBCG::ZVBCGModule* module : build.model()->getZVBContext()->getModules()) {
    fmt::print(out, "module {} '{}': system {}, {} instance(s)", module->getModuleIdx(),
               module->getDescription().ownerName, module->getSystemIdx(), module->getNumInstances());
    for (const ZVBCG::ZVBCGModule* parent : module->parentModules)
      fmt::print(out, ", in module {}", parent->getModuleIdx());
    out << '\n';

    const VQCG::SystemFcns& fcns = *module->getRootFcnConst();
    for (const VQCG::TaskInfo& task : fcns.getTaskInfos())
      fmt::print(out, "  task {}: rate {}\n", task.getTaskIdx(), task.getRate()->toString());
    for (const VQCG::FcnSetEntry& entry : fcns.getEntries())
      if (entry.fcn)
        fmt::print(out, "  {} of task {}: {}{}\n", ZVBCG::getSystemFcnName(entry.kind), entry.taskIdx,
                   entry.fcn->name(), entry.isExported ? " (exported)" : "");
  }
}

} // namespace host
