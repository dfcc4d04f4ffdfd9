/*
 * Checks the function names that a build gives to the methods of its systems and to the rate
 * functions of a model. Some tests stop the build at the Named phase and read the table of names,
 * or write single fields from it into a string stream. Others run the build through to its records
 * and look at which fields a system has and what they hold. The rate functions are checked through
 * the code mapping, which is told their names during the build.
 */
#include "zvbgen/systems/MethodNames.h"

#include "build/records/RecordRun.h"
#include "clients/mappings/ModelMappings.h"
#include "engine/systems/bdCompInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"

#include <fmt/format.h>

#include <functional>
#include <sstream>

namespace test {
namespace {

using namespace VQCG;

TEST(SystemFcnNameField, WritesNoneForInlinedSystemsAndTheRegisteredOrImpliedNameOtherwise) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["x"]}]},
    {"name": "out", "type": "Outport", "inputs": ["f"]}])",
                        Phase::Named);
  ZVBInfo& info = build.get<host::RecordRun>().info;
  const std::string& function = build.subsystem("f")->GetSubsystemCompInfo()->getZvbCompInfo()->functionName;
  // An empty function name would make the expected text below meaningless, so the test stops here.
  ASSERT_FALSE(function.empty());
  // The two lookups establish the cases for the fields below: the terminate method has a
  // registered name, the derivative method has none.
  const std::optional<std::string> terminate = info.globalVariableNames->getMethodName(function, TERMINATE_FCN);
  ASSERT_TRUE(terminate.has_value());
  ASSERT_FALSE(info.globalVariableNames->getMethodName(function, DERIVATIVE_FCN).has_value());

  std::ostringstream text;
  info.writeInfo->openZVBFile(info.bd, text);
  // With "none" as the function, the field is that word and the suffix, "none_Init", and no name
  // has to be registered for it.
  writeSystemFcnNameField(&info, "A", "none", SYSTEM_INITIALIZE_FCN, "_Init");
  // The registered name wins here; the suffix passed along is used only when the lookup finds
  // nothing, as for the field after this one.
  writeSystemFcnNameField(&info, "B", function, TERMINATE_FCN, "_Term");
  // A method whose name was never registered is named from its kind, not left empty.
  writeSystemFcnNameField(&info, "C", function, DERIVATIVE_FCN, "_Deriv");
  info.writeInfo->close();
  EXPECT_EQ(text.str(), fmt::format("A \"none_Init\"\nB \"{}\"\nC \"{}_Deriv\"\n", *terminate, function));
}

TEST(SystemFcnNameField, OfASystemWhoseNamesStandAsTheyAreIsItsOwnName) {
  for (const bool noMangle : {false, true}) {
    TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["u"], "system": {{"noMangle": {}}}, "blocks": [
        {{"name": "x", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["x"]}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["ctl"]}}])",
                                noMangle));
    // The subsystem's own name is "ctl" in both rounds. By default it gets the prefix "m_", and
    // with `noMangle` it is written unchanged.
    EXPECT_EQ(build.records().find("System", "Name", "<Root>/ctl")["OutputUpdateFcn"], noMangle ? "ctl" : "m_ctl");
  }
}

TEST(SystemFcnNameField, OfABlockFunctionTargetAreNotBoundByTheLengthOfIdentifiers) {
  // Forty characters are over the limit of 31 set below even before a prefix or a suffix is added,
  // so a limit that applies must shorten the name.
  const std::string name(40, 'f');
  for (const bool isBlockFunction : {false, true}) {
    // A bool is formatted as true or false, which is valid JSON without quotes. The limit is the
    // same in both rounds, so the kind of target alone makes the difference.
    const TestBuild build(fmt::format(R"("settings": {{"blockFunctionTarget": {}, "maxIdLength": 31}}, "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "{}", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {{"name": "x", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["x"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["{}"]}}])",
                                      isBlockFunction, name, name),
                          Phase::Named);
    const std::string& function = build.subsystem(name)->GetSubsystemCompInfo()->getZvbCompInfo()->functionName;
    const std::optional<std::string> terminate =
        build.get<host::RecordRun>().info.globalVariableNames->getMethodName(function, TERMINATE_FCN);
    ASSERT_TRUE(terminate.has_value());
    if (isBlockFunction) {
      // The prefix and the 40 characters make 42, well past the limit of 31, and nothing is cut.
      EXPECT_EQ(function, "m_" + name);
      // The terminate name is longer still, so what it adds to the function's name is not taken
      // out of that name's length.
      EXPECT_GT(terminate->size(), function.size());
    } else {
      // Without a block function target the limit holds for the function and, separately, for the
      // terminate name derived for it.
      EXPECT_LE(function.size(), 31u);
      EXPECT_LE(terminate->size(), 31u);
    }
  }
}

} // namespace
} // namespace test

