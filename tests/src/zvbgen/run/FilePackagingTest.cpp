#include "cgmodel/packaging/FilePackagingManager.h"
#include "support/TestBuild.h"

#include <boost/algorithm/string/replace.hpp>
#include <fmt/format.h>

namespace test {
namespace {

/// A model that defines the callable function f, calls it and maps it as `mapping` says.
std::string definingF(std::string_view settings, std::string_view mapping) {
  return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true{}}}, "codeMapping": {{"functions": [{}]}},
    {}}})",
                     settings, mapping, kCallingFBlocks);
}

TEST(FilePackaging, GivesACallableFunctionTheFilesThatTheMappingNamesOrItsDefaults) {
  constexpr std::string_view kFiles = R"(, "codeGenModel": {"callableFunctionFiles": true})";
  const struct {
    std::string_view patch;
    std::string_view mapping;
    std::string_view header;
    std::string_view source;
  } cases[] = {
      {kFiles, R"({"block": "f", "headerFile": "fh", "sourceFile": "fs"})", "fh.h", "fs.c"},
      {kFiles, R"({"block": "f", "headerFile": "fh.hpp", "sourceFile": "fs.cc"})", "fh.hpp", "fs.cc"},
      {kFiles, "", "m_f.h", "m.c"},
      {"", R"({"block": "f", "headerFile": "fh", "sourceFile": "fs"})", "m_f.h", ""},
  };
  for (const auto& [patch, mapping, header, source] : cases) {
    const TestBuild build(patched(definingF("", mapping), std::string(patch).substr(patch.empty() ? 0 : 1)));
    const VQCG::FileNodeManager& nodes = VQCG::getFilePackagingManager(build.model()).fileNodes;
    const auto function = nodes.getFunctionTable().find("m_f");
    ASSERT_NE(function, nodes.getFunctionTable().end()) << mapping;
    EXPECT_EQ(function->second.header, header) << mapping;
    EXPECT_EQ(function->second.source, source) << mapping;
    EXPECT_EQ(nodes.getGlobalSymbolTable().at("m_f"), header) << mapping;
    // The model header makes the function known to those who include it.
    EXPECT_TRUE(nodes.getFileNodes().at("m.h").getSymbolsUsed().contains("m_f")) << mapping;
  }
}

TEST(FilePackaging, TheHeaderOfACallableFunctionNeedsTheBlockStructureInBlockFunctionCode) {
  const auto needsBlockStructure = [](std::string_view settings, std::string_view patch = "") {
    std::string model = definingF(settings, "");
    // Code of many instances has no functions of the kind that only one caller calls.
    if (settings.find("instancesAllowed") != settings.npos)
      boost::replace_first(model, R"("code": "function")", R"("code": "reusable")");
    const TestBuild build(patch.empty() ? model : patched(model, patch));
    const auto& nodes = VQCG::getFilePackagingManager(build.model()).fileNodes.getFileNodes();
    return nodes.contains("m_f.h") && nodes.at("m_f.h").getHeadersNeeded().contains("blkstruc.h");
  };
  EXPECT_TRUE(needsBlockStructure(R"(, "codeFormat": "B-Function")"));
  EXPECT_FALSE(needsBlockStructure(""));
  // So does the code of a model that may be referenced many times.
  EXPECT_TRUE(needsBlockStructure(R"(, "modelReferenceTarget": "Code", "instancesAllowed": 2)"));
  EXPECT_FALSE(needsBlockStructure(R"(, "modelReferenceTarget": "Code", "instancesAllowed": 1)"));
  // Whether or not its code is that of a model of many instances.
  EXPECT_TRUE(needsBlockStructure(R"(, "modelReferenceTarget": "Code", "instancesAllowed": 2)",
                                  R"("irContext": {"autoDataOutsideModelFile": false})"));
  // And that of a model whose caller allocates its data.
  EXPECT_TRUE(needsBlockStructure("", R"("irContext": {"autoDataOutsideModelFile": true})"));
}

TEST(FilePackaging, RecordsNoCallableFunctionWithoutTheParserOrInASimulationBuildOrThatAChartDefines) {
  for (const std::string_view settings : {R"(, "acceleration": true)", ""}) {
    const std::string model = definingF(settings, "");
    const TestBuild build(settings.empty() ? patched(model, R"("features": {"UseFilePackagingParser": 0})") : model);
    EXPECT_FALSE(VQCG::getFilePackagingManager(build.model()).fileNodes.getFunctionTable().contains("m_f")) << settings;
  }
  // A function of this model that no Vequor function block defines has no files that the model names.
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "callableFunctions": {"tick": {"definition": "Chart", "block": "chart", "visibility": "Global"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "chart", "type": "SubSystem", "code": "auto", "maskType": "Lumetra", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "out", "type": "Outport", "inputs": ["in"]}]},
      {"name": "y", "type": "Outport", "inputs": ["chart"]}])");
  const VQCG::FileNodeManager& nodes = VQCG::getFilePackagingManager(build.model()).fileNodes;
  EXPECT_TRUE(nodes.getFunctionTable().empty());
  EXPECT_FALSE(nodes.getGlobalSymbolTable().contains("tick"));
}

