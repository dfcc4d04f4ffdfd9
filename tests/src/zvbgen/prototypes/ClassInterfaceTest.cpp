#include "engine/parameters/Workspace.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/NameSpace.h"
#include "support/PrototypeObjects.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"

namespace test {
namespace {

/// The class example with a class interface of its own; `more` adds members to the interface, `settings` to the
/// model's settings, `model` to the model.
std::string withClass(std::string_view className, const std::vector<std::string>& arguments, std::string_view more = "",
                      std::string_view settings = "", std::string_view model = "") {
  return example("cppclass", fmt::format(R"("settings": {{"classInterface": {{"class": "ZVB.{}",
      "FunctionName": "step", "ModelClassName": "Controller", "ClassNamespace": "control",
      "ArgSpecData": [{}]{}}}{}}}{})",
                                         className, fmt::join(arguments, ", "), more, settings, model));
}

const zvbCPPClass& classOf(const TestBuild& build) {
  const auto* spec = dynamic_cast<const zvbCPPClass*>(build.compiled()->archSpec.get());
  EXPECT_NE(spec, nullptr);
  return *spec;
}

const std::vector<std::string> kArguments = {argument("Value", "Outport", 0, "command", "none", "Command"),
                                             argument("Pointer", "Inport", 0, "setpoint", "none", "Setpoint"),
                                             argument("Reference", "Inport", 1, "measured")};

TEST(ClassInterface, OfTheArgumentsKindAnswersEachPortFromItsArguments) {
  TestBuild build(withClass("ModelCPPArgsClass", kArguments));
  const zvbCPPClass& spec = classOf(build);
  EXPECT_EQ(spec.getStyle(), CPPClassInterfaceStyleType::IOArguments);
  EXPECT_EQ(spec.IdentityString(), "C++ encapsulation interface feature");
  EXPECT_EQ(spec.getClassName(), "Controller");
  EXPECT_EQ(spec.getNamespace(), "control");
  EXPECT_TRUE(spec.passOutByReturnValue());
  EXPECT_TRUE(spec.isInputPointer(0));
  EXPECT_TRUE(spec.isInputRef(1));
  EXPECT_FALSE(spec.isInputRef(0));
  EXPECT_FALSE(spec.isOutputRef(0));
  EXPECT_FALSE(spec.allowCanonicalInputsAccessedByCAPI());

  const std::vector<const Record*> records = build.records().descendants("ZVBFcnCPPClass");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ((*records[0])["ModelClassName"], "Controller");
  EXPECT_EQ((*records[0])["NumArgSpecData"], "3");
  EXPECT_EQ(build.output(".zvb").find("NeedCopyConstructorAndAssignmentOperator"), std::string::npos);

  // A referenced class that must be copied makes this one say so.
  TestBuild copying(withClass("ModelCPPArgsClass", kArguments, "", "",
                              R"(, "blocks": [{"name": "setpoint", "type": "Inport"},
                                {"name": "measured", "type": "Inport"},
                                {"name": "ref", "type": "ModelReference", "inputs": ["setpoint", "measured"],
                                 "referencedModel": {"name": "child", "isCppClass": true,
                                                     "needsCopyConstructor": true}},
                                {"name": "command", "type": "Outport", "inputs": ["ref"]}])"));
  EXPECT_NE(copying.output(".zvb").find("ZVBFcnCPPClass {\n    NeedCopyConstructorAndAssignmentOperator yes\n"),
            std::string::npos);
}

