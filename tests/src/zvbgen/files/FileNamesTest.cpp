/*
 * Builds small JSON models up to the Named phase and checks what their generated files are called
 * and which systems share a file. Model texts come from the examples or from helpers that fill in
 * format strings, where doubled braces stand for literal ones. Results are read from the file name
 * table, from the compilation info of the subsystems, and from the compiled model's fileNameNodes,
 * which link files to their systems and to the files they call. Models that must be rejected go
 * through refusalOf, which gives an empty id when nothing is refused, or through loadErrorOf when
 * the text itself is no valid model.
 */
#include "cgmodel/packaging/FileNameNode.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "command/Command.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/ModelInfo.h"
#include "support/PlatformFeatures.h"
#include "support/Switch.h"
#include "support/TestBuild.h"
#include "vqcg_impl/run/PopulateCGModel.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <sstream>

namespace test {
namespace {

// The reference leads into the packaging manager of the build's model, so the build has to stay
// alive while the table is read.
const VQCG::FileNameTable& fileNames(const TestBuild& build) {
  return VQCG::getFilePackagingManager(build.model()).fileNames;
}

TEST(CompZVBFileNames, NamesTheModelFilesAfterTheModel) {
  const TestBuild build(example("gain"), Phase::Named);
  const VQCG::FileNameTable& table = fileNames(build);
  // The keys name the role of a file, and the table answers with stem and extension together. The
  // main files are the exception to the model's name here: they are rt_main.c and rt_main.h.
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

  // With no function subsystem in the model, the root's node is the sole one. Nodes hold stems
  // without extensions, so "gain_data" here corresponds to "gain_data.c" in the table.
  const auto& nodes = build.compiled()->fileNameNodes;
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes.back()->fileName, "gain");
  EXPECT_EQ(nodes.back()->sourceName, "gain");
  EXPECT_EQ(nodes.back()->dataName, "gain_data");

  // The simulation target of a referenced model claims the source name of its language, where that may be C++.
  const auto claimsSource = [](std::string_view source, int honorsLanguage) {
    // The feature's value is pasted into the JSON as a number, so 1 and 0 build the same model
    // with the language rule on and off. simTargetLang is Cpp in both builds.
    const TestBuild simulation(
        example("gain", fmt::format(R"("settings": {{"modelReferenceTarget": "Simulation", "simTargetLang": "Cpp"}},
                                       "features": {{"ModelReferenceHonorsSimTargetLang": {}}})",
                                    honorsLanguage)),
        Phase::Named);
    return getMdlInfoMapSet(simulation.compiled()->getRootBD()).files.contains(source);
  };
  // With the feature on, gain.cpp is claimed in place of gain.c; with it off, the C name is
  // claimed although the language setting says C++.
  EXPECT_TRUE(claimsSource("gain.cpp", 1));
  EXPECT_FALSE(claimsSource("gain.c", 1));
  EXPECT_TRUE(claimsSource("gain.c", 0));
}
} // namespace
} // namespace test

namespace test {
namespace {

/// A model with a function subsystem `f` whose file option and name are given, and an inlined one inside it.
std::string modelWithFunction(std::string_view fileOption, std::string_view fileName) {
  // The result is a list of members without enclosing braces, so that callers can put a name,
  // settings or features in front of it. The file name is inserted as it stands and must not
  // contain characters that JSON would need escaped.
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
  // The spaces around the name are deliberate: the files must be called "ctrl", so the name is
  // trimmed before it is used.
  const TestBuild build(modelWithFunction("UserSpecified", " ctrl "), Phase::Named);
  const bdCompInfo& f = *build.subsystem("f")->GetSubsystemCompInfo();
  const bdCompInfo& g = *build.subsystem("f/g")->GetSubsystemCompInfo();
  EXPECT_EQ(f.headerFileName, "ctrl");
  EXPECT_EQ(g.headerFileName, "ctrl");
  EXPECT_EQ(g.sourceFileName, "ctrl");

  const auto& nodes = build.compiled()->fileNameNodes;
  // There is one node for ctrl, holding f and the inlined g, and one for the model. The model's
  // node refers to a called file through the system that owns it, here f, not through a name.
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes.front()->fileName, "ctrl");
  EXPECT_EQ(nodes.front()->systems.size(), 2u);
  EXPECT_EQ(nodes.back()->fileName, "m");
  ASSERT_EQ(nodes.back()->calledFiles.size(), 1u);
  EXPECT_EQ(nodes.back()->calledFiles.front(), build.subsystem("f"));
  // System files are looked up by the system's index in the call graph combined with a role, so
  // the index has to be fetched from the node first.
  const int index = gcg_SubsystemNode(build.subsystem("f"))->getSystemIdx();
  EXPECT_EQ(fileNames(build).getSystemFullFileNameFromTable(index, "SystemHeaderFile"), "ctrl.h");
  EXPECT_EQ(fileNames(build).getSystemFullFileNameFromTable(index, "SystemPrivateFile"), "ctrl_private.h");
}

/// The model "m" of `members`, built as a referenced model.
std::string referencedModel(std::string_view members) {
  // The given members follow the settings after a comma, so they must not be empty and must not
  // bring a "settings" member of their own.
  return fmt::format(R"({{"name": "m", "settings": {{"modelReferenceTarget": "Code", "instancesAllowed": 1}}, {}}})",
                     members);
}

TEST(CompZVBFileNames, AReferencedModelNamesItsFilesAfterItselfAndItsRootSystemWithTheSuffix) {
  const TestBuild build(referencedModel(modelWithFunction("UserSpecified", "ctrl")), Phase::Named);
  const VQCG::FileNameTable& table = fileNames(build);
  // The model's files keep the plain name "m" in the table; the suffix shows up in the root
  // system's compilation info, checked next.
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"ModelHeaderFile", "m.h"},
      {"ModelSourceFile", "m.c"},
      {"ModelDataFile", "m_data.c"},
      {"ModelTypesFile", "m_types.h"},
      {"ModelPrivateFile", "m_private.h"},
      {"ModelCapiSrcFile", "m_capi.c"},
      {"ModelCapiHostHdrFile", "m_capi_host.h"},
      {"ModelTgtConnSourceFile", "m_tgtconn.c"},
  };
  for (const auto& [key, name] : expected)
    EXPECT_EQ(table.getFullFileName(key), name) << key;
  // The root system's stems differ from the table's on purpose: the table says m.c while the
  // root's source stem is m_mrr. The data stem puts its ending after the suffix, giving
  // m_mrr_data.
  const bdCompInfo& root = *build.compiled()->getRootCompInfo();
  EXPECT_EQ(root.headerFileName, "m_mrr");
  EXPECT_EQ(root.sourceFileName, "m_mrr");
  EXPECT_EQ(root.dataFileName, "m_mrr_data");

  // The model's own files are compared with the suffix.
  EXPECT_EQ(refusalOf(referencedModel(modelWithFunction("UserSpecified", "m_mrr")), Phase::Named).id,
            "Vequor:Engine:SysGenSameFileAsMdl");
}

