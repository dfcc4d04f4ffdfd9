// The records of inlined parameters that the descriptor model keeps, each once.

#include "codedescriptor/common/InlinedParameterRecords.h"

#include "cgmodel/CGModel.h"
#include "descriptor/CoderTypes.h"
#include "support/DescriptorQueries.h"

namespace test {
namespace {

using coder::descriptor::addInlinedParameterInfo;
using coder::descriptor::containsInlinedParameterInfo;
using coder::descriptor::InlinedParameterInfo;

// A record joins the collection once, in the order of adding, and names the descriptor model as its container.
TEST(InlinedParameterRecords, EachRecordIsAMemberOnceAndKnowsItsModel) {
  const TestBuild build(example("gain"));
  coder::descriptor::Model& model = *build.model()->getCGModel()->getCodeDescriptor();
  coder::descriptor::InlinedParameterCollection& records = model.getInlinedParameterInfoMutable();
  const std::size_t before = records.members.size();

  const auto first = std::make_shared<InlinedParameterInfo>();
  const auto second = std::make_shared<InlinedParameterInfo>();
  EXPECT_FALSE(containsInlinedParameterInfo(records, first.get()));
  addInlinedParameterInfo(records, first);
  addInlinedParameterInfo(records, second);
  addInlinedParameterInfo(records, first);
  addInlinedParameterInfo(records, nullptr);

  ASSERT_EQ(records.members.size(), before + 2);
  EXPECT_EQ(records.members[before], first);
  EXPECT_EQ(records.members[before + 1], second);
  EXPECT_TRUE(containsInlinedParameterInfo(records, second.get()));
  EXPECT_FALSE(containsInlinedParameterInfo(records, nullptr));
  EXPECT_EQ(first->getContainer(), &model);
}

// With parameter metrics on, each parameter that the descriptor leaves out is recorded under the block that uses it.
TEST(InlinedParameterRecords, ParametersLeftOutOfTheDescriptorAreRecordedUnderTheirBlocks) {
  const auto recordsOf = [&](std::string_view collection) {
    const TestBuild build(fmt::format(R"("settings": {{"parameterTuning": "Inlined", "opCountCollection": "{}"}}, {})",
                                      collection, kThreeKindsOfParameters));
    std::vector<std::pair<std::string, std::string>> records;
    for (const auto& record :
         build.model()->getCGModel()->getCodeDescriptor()->getInlinedParameterInfoMutable().members)
      records.emplace_back(record->getPath(), record->getType()->getIdentifier());
    return records;
  };

  // K has a storage class and so an entry; L is named by the first block that reads it, the value 4 by its own.
  EXPECT_EQ(recordsOf("ParameterMetricsCollection"),
            (std::vector<std::pair<std::string, std::string>>{{"m/h", "real_T"}, {"m/c", "real_T"}}));
  EXPECT_THAT(recordsOf("ParameterMetricsCollectionOn"), testing::IsEmpty());
}

} // namespace
} // namespace test
