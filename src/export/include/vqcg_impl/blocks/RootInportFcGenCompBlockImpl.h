// The compiled side of the block through which a root Inport calls a function.
#pragma once

#include "engine/blocks/families/RootInportFcGenBlock.h"

class RootInportFcGenCompBlockImpl : public RootInportFcGenCompBlock {
public:
  using RootInportFcGenCompBlock::RootInportFcGenCompBlock;

  /// Gives the block a new compiled side.
  static void createCompBlock(RootInportFcGenBlock* block);

  void registerTaskNames(ZVBInfo* info) override;
  void ZVBCG(const ZVBCG::ZVBContext* context) const override;
  std::string getEntryPointBaseName(const VQRootBD* diagram) const override;

private:
  void nameTasks(const std::string& id) const;
};