TEST(CompZVBFileNames, WithoutSourceFileNamingOnlyTheModelHeaderIsRecordedAndSystemsHaveOneName) {
  const TestBuild build(fmt::format(R"({{"name": "m", "features": {{"ControlSourceFileNaming": 0}}, {}}})",
                                    modelWithFunction("UserSpecified", "ctrl")),
                        Phase::Named);
  // The keys are collected to prove that nothing besides the header was recorded; looking up
  // single names would not show extra entries.
  std::vector<std::string> keys;
  for (const auto& [key, file] : fileNames(build).getModelFiles())
    keys.push_back(key);
  EXPECT_THAT(keys, testing::ElementsAre("ModelHeaderFile"));
  const bdCompInfo& f = *build.subsystem("f")->GetSubsystemCompInfo();
  // With the feature off, the one name is kept in fileName, and the separate header and source
  // fields stay empty. Code that reads those two fields must therefore expect empty strings.
  EXPECT_EQ(f.fileName, "ctrl");
  EXPECT_EQ(f.headerFileName, "");
  EXPECT_EQ(f.sourceFileName, "");
}

TEST(CompZVBFileNames, TheModelsSourceAndDataFilesMayShareANameOnlyInCompactPackaging) {
  // Both rules consist of $R alone, so source and data both become gain.c. The closing brace of
  // the settings is left out so that the second call can append another setting before closing
  // them.
  const std::string rules = R"("settings": {"sourceFileRule": "$R", "dataFileRule": "$R")";
  const Refusal refusal = refusalOf(patched(example("gain"), rules + "}"), Phase::Named);
  EXPECT_EQ(refusal.id, "Vequor:Engine:SameNamedModelSourceAndDataFile");
  EXPECT_EQ(refusal.arguments, std::vector<std::string>{"gain.c"});
  // The empty id means that the model was accepted with the same two rules once the packaging is
  // Compact.
  EXPECT_EQ(refusalOf(patched(example("gain"), rules + R"(, "filePackaging": "Compact"})"), Phase::Named).id, "");
}

// A user token that the model leaves empty makes the name empty, on any target; nothing is out of memory then.
TEST(CompZVBFileNames, ARuleThatGivesAModelFileAnEmptyNameIsRefusedWithTheRule) {
  // The expected arguments are the rule as written and the kind of file it was meant for, which
  // lets the message point at the setting to change.
  const struct {
    std::string_view settings;
    std::vector<std::string> arguments;
  } cases[] = {
      {R"("headerFileRule": "$U")", {"$U", "header"}},
      {R"("sourceFileRule": "$U")", {"$U", "source"}},
      {R"("sourceFileRule": "$U", "embeddedTarget": true)", {"$U", "source"}},
      {R"("dataFileRule": "$U", "embeddedTarget": true)", {"$U", "data"}},
  };
  for (const auto& [settings, arguments] : cases) {
    SCOPED_TRACE(settings);
    // In the format string the outer doubled braces print one literal pair and the inner pair
    // takes the settings, so the first case becomes "settings": {"headerFileRule": "$U"}.
    const Refusal refusal = refusalOf(example("gain", fmt::format(R"("settings": {{{}}})", settings)), Phase::Named);
    EXPECT_EQ(refusal.id, "Vequor:Engine:EmptyModelFileName");
    EXPECT_EQ(refusal.arguments, arguments);
  }
}

/// A function subsystem called `name` whose files take its name.
std::string functionNamedAfterItself(std::string_view name) {
  // The name is used twice, for the block and for the input of the outport, so the connection
  // still resolves when the name contains spaces.
  return fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "{0}", "type": "SubSystem", "code": "function", "fileNameOption": "SubsystemName", "inputs": ["u"],
     "blocks": [{{"name": "in", "type": "Inport"}}, {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["{0}"]}}])",
                     name);
}

TEST(CompZVBFileNames, ASystemNamedAfterItsBlockTakesTheTrimmedNameWhichMustBeAnIdentifier) {
  // Trimming affects the file name alone: the block keeps its spaces and has to be looked up as "
  // ctrl ", while its header is called "ctrl".
  const TestBuild plain(functionNamedAfterItself(" ctrl "), Phase::Named);
  EXPECT_EQ(plain.subsystem(" ctrl ")->GetSubsystemCompInfo()->headerFileName, "ctrl");
  // A referenced model puts its name in front.
  const TestBuild referenced(referencedModel(functionNamedAfterItself("ctrl")), Phase::Named);
  EXPECT_EQ(referenced.subsystem("ctrl")->GetSubsystemCompInfo()->headerFileName, "m_ctrl");

  // "2nd" begins with a digit and so is no identifier. The refusal names the rejected file name
  // and the path of the block, which starts with the model's name.
  const Refusal refusal = refusalOf(functionNamedAfterItself("2nd"), Phase::Named);
  EXPECT_EQ(refusal.id, "Vequor:blocks:InvalidZVBFileName");
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"2nd", "m/2nd"}));
}

