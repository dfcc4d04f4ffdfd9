// A callable function, for code that need not know the engine's description of it.
#pragma once

#include "engine/functions/FunctionCatalog.h"

namespace VQCG {

class VequorFunctionHelper {
public:
  explicit VequorFunctionHelper(const vq::fcncall::CompVequorFunction* function) : fFunction(function) {}

  bool isDefinedInThisModel() const { return fFunction->isDefinedInThisModel(); }
  bool isCalledInThisModel() const { return fFunction->isCalledInThisModel(); }
  bool getIsMultiInstance() const { return fFunction->getIsMultiInstance(); }
  vq::fcncall::FunctionVisibility getFunctionCompiledVisibility() const {
    return fFunction->getFunctionCompiledVisibility();
  }
  const std::string& getCodeName() const { return fFunction->getCGName(); }
  std::string getFullPath() const {
    return vq::fcncall::CompVequorFunctionCatalog::EncodeFullPathToFunction(*fFunction);
  }
  /// A function behind a port of this model whose block runs at the constant rate.
  bool isConstantRateFunction() const;

private:
  const vq::fcncall::CompVequorFunction* fFunction;
};

} // namespace VQCG
