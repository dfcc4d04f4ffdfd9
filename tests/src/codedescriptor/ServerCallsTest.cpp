// The server call points of AUTOSAR client blocks, as the numeric environment describes their operations, and the
// inter-runnable variables of an AUTOSAR component.

#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

using nlohmann::json;

/// Two client blocks of one operation; each has a status output besides its result.
std::string clients(std::string_view operationAnswer) {
  return fmt::format(R"(
    "settings": {{"autosar": true, "embeddedTarget": true}},
    "environment": {{"functions": {{
      "arblk.findAUTOSARClientBlks": [{{"outputs": [["m/c1", "m/c2"]]}}],
      "bfun_autosar_clientop_blk_cpp": [{}]
    }}}},
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "c1", "type": "FunctionCaller", "inputs": ["u"], "outputs": [{{}}, {{"type": "uint8"}}]}},
      {{"name": "c2", "type": "FunctionCaller", "inputs": ["u"], "outputs": [{{}}, {{"type": "uint8"}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["c1"]}},
      {{"name": "z", "type": "Outport", "inputs": ["c2"]}}
    ])",
                     operationAnswer);
}

TEST(ServerCalls, ClientsOfOneOperationShareItsPrototype) {
  TestBuild build(clients(R"({"outputs": ["Calc", "ifc/Calc", "on", "Add", ["x"], ["sum"], ["sum", "x"]]})"));
  const json calls = build.descriptor()["serverCallPoints"];
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0]["kind"], "AutosarClientCall");
  EXPECT_EQ(calls[0]["qid"], "m:2");
  EXPECT_EQ(calls[1]["qid"], "m:3");
  EXPECT_EQ(calls[0]["portName"], "Calc");
  EXPECT_EQ(calls[0]["interfacePath"], "ifc/Calc");

  // The status output is no argument; the arguments stand in the order that the environment gives.
  const json& prototype = calls[0]["prototype"];
  EXPECT_EQ(prototype["name"], "Add");
  ASSERT_EQ(prototype["arguments"].size(), 2u);
  EXPECT_EQ(prototype["arguments"][0]["name"], "sum");
  EXPECT_EQ(prototype["arguments"][0]["ioType"], 1);
  EXPECT_EQ(prototype["arguments"][1]["name"], "x");
  EXPECT_EQ(prototype["arguments"][1]["ioType"], 0);
  EXPECT_EQ(calls[1]["prototype"]["ref"], prototype["id"]);
}

TEST(ServerCalls, AClientWhoseOperationTheEnvironmentCannotDescribeLeavesItsSlotEmpty) {
  TestBuild build(clients(R"({"error": "no such operation"})"));
  EXPECT_EQ(build.descriptor()["serverCallPoints"], json::parse("[null, null]"));
}

// A listed block without outputs carries no variable: it is no internal data, and no runnable reads or writes it.
TEST(InterRunnableVariables, EachIsAnAutosarAccessByTheVariablesNameAndKind) {
  TestBuild build(R"(
    "rates": [{"period": 0.01}, {"period": 0.1}],
    "settings": {"autosar": true, "embeddedTarget": true},
    "autosarMapping": {"interRunnableVariables": [
      {"block": "implicit", "name": "fastToSlow", "hasInitialCondition": true, "readers": ["slow_step"]},
      {"block": "sink", "name": "nothing", "readers": ["slow_step"], "writers": ["fast_step"]},
      {"block": "explicit", "name": "slowToFast", "isExplicit": true}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "implicit", "type": "RateTransition", "inputs": ["u"], "rate": 1},
      {"name": "sink", "type": "Terminator", "inputs": ["u"], "outputs": []},
      {"name": "explicit", "type": "RateTransition", "inputs": ["implicit"]},
      {"name": "y", "type": "Outport", "inputs": ["explicit"]}
    ])");
  const json descriptor = build.descriptor();
  EXPECT_EQ(descriptor["irvReadRunnableInfo"]["slow_step"].size(), 1u);
  EXPECT_TRUE(descriptor["irvReadRunnableInfo"]["slow_step"].contains("fastToSlow"));
  EXPECT_FALSE(descriptor.value("irvWriteRunnableInfo", json::object()).contains("fast_step"));
  const json items = descriptor["internalData"];
  ASSERT_EQ(items.size(), 2u);
  const json& implicit = items[0]["implementation"];
  EXPECT_EQ(items[0]["graphicalName"], "implicit");
  EXPECT_EQ(items[0]["qid"], "m:2");
  EXPECT_EQ(implicit["kind"], "AutosarExpression");
  EXPECT_EQ(implicit["mode"], 9);
  EXPECT_EQ(implicit["interface"], "fastToSlow");
  // A rate transition with an initial condition names it as its data element.
  EXPECT_EQ(implicit["dataElement"], "0");
  EXPECT_EQ(items[1]["implementation"]["mode"], 10);
  EXPECT_FALSE(items[1]["implementation"].contains("dataElement"));
}

TEST(InterRunnableVariables, OutsideAutosarThereAreNone) {
  TestBuild build(R"(
    "rates": [{"period": 0.01}, {"period": 0.1}],
    "autosarMapping": {"interRunnableVariables": [{"block": "rt", "name": "v"}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "rt", "type": "RateTransition", "inputs": ["u"], "rate": 1},
      {"name": "y", "type": "Outport", "inputs": ["rt"], "rate": 1}
    ])");
  EXPECT_FALSE(build.descriptor().contains("internalData"));
}

} // namespace
} // namespace test
