/*
 * Checks how a step function prototype, given in the settings of a JSON model, is read, recorded
 * and refused. The helpers assemble model text; a test builds it through TestBuild and looks at
 * the compiled arch spec, the record file, the other output or the descriptor, or passes it to
 * refusalOf or checksumOf. Cases vary one detail of a shared model, so that a changed result can
 * be traced to that detail. The later tests turn to which ports a prototype or class interface may
 * leave out, and show the accepted counterparts of refused models.
 */
#include "engine/functions/zvbArchSpec.h"
#include "support/PrototypeObjects.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"

namespace test {
namespace {

/// The control example with a prototype object in place of its code mapping.
std::string withPrototype(std::string_view example_, const std::vector<std::string>& arguments,
                          std::string_view more = "", std::string_view settings = "") {
  // Doubled braces are literal ones for fmt. The two optional texts land at different depths: more
  // goes inside the stepPrototype object, right after ArgSpecData, while settings goes behind that
  // object, beside stepPrototype. Either must begin with a comma when it is not empty. For
  // example, the text , "validate": {...} belongs in more, and , "modelReferenceTarget": "Code"
  // belongs in settings.
  return example(example_, fmt::format(R"("codeMapping": null, "settings": {{"stepPrototype": {{
      "class": "ZVB.ModelSpecificCPrototype", "FunctionName": "control", "InitFunctionName": "control_init",
      "ArgSpecData": [{}]{}}}{}}})",
                                       fmt::join(arguments, ", "), more, settings));
}

// Four arguments for three ports: output 0 comes first and by value, input 0 has an empty
// qualifier, and input 1 appears twice with conflicting category and qualifier. The tests rely on
// this order and on the repeated port. The parameter lets a test change one argument name and
// nothing else.
std::string controlPrototype(std::string_view commandName = "command") {
  return withPrototype("prototype",
                       {argument("Value", "Outport", 0, commandName), argument("Pointer", "Inport", 0, "setpoint", ""),
                        argument("Value", "Inport", 1, "measured"),
                        argument("Pointer", "Inport", 1, "measuredAgain", "const")});
}

TEST(StepPrototype, AnswersEachPortFromItsFirstArgument) {
  const TestBuild build(controlPrototype(), Phase::Compiled);
  // The prototype getters used below belong to the derived class, so the spec is cast down. The
  // assertion after it ends the test before a null result could be dereferenced.
  const auto* spec = dynamic_cast<const zvbFcnProtoCtrl*>(build.compiled()->archSpec.get());
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->IdentityString(), "C model function prototype control feature");
  EXPECT_EQ(spec->getFunctionName(), "control");
  EXPECT_EQ(spec->getInitFunctionName(), "control_init");

  // The first argument is the output, by value: the step function returns it.
  EXPECT_TRUE(spec->passOutByReturnValue());
  EXPECT_FALSE(spec->isOutputPointer(0));
  EXPECT_EQ(spec->getOutputArgName(0), "command");
  // An empty qualifier counts as const; only "none" does not.
  EXPECT_TRUE(spec->isInputPointer(0));
  EXPECT_TRUE(spec->isInputConst(0));
  // The second argument for input 1 is never looked at.
  EXPECT_FALSE(spec->isInputPointer(1));
  // measuredAgain is a const pointer, so this check and the one before it would both turn true if
  // the later entry replaced or were merged with the first.
  EXPECT_FALSE(spec->isInputConst(1));
  EXPECT_EQ(spec->getInputArgName(1), "measured");
  // The prototype has no entry for output 1. The lookup then gives null, and the name getter gives
  // an empty string instead of failing.
  EXPECT_EQ(spec->GetArgSpec(CodeSpecifications::ArgObjectType::Outport, 1), nullptr);
  EXPECT_EQ(spec->getOutputArgName(1), "");
  EXPECT_EQ(spec->GetArgName(CodeSpecifications::ArgObjectType::Inport, 0), "setpoint");
  // The qualifier is reported as it was given, so it stays empty here although isInputConst(0)
  // answers true for the same argument.
  EXPECT_EQ(spec->GetQualifier(CodeSpecifications::ArgObjectType::Inport, 0), "");
  EXPECT_EQ(spec->GetQualifier(CodeSpecifications::ArgObjectType::Inport, 1), "none");
  EXPECT_FALSE(spec->allowCanonicalInputsAccessedByCAPI());
}

