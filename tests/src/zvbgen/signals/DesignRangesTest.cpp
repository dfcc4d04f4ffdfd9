/*
 * Checks the value ranges that the code generator reports for block outputs, work vectors,
 * run-time parameters and workspace parameters. Each test writes a small model as JSON text,
 * builds it up to the phase that the query needs, asks for the ranges, and compares them as plain
 * tuples of kind, minimum and maximum. Where the tuples don't tell enough, it also looks at the
 * class of a range, its block handle or its element index. The builds turn on the derivedRanges
 * setting, except where a test shows that without it the list is empty.
 */
#include "vqcg_impl/signals/DesignRanges.h"

#include "engine/parameters/vqParam.h"
#include "support/TestBuild.h"

#include <cmath>

namespace test {
namespace {

using RangeType = ZVBCG::Range::RangeType;

/// Kind, minimum and maximum of each range.
std::vector<std::tuple<RangeType, double, double>> boundsOf(const ZVBCG::RangeList& ranges) {
  // The tuples keep the order of the list, so comparing them also checks that a design range comes
  // before a derived one. The class of a range is lost here, which is why some tests add a
  // dynamic_cast of their own.
  std::vector<std::tuple<RangeType, double, double>> bounds;
  for (const auto& range : ranges)
    bounds.emplace_back(range->getRangeType(), range->getMin(), range->getMax());
  return bounds;
}

// Stands for a bound that is not given: a lone "max": 10 is expected as -kInf to 10, a lone "min":
// 1 would run from 1 to kInf.
constexpr double kInf = std::numeric_limits<double>::infinity();

// `output` becomes the sole entry in the outputs of g, so it must be a complete JSON object, such
// as {} for an output without bounds. The three bus types are declared in any case, and an output
// picks one by its "type".
std::string rangedModel(std::string_view output, bool enabled = true) {
  return fmt::format(R"("settings": {{"derivedRanges": {}}},
    "types": [{{"name": "Plain", "kind": "Bus", "elements": [{{"name": "a", "type": "double"}}]}},
              {{"name": "Bounded", "kind": "Bus", "elements": [{{"name": "a", "type": "double", "max": 3}}]}},
              {{"name": "Outer", "kind": "Bus", "elements": [{{"name": "p", "type": "Plain"}},
                                                          {{"name": "c", "type": "double", "max": 3}}]}}],
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{}]}},
      {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                     enabled, output);
}

