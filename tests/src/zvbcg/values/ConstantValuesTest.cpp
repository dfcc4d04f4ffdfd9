#include "engine/connectivity/Connectivity.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "ir/Printer.h"
#include "ir/Var.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>

namespace test {
namespace {

using ZVBCG::ZVBCGTypeVQ;

// With parameters inlined, a constant feeds a gain by a literal.
constexpr std::string_view kConstants = R"(
  "settings": {"parameterTuning": "Inlined"},
  "blocks": [
    {"name": "c", "type": "Constant", "rate": "constant", "outputs": [{"type": "int16", "dims": [2]}],
     "parameters": {"Value": {"value": [3, 5], "type": "int16", "dims": [2]}}},
    {"name": "k", "type": "Gain", "inputs": ["c"], "outputs": [{"type": "int16", "dims": [2]}],
     "parameters": {"Gain": {"value": 2, "type": "int16"}}},
    {"name": "y", "type": "Outport", "inputs": ["k"]}])";

TEST(ConstantValues, OfAnInputFedByAConstantAndOfAParameterThatIsNotTunable) {
  const TestBuild build(kConstants, Phase::Prepared);
  const VqeActSrcs sources = vqeGetActSrcs(build.block("k"), 0);
  ASSERT_EQ(sources.size(), 1u);
  const CG::Value* input = ZVBCGTypeVQ::getInputCGValueFromOneOfActSrcs(build.block("k"), &sources.front());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(CG::toString(input), "[3, 5]");

  const CG::Value* gain = ZVBCGTypeVQ::getBlockParamValue(build.block("k"), 0);
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(CG::toString(gain), "2");
}

TEST(ConstantValues, NoneForABlockParameterThatStaysTunableOrIsHeldAsAnArray) {
  std::string model(kConstants);
  model.replace(model.find("Inlined"), std::string_view("Inlined").size(), "AllTunable");
  const TestBuild build(model, Phase::Prepared);
  EXPECT_EQ(ZVBCGTypeVQ::getBlockParamValue(build.block("k"), 0), nullptr);

  // Of the blocks that read it, a B-Function block may hold its value as an array.
  std::string held(kConstants);
  const std::string_view gain = R"("type": "Gain", "inputs": ["c"], "outputs": [{"type": "int16", "dims": [2]}],
     "parameters": {"Gain": {"value": 2, "type": "int16")";
  std::string heldGain(gain);
  heldGain.replace(0, std::string_view(R"("type": "Gain")").size(), R"("type": "B-Function")");
  held.replace(held.find(gain), gain.size(), heldGain + R"(, "asArray": true)");
  const TestBuild asArray(held, Phase::Prepared);
  EXPECT_EQ(ZVBCGTypeVQ::getBlockParamValue(asArray.block("k"), 0), nullptr);

  // A value that is not finite has no constant either.
  std::string infinite(kConstants);
  const std::string_view finite = R"("Gain": {"value": 2, "type": "int16"})";
  infinite.replace(infinite.find(finite), finite.size(), R"("Gain": {"value": "Inf"})");
  const TestBuild notFinite(infinite, Phase::Prepared);
  EXPECT_EQ(ZVBCGTypeVQ::getBlockParamValue(notFinite.block("k"), 0), nullptr);
}

TEST(ConstantValues, OfAModelParameterHeldAsAnArrayDependOnWhatItHoldsAndOnTheTranslation) {
  // Variables of a storage class of their own stay tunable; a translation takes only blocks that the IR can write.
  constexpr std::string_view kModel = R"("settings": {{"translation": "{}"}},
    "types": [{{"name": "P", "kind": "Struct", "elements": [{{"name": "a", "type": "double"}}]}},
              {{"name": "Stamp", "kind": "DateTime", "isSigned": true, "wordLength": 16, "fractionLength": 0}}],
    "workspace": {{"S": {{"value": {{"a": 1}}, "type": "P", "asArray": true, "storageClass": "ExportedGlobal"}},
                  "A": {{"value": [1, 2], "dims": [2], "asArray": true, "storageClass": "ExportedGlobal"}},
                  "L": {{"value": 1, "type": "boolean", "asArray": true, "storageClass": "ExportedGlobal"}},
                  "C": {{"value": 1, "imag": 2, "asArray": true, "storageClass": "ExportedGlobal"}},
                  "T": {{"value": 7, "type": "Stamp", "asArray": true, "storageClass": "ExportedGlobal"}}}},
    "blocks": [{{"name": "zero", "type": "Ground", "irCapable": true}},
      {{"name": "a", "type": "Gain", "irCapable": true, "inputs": ["zero"], "parameters": {{"Gain": {{"variable": "A"}}}},
       "outputs": [{{"dims": [2]}}]}},
      {{"name": "l", "type": "Gain", "irCapable": true, "inputs": ["zero"], "parameters": {{"Gain": {{"variable": "L"}}}}}},
      {{"name": "c", "type": "Gain", "irCapable": true, "inputs": ["zero"], "parameters": {{"Gain": {{"variable": "C"}}}},
       "outputs": [{{"complex": true}}]}},
      {{"name": "t", "type": "Gain", "irCapable": true, "inputs": ["zero"], "parameters": {{"Gain": {{"variable": "T"}}}}}},
      {{"name": "yt", "type": "Outport", "irCapable": true, "inputs": ["t"]}},
      {{"name": "ya", "type": "Outport", "irCapable": true, "inputs": ["a"]}},
      {{"name": "yl", "type": "Outport", "irCapable": true, "inputs": ["l"]}},
      {{"name": "yc", "type": "Outport", "irCapable": true, "inputs": ["c"]}},
      {{"name": "s", "type": "Constant", "irCapable": true, "parameters": {{"Value": {{"variable": "S"}}}},
       "outputs": [{{"type": "P"}}]}},
      {{"name": "ys", "type": "Outport", "irCapable": true, "inputs": ["s"]}}])";
  const struct {
    std::string_view translation, variable;
    bool skipTunable;
    std::optional<std::string> value;
  } cases[] = {
      {"None", "A", false, "[1, 2]"},
      {"None", "A", true, std::nullopt},
      // A logical array, translated for a PLC or not, and a complex one.
      {"None", "L", false, "true"},
      {"PLC", "L", false, "true"},
      {"None", "C", false, "(1, 2)"},
      // A structure held as an array is a constant only to a translation, and then only when it is not tunable.
      {"None", "S", false, std::nullopt},
      {"PLC", "S", false, std::nullopt},
      // A number of a kind that is neither built in nor fixed point, such as a date and time, has no value here.
      {"None", "T", false, std::nullopt},
  };
  for (const auto& [translation, variable, skipTunable, value] : cases) {
    const TestBuild build(fmt::format(kModel, translation), Phase::ParametersCollected);
    const auto& table = build.compiled()->getParamRefTable()->table;
    const vqParam* parameter = build.tableParameter(variable);
    const auto entry = std::ranges::find(table, parameter, &vqAggParamTableEl::paramLink);
    ASSERT_NE(entry, table.end()) << variable;
    const CG::Value* constant = ZVBCGTypeVQ::getModelParamValue(
        build.compiled(), static_cast<int>(entry - table.begin()), skipTunable, ZVBCG::PreserveDimensions::No);
    EXPECT_EQ(constant ? std::optional(CG::toString(constant)) : std::nullopt, value)
        << translation << " " << variable << " " << skipTunable;
  }
}

TEST(ConstantValues, OfABlockParameterHeldAsAnArrayDependOnWhatItHoldsAndOnTheTranslation) {
  // With inlined parameters the table holds the blocks' own run-time parameters, which are not tunable.
  constexpr std::string_view kModel = R"("settings": {{"translation": "{}", "parameterTuning": "Inlined"}},
    "types": [{{"name": "P", "kind": "Struct", "elements": [{{"name": "a", "type": "double"}}]}}],
    "blocks": [{{"name": "zero", "type": "Ground", "irCapable": true}},
      {{"name": "c", "type": "B-Function", "irCapable": true, "inputs": ["zero"],
       "parameters": {{"Gain": {{"value": 1, "imag": 2, "asArray": true}}}}, "outputs": [{{"complex": true}}]}},
      {{"name": "yc", "type": "Outport", "irCapable": true, "inputs": ["c"]}},
      {{"name": "s", "type": "B-Function", "irCapable": true,
       "parameters": {{"Value": {{"value": {{"a": 1}}, "type": "P", "asArray": true}}}}, "outputs": [{{"type": "P"}}]}},
      {{"name": "ys", "type": "Outport", "irCapable": true, "inputs": ["s"]}}])";
  const struct {
    std::string_view translation, parameter;
    bool skipTunable;
    std::optional<std::string> value;
  } cases[] = {
      // A complex array is a constant only where tunable parameters are not skipped.
      {"None", "Gain", false, "(1, 2)"},
      {"None", "Gain", true, std::nullopt},
      // Of the structures held as arrays, a translation takes only those of workspace parameters.
      {"PLC", "Value", false, std::nullopt},
  };
  for (const auto& [translation, name, skipTunable, value] : cases) {
    const TestBuild build(fmt::format(kModel, translation), Phase::ParametersCollected);
    const auto& table = build.compiled()->getParamRefTable()->table;
    const vqParam* parameter = build.tableParameter(name);
    const auto entry = std::ranges::find(table, parameter, &vqAggParamTableEl::paramLink);
    ASSERT_NE(entry, table.end()) << name;
    ASSERT_EQ(gsp_paramType(parameter), RUN_TIME_PARAM);
    ASSERT_FALSE(gsp_isTunable(parameter));
    const CG::Value* constant = ZVBCGTypeVQ::getModelParamValue(
        build.compiled(), static_cast<int>(entry - table.begin()), skipTunable, ZVBCG::PreserveDimensions::No);
    EXPECT_EQ(constant ? std::optional(CG::toString(constant)) : std::nullopt, value)
        << translation << " " << name << " " << skipTunable;
  }
}