// A system may be named after its function, after the library block that a reused function links to, or after its
// block with the model's name first where the function rule starts with the model's; a block function target's model
// files carry their own suffix.
TEST(CompZVBFileNames, ASystemTakesTheNameOfItsFunctionOrLibraryBlockAsItsOptionSays) {
  // The first placeholder sits inside a literal brace pair and may be empty. The second is
  // followed by a comma in the text, so the subsystem facts must be non-empty and must not end
  // with a comma.
  constexpr std::string_view kModel = R"({{"name": "m", "settings": {{{}}}, "blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "ctrl", "type": "SubSystem", "inputs": ["u"], {},
     "blocks": [{{"name": "in", "type": "Inport"}}, {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["ctrl"]}}]}})";
  // The last two columns are header stems, one of the subsystem and one of the root. For the
  // library block the last part of the path counts: "lib/parts/shared" gives "shared". The block
  // function target changes the model's stem to m_bf and leaves the subsystem's as ctrl.
  const struct {
    std::string_view settings, subsystem, systemFile, modelHeader;
  } cases[] = {
      {"", R"("code": "function", "fileNameOption": "FunctionName", "functionNameOption": "UserSpecified",
              "functionName": "step_fn")",
       "step_fn", "m"},
      {"", R"("code": "reusable", "fileNameOption": "SubsystemName", "referenceBlock": "lib/parts/shared")", "shared",
       "m"},
      {R"("qualifySystemFileNames": true)", R"("code": "function", "fileNameOption": "SubsystemName")", "m_ctrl", "m"},
      {R"("blockFunctionTarget": true)", R"("code": "function", "fileNameOption": "SubsystemName")", "ctrl", "m_bf"},
  };
  for (const auto& [settings, subsystem, systemFile, modelHeader] : cases) {
    const TestBuild build(fmt::format(kModel, settings, subsystem), Phase::Named);
    EXPECT_EQ(build.subsystem("ctrl")->GetSubsystemCompInfo()->headerFileName, systemFile) << subsystem;
    EXPECT_EQ(build.compiled()->getRootCompInfo()->headerFileName, modelHeader) << settings;
  }
}

TEST(CompZVBFileNames, SplitTheBannerTemplatesAtTheirDotWhichNeitherKeeps) {
  // These are the accepted edge cases: a name may be missing before the dot, one trailing dot
  // after the extension is dropped, and an empty setting gives an empty name and extension.
  const struct {
    std::string_view setting;
    std::string_view name;
    std::string_view extension;
  } cases[] = {{"banner.cgt", "banner", "cgt"}, {".cgt", "", "cgt"}, {"banner.cgt.", "banner", "cgt"}, {"", "", ""}};
  for (const auto& [setting, name, extension] : cases) {
    const TestBuild build(example("gain", fmt::format(R"("settings": {{"headerBannerTemplate": "{}"}})", setting)),
                          Phase::Named);
    // Banner templates are stored among the model files under a role key of their own, as a name
    // and an extension that can be read separately.
    const VQCG::FileName& banner = fileNames(build).getModelFiles().at("KVTHdrFileBannerTemplate");
    EXPECT_EQ(banner.getName(), name) << setting;
    EXPECT_EQ(banner.getExtension(), extension) << setting;
  }
  // The model header keeps the dot of its extension.
  EXPECT_EQ(fileNames(TestBuild(example("gain"), Phase::Named)).getModelFiles().at("ModelHeaderFile").getExtension(),
            ".h");
  // The three forms have no extension, an empty one, and two of them. They are rejected when the
  // model is loaded, hence loadErrorOf instead of refusalOf with a phase.
  for (const std::string_view setting : {"banner", "banner.", "a.b.cgt"})
    EXPECT_THAT(loadErrorOf(example("gain", fmt::format(R"("settings": {{"sourceBannerTemplate": "{}"}})", setting))),
                testing::HasSubstr("one extension"))
        << setting;
}

TEST(CompZVBFileNames, RefuseADataTypeWhoseHeaderIsAGeneratedFileWhateverItsCase) {
  const auto withHeader = [](std::string_view header) {
    return example("gain", fmt::format(R"("types": [{{"name": "Pair", "kind": "Bus", "hasObject": true,
      "headerFile": "{}", "elements": [{{"name": "a", "type": "double"}}]}}])",
                                       header));
  };
  // A header given without an extension gets ".h" before the comparison, as the reported "Gain.h"
  // shows. It then collides with the model's gain.h because case is ignored; pair.h matches no
  // generated file and passes.
  const Refusal refusal = refusalOf(withHeader("Gain"), Phase::Named);
  EXPECT_EQ(refusal.id, "Vequor:Engine:ZVBDataTypeHeaderFileIdConflict");
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"Pair", "Gain.h"}));
  EXPECT_EQ(refusalOf(withHeader("GAIN.H"), Phase::Named).id, "Vequor:Engine:ZVBDataTypeHeaderFileIdConflict");
  EXPECT_EQ(refusalOf(withHeader("pair.h"), Phase::Named).id, "");
}

// A name made of spaces is caught while the model is loaded, earlier than the refusals for names
// that are present but unusable.
TEST(CompZVBFileNames, ASubsystemThatGivesItsFilesABlankNameIsNoModel) {
  EXPECT_THAT(loadErrorOf(modelWithFunction("UserSpecified", "  ")), testing::HasSubstr("needs a file name"));
}

TEST(CompZVBFileNames, RefusesFileNamesThatGeneratedFilesCannotHave) {
  // An empty refusal marks a name that must be accepted. The prefix rt_sys is refused at the start
  // of a name, so the shorter rt_sy and my_rt_sys, which has it further in, are fine. The names m
  // and m_private clash because the model itself is called m.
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
      // The header of the types that models share.
      {"UserSpecified", "zvbtypes", "Vequor:Platform:FileNameClash"},
  };
  for (const auto& [option, name, refusal] : cases)
    EXPECT_EQ(refusalOf(modelWithFunction(option, name), Phase::Named).id, refusal) << name;
}

} // namespace
} // namespace test

namespace test {
namespace {

/// `f1` and `f2` have files of their own; each holds a subsystem whose facts are given.
std::string twoFiles(std::string_view inner1, std::string_view inner2) {
  // The placeholder comes straight after the inputs without a comma, so the facts passed in must
  // be empty or begin with a comma.
  constexpr std::string_view kInner = R"({{"name": "g", "type": "SubSystem", "inputs": ["in"]{}, "blocks": [
        {{"name": "a", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["a"]}},
        {{"name": "b", "type": "Outport", "inputs": ["k"]}}]}})";
  // Tests that edit the parsed model rely on this layout: the top-level blocks are u, f1, f2, y
  // and z, and g is at index 1 inside both f1 and f2. Keep those positions when adding blocks.
  return fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "f1", "type": "SubSystem", "code": "function", "fileNameOption": "UserSpecified", "fileName": "A",
     "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}}, {},
      {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
    {{"name": "f2", "type": "SubSystem", "code": "function", "fileNameOption": "UserSpecified", "fileName": "B",
     "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}}, {},
      {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["f1"]}}, {{"name": "z", "type": "Outport", "inputs": ["f2"]}}])",
                     fmt::format(fmt::runtime(kInner), inner1), fmt::format(fmt::runtime(kInner), inner2));
}