TEST(DesignRanges, GiveTheDesignRangeThenTheDerivedOneOfEachPairWithAFiniteBound) {
  struct Case {
    std::string_view output;
    std::vector<std::tuple<RangeType, double, double>> expected;
  };
  // The third case shows that the pairs are judged apart: min 1 and max 2 give a design range, and
  // derivedMin alone gives a derived one from 0 to kInf. The last has no bound in either pair, so
  // no range comes back at all.
  const std::vector<Case> cases = {
      {R"({"max": 10})", {{RangeType::Design, -kInf, 10}}},
      {R"({"derivedMin": 0, "derivedMax": 5})", {{RangeType::Derived, 0, 5}}},
      {R"({"min": 1, "max": 2, "derivedMin": 0})", {{RangeType::Design, 1, 2}, {RangeType::Derived, 0, kInf}}},
      {R"({})", {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.output);
    const TestBuild build(rangedModel(test.output), Phase::Compiled);
    // After the block come the output port, the bus element and the structure type; -1 for the
    // last two asks for the output as a whole.
    const ZVBCG::RangeList ranges = vqcomp::getOutputRange(build.block("g"), 0, -1, -1);
    EXPECT_EQ(boundsOf(ranges), test.expected);
    for (const auto& range : ranges) {
      EXPECT_EQ(range->getBlockHandle(), build.block("g")->getHandle());
      EXPECT_EQ(range->getOutputPortNum(), 0);
      EXPECT_FALSE(range->isRootInport());
      EXPECT_EQ(range->getBusSelElIdx(), -1);
    }
  }
}

// The same min and max give a design range when the setting is on, so the empty list here is due
// to the setting alone.
TEST(DesignRanges, AreEmptyWhenTheModelDoesNotAskForThem) {
  const TestBuild build(rangedModel(R"({"min": 1, "max": 2})", false), Phase::Compiled);
  EXPECT_TRUE(vqcomp::getOutputRange(build.block("g"), 0, -1, -1).empty());
}

TEST(DesignRanges, OfABusComeFromTheBoundsOfItsElements) {
  // Derived bounds do not count for a bus whose elements have none.
  const TestBuild plain(rangedModel(R"({"type": "Plain", "derivedMin": 0})"), Phase::Compiled);
  // On an output of type double, this derivedMin would give a derived range from 0 to kInf. Here
  // the bus type decides, and the element of Plain has no bound.
  EXPECT_TRUE(vqcomp::getOutputRange(plain.block("g"), 0, -1, -1).empty());

  const TestBuild bounded(rangedModel(R"({"type": "Bounded"})"), Phase::Compiled);
  const ZVBCG::RangeList ranges = vqcomp::getOutputRange(bounded.block("g"), 0, -1, -1);
  // An assertion that stops the test, because front() on an empty list is undefined behaviour.
  ASSERT_EQ(ranges.size(), 1U);
  EXPECT_NE(dynamic_cast<const ZVBCG::BusObjectRange*>(ranges.front().get()), nullptr);
  EXPECT_EQ(ranges.front()->getBlockHandle(), bounded.block("g")->getHandle());
  // An element of the bus (the first, after the bus itself) has the range of its own bounds, and says which it is.
  const ZVBCG::RangeList element = vqcomp::getOutputRange(bounded.block("g"), 0, 1, -1);
  ASSERT_EQ(element.size(), 1U);
  EXPECT_EQ(element.front()->getBusSelElIdx(), 1);
  // The parentheses around the expected value are needed: the preprocessor does not treat angle
  // brackets or braces as grouping, so the commas inside them would split the macro's arguments.
  EXPECT_EQ(boundsOf(element), (std::vector<std::tuple<RangeType, double, double>>{{RangeType::Design, -kInf, 3}}));
  // Counted within a structure of the bus, the element is that structure's, with the bounds it has there.
  const DTypeId structure = bounded.compiled()->getRootBD()->getDataTypeTable()->find("Bounded");
  const ZVBCG::RangeList member = vqcomp::getOutputRange(bounded.block("g"), 0, 1, structure);
  EXPECT_EQ(boundsOf(member), (std::vector<std::tuple<RangeType, double, double>>{{RangeType::Design, -kInf, 3}}));
  // The structure as a whole is a bus with bounded elements.
  const ZVBCG::RangeList whole = vqcomp::getOutputRange(bounded.block("g"), 0, -1, structure);
  ASSERT_EQ(whole.size(), 1U);
  EXPECT_NE(dynamic_cast<const ZVBCG::BusObjectRange*>(whole.front().get()), nullptr);
  // Seen as a structure that it holds, a bus has only that structure's bounds: Outer has a bounded element, Plain none.
  const TestBuild outer(rangedModel(R"({"type": "Outer"})"), Phase::Compiled);
  // The bound that counts here is the one on c, an element of Outer itself; its other element, p,
  // is a Plain and brings none.
  EXPECT_EQ(vqcomp::getOutputRange(outer.block("g"), 0, -1, -1).size(), 1U);
  const DTypeId plainMember = outer.compiled()->getRootBD()->getDataTypeTable()->find("Plain");
  EXPECT_TRUE(vqcomp::getOutputRange(outer.block("g"), 0, -1, plainMember).empty());
}

TEST(DesignRanges, OfAWorkVectorOfAnOpaqueBlockNeedABound) {
  const TestBuild build(R"("settings": {"derivedRanges": true}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "legacy", "type": "Opaque", "inputs": ["u"],
     "dworks": [{"name": "acc", "min": -1}, {"name": "free"}, {"name": "peak", "max": 3}]},
    {"name": "y", "type": "Outport", "inputs": ["legacy"]}])",
                        Phase::Compiled);
  const VQBlock* legacy = build.block("legacy");
  // Work vectors are asked for by their position in the dworks list: 0 is acc with its minimum of
  // -1, 1 is free without bounds, 2 is peak with its maximum of 3.
  const ZVBCG::RangeList ranges = vqcomp::getDWorkRange(legacy, 0);
  EXPECT_EQ(boundsOf(ranges), (std::vector<std::tuple<RangeType, double, double>>{{RangeType::Design, -1, kInf}}));
  ASSERT_EQ(ranges.size(), 1U);
  EXPECT_EQ(ranges.front()->getBlockHandle(), legacy->getHandle());
  EXPECT_TRUE(vqcomp::getDWorkRange(legacy, 1).empty());
  // Each range names the work vector that it bounds.
  const ZVBCG::RangeList peak = vqcomp::getDWorkRange(legacy, 2);
  ASSERT_EQ(peak.size(), 1U);
  const auto* range = dynamic_cast<const ZVBCG::DWorkRange*>(peak.front().get());
  // The cast gives null for a range of another class, so this has to stop the test before the
  // pointer is used.
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->getDWorkIndex(), 2);
}

