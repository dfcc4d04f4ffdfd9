/*
 * Checks the assignments generated when a block parameter holding a structure initialises a
 * virtual bus. Each test builds a JSON model around one delay, lets ZVBCGBusParameterBlock write
 * into the delay's output function, and compares the printed function with the expected text. The
 * tests vary the type of the inner bus, its last leaf and the compile phase. The builder needs the
 * output function to be begun first and, for its assignments, variables that exist only once var
 * groups are made.
 */
#include "engine/blocks/VQBlock.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGBusParameterBlock.h"

#include <fmt/format.h>

namespace test {
namespace {

// Holds c but no d, so the bus leaf d has no partner in the initial condition. The five elements
// of c match the 2 + 3 that the Mux joins.
constexpr std::string_view kStructInner =
    R"({"name": "Inner", "kind": "Struct", "elements": [{"name": "c", "type": "double", "dims": [5]}]})";
// Has the same c as Inner plus a d, so a sub-bus of this type cannot be filled by copying an Inner
// whole.
constexpr std::string_view kBusPair =
    R"({"name": "Pair", "kind": "Bus", "elements": [{"name": "c", "type": "double", "dims": [5]},
                                                    {"name": "d", "type": "double"}]})";

/// A delay whose structure-valued initial condition {a, b: Inner} meets the bus {a, b: {c, d}} that enters it; the
/// inner Bus Creator is virtual unless it is given a bus type.
std::string busModel(std::string_view types, std::string_view innerBusType = "", std::string_view extra = "",
                     std::string_view leafType = "double") {
  // The result is passed to the outer format call as an argument, so its braces are not parsed
  // again. That is why the virtual branch has single braces and only the branch that is itself a
  // format string doubles them.
  const std::string inner = innerBusType.empty()
                                ? R"("virtual": true, "outputs": [{"type": "double", "dims": [6], "label": "inner"}])"
                                : fmt::format(R"("outputs": [{{"type": "{}", "label": "inner"}}])", innerBusType);
  // The extra text follows the model name directly, so it must bring its own leading comma. The
  // types must define Inner, because IC refers to it, and must not end in a comma. Widths have to
  // agree: c is 2 + 3 = 5, the inner bus 5 + 1 = 6, the whole bus 1 + 6 = 7.
  return fmt::format(R"({{"name": "m" {},
    "types": [{},
      {{"name": "IC", "kind": "Struct", "elements": [{{"name": "a", "type": "double"}}, {{"name": "b", "type": "Inner"}}]}}],
    "blocks": [
      {{"name": "a", "type": "Inport", "outputs": [{{"type": "double", "label": "a"}}]}},
      {{"name": "c1", "type": "Inport", "outputs": [{{"type": "double", "dims": [2]}}]}},
      {{"name": "c2", "type": "Inport", "outputs": [{{"type": "double", "dims": [3]}}]}},
      {{"name": "d", "type": "Inport", "outputs": [{{"type": "{}", "label": "d"}}]}},
      {{"name": "cmux", "type": "Mux", "virtual": true, "inputs": ["c1", "c2"],
       "outputs": [{{"type": "double", "dims": [5], "label": "c"}}]}},
      {{"name": "inner", "type": "BusCreator", "inputs": ["cmux", "d"], {}}},
      {{"name": "bus", "type": "BusCreator", "virtual": true, "inputs": ["a", "inner"],
       "outputs": [{{"type": "double", "dims": [7]}}], "busElementNames": ["", "b"]}},
      {{"name": "delay", "type": "UnitDelay", "inputs": ["bus"], "outputs": [{{"type": "double", "dims": [7]}}],
       "parameters": {{"InitialCondition": {{"type": "IC", "value": {{"a": 1, "b": {{"c": [1, 2, 3, 4, 5]}}}}}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["delay"]}}]}})",
                     extra, types, leafType, inner);
}

// Returns the printed output function of the delay after its parameter 0 has been expanded. The
// model is built as far as var groups, since the assignments need variables on both sides.
std::string busParameterCode(const std::string& model) {
  const TestBuild build(model, Phase::VarGroupsMade);
  ZVBCG::ZVBBlock* block = build.model()->getZVBContext()->getZVBBlockForVQBlock(build.block("delay"));
  // Opens the function that the builder adds its assignments to and that is printed below, so it
  // has to come before the build call.
  block->beginFcn(VQCG::OUTPUT_FCN);
  ZVBCGBusParameterBlock(block, build.block("delay"), /*prmIdx=*/0).BuildCGIRForVirtualBusParameter(0);
  return CG::toString(block->getFcn(VQCG::OUTPUT_FCN));
}

// Depth first: a, then b.c over its two regions, then b.d, which the structure lacks and so takes ground.
constexpr std::string_view kLeafByLeaf = "Output() {\n"
                                         "  delay_U0_R0 = delay_InitialCondition.a;\n"
                                         "  delay_U0_R0 = (real_T[2])delay_InitialCondition.b.c[0 .. 1];\n"
                                         "  delay_U0_R0 = (real_T[3])delay_InitialCondition.b.c[2 .. 4];\n"
                                         "  delay_U0_R0 = 0;\n"
                                         "}\n";

