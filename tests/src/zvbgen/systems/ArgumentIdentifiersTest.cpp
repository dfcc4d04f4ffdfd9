#include "engine/functions/FunctionCatalog.h"
#include "support/TestBuild.h"
#include "vqcg_impl/systems/SystemArguments.h"

namespace test {
namespace {

/// A model that defines and calls f(a, b) -> y, reached through a function port when `visibility` says so, whose
/// code mapping gives f a prototype and `names` for the arguments of the derived code.
std::string definingF(std::string_view visibility, std::string_view names, std::string_view output = "") {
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
    const TestBuild build(definingF("Global", kNames), Phase::Compiled);
    EXPECT_EQ(identifiersOfF(build), (std::vector<std::string>{"rtu_a", "rtu_b", "rty_y"}));
  }
  {
    // An output that has the name of an input is that input, passed in and out.
    nlohmann::json model = nlohmann::json::parse("{" + definingF("Global", "", R"(, "argumentName": "a")") + "}");
    model.erase("codeMapping");
    model["name"] = "m";
    const TestBuild build(model.dump(), Phase::Compiled);
    EXPECT_EQ(identifiersOfF(build), (std::vector<std::string>{"rtuy_a", "rtu_b"}));
  }
}

} // namespace
} // namespace test