TEST(ClassInterface, OfAReferencedModelWhoseFunctionsTakeNoArgumentListLeavesTheListOutOfTheRecord) {
  const std::vector<std::string> arguments = {argument("Pointer", "Outport", 0, "command"),
                                              argument("Pointer", "Inport", 0, "setpoint"),
                                              argument("Reference", "Inport", 1, "measured")};
  for (const bool isPluggable : {false, true}) {
    nlohmann::json model =
        nlohmann::json::parse(withClass("ModelCPPArgsClass", arguments, "", R"(, "modelReferenceTarget": "Code")"));
    model["settings"]["pluggableInterface"] = isPluggable;
    model["features"]["PluggableInterface"] = 1;
    TestBuild build(model.dump());
    const std::vector<const Record*> records = build.records().descendants("ZVBFcnCPPClass");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ((*records[0])["ModelClassName"], "Controller");
    EXPECT_EQ(records[0]->children("ArgSpecData").size(), isPluggable ? 0u : 3u) << isPluggable;
  }
}

TEST(ClassInterface, OfExportedFunctionsHasNoStepMethod) {
  nlohmann::json model = nlohmann::json::parse(example("exportfcn"));
  model["settings"]["cppClass"] = true;
  model["settings"]["classInterface"] = nlohmann::json::parse(R"({"class": "ZVB.ModelCPPDefaultClass",
    "FunctionName": "step", "ModelClassName": "Ticker", "ClassNamespace": "", "ArgSpecData": null})");
  for (nlohmann::json& block : model["blocks"])
    if (block["type"] == "SubSystem")
      block["code"] = "reusable";
  TestBuild build(model.dump());
  EXPECT_EQ(classOf(build).getFunctionName(), "");
  const std::vector<const Record*> records = build.records().descendants("ZVBFcnCPPClass");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ((*records[0])["ModelClassName"], "Ticker");
  EXPECT_EQ(build.output(".zvb").find("FunctionName \"step\""), std::string::npos);
}

TEST(ClassInterface, ReservesTheNamesOfTheClassMethods) {
  const TestBuild build(withClass("ModelCPPArgsClass", kArguments));
  for (const std::string_view method : {"step", "initialize", "terminate", "getRTM", "setExternalInputs"})
    EXPECT_NE(IdentifierService::requestIdentifier(build.model(), method), method) << method;
  EXPECT_EQ(IdentifierService::requestIdentifier(build.model(), "stepAgain"), "stepAgain");

  // The methods are registered as one run, each naming the one before it; so is an argument's setter its getter.
  const auto previousOf = [&](std::string_view name) {
    const ZVBCG::SymbolEntry* entry = ZVBCG::getNameSpace(build.model()).getValueInEnv(ZVBCG_ENV_CODE, name);
    return entry && entry->mdlInfo ? entry->mdlInfo->getRegInfo()->previousName : "(none)";
  };
  EXPECT_EQ(previousOf("step"), "");
  EXPECT_EQ(previousOf("initialize"), "step");
  EXPECT_EQ(previousOf("init"), "terminate");
  EXPECT_EQ(previousOf("getExternalOutputs"), "setExternalInputs");
  EXPECT_EQ(previousOf("command"), "");
  EXPECT_EQ(previousOf("getCommand"), "");
  EXPECT_EQ(previousOf("setCommand"), "getCommand");

  // A void step method takes no arguments, yet the names of those that its interface lists stay reserved.
  const TestBuild voidClass(
      withClass("ModelCPPVoidClass", {argument("Value", "Outport", 0, "unusedArg", "none", "UnusedPort")}));
  for (const std::string_view name : {"unusedArg", "getUnusedPort", "setUnusedPort"})
    EXPECT_NE(IdentifierService::requestIdentifier(voidClass.model(), name), name) << name;
}

TEST(ClassInterface, OfTheDefaultKindReturnsNothingAndLeavesItsArgumentsOutOfTheChecksum) {
  const std::string model = withClass("ModelCPPDefaultClass", kArguments);
  const TestBuild build(model, Phase::Compiled);
  EXPECT_EQ(classOf(build).getStyle(), CPPClassInterfaceStyleType::Default);
  EXPECT_FALSE(classOf(build).passOutByReturnValue());
  EXPECT_TRUE(classOf(build).allowCanonicalInputsAccessedByCAPI());

  const std::vector<std::string> renamed = {argument("Value", "Outport", 0, "result")};
  EXPECT_EQ(checksumOf(model), checksumOf(withClass("ModelCPPDefaultClass", renamed)));
  EXPECT_NE(checksumOf(withClass("ModelCPPArgsClass", kArguments)),
            checksumOf(withClass("ModelCPPArgsClass", renamed)));
}

