// The records of inlined parameters that the descriptor model keeps, each once.

#include "codedescriptor/common/InlinedParameterRecords.h"

#include "cgmodel/CGModel.h"
#include "support/TestBuild.h"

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

} // namespace
} // namespace test
