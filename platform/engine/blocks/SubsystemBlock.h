// A block that holds a graph of blocks.
#pragma once

#include "engine/blocks/LibraryLink.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqGraph.h"
#include "identifiers/NamingSettings.h"

#include <array>

/// Two code-generation settings of a subsystem, whose values the engine interprets.
using CodeGenOptionPair = std::array<int, 2>;

class SubsystemBlock : public VQBlock {
public:
  SubsystemBlock();

  vqGraph* get_subsystem_graph() const { return graph_.get(); }
  VQBlock* getInportBlock(int index) const { return graph_->getInportBlock(index); }
  VQBlock* getOutportBlock(int index) const { return graph_->getOutportBlock(index); }
  /// The enable, trigger, action or reset port block behind an input port; null for a data input.
  VQBlock* getCtrlPortBlkGivenInputPortIndex(int index) const;
  /// The block inside that stands for the reset input; null when the subsystem has none.
  VQBlock* getResetPortBlock() const;

  /// Takes the mark of a reusable library subsystem from one that cannot become a reusable function.
  void updateRLSProperties();
  bool IsReusableLibrarySS() const { return getCompiledReusableLibrarySS(); }
  /// The name that the user has chosen for the function; empty when that is left to the code generator.
  std::string ZVBFcnNameBasedonOpts() const;
  bool IsCompiledAtomicUnit() const { return !getGrVirtualBlock(); }
  /// Whether its system is a function of its own that takes no arguments: a non-reusable function whose interface
  /// is not optimized and that is not a callable function. Its blocks keep their data in its own memory.
  bool isFunctionWithoutArguments() const {
    return !getGrVirtualBlock() && getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_NONREUSED_FCN &&
           !getOptimizedInterface() && !GetIsVequorFunctionBlock();
  }
  /// Enabled, triggered, function-call or action.
  bool IsCondExecSubsystem() const;
  /// What the blocks inside call the data store that has this name outside.
  std::string unmapDataStoreName(const std::string& name) const {
    const auto alias = getDataStoreAliases().find(name);
    return alias == getDataStoreAliases().end() ? name : alias->second;
  }
  bool IsLumetraChart() const { return getMaskType() == "Lumetra"; }
  /// Whether the states of its system can start again: the system's own fact; false for a virtual subsystem.
  bool getSystemStatesReset() const;

private:
  std::unique_ptr<vqGraph> graph_;

#define VQ_FACTS_OWNER SubsystemBlock
#define VQ_FACTS_TABLE "engine/blocks/Subsystem.def"
#define VQ_FACTS_SPARSE
#include "support/Facts.inc"
};
