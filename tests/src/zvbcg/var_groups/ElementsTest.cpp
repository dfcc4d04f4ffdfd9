#include "zvbcg/var_groups/Elements.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/AggParamTable.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace test {
namespace {

/// The members of the model's var groups that stand for the records of the block at `path`, of one class.
template <class Element>
std::vector<const Element*> elementsOf(const TestBuild& build, std::string_view path) {
  const VQCompBD* cbd = build.compiled();
  const VQBlock* block = build.block(path);
  const auto ownerOf = [&](const auto* element) -> const VQBlock* {
    if constexpr (std::is_same_v<Element, ZVBCG::DWorkVarGroupElement>)
      return cbd->dworkMap.at(element->getDWorkIdx()).block;
    else if constexpr (std::is_same_v<Element, ZVBCG::ModelParameterVarGroupElement>)
      return element->getEntry()->firstBlock();
    else
      return cbd->blockIO.buffers.at(element->getBufferIndex()).getBlock();
  };
  std::vector<const Element*> found;
  for (const ZVBCG::ZVBCGVarGroup* group : build.model()->getZVBContext()->getVequorGlobalVarGroups())
    for (const ZVBCG::VarGroupElement* member : group ? group->getElements() : std::vector<ZVBCG::VarGroupElement*>())
      if (const auto* element = dynamic_cast<const Element*>(member); element && ownerOf(element) == block)
        found.push_back(element);
  return found;
}

/// The one element of a block's records; a failure when there is not exactly one.
template <class Element>
const Element* elementOf(const TestBuild& build, std::string_view path) {
  const std::vector<const Element*> found = elementsOf<Element>(build, path);
  EXPECT_EQ(found.size(), 1u) << path;
  return found.size() == 1 ? found.front() : nullptr;
}

/// The first member of a group has no padding before it, the member after it the padding recorded between them.
template <class Element>
void expectPaddingAfterFirst(const TestBuild& build, std::string_view first, std::string_view next, int pad) {
  const Element* firstElement = elementOf<Element>(build, first);
  const Element* nextElement = elementOf<Element>(build, next);
  ASSERT_NE(firstElement, nullptr);
  ASSERT_NE(nextElement, nullptr);
  EXPECT_FALSE(firstElement->isElemAlignNeeded());
  EXPECT_EQ(firstElement->getPadBeforeElement(/*offset=*/0), 0);
  EXPECT_TRUE(nextElement->isElemAlignNeeded());
  EXPECT_EQ(nextElement->getPadBeforeElement(/*offset=*/1), pad);
}

std::string multiRate(std::string_view rates) {
  return fmt::format(R"("rates": {}, "tasking": {{"multiTasking": true}},
    "workspace": {{"K": {{"value": 2}}}},
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "fast", "type": "UnitDelay", "inputs": ["u"], "rate": 1, "dworks": [{{"name": "DSTATE", "state": true}}]}},
      {{"name": "slow", "type": "UnitDelay", "inputs": ["u"], "rate": 2, "dworks": [{{"name": "DSTATE", "state": true}}]}},
      {{"name": "across", "type": "UnitDelay", "inputs": ["u"], "rates": {{"inputs": [0], "outputs": [1]}},
       "dworks": [{{"name": "DSTATE", "state": true}}]}},
      {{"name": "both", "type": "UnitDelay", "inputs": ["u"], "rates": {{"inputs": [1], "outputs": [2]}},
       "dworks": [{{"name": "DSTATE", "state": true}}]}},
      {{"name": "ref", "type": "ModelReference", "inputs": ["u"], "dworks": [{{"name": "DW", "width": 2}}]}},
      {{"name": "three", "type": "UnitDelay", "inputs": ["u", "u"], "rates": {{"inputs": [0, 1], "outputs": [2]}},
       "dworks": [{{"name": "DSTATE", "state": true}}]}},
      {{"name": "custom", "type": "B-Function", "inputs": ["u"], "blockFunction": {{"isInlined": false}},
       "parameters": {{"P": {{"variable": "K"}}}}}},
      {{"name": "gain", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 3}}}}}},
      {{"name": "hold", "type": "RateTransition", "inputs": ["fast"], "rates": {{"inputs": [1], "outputs": [2]}},
       "rateTransition": {{"integrity": true, "deterministic": true}}, "dworks": [{{"name": "Buffer"}}]}},
      {{"name": "held", "type": "Gain", "inputs": ["slow"], "rate": 2,
       "outputs": [{{"type": "double", "dims": [1], "testPoint": true, "storageClass": "ModelDefault"}}]}},
      {{"name": "plain", "type": "Gain", "inputs": ["slow"], "rate": 2,
       "outputs": [{{"type": "double", "dims": [1], "testPoint": true}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["fast"]}}, {{"name": "t", "type": "Outport", "inputs": ["three"]}}, {{"name": "z", "type": "Outport", "inputs": ["held"]}},
      {{"name": "a", "type": "Outport", "inputs": ["across"]}}, {{"name": "b", "type": "Outport", "inputs": ["both"]}},
      {{"name": "c", "type": "Outport", "inputs": ["custom"]}}, {{"name": "d", "type": "Outport", "inputs": ["gain"]}},
      {{"name": "e", "type": "Outport", "inputs": ["ref"]}}, {{"name": "f", "type": "Outport", "inputs": ["plain"]}},
      {{"name": "g", "type": "Outport", "inputs": ["hold"]}}])",
                     rates);
}