TEST(FileGroups, FilesThatCallEachOtherAreRefused) {
  const std::string_view inB = R"(, "code": "function", "fileNameOption": "UserSpecified", "fileName": "B")";
  const std::string_view inA = R"(, "code": "function", "fileNameOption": "UserSpecified", "fileName": "A")";
  // In the first call f1 in A calls a g in B while f2 in B calls a g in A, which closes a cycle.
  // Swapping the arguments puts both inner systems into their parent's file, so no call leaves a
  // file.
  EXPECT_EQ(refusalOf(twoFiles(inB, inA), Phase::Named).id, "Vequor:Engine:FileNameCycle");
  EXPECT_EQ(refusalOf(twoFiles(inA, inB), Phase::Named).id, "");
}

TEST(FileGroups, ACycleNamesTheCallOfEachFileIntoTheOther) {
  const std::string_view inB = R"(, "code": "function", "fileNameOption": "UserSpecified", "fileName": "B")";
  const std::string_view inA = R"(, "code": "function", "fileNameOption": "UserSpecified", "fileName": "A")";
  // f2/g also calls a system of the file C, which is no part of the cycle.
  nlohmann::json model = nlohmann::json::parse(R"({"name": "m", )" + twoFiles(inB, inA) + "}");
  // The indices lead to f2, then to its g, then to the gain k. The replacement is again named k,
  // so the outport behind it keeps its input.
  model["blocks"][2]["blocks"][1]["blocks"][1] = nlohmann::json::parse(R"({"name": "k", "type": "SubSystem",
    "code": "function", "fileNameOption": "UserSpecified", "fileName": "C", "inputs": ["a"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]})");
  std::vector<std::string> messages;
  // The build is expected to throw. If it did not, the message list would stay empty and the
  // comparison at the end would fail.
  try {
    const TestBuild build(model.dump(), Phase::Named);
  } catch (const vq::IException& exception) {
    for (const vqsvDiagnosticImpl::Item& item : exception.diagnostic().items) {
      // One exception carries several diagnostic items, so each is wrapped in a diagnostic of its
      // own to get its id and arguments separately.
      const vqsvDiagnosticImpl single{{item}};
      const Refusal refusal = refusalOf(&single);
      // The id and the arguments are joined by a space, so the first message, which has no
      // arguments, ends in a space in the expected list as well.
      messages.push_back(refusal.id + fmt::format(" {}", fmt::join(refusal.arguments, ",")));
    }
  }
  // File A holds f1, which calls f1/g in B; B holds f2, which calls f2/g in A.
  EXPECT_THAT(messages, testing::ElementsAre("Vequor:Engine:FileNameCycle ",
                                             "Vequor:Engine:FileNameCycleBlockMsg A,m/f1,B,m/f1/g",
                                             "Vequor:Engine:FileNameCycleBlockMsg B,m/f2,A,m/f2/g"));
}

TEST(FileGroups, ACycleThroughACallFromOutsideAFileIsRefusedWithNoCallerInThatFile) {
  // f1 (file A) holds the function-call subsystem f1/g, which a generator of the root calls: g takes the model's
  // file, so A lists it among its called files though nothing in A calls it.
  nlohmann::json model = nlohmann::json::parse(R"({"name": "m", )" + twoFiles("", "") + "}");
  nlohmann::json& blocks = model["blocks"];
  // The generator goes in behind u, which moves f1 from index 1 to index 2. Inserting into a JSON
  // array can invalidate references to its elements, so f1 is looked up afterwards.
  blocks.insert(
      blocks.begin() + 1,
      nlohmann::json::parse(R"({"name": "t", "type": "FunctionCallGenerator", "outputs": [{"type": "fcn_call"}]})"));
  nlohmann::json& f1 = blocks[2];
  f1["inputs"].push_back("t");
  // The new inport is placed second to match "t", the second input just added to f1. It also moves
  // g to index 2, which is why g is fetched after this insertion.
  f1["blocks"].insert(f1["blocks"].begin() + 1, nlohmann::json::parse(R"({"name": "call", "type": "Inport"})"));
  nlohmann::json& g = f1["blocks"][2];
  // The update adds the function code and the call type to g and leaves its other members alone.
  // No file option is given, so nothing asks for a file of its own.
  g.update(nlohmann::json::parse(R"({"code": "function", "subsystemType": "FunctionCall"})"));
  g["inputs"].push_back("call");
  g["blocks"].insert(g["blocks"].begin() + 1,
                     nlohmann::json::parse(R"({"name": "trigger", "type": "TriggerPort", "outputs": []})"));

  const TemporaryFolder folder;
  std::ostringstream console;
  // The whole command is run instead of a test build because the printed wording is under test.
  // Normal and error output go to the same stream, so the comparison covers everything printed.
  EXPECT_EQ(host::runCommand(
                {"build", folder.write("m.json", model.dump()).string(), "--out", (folder.path() / "out").string()},
                console, console),
            host::ExitStatus::Refused);
  // An absent caller is printed as an empty pair of quotes, as in the last line, so the message
  // must cope with having no block to name.
  EXPECT_EQ(console.str(),
            "error: The generated files would include each other in a cycle. Change the file names of the subsystems "
            "below. [Vequor:Engine:FileNameCycle]\n"
            "error: In file 'm', 'm' calls 'm/f1', which is in file 'A'. [Vequor:Engine:FileNameCycleBlockMsg]\n"
            "error: In file 'A', '' calls 'm/f1/g', which is in file 'm'. [Vequor:Engine:FileNameCycleBlockMsg]\n");
}

