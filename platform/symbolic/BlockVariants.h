// The variant conditions of single blocks, and the forms in which the code descriptor records them.
#pragma once

#include "symbolic/VCService.h"

#include <string>
#include <vector>

class VQBlock;
class vqPort;

namespace VQLangBlocksUtil {

/// The block's own condition, in the numeric environment's syntax; empty when it has none.
std::string GetVariantControlForBlock(const VQBlock* block);
/// Whether the block is the choice that applies when none of its siblings does.
bool isDefaultVariant(const VQBlock* block);

} // namespace VQLangBlocksUtil

/// Which conditions count, by when they are decided.
enum class VariantActivation { CodeCompile, Startup, Any };

/// The block's own condition together with those of the virtual subsystems between it and its system.
VQ::VCSymbolicExprId getConditionWithinSystem(const VQBlock* block, VariantActivation activation);
/// The block's own condition together with those of all enclosing subsystems. TRUE for a null block.
VQ::VCSymbolicExprId getNetCondition(const VQBlock* block, VariantActivation activation);

bool IsStartupVariant(const VQBlock* block);
/// Whether the block and all that enclose it are active under the controls' values at compile time.
bool getNetPVCE(const VQBlock* block);
/// Whether no values of the variant controls make the block exist in the generated code.
bool IsAlwaysFalseCGVCE(const VQBlock* block);
inline bool isBlockCGVCEActive(const VQBlock* block) {
  return !IsAlwaysFalseCGVCE(block);
}
/// Gives a block that the engine inserted the condition of the block that it serves.
void SetVariantConditionOnHiddenBlock(VQBlock* hidden, const VQBlock* served);

/// A net condition as the code descriptor holds it. All texts are empty for an element that always exists.
struct VariantConditionTuple {
  std::string condition;
  /// What the preprocessor decides of it.
  std::string codeCompileCondition;
  /// Whether it holds under the controls' values at compile time.
  bool isActive = true;
  /// What start-up code decides of it.
  std::string startupCondition;
  /// The same under AUTOSAR, over post-build criteria.
  std::string postBuildCondition;
};

/// The net condition of a block.
class BlockEMVCE {
public:
  explicit BlockEMVCE(const VQBlock* block);
  /// The condition under which any of the blocks exists.
  explicit BlockEMVCE(const std::vector<const VQBlock*>& blocks);

  const VariantConditionTuple& getEMVCEasTuple() const { return tuple_; }
  /// Equal for equal conditions.
  std::string createUniqueId() const;

private:
  VariantConditionTuple tuple_;
};

/// The condition under which the block of any of these ports exists.
class MVCEForPorts : public BlockEMVCE {
public:
  explicit MVCEForPorts(const std::vector<const vqPort*>& ports);
};