// Work vectors of one system: an int8 state, a double state after it, and a state of three bits; outputs of one bit,
// one computed and one constant.
std::string paddedModel(std::string_view settings) {
  return fmt::format(R"("settings": {{"embeddedTarget": true, {}}}, "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "small", "type": "UnitDelay", "inputs": ["u"], "dworks": [{{"name": "DSTATE", "type": "int8", "state": true}}]}},
      {{"name": "big", "type": "UnitDelay", "inputs": ["small"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
      {{"name": "flag", "type": "UnitDelay", "inputs": ["u"],
       "dworks": [{{"name": "DSTATE", "type": "uint8", "state": true, "bitFieldWidth": 3}}]}},
      {{"name": "g", "type": "Gain", "inputs": ["big"], "parameters": {{"Gain": {{"value": 2}}}},
       "outputs": [{{"type": "double", "dims": [1], "testPoint": true}}]}},
      {{"name": "bit", "type": "Gain", "inputs": ["u"],
       "outputs": [{{"type": "boolean", "dims": [1], "testPoint": true, "bitFieldWidth": 1}}]}},
      {{"name": "fixed", "type": "Constant", "rate": "constant",
       "outputs": [{{"type": "boolean", "dims": [1], "bitFieldWidth": 1}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["g"]}}, {{"name": "z", "type": "Outport", "inputs": ["flag"]}}])",
                     settings);
}

// Code that is not also simulated aligns each member of a structure where the model pads its structures: a double
// after one byte needs 7 more, after two 6, after three 5. An accelerated build takes the padding that its compile
// placed between the records instead, which puts the double first and so needs none. Only code keeps a state in bits.
TEST(VarGroupElements, AreAlignedAndSizedAsTheirRecordsAsk) {
  const struct {
    std::string_view settings;
    bool isPadded;
    bool isAccelerated;
  } cases[] = {
      {R"("padStructures": true)", true, false},
      {R"("padStructures": false)", false, false},
      {R"("padStructures": true, "acceleration": true)", true, true},
  };
  for (const auto& [settings, isPadded, isAccelerated] : cases) {
    SCOPED_TRACE(settings);
    const TestBuild build(paddedModel(settings), Phase::VarGroupsMade);
    const auto* small = elementOf<ZVBCG::DWorkVarGroupElement>(build, "small");
    const auto* big = elementOf<ZVBCG::DWorkVarGroupElement>(build, "big");
    const auto* flag = elementOf<ZVBCG::DWorkVarGroupElement>(build, "flag");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(big->isElemAlignNeeded(), isPadded && !isAccelerated);
    if (isPadded)
      EXPECT_EQ(big->getPadBeforeElement(1), isAccelerated ? 0 : 7);
    EXPECT_FALSE(small->isElemAlignNeeded());
    EXPECT_EQ(flag->isBitField(), !isAccelerated);
    EXPECT_EQ(flag->getBitSize(), isAccelerated ? 8 : 3);
    if (isAccelerated)
      continue;

    const auto* output = elementOf<ZVBCG::BlockIOVarGroupElement>(build, "g");
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(output->isBitField());
    EXPECT_EQ(output->getBitSize(), 64);
    // The engine packs a computed output into the bits that it gives; a constant one keeps its type's size.
    const auto* bit = elementOf<ZVBCG::BlockIOVarGroupElement>(build, "bit");
    const auto* fixed = elementOf<ZVBCG::ConstBlockIOVarGroupElement>(build, "fixed");
    ASSERT_NE(bit, nullptr);
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(bit->isBitField());
    EXPECT_EQ(bit->getBitSize(), 1);
    EXPECT_FALSE(fixed->isBitField());
    EXPECT_EQ(fixed->getBitSize(), 8);
    EXPECT_EQ(output->isElemAlignNeeded(), isPadded);
    if (isPadded)
      EXPECT_EQ(output->getPadBeforeElement(3), 5);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    for (const ZVBCG::ZVBCGVarGroup* group : context->getVequorGlobalVarGroups())
      for (const ZVBCG::VarGroupElement* member : group ? group->getElements() : std::vector<ZVBCG::VarGroupElement*>())
        if (dynamic_cast<const ZVBCG::ExternalInportVarGroupElement*>(member) ||
            dynamic_cast<const ZVBCG::ExternalOutportVarGroupElement*>(member)) {
          EXPECT_EQ(member->getBitSize(), 64);
          EXPECT_EQ(member->isElemAlignNeeded(), isPadded);
          if (isPadded)
            EXPECT_EQ(member->getPadBeforeElement(2), 6);
        }
  }
}

/// Expects each root port member of the model's var groups, by port index, to need the padding given for its port.
template <class Element>
void expectPaddingByPort(const TestBuild& build, const std::vector<int>& padBefore) {
  int numPorts = 0;
  for (const ZVBCG::ZVBCGVarGroup* group : build.model()->getZVBContext()->getVequorGlobalVarGroups())
    for (const ZVBCG::VarGroupElement* member : group ? group->getElements() : std::vector<ZVBCG::VarGroupElement*>())
      if (const auto* port = dynamic_cast<const Element*>(member)) {
        SCOPED_TRACE(port->getPortIdx());
        ++numPorts;
        const int pad = padBefore.at(static_cast<std::size_t>(port->getPortIdx()));
        EXPECT_EQ(port->isElemAlignNeeded(), pad > 0);
        EXPECT_EQ(port->getPadBeforeElement(/*offset=*/1), pad);
      }
  EXPECT_EQ(numPorts, static_cast<int>(padBefore.size()));
}

// An accelerated build pads its structures as its compile recorded after each record: the padding that the engine
// gives a root input, a root output or a block output, and a parameter's up to the next multiple of 8 where the
// parameters of another system start. The first member of a group has none before it.
TEST(VarGroupElements, OfAnAcceleratedBuildTakeThePaddingRecordedAfterTheRecordBeforeThem) {
  const TestBuild build(R"("settings": {"embeddedTarget": true, "padStructures": true, "acceleration": true},
    "workspace": {"A": {"value": 2, "type": "int8"}},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "int8"}], "inputPadding": 3},
      {"name": "w", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "A"}},
       "outputs": [{"type": "int8", "testPoint": true, "padding": 5}]},
      {"name": "t", "type": "Gain", "inputs": ["g"], "parameters": {"Gain": {"variable": "A"}},
       "outputs": [{"type": "int8", "testPoint": true, "padding": 6}]},
      {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["w"], "blocks": [{"name": "i", "type": "Inport"},
        {"name": "h", "type": "Gain", "inputs": ["i"], "parameters": {"Gain": {"value": 3}}},
        {"name": "o", "type": "Outport", "inputs": ["h"]}]},
      {"name": "y", "type": "Outport", "inputs": ["g"], "outputPadding": 7},
      {"name": "z", "type": "Outport", "inputs": ["s"]}, {"name": "x", "type": "Outport", "inputs": ["t"]}])",
                        Phase::VarGroupsMade);
  // By port: w after u's 3 bytes; z after y's 7, x after none.
  expectPaddingByPort<ZVBCG::ExternalInportVarGroupElement>(build, {0, 3});
  expectPaddingByPort<ZVBCG::ExternalOutportVarGroupElement>(build, {0, 7, 0});
  // g's output is the first record of the block outputs, t's follows it.
  expectPaddingAfterFirst<ZVBCG::BlockIOVarGroupElement>(build, "g", "t", 5);
  expectPaddingAfterFirst<ZVBCG::ModelParameterVarGroupElement>(build, "g", "s/h", 7);
}