// A structure is one value of its parameter, so an infinite field does not keep it from being a constant; code cannot
// hold one, and the build stops, for an inlined block parameter and for the value that tuning of a model parameter in
// custom storage starts from alike.
TEST(ConstantValues, OfAStructureWithAFieldThatIsNotFiniteStopTheBuild) {
  constexpr std::string_view kModel = R"("settings": {{"parameterTuning": "{}"}},
    "types": [{{"name": "P", "kind": "Struct", "elements": [{{"name": "a", "type": "double"}},
                                                          {{"name": "b", "type": "double"}}]}}],
    "workspace": {{"S": {{"value": {{"a": 1, "b": "NaN"}}, "type": "P", "storageClass": "{}"}}}},
    "blocks": [{{"name": "s", "type": "Constant", "parameters": {{"Value": {{"variable": "S"}}}},
                 "outputs": [{{"type": "P"}}]}},
               {{"name": "y", "type": "Outport", "inputs": ["s"]}}])";
  const struct {
    std::string_view tuning, storageClass, name;
  } cases[] = {{"Inlined", "Auto", "Value"}, {"AllTunable", "Custom", "S"}};
  for (const auto& [tuning, storageClass, name] : cases) {
    const Refusal refusal = refusalOf(fmt::format(kModel, tuning, storageClass));
    EXPECT_EQ(refusal.id, "ZVB:codeGen:StructParameterHasNaNInfField") << tuning;
    EXPECT_THAT(refusal.arguments, testing::ElementsAre(name)) << tuning;
  }
}

TEST(ConstantValues, OfAnEnumeratedParameterOfSeveralElementsAreItsLiteralsInOrder) {
  const TestBuild build(R"("types": [{"name": "Mode", "kind": "Enum", "base": "int8",
      "literals": [{"name": "Low", "value": 0}, {"name": "High", "value": 1}]}],
    "workspace": {"M": {"value": [1, 0, 1], "type": "Mode", "dims": [3], "storageClass": "Custom"}},
    "blocks": [{"name": "c", "type": "Constant", "outputs": [{"type": "Mode", "dims": [3]}],
                "parameters": {"Value": {"variable": "M"}}},
               {"name": "y", "type": "Outport", "inputs": ["c"]}])",
                        Phase::VarGroupsMade);
  const CG::Value* value = ZVBCG::getVarInfo(build.tableParameter("M")->getCGVar()).tunableValue();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(CG::toString(value), "[High, Low, High]");
}

} // namespace
} // namespace test
