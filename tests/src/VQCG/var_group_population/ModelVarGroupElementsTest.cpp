// The elements of the model's var groups that join coder data groups, and what such a group must be to hold them.
#include "support/TestBuild.h"

namespace test {
namespace {

/// Embedded code whose default group of `category` is "flat", without structure and with `facts`; `blocks` are the
/// model's.
std::string unstructuredDefault(std::string_view category, std::string_view facts, std::string_view blocks) {
  return R"({"name": "m", "settings": {"embeddedTarget": true},
    "types": [{"name": "SP", "kind": "Bus", "elements": [{"name": "a"}, {"name": "b"}]}],
    "coderGroups": {"groups": [{"name": "flat", "asStructure": "None")" +
         std::string(facts) + R"(}], "defaults": {")" + std::string(category) + R"(": "flat"}},
    "blocks": [)" +
         std::string(blocks) + "]}";
}

TEST(ModelVarGroupElements, RefuseAGroupWithoutStructureWhereTheirFunctionNeedsOne) {
  const struct {
    std::string_view what;
    std::string model;
    std::string_view id;
    std::vector<std::string> arguments;
  } cases[] = {
      // Every instance of a reusable function shares a public parameter, which it reaches through a structure.
      {"public parameter of a reusable function",
       unstructuredDefault("GroupParameters", R"(, "dataInstantiation": "Shared")",
                           R"({"name": "u", "type": "Inport", "outputs": [{"type": "SP"}]},
         {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"type": "SP"}],
          "blocks": [{"name": "x", "type": "Inport", "outputs": [{"type": "SP"}]},
            {"name": "hold", "type": "UnitDelay", "inputs": ["x"], "outputs": [{"type": "SP"}],
             "parameters": {"InitialCondition": {"type": "SP", "value": {"a": 1, "b": 2}}},
             "dworks": [{"name": "DSTATE", "state": true, "type": "SP"}]},
            {"name": "z", "type": "Outport", "inputs": ["hold"]}]},
         {"name": "y", "type": "Outport", "inputs": ["f"]})"),
       "ZVB:codeGen:SharedParamWithAsStructNone",
       {"m", "flat", "m/f/hold", "m/f", "InitialCondition"}},
      // Each instance of a reusable function has a data store of its own.
      {"shared local data store of a reusable function",
       unstructuredDefault("GroupSharedLocalDataStores", R"(, "dataInstantiation": "Shared")",
                           R"({"name": "u", "type": "Inport"},
         {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
            {"name": "x", "type": "Inport"},
            {"name": "store", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 0}},
             "dworks": [{"name": "DSM", "sharedLocalDataStore": true}]},
            {"name": "write", "type": "DataStoreWrite", "inputs": ["x"], "outputs": [], "dataStore": {"memory": "f/store"}},
            {"name": "read", "type": "DataStoreRead", "dataStore": {"memory": "f/store"}},
            {"name": "z", "type": "Outport", "inputs": ["read"]}]},
         {"name": "y", "type": "Outport", "inputs": ["f"]})"),
       "ZVB:codeGen:SharedDSMWithAsStructNone",
       {"m", "flat", "m/f/store", "m/f"}},
      // Each iteration of a For Each subsystem has its own copy of the data inside it.
      {"state inside a For Each subsystem",
       unstructuredDefault("GroupInternal", "", R"({"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
         {"name": "fe", "type": "SubSystem", "code": "reusable", "forEach": {"iterations": 4, "partitionedInputs": [0]},
          "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"},
            {"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["in"], "blocks": [
              {"name": "x", "type": "Inport"},
              {"name": "d", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "DSTATE", "state": true}]},
              {"name": "z", "type": "Outport", "inputs": ["d"]}]},
            {"name": "out", "type": "Outport", "inputs": ["inner"]}]},
         {"name": "y", "type": "Outport", "inputs": ["fe"]})"),
       "ZVB:codeGen:AsStructureNoneWithVariantOrForeachSubsystem",
       {"m", "flat", "fe", "m/fe/inner/d"}},
  };
  for (const auto& [what, model, id, arguments] : cases) {
    SCOPED_TRACE(what);
    const Refusal refusal = refusalOf(model, Phase::VarGroupsMade);
    EXPECT_EQ(refusal.id, id);
    EXPECT_EQ(refusal.arguments, arguments);
  }
}

} // namespace
} // namespace test
