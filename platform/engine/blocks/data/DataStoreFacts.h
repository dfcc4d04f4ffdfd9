// What the model file says of data stores and of the blocks that access them.
#pragma once

#include "engine/Fwd.h"
#include "support/Facts.h"

#include <string>
#include <vector>

namespace vqcomp::dsm {

/// The blocks that access a data store, each list in the order of the diagram.
struct DataStoreMemoryBlockInfo {
  std::vector<const VQBlock*> allAccessors() const;

  std::vector<const VQBlock*> readers;
  std::vector<const VQBlock*> writers;
  /// These do both, and are in neither list above.
  std::vector<const VQBlock*> readerWriters;
};

struct DataStoreFacts {
  // Of a Data Store Memory block.
  /// By default the block's name.
  std::string name;
  bool shareAcrossInstances = false;
  bool initRequired = true;
  /// A global data store that another model of the hierarchy defines.
  bool definedElsewhere = false;
  /// Of a data store that the models of a hierarchy share: the index under which the models know it; -1 for none.
  int modelIndex = -1;
  DataStoreMemoryBlockInfo accessors;
  /// Of a global store: the partitions that run at a rate, not on a function call, and access it. Set after
  /// propagation, once the rates are known.
  std::vector<std::string> partitionNames;

  /// Of a Data Store Read or Write block: its Data Store Memory block.
  VQBlock* memory = nullptr;
  // Of any other block that accesses data stores.
  std::vector<VQBlock*> reads;
  std::vector<VQBlock*> writes;
  /// All of these, each once.
  std::vector<VQBlock*> stores;

  VQ_KEYS(name, shareAcrossInstances, initRequired, definedElsewhere, modelIndex, memory, reads, writes)
};

/// A data store that the models of a hierarchy share.
struct GlobalDataStoreRecord {
  std::string name;
  std::string qid;
  std::string sharingInfo;
  /// This model defines it.
  bool isLocal = false;
  /// The partitions of the defining model that run at a rate and access it.
  std::vector<std::string> partitionNames;
  VQ_KEYS(name, qid, sharingInfo, partitionNames)
};

} // namespace vqcomp::dsm
