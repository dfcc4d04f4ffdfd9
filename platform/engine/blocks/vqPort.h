// An input or output port of a block, with the compiled attributes of its signal.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/IRFacts.h"
#include "engine/blocks/families/BlockFamilies.h"
#include "engine/connectivity/Regions.h"

#include <set>
#include <vector>

/// Each rule names the inputs on whose sizes a variable size depends.
using DimsDependRules = std::vector<std::set<int>>;

enum class PortDirection { Input, Output };

/// What a port is for. The ports of other kinds follow a block's data ports.
enum class PortKind { Data, Enable, Trigger, Action, Reset, State };
VQ_ENUM_KEYS(PortKind, Data, Enable, Trigger, Action, Reset, State)

class vqPort {
public:
  vqPort(VQBlock* block, PortDirection direction, int index) : block_(block), direction_(direction), index_(index) {}
  vqPort(const vqPort&) = delete;
  vqPort& operator=(const vqPort&) = delete;

  VQBlock* getBlock() const { return block_; }
  /// The position among the block's inputs or outputs, from 0.
  int getIndex() const { return index_; }
  bool isInput() const { return direction_ == PortDirection::Input; }
  bool isOutput() const { return direction_ == PortDirection::Output; }

  std::int64_t getCompDimsWidth() const { return getDims().width(); }
  /// Takes on the type, size and signal kind of `other`; names and storage stay.
  void copySignalAttributes(const vqPort& other);

  /// The line drawn to an input: its source in the same graph. Null for an output.
  vqPort* getGraphicalSource() const;
  /// The inputs in the same graph that an output feeds.
  const std::vector<vqPort*>& getGraphicalDestinations() const { return links.destinations; }

private:
  VQBlock* block_;
  PortDirection direction_;
  int index_;

public:
  /// Kept by engine/connectivity.
  mutable PortLinks links;

#define VQ_FACTS_OWNER vqPort
#define VQ_FACTS_TABLE "engine/blocks/Port.def"
#define VQ_FACTS_SPARSE
#include "support/Facts.inc"
};
