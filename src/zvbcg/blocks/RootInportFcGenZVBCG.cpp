// The code of a root Inport that emits function calls: the call of the subsystem that it drives, guarded by its sample
// hit, and in a referenced model the calls through which the parent model's cache learns of the inport's events.
#include "vqcg_impl/zvbcg/RootInportFcGenZVBCG.h"

#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/CoreCalls.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <boost/algorithm/string/replace.hpp>

namespace {

/// The engine's built-in type of loop counters.
constexpr DTypeId kLoopCounterDataType = VQ_UINT32;

const RootInportFcGenBlock* generatorOf(const ZVBCG::ZVBCGCtx& ctx) {
  return static_cast<const RootInportFcGenBlock*>(ctx.getVQBlock());
}

std::string getFcnKindName(VQCG::SystemFcnEnum kind) {
  switch (kind) {
  case VQCG::OUTPUT_FCN: return "Output";
  case VQCG::ENABLE_FCN: return "Enable";
  case VQCG::DISABLE_FCN: return "Disable";
  default: VQ_REPORT("Unsupported Function type"); return "";
  }
}

std::string taskNameOf(const RootInportFcGenBlock* block, VQCG::SystemFcnEnum kind) {
  const auto found = block->taskNames.find(kind);
  return VQ_VERIFY_MSG(found != block->taskNames.end(), "the task of the function kind is named") ? found->second : "";
}

/// The root Inport as the compiled model sees it: its compiled input port and its block there.
struct CompiledRootInport {
  int index = -1;
  const VQBlock* block = nullptr;
};

CompiledRootInport findCompiledRootInport(const RootInportFcGenBlock* block) {
  const VQBlock* grRootInport = block->getInportBlock();
  if (!VQ_VERIFY_MSG(grRootInport != nullptr, "grRootInport != nullptr"))
    return {};
  const VQCompBD* cbd = block->getCompBd();
  const int inportIdx = GetInputPortNumber(grRootInport) - 1;

  std::vector<int> compInputPortVect = {inportIdx};
  const std::vector<std::vector<int>>& expansions = cbd->getCompInputPortsOfRootInports();
  if (inportIdx < vq::count(expansions) && !expansions[inportIdx].empty())
    compInputPortVect = expansions[inportIdx];
  VQ_VERIFY_MSG(compInputPortVect.size() == 1, "compInputPortVect.size() == 1");

  const int index = compInputPortVect.front();
  const vqGraph* root = cbd->getCompRoot();
  const VQBlock* compiled = index >= 0 && index < root->getNumDataInputPorts() ? root->getInportBlock(index) : nullptr;
  VQ_VERIFY_MSG(compiled != nullptr, "the compiled root Inport exists");
  return {index, compiled};
}

/// The record of work vector 0 in a stand-alone simulation, which counts the events; -1 in any other build.
int eventCounterRecordIndex(const RootInportFcGenBlock* block) {
  const bool isStandAloneSim = block->getCompBd()->getIsStandAloneSim();
  if (!VQ_VERIFY_MSG(
          (isStandAloneSim && (block->getCompNumDWork() == 1)) || !isStandAloneSim,
          "(block->getIsStandAloneSim() && (block->getCompNumDWork() == 1)) || !block->getIsStandAloneSim()"))
    return -1;
  return isStandAloneSim ? block->getCompDWorkRecordIndex(0) : -1;
}

/// The position of the function-call port group of the block's root Inport, or -1.
int getPortGroupIndex(const RootInportFcGenBlock* block) {
  VQ_VERIFY_MSG(block->isAsynchronous(), "block->getIsAsyncFcnCall()");
  const VQBlock* inport = block->getInportBlock();
  if (!VQ_VERIFY_MSG(inport != nullptr, "inport != nullptr"))
    return -1;
  const std::vector<int>& groups = block->getCompBd()->getFcnCallPortGroupInports();
  const auto group = std::ranges::find(groups, GetInputPortNumber(inport) - 1);
  if (group == groups.end()) {
    VQ_REPORT("Should find a port group");
    return -1;
  }
  return static_cast<int>(group - groups.begin());
}

void verifyAsyncBlockFunction(const RootInportFcGenBlock* block) {
  VQ_VERIFY_MSG(block->getCompIsAsyncBFunc(), "block->getBPI()->getCompIsAsyncBFunc()");
}

/// Opens, unless the engine guards the block's calls elsewhere, the test of a sample hit of `rateIndex`; answers
/// whether it did.
bool beginSampleHitSection(const ZVBCG::ZVBBlock& zvbBlock, CG::CoreConstructionFacade& code, int rateIndex) {
  const VQBlock* block = zvbBlock.getVQBlock();
  if (block->isSampleHitGuardedElsewhere())
    return false;
  VQ_VERIFY_MSG(block->samplingInfo.getNumIndexedRates() == 1, "block->getCompNumIndexedRates() == 1");
  code.beginIf(ZVBCG::sampleHitExpr(*zvbBlock.getZVBContext(), code, rateIndex));
  return true;
}

/// Makes `zvbBlock` append to a new function of its own until the diverter goes.
class CodeDiverter {
public:
  explicit CodeDiverter(ZVBCG::ZVBBlock* zvbBlock)
      : zvbBlock_(zvbBlock), saved_(zvbBlock->cfg()),
        diverted_(CG::FcnBuilder(zvbBlock->scope(), "code_diverter").create()) {
    diverted_->setPreferInline(true);
    zvbBlock_->setCfg(diverted_->cfg());
  }
  ~CodeDiverter() { zvbBlock_->setCfg(saved_); }
  CodeDiverter(const CodeDiverter&) = delete;
  CodeDiverter& operator=(const CodeDiverter&) = delete;

