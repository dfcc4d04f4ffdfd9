// The link from one datum of the model to its entry in the code descriptor.
#pragma once

#include "descriptor/Element.h"

#include <unordered_map>

class VQBlock;

namespace CG {
class Var;
}

namespace VQCG {

/// The defaults suit a record whose entry was built elsewhere.
class DataInterfaceRecord {
public:
  virtual ~DataInterfaceRecord() = default;

  /// Null for a datum that the descriptor leaves out.
  virtual ZVB_CORE::DataInterface* getDataInterface() const = 0;
  virtual void initializeDataInterface() {}
  virtual bool initializeOutsideOfVarGroups() const { return false; }
  virtual int getZVBFileIndex() const { return -1; }
  virtual bool isCustom() const { return false; }
  virtual const VQBlock* getBlock() const { return nullptr; }
  virtual CG::Var* getFlatVar() const { return nullptr; }
};

/// The model's tables of records. A block output is filed under its index in its section, a work vector under its
/// record index, and a continuous state under the block's first state index.
enum class RecordTable {
  ExternalInput,
  ExternalOutput,
  ExternalBlockOutput,
  GlobalBlockOutput,
  ConstantBlockOutput,
  DWork,
  ContinuousState,
  ZeroCrossingEvent,
  NonSampledZeroCrossing,
};
inline constexpr int kNumRecordTables = 9;

/// Where a block's data are found in the model's tables of records.
struct BlockRecordIndices {
  std::vector<int> constantBlockOutputs;
  std::vector<int> zeroCrossingEvents;
  std::vector<int> nonSampledZeroCrossings;
  /// The descriptor's entries for a Data Store Memory block.
  ZVB_CORE::DataInterfaces builderDataStores;
};

class BlockToCGModelIndexMap {
public:
  /// Empty lists for a block that has no entry.
  const BlockRecordIndices& find(const VQBlock* block) const;
  BlockRecordIndices& operator[](const VQBlock* block) { return indices_[block]; }

private:
  std::unordered_map<const VQBlock*, BlockRecordIndices> indices_;
};

} // namespace VQCG
