// Data stores: memory that a Data Store Memory block holds, in its first work vector, and other blocks read and write.
#pragma once

#include "engine/blocks/data/DataStoreFacts.h"
#include "engine/rates/RateTable.h"

namespace vqcomp::dsm {

enum class DataStoreAccess { Read = 1, Write = 2 };

/// Enters `block` among the accessors of the data stores that it names.
void linkToDataStores(VQBlock& block);

// Of any block.
int vquGetNumDataStores(const VQBlock* block);
VQBlock* vquGetDSMBlk(const VQBlock* block, int index);

// Of a Data Store Memory block.
const std::string& GetDataStoreMemoryName(const VQBlock* store);
const DataStoreMemoryBlockInfo& GetDataStoreMemoryBlockInfo(const VQBlock* store);
bool DataStoreGlobalDSM(const VQBlock* store);
bool DataStoreSharedLocalDSM(const VQBlock* store);
bool GetShareAcrossModelInstances(const VQBlock* store);
bool GetDSMInitRequired(const VQBlock* store);
/// The name under which the instances of a model share the store; empty for one that they do not share.
std::string getSharedLocalDSMInfo(const VQBlock* store);
bool DataStoreHasAnyReader(const VQBlock* store);
bool DataStoreHasAnyWriter(const VQBlock* store);
/// The rates at which the store is read, or written.
RateTable ComputeDataStoreSampleTimeTable(const VQBlock* store, DataStoreAccess access);

} // namespace vqcomp::dsm

/// Gives each global data store of the diagram the names of the partitions that run at a rate and access it.
void updateRegisteredGlobalDSMNonFcnCallPartitionNames(VQCompBD* cbd);
/// Fills the diagram's `registeredGlobalDSMs`: its own global data stores, then those of the rest of its hierarchy.
void RegisterGlobalDSMMdlInfo(VQCompBD* cbd);
