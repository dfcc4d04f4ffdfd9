// What a block's dialog and its mask show of each parameter: the text the user typed, not its evaluated value.
#pragma once

#include "support/Facts.h"
#include "support/Sizes.h"

#include <algorithm>
#include <string>
#include <vector>

/// Where a parameter is declared. `Other` stands for the engine's further categories, which hold no dialog value.
enum class VQPrmCategory { Other = 0, BlockDialog = 14, Mask = 16 };
VQ_ENUM_KEYS(VQPrmCategory, Other, BlockDialog, Mask)

/// How the dialog takes the value.
enum class VQPrmValueKind { CheckBox = 1, Expression = 2, Choice = 3 };
VQ_ENUM_KEYS(VQPrmValueKind, CheckBox, Expression, Choice)

/// What the dialog entry is. Buttons and panels are entries without a value.
enum class VQPrmDescKind { Value = 0, Button = 19, Panel = 51 };
VQ_ENUM_KEYS(VQPrmDescKind, Value, Button, Panel)

/// The bits of a parameter's attributes that are named.
enum class VQPrmAttribute { ReadOnly = 8, NotSaved = 12, ShownOnDialog = 51 };
VQ_ENUM_KEYS(VQPrmAttribute, ReadOnly, NotSaved, ShownOnDialog)

/// One entry of a dialog, in dialog-index order.
struct VQPrmDesc {
  const std::string& getName() const { return name; }
  bool has(VQPrmAttribute attribute) const { return std::ranges::count(attributes, attribute) != 0; }
  /// The text of the current choice; empty when the index is out of range.
  std::string convertEnumToString() const {
    return choice >= 0 && choice < vq::count(choices) ? choices[choice] : std::string();
  }

  std::string name;
  VQPrmCategory category = VQPrmCategory::BlockDialog;
  VQPrmDescKind kind = VQPrmDescKind::Value;
  VQPrmValueKind valueKind = VQPrmValueKind::Expression;
  /// The expression as typed, or "on" or "off" for a check box.
  std::string value;
  std::vector<std::string> choices;
  int choice = 0;
  std::vector<VQPrmAttribute> attributes = {VQPrmAttribute::ShownOnDialog};
  /// The product allows the parameter to be read by code generation.
  bool isFeaturedOnForAccess = true;
  bool isEnabledOnDialog = true;
  bool isVisibleOnDialog = true;
  /// The text that a mask keeps for the parameter in place of `value`, when it keeps one.
  std::string maskValueText;
  VQ_KEYS(name, category, kind, valueKind, value, choices, choice, attributes, isFeaturedOnForAccess, isEnabledOnDialog,
          isVisibleOnDialog, maskValueText)
};