namespace test {
namespace {

using namespace VQCG;

/// A function subsystem "f" whose function takes the name the user gives it.
std::string userNamedFunction(std::string_view name) {
  // The text is a fragment without outer braces, like the other block lists that the tests here
  // hand to `TestBuild`. The subsystem keeps the name "f", so a "ctrl" in a method name can come
  // only from `functionName`.
  return fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "f", "type": "SubSystem", "code": "function", "functionNameOption": "UserSpecified",
     "functionName": "{}", "inputs": ["u"], "blocks": [
      {{"name": "x", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["x"]}},
      {{"name": "y", "type": "Outport", "inputs": ["k"]}}]}},
    {{"name": "out", "type": "Outport", "inputs": ["f"]}}])",
                     name);
}

TEST(SystemMethodFcnNames, OfAFunctionRunByAnEventAreWrittenByTheEvent) {
  // Rate 0 is periodic and rate 1 is the reset event "rst". Inside the subsystem the unit delay
  // and the terminator run at rate 1 and the gain does not, so the one function has work for both
  // the periodic task and the event.
  TestBuild build(R"("tasking": {"multiTasking": true},
    "rates": [{"period": 0.01, "task": "base.fast"}, {"kind": "ResetEvent", "event": "rst"}], "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "both", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "fast", "type": "Gain", "inputs": ["in"]},
      {"name": "rs", "type": "UnitDelay", "inputs": ["in"], "rate": 1, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "t", "type": "Terminator", "inputs": ["rs"], "rate": 1},
      {"name": "y", "type": "Outport", "inputs": ["fast"]}]},
    {"name": "a", "type": "Outport", "inputs": ["both"]}])");
  const Record& both = build.records().find("System", "Name", "<Root>/both");
  // The event's name is part of the field's name as well as the end of its value: "rst" follows
  // "ModelWideEventFcn" in the one and "m_both_" in the other.
  EXPECT_EQ(both["ModelWideEventFcnrst"], "m_both_rst");
}

TEST(SystemMethodFcnNames, NameAStartUnlessBothItAndTheSetUpOfRunTimeResourcesHaveNothingToDo) {
  // `empty` is the JSON object that declares which methods have nothing to do. The second case
  // shows the rule: an empty start is still named while the setup of resources has work. Both
  // fields go once both methods are declared empty.
  const struct {
    std::string_view empty;
    bool hasSetup;
    bool hasStart;
  } cases[] = {
      {"{}", true, true},
      {R"({"start": true})", true, true},
      {R"({"start": true, "setupRuntimeResources": true})", false, false},
  };
  for (const auto& [empty, hasSetup, hasStart] : cases) {
    TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "system": {{"emptyMethods": {}}},
       "blocks": [{{"name": "x", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["x"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["f"]}}])",
                                empty));
    const Record& system = build.records().find("System", "Name", "<Root>/f");
    // The JSON of the case is added to the message because the loop runs the same two checks for
    // each case.
    EXPECT_EQ(system.has("SetupRuntimeResourcesFcn"), hasSetup) << empty;
    EXPECT_EQ(system.has("StartFcn"), hasStart) << empty;
  }
}