  CG::Fcn* fcn() const { return diverted_; }

private:
  ZVBCG::ZVBBlock* zvbBlock_;
  CG::Cfg* saved_;
  CG::Fcn* diverted_;
};

} // namespace

void RootInportFcGenZVBCG::checkBlockType() {
  VQ_VERIFY_MSG(getVQBlock()->getBlockType() == VQ_ROOT_INPORT_FCGEN_BLOCK,
                "this->getVqBlock()->getBlockType() == VQ_ROOT_INPORT_FCGEN_BLOCK");
}

void RootInportFcGenZVBCG::output() {
  checkBlockType();
  emitFcnCall(VQCG::OUTPUT_FCN);
  emitModelRefCacheCall(VQCG::OUTPUT_FCN);
}

void RootInportFcGenZVBCG::enable() {
  checkBlockType();
  emitFcnCall(VQCG::ENABLE_FCN);
  if (getVQBlock()->hasEnableDisableEvents())
    emitModelRefCacheCall(VQCG::ENABLE_FCN);
}

void RootInportFcGenZVBCG::disable() {
  checkBlockType();
  if (!getVQBlock()->hasEnableDisableEvents())
    return;
  emitFcnCall(VQCG::DISABLE_FCN);
  emitModelRefCacheCall(VQCG::DISABLE_FCN);
}

void RootInportFcGenZVBCG::emitGuardedFcnCall(VQCG::SystemFcnEnum kind) {
  const RootInportFcGenBlock* block = generatorOf(*this);
  verifyAsyncBlockFunction(block);
  CG::CoreConstructionFacade code = facade();
  const bool guarded = beginSampleHitSection(*getZVBBlock(), code, block->getCompGlobalRateIdxForOutputPort(0));
  callFcnCallDestination(kind);
  if (guarded)
    code.endIf();
}

void RootPeriodicInportFcGenZVBCG::emitFcnCall(VQCG::SystemFcnEnum kind) {
  callFcnCallDestination(kind);
}

void RootPeriodicInportFcGenZVBCG::emitModelRefCacheCall(VQCG::SystemFcnEnum kind) {
  const RootInportFcGenBlock* block = generatorOf(*this);
  const CompiledRootInport inport = findCompiledRootInport(block);
  if (!inport.block)
    return;
  CG::ConstFactory constants(getZVBBlock()->getZVBContext()->GetCGIRContext());
  const std::vector<CG::Const*> arguments = {
      constants.pgtIntConst(inport.index),
      constants.stringConst(getFcnKindName(kind)),
      constants.stringConst(taskNameOf(block, kind)),
      constants.pgtIntConst(inport.block->getCompRateIdxForSingleRuntimeRateBlock()),
      constants.pgtIntConst(eventCounterRecordIndex(block)),
      constants.stringConst(boost::algorithm::replace_all_copy(inport.block->getName(), "\n", " ")),
  };
  if (!getZVBBlock()->getZVBContext()->vmBasedExecution())
    callTemplateFunction("VQibSetModelRefCachePeriodicFcnCallInputInfo", arguments);
}

