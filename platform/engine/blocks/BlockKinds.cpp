/*
 * Expands one table file into two constant arrays, which plain linear searches turn into lookups
 * by name or enumerator.
 */
#include "engine/blocks/BlockKinds.h"

#include <algorithm>

namespace {

struct NamedBlockType {
  InternalBlockTypeEnum type;
  std::string_view name;
};

constexpr NamedBlockType kBlockTypes[] = {
#define VQ_BLOCK_TYPE(enumerator, number, name) {enumerator, name},
#include "engine/blocks/BlockTypes.def"
};

struct MaskDialogType {
  InternalBlockTypeEnum type;
  int ownDialogParameters;
};

// A type without a row here gives no count at all, which differs from a row whose count is 0.
constexpr MaskDialogType kMaskDialogTypes[] = {
#define VQ_BLOCK_TYPE_MASK_DIALOG(enumerator, ownDialogParameters) {enumerator, ownDialogParameters},
#include "engine/blocks/BlockTypes.def"
};

} // namespace

InternalBlockTypeEnum blockTypeFromName(std::string_view typeName) {
  const auto* found = std::ranges::find(kBlockTypes, typeName, &NamedBlockType::name);
  // An unknown name is no error: it maps to VQ_OTHER_BLOCK, so the name itself has to be kept
  // elsewhere if it matters.
  return found == std::end(kBlockTypes) ? VQ_OTHER_BLOCK : found->type;
}

std::string_view blockTypeName(InternalBlockTypeEnum type) {
  const auto* found = std::ranges::find(kBlockTypes, type, &NamedBlockType::type);
  return found == std::end(kBlockTypes) ? std::string_view() : found->name;
}

std::optional<int> gdi_num_dialog_params(InternalBlockTypeEnum type) {
  const auto* found = std::ranges::find(kMaskDialogTypes, type, &MaskDialogType::type);
  return found == std::end(kMaskDialogTypes) ? std::nullopt : std::optional(found->ownDialogParameters);
}
