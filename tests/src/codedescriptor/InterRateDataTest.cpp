// The data that rate transitions near the top of a model carry from one rate to another, described only in a build
// that may exit early.

#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

using nlohmann::json;

// A rate transition at the root, one in a subsystem at the root, and one two levels down.
constexpr std::string_view kTransitions = R"(
  "rates": [{"period": 0.01}, {"period": 0.1}],
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "top", "type": "RateTransition", "inputs": ["u"], "rate": 1, "rates": {"inputs": [0], "outputs": [1]}},
    {"name": "outer", "type": "SubSystem", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "middle", "type": "RateTransition", "inputs": ["in"], "rate": 1,
       "rates": {"inputs": [0], "outputs": [1]}},
      {"name": "inner", "type": "SubSystem", "inputs": ["in"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "deep", "type": "RateTransition", "inputs": ["in"], "rate": 1},
        {"name": "out", "type": "Outport", "inputs": ["deep"]}
      ]},
      {"name": "a", "type": "Outport", "inputs": ["middle"]},
      {"name": "b", "type": "Outport", "inputs": ["inner"]}
    ]},
    {"name": "y", "type": "Outport", "inputs": ["top"], "rate": 1},
    {"name": "z", "type": "Outport", "inputs": [{"block": "outer", "port": 0}], "rate": 1},
    {"name": "w", "type": "Outport", "inputs": [{"block": "outer", "port": 1}], "rate": 1}
  ])";

// The feature is a member followed by a comma, so the members of kTransitions continue the same
// list. They are appended after formatting because their single braces would be read as
// placeholders by fmt::format.
std::string withEarlyExit(int value) {
  return fmt::format(R"("features": {{"ZVBCGCodeInfoEarlyExit": {}}},)", value) + std::string(kTransitions);
}

// The model holds three transitions, but "deep" lies two subsystems down, so two entries are
// expected.
TEST(InterRateData, TransitionsAtTheRootAndOneLevelDownAreDescribedWhenTheBuildMayExitEarly) {
  TestBuild build(withEarlyExit(1));
  const json descriptor = build.descriptor();
  const json& entries = descriptor["interRateData"];
  // The count is asserted before the entries are indexed, and it is also what shows that "deep" is
  // absent.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["graphicalName"], "top");
  EXPECT_EQ(entries[1]["graphicalName"], "middle");
  EXPECT_EQ(entries[0]["kind"], "ReadWriteDataInterface");
  EXPECT_EQ(entries[0]["dataStoreKind"], 1);
  EXPECT_EQ(entries[0]["implementation"]["identifier"], "top");
  // Read at the rate of the input, written at that of the output.
  const json& timings = descriptor["timings"];
  // Follows a reference to the timing whose id equals it. A reference that matches no timing gives
  // -1.0, which equals neither period of the model, so the comparison fails.
  const auto periodOf = [&](const json& reference) {
    for (const json& timing : timings)
      if (timing.value("id", "") == reference["ref"])
        return timing["period"].get<double>();
    return -1.0;
  };
  // For "top" the input has rate 0 and the output rate 1, so the reader leads to the period 0.01
  // and the writer to 0.1.
  EXPECT_EQ(periodOf(entries[0]["readers"][0]), 0.01);
  EXPECT_EQ(periodOf(entries[0]["writers"][0]), 0.1);
}

// Data that leave an asynchronous task are read at the asynchronous rate.
TEST(InterRateData, ATransitionFromAnAsynchronousRateIsReadAtThatRate) {
  const json descriptor = TestBuild(R"("features": {"ZVBCGCodeInfoEarlyExit": 1},
    "rates": [{"period": 0.01}, {"period": 0.1}, {"kind": "Async", "task": "isr"}],
    "blocks": [
      {"name": "u", "type": "Inport", "rate": 2},
      {"name": "top", "type": "RateTransition", "inputs": ["u"], "rate": 1, "rates": {"inputs": [2], "outputs": [1]}},
      {"name": "y", "type": "Outport", "inputs": ["top"], "rate": 1}
    ])")
                              .descriptor();
  // With at(0) an empty list throws and fails the test, where an unchecked index would read past
  // its end.
  const json& entry = descriptor["interRateData"].at(0);
  // An unmatched reference gives an empty string, which is neither of the modes expected below.
  const auto modeOf = [&](const json& reference) {
    for (const json& timing : descriptor["timings"])
      if (timing.value("id", "") == reference["ref"])
        return timing["mode"].get<std::string>();
    return std::string();
  };
  // The input of "top" has rate 2, the "Async" one, and its output rate 1, with the period 0.1.
  EXPECT_EQ(modeOf(entry["readers"].at(0)), "Asynchronous");
  EXPECT_EQ(modeOf(entry["writers"].at(0)), "Periodic");
}

// The list of parameters must be the same with the flag off and on: a parameter described a second
// time would raise the count above two.
TEST(InterRateData, AnEarlyExitBuildDescribesItsParametersOnceWhileCompiling) {
  for (const int value : {0, 1}) {
    // The array is held by value, since the build and its descriptor are temporaries that end with
    // this statement.
    const json parameters =
        TestBuild(example("multirate", fmt::format(R"("features": {{"ZVBCGCodeInfoEarlyExit": {}}})", value)))
            .descriptor()["parameters"];
    ASSERT_EQ(parameters.size(), 2u) << value;
    EXPECT_EQ(parameters[0]["graphicalName"], "Dialog:Gain");
    EXPECT_EQ(parameters[1]["graphicalName"], "Dialog:InitialValue");
  }
}

// The model is the one that gives two entries for the value 1. The value 2 shows that being
// nonzero is not enough.
TEST(InterRateData, NoEntriesUnlessTheFlagIsExactlyOne) {
  for (const int value : {0, 2})
    EXPECT_FALSE(TestBuild(withEarlyExit(value)).descriptor().contains("interRateData")) << value;
}

} // namespace
} // namespace test