void RootAsyncInportFcGenZVBCG::emitModelRefCacheCall(VQCG::SystemFcnEnum kind) {
  if (kind != VQCG::OUTPUT_FCN)
    return;
  const RootInportFcGenBlock* block = generatorOf(*this);
  verifyAsyncBlockFunction(block);
  CG::CoreConstructionFacade code = facade();
  const bool guarded = beginSampleHitSection(*getZVBBlock(), code, block->getCompGlobalRateIdxForOutputPort(0));

  if (const CompiledRootInport inport = findCompiledRootInport(block); inport.block) {
    CG::ConstFactory constants(getZVBBlock()->getZVBContext()->GetCGIRContext());
    const std::string taskName = taskNameOf(block, VQCG::OUTPUT_FCN);
    const std::vector<CG::Const*> arguments = {
        constants.stringConst(taskName),
        constants.pgtIntConst(inport.index),
        constants.pgtIntConst(inport.block->getCompRateIdxForSingleRuntimeRateBlock()),
        constants.stringConst(getFcnKindName(VQCG::OUTPUT_FCN)),
        constants.pgtIntConst(getPortGroupIndex(block)),
        constants.pgtIntConst(eventCounterRecordIndex(block)),
        constants.stringConst(taskName),
    };
    if (!getZVBBlock()->getZVBContext()->vmBasedExecution())
      callTemplateFunction("VQibSetModelRefCacheAsyncFcnCallInputInfo", arguments);
  }
  if (guarded)
    code.endIf();
}

RootTopModelAsyncInportFcGenZVBCG::RootTopModelAsyncInportFcGenZVBCG(ZVBCG::ZVBBlock* block)
    : RootAsyncInportFcGenZVBCG(block) {
  VQ_VERIFY_MSG(!getVQBlock()->getGrBlockDiagram()->isModelReferenceTarget(),
                "! (static_cast<const VQRootBD*>(zvbcgCtx()->getZvbBlock()->getZVBContext()->GetBlockDiagram())->"
                "isModelReferenceTarget())");
}

void RootTopModelAsyncInportFcGenZVBCG::setupRuntimeResources() {
  checkBlockType();
  const RootInportFcGenBlock* block = generatorOf(*this);
  verifyAsyncBlockFunction(block);
  CG::CoreConstructionFacade code = facade();
  const bool guarded = beginSampleHitSection(*getZVBBlock(), code, block->getGlobalRateIdxFromLocalRateIdx(0));
  // A stand-alone simulation counts the events that arrive between two steps, from none.
  if (block->getCompBd()->getIsStandAloneSim()) {
    CG::Type* counterType = ZVBCG::ZVBCGTypeVQ::getStorageTypeFromVQType(block->getGrBlockDiagram(),
                                                                         kLoopCounterDataType, false, /*width=*/1);
    if (CG::Var* counter = getZVBBlock()->GetDWorkVarRef(0); VQ_VERIFY_MSG(counter, "the event counter exists"))
      assign(counter, code.constants().numericConst(counterType, 0));
  }
  if (guarded)
    code.endIf();
}

void RootTopModelAsyncInportFcGenZVBCG::emitFcnCall(VQCG::SystemFcnEnum kind) {
  emitGuardedFcnCall(kind);
  if (kind == VQCG::OUTPUT_FCN && getVQBlock()->getCompBd()->getIsStandAloneSim())
    emitEventLoop();
}

void RootTopModelAsyncInportFcGenZVBCG::emitEventLoop() {
  const RootInportFcGenBlock* block = generatorOf(*this);
  verifyAsyncBlockFunction(block);
  CG::CoreConstructionFacade code = facade();
  const bool guarded = beginSampleHitSection(*getZVBBlock(), code, block->getGlobalRateIdxFromLocalRateIdx(0));

  CG::Type* counterType = ZVBCG::ZVBCGTypeVQ::getStorageTypeFromVQType(block->getGrBlockDiagram(), kLoopCounterDataType,
                                                                       false, /*width=*/1);
  CG::Var* loopIndex = code.localV(counterType, "loopIndex");
  CG::Var* eventCount = getZVBBlock()->GetDWorkVarRef(0);
  if (VQ_VERIFY_MSG(eventCount, "the event counter exists")) {
    code.beginFor(loopIndex, code.constExpr(code.constants().numericConst(counterType, 0)), code.valueExpr(eventCount));
    VQ_VERIFY_MSG(gcg_BlockParentNode(block) != nullptr, "cg!=nullptr");
    VQ_VERIFY_MSG(block->getInportBlock() != nullptr, "inport != nullptr");
    // The root system's call for each event goes into a function of its own, which the loop calls. The engine
    // appends no such call here, so the function stays empty.
    CG::Fcn* diverted = CodeDiverter(getZVBBlock()).fcn();
    diverted->flags().isPure = false;
    code.append(code.callExpr(diverted));
    code.endFor();
  }
  if (guarded)
    code.endIf();
}