TEST(FileGroups, SystemsOfOneNameShareAFileOwnedByTheLaterSystem) {
  // This text is itself a format string with a slot for the name, filled once for f1 and once for
  // f2; both copies ask for the file A.
  const std::string_view kSystem = R"({{"name": "{}", "type": "SubSystem", "code": "function",
    "fileNameOption": "UserSpecified", "fileName": "A", "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}},
      {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}})";
  const TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}}, {}, {},
    {{"name": "y", "type": "Outport", "inputs": ["f1"]}}, {{"name": "z", "type": "Outport", "inputs": ["f2"]}}])",
                                    fmt::format(fmt::runtime(kSystem), "f1"), fmt::format(fmt::runtime(kSystem), "f2")),
                        Phase::Named);
  const SubsystemBlock* f1 = build.subsystem("f1");
  const SubsystemBlock* f2 = build.subsystem("f2");
  // The expectations about ownership depend on f2 having the higher index, so that order is
  // asserted before they are checked.
  ASSERT_LT(gcg_SubsystemNode(f1)->getSystemIdx(), gcg_SubsystemNode(f2)->getSystemIdx());
  const auto& nodes = build.compiled()->fileNameNodes;
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes.front()->fileName, "A");
  // The order in the list carries meaning: the system at the front is the owner, which the checks
  // on isFirstInFile and getFileNameOwner confirm from the systems' side.
  EXPECT_THAT(nodes.front()->systems, testing::ElementsAre(f2, f1));
  EXPECT_TRUE(gcg_SubsystemNode(f2)->isFirstInFile());
  EXPECT_FALSE(gcg_SubsystemNode(f1)->isFirstInFile());
  EXPECT_EQ(gcg_SubsystemNode(f1)->getFileNameOwner(), f2);
  // The root's file comes last, and holds the root alone.
  EXPECT_EQ(nodes.back()->fileName, "m");
  // The root system appears as a null pointer in the list, so code that walks the systems of a
  // file has to allow for null.
  EXPECT_THAT(nodes.back()->systems, testing::ElementsAre(nullptr));
  // The flag is set on the root's file even though this model contains no ModelReference block.
  EXPECT_TRUE(nodes.back()->containsModelReference);
}

TEST(FileGroups, ARateGroupedFunctionFirstInOrderKeepsItsCodeInTheModelsSourceFile) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "function", "fileNameOption": "UserSpecified", "fileName": "a",
     "callableFunctionIsRateGrouped": true, "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"},
       {"name": "out", "type": "Outport", "inputs": ["in"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::Named);
  const auto& nodes = build.compiled()->fileNameNodes;
  ASSERT_EQ(nodes.size(), 2u);
  // The node keeps "a" as the file's name but sends source and data to the model's stems, so
  // fileName and sourceName must not be treated as interchangeable.
  EXPECT_EQ(nodes.front()->fileName, "a");
  EXPECT_EQ(nodes.front()->sourceName, "m");
  EXPECT_EQ(nodes.front()->dataName, "m_data");
  // The table keeps the file's own source name.
  const int index = gcg_SubsystemNode(build.subsystem("f"))->getSystemIdx();
  // The table therefore differs from the node: it answers a.c and a_data.c where the node says m
  // and m_data.
  EXPECT_EQ(fileNames(build).getSystemFullFileNameFromTable(index, "SystemSourceFile"), "a.c");
  EXPECT_EQ(fileNames(build).getSystemFullFileNameFromTable(index, "SystemDataFile"), "a_data.c");
}

// The function f is a For Each subsystem in the second case, whose contents the engine made a function of their own:
// that function takes the file of f, which calls it, and needs the structure of the reused parent r as f does.
TEST(FileGroups, AFunctionInsideAReusedOneNeedsTheStructureOfItsParent) {
  // The For Each text ends with a comma because it is inserted between two members of f; the empty
  // string gives the plain function.
  for (const std::string_view forEach :
       {"", R"("forEach": {"iterations": 3, "partitionedInputs": [0], "coreIsFunction": true},)"}) {
    const TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
      {{"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{{"dims": [3]}}], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "f", "type": "SubSystem", "code": "function", "fileNameOption": "UserSpecified", "fileName": "F", {}
         "inputs": ["in"], "outputs": [{{"dims": [3]}}], "blocks": [{{"name": "a", "type": "Inport"}},
           {{"name": "k", "type": "Gain", "inputs": ["a"]}}, {{"name": "b", "type": "Outport", "inputs": ["k"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["f"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["r"]}}])",
                                      forEach),
                          Phase::Named);
    // The node is asserted to exist before its fields are read, since a null pointer would
    // otherwise crash the test run.
    const FileNameNode* file = gcg_SubsystemNode(build.subsystem("r/f"))->getFileNameNodeUsedForCodeGen();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, "F");
    EXPECT_THAT(file->reusableParents, testing::ElementsAre(build.subsystem("r"))) << forEach;
    // The reused function's own file calls the function's.
    const FileNameNode* parent = gcg_SubsystemNode(build.subsystem("r"))->getFileNameNodeUsedForCodeGen();
    EXPECT_THAT(parent->calledFiles, testing::ElementsAre(build.subsystem("r/f")));
    // The plain function has no hidden core, so the remaining checks apply to the For Each case.
    if (forEach.empty())
      continue;

    // The core is created by the engine and is not part of the model text, so it is reached
    // through f instead of by a path.
    const SubsystemBlock* core = VQImplicitIterSSUtil::GetHiddenCoreSS(build.subsystem("r/f"));
    const VqCallGraphNode* coreNode = gcg_SubsystemNode(core);
    EXPECT_EQ(coreNode->getZVBSystemCode(), ZVBSYS_NONREUSED_FCN);
    // The comparison is between pointers: the core must share f's node itself, not merely have a
    // node with an equal name.
    EXPECT_EQ(coreNode->getFileNameNodeUsedForCodeGen(), file);
    EXPECT_THAT(file->systems, testing::Contains(core));
  }
}