TEST(DesignRanges, OfAWorkVectorOfACopyNameTheBlockItWasCopiedFrom) {
  // The two blocks are given different bounds on purpose of telling them apart: legacy has a
  // minimum of -1, copy a maximum of 2. The expected -kInf to 2 therefore comes from the copy's
  // own work vector, while the block handle is that of legacy.
  const auto model = [](bool enabled) {
    return fmt::format(R"("settings": {{"derivedRanges": {}}}, "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "legacy", "type": "Opaque", "inputs": ["u"], "dworks": [{{"name": "acc", "min": -1}}]}},
      {{"name": "copy", "type": "Opaque", "inputs": ["legacy"], "synthesizedReason": 11, "originalBlock": "legacy",
        "dworks": [{{"name": "acc", "max": 2}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["copy"]}}])",
                       enabled);
  };
  const TestBuild build(model(true), Phase::Compiled);
  const ZVBCG::RangeList ranges = vqcomp::getDWorkRange(build.block("copy"), 0);
  EXPECT_EQ(boundsOf(ranges), (std::vector<std::tuple<RangeType, double, double>>{{RangeType::Design, -kInf, 2}}));
  ASSERT_EQ(ranges.size(), 1U);
  EXPECT_EQ(ranges.front()->getBlockHandle(), build.block("legacy")->getHandle());

  const TestBuild unranged(model(false), Phase::Compiled);
  EXPECT_TRUE(vqcomp::getDWorkRange(unranged.block("copy"), 0).empty());
}

TEST(DesignRanges, OfASelectorThatTheEngineAddedAreThoseOfTheElementItSelects) {
  // The outputs of pick have no bounds of their own, and they select the elements in reverse
  // order, so a mix-up of port number and element index would show: port 0 has to give the maximum
  // of b, 7.
  const TestBuild build(R"("settings": {"derivedRanges": true},
    "types": [{"name": "Pair", "kind": "Bus", "elements": [{"name": "a", "type": "double", "min": -2},
                                                          {"name": "b", "type": "double", "max": 7}]}],
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"type": "Pair"}]},
      {"name": "pick", "type": "BusCreator", "inputs": ["u"], "synthesizedReason": 1, "selectedBusElements": [2, 1],
       "outputs": [{}, {}]},
      {"name": "y", "type": "Outport", "inputs": ["pick"]},
      {"name": "z", "type": "Outport", "inputs": [{"block": "pick", "port": 1}]}])",
                        Phase::Compiled);
  // Element 0 is the bus itself, so 2 is "b" and 1 is "a".
  EXPECT_EQ(boundsOf(vqcomp::getOutputRange(build.block("pick"), 0, -1, -1)),
            (std::vector<std::tuple<RangeType, double, double>>{{RangeType::Design, -kInf, 7}}));
  EXPECT_EQ(boundsOf(vqcomp::getOutputRange(build.block("pick"), 1, -1, -1)),
            (std::vector<std::tuple<RangeType, double, double>>{{RangeType::Design, -2, kInf}}));
}