TEST(StepPrototype, ReturnsNothingUnlessTheFirstArgumentIsAnOutputByValue) {
  // The output is passed by value here too, but stands second. Its position alone rules out the
  // return value.
  const TestBuild build(withPrototype("prototype", {argument("Value", "Inport", 0, "setpoint"),
                                                    argument("Value", "Outport", 0, "command")}),
                        Phase::Compiled);
  EXPECT_FALSE(build.compiled()->archSpec->passOutByReturnValue());
}

TEST(StepPrototype, IsWrittenToTheRecordFileAndEntersTheModelChecksum) {
  TestBuild build(controlPrototype());
  const std::vector<const Record*> records = build.records().descendants("ZVBFcnClass");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ((*records[0])["FunctionName"], "control");
  EXPECT_EQ((*records[0])["InitFunctionName"], "control_init");
  // Entries are counted, not ports: the repeated argument for input 1 is written as well, which
  // makes four for three ports.
  EXPECT_EQ((*records[0])["NumArgSpecData"], "4");
  EXPECT_EQ(records[0]->children("ArgSpecData").size(), 4u);

  const nlohmann::json checksum = build.descriptor()["checksum"];
  // A separate build of the same text must give the same checksum. Without that, the difference
  // expected next would prove nothing about the argument name.
  EXPECT_EQ(checksumOf(controlPrototype()), checksum);
  EXPECT_NE(checksumOf(controlPrototype("result")), checksum);
}

TEST(StepPrototype, OfAReferencedModelWhoseFunctionsTakeNoArgumentListLeavesTheListOutOfTheRecord) {
  const std::vector<std::string> arguments = {argument("Value", "Inport", 0, "setpoint"),
                                              argument("Value", "Inport", 1, "measured"),
                                              argument("Pointer", "Outport", 0, "command")};
  for (const bool isPluggable : {false, true}) {
    nlohmann::json model = nlohmann::json::parse(withPrototype("modelref", arguments));
    model["settings"]["pluggableInterface"] = isPluggable;
    // The feature is on in both runs, so the pluggableInterface setting is the only thing that
    // differs between them.
    model["features"]["PluggableInterface"] = 1;
    TestBuild build(model.dump());
    const std::vector<const Record*> records = build.records().descendants("ZVBFcnClass");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ((*records[0])["FunctionName"], "control");
    // Only the argument list depends on the setting: the record itself and its FunctionName are
    // expected in both runs.
    EXPECT_EQ(records[0]->children("ArgSpecData").size(), isPluggable ? 0u : 3u) << isPluggable;
  }
}

TEST(StepPrototype, OfExportedFunctionsNamesOnlyTheInitializeFunction) {
  // The parameters are in the opposite order to the text: init comes first here, but step fills
  // the first placeholder.
  const auto exported = [](std::string_view init, std::string_view step) {
    return example("exportfcn", fmt::format(R"("settings": {{"stepPrototype": {{"class": "ZVB.ModelSpecificCPrototype",
        "FunctionName": "{}", "InitFunctionName": "{}", "ArgSpecData": null}}}})",
                                            step, init));
  };
  TestBuild named(exported("start_up", "step"));
  EXPECT_TRUE(named.records().descendants("ZVBFcnClass").empty());
  // The line break in the searched text makes the match cover the whole name; a longer name that
  // merely starts with start_up would not pass.
  EXPECT_NE(named.output(".zvb").find("ExportFcnCustomInitFcnName start_up\n"), std::string::npos);
  // The step function has no part in such a model, so it leaves the checksum alone.
  const nlohmann::json checksum = named.descriptor()["checksum"];
  EXPECT_EQ(checksumOf(exported("start_up", "tick")), checksum);
  EXPECT_NE(checksumOf(exported("boot", "step")), checksum);

  // With an empty initialize name the entry is left out altogether, not written with an empty
  // value.
  const TestBuild unnamed(exported("", "step"));
  EXPECT_EQ(unnamed.output(".zvb").find("ExportFcnCustomInitFcnName"), std::string::npos);
}

