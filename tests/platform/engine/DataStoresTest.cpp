// The links between data stores and the blocks that access them.
#include "engine/blocks/data/DataStores.h"

#include "engine/blocks/VQBlock.h"
#include "support/TestBuild.h"

namespace test {
namespace {

using namespace vqcomp::dsm;

TEST(DataStoreLinks, EachAccessorIsListedUnderItsStoreAndOtherBlocksAccessNone) {
  const TestBuild build(R"("blocks": [
      {"name": "store", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 0}}},
      {"name": "other", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 0}}},
      {"name": "read", "type": "DataStoreRead", "dataStore": {"memory": "store"}},
      {"name": "k", "type": "Gain", "inputs": ["read"]},
      {"name": "write", "type": "DataStoreWrite", "inputs": ["k"], "outputs": [], "dataStore": {"memory": "store"}}])",
                        Phase::Loaded);
  const VQBlock* store = build.block("store");
  const VQBlock* read = build.block("read");
  const VQBlock* write = build.block("write");

  EXPECT_THAT(GetDataStoreMemoryBlockInfo(store).readers, testing::ElementsAre(read));
  EXPECT_THAT(GetDataStoreMemoryBlockInfo(store).writers, testing::ElementsAre(write));
  EXPECT_TRUE(GetDataStoreMemoryBlockInfo(store).readerWriters.empty());
  ASSERT_EQ(vquGetNumDataStores(read), 1);
  EXPECT_EQ(vquGetDSMBlk(write, 0), store);

  // A store that no block names, and a block that names no store, have nothing to list.
  EXPECT_FALSE(DataStoreHasAnyReader(build.block("other")) || DataStoreHasAnyWriter(build.block("other")));
  EXPECT_EQ(vquGetNumDataStores(build.block("k")), 0);
  EXPECT_EQ(vquGetNumDataStores(store), 0);
}

} // namespace
} // namespace test
