// Signals whose sizes change at run time, and the outputs that keep those sizes.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/vqPort.h"

#include <unordered_map>

namespace VqVarDimsUtil {

bool InputIsVarDims(const VQBlock* block, int port);
bool OutputIsVarDims(const VQBlock* block, int port);
bool InputIsBusWithVarDimsElement(const VQBlock* block, int port);
bool OutputIsBusWithVarDimsElement(const VQBlock* block, int port);
/// Either of the above.
bool InputHasVarDimsElement(const VQBlock* block, int port);
bool OutputHasVarDimsElement(const VQBlock* block, int port);
/// The rules by which the size at an input follows the sizes of the model's root inputs; null when there are none.
const DimsDependRules* GetInputPortPropagatedDimsDependRules(const VQBlock* block, int port);

} // namespace VqVarDimsUtil

namespace VqVarDimsMgr {

/// The output that keeps the sizes of the signal at an input or output.
const vqPort* getOwnerPort(const vqPort* port);
/// All such outputs, in the order of the diagram. A dynamic matrix carries its sizes itself and has none.
std::vector<const vqPort*> getDimsRecords(const VQCompBD* cbd);

} // namespace VqVarDimsMgr

/// The data type of one size.
inline constexpr DTypeId kSizeDTypeId = VQ_INT32;

/// Where the sizes of variable-size signals are kept. What was never entered is -1.
class VarDimsContainer {
public:
  int DWorkIdxOfBlockOutput(const VQBlock* block, int port) const { return find(dworkByOutput_, block, port); }
  int BlockOutputOfDWork(const VQBlock* block, int dwork) const { return find(outputByDWork_, block, dwork); }
  void addDWork(const VQBlock* block, int port, int dwork) {
    dworkByOutput_[{block, port}] = dwork;
    outputByDWork_[{block, dwork}] = port;
  }

  /// A canonical DWork index is a position among the work vectors that cross the system's boundary.
  int CanDWorkIdxOfCanInput(const bdCompInfo* system, int input) const { return find(byCanInput_, system, input); }
  int CanDWorkIdxOfCanOutput(const bdCompInfo* system, int output) const { return find(byCanOutput_, system, output); }
  void setCanDWorkIdxOfCanInput(const bdCompInfo* system, int input, int index) {
    byCanInput_[{system, input}] = index;
    arguments_.emplace(std::pair(system, index), Argument{input, true});
  }
  void setCanDWorkIdxOfCanOutput(const bdCompInfo* system, int output, int index) {
    byCanOutput_[{system, output}] = index;
    arguments_.emplace(std::pair(system, index), Argument{output, false});
  }

  struct Argument {
    int index;
    bool isInput;
  };
  std::optional<Argument> findArgumentOfCanDWork(const bdCompInfo* system, int index) const {
    const auto found = arguments_.find({system, index});
    return found == arguments_.end() ? std::nullopt : std::optional(found->second);
  }

  /// For each system that has been asked about: the canonical DWork index by the output that keeps the sizes.
  std::unordered_map<const bdCompInfo*, std::unordered_map<const vqPort*, int>> canDWorkIdxByOwner;

private:
  using Table = std::map<std::pair<const void*, int>, int>;

  static int find(const Table& table, const void* owner, int index) {
    const auto found = table.find({owner, index});
    return found == table.end() ? -1 : found->second;
  }

  Table dworkByOutput_;
  Table outputByDWork_;
  Table byCanInput_;
  Table byCanOutput_;
  std::map<std::pair<const bdCompInfo*, int>, Argument> arguments_;
};
