/*
 * Links blocks with the data stores they access, and answers questions from those links.
 * `linkToDataStores` records each link on both sides: in the `stores` of the accessing block and
 * in the `accessors` of the store. The queries and rate tables read these lists, so linking must
 * come first. For global stores, `updateRegisteredGlobalDSMNonFcnCallPartitionNames` then derives
 * partition names from the accessors' rates, and `RegisterGlobalDSMMdlInfo` copies them into the
 * diagram's records.
 */
#include "engine/blocks/data/DataStores.h"

#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"

#include <algorithm>

namespace vqcomp::dsm {

// Needs no check for duplicates, since linking enters a block in just one of a store's three
// lists.
std::vector<const VQBlock*> DataStoreMemoryBlockInfo::allAccessors() const {
  std::vector<const VQBlock*> blocks = readers;
  blocks.insert(blocks.end(), writers.begin(), writers.end());
  blocks.insert(blocks.end(), readerWriters.begin(), readerWriters.end());
  return blocks;
}

void linkToDataStores(VQBlock& block) {
  // Most blocks access no data store, and keep no facts of one.
  const DataStoreFacts& given = block.getDataStore();
  if (!given.memory && given.reads.empty() && given.writes.empty())
    return;
  DataStoreFacts& facts = block.mutableDataStore();
  // The single store of a Read or Write block joins the matching list, so the loop below treats
  // all kinds of accessor alike.
  if (facts.memory)
    (block.getBlockType() == VQ_DATA_STORE_WRITE_BLOCK ? facts.writes : facts.reads).push_back(facts.memory);

  // Reads go before writes. A store in both lists is met among the reads, where the look into
  // `writes` makes the block a reader-writer; the second pass then finds it in `stores` and skips
  // it. Hence a store that is first met among the writes is only written.
  for (const std::vector<VQBlock*>* named : {&facts.reads, &facts.writes}) {
    for (VQBlock* store : *named) {
      if (std::ranges::count(facts.stores, store) != 0)
        continue;
      facts.stores.push_back(store);
      DataStoreMemoryBlockInfo& accessors = store->mutableDataStore().accessors;
      if (named == &facts.writes)
        accessors.writers.push_back(&block);
      else
        (std::ranges::count(facts.writes, store) != 0 ? accessors.readerWriters : accessors.readers).push_back(&block);
    }
  }
}

int vquGetNumDataStores(const VQBlock* block) {
  return vq::count(block->getDataStore().stores);
}

VQBlock* vquGetDSMBlk(const VQBlock* block, int index) {
  return block->getDataStore().stores.at(index);
}

const std::string& GetDataStoreMemoryName(const VQBlock* store) {
  return store->getDataStore().name.empty() ? store->getName() : store->getDataStore().name;
}

const DataStoreMemoryBlockInfo& GetDataStoreMemoryBlockInfo(const VQBlock* store) {
  return store->getDataStore().accessors;
}

// Reads the first work vector, so the block must already have one.
bool DataStoreGlobalDSM(const VQBlock* store) {
  return store->getCompDWork(0).isGlobalDSM;
}

bool DataStoreSharedLocalDSM(const VQBlock* store) {
  return store->getCompDWork(0).isSharedLocalDSM;
}

// Sharing can come from the block's own setting or from its work vector; either is enough.
bool GetShareAcrossModelInstances(const VQBlock* store) {
  return store->getDataStore().shareAcrossInstances || DataStoreSharedLocalDSM(store);
}

bool GetDSMInitRequired(const VQBlock* store) {
  return store->getDataStore().initRequired;
}

// Model "top" and store "A" give "top.A". The name is also given to a store marked as shared for a
// submodel only, although `DataStoreSharedLocalDSM` is false for it.
std::string getSharedLocalDSMInfo(const VQBlock* store) {
  if (!DataStoreSharedLocalDSM(store) && !store->getCompDWork(0).isSharedLocalDSMForSubmodel)
    return {};
  return store->getGrBlockDiagram()->getName() + "." + GetDataStoreMemoryName(store);
}

bool DataStoreHasAnyReader(const VQBlock* store) {
  return !store->getDataStore().accessors.readers.empty() || !store->getDataStore().accessors.readerWriters.empty();
}

bool DataStoreHasAnyWriter(const VQBlock* store) {
  return !store->getDataStore().accessors.writers.empty() || !store->getDataStore().accessors.readerWriters.empty();
}

RateTable ComputeDataStoreSampleTimeTable(const VQBlock* store, DataStoreAccess access) {
  const DataStoreMemoryBlockInfo& accessors = store->getDataStore().accessors;
  RateTable rates;
  for (const VQBlock* block : access == DataStoreAccess::Read ? accessors.readers : accessors.writers)
    rates.insert(block->getBlockRate());
  // Blocks that do both are in neither list above, so their rates are added for either kind of
  // access.
  for (const VQBlock* block : accessors.readerWriters)
    rates.insert(block->getBlockRate());
  return rates;
}

} // namespace vqcomp::dsm

namespace {

bool isGlobalDataStore(const VQBlock* block) {
  // The type is tested first, so that no other block is asked for a first work vector.
  return block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK && vqcomp::dsm::DataStoreGlobalDSM(block);
}

/// A partition that a function call starts has no rate of its own to be named after.
bool runsAtARate(const Rate* rate) {
  return rate->isPeriodicDiscrete() || rate->kind() == RateKind::Continuous ||
         rate->kind() == RateKind::FixedInMinorStep;
}

// Composite and union rates are taken apart down to their elements, as the partition names are
// taken from single rates. A name already in `names` is not added again, so two accessors in one
// partition yield one entry.
void addPartitionsOf(const Rate* rate, std::vector<std::string>& names) {
  if (rate->isComposite() || rate->isUnion()) {
    for (const Rate* element : rate->elements())
      addPartitionsOf(element, names);
    return;
  }
  if (runsAtARate(rate) && !rate->partitionName().empty() && std::ranges::count(names, rate->partitionName()) == 0)
    names.push_back(rate->partitionName());
}

} // namespace

void updateRegisteredGlobalDSMNonFcnCallPartitionNames(VQCompBD* cbd) {
  for (VQBlock* block : cbd->allBlocks()) {
    if (!isGlobalDataStore(block))
      continue;
    std::vector<std::string>& names = block->mutableDataStore().partitionNames;
    // Starts afresh, so that a repeated call leaves no names from earlier rates.
    names.clear();
    for (const VQBlock* accessor : block->getDataStore().accessors.allAccessors())
      addPartitionsOf(accessor->getBlockRate(), names);
  }
}

// Copies the partition names as they stand, so `updateRegisteredGlobalDSMNonFcnCallPartitionNames`
// has to run before it. The list is rebuilt on each call.
void RegisterGlobalDSMMdlInfo(VQCompBD* cbd) {
  std::vector<vqcomp::dsm::GlobalDataStoreRecord>& records = cbd->registeredGlobalDSMs;
  records.clear();
  for (const VQBlock* block : cbd->allBlocks())
    if (isGlobalDataStore(block))
      records.push_back({.name = vqcomp::dsm::GetDataStoreMemoryName(block),
                         .qid = QIDServiceVQ::getQIDFullString(block),
                         .sharingInfo = vqcomp::dsm::getSharedLocalDSMInfo(block),
                         .isLocal = !block->getDataStore().definedElsewhere,
                         .partitionNames = block->getDataStore().partitionNames});
  records.insert(records.end(), cbd->getHierarchyDataStores().begin(), cbd->getHierarchyDataStores().end());
}