// A function with an instance in each caller is declared where its scope says: a model-scoped one in the model's
// header, one with a private header in the model's private one unless the files are compact; a class declares its
// functions but the global ones in its header.
TEST(FilePackaging, AFunctionThatIsNotPackagedOnItsOwnIsDeclaredWhereItsScopeSays) {
  const struct {
    std::string_view settings;
    std::string_view facts;
    std::string_view isGlobal;
    std::string_view header;
  } cases[] = {
      {"", R"("multiInstance": true)", "true", ""},
      {"", R"("multiInstance": true, "privateHeader": true)", "true", "m_private.h"},
      {R"(, "filePackaging": "Compact")", R"("multiInstance": true, "privateHeader": true)", "true", ""},
      {"", R"("multiInstance": true, "privateHeader": true, "visibility": "ModelScoped")", "false", "m.h"},
      {"", R"("multiInstance": true, "visibility": "ModelScoped")", "false", "m.h"},
      {R"(, "cppClass": true)", R"("multiInstance": true)", "false", "m.h"},
      {R"(, "cppClass": true)", "", "false", "m.h"},
  };
  for (const auto& [settings, facts, isGlobal, header] : cases) {
    std::string blocks(kCallingFBlocks);
    boost::replace_first(blocks, R"("callableFunctionIsGlobal": true)",
                         fmt::format(R"("callableFunctionIsGlobal": {})", isGlobal));
    // The code of a class has no functions of the kind that only one caller calls.
    if (settings.find("cppClass") != settings.npos)
      boost::replace_first(blocks, R"("code": "function")", R"("code": "reusable")");
    const TestBuild build(fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true{}}},
      "hooks": {{"IgnoreICMConstraints": 1}},
      "callableFunctions": {{"f": {{{}}}}}, {}}})",
                                      settings, facts, blocks));
    const auto& functions = VQCG::getFilePackagingManager(build.model()).fileNodes.getFunctionTable();
    std::vector<std::string> headers;
    for (const auto& [name, files] : functions)
      headers.push_back(files.header);
    EXPECT_EQ(headers, header.empty() ? std::vector<std::string>() : std::vector<std::string>{std::string(header)})
        << settings << facts;
  }
}

// A function of a port that runs at the constant rate has no files of its own.
TEST(FilePackaging, APortFunctionAtTheConstantRateIsNotPackaged) {
  for (const bool isConstant : {false, true}) {
    std::string blocks(kCallingFBlocks);
    if (isConstant)
      boost::replace_first(blocks, R"("callableFunctionIsGlobal": true)",
                           R"("callableFunctionIsGlobal": true, "rate": "constant")");
    const TestBuild build(fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}},
      "callableFunctions": {{"f": {{"visibility": "Port"}}}}, {}}})",
                                      blocks));
    const auto& functions = VQCG::getFilePackagingManager(build.model()).fileNodes.getFunctionTable();
    EXPECT_EQ(functions.contains("m_f"), !isConstant) << isConstant;
  }
}

// The model header uses the types of the data that the code descriptor describes; without a descriptor, none.
TEST(FilePackaging, TheModelHeaderUsesTheTypesOfTheDescribedData) {
  for (const bool describes : {true, false}) {
    const TestBuild build(example("buses", fmt::format(R"("settings": {{"codeDescriptor": {}}})", describes)));
    const auto& symbols =
        VQCG::getFilePackagingManager(build.model()).fileNodes.getFileNodes().at("buses.h").getSymbolsUsed();
    if (describes)
      EXPECT_THAT(symbols, testing::IsSupersetOf({"Chassis", "Gear", "Wheel"}));
    else
      EXPECT_THAT(symbols, testing::IsEmpty());
  }
}

/// A model that calls the function ext, which `facts` describe, and a model block `ref`.
std::string callingExt(std::string_view facts, std::string_view settings = "") {
  return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true{}}},
    "callableFunctions": {{"ext": {{{}}}}},
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "ref", "type": "ModelReference", "inputs": ["u"],
       "referencedModel": {{"name": "child", "isCppClass": true, "constructorName": "Child"}}}},
      {{"name": "call", "type": "FunctionCaller", "calls": "ext", "inputs": ["ref"]}},
      {{"name": "y", "type": "Outport", "inputs": ["call"]}}]}})",
                     settings, facts);
}