// The task that first writes a work vector is that of its block's one rate; of two, the first when task 0 and task 1
// are one, and otherwise none of them in particular.
TEST(VarGroupElements, NameTheTaskThatFirstWritesAWorkVector) {
  constexpr int kSeveralTasks = -5;
  const struct {
    const char* rates;
    const char* block;
    int task;
  } cases[] = {
      {R"([{"period": 0.01}, {"period": 0.1}, {"period": 1}])", "fast", 1},
      {R"([{"period": 0.01}, {"period": 0.1}, {"period": 1}])", "slow", 2},
      {R"([{"period": 0.01}, {"period": 0.1}, {"period": 1}])", "across", kSeveralTasks},
      {R"([{"period": 0}, {"period": 0.1}, {"period": 1}])", "across", 0},
      {R"([{"period": 0}, {"period": 0.1}, {"period": 1}])", "both", kSeveralTasks},
      {R"([{"period": 0}, {"period": 0.1}, {"period": 1}])", "three", kSeveralTasks},
  };
  for (const auto& [rates, block, task] : cases) {
    const TestBuild build(multiRate(rates), Phase::VarGroupsMade);
    const auto* element = elementOf<ZVBCG::DWorkVarGroupElement>(build, block);
    ASSERT_NE(element, nullptr) << rates << block;
    EXPECT_EQ(element->getFirstInstanceTaskID(), task) << rates << block;
    EXPECT_EQ(ZVBCG::getFirstInstanceTaskID(build.block(block)), task) << rates << block;
    EXPECT_EQ(element->getCBD(), build.compiled());
  }
}

