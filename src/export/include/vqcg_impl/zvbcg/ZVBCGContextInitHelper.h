// How the options of an IR context are to be set for a model.
#pragma once

#include "engine/Fwd.h"

namespace VQCG {

class ZVBCGContextInitHelper {
public:
  ZVBCGContextInitHelper(const VQRootBD* root, const ZVBCG::ZVBContext* ctx) : root_(root), ctx_(ctx) {}

  bool isSingleInstanceModelReference() const;
  bool generateSingleInstanceMdlRefDW() const;
  bool getObfuscateCode(bool skip) const;
  bool shouldEnableBlockReduction() const;
  bool shouldInlineParamsAsMacros() const;
  bool shouldInlineInvariantSignals() const;
  bool mayHaveDSMDataConnectors() const;
  bool shouldUseRTM() const;
  bool shouldUseRTMForNonInlinedSys() const;
  bool shouldCreateModelInitialize() const;
  bool shouldEmitVeritroveAnnotations() const;
  bool shouldSetInterfaceableVarInIR() const;
  bool shouldSetIsModelRefInlineOff() const;
  /// The largest `int` stands for a limit that was not set.
  int getExpressionDepthLimit(int limit) const;
  bool shouldSetDWorkAndBlockIOCombined() const;
  bool shouldSetEnhancedVarLocalizationEnabled() const;
  bool shouldSetGenerateComments() const;

private:
  bool isAccelerated() const;

  const VQRootBD* root_;
  const ZVBCG::ZVBContext* ctx_;
};

} // namespace VQCG
