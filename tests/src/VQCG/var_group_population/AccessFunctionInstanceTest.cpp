/*
 * Checks when the access functions of a storage class learn the model instance. Each test builds a
 * model until its variable groups are made, gets the coder interface of a signal or parameter, and
 * compares the instance handle in its access function support with the context's handle variable,
 * or with null where none may be registered. One test looks only at which interface an Outport
 * has, since sharing the interface of the feeding block is how an Outport comes to share its
 * handle.
 */
#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// A model whose root inputs and parameters are reached through the access functions of the dictionary class "gs",
/// whose access mode is `mode`; `extra` adds members.
std::string accessedData(std::string_view mode, std::string_view extra = "", std::string_view object = "null") {
  // The input reaches "gs" through the default for Inputs, and K through its own entry under
  // parameters. `object` is pasted as a JSON value, so the default "null" gives K no parameter
  // object. `extra` follows the closing bracket of the blocks and must therefore begin with a
  // comma.
  return R"("settings": {"embeddedTarget": true, "parameterTuning": "Inlined"},
    "dictionary": {"storageClasses": [{"name": "GetSet", "uuid": "gs", "dataAccess": "Function",
      "implementations": {"Any": {"type": "AccessMethod"}},
      "accessMethod": {"accessInterface": "None", "accessMode": ")" +
         std::string(mode) + R"(", "getNamingRule": "get_$N", "setNamingRule": "set_$N"}}]},
    "codeMapping": {"defaults": {"Inputs": {"storageClass": "gs"}}, "parameters": {"K": {"storageClass": "gs"}}},
    "workspace": {"K": {"value": 2.0, "public": true, "object": )" +
         std::string(object) + R"(}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])" +
         std::string(extra);
}

// ASSERT_NE only works in functions that return void, so the check here is an EXPECT_NE, which
// does not stop the test. Pass only interfaces whose storage class is reached through functions.
const ZVB_CORE::CoderDIAccessFunctionSupport& functionsOf(const ZVB_CORE::CoderDI* coderDI) {
  EXPECT_NE(coderDI->getAccessFunctionSupport(), nullptr);
  return *coderDI->getAccessFunctionSupport();
}

TEST(AccessFunctionInstanceHandle, IsRegisteredForRootPortsInCodeBuildsUnlessTheHookLeavesThemOut) {
  // The builds differ only in the hook, so the mapping to "gs" stays in place in the second case
  // and the functions still exist; they just have no handle.
  const struct {
    std::string_view extra;
    bool isRegistered;
  } kCases[] = {{"", true}, {R"(, "hooks": {"DsmAccessFunctions": 1})", false}};
  for (const auto& [extra, isRegistered] : kCases) {
    SCOPED_TRACE(extra);
    const TestBuild build(accessedData("Value", extra), Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    EXPECT_EQ(functionsOf(GetCoderDIForSignal(build.block("u"), 0)).getInstanceHandle(),
              isRegistered ? context->getInstanceHandleVarForAccessFunctions() : nullptr);
  }
}

// A subsystem's Outport passes on the signal of the block that feeds it, with that signal's access functions; these
// learn the instance where the signal's variable is made.
TEST(AccessFunctionInstanceHandle, IsRegisteredForASignalThatASubsystemOutputs) {
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "GetSet", "uuid": "gs", "dataAccess": "Function",
      "implementations": {"Any": {"type": "AccessMethod"}},
      "accessMethod": {"accessInterface": "None", "accessMode": "Value", "getNamingRule": "get_$N",
                       "setNamingRule": "set_$N"}}]},
    "codeMapping": {"signals": [{"block": "s/g", "storageClass": "gs"}]},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}])",
                        Phase::VarGroupsMade);
  const ZVB_CORE::CoderDI* gain = GetCoderDIForSignal(build.block("s/g"), 0);
  // The interfaces are compared by address: the Outport must have the very object of the Gain, not
  // an equal one. A handle registered on either is then seen through both.
  EXPECT_EQ(GetCoderDIForSignal(build.block("s/out"), 0), gain);
  EXPECT_EQ(functionsOf(gain).getInstanceHandle(),
            build.model()->getZVBContext()->getInstanceHandleVarForAccessFunctions());
}