TEST(SystemMethodFcnNames, OfASystemWithAnUpdateOfItsOwnAreSeparateOutputAndUpdateOtherwiseOneCombined) {
  // Outputs and updates are not combined. "a" declares an update of its own; "c" has a state but declares no update;
  // "e" has nothing to compute, but its output runs in its update; "f" does all its work in its update.
  TestBuild build(R"("settings": {"combineOutputUpdate": false, "outputInUpdate": true}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "SubSystem", "code": "function", "update": true, "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
      {"name": "y", "type": "Outport", "inputs": ["k"]}]},
    {"name": "c", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport"},
      {"name": "d", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["d"]}]},
    {"name": "e", "type": "SubSystem", "code": "function", "outputCalledInUpdate": true, "blocks": []},
    {"name": "f", "type": "SubSystem", "code": "function", "update": true, "outputMethod": false, "inputs": ["u"],
     "blocks": [{"name": "x", "type": "Inport", "outputMethod": false},
       {"name": "d", "type": "UnitDelay", "inputs": ["x"], "outputMethod": false,
        "dworks": [{"name": "DSTATE", "state": true}]}]},
    {"name": "ya", "type": "Outport", "inputs": ["a"]}, {"name": "yc", "type": "Outport", "inputs": ["c"]}])");
  // Gathers those of the three fields that the record has, in the order given here. An exact match
  // of the list therefore also proves that the remaining fields are absent.
  const auto methodsOf = [&](std::string_view system) {
    const Record& record = build.records().find("System", "Name", fmt::format("<Root>/{}", system));
    std::vector<std::string> written;
    for (const char* field : {"OutputUpdateFcn", "OutputFcn", "UpdateFcn"})
      if (record.has(field))
        written.emplace_back(field);
    return written;
  };
  // With combining switched off and an update declared, the system gets two functions and no
  // combined one.
  EXPECT_THAT(methodsOf("a"), testing::ElementsAre("OutputFcn", "UpdateFcn"));
  // The state of the unit delay does not count as an update. Without the declaration the system
  // keeps the combined function, even though the setting is off.
  EXPECT_THAT(methodsOf("c"), testing::ElementsAre("OutputUpdateFcn"));
  // An empty block list would give the output nothing to do; `outputCalledInUpdate` keeps its name
  // in the record. No update is named, since none is declared.
  EXPECT_THAT(methodsOf("e"), testing::ElementsAre("OutputFcn"));
  // The system and both of its blocks switch their output method off, so the declared update is
  // all that remains.
  EXPECT_THAT(methodsOf("f"), testing::ElementsAre("UpdateFcn"));
}