TEST(FileGroups, AGlobalFunctionIsCalledByItsNameWhichOneFileListsOnce) {
  // The function B has a file A of its own, and the subsystem s a file named like the function.
  constexpr std::string_view kModel = R"("callableFunctions": {{"B": {{{}}}}}, "blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "s", "type": "SubSystem", "code": "function", "fileNameOption": "UserSpecified", "fileName": "B",
     "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}}, {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
    {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "B",
     "callableFunctionIsGlobal": {}, "fileNameOption": "UserSpecified", "fileName": "A", "blocks": [
       {{"name": "a", "type": "ArgIn"}}, {{"name": "g", "type": "Gain", "inputs": ["a"]}},
       {{"name": "y", "type": "ArgOut", "inputs": ["g"]}}]}},
    {{"name": "call", "type": "FunctionCaller", "calls": "B", "inputs": ["s"]}},
    {{"name": "y", "type": "Outport", "inputs": ["call"]}}])";
  // What counts is the compiled visibility of the function, not the block's setting.
  const struct {
    std::string_view visibility;
    std::string_view isGlobal;
    // The root's file calls s in file B and the function in file A, which makes two entries. A
    // global function is listed under its own name, B, which coincides with the file of s, so one
    // entry remains.
    std::size_t numCalledFiles;
  } kCases[] = {{"", "true", 1},
                {R"("visibility": "ModelScoped")", "true", 2},
                {R"("visibility": "Global")", "false", 1},
                {"", "false", 2}};
  // Where no visibility is given, the block's setting decides: true gives one file and false gives
  // two. The two middle cases set visibility and setting against each other, and the visibility
  // wins.
  for (const auto& [visibility, isGlobal, numCalledFiles] : kCases) {
    const TestBuild build(fmt::format(kModel, visibility, isGlobal), Phase::Named);
    const auto& nodes = build.compiled()->fileNameNodes;
    ASSERT_EQ(nodes.back()->fileName, "m");
    EXPECT_EQ(nodes.back()->calledFiles.size(), numCalledFiles) << visibility << " " << isGlobal;
  }
}

