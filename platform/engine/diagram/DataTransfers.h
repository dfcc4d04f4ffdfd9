// The data transfers of a software platform: blocks that carry data from the task of their writer to that of their
// reader, as the platform's mapping names them.
#pragma once

#include "engine/Fwd.h"

namespace vqds::data_transfer {

/// A block that the mapping names as a data transfer of the platform.
struct Mapping {
  VQBlock* block = nullptr;
  /// The name on the platform; by default the block's own.
  std::string name;
  VQ_KEYS(block, name)
};

/// A transfer between two tasks.
struct Element {
  std::string name;
  const VQBlock* block = nullptr;
  int writerTask = -1;
  int readerTask = -1;
};

class Registry {
public:
  explicit Registry(const VQCompBD* model) : model_(model) {}

  /// Makes one element for each mapping, in the mapping's order, and drops the elements made before.
  void createDataTransferElementsFromMapping();
  const std::vector<Element>& elements() const { return elements_; }

private:
  const VQCompBD* model_;
  std::vector<Element> elements_;
};

} // namespace vqds::data_transfer
