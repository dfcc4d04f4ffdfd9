#pragma once

#include "engine/blocks/VQBlock.h"
#include "ir_context/ZVBContext.h"

#include <string>
#include <string_view>

/// An IR context that overrides none of the answers that the owner of a context may give, so that each is the base's
/// own; it writes no records.
class BareContext final : public ZVBCG::ZVBContext {
public:
  using ZVBContext::ZVBContext;
  std::string getBlockName(const VQBlock* block) const override { return block->getName(); }
  void beginRecord(std::string_view) override {}
  void endRecord() override {}
  void writeTextField(std::string_view, std::string_view) override {}
  void writeIntField(std::string_view, int) override {}
};