/// A run-time parameter takes the design range of the dialog parameter behind it; one without a bound has none.
TEST(DesignRanges, OfARunTimeParameterComeFromItsDialogParameter) {
  // `bounds` is put straight after the parameter's value, so it must be empty or start with a
  // comma.
  const auto rangesOf = [](bool enabled, std::string_view bounds) {
    const TestBuild build(fmt::format(R"("settings": {{"derivedRanges": {}}}, "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 2{}}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                      enabled, bounds),
                          Phase::Compiled);
    const ZVBCG::RangeList ranges = vqcomp::getParamRange(build.block("g")->getCompRTP(0));
    for (const auto& range : ranges)
      EXPECT_EQ(range->getBlockHandle(), build.block("g")->getHandle());
    // The build and its ranges end with this call. What goes out are tuples that hold copies of
    // the numbers, so the callers can compare them afterwards.
    return boundsOf(ranges);
  };
  EXPECT_THAT(rangesOf(true, R"(, "min": 0)"), testing::ElementsAre(std::tuple(RangeType::Design, 0.0, kInf)));
  EXPECT_THAT(rangesOf(true, R"(, "min": -1, "max": 4)"),
              testing::ElementsAre(std::tuple(RangeType::Design, -1.0, 4.0)));
  EXPECT_THAT(rangesOf(true, ""), testing::IsEmpty());
  EXPECT_THAT(rangesOf(false, R"(, "min": 0)"), testing::IsEmpty());
  // Only a value computed from exactly one dialog parameter that the block has takes its range.
  EXPECT_THAT(rangesOf(true, R"(, "min": 0, "dialogParameters": [0, 1])"), testing::IsEmpty());
  // The three cases differ from the first one above only in the dialogParameters list: two
  // indices, none, and an index 3 in a block that the model gives one parameter.
  EXPECT_THAT(rangesOf(true, R"(, "min": 0, "dialogParameters": [])"), testing::IsEmpty());
  EXPECT_THAT(rangesOf(true, R"(, "min": 0, "dialogParameters": [3])"), testing::IsEmpty());
}

