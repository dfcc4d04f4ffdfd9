// The callable functions that a model defines or calls.
#pragma once

#include "engine/Fwd.h"
#include "engine/functions/CImplementation.h"
#include "engine/functions/CompArgs.h"

namespace vq::fcncall {

enum class FunctionVisibility {
  /// Only the subsystem around the function can call it.
  Private = 1,
  Global = 2,
  /// Called through the name of the model that defines it.
  ModelScoped = 3,
  /// Called through a function port.
  Port = 4,
};
VQ_ENUM_KEYS(FunctionVisibility, Private, Global, ModelScoped, Port)

enum class DefinitionKind { ThisModel = 0, Unresolved = 1, ReferencedModel = 2, Chart = 3, OtherModel = 4 };
VQ_ENUM_KEYS(DefinitionKind, ThisModel, Unresolved, ReferencedModel, Chart, OtherModel)

class CompVequorFunction {
public:
  explicit CompVequorFunction(std::string name) : name_(std::move(name)) {}

  const std::string& getName() const { return name_; }
  /// The code name, or without one the name.
  const std::string& getCGName() const { return codeName.empty() ? name_ : codeName; }

  bool isDefinedInThisModel() const;
  bool isCalledInThisModel() const { return !callers.empty(); }

  /// Adds an argument. An input and an output of one name are one in/out argument.
  void addArgument(ArgDirection direction, std::string name, VqFcnCallCompArgInfo info);
  /// `names` and `positions` give positions among `getArgNames()`; the returned output has none in `names`.
  const VqFcnCallCompArgs& getCompArgs() const { return args_; }
  const std::vector<std::string>& getVQArginNames() const { return inputNames_; }
  const std::vector<std::string>& getVQArgoutNames() const { return outputNames_; }
  /// Output index by input index, for the arguments that are both.
  const std::map<int, int>& getInOutMap() const { return inOut_; }

  /// The arguments in the order of the generated function: inputs, then outputs, until `setFpcArgOrder`.
  const std::vector<std::string>& getArgNames() const { return argNames_; }
  int getNumArgs() const { return vq::count(argNames_); }
  /// Per argument, "I<n>" or "O<n>".
  std::vector<std::string> getArgIndices() const;
  /// The position of each argument in the canonical order (inputs, then outputs), by name.
  const std::map<std::string, int>& getArgIndexMap() const { return canonicalPositions_; }
  /// Among the outputs; -1 when none is returned by value.
  int getReturnArgIdx() const { return returnArgIdx_; }
  /// `passBy` is empty, or has an entry for each name.
  void setFpcArgOrder(std::vector<std::string> names, int returnArgIdx, const std::vector<ArgPassBy>& passBy);

private:
  void indexArguments();

  std::string name_;
  VqFcnCallCompArgs args_;
  std::vector<std::string> inputNames_, outputNames_, argNames_;
  std::map<int, int> inOut_;
  std::map<std::string, int> canonicalPositions_;
  int returnArgIdx_ = -1;

#define VQ_FACTS_OWNER CompVequorFunction
#define VQ_FACTS_TABLE "engine/functions/Function.def"
#include "support/Facts.inc"
};

class CompVequorFunctionCatalog {
public:
  /// The function of that name, added if need be.
  CompVequorFunction& getOrAdd(const std::string& name);

  /// Ordered by name.
  std::vector<CompVequorFunction*> functions() const;
  /// Each lookup answers null when there is no such function. An empty path matches any.
  CompVequorFunction* getCompFcn(std::string_view name, std::string_view path = {}) const;
  CompVequorFunction* getCompFcnFromDefiningBlock(std::string_view name, const VQBlock* block) const;
  CompVequorFunction* reverseLookupUsingCGName(std::string_view codeName) const;

  /// The path of the defining block; for a function defined elsewhere, its owner's name.
  static std::string EncodeFullPathToFunction(const CompVequorFunction& function);

private:
  std::map<std::string, std::unique_ptr<CompVequorFunction>, std::less<>> functions_;
};

/// Those that others can call, whether this model defines them or calls them where another model defines them.
std::vector<CompVequorFunction*> getPublishedVequorFunctions(const CompVequorFunctionCatalog& catalog);

/// The model's catalog.
CompVequorFunctionCatalog& getFunctionCatalog(const VQCompBD* cbd);

} // namespace vq::fcncall

/// All are false for null.
bool BlockIsVequorFunction(const VQBlock* block);
bool GetIsMultiInstanceVequorFunctionBlock(const VQBlock* block);

namespace VQLangBlocksUtil {

/// It defines or calls a function of the catalog, and has code.
bool isValidVequorFcnBlk(const VQBlock* block);
bool isValidFcnCallerBlkForFPC(const VQBlock* block);
bool BlockIsModelScopedVequorFunction(const VQBlock* block);
bool isPublicScopedFcnCallerBlk(const VQBlock* block);

} // namespace VQLangBlocksUtil

namespace VqFcnCallUtil {

/// A simulation calls functions through a table, so their arguments keep the canonical order.
bool suppressArgumentControl(const VQCompBD* cbd);

} // namespace VqFcnCallUtil