/// The referenced model of the examples, with a step prototype and its output and update kept apart.
std::string referencedWithSeparateUpdate() {
  nlohmann::json model = nlohmann::json::parse(
      withPrototype("modelref", {argument("Value", "Inport", 0, "setpoint"), argument("Value", "Inport", 1, "measured"),
                                 argument("Pointer", "Outport", 0, "command")}));
  model["settings"]["combineOutputUpdate"] = false;
  return model.dump();
}

std::string builtFromSubsystem(std::string_view model) {
  nlohmann::json json = nlohmann::json::parse(model);
  // The refusal is then expected to carry this path where it otherwise carries the model's name.
  json["codeGenModel"]["subsystemBuildPath"] = "plant/control";
  return json.dump();
}

/// The model with its first root input also read by a Model block whose C API sees the inputs of the model.
std::string feedingAModelBlock(std::string_view model) {
  nlohmann::json json = nlohmann::json::parse(model);
  json["blocks"].push_back(nlohmann::json::parse(R"({"name": "ref", "type": "ModelReference", "inputs": ["setpoint"],
    "referencedModel": {"name": "child", "inputsAreNeededByCAPI": true}})"));
  // The Terminator takes the output of the added Model block, so that the block is connected on
  // both sides.
  json["blocks"].push_back(nlohmann::json::parse(R"({"name": "t", "type": "Terminator", "inputs": ["ref"]})"));
  return json.dump();
}

TEST(StepPrototype, RefusesWhatItsObjectRefuses) {
  // The three validate cases share one identifier, so the message text, such as "late" or "last",
  // is what tells them apart. An empty argument list means that the refusal must carry no
  // arguments, not that they go unchecked.
  const struct {
    std::string model;
    std::string refusal;
    std::vector<std::string> arguments;
  } cases[] = {
      {withPrototype("prototype", {}, R"(, "validate": {"init": "no arguments given"})"),
       "Vequor:Engine:ZVBCGFcnProtoCtlValidateError",
       {"prototype", "no arguments given"}},
      {withPrototype("prototype", {}, R"(, "validate": {"postprop": "late"})"),
       "Vequor:Engine:ZVBCGFcnProtoCtlValidateError",
       {"prototype", "late"}},
      {withPrototype("prototype", {}, R"(, "validate": {"finalvalidation": "last"})"),
       "Vequor:Engine:ZVBCGFcnProtoCtlValidateError",
       {"prototype", "last"}},
      {withPrototype("prototype", {R"({"class": "ZVB.ArgSpec", "ArgName": "u", "Qualifier": "none",
         "Category": "Value", "VQObjectType": "Inport", "PortNum": "first", "Position": 0})"}),
       "Vequor:Engine:ZVBCGFcnProtoCtlArgData",
       {}},
      // A name that is no text, and arguments that are no objects.
      {example("prototype", R"("codeMapping": null, "settings": {"stepPrototype": {
         "class": "ZVB.ModelSpecificCPrototype", "FunctionName": 7, "InitFunctionName": "control_init"}})"),
       "Vequor:Engine:ZVBCGFcnProtoCtlArgData",
       {}},
      {example("prototype", R"("codeMapping": null, "settings": {"stepPrototype": {
         "class": "ZVB.ModelSpecificCPrototype", "FunctionName": "control", "InitFunctionName": "control_init",
         "ArgSpecData": "none"}})"),
       "Vequor:Engine:ZVBCGFcnProtoCtlArgData",
       {}},
      {withMessageInput(controlPrototype()), "Vequor:Engine:ZVBCGFcnProtoCtlIOMessagePort", {"prototype"}},
      {withMessageOutput(controlPrototype()), "Vequor:Engine:ZVBCGFcnProtoCtlIOMessagePort", {"prototype"}},
      {referencedWithSeparateUpdate(), "Vequor:Engine:ZVBCGFcnProtoCtlMdlRefOutUpdCombined", {"modelref"}},
      // A model built from a subsystem names the subsystem.
      {builtFromSubsystem(withPrototype("prototype", {}, R"(, "validate": {"init": "no arguments given"})")),
       "Vequor:Engine:ZVBCGFcnProtoCtlValidateError",
       {"plant/control", "no arguments given"}},
      {feedingAModelBlock(controlPrototype()),
       "Vequor:Engine:ZVBCGArchSpecValidateError",
       {"prototype", "child", "C model function prototype control feature"}},
  };
  for (const auto& [model, refusal, arguments] : cases) {
    const Refusal found = refusalOf(model);
    EXPECT_EQ(found.id, refusal) << model;
    EXPECT_EQ(found.arguments, arguments) << model;
  }
}

