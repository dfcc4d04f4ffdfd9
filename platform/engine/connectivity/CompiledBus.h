// The elements of a virtual bus as the compile sees them: the tree that Bus Creator blocks draw, and the actual
// sources of each leaf.
#pragma once

#include "engine/connectivity/Regions.h"
#include "engine/types/DataTypeTable.h"

#include <map>
#include <memory>

class VqBusActSrcMgr;

namespace vqec {

/// A virtual bus, or one element of one.
class VQCompBus {
public:
  /// The name of the signal that feeds the element.
  const std::string& getSignalName() const { return signalName_; }
  /// The name that the Bus Creator gives the element; empty when it keeps the signal's.
  const std::string& getElementName() const { return elementName_; }
  bool isVirtual() const { return isVirtual_; }
  int getNumElements() const { return static_cast<int>(elements_.size()); }
  const VQCompBus* getElement(int index) const { return elements_.at(static_cast<std::size_t>(index)).get(); }

private:
  friend class ::VqBusActSrcMgr;

  std::string signalName_;
  std::string elementName_;
  bool isVirtual_ = true;
  std::vector<std::unique_ptr<VQCompBus>> elements_;
  /// The Bus Creator input that carries the element.
  const VQBlock* creator_ = nullptr;
  int creatorInput_ = -1;
};

} // namespace vqec

/// Owns the tree of one bus.
class VqBusActSrcMgr {
public:
  /// The tree behind `input`; null when no virtual Bus Creator draws it.
  static std::unique_ptr<VqBusActSrcMgr> forInput(const vqPort* input);

  const vqec::VQCompBus* getBus() const { return bus_.get(); }
  /// The sources of a leaf or a non-virtual sub-bus, in element order; null for the bus itself.
  const std::vector<VqeActSrc>* getActSrcsForLeafOrNonVirtualBusSignal(const vqec::VQCompBus* element) const;

private:
  std::unique_ptr<vqec::VQCompBus> busOf(const VQBlock* creator, bool isVirtual);

  std::unique_ptr<vqec::VQCompBus> bus_;
  std::map<const vqec::VQCompBus*, std::vector<VqeActSrc>> sources_;
};

/// Both null when the input carries no virtual bus. `keepNonVirtualSubBuses` is the only mode built.
void LoadBusActSrcMgrAndVQCompBusForBlock(const DataTypeTable* table, const VQBlock* block, int inputPort,
                                          const VQCompBD* cbd, std::unique_ptr<VqBusActSrcMgr>& manager,
                                          const vqec::VQCompBus*& bus, bool keepNonVirtualSubBuses);

/// The block that runs in place of `block`; null when the compile reduced it away.
const VQBlock* vqGetExecBlock(const VQBlock* block);