TEST(FileGroups, AFileListsTheModelsThatItsSystemsReference) {
  // The flag is formatted into the model as true or false, which is valid JSON as printed. It
  // concerns the model in the loop inside f; the reference in the root is the same in both builds.
  for (const bool isParentAccelerated : {false, true}) {
    const TestBuild build(
        fmt::format(R"("settings": {{"embeddedTarget": true}}, "blocks": [{{"name": "u", "type": "Inport"}},
    {{"name": "ctrl", "type": "ModelReference", "inputs": ["u"], "referencedModel": {{"name": "controller"}}}},
    {{"name": "f", "type": "SubSystem", "code": "function", "fileNameOption": "UserSpecified", "fileName": "F",
     "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}},
       {{"name": "loop", "type": "ModelReference", "inputs": ["in"],
        "referencedModel": {{"name": "plant", "isInTheLoop": true, "isParentAccelerated": {}}}}},
       {{"name": "out", "type": "Outport", "inputs": ["loop"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["ctrl"]}}, {{"name": "z", "type": "Outport", "inputs": ["f"]}}])",
                    isParentAccelerated),
        Phase::Named);
    const auto& nodes = build.compiled()->fileNameNodes;
    ASSERT_EQ(nodes.size(), 2u);
    // A reference is listed with the file whose system contains it: ctrl belongs to the root's
    // file, while loop belongs to F at the front of the list.
    EXPECT_THAT(nodes.back()->referencedModels, testing::ElementsAre(build.block("ctrl")));
    // A model in the loop is listed while its parent does not run accelerated; its header is included either way.
    EXPECT_EQ(nodes.front()->referencedModels.size(), isParentAccelerated ? 0u : 1u);
    // The includes are kept for the model as a whole, and the entries are the referenced models'
    // names with ".h". Being left out of a file's list does not remove the header.
    const auto& includes = VQCG::getFilePackagingManager(build.model()).headerIncludes.getIncludes();
    EXPECT_TRUE(includes.contains("controller.h"));
    EXPECT_TRUE(includes.contains("plant.h"));
  }
}

TEST(FileGroups, AReusedFunctionInTwoFilesGetsAFileOfItsOwn) {
  // A state chart is shared for its sub-functions, whatever was asked; its copies follow the same rules.
  constexpr std::string_view kChart = R"(, "code": "inline", "maskType": "Lumetra")";
  // Both variants must end the same way: one asks for a reusable function, the other is declared
  // inline and becomes shared through its chart.
  for (const std::string_view facts : {std::string_view(R"(, "code": "reusable")"), kChart}) {
    nlohmann::json model = nlohmann::json::parse(R"({"name": "m", )" + twoFiles(facts, facts) + "}");
    // The gain inside both copies of g is replaced by a chart function with sub-functions; 1 and 2
    // are the positions of f1 and f2. Changing one copy alone would leave the two systems unequal.
    if (facts == kChart)
      for (const int system : {1, 2})
        model["blocks"][system]["blocks"][1]["blocks"][1] = nlohmann::json::parse(
            R"({"name": "k", "type": "B-Function", "inputs": ["a"], "chartFunction": {"hasSubFunctions": true}})");
    const TestBuild build(model.dump(), Phase::Named);
    const VqCallGraphNode* first = gcg_SubsystemNode(build.subsystem("f1/g"));
    // The naming checks make sense only if the two systems were really merged, so the number of
    // copies and the reuse are asserted first.
    ASSERT_EQ(first->getNumCopies(), 2) << facts;
    ASSERT_TRUE(first->isReusedFcn()) << facts;
    // The name is built from the file of the first copy and that copy's system index: with index 3
    // it would be rt_sys_A_3. The copy under f2 takes the same name although its parent lives in
    // B.
    const std::string expected = "rt_sys_A_" + std::to_string(first->getSystemIdx());
    EXPECT_EQ(build.subsystem("f1/g")->GetSubsystemCompInfo()->headerFileName, expected) << facts;
    EXPECT_EQ(build.subsystem("f2/g")->GetSubsystemCompInfo()->headerFileName, expected) << facts;
    EXPECT_EQ(build.subsystem("f2/g")->GetSubsystemCompInfo()->sourceFileName, expected) << facts;
  }
}

// The copy of g in B lies a level deeper than that in A, so the copy in A is named before the one in B. What g
// calls follows g into the file of its own, which g gets only once both copies are named.
TEST(FileGroups, TheSystemsThatAReusedFunctionCallsFollowItIntoItsOwnFile) {
  // This text is passed as an argument and not as a format string, so its braces are written
  // singly.
  constexpr std::string_view kG = R"({"name": "g", "type": "SubSystem", "code": "reusable", "inputs": ["in"],
     "blocks": [{"name": "a", "type": "Inport"},
       {"name": "h", "type": "SubSystem", "code": "reusable", "inputs": ["a"], "blocks": [
         {"name": "c", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["c"]},
         {"name": "d", "type": "Outport", "inputs": ["k"]}]},
       {"name": "b", "type": "Outport", "inputs": ["h"]}]})";
  // The numbered placeholder inserts the same g twice, directly in f1 and inside m in f2. The
  // subsystem m is a function without a file option of its own.
  const std::string model = fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "f1", "type": "SubSystem", "code": "function", "fileNameOption": "UserSpecified", "fileName": "A",
     "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}}, {0},
      {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
    {{"name": "f2", "type": "SubSystem", "code": "function", "fileNameOption": "UserSpecified", "fileName": "B",
     "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}},
      {{"name": "m", "type": "SubSystem", "code": "function", "inputs": ["in"], "blocks": [
        {{"name": "in", "type": "Inport"}}, {0}, {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["m"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["f1"]}}, {{"name": "z", "type": "Outport", "inputs": ["f2"]}}])",
                                        kG);
  const TestBuild build(model, Phase::Named);
  const VqCallGraphNode* first = gcg_SubsystemNode(build.subsystem("f1/g"));
  ASSERT_EQ(first->getNumCopies(), 2);
  const std::string expected = "rt_sys_A_" + std::to_string(first->getSystemIdx());
  // The four paths cover both copies of g and the h inside each. A stale name on either h would
  // mean that it was left behind in the file its caller had before the move.
  for (const std::string_view path : {"f1/g", "f2/m/g", "f1/g/h", "f2/m/g/h"}) {
    EXPECT_EQ(build.subsystem(path)->GetSubsystemCompInfo()->headerFileName, expected) << path;
    EXPECT_EQ(build.subsystem(path)->GetSubsystemCompInfo()->sourceFileName, expected) << path;
  }
}

// The function-call subsystem f is called by a generator in s1, in the file A, and by one in s2. When f comes first,
// it waits for s2, which takes the model's file only after it.
TEST(FileGroups, ASystemCalledFromTwoFilesGetsAFileOfItsOwnAndFromOneFileLivesThere) {
  // The text ends with a comma so that it can be dropped into either of two slots in the model,
  // before s1 or after the Mux; the unused slot gets an empty string.
  constexpr std::string_view kF = R"({"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u", "calls"],
     "blocks": [{"name": "a", "type": "Inport"}, {"name": "t", "type": "TriggerPort", "outputs": []},
                {"name": "g", "type": "Gain", "inputs": ["a"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}]},)";
  constexpr std::string_view kModel = R"("blocks": [
    {{"name": "u", "type": "Inport"}}, {}
    {{"name": "s1", "type": "SubSystem", "code": "function", "fileNameOption": "UserSpecified", "fileName": "A",
     "blocks": [{{"name": "gen", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
                {{"name": "out", "type": "Outport", "inputs": ["gen"]}}], "outputs": [{{"type": "fcn_call"}}]}},
    {{"name": "s2", "type": "SubSystem", "code": "function"{},
     "blocks": [{{"name": "gen", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
                {{"name": "out", "type": "Outport", "inputs": ["gen"]}}], "outputs": [{{"type": "fcn_call"}}]}},
    {{"name": "calls", "type": "Mux", "virtual": true, "inputs": ["s1", "s2"],
     "outputs": [{{"type": "fcn_call", "dims": [2]}}]}}, {}
    {{"name": "y", "type": "Outport", "inputs": ["f"]}}])";
  // The flag decides whether f stands before or after its callers in the block list. s2Files is
  // inserted after a member and must be empty or begin with a comma.
  const auto filesOfF = [&](std::string_view s2Files, bool isFirst) {
    const TestBuild build(fmt::format(kModel, isFirst ? kF : "", s2Files, isFirst ? "" : kF), Phase::Named);
    // The Mux joins both call signals into one input, so this confirms that f really has two
    // callers and not one.
    EXPECT_EQ(gcg_SubsystemNode(build.subsystem("f"))->getCallers().size(), 2u);
    const bdCompInfo& f = *build.subsystem("f")->GetSubsystemCompInfo();
    EXPECT_EQ(f.headerFileName, f.sourceFileName);
    // Header and source were just found equal, so one name is enough for the caller. The index is
    // returned with it because moving f can change its number.
    return std::pair(f.headerFileName, gcg_SubsystemNode(build.subsystem("f"))->getSystemIdx());
  };
  EXPECT_EQ(filesOfF(R"(, "fileNameOption": "UserSpecified", "fileName": "A")", false).first, "A");
  // The callers are in A and C, so f goes into a file of its own. The middle part of that name is
  // the model's m, not the name of a caller's file.
  const auto [apart, index] = filesOfF(R"(, "fileNameOption": "UserSpecified", "fileName": "C")", false);
  EXPECT_EQ(apart, "rt_sys_m_" + std::to_string(index));
  // With no file option s2 ends up in the model's file while s1 stays in A, so there are again two
  // files involved and the name has the same form.
  const auto [waited, waitingIndex] = filesOfF("", true);
  EXPECT_EQ(waited, "rt_sys_m_" + std::to_string(waitingIndex));
}

// The copies f1, f2, ... of one reused function-call subsystem come before their callers, generators in systems of
// their own. A caller that takes the model's file has it only after the copies come, so each copy waits for its
// caller; a caller with a file of its own has it from the start. Then the copy rules settle where f lives.
TEST(FileGroups, ACopyCalledFromASystemNamedAfterItWaitsForThatSystemsFile) {
  // The slots are the number of the copy and the system that calls it. The call is the second
  // input and drives the trigger port.
  constexpr std::string_view kCopy = R"({{"name": "f{}", "type": "SubSystem", "code": "reusable",
    "inputs": ["u", "{}"], "blocks": [{{"name": "a", "type": "Inport"}}, {{"name": "t", "type": "TriggerPort",
      "outputs": []}}, {{"name": "g", "type": "Gain", "inputs": ["a"]}}, {{"name": "y", "type": "Outport",
      "inputs": ["g"]}}]}})";
  constexpr std::string_view kCaller = R"({{"name": "{}", "type": "SubSystem", "code": "function"{}, "blocks": [
    {{"name": "gen", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
    {{"name": "out", "type": "Outport", "inputs": ["gen"]}}], "outputs": [{{"type": "fcn_call"}}]}})";
  const auto inFile = [](std::string_view name) {
    return fmt::format(R"(, "fileNameOption": "UserSpecified", "fileName": "{}")", name);
  };
  const struct {
    // Entry i names the caller of copy f(i+1), so the length of the list is also the number of
    // copies expected later.
    std::vector<std::string_view> callerOfCopy;
    std::string s1Files, s2Files;
    // This is either the complete name "m" or a prefix to which the first copy's system index is
    // appended.
    std::string_view expected;
  } kCases[] = {
      {{"s1", "s2"}, "", "", "m"},
      {{"s1", "s2"}, inFile("A"), inFile("B"), "rt_sys_A_"},
      // Three copies wait in a row, with only their caller behind them in the queue.
      {{"s1", "s1", "s1"}, "", "", "m"},
  };
  for (const auto& [callerOfCopy, s1Files, s2Files, expected] : kCases) {
    // The order of the pushes is what the test depends on: the copies precede their callers, so a
    // copy can come up for naming before its caller has a file. The outports follow last.
    std::vector<std::string> blocks{R"({"name": "u", "type": "Inport"})"};
    for (std::size_t copy = 0; copy < callerOfCopy.size(); ++copy)
      blocks.push_back(fmt::format(fmt::runtime(kCopy), copy + 1, callerOfCopy[copy]));
    blocks.push_back(fmt::format(fmt::runtime(kCaller), "s1", s1Files));
    // In the last case s1 calls the three copies, so s2 is left out; it would otherwise be an
    // additional system in the model's file.
    if (std::ranges::count(callerOfCopy, "s2") > 0)
      blocks.push_back(fmt::format(fmt::runtime(kCaller), "s2", s2Files));
    for (std::size_t copy = 1; copy <= callerOfCopy.size(); ++copy)
      blocks.push_back(fmt::format(R"({{"name": "y{0}", "type": "Outport", "inputs": ["f{0}"]}})", copy));
    const TestBuild build(fmt::format(R"("blocks": [{}])", fmt::join(blocks, ", ")), Phase::Named);
    const VqCallGraphNode* first = gcg_SubsystemNode(build.subsystem("f1"));
    // If the copies had not been merged, the names below would be settled by other rules, so the
    // count is asserted before them.
    ASSERT_EQ(first->getNumCopies(), static_cast<int>(callerOfCopy.size())) << expected;
    const std::string name =
        expected == "m" ? std::string(expected) : std::string(expected) + std::to_string(first->getSystemIdx());
    // Every copy is checked for both names, because a copy that waited must end up with the same
    // file as one that did not.
    for (std::size_t copy = 1; copy <= callerOfCopy.size(); ++copy) {
      const std::string path = "f" + std::to_string(copy);
      EXPECT_EQ(build.subsystem(path)->GetSubsystemCompInfo()->headerFileName, name) << path;
      EXPECT_EQ(build.subsystem(path)->GetSubsystemCompInfo()->sourceFileName, name) << path;
    }
  }
}