TEST(DesignRanges, OfAConditionalOutputThatReachesItsOutportNeedTheRangeToHold) {
  // While the subsystem does not run, its output shows the initial value, which need not lie in the range.
  for (const bool held : {false, true}) {
    // The two passes differ only in rangeHeld. The EnablePort makes the subsystem conditional, and
    // its Outport passes the output of g on to the root.
    const TestBuild build(fmt::format(R"("settings": {{"derivedRanges": true}}, "blocks": [
        {{"name": "u", "type": "Inport"}}, {{"name": "on", "type": "Inport"}},
        {{"name": "sub", "type": "SubSystem", "code": "function", "inputs": ["u", "on"], "blocks": [
          {{"name": "x", "type": "Inport"}}, {{"name": "enable", "type": "EnablePort", "outputs": []}},
          {{"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{{"max": 5, "rangeHeld": {}}}]}},
          {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["sub"]}}])",
                                      held),
                          Phase::Compiled);
    const ZVBCG::RangeList ranges = vqcomp::getOutputRange(build.block("sub/g"), 0, -1, -1);
    if (held)
      EXPECT_EQ(boundsOf(ranges), (std::vector<std::tuple<RangeType, double, double>>{{RangeType::Design, -kInf, 5}}));
    else
      EXPECT_TRUE(ranges.empty());
  }
}

TEST(DesignRanges, TakeInTheRangeOfTheTypeToWhichTheUserLockedTheOutput) {
  // `feature` sets LockDataTypeMode, `lock` the LockScale parameter, and `answer` lists what the
  // environment's outputRangeInfo function returns. `derived` adds fields to the output after its
  // max, so it must be empty or start with a comma.
  const auto rangesOf = [](std::string_view feature, std::string_view lock, std::string_view answer,
                           std::string_view derived) {
    // Without a lock, the block has no LockScale parameter.
    const std::string lockScale = lock.empty() ? "" : fmt::format(R"(, "LockScale": {{"value": {}}})", lock);
    const TestBuild build(fmt::format(R"("settings": {{"derivedRanges": true}}, "features": {{"LockDataTypeMode": {}}},
      "environment": {{"functions": {{"Vequor.FixedPointAutoscaler.outputRangeInfo": [{{"outputs": [{}]}}]}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{{"min": 0, "max": 5 {}}}],
         "parameters": {{"Gain": {{"value": 2}}{}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                      feature, answer, derived, lockScale),
                          Phase::Compiled);
    return boundsOf(vqcomp::getOutputRange(build.block("g"), 0, -1, -1));
  };
  using Bounds = std::vector<std::tuple<RangeType, double, double>>;
  const Bounds designOnly = {{RangeType::Design, 0, 5}};
  // The locked type's range is a derived one; it widens a derived range that the output already has.
  EXPECT_EQ(rangesOf("1", "1", "1, -2, 3", ""), (Bounds{{RangeType::Design, 0, 5}, {RangeType::Derived, -2, 3}}));
  // The output's own 1 to 4 and the locked type's -2 to 3 are joined by taking the lower minimum
  // and the higher maximum, which gives -2 to 4. The design range of 0 to 5 stays as it is.
  EXPECT_EQ(rangesOf("1", "1", "1, -2, 3", R"(, "derivedMin": 1, "derivedMax": 4)"),
            (Bounds{{RangeType::Design, 0, 5}, {RangeType::Derived, -2, 4}}));
  // This case and the next three each change one input of the first one, and each time the derived
  // range is gone: the first value of the answer is 0, the lock is 0, the feature is off, or the
  // block has no LockScale.
  EXPECT_EQ(rangesOf("1", "1", "0, -2, 3", ""), designOnly);
  EXPECT_EQ(rangesOf("1", "0", "1, -2, 3", ""), designOnly);
  EXPECT_EQ(rangesOf("0", "1", "1, -2, 3", ""), designOnly);
  EXPECT_EQ(rangesOf("1", "", "1, -2, 3", ""), designOnly);
}

TEST(DesignRanges, OfAWorkspaceParameterComeFromItsObject) {
  // `object` continues the parameter object after its class, so the bounds belong to the object of
  // K in the workspace, not to the Gain that refers to it.
  const auto rangesOf = [](std::string_view object) {
    const TestBuild build(fmt::format(R"("settings": {{"derivedRanges": true}},
      "workspace": {{"K": {{"value": 2, "object": {{"class": "Vequor.Parameter" {}}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                      object),
                          Phase::ParametersCollected);
    const ZVBCG::RangeList ranges = vqcomp::getParamObjectRanges(build.tableParameter("K"));
    // For an object without bounds the list is empty and this loop checks nothing; the IsEmpty
    // case below covers that.
    for (const auto& range : ranges)
      EXPECT_NE(dynamic_cast<const ZVBCG::ParamObjectRange*>(range.get()), nullptr);
    return boundsOf(ranges);
  };
  EXPECT_THAT(rangesOf(R"(, "min": 0, "max": 4)"), testing::ElementsAre(std::tuple(RangeType::Design, 0.0, 4.0)));
  EXPECT_THAT(rangesOf(R"(, "max": 4)"), testing::ElementsAre(std::tuple(RangeType::Design, -kInf, 4.0)));
  EXPECT_THAT(rangesOf(""), testing::IsEmpty());

  // A structure's ranges are those of its elements.
  const TestBuild bus(R"("settings": {"derivedRanges": true},
    "types": [{"name": "Bounded", "kind": "Bus", "elements": [{"name": "a", "type": "double", "max": 3}]}],
    "workspace": {"P": {"value": {"a": 1}, "type": "Bounded", "object": {"class": "Vequor.Parameter"}}},
    "blocks": [{"name": "c", "type": "Constant", "outputs": [{"type": "Bounded"}], "parameters": {"Value": {"variable": "P"}}},
      {"name": "y", "type": "Outport", "inputs": ["c"]}])",
                      Phase::ParametersCollected);
  // The object of P has no min or max itself. The one range comes from its type Bounded, whose
  // element a has a maximum of 3, and so it is a bus range rather than a ParamObjectRange.
  const ZVBCG::RangeList ranges = vqcomp::getParamObjectRanges(bus.tableParameter("P"));
  ASSERT_EQ(ranges.size(), 1U);
  EXPECT_NE(dynamic_cast<const ZVBCG::BusObjectRange*>(ranges.front().get()), nullptr);
}

} // namespace
} // namespace test
