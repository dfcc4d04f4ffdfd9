/*
 * Builds a small model from JSON text, reads the opaque function regions out of its code
 * descriptor and compares them with the expected list. Both tests use the same model text and
 * differ only in one extra setting, so a change to that text affects both.
 */
#include "cgmodel/CGModel.h"
#include "descriptor/DescriptorModel.h"
#include "descriptor/Regions.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// A model that publishes f(p, q) -> y, where p is a structure whose members only access functions reach; `more` adds
/// to the settings.
std::string publishing(std::string_view more = "") {
  // The text passes through fmt::format, so literal braces are doubled and the single {} after the
  // last setting receives `more`. That argument must be empty or start with a comma: `, "autosar":
  // true` yields `"controlsImplementation": true, "autosar": true}`.
  return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true, "controlsImplementation": true {}}},
    "features": {{"VQCGDDSStructTypes": 1}}, "hooks": {{"DDSStructAccessFcnTx": 1}},
    "types": [{{"name": "Pair", "kind": "Bus", "hasObject": true, "headerFile": "pair.h",
                "elements": [{{"name": "a", "type": "double"}}, {{"name": "b", "type": "double"}}]}}],
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
       "callableFunctionIsGlobal": true, "blocks": [
         {{"name": "p", "type": "ArgIn", "outputs": [{{"type": "Pair"}}]}},
         {{"name": "t", "type": "Terminator", "inputs": ["p"]}},
         {{"name": "q", "type": "ArgIn"}},
         {{"name": "y", "type": "ArgOut", "inputs": ["q"]}}]}},
      {{"name": "g", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "g",
       "callableFunctionIsGlobal": true, "blocks": [
         {{"name": "c", "type": "Constant", "outputs": [{{"type": "Pair"}}]}},
         {{"name": "r", "type": "ArgOut", "inputs": ["c"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["u"]}}]}})",
                     more);
}

// Flat copy of one record, with defaulted equality so that whole vectors can be compared.
struct Region {
  std::string function, path, argument;
  ZVB_CORE::ModelingElementType kind;
  int index;
  bool operator==(const Region&) const = default;
};

std::vector<Region> regionsOf(const TestBuild& build) {
  std::vector<Region> regions;
  // Keeps the descriptor's order, which the comparison in the first test therefore checks too.
  for (const auto& record : build.model()->getCGModel()->getCodeDescriptor()->getVequorFunctionOpaqueRegions())
    regions.push_back({record->getVequorFunctionName(), record->getFullPathToVequorFunction(), record->getArgName(),
                       record->getOpaqueRegion()->getElementType(), record->getOpaqueRegion()->getIndex()});
  return regions;
}

TEST(FunctionOpaqueRegions, DescribeTheArgumentsOfPublishedFunctionsWhoseLayoutTheCodeHides) {
  // Two records are expected: the Pair input p of f appears as rtu_p, and the Pair output r of g
  // as rty_r, each with index 0.
  const TestBuild build(publishing());
  // q and y show their layout, and so get no record.
  EXPECT_EQ(regionsOf(build),
            (std::vector<Region>{{"f", "m/f", "rtu_p", ZVB_CORE::ModelingElementType::RootInport, 0},
                                 {"g", "m/g", "rty_r", ZVB_CORE::ModelingElementType::RootOutport, 0}}));
}

TEST(FunctionOpaqueRegions, AreLeftToTheRunTimeEnvironmentOfAutosar) {
  // The model is otherwise unchanged, so f and g still have their Pair arguments and the setting
  // alone must empty the list.
  EXPECT_THAT(regionsOf(TestBuild(publishing(R"(, "autosar": true)"))), testing::IsEmpty());
}

} // namespace
} // namespace test
