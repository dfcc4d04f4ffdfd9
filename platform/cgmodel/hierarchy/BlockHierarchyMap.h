// The model as it was drawn: its graphical systems in breadth-first order, each with its blocks.
#pragma once

#include "cgmodel/hierarchy/GraphicalBlock.h"

namespace VQCG {

enum class GraphicalSubsystemType {
  Root = 0,
  Virtual = 1,
  Atomic = 2,
  Enabled = 3,
  Triggered = 4,
  EnabledAndTriggered = 5,
  FunctionCall = 6,
  Action = 7,
  Iterator = 8,
  Unknown = 9,
};

class GraphicalSubsystem {
public:
  virtual ~GraphicalSubsystem() = default;

  virtual std::string getName() const = 0;
  virtual std::string getVQName() const = 0;
  virtual std::string getMaskType() const = 0;
  virtual std::string getMangledPathName() const = 0;
  virtual std::string getMangledSubsystemPathName() const = 0;
  virtual GraphicalSubsystemType getSubsystemType() const = 0;
  virtual CGModel* getCGModel() const = 0;

  const std::string& getQID() const { return qid_; }
  const std::string& getPath() const { return path_; }
  GraphicalSubsystemType getType() const { return type_; }
  bool getContentsHidden() const { return contentsHidden_; }
  bool getMasked() const { return masked_; }
  bool getLibraryLinked() const { return libraryLinked_; }
  int getVQContextSysNum() const { return contextSysNum_; }
  /// The index of the generated system that holds the code of these blocks.
  int getNVOwnerSysIdx() const { return nonVirtualOwnerSysIdx_; }

  const std::vector<std::unique_ptr<GraphicalBlock>>& getBlocks() const { return blocks_; }
  void addGraphicalBlock(std::unique_ptr<GraphicalBlock> block) { blocks_.push_back(std::move(block)); }

  /// The system and block index of the block that opens this system; (-1, -1) for the root.
  std::pair<int, int> getSubsystemBlockIndex() const { return subsystemBlockIndex_; }
  void setSubsystemBlockIndex(std::pair<int, int> index) { subsystemBlockIndex_ = index; }
  /// That block, once the map is finalized. Null for the root.
  const GraphicalBlock* getGraphicalSubsystemBlock() const { return subsystemBlock_; }

protected:
  std::string qid_;
  std::string path_;
  GraphicalSubsystemType type_ = GraphicalSubsystemType::Root;
  bool contentsHidden_ = false;
  bool masked_ = false;
  bool libraryLinked_ = false;
  int contextSysNum_ = 0;
  int nonVirtualOwnerSysIdx_ = -1;

private:
  friend class BlockHierarchyMap;

  std::vector<std::unique_ptr<GraphicalBlock>> blocks_;
  std::pair<int, int> subsystemBlockIndex_{-1, -1};
  const GraphicalBlock* subsystemBlock_ = nullptr;
};

class BlockHierarchyMap {
public:
  void addGraphicalSubsystem(std::unique_ptr<GraphicalSubsystem> system) { systems_.push_back(std::move(system)); }
  /// Links each system to the block that opens it.
  void finalize();

  const std::vector<std::unique_ptr<GraphicalSubsystem>>& getGraphicalSubsystems() const { return systems_; }
  /// Null when either index is out of range.
  GraphicalBlock* getBlockGivenIndices(int system, int block) const;

private:
  std::vector<std::unique_ptr<GraphicalSubsystem>> systems_;
};

} // namespace VQCG