// An Outport that a part of one output feeds, or several outputs, or a root Outport, keeps the interface of its own
// input.
TEST(AccessFunctionInstanceHandle, AnOutportNotFedWholeByOneSubsystemOutputKeepsItsOwnInterface) {
  // All three Outports of the subsystem draw on the Gain `g`: `whole` takes its 4 elements, `part`
  // takes 2 of them through the Demux, and `several` takes 8, of which 4 come from `h`. The Demux
  // and Mux are virtual, so the Outports' sources lie behind them.
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport", "outputs": [{"dims": [4]}]},
        {"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{"dims": [4]}]},
        {"name": "h", "type": "Gain", "inputs": ["in"], "outputs": [{"dims": [4]}]},
        {"name": "cut", "type": "Demux", "virtual": true, "inputs": ["g"], "outputs": [{"dims": [2]}, {"dims": [2]}]},
        {"name": "both", "type": "Mux", "virtual": true, "inputs": ["g", "h"], "outputs": [{"dims": [8]}]},
        {"name": "whole", "type": "Outport", "inputs": ["g"]},
        {"name": "part", "type": "Outport", "inputs": [{"block": "cut", "port": 1}]},
        {"name": "several", "type": "Outport", "inputs": ["both"]}]},
      {"name": "k", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4]}]},
      {"name": "y", "type": "Outport", "inputs": ["k"]}])",
                        Phase::VarGroupsMade);
  const ZVB_CORE::CoderDI* gain = GetCoderDIForSignal(build.block("s/g"), 0);
  // This is the control: with the same subsystem and the same source, a whole connection does
  // share the interface.
  EXPECT_EQ(GetCoderDIForSignal(build.block("s/whole"), 0), gain);
  for (const std::string_view outport : {"s/part", "s/several"}) {
    SCOPED_TRACE(outport);
    EXPECT_NE(GetCoderDIForSignal(build.block(outport), 0), gain);
    // `several` is also fed by `h`, so differing from `g` would not be enough; it must not have
    // taken over its other source either.
    EXPECT_NE(GetCoderDIForSignal(build.block(outport), 0), GetCoderDIForSignal(build.block("s/h"), 0));
  }
  // `k` feeds `y` whole, just as `g` feeds `whole`, so the only reason for a separate interface is
  // that `y` is at the root.
  EXPECT_NE(GetCoderDIForSignal(build.block("y"), 0), GetCoderDIForSignal(build.block("k"), 0));
}

TEST(AccessFunctionInstanceHandle, IsNotRegisteredForParametersReadThroughAPointer) {
  // The access mode is the only difference. K is mapped to the same storage class in both builds,
  // so both have access functions to ask.
  for (const auto& [mode, isRegistered] : {std::pair{"Value", true}, std::pair{"Pointer", false}}) {
    SCOPED_TRACE(mode);
    const TestBuild build(accessedData(mode), Phase::VarGroupsMade);
    const ZVB_CORE::CoderDI* coderDI = GetCoderDIForParam(build.model(), build.tableParameter("K"));
    EXPECT_EQ(functionsOf(coderDI).getInstanceHandle(),
              isRegistered ? build.model()->getZVBContext()->getInstanceHandleVarForAccessFunctions() : nullptr);
  }
}

TEST(AccessFunctionInstanceHandle, IsNotToldOfAParameterThatModelsShare) {
  // The first object is the control: having a parameter object does not make K shared. Either of
  // the other members does, and a sharedDataCount of 0 counts as shared too.
  for (const auto& [object, isShared] : {std::pair{R"({"class": "Vequor.Parameter"})", false},
                                         std::pair{R"({"class": "Vequor.Parameter", "sharedData": true})", true},
                                         std::pair{R"({"class": "Vequor.Parameter", "sharedDataCount": 0})", true}}) {
    SCOPED_TRACE(object);
    const TestBuild build(accessedData("Value", "", object), Phase::VarGroupsMade);
    const ZVB_CORE::CoderDI* coderDI = GetCoderDIForParam(build.model(), build.tableParameter("K"));
    EXPECT_EQ(functionsOf(coderDI).getInstanceHandle() == nullptr, isShared);
  }
}

// Where all parameters are tunable, a parameter belongs to the default group of parameters, which every instance
// shares; so its access functions need not learn the instance.
TEST(AccessFunctionInstanceHandle, IsNotToldOfAParameterOfTheGroupThatEveryInstanceShares) {
  for (const auto& [tuning, isShared] : {std::pair{"Inlined", false}, std::pair{"AllTunable", true}}) {
    SCOPED_TRACE(tuning);
    std::string model = accessedData("Value");
    // The replacement hits the first "Inlined" in the text, which is the value of parameterTuning,
    // the only place where accessedData writes that word. If it were renamed there, find would
    // return npos and replace would throw instead of testing the wrong model.
    model.replace(model.find("Inlined"), std::string_view("Inlined").size(), tuning);
    const TestBuild build(model, Phase::VarGroupsMade);
    const ZVB_CORE::CoderDI* coderDI = GetCoderDIForParam(build.model(), build.tableParameter("K"));
    EXPECT_EQ(functionsOf(coderDI).getInstanceHandle() == nullptr, isShared);
  }
}

} // namespace
} // namespace test
