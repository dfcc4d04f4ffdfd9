#include "engine/blocks/VQBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace test {
namespace {

// Ports keep their addresses and their numbers whether or not room was made for them, and whatever the order in which
// inputs and outputs are added: the inputs come first, each side in the order of its ports.
TEST(PortStore, KeepsAddressesAndOrderOfInputsAndOutputs) {
  for (const bool reserves : {false, true}) {
    VQBlock block(VQ_GAIN_BLOCK, "Gain");
    if (reserves)
      block.reservePorts(2, 1);
    std::vector<vqPort*> made;
    for (const PortDirection direction :
         {PortDirection::Output, PortDirection::Input, PortDirection::Input, PortDirection::Output})
      made.push_back(block.addPort(direction));

    ASSERT_EQ(block.getGrNumInputPorts(), 2) << reserves;
    ASSERT_EQ(block.getGrNumOutputPorts(), 2);
    EXPECT_EQ(block.getInputPort(0), made[1]);
    EXPECT_EQ(block.getInputPort(1), made[2]);
    EXPECT_EQ(block.getOutputPort(0), made[0]);
    EXPECT_EQ(block.getOutputPort(1), made[3]);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(block.getInputPort(i)->getIndex(), i);
      EXPECT_TRUE(block.getInputPort(i)->isInput());
      EXPECT_EQ(block.getOutputPort(i)->getIndex(), i);
      EXPECT_EQ(block.getOutputPort(i)->getBlock(), &block);
    }
    if (reserves)
      EXPECT_EQ(made[2], made[1] + 1) << "ports made together lie side by side";
  }
}

} // namespace
} // namespace test
