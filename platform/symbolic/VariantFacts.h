// What a model file says about variants.
#pragma once

#include "support/Facts.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

/// The condition under which a block exists within its system.
struct BlockVariant {
  /// In the numeric environment's syntax. "(default)" holds when that of no sibling does; empty always holds.
  std::string condition;
  /// Start-up code decides the condition, not the preprocessor.
  bool startup = false;
  /// The condition holds under the values that the controls had at compile time.
  bool active = true;
  VQ_KEYS(condition, startup, active)
};

/// A name that variant conditions read: a plain variable, or a variant object, which names a condition.
struct VariantControl {
  /// A variant object's condition, in the numeric environment's syntax.
  std::optional<std::string> condition;
  /// Start-up variants read it.
  bool startup = false;
  /// The parameter for which it is another name.
  std::string aliasOf;
  /// Under AUTOSAR it is a system constant, which C code reads through a macro.
  bool systemConstant = false;
  VQ_KEYS(condition, startup, aliasOf, systemConstant)
};

using VariantControls = std::map<std::string, VariantControl>;

/// The choices of a Variant Source or Variant Sink block, one for each of its variant ports.
struct InlineVariantPorts {
  /// In the numeric environment's syntax; "(default)" for the default port.
  std::vector<std::string> controls;
  bool generatePreprocessorConditionals = true;
  /// No choice need be active.
  bool allowZeroVariantControls = false;
  VQ_KEYS(controls, generatePreprocessorConditionals, allowZeroVariantControls)
};

class VQBlock;

/// A plain variable that variant conditions read, from the model's own list of controls or a Model block's.
struct NormalVariantControlVar {
  std::string name;
  /// The preprocessor reads it; otherwise start-up code does.
  bool codeCompile = true;
  /// The Model block whose referenced model reads it; null for one of the model's own list.
  VQBlock* modelBlock = nullptr;
  VQ_KEYS(name, codeCompile, modelBlock)
};