TEST(ClassInterface, TakesAnArgumentOfAnyOtherCategoryThanPointerOrValueByReference) {
  for (const std::string_view category : {"Reference", "Other"}) {
    const TestBuild build(withClass("ModelCPPArgsClass", {argument(category, "Outport", 0, "command"),
                                                          argument("Value", "Inport", 0, "setpoint"),
                                                          argument("Pointer", "Inport", 1, "measured")}),
                          Phase::Compiled);
    EXPECT_TRUE(classOf(build).isOutputRef(0)) << category;
    EXPECT_FALSE(classOf(build).isOutputPointer(0)) << category;
    EXPECT_FALSE(classOf(build).isInputRef(0)) << category;
  }
}

TEST(ClassInterface, SkipsOnlyAnInputThatSharesItsNameWithTheOutputBesideIt) {
  const std::vector<std::string> arguments = {
      argument("Pointer", "Outport", 0, "x"), argument("Pointer", "Inport", 0, "x", "none", "Fresh"),
      argument("Pointer", "Inport", 1, "x"), argument("Pointer", "Inport", 1, "y"),
      argument("Pointer", "Outport", 0, "y")};
  for (const int flag : {1, 2}) {
    const TestBuild build(withClass("ModelCPPArgsClass", arguments, "", "",
                                    fmt::format(R"(, "features": {{"ReuseReusableIOInFPC": {}}})", flag)));
    std::vector<bool> skipped;
    for (std::size_t index = 0; index < arguments.size(); ++index)
      skipped.push_back(classOf(build).shouldSkipArgSpec(index));
    // An input between two inputs is never skipped, whatever it is called.
    const std::vector<bool> expected =
        flag == 1 ? std::vector<bool>{false, true, false, true, false} : std::vector<bool>(5, false);
    EXPECT_EQ(skipped, expected) << flag;
    // A skipped argument reserves no names of accessors for its port either.
    EXPECT_EQ(IdentifierService::requestIdentifier(build.model(), "getFresh") == "getFresh", flag == 1) << flag;
  }
}

