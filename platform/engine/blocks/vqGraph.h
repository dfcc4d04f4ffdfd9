// The blocks drawn at one level of a model, in execution order.
#pragma once

#include "engine/Fwd.h"

#include <functional>
#include <list>
#include <memory>

class vqGraph {
public:
  explicit vqGraph(SubsystemBlock* subsystem) : subsystem_(subsystem) {}

  /// Null for the root graph.
  SubsystemBlock* GraphGetOwner() const { return isRoot() ? nullptr : subsystem_; }
  /// The owner, or for the root graph the diagram's root subsystem.
  SubsystemBlock* getSubsystem() const { return subsystem_; }
  bool isRoot() const;
  VQRootBD* getBlockDiagram() const;

  /// Every block at this level, virtual and synthesized ones included. Inserting a block keeps iterators valid.
  const std::list<VQBlock*>& blocks() const { return blocks_; }
  /// The blocks that the user drew here, also those around which the engine has since wrapped a subsystem.
  std::vector<VQBlock*> graphicalBlocks() const;
  /// The compiled hierarchy: `blocks()` with each virtual subsystem replaced by its contents, less its port blocks.
  std::vector<VQBlock*> compiledBlocks() const;
  /// Those of `compiledBlocks()` that are neither virtual nor removed: the blocks that run.
  std::vector<VQBlock*> sortedBlocks() const;
  /// Visits every block at this level and below, a subsystem before its contents.
  void forEachBlock(const std::function<void(VQBlock*)>& visit) const;

  int getNumDataInputPorts() const { return vq::count(inports_); }
  int getNumDataOutputPorts() const { return vq::count(outports_); }
  VQBlock* getInportBlock(int index) const;
  VQBlock* getOutportBlock(int index) const;
  const std::vector<VQBlock*>& inportBlocks() const { return inports_; }
  const std::vector<VQBlock*>& outportBlocks() const { return outports_; }
  const std::vector<VQBlock*>& inportShadowBlocks() const { return inportShadows_; }
  const std::vector<VQBlock*>& controlPortBlocks() const { return controlPorts_; }
  const std::vector<VQBlock*>& arginBlocks() const { return argins_; }
  const std::vector<VQBlock*>& argoutBlocks() const { return argouts_; }

  /// Adopts a block, which the diagram then owns. It runs last unless it is moved.
  VQBlock* add(std::unique_ptr<VQBlock> block);
  /// Moves a block of another graph, which is no port block, to the end of this one.
  void take(VQBlock* block);
  void moveBefore(VQBlock* block, const VQBlock* anchor);
  void moveAfter(VQBlock* block, const VQBlock* anchor);
  /// Takes a block out of the lists. It stays valid, and keeps its path.
  void remove(VQBlock* block);
  /// Gives the block a numeric suffix if another one of this graph has its name.
  void makeNameUnique(VQBlock* block);

private:
  std::vector<VQBlock*>* portBlocksLike(const VQBlock& block);
  void appendCompiledBlocks(std::vector<VQBlock*>& blocks, bool withPortBlocks) const;

  SubsystemBlock* subsystem_;
  std::list<VQBlock*> blocks_;
  std::vector<VQBlock*> inports_, outports_, inportShadows_, controlPorts_, argins_, argouts_;
  /// Made by the first `makeNameUnique`.
  std::map<std::string, const VQBlock*> blocksByName_;
  int lastNameSuffix_ = 0;
};