// A function that another model defines is declared by its own header, or by its owner's when it has instances; a
// class model's function goes by its class. Without a header nothing is recorded.
TEST(FilePackaging, AFunctionOfAnotherModelIsDeclaredInItsOwnHeaderOrItsOwners) {
  const struct {
    std::string_view facts;
    std::string_view name;
    std::string_view header;
  } cases[] = {
      {R"("definition": "OtherModel", "owner": "lib")", "ext", "ext.h"},
      {R"("definition": "OtherModel", "owner": "lib", "multiInstance": true, "visibility": "Port")", "ext", "ext.h"},
      {R"("definition": "OtherModel", "owner": "lib", "multiInstance": true)", "ext", "lib.h"},
      {R"("definition": "ReferencedModel", "block": "ref", "owner": "child")", "Child::ext", "child.h"},
      {R"("definition": "OtherModel", "multiInstance": true)", "ext", ""},
      {R"("definition": "Unresolved")", "ext", ""},
  };
  for (const auto& [facts, name, header] : cases) {
    const TestBuild build(callingExt(facts));
    const VQCG::FileNodeManager& nodes = VQCG::getFilePackagingManager(build.model()).fileNodes;
    const auto function = nodes.getFunctionTable().find(std::string(name));
    if (header.empty()) {
      EXPECT_TRUE(nodes.getFunctionTable().empty()) << facts;
      continue;
    }
    ASSERT_NE(function, nodes.getFunctionTable().end()) << facts;
    EXPECT_EQ(function->second.header, header) << facts;
    EXPECT_EQ(nodes.getGlobalSymbolTable().at(std::string(name)), header) << facts;
  }
}

// In the code of a block function, the header of a function of another model needs the block structure only where
// the model calls the function.
TEST(FilePackaging, AFunctionOfAnotherModelNeedsTheBlockStructureOnlyWhereTheModelCallsIt) {
  const auto needsBlockStructure = [](const std::string& model) {
    const TestBuild build(model);
    const auto& nodes = VQCG::getFilePackagingManager(build.model()).fileNodes.getFileNodes();
    return nodes.contains("ext.h") && nodes.at("ext.h").getHeadersNeeded().contains("blkstruc.h");
  };
  EXPECT_TRUE(needsBlockStructure(
      callingExt(R"("definition": "OtherModel", "owner": "lib")", R"(, "codeFormat": "B-Function")")));
  EXPECT_FALSE(needsBlockStructure(R"({"name": "m", "settings": {"embeddedTarget": true, "codeFormat": "B-Function"},
    "callableFunctions": {"ext": {"definition": "OtherModel", "owner": "lib"}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})"));
}

// An AUTOSAR component declares a function of another model that it calls in the function's own header, unless
// the function has an instance of its own in each caller.
TEST(FilePackaging, AnAutosarComponentDeclaresTheFunctionsOfOtherModelsThatItCalls) {
  const auto headerOf = [](std::string_view facts) {
    const TestBuild build(callingExt(facts, R"(, "autosar": true)"));
    const auto& functions = VQCG::getFilePackagingManager(build.model()).fileNodes.getFunctionTable();
    return functions.contains("ext") ? functions.at("ext").header : "";
  };
  EXPECT_EQ(headerOf(R"("definition": "OtherModel", "visibility": "Global")"), "ext.h");
  EXPECT_EQ(headerOf(R"("definition": "OtherModel", "visibility": "Global", "multiInstance": true)"), "");
  // A call that the component's own mapping describes needs no such header.
  const TestBuild mapped(
      patched(callingExt(R"("definition": "OtherModel", "visibility": "Global")", R"(, "autosar": true)"),
              R"("autosarMapping": {"functionCallers": ["call"]})"));
  EXPECT_FALSE(VQCG::getFilePackagingManager(mapped.model()).fileNodes.getFunctionTable().contains("ext"));
}

TEST(FilePackaging, TheModelHeaderIncludesTheHeaderOfAnExportedFunctionWithAFileOfItsOwn) {
  const TestBuild build(example("exportfcn", R"("blocks": [
    {"name": "tick", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
    {"name": "level", "type": "Inport"},
    {"name": "on tick", "type": "SubSystem", "code": "function", "inputs": ["level", "tick"],
     "fileNameOption": "UserSpecified", "fileName": "tickfile", "blocks": [
       {"name": "reading", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
       {"name": "total", "type": "Outport", "inputs": ["reading"]}]},
    {"name": "total", "type": "Outport", "inputs": ["on tick"]}])"));
  const VQCG::FileNodeManager& nodes = VQCG::getFilePackagingManager(build.model()).fileNodes;
  EXPECT_THAT(nodes.getFileNodes().at("exportfcn.h").getHeadersNeeded(), testing::ElementsAre("tickfile.h"));
}

} // namespace
} // namespace test
