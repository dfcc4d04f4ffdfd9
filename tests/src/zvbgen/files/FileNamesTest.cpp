#include "cgmodel/packaging/FileNameNode.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

const VQCG::FileNameTable& fileNames(const TestBuild& build) {
  return VQCG::getFilePackagingManager(build.model()).fileNames;
}

TEST(CompZVBFileNames, NamesTheModelFilesAfterTheModel) {
  const TestBuild build(example("gain"), Phase::Named);
  const VQCG::FileNameTable& table = fileNames(build);
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"ModelHeaderFile", "gain.h"},
      {"ModelSourceFile", "gain.c"},
      {"ModelDataFile", "gain_data.c"},
      {"ModelTypesFile", "gain_types.h"},
      {"ModelPrivateFile", "gain_private.h"},
      {"ModelCapiHdrFile", "gain_capi.h"},
      {"ModelCapiSrcFile", "gain_capi.c"},
      {"ModelCapiHostHdrFile", "gain_capi_host.h"},
      {"ModelExtModeDataInterfaceFile", "gain_dt.h"},
      {"ModelTestIfHdrFile", "gain_testinterface.h"},
      {"ModelTestIfSrcFile", "gain_testinterface.c"},
      {"ModelTgtConnSourceFile", "gain_tgtconn.c"},
      {"ModelMainSrcFile", "rt_main.c"},
      {"ModelMainHdrFile", "rt_main.h"},
  };
  for (const auto& [key, name] : expected)
    EXPECT_EQ(table.getFullFileName(key), name) << key;

  const auto& nodes = build.compiled()->fileNameNodes;
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes.back()->fileName, "gain");
  EXPECT_EQ(nodes.back()->sourceName, "gain");
  EXPECT_EQ(nodes.back()->dataName, "gain_data");
}
} // namespace
} // namespace test

namespace test {
namespace {

/// A model with a function subsystem `f` whose file option and name are given, and an inlined one inside it.
std::string modelWithFunction(std::string_view fileOption, std::string_view fileName) {
  return fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "f", "type": "SubSystem", "code": "function", "fileNameOption": "{}", "fileName": "{}", "inputs": ["u"],
     "blocks": [
      {{"name": "in", "type": "Inport"}},
      {{"name": "g", "type": "SubSystem", "code": "inline", "inputs": ["in"], "blocks": [
        {{"name": "a", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["a"]}},
        {{"name": "b", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
                     fileOption, fileName);
}

TEST(CompZVBFileNames, ASystemWithAFileOfItsOwnHoldsTheSystemsItCalls) {
  const TestBuild build(modelWithFunction("UserSpecified", " ctrl "), Phase::Named);
  const bdCompInfo& f = *build.subsystem("f")->GetSubsystemCompInfo();
  const bdCompInfo& g = *build.subsystem("f/g")->GetSubsystemCompInfo();
  EXPECT_EQ(f.headerFileName, "ctrl");
  EXPECT_EQ(g.headerFileName, "ctrl");
  EXPECT_EQ(g.sourceFileName, "ctrl");

  const auto& nodes = build.compiled()->fileNameNodes;
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes.front()->fileName, "ctrl");
  EXPECT_EQ(nodes.front()->systems.size(), 2u);
  EXPECT_EQ(nodes.back()->fileName, "m");
  ASSERT_EQ(nodes.back()->calledFiles.size(), 1u);
  EXPECT_EQ(nodes.back()->calledFiles.front(), build.subsystem("f"));
  const int index = gcg_SubsystemNode(build.subsystem("f"))->getSystemIdx();
  EXPECT_EQ(fileNames(build).getSystemFullFileNameFromTable(index, "SystemHeaderFile"), "ctrl.h");
  EXPECT_EQ(fileNames(build).getSystemFullFileNameFromTable(index, "SystemPrivateFile"), "ctrl_private.h");
}

TEST(CompZVBFileNames, RefusesFileNamesThatGeneratedFilesCannotHave) {
  const struct {
    std::string_view option;
    std::string_view name;
    std::string_view refusal;
  } cases[] = {
      {"UserSpecified", "../x", "Vequor:blocks:InvalidZVBFileName"},
      {"UserSpecified", "/tmp/x", "Vequor:blocks:InvalidZVBFileName"},
      {"UserSpecified", "rt_sysA", "Vequor:Engine:SysIllegalFileName"},
      {"UserSpecified", "rt_sy", ""},
      {"UserSpecified", "my_rt_sys", ""},
      {"UserSpecified", "m", "Vequor:Engine:SysGenSameFileAsMdl"},
      {"UserSpecified", "m_private", "Vequor:Engine:SysGenSameFileAsMdl"},
  };
  for (const auto& [option, name, refusal] : cases)
    EXPECT_EQ(refusalOf(modelWithFunction(option, name), Phase::Named).id, refusal) << name;
}

} // namespace
} // namespace test