TEST(ModuleFiles, EachFileOfSystemCodeGetsASourceAndAHeader) {
  // Naming the files enters them in the repository.
  const TestBuild build(modelWithFunction("UserSpecified", "ctrl"), Phase::Named);
  std::vector<std::string> names;
  for (const VQCG::GeneratedFile& file : VQCG::getFilePackagingManager(build.model()).repository.getFiles())
    names.push_back(file.name);
  // The order is part of the expectation: the subsystem's pair comes before the model's, and in
  // both the source precedes the header.
  EXPECT_THAT(names, testing::ElementsAre("ctrl.c", "ctrl.h", "m.c", "m.h"));

  // The file of a system that the engine writes itself gets none while its subsystems' files are written that way.
  std::string direct = modelWithFunction("UserSpecified", "ctrl");
  // Replacing zero characters inserts the text in front of the match. The match is f, since g is
  // inline; if the pattern were missing, find would return npos and replace would throw.
  direct.replace(direct.find(R"("code": "function",)"), 0, R"("system": {"filesEmittedDirectly": true}, )");
  // The features text goes in front of the members and brings its own comma. The subsystem is
  // marked as emitted directly in both builds, so the feature alone decides whether ctrl.c and
  // ctrl.h are entered.
  for (const auto& [features, expected] :
       {std::pair(R"("features": {"DirectEmitSubsystemFiles": 1}, )", std::vector<std::string>{"m.c", "m.h"}),
        std::pair("", std::vector<std::string>{"ctrl.c", "ctrl.h", "m.c", "m.h"})}) {
    const TestBuild emitted(features + direct, Phase::Named);
    std::vector<std::string> written;
    for (const VQCG::GeneratedFile& file : VQCG::getFilePackagingManager(emitted.model()).repository.getFiles())
      written.push_back(file.name);
    EXPECT_EQ(written, expected) << features;
  }

  EXPECT_TRUE(VQCG::shouldCreateModuleFiles(/*directEmit=*/false));
  EXPECT_TRUE(VQCG::shouldCreateModuleFiles(/*directEmit=*/true));
  // The switches are set one after the other, so the calls above see neither. With this one on,
  // module files are no longer created for direct emission.
  const vq::ScopedSwitch directEmit(VQFEAT_DirectEmitSubsystemFiles, 1);
  EXPECT_FALSE(VQCG::shouldCreateModuleFiles(/*directEmit=*/true));
  // The first switch is still on at this point, so the last check shows that this hook overrides
  // it.
  const vq::ScopedSwitch forced(VQHOOK_VQCGPGTInterfaceV3DirectEmit, 1);
  EXPECT_TRUE(VQCG::shouldCreateModuleFiles(/*directEmit=*/true));
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST(CompZVBFileNames, AModelCannotTakeTheNameOfAHeaderOfSharedTypes) {
  // Here the model itself carries the reserved name, not a subsystem's file, and the refusal has
  // the same id in both situations.
  for (const std::string_view name : {"zvbtypes", "half_types", "image_types"})
    EXPECT_EQ(refusalOf(fmt::format(R"({{"name": "{}", {}}})", name, kPassThroughBlocks), Phase::Named).id,
              "Vequor:Platform:FileNameClash")
        << name;
}

} // namespace
} // namespace test
