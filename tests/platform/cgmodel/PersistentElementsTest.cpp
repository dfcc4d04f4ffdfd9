#include "cgmodel/persistent/Elements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