TEST(SystemMethodFcnNames, OfAUserNamedFunctionFollowItsNameAndItsOwnFunctionIsItsOutput) {
  const TestBuild build(userNamedFunction("ctrl"), Phase::Named);
  // The reference points into the run that `build` owns, so `build` has to stay alive for the
  // lookups below.
  const GlobalVariableNames& names = *build.get<host::RecordRun>().info.globalVariableNames;
  // The output takes the user's name without a suffix, whereas the other kinds each add one of
  // their own, such as "_Term" or "_initialize".
  EXPECT_EQ(names.getMethodName("ctrl", OUTPUT_FCN), "ctrl");
  EXPECT_EQ(names.getMethodName("ctrl", TERMINATE_FCN), "ctrl_Term");
  EXPECT_EQ(names.getMethodName("ctrl", CONST_CODE_FCN), "ctrl_Const");
  EXPECT_EQ(names.getMethodName("ctrl", MODEL_INITIALIZE_FCN), "ctrl_initialize");
  EXPECT_FALSE(names.isMethodMangled("ctrl", DERIVATIVE_FCN));
}

} // namespace
} // namespace test
namespace test {
namespace {

/// The names of the model's rate functions that the code mapping was told, by label and rate. `entries` adds to the
/// mapping's entry points, and `adjust` changes the model.
std::map<std::pair<std::string, std::string>, std::string>
registeredRateNames(bool isMultiTasking, std::string_view entries = "",
                    const std::function<void(nlohmann::json&)>& adjust = {}) {
  // The example is parsed into a tree so that `adjust` can change single settings, and turned back
  // into text for the build. `entries` is placed directly after the Initialize entry point, so it
  // must be empty or begin with a comma.
  nlohmann::json model = nlohmann::json::parse(
      example("multirate", fmt::format(R"("settings": {{"embeddedTarget": true, "modelReferenceTarget": "Code"}},
        "tasking": {{"multiTasking": {}}}, "codeMapping": {{"entryPoints": [{{"kind": "Initialize"}}{}]}})",
                                       isMultiTasking, entries)));
  if (adjust)
    adjust(model);
  // The names are registered by the time the Named phase is reached, so no records are needed.
  const TestBuild build(model.dump(), Phase::Named);
  // The names are read from the mapping and not from `build`, so this has to come after the build.
  // The caller gets the map by value and can compare it once `build` is gone.
  return mapping::modelMappings().c->registeredNames;
}

TEST(SystemMethodFcnNames, OfAReferencedModelWithMappedEntryPointsNameOneStepPerRateWhenMultiTasking) {
  using Names = std::map<std::pair<std::string, std::string>, std::string>;
  // The key is the label and the rate, both as text. With two rates, each name is the model's name
  // with "TID" and the number of the rate.
  EXPECT_EQ(registeredRateNames(/*isMultiTasking=*/true),
            (Names{{{"Step", "0"}, "multirateTID0"}, {{"Step", "1"}, "multirateTID1"}}));
  // One step serves both rates here, so the rate in the key is empty and the name has no "TID"
  // part.
  EXPECT_EQ(registeredRateNames(/*isMultiTasking=*/false), (Names{{{"Step", ""}, "multirate"}}));
  // A rate whose entry point has a naming rule of its own takes its name from the rule.
  EXPECT_EQ(registeredRateNames(/*isMultiTasking=*/true, R"(, {"kind": "Step", "id": "1", "namingRule": "tick"})"),
            (Names{{{"Step", "0"}, "multirateTID0"}, {{"Step", "1"}, "tick"}}));
  // Apart, the outputs are named as the steps are, and the updates of a model with states by the rule of updates.
  const auto withState = [](nlohmann::json& model) {
    // Two changes work together: the switched-off setting separates outputs from updates, and the
    // unit delay with its state gives the model an update to name.
    model["settings"]["combineOutputUpdate"] = false;
    model["blocks"].push_back(nlohmann::json::parse(R"({"name": "d", "type": "UnitDelay", "inputs": ["sensor"],
        "dworks": [{"name": "DSTATE", "state": true}]})"));
  };
  // The output takes over the plain name that the step had above, and the update is told apart by
  // "_Update".
  EXPECT_EQ(registeredRateNames(/*isMultiTasking=*/false, "", withState),
            (Names{{{"Output", ""}, "multirate"}, {{"Update", ""}, "multirate_Update"}}));
  // Per rate, each name ends in the rate's task.
  EXPECT_EQ(registeredRateNames(/*isMultiTasking=*/true, "", withState),
            (Names{{{"Output", "0"}, "multirateTID0"},
                   {{"Output", "1"}, "multirateTID1"},
                   {{"Update", "0"}, "multirate_UpdateTID0"},
                   {{"Update", "1"}, "multirate_UpdateTID1"}}));
  // The step of an export-function diagram, whose prototype control stays off, is named as an entry point from its
  // base when its prototype has arguments and no naming rule: by the entry rule "$R$N$M" from the model and "step"
  // with its rate.
  const auto exportingWithArguments = [](nlohmann::json& model) {
    // The three arguments cover the input "sensor" and the outputs "fast" and "slow" and come
    // without a naming rule. Assigning to `stepArguments` adds to the mapping, so its Initialize
    // entry point stays in place.
    model["settings"]["exportFunctions"] = true;
    model["codeMapping"]["stepArguments"] = nlohmann::json::parse(R"([
        {"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "sensor"},
        {"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "fast"},
        {"category": "Pointer", "objectType": "Outport", "portNum": 1, "argName": "slow"}])");
  };
  // In contrast to the cases above, Initialize is registered here too, and the step is called
  // "multirate_step" instead of just "multirate".
  EXPECT_EQ(registeredRateNames(/*isMultiTasking=*/false, "", exportingWithArguments),
            (Names{{{"Initialize", ""}, "multirate_initialize"}, {{"Step", ""}, "multirate_step"}}));
  // The number of the rate directly follows "step", without the "TID" of the other names: rate 1
  // gives "multirate_step1". Initialize belongs to no rate and keeps its empty key.
  EXPECT_EQ(registeredRateNames(/*isMultiTasking=*/true, "", exportingWithArguments),
            (Names{{{"Initialize", ""}, "multirate_initialize"},
                   {{"Step", "0"}, "multirate_step0"},
                   {{"Step", "1"}, "multirate_step1"}}));
  // A compile that keeps the entry names of rates out names no function per rate.
  EXPECT_THAT(registeredRateNames(/*isMultiTasking=*/true, "",
                                  [](nlohmann::json& model) { model["settings"]["noRateEntryNames"] = true; }),
              testing::IsEmpty());
}

} // namespace
} // namespace test
