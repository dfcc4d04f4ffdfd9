// The tunable parameters of a block, and the variables that its parameter expressions refer to.
#pragma once

#include "cgmodel/hierarchy/GraphicalBlock.h"
#include "engine/Fwd.h"

#include <functional>

class CanPrmArgDef;
struct AST;

namespace VQCG {

/// A run-time parameter, or the stored value of a mask parameter.
class ParameterVQImpl : public Parameter {
public:
  explicit ParameterVQImpl(const vqParam* parameter);

  const std::string& getName() const override;
  /// The block's parameter.
  const vqParam* getVQParam() const { return fParameter; }
  const std::vector<ModelParameterPtr>& getModelParameters() const override { return fModelParameters; }
  ModelParameterPtr getModelParameter(std::size_t index) const override;
  void addModelParameter(ModelParameterPtr parameter) override { fModelParameters.push_back(std::move(parameter)); }
  void replaceModelParameters(ModelParameterPtr only) { fModelParameters = {std::move(only)}; }

  /// The workspace parameter that an expression is a plain reference to, through arguments with one caller; or null.
  static const vqParam* getResolvedWSParamForZVB(const AST* expression);

private:
  const vqParam* fParameter;
  /// Only a parameter of a model reference block has a name other than that of its parameter.
  std::unique_ptr<const std::string> fGraphicalName;
  std::vector<ModelParameterPtr> fModelParameters;
};

/// Each operation returns the number of parameters that it reported.
class BlockParameterHandler {
public:
  struct TunableParameter {
    /// The one whose entry in the parameter table holds the value.
    const vqParam* tableParameter;
    const vqParam* blockParameter;
    const VQBlock* block;
    /// Counts the reports for one block from 0.
    int index;
    /// The part of the expression that names `tableParameter`, when it is a variable.
    const AST* reference = nullptr;
  };
  using Callback = std::function<void(const TunableParameter&)>;

  /// The mask's parameters, then the run-time parameters.
  static int HandleBlockParameters(const VQRootBD* bd, const VQBlock* b, const Callback& callback);
  static int HandleMaskParameters(const VQRootBD* bd, const VQBlock* b, const Callback& callback);
  static int HandleRuntimeParameters(const VQRootBD* bd, const VQBlock* b, int firstIndex, const Callback& callback);
};

} // namespace VQCG

/// Reports what a block's parameters refer to. An index is that of the run-time parameter, or -1.
class VqeRefWSVars {
public:
  explicit VqeRefWSVars(const VQBlock* block) : fBlock(block) {}
  virtual ~VqeRefWSVars() = default;

  virtual void forEachRefWSVar(const vqParam* /*parameter*/, int /*index*/) {}
  virtual void forEachCanPrm(const CanPrmArgDef* /*argument*/) {}
  /// A variable whose value is built into the code.
  virtual void forEachTermVarPrm(const AST* /*terminal*/, int /*index*/) {}
  /// An argument of a Model block that is more than a name.
  virtual void parseAST(const AST* tree, const VQBlock* /*block*/, int index) { scanAST(tree, index); }

  void scanEachRTParameter();
  void scanAST(const AST* tree, int index);

private:
  void scanRTParameter(const vqParam* parameter, int index);
  void visitIdentifier(const AST* ast, int index);
  const std::vector<const vqParam*>& getParametersUsedWithoutBlock();

  const VQBlock* fBlock;
  std::optional<std::vector<const vqParam*>> fParametersUsedWithoutBlock;
};