// A block output is written in the task of its output's rate, whatever else its block runs at; one that follows the
// model's default mapping says so.
TEST(VarGroupElements, NameTheTaskThatFirstWritesABlockOutput) {
  const TestBuild build(multiRate(R"([{"period": 0.01}, {"period": 0.1}, {"period": 1}])"), Phase::VarGroupsMade);
  for (const auto& [block, task] : {std::pair("held", 2), std::pair("across", 1), std::pair("both", 2)}) {
    const auto* output = elementOf<ZVBCG::BlockIOVarGroupElement>(build, block);
    ASSERT_NE(output, nullptr) << block;
    EXPECT_EQ(output->getFirstInstanceTaskID(), task) << block;
  }
  const auto* held = elementOf<ZVBCG::BlockIOVarGroupElement>(build, "held");
  EXPECT_TRUE(held->isMarkedAsModelDefault());
  const auto* plain = elementOf<ZVBCG::BlockIOVarGroupElement>(build, "plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->isMarkedAsModelDefault());
  // A rate transition's buffer has no coder data interface, so nothing marks it.
  const auto* buffer = elementOf<ZVBCG::DWorkVarGroupElement>(build, "hold");
  ASSERT_NE(buffer, nullptr);
  EXPECT_FALSE(buffer->isMarkedAsModelDefault());
}

// Where the build keeps outputs of their own storage classes in its structures, a member of the class "VequorGlobal" of
// the package "zdx" takes the model's default storage; another class of that package, or that class of another, does
// not.
TEST(VarGroupElements, TakeTheModelsDefaultStorageForOneClassOfOnePackage) {
  const auto gain = [](std::string_view name, std::string_view package, std::string_view storageClass) {
    return fmt::format(R"({{"name": "{}", "type": "Gain", "inputs": ["u"], "outputs": [{{"testPoint": true,
        "signalObject": {{"class": "{}.Signal", "customStorageClass": "{}"}}}}]}}, )",
                       name, package, storageClass);
  };
  const TestBuild build(R"("settings": {"acceleration": true},
    "environment": {"packages": {"zdx": ["Signal"], "Shop": ["Signal"]}},
    "storagePackages": {"zdx": {"storageClasses": {"VequorGlobal": {}, "Kept": {}}},
                        "Shop": {"storageClasses": {"VequorGlobal": {}}}},
    "blocks": [{"name": "u", "type": "Inport"}, )" +
                            gain("stand", "zdx", "VequorGlobal") + gain("kept", "zdx", "Kept") +
                            gain("shop", "Shop", "VequorGlobal") +
                            R"({"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::VarGroupsMade);
  for (const auto& [block, isDefault] :
       {std::pair("stand", true), std::pair("kept", false), std::pair("shop", false)}) {
    const auto* output = elementOf<ZVBCG::BlockIOVarGroupElement>(build, block);
    ASSERT_NE(output, nullptr) << block;
    EXPECT_EQ(output->isMarkedAsModelDefault(), isDefault) << block;
  }
}