// The Mux splits c by source: c1 gives elements 0 to 1 and c2 elements 2 to 4, hence two slices of
// one field.
TEST(BusParameterBlock, EachLeafTakesItsFieldRegionByRegionAndAMissingFieldTakesGround) {
  EXPECT_EQ(busParameterCode(busModel(kStructInner)), kLeafByLeaf);
}

TEST(BusParameterBlock, ANonVirtualSubBusTakesItsSubStructureWholeOrFieldByField) {
  struct Case {
    std::string_view name, types, innerBusType, extra, code;
  };
  // A named string, because the cases keep only views of it; a temporary would be gone before the
  // loop reads them.
  const std::string otherTypes = fmt::format("{}, {}", kStructInner, kBusPair);
  // With the matching type, b is copied in one assignment. With Pair, the whole sub-bus is
  // grounded first and then c is copied over it, so d, which Inner lacks, keeps its ground. Under
  // the feature the same Pair model gives the code of a virtual inner bus.
  const Case cases[] = {
      {"the sub-structure's own type",
       R"({"name": "Inner", "kind": "Bus", "elements": [{"name": "c", "type": "double", "dims": [5]}]})", "Inner", "",
       "Output() {\n  delay_U0_R0 = delay_InitialCondition.a;\n  delay_U0_R0 = delay_InitialCondition.b;\n}\n"},
      {"another type", otherTypes, "Pair", "",
       "Output() {\n  delay_U0_R0 = delay_InitialCondition.a;\n  delay_U0_R0 = ground;\n"
       "  delay_U0_R0.c = delay_InitialCondition.b.c;\n}\n"},
      {"kept virtual by the feature", otherTypes, "Pair", R"(, "features": {"VirtualBusSupportNonvirtualSubbus": 1})",
       kLeafByLeaf},
  };
  for (const Case& c : cases)
    EXPECT_EQ(busParameterCode(busModel(c.types, c.innerBusType, c.extra)), c.code) << c.name;

  // A sub-bus whose creator the compile reduced away has no variable to copy into.
  std::string reduced = busModel(cases[0].types, "Inner");
  // Must match the text in busModel character for character, spaces included; otherwise find
  // returns npos and replace throws std::out_of_range.
  const std::string creator = R"("name": "inner", "type": "BusCreator",)";
  reduced.replace(reduced.find(creator), creator.size(), creator + R"( "removed": true,)");
  EXPECT_EQ(busParameterCode(reduced), "Output() {\n  delay_U0_R0 = delay_InitialCondition.a;\n}\n");
}

// The ground of a leaf that the structure lacks: the default literal of an enumeration, and 0 for fixed point; a
// function-call leaf is skipped.
TEST(BusParameterBlock, AMissingLeafTakesTheGroundOfItsType) {
  // The default literal High is neither the first one nor the one with value 0, so the expected
  // text tells a real default from a plain zero. Each model defines both types, and only the leaf
  // type passed to busModel selects which is used.
  const std::string types = fmt::format(R"({}, {{"name": "Mode", "kind": "Enum", "defaultLiteral": "High",
      "literals": [{{"name": "Low", "value": 0}}, {{"name": "High", "value": 1}}]}},
    {{"name": "F", "kind": "Fixed", "isSigned": true, "wordLength": 16, "fractionLength": 4}})",
                                        kStructInner);
  // Stops before the closing brace, so that each expectation can add its own line for d, or none.
  const std::string_view common = "Output() {\n"
                                  "  delay_U0_R0 = delay_InitialCondition.a;\n"
                                  "  delay_U0_R0 = (real_T[2])delay_InitialCondition.b.c[0 .. 1];\n"
                                  "  delay_U0_R0 = (real_T[3])delay_InitialCondition.b.c[2 .. 4];\n";
  EXPECT_EQ(busParameterCode(busModel(types, "", "", "Mode")), std::string(common) + "  delay_U0_R0 = High;\n}\n");
  EXPECT_EQ(busParameterCode(busModel(types, "", "", "F")), std::string(common) + "  delay_U0_R0 = 0;\n}\n");
  // A function-call signal has no value to take.
  EXPECT_EQ(busParameterCode(busModel(types, "", "", "fcn_call")), std::string(common) + "}\n");
}

TEST(BusParameterBlock, ARegionWithoutAVariableIsAnInternalError) {
  // Before var groups are made no source has a variable, so the event answers null.
  TestBuild build(busModel(kStructInner), Phase::Compiled);
  ZVBCG::ZVBBlock* block = build.model()->getZVBContext()->getZVBBlockForVQBlock(build.block("delay"));
  block->beginFcn(VQCG::OUTPUT_FCN);
  // Constructed outside the expectation, so only a throw from the build call itself can satisfy
  // it.
  ZVBCGBusParameterBlock builder(block, build.block("delay"), /*prmIdx=*/0);
  EXPECT_THROW(builder.BuildCGIRForVirtualBusParameter(0), vq::InternalError);
  // The failed check is recorded by the build as well as thrown; exactly one such record is
  // expected.
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("has a variable to assign")));
}

} // namespace
} // namespace test
