// What the sibling libraries do with the modules once their data has been laid out.
#include "build/Steps.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DWork.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "ir/Fcn.h"
#include "ir_context/ReusableIOSMap.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/modules/Module.h"
#include "ir_context/variables/DataConnector.h"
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

namespace {

/// A removable output that a root Outport reads whole is written into the root output, and its own variable goes.
void writeIntoRootOutput(ZVBCG::ZVBContext& context, const VQBlock* outport) {
  const VqeActSrcs sources = vqeGetActSrcs(outport, 0);
  CG::Var* rootOutput = context.getFlattenedVarForRootOutport(outport);
  if (sources.size() != 1 || !rootOutput || !sources.front().doesRegionMapFullyToPort())
    return;
  const vqPort* source = sources.front().getOutputPort();
  const vqBlockIOBuffer* buffer = source->getBlock()->getCompBd()->blockIO.find(source);
  // Of several root Outports that read the output, the first holds it.
  if (!source->isBufferRemovable() || !buffer || buffer->port != source || !buffer->cgVar ||
      context.getRemovedVariables().contains(buffer->cgVar))
    return;
  context.addVarToRemovedVariables(buffer->cgVar);
  context.addDataConnector(buffer->cgVar, std::make_unique<ZVBCG::DataConnector>(rootOutput));
}

/// The variable of a removable output that no code reads goes, with nothing in its place.
void dropUnreadVariable(ZVBCG::ZVBContext& context, const vqPort* output) {
  const vqBlockIOBuffer* buffer = output->getBlock()->getCompBd()->blockIO.find(output);
  if (output->isBufferRemovable() && buffer && buffer->port == output && buffer->cgVar)
    context.addVarToRemovedVariables(buffer->cgVar);
}

/// The variables of the work vectors that the clean-up of the code removed go, with nothing in their place.
void dropRemovedWorkVectors(ZVBCG::ZVBContext& context, const VQBlock* block) {
  for (int dwork = 0; dwork < block->getCompNumDWork(); ++dwork)
    if (CG::Var* var = block->getCompDWork(dwork).isRemovedInCode ? ZVBUtil::GetBlockDWorkCGVar(block, dwork) : nullptr)
      context.addVarToRemovedVariables(var);
}

/// An output that a work vector of its block holds leaves the code for that work vector's variable.
void holdInWorkVectors(ZVBCG::ZVBContext& context, const VQBlock* block) {
  for (int port = 0; port < block->getGrNumOutputPorts(); ++port) {
    const vqPort* output = block->getOutputPort(port);
    const vqBlockIOBuffer* buffer = output->getHeldByDWork() < 0 ? nullptr : block->getCompBd()->blockIO.find(output);
    CG::Var* dwork = buffer ? ZVBUtil::GetBlockDWorkCGVar(block, output->getHeldByDWork()) : nullptr;
    if (buffer && buffer->cgVar && dwork)
      context.getReusableIOSMapRef().addReplacer(buffer->cgVar, dwork);
  }
}

} // namespace

void cleanUpCode(Build& build) {
  ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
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
    dropRemovedWorkVectors(context, block);
    holdInWorkVectors(context, block);
  }
  for (const VQBlock* outport : context.getRootOutportBlocks())
    writeIntoRootOutput(context, outport);
  // After the root Outports: one that reads an unread output whole still holds it.
  for (const VQBlock* block : build.compiled()->allBlocks())
    for (int port = 0; port < block->getGrNumOutputPorts(); ++port)
      if (const vqPort* output = block->getOutputPort(port); output->isUnusedInCode())
        dropUnreadVariable(context, output);
  context.getReusableIOSMapRef().setFlagIsCodeConstructionFinished(true);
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
