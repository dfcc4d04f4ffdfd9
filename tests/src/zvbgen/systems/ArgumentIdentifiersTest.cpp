/*
 * Compiles small models written as JSON and checks two things about the arguments of the callable
 * function f: the identifiers its derived code uses, and whether its flat argument types keep
 * symbolic dimensions. The tests build a model up to the compiled phase, find f in the function
 * catalog of the compiled result and query it there. The naming cases share one model text and
 * vary its visibility, mapping or block settings, so a change to that text or to its block order
 * affects them together.
 */
#include "engine/functions/FunctionCatalog.h"
#include "ir/Type.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/systems/SystemArguments.h"

namespace test {
namespace {

/// A model that defines and calls f(a, b) -> y, reached through a function port when `visibility` says so, whose
/// code mapping gives f a prototype and `names` for the arguments of the derived code.
std::string definingF(std::string_view visibility, std::string_view names, std::string_view output = "") {
  // The result is a list of JSON members without the enclosing braces, so a caller that wants to
  // parse and edit it must add them. Doubled braces are literal ones for fmt. A non-empty `names`
  // has to end with a comma because "prototype" follows it, and a non-empty `output` has to start
  // with one because it extends the members of y.
  return fmt::format(R"("settings": {{"embeddedTarget": true}},
    "callableFunctions": {{"f": {{"visibility": "{}"}}}},
    "codeMapping": {{"functions": [{{"block": "f", {} "prototype": {{"name": "add",
      "arguments": [{{"name": "a"}}, {{"name": "b"}}, {{"name": "y"}}]}}}}]}},
    "blocks": [
      {{"name": "in0", "type": "Inport"}}, {{"name": "in1", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
       "callableFunctionIsGlobal": true, "blocks": [
         {{"name": "a", "type": "ArgIn"}}, {{"name": "b", "type": "ArgIn"}},
         {{"name": "s", "type": "Sum", "inputs": ["a", "b"]}}, {{"name": "y", "type": "ArgOut", "inputs": ["s"]{}}}]}},
      {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0", "in1"]}},
      {{"name": "out", "type": "Outport", "inputs": ["call"]}}])",
                     visibility, names, output);
}

std::vector<std::string> identifiersOfF(const TestBuild& build) {
  // The catalog entry is dereferenced unchecked, so the model has to define f. Inputs come before
  // outputs in the result.
  return VQCG::getArgZVBIdentifiers(build.compiled(),
                                    *vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f"));
}

TEST(ArgumentIdentifiers, FollowTheMappingsNamesOfAPortFunctionAndAreRegisteredOtherwise) {
  constexpr std::string_view kNames = R"("inputArguments": ["first", "second"], "outputArguments": ["sum"],)";
  {
    const TestBuild build(definingF("Port", kNames), Phase::Compiled);
    EXPECT_EQ(identifiersOfF(build), (std::vector<std::string>{"first", "second", "sum"}));
  }
  {
    // Without names of its own the mapping keeps those of the function.
    const TestBuild build(definingF("Port", ""), Phase::Compiled);
    EXPECT_EQ(identifiersOfF(build), (std::vector<std::string>{"a", "b", "y"}));
  }
  {
    // A class takes the names from its own mapping.
    nlohmann::json model = nlohmann::json::parse("{" + definingF("Port", kNames) + "}");
    model["name"] = "m";
    model["settings"]["cppClass"] = true;
    // Index 2 is f, after the two Inport blocks.
    model["blocks"][2]["code"] = "reusable";
    // The code mapping stays in place with first, second and sum, so getting left, right and total
    // shows which mapping was read.
    model["cppMapping"]["functions"] = model["codeMapping"]["functions"];
    model["cppMapping"]["functions"][0]["inputArguments"] = {"left", "right"};
    model["cppMapping"]["functions"][0]["outputArguments"] = {"total"};
    const TestBuild build(model.dump(), Phase::Compiled);
    EXPECT_EQ(identifiersOfF(build), (std::vector<std::string>{"left", "right", "total"}));
  }
  {
    // A port function that the mapping gives no prototype has registered identifiers.
    nlohmann::json model = nlohmann::json::parse("{" + definingF("Port", kNames) + "}");
    model["name"] = "m";
    // The inputArguments and outputArguments entries remain, which shows that names without a
    // prototype have no effect.
    model["codeMapping"]["functions"][0].erase("prototype");
    const TestBuild build(model.dump(), Phase::Compiled);
    EXPECT_EQ(identifiersOfF(build), (std::vector<std::string>{"rtu_a", "rtu_b", "rty_y"}));
  }
  {
    // Names and prototype are the same as in the first case; only the visibility differs, and it
    // alone turns first, second, sum into rtu_a, rtu_b, rty_y.
    const TestBuild build(definingF("Global", kNames), Phase::Compiled);
    EXPECT_EQ(identifiersOfF(build), (std::vector<std::string>{"rtu_a", "rtu_b", "rty_y"}));
  }
  {
    // An output that has the name of an input is that input, passed in and out.
    nlohmann::json model = nlohmann::json::parse("{" + definingF("Global", "", R"(, "argumentName": "a")") + "}");
    model.erase("codeMapping");
    model["name"] = "m";
    const TestBuild build(model.dump(), Phase::Compiled);
    // Two identifiers stand for three argument blocks: y shares the entry of a, whose prefix
    // becomes rtuy_, and no rty_ entry follows.
    EXPECT_EQ(identifiersOfF(build), (std::vector<std::string>{"rtuy_a", "rtu_b"}));
  }
}

TEST(FlatArgumentTypes, KeepTheDimensionSymbolsOfAnArgumentWhereTheCodeKeepsThem) {
  for (const bool keepsSymbols : {true, false}) {
    // fmt writes the bool as true or false, which is also valid JSON. N equals the plain dimension
    // 3 used by in0 and the caller, so both sides of the call agree in size.
    const TestBuild build(fmt::format(R"("settings": {{"symbolicDimensions": {}}}, "dimensionSymbols": {{"N": 3}},
      "blocks": [{{"name": "in0", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
        {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
         "callableFunctionIsGlobal": true, "blocks": [
           {{"name": "a", "type": "ArgIn", "outputs": [{{"dims": [3], "symbolicDims": ["N"]}}]}},
           {{"name": "y", "type": "ArgOut", "inputs": ["a"]}}]}},
        {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"], "outputs": [{{"dims": [3]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["call"]}}])",
                                      keepsSymbols),
                          Phase::Compiled);
    // This is a copy, so clearing its symbols below leaves the catalog entry unchanged.
    VqFcnCallCompArgInfo argument =
        vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f")->getCompArgs().inputs.at(0);
    // The type is created anew from the given info on each call, so a later change to `argument`
    // shows up in the next result.
    const auto typeOf = [&](const VqFcnCallCompArgInfo& info) {
      return CG::MatrixType::cast(
          build.model()->getZVBTypeContext()->getCGTypeForIndex(VQCG::CreateFlatCGType(build.compiled(), info)));
    };
    const CG::MatrixType* type = typeOf(argument);
    // A null type ends the test here, before the dereferences below; the streamed flag tells which
    // pass failed.
    ASSERT_NE(type, nullptr) << keepsSymbols;
    EXPECT_EQ(type->hasSymbolicDimensions(), keepsSymbols);
    // The size is 3 in both passes, whether the dimension is held as N or as a plain number.
    EXPECT_EQ(type->numElements(), CG::Size64(3));
    // An argument without symbols of its own takes its plain dimensions.
    argument.symbolicDimsId = 0;
    // The pass that keeps symbols is where this differs from the first result: same argument and
    // settings, but no symbols once the id is 0.
    EXPECT_FALSE(typeOf(argument)->hasSymbolicDimensions());
  }
}

} // namespace
} // namespace test
