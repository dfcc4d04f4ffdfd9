#include "cgmodel/packaging/FilePackagingManager.h"
#include "support/TestBuild.h"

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
  const auto needsBlockStructure = [](std::string_view settings) {
    const TestBuild build(definingF(settings, ""));
    const auto& nodes = VQCG::getFilePackagingManager(build.model()).fileNodes.getFileNodes();
    return nodes.contains("m_f.h") && nodes.at("m_f.h").getHeadersNeeded().contains("blkstruc.h");
  };
  EXPECT_TRUE(needsBlockStructure(R"(, "codeFormat": "B-Function")"));
  EXPECT_FALSE(needsBlockStructure(""));
}

TEST(FilePackaging, RecordsNoCallableFunctionWithoutTheParserOrInASimulationBuild) {
  for (const std::string_view settings : {R"(, "acceleration": true)", ""}) {
    const std::string model = definingF(settings, "");
    const TestBuild build(settings.empty() ? patched(model, R"("features": {"UseFilePackagingParser": 0})") : model);
    EXPECT_FALSE(VQCG::getFilePackagingManager(build.model()).fileNodes.getFunctionTable().contains("m_f")) << settings;
  }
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