TEST(VarGroupElements, TellTheWorkVectorsOfModelBlocksAndTheParametersOfBlockFunctionsThatAreNotInlined) {
  const TestBuild build(multiRate(R"([{"period": 0.01}, {"period": 0.1}, {"period": 1}])"), Phase::VarGroupsMade);
  const auto* ofModel = elementOf<ZVBCG::DWorkVarGroupElement>(build, "ref");
  ASSERT_NE(ofModel, nullptr);
  EXPECT_TRUE(ofModel->isModelReferenceDWork());
  EXPECT_FALSE(elementOf<ZVBCG::DWorkVarGroupElement>(build, "fast")->isModelReferenceDWork());

  const auto* custom = elementOf<ZVBCG::ModelParameterVarGroupElement>(build, "custom");
  const auto* ofGain = elementOf<ZVBCG::ModelParameterVarGroupElement>(build, "gain");
  ASSERT_NE(custom, nullptr);
  ASSERT_NE(ofGain, nullptr);
  EXPECT_TRUE(custom->isNonInlinedBFcnParam());
  EXPECT_FALSE(ofGain->isNonInlinedBFcnParam());
}

// A member that leaves its group takes its variable from the record that it stands for.
TEST(VarGroupElements, TakeTheirVariablesFromTheirRecordsWhenRemoved) {
  const TestBuild build(multiRate(R"([{"period": 0.01}, {"period": 0.1}, {"period": 1}])"), Phase::VarGroupsMade);
  auto* state = const_cast<ZVBCG::DWorkVarGroupElement*>(elementOf<ZVBCG::DWorkVarGroupElement>(build, "fast"));
  auto* output = const_cast<ZVBCG::BlockIOVarGroupElement*>(elementOf<ZVBCG::BlockIOVarGroupElement>(build, "held"));
  ASSERT_NE(state, nullptr);
  ASSERT_NE(output, nullptr);
  vqDWorkMap& stateRecord = build.compiled()->dworkMap.at(state->getDWorkIdx());
  vqBlockIOBuffer& outputRecord = build.compiled()->blockIO.buffers.at(output->getBufferIndex());
  ASSERT_EQ(stateRecord.cgVar, state->var());
  ASSERT_EQ(outputRecord.cgVar, output->var());

  state->removeReferences();
  output->removeReferences();
  EXPECT_EQ(stateRecord.cgVar, nullptr);
  EXPECT_EQ(outputRecord.cgVar, nullptr);
}

// A root input of no bits is an empty member, left out of its group, only where the IR context asks for that.
TEST(VarGroupElements, LeaveOutARootInputOfNoBitsWhenTheContextAsksForIt) {
  const struct {
    const char* context;
    std::vector<int> ports;
  } cases[] = {{"", {0, 1}}, {R"("irContext": {"inportElementMode": 1}, )", {1}}};
  for (const auto& [context, ports] : cases) {
    SCOPED_TRACE(context);
    const TestBuild build(std::string(context) + R"("blocks": [
      {"name": "none", "type": "Inport", "outputs": [{"type": "double", "dims": [0]}]},
      {"name": "one", "type": "Inport", "outputs": [{"type": "double", "dims": [1]}]},
      {"name": "y", "type": "Outport", "inputs": ["one"]}])",
                          Phase::VarGroupsMade);
    std::vector<int> found;
    for (const ZVBCG::ZVBCGVarGroup* group : build.model()->getZVBContext()->getVequorGlobalVarGroups())
      for (const ZVBCG::VarGroupElement* member : group ? group->getElements() : std::vector<ZVBCG::VarGroupElement*>())
        if (const auto* input = dynamic_cast<const ZVBCG::ExternalInportVarGroupElement*>(member)) {
          EXPECT_FALSE(input->isEmpty());
          found.push_back(input->getPortIdx());
        }
    std::ranges::sort(found);
    EXPECT_EQ(found, ports);
  }
}

} // namespace
} // namespace test