TEST(ClassInterface, RefusesWhatCannotBeAClass) {
  const struct {
    std::string model;
    std::string refusal;
    std::vector<std::string> arguments;
  } cases[] = {
      {withClass("ModelCPPArgsClass", kArguments, R"(, "validate": {"init": "no step"})"),
       "Vequor:Engine:ZVBCGCPPClassGenValidateError",
       {"cppclass", "no step"}},
      {withClass("ModelCPPArgsClass", kArguments, R"(, "validate": {"finalvalidation": "too late"})"),
       "Vequor:Engine:ZVBCGCPPClassGenValidateError",
       {"cppclass", "too late"}},
      {withClass("ModelCPPVoidClass", {}, "", R"(, "modelReferenceTarget": "Code")"),
       "Vequor:Engine:ZVBCGCPPClassMdlRefVoidStyleNotSupported",
       {"cppclass"}},
      {example("cppclass", R"("settings": {"classInterface": {"class": "ZVB.ModelCPrototype"}})"),
       "Vequor:Engine:ZVBCGEmptyCPPEncapConfigurationError",
       {"cppclass"}},
      {withClass("ModelCPPArgsClass",
                 {R"({"class": "ZVB.ArgSpec", "ArgName": "u", "Category": "Value", "VQObjectType": "Inport",
                     "PortNum": 0, "Position": 0})"}),
       "Vequor:Engine:ZVBCGFcnProtoCtlArgDataForCPPClass",
       {}},
      // Names that are no texts, and arguments that are no objects.
      {example("cppclass", R"("settings": {"classInterface": {"class": "ZVB.ModelCPPArgsClass",
         "FunctionName": "step", "ModelClassName": "Controller", "ClassNamespace": "control", "ArgSpecData": "none"}})"),
       "Vequor:Engine:ZVBCGFcnProtoCtlArgDataForCPPClass",
       {}},
      // A void class reads its arguments only to keep their names, when it writes its record: one that is no object
      // is refused there.
      {example("cppclass", R"("settings": {"classInterface": {"class": "ZVB.ModelCPPVoidClass",
         "FunctionName": "step", "ModelClassName": "Controller", "ClassNamespace": "control", "ArgSpecData": [1]}})"),
       "Vequor:Engine:ZVBCGFcnProtoCtlArgDataForCPPClass",
       {}},
      {example("cppclass", R"("settings": {"classInterface": {"class": "ZVB.ModelCPPArgsClass",
         "FunctionName": 7, "ModelClassName": "Controller", "ClassNamespace": "control"}})"),
       "Vequor:Engine:ZVBCGFcnProtoCtlArgDataForCPPClass",
       {}},
      {example("cppclass", R"("settings": {"classInterface": {"class": "ZVB.ModelCPPArgsClass",
         "FunctionName": "step", "ModelClassName": 7, "ClassNamespace": "control"}})"),
       "Vequor:Engine:ZVBCGFcnProtoCtlArgDataForCPPClass",
       {}},
      // A class cannot hold a model that has only one instance and is no class itself.
      {withClass("ModelCPPArgsClass", kArguments, "", "",
                 R"(, "blocks": [{"name": "setpoint", "type": "Inport"}, {"name": "measured", "type": "Inport"},
                   {"name": "ref", "type": "ModelReference", "inputs": ["setpoint"],
                    "referencedModel": {"name": "child", "isSingleInstance": true}},
                   {"name": "t", "type": "Terminator", "inputs": ["measured"]},
                   {"name": "command", "type": "Outport", "inputs": ["ref"]}])"),
       "Vequor:modelReference:SingleInstanceModelInClass",
       {"cppclass/ref", "child"}},
      {withClass("ModelCPPArgsClass",
                 {R"({"class": "ZVB.ArgSpec", "ArgName": "command", "Qualifier": "none", "Category": "Value",
                     "VQObjectType": "Outport", "PortNum": 0, "Position": 0, "NormalizedPortName": 3})",
                  kArguments[1], kArguments[2]}),
       "Vequor:Engine:ZVBCGFcnProtoCtlArgNameForCPPClass",
       {}},
      {withMessageInput(withClass("ModelCPPArgsClass", kArguments)),
       "Vequor:Engine:ZVBCGCPPClassIOMessagePort",
       {"cppclass"}},
      {withMessagesTransportedByInput(withClass("ModelCPPArgsClass", kArguments)),
       "Vequor:Engine:ZVBCGCPPClassIOMessagePort",
       {"cppclass"}},
      {example("cppclass", R"("settings": {"memorySectionPackage": "Vequor", "memSecDataIO": "Nowhere"})"),
       "Vequor:Engine:InvalidMemSecForSystemDefaults",
       {"Nowhere", "MemSecDataIO", "cppclass", "Vequor"}},
      {example("cppclass", R"("settings": {"memorySectionPackage": "Vequor", "memSecDataInternal": "MemVolatile"})"),
       "Vequor:Engine:DisableVolatileMemSecForCPPClass",
       {"Vequor.MemVolatile", "MemSecDataInternal"}},
      // Sections that the package defines, none of them volatile, are no reason.
      {example("cppclass", R"("settings": {"memorySectionPackage": "Vequor", "memSecDataConstants": "MemConst"})"),
       "",
       {}},
      {withClass("ModelCPPArgsClass", kArguments, "", R"(, "modelReferenceTarget": "Code")",
                 R"(, "blocks": [{"name": "setpoint", "type": "Inport"}, {"name": "measured", "type": "Inport"},
                   {"name": "plant", "type": "Integrator", "continuousStates": 1, "inputs": ["setpoint"]},
                   {"name": "command", "type": "Outport", "inputs": ["plant"]},
                   {"name": "t", "type": "Terminator", "inputs": ["measured"]}])"),
       "Vequor:Engine:ZVBCGCPPClassMdlRefContStates",
       {"cppclass"}},
      // A model block that reads a root input where the C API can see it; the arguments take the input away.
      {withClass("ModelCPPArgsClass", kArguments, "", "",
                 R"(, "blocks": [{"name": "setpoint", "type": "Inport"}, {"name": "measured", "type": "Inport"},
                   {"name": "ref", "type": "ModelReference", "inputs": ["setpoint"],
                    "referencedModel": {"name": "child", "inputsAreNeededByCAPI": true}},
                   {"name": "t", "type": "Terminator", "inputs": ["measured"]},
                   {"name": "command", "type": "Outport", "inputs": ["ref"]}])"),
       "Vequor:Engine:ZVBCGArchSpecValidateError",
       {"cppclass", "child", "C++ encapsulation interface feature"}},
  };
  for (const auto& [model, refusal, arguments] : cases) {
    const Refusal found = refusalOf(model);
    EXPECT_EQ(found.id, refusal) << model;
    EXPECT_EQ(found.arguments, arguments) << model;
  }
}

