// The substitution of a block that has none, for code that asks every block the same questions.
#pragma once

#include "engine/blocks/families/BlockFamilies.h"

class BlockSubstitution::Null final : public BlockSubstitution::Base {
public:
  /// One for the process, made on first use.
  static const Null& get();

  const VQBlock* pGetSubstitute() const override { return nullptr; }
  bool pcaseZVBWriteGraphMap() const override { return false; }
  bool pcaseExpanded() const override { return false; }
};