TEST(StepPrototype, ThatLeavesOutAPortItsStepTakesIsRefused) {
  const std::string command = argument("Pointer", "Outport", 0, "command");
  const std::string setpoint = argument("Value", "Inport", 0, "setpoint");
  const std::string measured = argument("Value", "Inport", 1, "measured");
  // The class interface lists both inputs and no output, matching the C prototype case below.
  const std::string byClass = fmt::format(R"("codeMapping": null, "settings": {{"cppClass": true, "classInterface": {{
      "class": "ZVB.ModelCPPArgsClass", "FunctionName": "step", "ModelClassName": "Controller", "ClassNamespace": "",
      "ArgSpecData": [{}, {}]}}}})",
                                          setpoint, measured);
  const struct {
    std::string name;
    std::string model;
    std::string port;
  } cases[] = {
      {"output of a C prototype", withPrototype("prototype", {setpoint, measured}), "prototype/command"},
      {"output of a class", example("prototype", byClass), "prototype/command"},
      // A referenced model's inputs come as arguments too; a top model's are global.
      {"input of a referenced model",
       withPrototype("prototype", {setpoint, command}, "", R"(, "modelReferenceTarget": "Code")"),
       "prototype/measured"},
  };
  for (const auto& [name, model, port] : cases) {
    const Refusal refusal = refusalOf(model);
    EXPECT_EQ(refusal.id, "Vequor:Engine:ZVBCGStepArgumentMissing") << name;
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("prototype", port)) << name;
  }
  // These are the arguments of the last case without modelReferenceTarget. As a top model it may
  // leave out measured, and the empty identifier stands for no refusal.
  EXPECT_EQ(refusalOf(withPrototype("prototype", {setpoint, command})).id, "");
}

// An output in global storage is no argument of the step function, so that its prototype may leave it out.
TEST(StepPrototype, MayLeaveOutAnOutputInGlobalStorage) {
  const std::string setpoint = argument("Value", "Inport", 0, "setpoint");
  const std::string measured = argument("Value", "Inport", 1, "measured");
  // The storage class sits on the signal that enters command, under the identifier command_out.
  // The rest of the graph is plain.
  constexpr std::string_view kGlobalCommand = R"("blocks": [
      {"name": "setpoint", "type": "Inport"}, {"name": "measured", "type": "Inport"},
      {"name": "error", "type": "Sum", "inputs": ["setpoint", "measured"]},
      {"name": "gain", "type": "Gain", "inputs": ["error"]},
      {"name": "command", "type": "Outport",
       "inputs": [{"block": "gain", "storageClass": "ExportedGlobal", "identifier": "command_out"}]}])";
  const std::string byClass = fmt::format(R"("codeMapping": null, "settings": {{"cppClass": true, "classInterface": {{
      "class": "ZVB.ModelCPPArgsClass", "FunctionName": "step", "ModelClassName": "Controller", "ClassNamespace": "",
      "ArgSpecData": [{}, {}]}}}})",
                                          setpoint, measured);
  // The same two arguments are refused in the test above, where command has no global storage.
  const TestBuild byPrototype(patched(withPrototype("prototype", {setpoint, measured}), kGlobalCommand));
  EXPECT_EQ(byPrototype.descriptor()["outports"][0]["implementation"]["identifier"], "command_out");

  const TestBuild byClassInterface(patched(example("prototype", byClass), kGlobalCommand));
  // Held in a local so that the JSON outlives the loop below, which walks references into it.
  const nlohmann::json descriptor = byClassInterface.descriptor();
  EXPECT_EQ(descriptor["outports"][0]["implementation"]["identifier"], "command_out");
  std::vector<std::string> arguments;
  for (const nlohmann::json& argument : descriptor["outputFunctions"][0]["prototype"]["arguments"])
    arguments.push_back(argument["name"]);
  // The match covers order and number, so an added command argument would fail it.
  EXPECT_THAT(arguments, testing::ElementsAre("setpoint", "measured"));
}

} // namespace
} // namespace test