TEST(ClassInterface, RefusesAVolatileDataObject) {
  const TestBuild build(example("cppclass", R"("workspace": {
      "Fast": {"value": 1, "object": {"class": "Vequor.Parameter", "volatile": true}},
      "Slow": {"value": 1, "object": {"class": "Vequor.Parameter"}}, "Plain": {"value": 1},
      "Odd": {"value": 1, "storageClass": "Custom", "object": {"class": "P.Parameter", "customStorageClass": "C"}}},
      "storagePackages": {"P": {"storageClasses": {"C": {"isOtherType": true}}}})"),
                        Phase::Compiled);
  const auto check = [&](std::string_view name) {
    const VqVariable* variable = build.model()->parameters.workspace->findVariable(name);
    return refusalOf(checkMemSecForCPP(build.compiled(), variable->getSharedCopyOfDataAsKrArray().get(),
                                       /*checkModel=*/false));
  };
  EXPECT_EQ(check("Fast").id, "Vequor:Engine:DisableVolatileCSCForCPPClass");
  EXPECT_EQ(check("Slow").id, "");
  EXPECT_EQ(check("Plain").id, "");
  // A storage class whose code is written by hand cannot place a member of a class.
  EXPECT_EQ(check("Odd").id, "Vequor:Engine:DisableOtherTypeCSCForCPPClass");
  EXPECT_EQ(check("Odd").arguments, std::vector<std::string>{"P.C"});
}

TEST(ClassInterface, RefusesACallThroughTheNameOfAnotherModel) {
  const auto calling = [](std::string_view facts) {
    return example("cppclass", fmt::format(R"("blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "call", "type": "FunctionCaller", "calls": "scale", "inputs": ["u"]}},
      {{"name": "y", "type": "Outport", "inputs": ["call"]}}],
      "callableFunctions": {{"scale": {{{}}}}})",
                                           facts));
  };
  const Refusal refusal = refusalOf(calling(R"("calledThroughModelName": true)"));
  EXPECT_EQ(refusal.id, "Vequor:FcnCall:CPPClassNotAllowedForFunctionCallsDefinedOutsideModel");
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"cppclass", "cppclass/call", "scale"}));
  // A function reached through a port of the model is no such call.
  EXPECT_EQ(refusalOf(calling(R"("calledThroughModelName": true, "visibility": "Port")")).id, "");
  EXPECT_EQ(refusalOf(calling(R"("calledThroughModelName": false)")).id, "");
}

} // namespace
} // namespace test
