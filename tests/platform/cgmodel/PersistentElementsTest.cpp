#include "cgmodel/persistent/Elements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A blank child set on a block is shared, yet reads and prints as set; a filled one is kept as given.
TEST(PersistentElements, KeepsABlankChildAsSetAndAFilledOneAsGiven) {
  CGModelMF0::CompiledBlock block;
  EXPECT_EQ(block.getInputPortProperties(), nullptr);
  block.setInputPortProperties(std::make_unique<CGModelMF0::PortSampleTimeProperties>());
  auto filled = std::make_unique<CGModelMF0::PortSampleTimeProperties>();
  filled->getPortTIDsMutable().push_back(2);
  block.setOutputPortProperties(std::move(filled));

  ASSERT_NE(block.getInputPortProperties(), nullptr);
  EXPECT_TRUE(block.getInputPortProperties()->isBlank());
  EXPECT_THAT(block.getOutputPortProperties()->getPortTIDs(), testing::ElementsAre(2));
  EXPECT_EQ(block.toString(), "CompiledBlock\n"
                              "  InputPortProperties: PortSampleTimeProperties\n"
                              "  OutputPortProperties: PortSampleTimeProperties PortTIDs=[2]\n");

  block.setInputPortProperties(nullptr);
  EXPECT_EQ(block.getInputPortProperties(), nullptr);
  EXPECT_FALSE(block.isBlank());
}

// Children kept in place and fixed texts print like any others.
TEST(PersistentElements, PrintsChildrenKeptInPlaceAndFixedTexts) {
  CGModelMF0::CommonPortData data;
  data.setRecordType(u"DataInputPort");
  data.addToSignals({}).setWidth(3);
  data.addToSignals({}).setDataIdx(4);
  EXPECT_EQ(data.getRecordType(), u"DataInputPort");
  EXPECT_EQ(data.toString(), "CommonPortData RecordType=\"DataInputPort\"\n"
                             "  Signals: Signal Width=3\n"
                             "  Signals: Signal DataIdx=4\n");
}

} // namespace

// Lists keep their order and contents across the point where they leave the room in place, and when moved or copied.
TEST(PersistentElements, ListsKeepTheirOrderBeyondTheRoomInPlace) {
  for (const int count : {0, 1, 2, 5, 64, 65, 130}) {
    SCOPED_TRACE(count);
    CGModelMF0::Flags flags;
    CGModelMF0::Children<CGModelMF0::RateIndex> children;
    std::vector<bool> expectedFlags;
    for (int i = 0; i < count; ++i) {
      flags.push_back(i % 3 == 0);
      expectedFlags.push_back(i % 3 == 0);
      children.emplace_back(std::make_unique<CGModelMF0::RateIndex>()).get()->setTID(i);
    }
    const CGModelMF0::Flags copied = flags;
    const CGModelMF0::Flags moved = std::move(flags);
    const CGModelMF0::Children<CGModelMF0::RateIndex> movedChildren = std::move(children);
    EXPECT_TRUE(flags.empty());
    EXPECT_TRUE(children.empty());
    for (const CGModelMF0::Flags* list : {&copied, &moved})
      EXPECT_EQ(std::vector<bool>(list->begin(), list->end()), expectedFlags);
    ASSERT_EQ(movedChildren.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(movedChildren[static_cast<std::size_t>(i)]->getTID(), i);
  }
}

// A name kept in UTF-8 and a type shared with other blocks read and print as the wide texts that they stand for; what
// is no UTF-8 in a name is left out, as in its wide form.
TEST(PersistentElements, NarrowAndSharedTextsReadAsWideOnes) {
  const std::u16string type = u"Gain";
  CGModelMF0::CompiledBlock block;
  EXPECT_EQ(block.getType(), u"");
  block.setType(&type);
  block.setName("<Root>/gr\xc3\xbc\xc3\x9f\xff");
  block.setIdentifier("");

  EXPECT_EQ(block.getType(), u"Gain");
  EXPECT_EQ(block.getName(), u"<Root>/grüß");
  EXPECT_TRUE(block.hasIdentifier());
  EXPECT_EQ(block.toString(), "CompiledBlock Type=\"Gain\" Name=\"<Root>/grüß\" Identifier=\"\"\n");
}
