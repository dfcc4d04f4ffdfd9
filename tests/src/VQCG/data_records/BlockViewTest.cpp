/*
 * Builds a model of one data store block as far as the Compiled phase and checks that a block view
 * made straight over the engine's block reports the flags and type qualifier which the model text
 * sets for each work vector.
 */
#include "support/TestBuild.h"
#include "vqcg_impl/data_records/BlockIF.h"

namespace test {
namespace {

TEST(BlockView, AnswersTheDataStoreFactsOfEachWorkVector) {
  const TestBuild build(R"("blocks": [{"name": "store", "type": "DataStoreMemory", "dworks": [
      {"name": "global", "globalDataStore": true, "typeQualifier": "volatile"},
      {"name": "shared", "sharedLocalDataStore": true},
      {"name": "submodel", "sharedLocalDataStore": true, "sharedLocalDataStoreForSubmodel": true}]}])",
                        Phase::Compiled);
  const VQCG::BlockImpl view(build.block("store"));
  // A flag left out of the model text is expected as false and a missing qualifier as empty text.
  // Vector 2 sets both the shared and the submodel flag, and neither may hide the other.
  const struct {
    int dwork;
    bool global, shared, forSubmodel;
    std::string_view qualifier;
  } kCases[] = {{0, true, false, false, "volatile"}, {1, false, true, false, ""}, {2, false, true, true, ""}};
  for (const auto& expected : kCases) {
    SCOPED_TRACE(expected.dwork);
    EXPECT_EQ(view.getCompDWorkGlobalDSM(expected.dwork), expected.global);
    EXPECT_EQ(view.getCompDWorkSharedLocalDSM(expected.dwork), expected.shared);
    EXPECT_EQ(view.getCompDWorkSharedLocalDSMForSubmodel(expected.dwork), expected.forSubmodel);
    EXPECT_EQ(view.getCompDWorkZVBStorageTypeQualifier(expected.dwork), expected.qualifier);
  }
  EXPECT_EQ(view.getBlockType(), VQ_DATA_STORE_MEMORY_BLOCK);
}

} // namespace
} // namespace test
