#include "vqcg_impl/zvbcg/ZVBCGContextInitHelper.h"

#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"

#include <limits>

namespace VQCG {

bool ZVBCGContextInitHelper::isAccelerated() const {
  return root_->getCompBd()->compileSupportsAcceleration();
}

bool ZVBCGContextInitHelper::isSingleInstanceModelReference() const {
  return root_->isModelReferenceTarget() && root_->getModelReferenceNumInstancesAllowed() == 1;
}

bool ZVBCGContextInitHelper::generateSingleInstanceMdlRefDW() const {
  if (!isSingleInstanceModelReference() || ctx_->ModelUsesPluggableInterface())
    return false;
  if (root_->getVQCI() && VQFEAT_VQCISupportMdlRefIndividualGlobals.value() == 0)
    return true;
  return VQFEAT_VQCGGenSingleInstanceMdlRefDW.value() != 0;
}

bool ZVBCGContextInitHelper::getObfuscateCode(bool skip) const {
  return !skip && root_->getZVBObfuscateCode();
}

bool ZVBCGContextInitHelper::shouldEnableBlockReduction() const {
  return root_->getCompBd()->isBlockReductionActive();
}

bool ZVBCGContextInitHelper::shouldInlineParamsAsMacros() const {
  return !root_->getInRangeAnalysisMode() && (!shouldEnableBlockReduction() || root_->getInlinedParamAsMacros());
}

bool ZVBCGContextInitHelper::shouldInlineInvariantSignals() const {
  return root_->getInRangeAnalysisMode() || (shouldEnableBlockReduction() && root_->getInlineInvariantSignals());
}

bool ZVBCGContextInitHelper::mayHaveDSMDataConnectors() const {
  return root_->getMdlRefTgtType() == MdlRefTgtType::Simulation || isAccelerated() || root_->getConcurrentTasks();
}

bool ZVBCGContextInitHelper::shouldUseRTM() const {
  return root_->getCompBd()->requiresRealTimeModel() || isAccelerated();
}

bool ZVBCGContextInitHelper::shouldUseRTMForNonInlinedSys() const {
  if (shouldUseRTM())
    return true;
  if (root_->getIsCPPClassGenMode())
    return false;
  return root_->getCompBd()->nonInlinedSystemsUseRealTimeModel() || root_->getZVBMultiInstanceKVTCode();
}

bool ZVBCGContextInitHelper::shouldCreateModelInitialize() const {
  return root_->getZVBExternMdlXlate() == ExternMdlXlate::None && ctx_->modelInitializeInIRAllowed() &&
         !ctx_->modelInitializeInIRSuppressed() && !ctx_->modelInitializeBuiltElsewhere() &&
         VQFEAT_VQCGModelInitInIR.value() != 0;
}

bool ZVBCGContextInitHelper::shouldEmitVeritroveAnnotations() const {
  return root_->getIsKVTTarget() && VQFEAT_ZVBVeritroveAnnotations.value() != 0 && root_->getOperatorAnnotations();
}

bool ZVBCGContextInitHelper::shouldSetInterfaceableVarInIR() const {
  if (ctx_->interfaceRestricted() && !ctx_->interfaceRestrictionWaived())
    return false;
  return !ctx_->interfaceableVarsExcluded() && ctx_->interfaceableVarsSupported() &&
         VQFEAT_ReusableFcnInIR.value() != 0 && !BdIsLoggingStates(root_);
}

bool ZVBCGContextInitHelper::shouldSetIsModelRefInlineOff() const {
  return gbd_PrmTuningMode(root_) == PrmTuningMode::AllTunable && root_->isModelReferenceTarget();
}

int ZVBCGContextInitHelper::getExpressionDepthLimit(int limit) const {
  return limit == std::numeric_limits<int>::max() ? VQFEAT_VQCGExpressionDepthLimitDefault.value() : limit;
}

bool ZVBCGContextInitHelper::shouldSetDWorkAndBlockIOCombined() const {
  const VQCompBD* cbd = root_->getCompBd();
  if (!root_->getCombineSignalStateStructs() || !cbd->signalStateStructsCombinable() || cbd->combinedStructsExcluded())
    return false;
  // The simulator and the real-time model object both reach the two structures apart.
  if (isAccelerated() || root_->getMdlRefTgtType() == MdlRefTgtType::Simulation || cbd->getIsHrun() ||
      cbd->requiresRealTimeModel())
    return false;
  return root_->getIsKVTTarget() && ctx_->combinedStructsRequested();
}

bool ZVBCGContextInitHelper::shouldSetEnhancedVarLocalizationEnabled() const {
  return !isAccelerated() && root_->getOptimizeBlockIOStorage() && root_->getZVBLocalBlockOutputs() &&
         !root_->getVQCI() && root_->getIsKVTTarget() && VQFEAT_AugmentOptimizableVarSetInIR.value() != 0;
}

bool ZVBCGContextInitHelper::shouldSetGenerateComments() const {
  const ExternMdlXlate translation = root_->getZVBExternMdlXlate();
  if (!root_->getZVBGenerateComments() || translation == ExternMdlXlate::DesignVerification ||
      translation == ExternMdlXlate::Analysis)
    return false;
  return !isAccelerated() || ctx_->accelCommentLevel() > 1;
}

} // namespace VQCG
