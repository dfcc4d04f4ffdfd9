/*
 * Follows reusable library subsystems through successive builds: how their functions get a
 * checksum and a name, are published to a store on disk, and are found there again. A test usually
 * runs a full build into a temporary folder first, then constructs a second build on the same
 * output folder, stops it at an early phase and inspects its subsystems, records, warnings or
 * refusal. There are two kinds of store, a shared one for the models of a build folder and one for
 * each library, which harness builds fill with code contexts. The order of the builds is therefore
 * part of each such test.
 */
#include "VQCG/var_group_population/KindCreators.h"
#include "build/var_groups/Population.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/RLSData.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/shared_code/CodeContexts.h"
#include "clients/shared_code/SharedCodeStore.h"
#include "command/Command.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/IdentifierRegistry.h"
#include "ir/Fcn.h"
#include "ir/Tags.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/modules/SystemFcns.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/variables/VarInfo.h"
#include "numeric/Environment.h"
#include "rls/GetCachedCode.h"
#include "support/TestBuild.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/rls/UsingLibraryContextCode.h"

#include <fstream>
#include <set>
#include <sstream>

namespace test {
namespace {

/// A model with one reusable library subsystem "lib" from "filters/lowpass", whose contents are `contents` followed by
/// its Outport "out", which reads `result`; `model` adds members to the model.
std::string libraryModel(std::string_view contents, std::string_view result, std::string_view model = "") {
  // The settings turn on shared functions for an embedded target. The position of "lib" matters:
  // the code below and several tests reach it as element 1 of the blocks, so nothing may be put
  // before it except the Inport.
  nlohmann::json json = nlohmann::json::parse(R"({
    "name": "m",
    "settings": {"embeddedTarget": true, "sharedFunctions": true},
    "libraryCode": {"libraries": {"filters": "filters"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "lib", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
       "referenceBlock": "filters/lowpass", "inputs": ["u"], "blocks": []},
      {"name": "y", "type": "Outport", "inputs": ["lib"]}
    ]})");
  nlohmann::json& blocks = json["blocks"][1]["blocks"];
  blocks.push_back({{"name", "in"}, {"type", "Inport"}});
  // The contents are a list of objects separated by commas, without the brackets. They are added
  // one by one so that "in" stays first and "out" last, and an empty text adds no block.
  for (const nlohmann::json& block : nlohmann::json::parse(fmt::format("[{}]", contents)))
    blocks.push_back(block);
  blocks.push_back({{"name", "out"}, {"type", "Outport"}, {"inputs", {std::string(result)}}});
  // A merge patch joins objects member by member but replaces arrays whole. Extra settings such as
  // a maximum identifier length therefore leave the two settings above in force, whereas a
  // "blocks" member would throw away the subsystem built here.
  if (!model.empty())
    json.merge_patch(nlohmann::json::parse(fmt::format("{{{}}}", model)));
  return json.dump();
}

const zvbCompInfo& recordOf(const SubsystemBlock* block) {
  // The reference leads into the build that owns the block, so it must not be used after that
  // build is gone.
  return *block->GetSubsystemCompInfo()->getZvbCompInfo();
}

std::string readFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as empty text. Callers that parse the result as JSON then
  // fail with a parse error, so a missing store does not pass for an empty one.
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), {}};
}

/// Builds the model into `out` through the command, so that its shared code store stays on disk.
void buildInto(const TemporaryFolder& folder, const std::filesystem::path& out, const std::string& model) {
  // Each call overwrites the same model file, which does no harm because what later builds need
  // lies in the output folder. That folder must be inside the temporary one or be kept alive in
  // another way.
  const std::filesystem::path file = folder.write("model.json", model);
  std::ostringstream console;
  // A fatal assertion leaves only this helper, not the test that called it. The test goes on and
  // fails again on the files it misses; the console text printed here shows the cause.
  ASSERT_EQ(host::runCommand({"build", file.string(), "--out", out.string()}, console, console),
            host::ExitStatus::Built)
      << console.str();
}

TEST(ReusableLibrarySubsystems, ArePublishedOnceAndReusedByTheNextBuild) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, example("library"));
  const std::filesystem::path store = out / "lvt" / "_shared" / SCM::kDataFileName;
  const nlohmann::json stored = nlohmann::json::parse(readFile(store));

  // Both instances share the one function, which the store keeps under the library block's path.
  ASSERT_EQ(stored.at("functions").size(), 1u);
  const nlohmann::json& function = stored["functions"][0];
  EXPECT_EQ(function.at("libraryBlockPath"), "filters/lowpass");
  const std::string name = function.at("name");
  EXPECT_THAT(name, testing::StartsWith("lowpass"));

  // The second build stops early and shares nothing with the first but the output folder, so what
  // it knows of the function must come from the store.
  TestBuild again(example("library"), Phase::ParametersCollected, {.outputFolder = out});
  for (const char* instance : {"left filter", "right filter"}) {
    const SubsystemBlock* block = again.subsystem(instance);
    // Only the first instance carries the function's name. The right filter reads as empty, and
    // for both the question whether the function is stored is put to the first instance.
    EXPECT_EQ(block->getReusableLibraryName(), block == again.subsystem("left filter") ? name : "") << instance;
    EXPECT_TRUE(gcg_SubsystemNode(block)->getFirstInstance()->getAlreadyInReusableLibrary()) << instance;
  }
  EXPECT_FALSE(recordOf(again.subsystem("left filter")).isReuseBlocked);
  // The store is opened again after the second build: it still holds one function, so finding the
  // function did not add it a second time.
  EXPECT_EQ(SCM::SharedCodeStore::open(store).getFunctions().size(), 1u);
}

/// Model `name` with two instances of "lib/scale", each of gain `gain`, whose functions the user names "scale".
std::string userNamedLibraryModel(std::string_view name, double gain) {
  // This text is a format string in its own right, so its literal braces are doubled. Both
  // instances are filled in first and handed to the outer call as arguments, whose braces are not
  // read again.
  constexpr std::string_view kInstance = R"({{"name": "{}", "type": "SubSystem", "code": "reusable",
    "system": {{"unique": true}}, "reusableLibrary": true, "referenceBlock": "lib/scale",
    "functionNameOption": "UserSpecified", "functionName": "scale", "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}},
      {{"name": "k", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"value": {}}}}}}},
      {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}})";
  return fmt::format(R"({{"name": "{}", "settings": {{"embeddedTarget": true, "sharedFunctions": true}},
    "blocks": [{{"name": "u", "type": "Inport"}}, {}, {},
      {{"name": "y", "type": "Outport", "inputs": ["l"]}}, {{"name": "z", "type": "Outport", "inputs": ["r"]}}]}})",
                     name, fmt::format(fmt::runtime(kInstance), "l", gain),
                     fmt::format(fmt::runtime(kInstance), "r", gain));
}

TEST(ReusableLibrarySubsystems, WithAUserNamedFunctionBuildAgainIntoTheFolderThatStoresIt) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  const std::filesystem::path store = out / "lvt" / "_shared" / SCM::kDataFileName;
  // The records of a build, but for the line of each instance that says whether its function is written already.
  const auto records = [&] {
    // The two fields dropped here depend on whether the store already had the function, so they
    // differ between the first build and later ones. Every other line has to stay the same, and
    // the second file is compared whole.
    std::istringstream file(readFile(out / "m.zvb"));
    std::string kept;
    for (std::string line; std::getline(file, line);)
      if (line.find("ReusableLibraryChecksum") == line.npos && line.find("LibrarySubsystemAlreadyWritten") == line.npos)
        kept += line + "\n";
    return kept + readFile(out / "m.krf");
  };
  buildInto(folder, out, userNamedLibraryModel("m", 2));
  // Taken before the loop, because the repeated builds of "m" write over the same two files.
  const std::string first = records();

  // The stored function is the one that the model generates again, and so is another model's that has it too.
  for (const std::string_view model : {"m", "m", "other"}) {
    SCOPED_TRACE(model);
    buildInto(folder, out, userNamedLibraryModel(model, 2));
    // The command has just built the model; this build goes only as far as the naming, to look at
    // the records of both instances. Finding the name "scale" in the store must not push the
    // function to another name.
    TestBuild again(userNamedLibraryModel(model, 2), Phase::Named, {.outputFolder = out});
    for (const char* instance : {"l", "r"})
      EXPECT_EQ(recordOf(again.subsystem(instance)).functionName, "scale") << instance;
  }
  // What is compared are the records from the last build of "m", since "other" writes under its
  // own name. A function taken from the store thus leaves the model's records as they were when it
  // was first made.
  EXPECT_EQ(records(), first);
  const nlohmann::json stored = nlohmann::json::parse(readFile(store));
  // Three more builds with the same gain, one from another model, have left the one entry.
  ASSERT_EQ(stored.at("functions").size(), 1u);
  EXPECT_EQ(stored["functions"][0].at("name"), "scale");

  // A model named like the stored function may not call its subsystems' function by its own name.
  const Refusal named =
      refusalOf([&] { TestBuild(userNamedLibraryModel("scale", 2), Phase::Named, {.outputFolder = out}); });
  EXPECT_EQ(named.id, "Vequor:Engine:SysGenSameFcnAsMdl");

  // A function that differs from the stored one may not take its name.
  const Refusal changed =
      refusalOf([&] { TestBuild(userNamedLibraryModel("m", 3), Phase::Named, {.outputFolder = out}); });
  // With gain 3 the function is no longer the stored one of gain 2, and since the user fixed the
  // name, the clash cannot be solved by choosing another.
  EXPECT_EQ(changed.id, "ZVB:codeGen:ZVBReusedFcnNameClash");
}

TEST(SharedCodeStores, ThatAreDamagedStopTheBuildAndStayAsTheyAre) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  // The text breaks off inside the array, so it is no JSON document. The build must stop on it
  // instead of starting an empty store, which would wipe out what the file held.
  const std::filesystem::path store = folder.write("out/lvt/_shared/shared_file.kdb", "{\"functions\": [");
  const Refusal refusal =
      refusalOf([&] { TestBuild(example("library"), Phase::ParametersCollected, {.outputFolder = out}); });
  EXPECT_EQ(refusal.id, "Vequor:Platform:DamagedSharedCodeStore");
  EXPECT_EQ(readFile(store), "{\"functions\": [");
}

TEST(SharedFunctionNames, OfEarlierBuildsAreTakenBeforeAModelNamesItsOwn) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, example("library"));
  const std::string stored =
      nlohmann::json::parse(readFile(out / "lvt" / "_shared" / SCM::kDataFileName))["functions"][0]["name"];

  // Another model that shares its functions through the same store.
  const std::string other = R"("settings": {"embeddedTarget": true, "sharedFunctions": true},
                               "blocks": [{"name": "u", "type": "Inport"}])";
  TestBuild build(other, Phase::Compiled, {.outputFolder = out});
  // The store already has this name, so the new model, which shares functions through the same
  // folder, is given a different one when it asks.
  EXPECT_NE(IdentifierService::requestIdentifier(build.model(), stored), stored);
  TestBuild unshared(R"("blocks": [{"name": "u", "type": "Inport"}])", Phase::Compiled, {.outputFolder = out});
  // Without shared functions the names of the store do not matter, and the same request gets
  // exactly the name it asks for, even in the same folder.
  EXPECT_EQ(IdentifierService::requestIdentifier(unshared.model(), stored), stored);
}

TEST(ReusableLibrarySubsystems, WhoseStoredFunctionHasChangedAreReported) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  // The gain of 2 goes into the store, and the same block with a gain of 3 is built next. Nothing
  // else differs but the setting that makes such a change an error.
  const std::string gain = R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 2}}})";
  buildInto(folder, out, libraryModel(gain, "g"));

  const std::string changed =
      R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 3}}})";
  const auto refusal = refusalOf([&] {
    TestBuild(libraryModel(changed, "g", R"("libraryCode": {"changedSubsystem": "Error"})"), Phase::ParametersCollected,
              {.outputFolder = out});
  });
  EXPECT_EQ(refusal.id, "ZVB:codeGen:ZVBSubsystemChangedForSIL");
  // The block is given by the model's name and a number, not by its path "m/lib".
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m:2"));
}

/// The library example, with the library's file in the output folder and its block known to have contexts.
std::string linkedModel(std::string_view libraryFolder = ".") {
  // The folder is resolved against the output folder, so the default "." puts the library there.
  // Tests pass another one to separate the library from the model or to drop the match.
  nlohmann::json model = nlohmann::json::parse(example("library"));
  model["libraryCode"]["libraries"]["filters"] = libraryFolder;
  for (nlohmann::json& block : model["blocks"])
    if (block["type"] == "SubSystem")
      block["libraryLink"] = {{"hasCodeContexts", true}};
  return model.dump();
}

/// A harness that generates the code of the library block that `linkedModel` uses.
std::string harnessModel(std::string_view libraryFolder = ".") {
  nlohmann::json model = nlohmann::json::parse(linkedModel(libraryFolder));
  model["name"] = "lowpass_harness";
  // The component is a copy of the left filter, taken out before the block list is replaced. In
  // the harness it is element 1, between the input and its Outport, and later tests rely on that
  // place. It keeps the contents and the link of the original, which is what lets its function
  // match that of the model's filters.
  nlohmann::json component = model["blocks"][2];
  component["name"] = "cut";
  model["blocks"] = {model["blocks"][0], component, {{"name", "y"}, {"type", "Outport"}, {"inputs", {"cut"}}}};
  // This member is what makes the build a code-context build: it names the library block that is
  // tested and the block that stands for it.
  model["libraryCode"]["harness"] = {{"libraryBlock", "filters/lowpass"}, {"componentUnderTest", "cut"}};
  return model.dump();
}

// The records of a reusable library subsystem that uses its library's code are named after the library block, and
// every copy shares the names of the first.
TEST(ReusableLibrarySubsystems, ThatUseTheLibrarysCodeNameTheirRecordsAfterTheLibraryBlock) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  // The harness and the model both get the same zero crossing, as the library's code fits the
  // model only while their subsystems are alike.
  const auto withZeroCrossing = [](const std::string& text) {
    nlohmann::json model = nlohmann::json::parse(text);
    for (nlohmann::json& block : model["blocks"])
      if (block["type"] == "SubSystem")
        block["zeroCrossings"] = nlohmann::json::parse(R"([{"name": "en"}])");
    return model.dump();
  };
  buildInto(folder, out, withZeroCrossing(harnessModel()));
  // Without library-based code generation the build makes the function itself, though the library's code would fit.
  for (const int libraryCodeGen : {1, 0}) {
    nlohmann::json model = nlohmann::json::parse(withZeroCrossing(linkedModel()));
    model["features"]["LibraryBasedCodeGen"] = libraryCodeGen;
    TestBuild build(model.dump(), Phase::Populated, {.outputFolder = out});
    // The groups are made by hand, because the build stops before it would need them. The
    // containers have to be created before one can be looked up by its kind.
    const auto population = host::makeVarGroupPopulation(build.model());
    VQCG::createVarContainers(*population);
    const ZVBCG::ZVBCGVarContainer* events = population->getVarContainer(ZVBCG::ZVB_CG_ZCE_VAR);
    ASSERT_NE(events, nullptr);
    // With the feature on, the name starts with the library block "lowpass"; with it off, it
    // starts with the first instance, "left filter" without its space. The right filter expects
    // the same name either way, since it shares the records of the first.
    const std::string expected = libraryCodeGen ? "lowpass_en_ZCE" : "leftfilter_en_ZCE";
    EXPECT_EQ(events->getIdentifier(build.block("left filter")), expected);
    EXPECT_EQ(events->getIdentifier(build.block("right filter")), expected);
  }
}

TEST(ReusableLibrarySubsystems, UseTheCodeThatTheirLibraryHasGenerated) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, harnessModel());
  // The library has a data file of its own, under its name and the release, apart from the shared
  // store that the models use.
  const std::filesystem::path libraryFolder = out / "lvt" / "filters" / "v1";
  const nlohmann::json stored = nlohmann::json::parse(readFile(libraryFolder / SCM::kDataFileName));
  ASSERT_EQ(stored.at("contexts").size(), 1u);
  const nlohmann::json& context = stored["contexts"][0];
  // The identity joins the component and the harness, "cut" and "lowpass_harness", while the name
  // is the harness alone. The list below leads from the component to its contexts by identity.
  EXPECT_EQ(context.at("identity"), "cut_lowpass_harness");
  EXPECT_EQ(context.at("name"), "lowpass_harness");
  EXPECT_EQ(stored.at("librarySubsystems").at("cut"), nlohmann::json::array({"cut_lowpass_harness"}));

  TestBuild build(linkedModel(), Phase::ParametersCollected, {.outputFolder = out});
  const SubsystemBlock* left = build.subsystem("left filter");
  // The name is not worked out anew by the model: it is the one that the harness build stored for
  // the context.
  EXPECT_EQ(left->getReusableLibraryName(), context.at("sharedFunctionName"));
  EXPECT_TRUE(gcg_SubsystemNode(left)->getAlreadyInReusableLibrary());
  const VQCG::RLSData& data = *build.model()->getCGModel()->getRLSData();
  EXPECT_THAT(data.preGeneratedLibraryFiles, testing::ElementsAre("filters"));
  // Both filters are one system, so there is one entry for the two of them.
  ASSERT_EQ(data.libraryCodeFolderBySystem.size(), 1u);
  EXPECT_EQ(std::filesystem::path(data.libraryCodeFolderBySystem.begin()->second), libraryFolder);
  // Every reason for not using the library's code is reported as a warning, so an empty list
  // belongs to a full match.
  EXPECT_THAT(build.warnings(), testing::IsEmpty());
}

TEST(CodeContextBuilds, ThatMayReuseContextsGiveTheCopyUnderTestTheFunctionOfItsLibraryBlock) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, harnessModel());
  const nlohmann::json stored =
      nlohmann::json::parse(readFile(out / "lvt" / "filters" / "v1" / SCM::kDataFileName))["contexts"][0];

  // The harness now tests a copy without a link, which stands for the library block that the harness names.
  nlohmann::json harness = nlohmann::json::parse(harnessModel());
  // The feature is what lets a code-context build take a stored function for its own component.
  // Without the reference, the only thing left that ties "cut" to "filters/lowpass" is the harness
  // description.
  harness["features"]["AllowContextReuseForSIL"] = 1;
  harness["blocks"][1].erase("referenceBlock");
  TestBuild build(harness.dump(), Phase::ParametersCollected, {.outputFolder = out});
  const SubsystemBlock* cut = build.subsystem("cut");
  EXPECT_EQ(cut->getReusableLibraryName(), stored.at("sharedFunctionName"));
  EXPECT_TRUE(gcg_SubsystemNode(cut)->getAlreadyInReusableLibrary());
  EXPECT_THAT(build.model()->getCGModel()->getRLSData()->preGeneratedLibraryFiles, testing::ElementsAre("filters"));
}

TEST(SubsystemReferences, TakeTheFunctionOfTheirHarnessWhereTheyCountAsLinked) {
  // The harness and the model refer to the subsystem file "lowpass", with no library block.
  const auto referring = [](std::string model) {
    // Applied to both sides, so that harness and model agree on what they refer to. The list of
    // libraries is replaced, not extended, and "filters" is no longer known.
    nlohmann::json json = nlohmann::json::parse(model);
    json["libraryCode"]["libraries"] = {{"lowpass", "."}};
    for (nlohmann::json& block : json["blocks"])
      if (block["type"] == "SubSystem") {
        // The library block has to go, since a block that has one counts as linked anyway and the
        // feature tested below would change nothing.
        block.erase("referenceBlock");
        // This replaces the whole link, so the mark that code contexts exist is set again beside
        // the reference.
        block["libraryLink"] = {{"subsystemReference", "lowpass"}, {"hasCodeContexts", true}};
      }
    return json;
  };
  nlohmann::json harness = referring(harnessModel());
  // The harness must name a library block that fits the new link, or it would still point to
  // "filters/lowpass".
  harness["libraryCode"]["harness"]["libraryBlock"] = "lowpass/lowpass";
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, harness.dump());
  const nlohmann::json stored = nlohmann::json::parse(readFile(out / "lvt" / "lowpass" / "v1" / SCM::kDataFileName));
  ASSERT_EQ(stored.at("contexts").size(), 1u);
  EXPECT_EQ(stored.at("librarySubsystems").at("cut"), nlohmann::json::array({"cut_lowpass_harness"}));

  // Without a library block, a reference counts as linked only where its strong unit test says so.
  for (const int strong : {0, 1}) {
    nlohmann::json model = referring(linkedModel());
    model["features"]["StrongUnitTestForSSRef"] = strong;
    TestBuild build(model.dump(), Phase::ParametersCollected, {.outputFolder = out});
    const SubsystemBlock* left = build.subsystem("left filter");
    // The stored context is the same for both values. With 0 the block is not taken as linked, so
    // the search ends with no match; with 1 it finds the function of the harness.
    EXPECT_EQ(gcg_SubsystemNode(left)->getAlreadyInReusableLibrary(), strong == 1) << strong;
    if (strong == 1)
      EXPECT_EQ(left->getReusableLibraryName(), stored["contexts"][0].at("sharedFunctionName"));
    else
      EXPECT_EQ(recordOf(left).libraryCodeReuseReason, "No Matching Contexts") << strong;
  }
}

TEST(ReusableLibrarySubsystems, WhosePortsNoContextHasAreRefusedWhenTheModelAsks) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, harnessModel());
  // The harness was built with the default port type, double, so that case must pass. Single is a
  // type for which the library has no context.
  for (const std::string_view type : {"double", "single"}) {
    nlohmann::json model = nlohmann::json::parse(linkedModel());
    // The hook brings the comparison of the ports forward, so that the refusal comes although the
    // build goes no further than compilation.
    model["hooks"] = {{"MatchRLSChecksumForUpdateDiagram", 1}};
    model["libraryCode"]["unmatchedInterface"] = "Error";
    // Both blocks before the two filters get the type on their only output, which carries it to
    // the ports of the subsystems.
    for (const int input : {0, 1})
      model["blocks"][input]["outputs"] = {{{"type", type}}};
    const Refusal refusal = refusalOf([&] { TestBuild(model.dump(), Phase::Compiled, {.outputFolder = out}); });
    if (type == "double") {
      // An empty identifier stands for a build that was not refused.
      EXPECT_EQ(refusal.id, "") << type;
      continue;
    }
    EXPECT_EQ(refusal.id, "Vequor:librarycodegen:InterfaceMismatchUpdateDiagram");
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("library/left filter"));
  }
}

TEST(CodeContextBuilds, NameTheComponentsFunctionByItsStoredNameUnlessItHasNone) {
  for (const std::string_view stored : {"", "lp_step"}) {
    nlohmann::json model = nlohmann::json::parse(harnessModel());
    // The rule alone would give every library function the bare base name. The test shows that a
    // checksum is added where the component has no stored name, and that the rule is not used at
    // all where it has one.
    model["settings"]["functionRule"] = "$N";
    model["blocks"][1]["functionName"] = stored;
    const TestBuild build(model.dump(), Phase::Named);
    const std::string& name = build.subsystem("cut")->GetSubsystemCompInfo()->getZvbCompInfo()->functionName;
    // Without a stored name, the checksummed rule "$N_$C" names it after its library block.
    if (stored.empty())
      EXPECT_EQ(name, "lowpass_" + build.subsystem("cut")->getReusableLibraryChecksum());
    else
      EXPECT_EQ(name, stored);
  }
  // Where the options of the block give a name, its stored name is the rule, taken as it stands; an empty rule is
  // the registry's own "$N$M", which keeps the function's base name and leaves the model's function rule aside.
  const struct {
    std::string_view option, stored, name;
  } named[] = {{"UserSpecified", "lp_user", "lp_user"}, {"SubsystemName", "", "lowpass"}};
  // The harness has no function rule of its own in these two cases. "SubsystemName" with an empty
  // stored name gives plain "lowpass", without the checksum that the first loop expects.
  for (const auto& [option, stored, name] : named) {
    nlohmann::json model = nlohmann::json::parse(harnessModel());
    model["blocks"][1]["functionNameOption"] = option;
    model["blocks"][1]["functionName"] = stored;
    const TestBuild build(model.dump(), Phase::Named);
    EXPECT_EQ(build.subsystem("cut")->GetSubsystemCompInfo()->getZvbCompInfo()->functionName, name) << option;
  }
}

TEST(CodeContextBuilds, RefuseWhatWouldMakeTheLibrarysContextsAmbiguous) {
  // Makes a harness with the given name and then applies the change. An empty change is skipped,
  // as calling an empty function object would throw.
  const auto harness = [](std::string_view name, const std::function<void(nlohmann::json&)>& change = {}) {
    nlohmann::json model = nlohmann::json::parse(harnessModel());
    model["name"] = name;
    if (change)
      change(model);
    return model.dump();
  };
  // Replaces one block inside the component by a reusable subsystem that is linked to the library
  // "other". It reads "raw", the input of the component, and keeps the place of the block it
  // replaces.
  const auto withOutsideLink = [](nlohmann::json& model) {
    nlohmann::json& blocks = model["blocks"][1]["blocks"];
    blocks[3] = {{"name", "take"},
                 {"type", "SubSystem"},
                 {"code", "reusable"},
                 {"reusableLibrary", true},
                 {"referenceBlock", "other/scale"},
                 {"inputs", {"raw"}},
                 {"blocks",
                  {{{"name", "a"}, {"type", "Inport"}},
                   {{"name", "k"}, {"type", "Gain"}, {"inputs", {"a"}}},
                   {{"name", "b"}, {"type", "Outport"}, {"inputs", {"k"}}}}}};
  };
  const auto withoutSharedFunctions = [](nlohmann::json& model) { model["settings"]["sharedFunctions"] = false; };
  // Begins with the same nested subsystem but links it to "filters", so that the refusal for an
  // outside library cannot come first. What remains to be refused is the origin of its nested
  // context.
  const auto withNestedContext = [&](nlohmann::json& model) {
    withOutsideLink(model);
    nlohmann::json& take = model["blocks"][1]["blocks"][3];
    take["referenceBlock"] = "filters/scale";
    take["libraryLink"] = {{"nestedContextOrigin", "filters/base"}};
  };
  // The component stays a reusable subsystem but is no library subsystem any more, so it cannot
  // give the library a shared function.
  const auto withoutLibraryComponent = [](nlohmann::json& model) { model["blocks"][1]["reusableLibrary"] = false; };
  // An empty error means that the build must succeed. The second case has the same contents as the
  // stored context and differs only in the harness name, which is enough to be refused.
  const struct {
    std::string model;
    std::string error;
    std::vector<std::string> arguments;
  } cases[] = {
      // The same harness may generate its code again.
      {harness("lowpass_harness"), "", {}},
      {harness("second_harness"), "Vequor:librarycodegen:NonUniqueFunctionName", {}},
      {harness("second_harness", withOutsideLink),
       "Vequor:librarycodegen:RefToOutsideLibrary",
       {"second_harness/cut/take"}},
      {harness("second_harness", withoutSharedFunctions),
       "Vequor:librarycodegen:InterfaceGenSharedConstantsOff",
       {"second_harness"}},
      {harness("second_harness", withNestedContext),
       "Vequor:librarycodegen:NestedContext",
       {"second_harness/cut/take", "filters/base"}},
      {harness("second_harness", withoutLibraryComponent),
       "Vequor:librarycodegen:FunctionInterfaceCannotGenSharedFcn",
       {"second_harness", "second_harness/cut"}},
  };

  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  // The stored context of "lowpass_harness" is what the cases run into: the first one matches it
  // by name, and the second one clashes with it.
  buildInto(folder, out, harnessModel());
  for (const auto& each : cases) {
    const Refusal refusal =
        refusalOf([&] { TestBuild(each.model, Phase::ParametersCollected, {.outputFolder = out}); });
    EXPECT_EQ(refusal.id, each.error);
    // An empty list of arguments means that they are not checked, not that there are none.
    if (!each.arguments.empty())
      EXPECT_EQ(refusal.arguments, each.arguments) << each.error;
  }
}

TEST(CodeContextBuilds, StoreThePrototypeOfTheHarnessWhenAsked) {
  // Builds the harness with the mapping and returns the prototype stored with its context. Each
  // call has its own temporary folder, so no context of an earlier call is found; the value
  // returned is read before that folder goes away.
  const auto prototypeOf = [&](int feature, std::string_view outputCategory) {
    const std::string mapping = fmt::format(R"("codeMapping": {{
      "entryPoints": [{{"kind": "Step", "namingRule": "lowpass_step"}}],
      "stepArguments": [
        {{"category": "Pointer", "objectType": "Inport", "portNum": 0, "argName": "u", "qualifier": "const*"}},
        {{"category": "{}", "objectType": "Outport", "portNum": 0, "argName": "y"}}]}})",
                                            outputCategory);
    const TemporaryFolder folder;
    const std::filesystem::path out = folder.path() / "out";
    buildInto(folder, out,
              patched(harnessModel(), fmt::format(R"({}, "features": {{"LibraryCodeGenFPC": {}}})", mapping, feature)));
    return nlohmann::json::parse(
        readFile(out / "lvt" / "filters" / "v1" / SCM::kDataFileName))["contexts"][0]["prototype"];
  };
  // With the feature off the mapping is not stored, yet the member is there, with an empty name
  // and no arguments.
  EXPECT_EQ(prototypeOf(0, "Value"), nlohmann::json::parse(R"({"name": "", "arguments": []})"));
  // Inputs, outputs and returned outputs are kinds 0, 1 and 2.
  EXPECT_EQ(prototypeOf(1, "Value"), nlohmann::json::parse(R"({"name": "lowpass_step", "arguments": [
      {"name": "u", "kind": 0, "index": 0, "isPointerToConst": true},
      {"name": "y", "kind": 2, "index": 0, "isPointerToConst": false}]})"));
  // Only the category of the output has changed from "Value" to "Pointer", and its kind goes from
  // 2 to 1. The input stays a pointer to constant data because of its qualifier.
  EXPECT_EQ(prototypeOf(1, "Pointer")["arguments"][1],
            nlohmann::json::parse(R"({"name": "y", "kind": 1, "index": 0, "isPointerToConst": false})"));
}

TEST(CodeContextBuilds, WithoutLibraryBasedCodeGenerationStoreNoContext) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, patched(harnessModel(), R"("features": {"LibraryBasedCodeGen": 0})"));
  const nlohmann::json stored = nlohmann::json::parse(readFile(out / "lvt" / "filters" / "v1" / SCM::kDataFileName));
  // The default makes a missing list count as an empty one, since a store that never held a
  // context may have either.
  EXPECT_EQ(stored.value("contexts", nlohmann::json::array()).size(), 0u);
  // The function itself is still published with the library; it is the context round it that is
  // left out.
  EXPECT_EQ(stored.at("functions").size(), 1u);
}

TEST(ReusableLibrarySubsystems, ReturnTheOutputThatTheirLibrarysFunctionReturns) {
  // The harness's mapping returns the output, and the library stores that prototype.
  const std::string mapping = R"("codeMapping": {
      "entryPoints": [{"kind": "Step", "namingRule": "lowpass_step"}],
      "stepArguments": [
        {"category": "Pointer", "objectType": "Inport", "portNum": 0, "argName": "u", "qualifier": "const*"},
        {"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "y"}]},
    "features": {"LibraryCodeGenFPC": 1})";
  // The returned value is computed by a block whose code the IR writes.
  const auto withIRBlend = [](const std::string& text) {
    // Sets the flag in each block that has contents, so the harness's component and both filters
    // of the model change alike and still match.
    nlohmann::json model = nlohmann::json::parse(text);
    for (nlohmann::json& block : model["blocks"])
      if (block.contains("blocks"))
        for (nlohmann::json& inner : block["blocks"])
          if (inner["name"] == "blend")
            inner["irCapable"] = true;
    return model.dump();
  };
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, patched(withIRBlend(harnessModel()), mapping));

  // Both numbered fields take the one argument, so the two library features go on and off
  // together. Return by value is requested in both builds, which leaves the library as the only
  // difference between them.
  const auto isReturned = [&](int libraryCodeGen) {
    const TestBuild build(patched(withIRBlend(linkedModel()),
                                  fmt::format(R"("features": {{"LibraryCodeGenFPC": {0}, "LibraryBasedCodeGen": {0},
                                                             "ZVBCGSubsysReturnByValue": 2}})",
                                              libraryCodeGen)),
                          Phase::VarGroupsMade, {.outputFolder = out});
    const compCanonicalIO* arguments = build.subsystem("left filter")->GetSubsystemCompInfo()->getCanonicalIO();
    EXPECT_TRUE(arguments && arguments->outputs.size() == 1u && arguments->outputs.front().var);
    // The role is a tag on the variable. An output without the tag, or with another value in it,
    // is not returned.
    const auto* role = arguments->outputs.front().var->getTag<CG::TagVequor>();
    return role && role->value == CG::TagVequor::VequorTagValue::ReturnValue;
  };
  // A library subsystem's output is no candidate of its own: only the library's function makes it the return value.
  EXPECT_TRUE(isReturned(1));
  // The mapping was stored by the harness in both cases; the model just does not look at it when
  // library-based code generation is off.
  EXPECT_FALSE(isReturned(0));
}

TEST(ReusableLibrarySubsystems, FollowThePrototypeWithWhichTheirLibraryMadeTheirCode) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  // The output is listed before the input on purpose. An order that equals the canonical one could
  // not show whether the prototype is followed.
  buildInto(folder, out, patched(harnessModel(), R"("features": {"LibraryCodeGenFPC": 1}, "codeMapping": {
      "entryPoints": [{"kind": "Step", "namingRule": "lowpass_step"}],
      "stepArguments": [{"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "y"},
                        {"category": "Pointer", "objectType": "Inport", "portNum": 0, "argName": "u"}]})"));

  // Returns the argument names of the left filter's function in the order of the library's
  // prototype, or an empty list when there is no prototype to follow. The checks on the argument
  // map and on other functions run only in the first case.
  const auto specOfLeftFilter = [&](int feature, const std::filesystem::path& library) {
    TestBuild build(patched(linkedModel(), fmt::format(R"("features": {{"LibraryCodeGenFPC": {}}})", feature)),
                    Phase::VarGroupsMade, {.outputFolder = library});
    ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
    for (const ZVBCG::ZVBCGModule* module : context.getModules()) {
      const VQCG::SystemFcns* system = module->getRootFcnConst();
      // Each module has its own root function, so the search goes by the block that owns it.
      if (system->ownerBlock != build.block("left filter"))
        continue;
      const ZVBCG::VqFcnFpcSpec* first = ZVBCG::VqFcnFpcFacadeImpl::getFpcInfo(system, build.model(), context);
      if (!first)
        return std::vector<std::string>();
      // Each lookup asks the library again; what an earlier one handed out stays.
      const ZVBCG::VqFcnFpcSpec* second = ZVBCG::VqFcnFpcFacadeImpl::getFpcInfo(system, build.model(), context);
      // The two pointers differ because each lookup makes a new description. The first is still
      // read here and at the end of the lambda, so a later lookup must not free it.
      EXPECT_NE(first, second);
      EXPECT_EQ(first->argNames, second->argNames);
      // Canonically the instance, the input and the output.
      auto& facade = dynamic_cast<ZVBCG::VqFcnFpcFacadeImpl&>(*context.getVqFcnFpcFacade());
      // The 3 is the number of canonical arguments: instance 0, input 1, output 2. The library's
      // order is instance, output, input, so the places map to 0, 2 and 1. As this only swaps two
      // places, it reads the same in both directions.
      EXPECT_EQ(facade.getFpcInfo(system, 3)->ioMap, (std::vector<int>{0, 2, 1}));

      // A function of its module, and a stub that calls it from another module, follow the same prototype and return
      // the output that the library's function returns.
      CG::TypeFactory types(context.GetCGIRContext());
      // The function gets its arguments in canonical order: a pointer for the instance, the input
      // and then the output. If they were declared in the library's order, the expected map would
      // no longer be 0, 2, 1.
      const auto declare = [&](const ZVBCG::ZVBCGModule* in, std::string name) {
        CG::FcnBuilder builder(in->getModuleScope(), std::move(name), CG::FcnKind::External);
        builder.createInput(types.pointerType(types.doubleType()));
        builder.createInput(types.doubleType());
        builder.createOutput(types.doubleType());
        return builder.create();
      };
      const auto expectFollowed = [&](const CG::Fcn* fcn, const ZVBCG::ZVBCGModule* from) {
        // The lookup takes its arguments as non-const, hence the casts. The result is empty when
        // the function follows no prototype, and the fatal assertion below keeps the test from
        // reading it then.
        const std::optional<ZVBCG::FcnFpcInfo> info =
            facade.getNonSystemFcnFpcInfo(*const_cast<CG::Fcn*>(fcn), const_cast<ZVBCG::ZVBCGModule*>(from));
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->ioMap, (std::vector<int>{0, 2, 1}));
        // The output is the one that the mapping gives by value, so it is returned. It is the only
        // output, which makes its index 0.
        EXPECT_EQ(info->returnArgIdx, 0);
      };
      expectFollowed(declare(module, "helper"), module);
      const ZVBCG::ZVBCGModule* caller = context.getModules().front();
      const CG::Fcn* stub = declare(caller, "stub");
      // The table holds positions in the list of modules, not pointers, so the place of the
      // filter's module is counted out here.
      const auto position = std::ranges::find(context.getModules(), module) - context.getModules().begin();
      // The stub is declared in the calling module, where nothing else ties it to the filter. This
      // entry says which module's function it stands for, so it has to be made before the lookup.
      context.getSystemFcnsTable()->moduleIdxByStub[stub] = static_cast<int>(position);
      expectFollowed(stub, caller);
      return first->argNames;
    }
    // Reached only if no module belongs to the left filter. The failure is needed because the
    // empty list returned next is a valid answer in the cases below.
    ADD_FAILURE() << "no module of the left filter";
    return std::vector<std::string>();
  };
  // The instance comes first, then the arguments in the order of the library's prototype.
  EXPECT_EQ(specOfLeftFilter(1, out), (std::vector<std::string>{"%<::tBlkStruct>", "rty_smooth", "rtu_raw"}));
  // The stored prototype is there in this folder too; the model ignores it when its own feature is
  // off.
  EXPECT_TRUE(specOfLeftFilter(0, out).empty());

  // A library that generated its code without a prototype of its own leaves the subsystem without one.
  const TemporaryFolder unmapped;
  // This harness sets neither the feature nor a mapping, so its context has an empty prototype.
  // The model asks for one with the feature on and gets none.
  buildInto(unmapped, unmapped.path() / "out", harnessModel());
  EXPECT_TRUE(specOfLeftFilter(1, unmapped.path() / "out").empty());
  // Nor is there one to follow where the library has generated no code yet.
  const TemporaryFolder ungenerated;
  EXPECT_TRUE(specOfLeftFilter(1, ungenerated.path() / "out").empty());
}

TEST(CodeContextBuilds, RefuseAFunctionThatTheLibraryHasUnderAnotherContext) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, harnessModel());

  // Another harness has stored the same function under another name.
  const std::filesystem::path store = out / "lvt" / "filters" / "v1" / SCM::kDataFileName;
  // The stored file is changed by hand. The checksum is left as it is, so the harness finds its
  // own function there, but under the name of another harness.
  nlohmann::json stored = nlohmann::json::parse(readFile(store));
  stored["contexts"][0]["name"] = "other_harness";
  stored["contexts"][0]["sharedFunctionName"] = "other_lowpass";
  // The helper takes a path relative to the temporary folder, so the absolute path of the store is
  // cut down first.
  folder.write(store.lexically_relative(folder.path()), stored.dump());
  const Refusal refusal =
      refusalOf([&] { TestBuild(harnessModel(), Phase::ParametersCollected, {.outputFolder = out}); });
  EXPECT_EQ(refusal.id, "Vequor:librarycodegen:NonUniqueChecksum");
  // The harness being built comes first and the one that already has the function second.
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("lowpass_harness", "other_harness"));
}

TEST(CodeContextBuilds, RefuseAComponentWhoseFunctionHasCodeElsewhere) {
  // The harness holds the library block twice; the copy before the component is the function's first instance.
  nlohmann::json model = nlohmann::json::parse(harnessModel());
  nlohmann::json copy = model["blocks"][1];
  copy["name"] = "copy";
  // Put in at place 1, the copy moves "cut" to place 2 and so comes before it in the model. At the
  // end of the list it would not be the first instance.
  model["blocks"].insert(model["blocks"].begin() + 1, copy);
  model["blocks"].push_back({{"name", "y2"}, {"type", "Outport"}, {"inputs", {"copy"}}});

  // The first build stores the copy's function with the library; the second finds it there.
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, model.dump());
  // The same model is built twice on purpose. In the second build the function is already stored,
  // and the component would have to take code that belongs to the copy.
  const Refusal refusal =
      refusalOf([&] { TestBuild(model.dump(), Phase::ParametersCollected, {.outputFolder = out}); });
  EXPECT_EQ(refusal.id, "Vequor:librarycodegen:SingleSSSupported");
  // The refusal names the component and not the copy, although the copy was first.
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("lowpass_harness/cut"));
}

TEST(ReusableLibrarySubsystems, SayWhyTheyCannotUseTheCodeOfTheirLibrary) {
  const struct {
    // An empty harness folder means that no harness is built, so the library has no code at all.
    // Otherwise these are the folders of the library as the harness and the model see them,
    // relative to the output folder.
    std::string harnessFolder, modelFolder;
    bool changesGain;
    /// Members of a merge patch of the model.
    std::string patch;
    std::string warning;
    /// The library's shared utilities are gone since its code was made.
    bool removesSharedUtilities = false;
  } cases[] = {
      {"", ".", false, "", "Vequor:librarycodegen:NoCachedFolder"},
      // The library's code lies below the library's folder, and the model's below the output folder.
      {"filters", "filters", false, "", "Vequor:librarycodegen:ModelLibraryCodeFolderMismatch"},
      {".", ".", false, R"("libraryCode": {"folderStructure": "ModelSpecific"})",
       "Vequor:librarycodegen:ModelUsingModelSpecificFolderStructure"},
      // Other settings than the library's give other shared utilities.
      {".", ".", false, R"("settings": {"maxIdLength": 40})", "Vequor:librarycodegen:SharedUtilsCSMismatch"},
      {".", ".", false, "", "Vequor:librarycodegen:SharedUtilsCSMismatch", true},
      {".", ".", true, "", "Vequor:librarycodegen:NoMatchingContext"},
      {".", ".", false, R"("libraryCode": {"outdatedContexts": ["lowpass_harness"]})",
       "Vequor:librarycodegen:LibraryCodeOutofDate"},
  };
  for (const auto& [harnessFolder, modelFolder, changesGain, patch, warning, removesSharedUtilities] : cases) {
    const TemporaryFolder folder;
    const std::filesystem::path out = folder.path() / "out";
    // The harness uses its folder and the default settings. The patch of the case goes only to the
    // model, so whatever it changes is a difference from the library's build.
    if (!harnessFolder.empty())
      buildInto(folder, out, harnessModel(harnessFolder));
    if (removesSharedUtilities) {
      // The folders are gathered first and removed afterwards, because deleting them while the
      // iterator walks the tree would pull the directories from under it.
      std::vector<std::filesystem::path> shared;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (entry.is_directory() && entry.path().filename() == "_shared")
          shared.push_back(entry.path());
      // If no such folder were found, the case would run with everything in place and prove
      // nothing.
      ASSERT_FALSE(shared.empty());
      for (const std::filesystem::path& path : shared)
        std::filesystem::remove_all(path);
    }
    // The changed gain of 0.5 is set in elements 2 and 3, the two filters. Were only one changed,
    // they would become two functions, and the case would test something else.
    nlohmann::json model = nlohmann::json::parse(patched(linkedModel(modelFolder), patch));
    // Both instances change alike, so that they stay one function.
    for (const int instance : {2, 3})
      if (changesGain)
        model["blocks"][instance]["blocks"][3]["parameters"]["Gain"]["value"] = 0.5;
    TestBuild build(model.dump(), Phase::ParametersCollected, {.outputFolder = out});
    // Other warnings may come along, so the list only has to contain the expected one.
    EXPECT_THAT(build.warnings(), testing::Contains(warning)) << warning;
    EXPECT_FALSE(gcg_SubsystemNode(build.subsystem("left filter"))->getAlreadyInReusableLibrary()) << warning;
    // The record gives the same general reason in every case. Only the warning tells the causes
    // apart.
    EXPECT_EQ(recordOf(build.subsystem("left filter")).libraryCodeReuseReason, "No Matching Contexts") << warning;
  }
}

TEST(ReusableLibrarySubsystems, UseTheContextThatATestHarnessSelects) {
  // A second harness of the library block, whose gain differs from the model's.
  nlohmann::json other = nlohmann::json::parse(harnessModel());
  other["name"] = "other_harness";
  other["blocks"][1]["blocks"][3]["parameters"]["Gain"]["value"] = 0.5;
  // The harnesses are built in the order given, into the same folder. In the second case there are
  // none, so the selected name cannot be found. In the third the model matches the first harness
  // while the second is selected.
  const struct {
    std::vector<std::string> harnesses;
    std::string selected;
    std::string error;
    std::vector<std::string> arguments;
  } cases[] = {
      {{harnessModel()}, "lowpass_harness", "", {}},
      {{}, "lowpass_harness", "Vequor:librarycodegen:NotUsingLibraryCode", {"left filter", "lowpass_harness"}},
      {{harnessModel(), other.dump()},
       "other_harness",
       "Vequor:librarycodegen:IncorrectCtxSelected",
       {"other_harness", "left filter"}},
  };
  // Only the left filter, element 2, selects a context; the right one is left as it was.
  const auto selecting = [](const std::string& selected) {
    nlohmann::json model = nlohmann::json::parse(linkedModel());
    model["blocks"][2]["libraryLink"]["activeCodeContext"] = selected;
    return model.dump();
  };
  for (const auto& [harnesses, selected, error, arguments] : cases) {
    const TemporaryFolder folder;
    const std::filesystem::path out = folder.path() / "out";
    for (const std::string& harness : harnesses)
      buildInto(folder, out, harness);
    const std::string model = selecting(selected);
    const Refusal refusal = refusalOf([&] { TestBuild(model, Phase::ParametersCollected, {.outputFolder = out}); });
    EXPECT_EQ(refusal.id, error) << selected;
    // The two refusals give their arguments in opposite order: the first names the block and then
    // the context, the second the context and then the block.
    EXPECT_EQ(refusal.arguments, arguments) << selected;
  }

  // The harness offers only the contexts that the library has.
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, harnessModel());
  // The build is stopped after compilation and continued below, so that the error is known to come
  // from the later phase and the build object is still there to be asked for its assertions.
  TestBuild build(selecting("missing_harness"), Phase::Compiled, {.outputFolder = out});
  EXPECT_THROW(build.runThrough(Phase::ParametersCollected), vq::InternalError);
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("cgCtx != nullptr")));
}

/// `model` with a block function in each of its library subsystems, which by itself does not support reuse across
/// models.
std::string withBlockFunction(const std::string& model) {
  // The block is added at the end of each subsystem and takes "raw" as its input, so the blocks
  // before it keep their places. The harness and the model both have to go through this function,
  // or their subsystems would differ.
  nlohmann::json json = nlohmann::json::parse(model);
  for (nlohmann::json& block : json["blocks"])
    if (block["type"] == "SubSystem")
      block["blocks"].push_back(
          {{"name", "bf"}, {"type", "B-Function"}, {"inputs", {"raw"}}, {"blockFunction", {{"name", "filter_io"}}}});
  return json.dump();
}

TEST(ReusableLibrarySubsystems, WithABlockFunctionAreSharedThroughTheCodeOfTheirLibrary) {
  // Without a harness build, both filters are refused for their block function. With one, the
  // library's code vouches for it and nothing is reported. An outdated context takes that away
  // again, which gives a warning of its own first.
  const struct {
    bool hasHarnessBuilt;
    std::string patch;
    bool isBlocked;
    std::vector<std::string> warnings;
  } cases[] = {
      {false, "", true, {"Vequor:librarycodegen:ModelSSNotRLS", "Vequor:librarycodegen:ModelSSNotRLS"}},
      // The library's code-context build found the block function fit for its code.
      {true, "", false, {}},
      {true,
       R"("libraryCode": {"outdatedContexts": ["lowpass_harness"]})",
       true,
       {"Vequor:librarycodegen:ModelCannotReuseLibraryCodeBFcnOutofDate", "Vequor:librarycodegen:ModelSSNotRLS"}},
  };
  for (const auto& [hasHarnessBuilt, patch, isBlocked, warnings] : cases) {
    const TemporaryFolder folder;
    const std::filesystem::path out = folder.path() / "out";
    if (hasHarnessBuilt)
      buildInto(folder, out, withBlockFunction(harnessModel()));
    TestBuild build(patched(withBlockFunction(linkedModel()), patch), Phase::ParametersCollected,
                    {.outputFolder = out});
    const SubsystemBlock* left = build.subsystem("left filter");
    EXPECT_EQ(recordOf(left).isReuseBlocked, isBlocked) << patch;
    // The two outcomes exclude each other here: a filter is either blocked or taken from the
    // library.
    EXPECT_EQ(gcg_SubsystemNode(left)->getAlreadyInReusableLibrary(), !isBlocked) << patch;
    if (isBlocked) {
      EXPECT_EQ(recordOf(left).reuseBlockerPath, "library/left filter/bf") << patch;
      // The path leads to the block function in the first filter, and the text is the same as for
      // a subsystem that has no library code to rely on.
      EXPECT_EQ(recordOf(left).notReusedReason, Vequor::reuseBlockers::BFunctionBlock().text()) << patch;
    }
    // Restoring the first instance also reports the second, which the walk then reports as no library subsystem.
    std::vector<std::string> reported = build.warnings();
    // Only the leading warnings are compared, as many as the case lists. The minimum keeps a
    // shorter list as it is; without it, resizing would fill the list up with empty texts.
    reported.resize(std::min(reported.size(), warnings.size()));
    EXPECT_EQ(reported, warnings) << patch;
  }
}

/// The library example, whose filters take their input through a library subsystem of their own.
std::string nestedModel(double innerGain) {
  nlohmann::json model = nlohmann::json::parse(example("library"));
  // The new block has the inner gain as its only variable part. It takes the place of block 3 in
  // both filters, so the two remain instances of one function and a change of the gain reaches
  // both.
  const nlohmann::json inner = {
      {"name", "take"},
      {"type", "SubSystem"},
      {"code", "reusable"},
      {"reusableLibrary", true},
      {"referenceBlock", "filters/scale"},
      {"inputs", {"raw"}},
      {"blocks",
       {{{"name", "a"}, {"type", "Inport"}},
        {{"name", "k"}, {"type", "Gain"}, {"inputs", {"a"}}, {"parameters", {{"Gain", {{"value", innerGain}}}}}},
        {{"name", "b"}, {"type", "Outport"}, {"inputs", {"k"}}}}}};
  for (const int filter : {2, 3})
    model["blocks"][filter]["blocks"][3] = inner;
  return model.dump();
}

TEST(ReusableLibrarySubsystems, MakeAllInstancesOfTheirFunctionLibrarySubsystems) {
  // Of three instances of one function, only the second is linked to the library.
  nlohmann::json model = nlohmann::json::parse(example("library"));
  // This is a copy, so the plain variant can lose its two library members without touching the
  // linked one. All three instances have the same contents and therefore share a function.
  const nlohmann::json linked = model["blocks"][2];
  nlohmann::json plain = linked;
  plain.erase("reusableLibrary");
  plain.erase("referenceBlock");
  // Everything but the first input is dropped; each instance is then added together with an
  // Outport that reads it.
  model["blocks"] = nlohmann::json::array({model["blocks"][0]});
  for (const auto& [name, block] : {std::pair("first", plain), {"second", linked}, {"third", plain}}) {
    nlohmann::json instance = block;
    instance["name"] = name;
    // The options are set to a pair that differs from the one expected below, so the test can see
    // that becoming a library subsystem replaces them with 2 and 2, even for the two instances
    // without a link.
    instance["codeGenOptions"] = {1, 0};
    model["blocks"].push_back(instance);
    model["blocks"].push_back({{"name", std::string(name) + " out"}, {"type", "Outport"}, {"inputs", {name}}});
  }
  TestBuild build(model.dump(), Phase::ParametersCollected);
  for (const char* name : {"first", "second", "third"}) {
    EXPECT_TRUE(build.subsystem(name)->IsReusableLibrarySS()) << name;
    EXPECT_EQ(build.subsystem(name)->getCompiledCodeGenOptions(), (CodeGenOptionPair{2, 2})) << name;
  }
  // The first instance is the function, and takes its name from the linked one.
  const std::string& name = build.subsystem("first")->getReusableLibraryName();
  EXPECT_THAT(name, testing::StartsWith("lowpass"));

  // Its one source file is shared.
  std::vector<std::string> shared;
  // The repository also has the files of the model itself, so only those marked as shared are
  // collected.
  for (const VQCG::GeneratedFile& file : VQCG::getFilePackagingManager(build.model()).repository.getFiles())
    if (file.isShared)
      shared.push_back(fmt::format("{} {} {}", file.name, file.type, file.creator));
  EXPECT_THAT(shared, testing::ElementsAre(name + ".c Source Vequor"));
}

TEST(ReusableLibrarySubsystems, InsideOthersArePublishedFirstAndShapeTheirChecksum) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, nestedModel(0.25));
  const nlohmann::json stored = nlohmann::json::parse(readFile(out / "lvt" / "_shared" / SCM::kDataFileName));
  ASSERT_EQ(stored.at("functions").size(), 2u);
  // The store keeps the order in which functions are published. The inner function has to come
  // first, because the outer one calls it and its checksum depends on it.
  EXPECT_EQ(stored["functions"][0].at("libraryBlockPath"), "filters/scale");
  EXPECT_EQ(stored["functions"][1].at("libraryBlockPath"), "filters/lowpass");

  // This build is not given the folder of the first, so its checksums are worked out on their own
  // and compared with the stored words.
  TestBuild changed(nestedModel(0.5), Phase::ParametersCollected);
  const auto checksumOf = [&](const char* path) {
    // Turned into JSON to have the same form as the words read from the store.
    return nlohmann::json(changed.subsystem(path)->GetSubsystemCompInfo()->getSharedFcnChecksum()->words);
  };
  EXPECT_NE(checksumOf("left filter/take"), stored["functions"][0]["identity"]["words"]);
  // Only the gain inside "take" changed, from 0.25 to 0.5, and still the outer checksum differs
  // too. If it did not, a stored outer function could be reused with the wrong inner one.
  EXPECT_NE(checksumOf("left filter"), stored["functions"][1]["identity"]["words"]);
}

TEST(ReusableLibrarySubsystems, ThatAreBlockedSayWhyWhenTheirLibraryHasCode) {
  nlohmann::json model =
      nlohmann::json::parse(libraryModel(R"({"name": "ref", "type": "ModelReference", "inputs": ["in"]})", "ref"));
  // Without this mark the library would not be known to have code, and the subsystem would be
  // blocked without a warning.
  model["blocks"][1]["libraryLink"] = {{"hasCodeContexts", true}};
  TestBuild build(model.dump(), Phase::ParametersCollected);
  // The items themselves are read, not just their identifiers, because the reason hangs below the
  // warning as a cause: the warning, then the block type, then the block that is to blame.
  const std::vector<vqsvDiagnosticImpl::Item>& warnings = vq::reportedWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message.id(), "Vequor:librarycodegen:ModelSSNotRLS");
  ASSERT_EQ(warnings[0].causes.size(), 1u);
  const vqsvDiagnosticImpl::Item& reason = warnings[0].causes[0];
  EXPECT_EQ(reason.message.id(), "Vequor:reuseBlockers:BlockType");
  ASSERT_EQ(reason.causes.size(), 1u);
  EXPECT_EQ(reason.causes[0].message.id(), "Vequor:reuseBlockers:BlockerBlock");
  EXPECT_EQ(recordOf(build.subsystem("lib")).libraryCodeReuseReason, "Model Subsystem not RLS");
}

TEST(ReusableLibrarySubsystems, TakeTheUsersNameWithoutSpacesUnlessOtherCodeHasIt) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  const auto gain = [](double value) {
    return fmt::format(
        R"({{"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"value": {}}}}}}})", value);
  };
  const auto withName = [&](double value) {
    // The name holds a space, which no C identifier may have. It is taken out, and "myfilter" is
    // stored.
    nlohmann::json model = nlohmann::json::parse(libraryModel(gain(value), "g"));
    model["blocks"][1]["functionNameOption"] = "UserSpecified";
    model["blocks"][1]["functionName"] = "my filter";
    return model.dump();
  };
  buildInto(folder, out, withName(2));
  EXPECT_EQ(nlohmann::json::parse(readFile(out / "lvt" / "_shared" / SCM::kDataFileName))["functions"][0]["name"],
            "myfilter");

  // The gain of 3 gives another function for the same user name, and the name from the first build
  // is already taken. As the model is the same, both arguments name the same block.
  const Refusal refusal = refusalOf([&] { TestBuild(withName(3), Phase::ParametersCollected, {.outputFolder = out}); });
  EXPECT_EQ(refusal.id, "ZVB:codeGen:ZVBReusedFcnNameClash");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m:2", "m:2"));
}

TEST(OrdinarySubsystems, KeepWhyTheyAreNoSharedFunction) {
  // With shared functions off, a reusable subsystem reports whatever reason the model gives for
  // it. One with a function of its own reports its packaging, whatever the other reason is. With
  // shared functions on, the given reason has no effect, and the reusable subsystem ends with
  // none.
  const struct {
    bool sharedFunctions;
    std::string why, code;
    std::string reason;
  } cases[] = {
      {false, "SharedConstantsOff", "reusable", Vequor::reuseBlockers::GenerateSharedConstantsOff().text()},
      {false, "SharedCodePlacementAuto", "reusable", Vequor::reuseBlockers::SharedCodePlacementAuto().text()},
      {false, "DataAlignment", "function", Vequor::reuseBlockers::FunctionFilePackaging().text()},
      {true, "SharedConstantsOff", "function", Vequor::reuseBlockers::FunctionFilePackaging().text()},
      {true, "SharedConstantsOff", "reusable", ""},
  };
  for (const auto& [sharedFunctions, why, code, reason] : cases) {
    const TestBuild build(fmt::format(R"("settings": {{"sharedFunctions": {}}},
                                         "libraryCode": {{"whyNoSharedFunctions": "{}"}},
                                         "blocks": [{{"name": "u", "type": "Inport"}},
                                                    {{"name": "s", "type": "SubSystem", "code": "{}", "inputs": ["u"],
                                                      "blocks": [{{"name": "a", "type": "Inport"}},
                                                                 {{"name": "b", "type": "Outport", "inputs": ["a"]}}]}},
                                                    {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                                      sharedFunctions, why, code),
                          Phase::ParametersCollected);
    EXPECT_EQ(recordOf(build.subsystem("s")).notReusedReason, reason) << why << " " << code;
    // These subsystems belong to no library, so the reason goes into the record without a warning.
    EXPECT_THAT(build.warnings(), testing::IsEmpty()) << why << " " << code;
  }
}

TEST(ReusableLibrarySubsystems, AreBlockedByTheFirstReasonFound) {
  // Each case puts one obstacle into the library subsystem or into the model round it, and names
  // the reason and the place that must be reported. Some contain further blocks that are harmless,
  // to show that the search goes past them or into nested subsystems.
  const struct {
    std::string contents, result, model;
    resource_core::BaseMsgID reason;
    // The path is that of the block to blame, also when it lies in a nested subsystem, as in
    // "m/lib/v/gnd". Where the reason lies in the subsystem as a whole, such as its rates, its
    // arguments or the group of its data, the path is "m/lib".
    std::string path;
    /// Members of the library subsystem's own.
    std::string lib = "";
  } cases[] = {
      {R"({"name": "g", "type": "Gain", "inputs": ["in"]})", "g", R"("rates": [{"period": 0}])",
       Vequor::reuseBlockers::UsesContTime(), "m/lib"},
      {R"({"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["in"],
           "blocks": [{"name": "a", "type": "Inport"}, {"name": "b", "type": "Outport", "inputs": ["a"]}]})",
       "inner", "", Vequor::reuseBlockers::NestedSSNotRLS(), "m/lib/inner"},
      {R"({"name": "ref", "type": "ModelReference", "inputs": ["in"]})", "ref", "", Vequor::reuseBlockers::BlockType(),
       "m/lib/ref"},
      {R"({"name": "kb", "type": "K-B-Function", "inputs": ["in"]})", "kb", "", Vequor::reuseBlockers::BFunctionBlock(),
       "m/lib/kb"},
      {R"({"name": "d", "type": "UnitDelay", "inputs": ["in"],
           "dworks": [{"name": "DSTATE", "state": true, "storageClass": "ExportedGlobal"}]})",
       "d", "", Vequor::reuseBlockers::DWorkIsBlocker(), "m/lib/d"},
      // The block that reads the store is reported, not the store.
      {R"({"name": "store", "type": "DataStoreMemory",
           "dworks": [{"name": "DSM", "type": "double", "sharedLocalDataStore": true}]},
          {"name": "rd", "type": "DataStoreRead", "dataStore": {"memory": "lib/store"}})",
       "rd", "", Vequor::reuseBlockers::SharedLocalDSM(), "m/lib/rd"},
      // A complex ground is a variable, even inside a virtual subsystem.
      {R"({"name": "v", "type": "SubSystem", "blocks": [
           {"name": "gnd", "type": "Ground", "outputs": [{"type": "double", "complex": true}]},
           {"name": "t", "type": "Terminator", "inputs": ["gnd"]}]},
          {"name": "g", "type": "Gain", "inputs": ["in"]})",
       "g", "", Vequor::reuseBlockers::GroundTakenByAddress(), "m/lib/v/gnd"},
      // A library subsystem inside is searched on its own, but not when its input is grounded.
      {R"({"name": "gnd", "type": "Ground"},
          {"name": "inner", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
           "referenceBlock": "filters/scale", "inputs": ["gnd"],
           "blocks": [{"name": "a", "type": "Inport"}, {"name": "b", "type": "Outport", "inputs": ["a"]}]},
          {"name": "g", "type": "Gain", "inputs": ["in"]})",
       "g", "", Vequor::reuseBlockers::NestedSSDisconnectedPort(), "m/lib/inner"},
      {R"({"name": "t", "type": "Gain", "inputs": ["in"], "needsAbsoluteTime": true})", "t", "",
       Vequor::reuseBlockers::NeedsAbsTime(), "m/lib/t"},
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{"storageClass": "ExportedGlobal"}]})", "g", "",
       Vequor::reuseBlockers::NonAutoStoragePort(), "m/lib/g"},
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{"message": true}]})", "g", "",
       Vequor::reuseBlockers::MessageBlocker(), "m/lib/g"},
      // The block function of a chart that reads the model's own information is bound to the model.
      {R"({"name": "c", "type": "SubSystem", "code": "inline", "maskType": "Lumetra", "inputs": ["in"], "blocks": [
           {"name": "x", "type": "Inport"},
           {"name": "sf", "type": "B-Function", "inputs": ["x"], "blockFunction": {"accessesModelInfo": true}},
           {"name": "y", "type": "Outport", "inputs": ["sf"]}]})",
       "c", "", Vequor::reuseBlockers::LumetraAccessesMdlInfo(), "m/lib/c/sf"},
      // A bus that a constant grounds with zeros is no shared value.
      {R"({"name": "z", "type": "Constant", "outputs": [{"type": "B"}],
           "parameters": {"Value": {"value": {"a": 0}, "type": "B"}}},
          {"name": "t", "type": "Terminator", "inputs": ["z"]}, {"name": "g", "type": "Gain", "inputs": ["in"]})",
       "g", R"("settings": {"controlsImplementation": true},
               "types": [{"name": "B", "kind": "Bus", "hasObject": true, "headerFile": "b.h", "elements": [{"name": "a", "type": "double"}]}])",
       Vequor::reuseBlockers::GroundedBus(), "m/lib/z"},
      {R"({"name": "k", "type": "Gain", "inputs": ["in"], "variant": {"condition": "MODE == 1"}})", "k",
       R"("settings": {"embeddedTarget": true, "sharedFunctions": true, "codeVariants": true})",
       Vequor::reuseBlockers::HasVariantCondition(), "m/lib/k"},
      // A chart inside a chart is a function of the outer one.
      {R"({"name": "c", "type": "SubSystem", "code": "inline", "maskType": "Lumetra", "inputs": ["in"], "blocks": [
           {"name": "x", "type": "Inport"},
           {"name": "f", "type": "SubSystem", "code": "inline", "maskType": "Lumetra", "inputs": ["x"],
            "blocks": [{"name": "a", "type": "Inport"}, {"name": "b", "type": "Outport", "inputs": ["a"]}]},
           {"name": "y", "type": "Outport", "inputs": ["f"]}]})",
       "c", "", Vequor::reuseBlockers::ChildofLumetraF(), "m/lib/c/f"},
      {R"({"name": "v", "type": "SubSystem", "code": "inline", "variantSubsystem": true, "codeVariants": true,
           "inputs": ["in"], "blocks": [{"name": "a", "type": "Inport"}, {"name": "b", "type": "Outport", "inputs": ["a"]}]})",
       "v", "", Vequor::reuseBlockers::InsideVariantSS(), "m/lib/v"},
      // The initial output lives in the model's own global.
      {R"({"name": "s", "type": "SubSystem", "code": "inline", "inputs": ["in"], "blocks": [
           {"name": "a", "type": "Inport"},
           {"name": "b", "type": "Outport", "inputs": ["a"], "hasInitialOutput": true,
            "parameters": {"InitialOutput": {"variable": "IC"}}}]})",
       "s",
       R"("workspace": {"IC": {"value": 0, "object": {"class": "Vequor.Parameter", "storageClass": "ExportedGlobal"}}})",
       Vequor::reuseBlockers::OutportNonScalarIC(), "m/lib/s"},
      {R"({"name": "w", "type": "Gain", "inputs": ["in"], "outputs": [{"type": "wide"}]},
          {"name": "t", "type": "SubSystem", "code": "inline", "inputs": ["in", "w"], "blocks": [
           {"name": "a", "type": "Inport"}, {"name": "tr", "type": "TriggerPort", "outputs": []},
           {"name": "b", "type": "Outport", "inputs": ["a"]}]})",
       "t", R"("types": [{"name": "wide", "kind": "Fixed", "isSigned": true, "wordLength": 128}])",
       Vequor::reuseBlockers::TriggeredFedByMultiWord(), "m/lib/t"},
      // Each model defines a type of its own that no object describes.
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "P"}}})", "g",
       R"("types": [{"name": "Scale", "kind": "Alias", "base": "double"}])", Vequor::reuseBlockers::CanPrmArgBlocker(),
       "m/lib", R"("parameters": {"P": {"value": 2, "type": "Scale"}})"},
      // An argument that each instance passes from a global of its model.
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "P"}}})", "g",
       R"("workspace": {"K": {"value": 2, "object": {"class": "Vequor.Parameter", "storageClass": "ExportedGlobal"}}})",
       Vequor::reuseBlockers::CanPrmArgBlocker(), "m/lib", R"("parameters": {"P": {"variable": "K"}})"},
      // A chart that calls nothing leaves the search to the blocks after it.
      {R"({"name": "c", "type": "SubSystem", "code": "inline", "maskType": "Lumetra", "inputs": ["in"], "blocks": [
           {"name": "x", "type": "Inport"},
           {"name": "sf", "type": "B-Function", "inputs": ["x"]},
           {"name": "g", "type": "Gain", "inputs": ["sf"], "parameters": {"Gain": {"value": 2, "type": "Scale"}}},
           {"name": "y", "type": "Outport", "inputs": ["g"]}]})",
       "c", R"("types": [{"name": "Scale", "kind": "Alias", "base": "double"}])", Vequor::reuseBlockers::ParamBlocker(),
       "m/lib/c/g"},
      {R"({"name": "g", "type": "Gain", "inputs": ["in"]})", "g",
       R"("coderGroups": {"groups": [{"name": "G"}], "defaults": {"GroupInternal": "G"}})",
       Vequor::reuseBlockers::GrpMapped(), "m/lib"},
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{"type": "E"}]})", "g",
       R"("types": [{"name": "E", "kind": "Enum", "literals": [{"name": "A", "value": 0}]}])",
       Vequor::reuseBlockers::PortIsBlocker(), "m/lib/g"},
      // A block function that may be reused across models still needs types that every model shares.
      {R"({"name": "bf", "type": "B-Function", "inputs": ["in"],
           "blockFunction": {"supportsReuseAcrossModels": true, "usedDataTypes": ["Scale"]}})",
       "bf", R"("types": [{"name": "Scale", "kind": "Alias", "base": "double"}])",
       Vequor::reuseBlockers::BFuncDataTypeBlocker(), "m/lib/bf"},
      {R"({"name": "c", "type": "SubSystem", "code": "inline", "maskType": "Lumetra", "inputs": ["in"], "blocks": [
           {"name": "x", "type": "Inport"},
           {"name": "sf", "type": "B-Function", "inputs": ["x"], "blockFunction": {"usedDataTypes": ["Scale"]}},
           {"name": "y", "type": "Outport", "inputs": ["sf"]}]})",
       "c", R"("types": [{"name": "Scale", "kind": "Alias", "base": "double"}])",
       Vequor::reuseBlockers::BFuncDataTypeBlocker(), "m/lib/c/sf"},
      // Without shared constants, an inlined constant vector is a constant of the model's own.
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": [1, 2, 3], "dims": [3]}}})",
       "g", R"("settings": {"sharedConstants": false, "parameterTuning": "Inlined"})",
       Vequor::reuseBlockers::ParamBlocker(), "m/lib/g"},
      // An inlined vector with a value that is no finite number stays in the model's parameters.
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": [1, "Inf", 3], "dims": [3]}}})",
       "g", R"("settings": {"parameterTuning": "Inlined"})", Vequor::reuseBlockers::ParamBlocker(), "m/lib/g"},
      // Each model defines the type of the value.
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 2, "type": "Scale"}}})", "g",
       R"("types": [{"name": "Scale", "kind": "Alias", "base": "double"}])", Vequor::reuseBlockers::ParamBlocker(),
       "m/lib/g"},
      // A variable that its header declares, but whose size a dimension symbol gives.
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "K"}}})", "g",
       R"("settings": {"symbolicDimensions": true}, "dimensionSymbols": {"A": 3},
          "storagePackages": {"Cal": {"storageClasses": {"FromFile": {"dataScope": "Imported"}}}},
          "workspace": {"K": {"value": [1, 2, 3], "symbolicDims": ["A"], "object": {"class": "Cal.Parameter",
                              "customStorageClass": "FromFile", "customAttributes": {"HeaderFile": "cal"}}}})",
       Vequor::reuseBlockers::ParamBlocker(), "m/lib/g"},
      // A variable whose value a variant condition chooses differs from model to model.
      {R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "K"}}})", "g",
       R"("workspace": {"MODE": {"value": 1, "type": "int32"},
          "K": {"activation": "Startup", "choices": [{"condition": "MODE == 1", "value": 2}]}})",
       Vequor::reuseBlockers::ParamBlocker(), "m/lib/g"},
      // A chart that calls a function-call subsystem which its library does not share.
      {R"({"name": "c", "type": "SubSystem", "code": "inline", "maskType": "Lumetra", "inputs": ["in"], "blocks": [
           {"name": "x", "type": "Inport"},
           {"name": "sf", "type": "B-Function", "inputs": ["x"], "outputs": [{}, {"type": "fcn_call"}]},
           {"name": "fc", "type": "SubSystem", "code": "inline", "inputs": ["sf", {"block": "sf", "port": 1}],
            "blocks": [{"name": "a", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
                       {"name": "b", "type": "Outport", "inputs": ["a"]}]},
           {"name": "y", "type": "Outport", "inputs": ["fc"]}]})",
       "c", "", Vequor::reuseBlockers::KTFBDrivesNonRLS(), "m/lib/c/sf"},
  };
  for (const auto& [contents, result, model, reason, path, lib] : cases) {
    nlohmann::json json = nlohmann::json::parse(libraryModel(contents, result, model));
    // The pair 3 and 1 is what the subsystem asks for. It is read back below to show that a
    // blocked subsystem keeps its own options, while one that stays in the library has them
    // replaced.
    json["blocks"][1]["codeGenOptions"] = {3, 1};
    // The members are merged into the subsystem itself, in contrast to the model patch, which was
    // applied to the whole document. The cases use this to give it parameters of its own.
    if (!lib.empty())
      json["blocks"][1].merge_patch(nlohmann::json::parse("{" + lib + "}"));
    TestBuild build(json.dump(), Phase::ParametersCollected);
    const SubsystemBlock* block = build.subsystem("lib");
    const zvbCompInfo& record = recordOf(block);
    EXPECT_TRUE(record.isReuseBlocked) << path;
    EXPECT_EQ(record.reuseBlockerPath, path) << path;
    EXPECT_EQ(record.notReusedReason, reason.text()) << path;
    // A blocked subsystem is no library subsystem any more, and has no name, but its checksum is computed.
    EXPECT_FALSE(block->IsReusableLibrarySS()) << path;
    EXPECT_EQ(block->getCompiledCodeGenOptions(), (CodeGenOptionPair{3, 1})) << path;
    EXPECT_EQ(block->getReusableLibraryName(), "") << path;
    // The checksum is there although the function will not be shared, so it cannot be used to tell
    // whether a subsystem is blocked.
    EXPECT_TRUE(block->GetSubsystemCompInfo()->getSharedFcnChecksum().has_value()) << path;
  }
  // A ground that compilation has transformed away is no variable.
  const TestBuild transformed(
      libraryModel(
          R"({"name": "gnd", "type": "Ground", "outputs": [{"type": "double", "complex": true}], "transformed": true},
                      {"name": "t", "type": "Terminator", "inputs": ["gnd"]}, {"name": "g", "type": "Gain", "inputs": ["in"]})",
          "g"),
      Phase::ParametersCollected);
  // The same complex ground blocks a subsystem in the table above. The mark on the block is the
  // only thing that makes it harmless here.
  EXPECT_FALSE(recordOf(transformed.subsystem("lib")).isReuseBlocked);
}

TEST(ReusableLibrarySubsystems, IncludeTheZeroCrossingDefinitionsOfTheirBlocksAndOfTheLibrarySubsystemsInside) {
  // The gain that may need the definitions lies in the inner library subsystem. The outer one has
  // no such block itself, so its flag can only come from the inner one.
  const auto holding = [](std::string_view needs) {
    return libraryModel(fmt::format(R"({{"name": "inner", "type": "SubSystem", "code": "reusable",
        "reusableLibrary": true, "referenceBlock": "filters/scale", "inputs": ["in"], "blocks": [
          {{"name": "a", "type": "Inport"}},
          {{"name": "z", "type": "Gain", "inputs": ["a"], "needsZeroCrossingDefinitions": {}}},
          {{"name": "b", "type": "Outport", "inputs": ["z"]}}]}})",
                                    needs),
                        "inner");
  };
  {
    const TestBuild build(holding("true"), Phase::ParametersCollected);
    EXPECT_TRUE(recordOf(build.subsystem("lib/inner")).DumpZCInclude);
    // The outer function needs the include as well, since it holds what the inner one uses. The
    // second block shows that the flag is not simply set for every library subsystem.
    EXPECT_TRUE(recordOf(build.subsystem("lib")).DumpZCInclude);
  }
  {
    const TestBuild build(holding("false"), Phase::ParametersCollected);
    EXPECT_FALSE(recordOf(build.subsystem("lib/inner")).DumpZCInclude);
    EXPECT_FALSE(recordOf(build.subsystem("lib")).DumpZCInclude);
  }
}

TEST(ReusableLibrarySubsystems, IncludeTheHeadersOfTheDataTheyShareOrAreBlockedWithoutOne) {
  // A gain reads K, whose storage class decides whether library code can reach it and through which header.
  const auto withGainOf = [](std::string_view object, std::string_view settings) {
    return libraryModel(R"({"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "K"}}})",
                        "g",
                        fmt::format(R"("settings": {{"embeddedTarget": true, "sharedFunctions": true{}}},
                             "storagePackages": {{"Cal": {{"storageClasses": {{
                               "FromFile": {{"dataScope": "Imported"}},
                               "Grouped": {{"dataScope": "Imported", "headerFile": "cal.h", "isGrouped": true}},
                               "Macro": {{"dataScope": "Imported", "isMacro": true}}}}}}}},
                             "workspace": {{"K": {{"value": 2, "object": {}}}}})",
                                    settings, object));
  };
  // A plain name such as "cal" gets the extension and quotes, giving "cal.h" in quotes. Names that
  // already have brackets or quotes are taken as written. Without a name, data from a file is
  // blocked unless the model has a file for data references, a macro passes with nothing to
  // include, and grouped or exported data is blocked.
  const struct {
    std::string object;
    bool isBlocked;
    std::set<std::string> includes;
    std::string settings = "";
  } cases[] = {
      {R"({"class": "Cal.Parameter", "customStorageClass": "FromFile", "customAttributes": {"HeaderFile": "cal"}})",
       false,
       {"\"cal.h\""}},
      {R"({"class": "Cal.Parameter", "customStorageClass": "FromFile",
           "customAttributes": {"HeaderFile": "<sys/cal.hpp>"}})",
       false,
       {"<sys/cal.hpp>"}},
      // Brackets round no name leave nothing to include.
      {R"({"class": "Cal.Parameter", "customStorageClass": "FromFile", "customAttributes": {"HeaderFile": "<>"}})",
       false,
       {}},
      // The compiler's command line defines such a macro.
      {R"({"class": "Cal.Parameter", "customStorageClass": "FromFile", "customAttributes": {"HeaderFile": "\"q.h\""}})",
       false,
       {"\"q.h\""}},
      // Without a header of its own the data is declared where the model declares its global data, if anywhere.
      {R"({"class": "Cal.Parameter", "customStorageClass": "FromFile"})",
       false,
       {"\"refs.h\""},
       R"(, "separateDataReferenceFile": true, "dataReferenceFile": "refs.h")"},
      {R"({"class": "Cal.Parameter", "customStorageClass": "FromFile"})", true, {}},
      {R"({"class": "Cal.Parameter", "customStorageClass": "Macro"})", false, {}},
      {R"({"class": "Cal.Parameter", "customStorageClass": "Grouped"})", true, {}},
      {R"({"class": "Vequor.Parameter", "storageClass": "ExportedGlobal"})", true, {}},
  };
  for (const auto& [object, isBlocked, includes, settings] : cases) {
    const TestBuild build(withGainOf(object, settings), Phase::ParametersCollected);
    const zvbCompInfo& record = recordOf(build.subsystem("lib"));
    EXPECT_EQ(record.isReuseBlocked, isBlocked) << object;
    // The set is compared whole and also when the subsystem is blocked, in which case it must be
    // empty.
    EXPECT_EQ(record.SystemSharedDataIncludes, includes) << object;
  }
}

TEST(ReusableLibrarySubsystems, DeclareTheGlobalDataStoresThatNoHeaderDeclares) {
  // The store of the model that a block of the library subsystem reads.
  const struct {
    std::string store;
    std::string reason;
    bool needsDeclaration;
    std::set<std::string> includes;
  } cases[] = {
      {R"({"name": "DSM", "type": "double", "globalDataStore": true})", "", true, {}},
      {R"({"name": "DSM", "type": "double", "globalDataStore": true, "storageClass": "Custom",
           "signalObject": {"class": "Cal.Signal", "customStorageClass": "FromFile",
                            "customAttributes": {"HeaderFile": "store"}}})",
       "",
       false,
       {"\"store.h\""}},
      {R"({"name": "DSM", "type": "Level", "globalDataStore": true})",
       Vequor::reuseBlockers::DSMHasNonSharedType().text(),
       false,
       {}},
      // A store of the model's own that is no global is blocked as a work vector would be.
      {R"({"name": "DSM", "type": "double", "storageClass": "ExportedGlobal"})",
       Vequor::reuseBlockers::DWorkIsBlocker().text(),
       false,
       {}},
  };
  for (const auto& [store, reason, needsDeclaration, includes] : cases) {
    nlohmann::json model = nlohmann::json::parse(
        libraryModel(R"({"name": "rd", "type": "DataStoreRead", "dataStore": {"memory": "store"}})", "rd",
                     R"("types": [{"name": "Level", "kind": "Bus", "elements": [{"name": "a", "type": "double"}]}],
                        "storagePackages": {"Cal": {"storageClasses": {"FromFile": {"dataScope": "Imported"}}}})"));
    // The store is put at the top level of the model, outside the library subsystem, which only
    // reads it.
    model["blocks"].push_back(
        {{"name", "store"}, {"type", "DataStoreMemory"}, {"dworks", {nlohmann::json::parse(store)}}});
    const TestBuild build(model.dump(), Phase::ParametersCollected);
    const zvbCompInfo& record = recordOf(build.subsystem("lib"));
    EXPECT_EQ(record.isReuseBlocked, !reason.empty()) << store;
    EXPECT_EQ(record.notReusedReason, reason) << store;
    if (!reason.empty())
      EXPECT_EQ(record.reuseBlockerPath, "m/lib/rd") << store;
    EXPECT_EQ(record.DSMsThatNeedFwdDecl.size(), needsDeclaration ? 1u : 0u) << store;
    // The record holds the index of the store's work record and not the block, so that the writer
    // of the system record can print it as a number.
    if (needsDeclaration)
      EXPECT_THAT(record.DSMsThatNeedFwdDecl, testing::ElementsAre(build.block("store")->getCompDWorkRecordIndex(0)));
    EXPECT_EQ(record.SystemSharedDataIncludes, includes) << store;
  }
}

TEST(ReusableLibrarySubsystems, WriteIntoTheirSystemRecordWhatTheirSharedCodeIncludesAndDeclares) {
  // Three needs are put into one subsystem: a global store without a header, a bus type from
  // "pair.h" and a parameter from "cal". Each of them must turn up in its own field of the system
  // record.
  nlohmann::json model = nlohmann::json::parse(libraryModel(
      R"({"name": "rd", "type": "DataStoreRead", "dataStore": {"memory": "store"}},
         {"name": "c", "type": "Constant", "outputs": [{"type": "Pair"}]}, {"name": "t", "type": "Terminator", "inputs": ["c"]},
         {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "K"}}})",
      "g",
      R"("settings": {"controlsImplementation": true},
         "types": [{"name": "Pair", "kind": "Bus", "hasObject": true, "headerFile": "pair.h",
                    "elements": [{"name": "a", "type": "double"}]}],
         "storagePackages": {"Cal": {"storageClasses": {"FromFile": {"dataScope": "Imported"}}}},
         "workspace": {"K": {"value": 2, "object": {"class": "Cal.Parameter", "customStorageClass": "FromFile",
                                                    "customAttributes": {"HeaderFile": "cal"}}}})"));
  model["blocks"].push_back({{"name", "store"},
                             {"type", "DataStoreMemory"},
                             {"dworks", {{{"name", "DSM"}, {"type", "double"}, {"globalDataStore", true}}}}});
  // No phase is given here, since the records are read after they have been written.
  TestBuild build(model.dump());
  const Record& lib = build.records().find("System", "Name", "<Root>/lib");
  EXPECT_EQ(lib["LibraryName"], "filters");
  EXPECT_TRUE(lib.has("ReusableLibraryChecksum"));
  // Nothing was stored before this build, so the function still has to be written. The checksum is
  // given for it, and the mark for a function that is written already is missing.
  EXPECT_FALSE(lib.has("LibrarySubsystemAlreadyWritten"));
  // Quoted names keep their quotes, escaped.
  EXPECT_EQ(lib["IncludedSharedDataTypes"], R"(["\"pair.h\""])");
  EXPECT_EQ(lib["SystemSharedDataIncludes"], R"(["\"cal.h\""])");
  EXPECT_EQ(lib["DumpZCInclude"], "0");
  // The index is printed as a list with one element and is the same that the store's block
  // reports.
  EXPECT_EQ(lib["DSMsThatNeedFwdDecl"], fmt::format("[{}]", build.block("store")->getCompDWorkRecordIndex(0)));
}

TEST(ReusableLibrarySubsystems, WhoseFunctionIsStoredSayInTheirSystemRecordThatItIsWrittenUnlessTheModelKeepsIt) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, example("library"));
  // Both builds find the function in the store, so the checksum is missing in either. The mark
  // that the function is written is printed only while the feature leaves such fields in the
  // records.
  for (const int removed : {0, 1}) {
    TestBuild again(
        patched(example("library"), fmt::format(R"("features": {{"RemoveZVBRecordsMovedToCGModel": {}}})", removed)),
        Phase::Finished, {.outputFolder = out});
    const Record& left = again.records().find("System", "Name", "<Root>/left filter");
    EXPECT_FALSE(left.has("ReusableLibraryChecksum")) << removed;
    EXPECT_EQ(left.has("LibrarySubsystemAlreadyWritten"), removed == 0) << removed;
    if (removed == 0)
      EXPECT_EQ(left["LibrarySubsystemAlreadyWritten"], "1");
  }
}

TEST(ReusableLibrarySubsystems, ShareOnlyTypesThatSayWhereTheyAreDefined) {
  // The text for the type's object is pasted in front of its elements, so it must be empty or end
  // with a comma.
  const auto withPairOf = [](std::string_view object) {
    return libraryModel(R"({"name": "c", "type": "Constant", "outputs": [{"type": "Pair"}]},
                           {"name": "t", "type": "Terminator", "inputs": ["c"]},
                           {"name": "g", "type": "Gain", "inputs": ["in"]})",
                        "g",
                        fmt::format(R"("settings": {{"controlsImplementation": true}},
                             "types": [{{"name": "Pair", "kind": "Bus", {} "elements": [{{"name": "a", "type": "double"}}]}}])",
                                    object));
  };
  // An object alone is not enough: the third case has one but no header file, and is blocked like
  // the type without an object. Only the header tells other models where the same definition is.
  const struct {
    std::string object;
    bool isBlocked;
    std::set<std::string> headers;
  } cases[] = {
      {R"("hasObject": true, "headerFile": "pair.h",)", false, {"\"pair.h\""}},
      // Without an object every model defines the structure its own way.
      {"", true, {}},
      {R"("hasObject": true,)", true, {}},
  };
  for (const auto& [object, isBlocked, headers] : cases) {
    const TestBuild build(withPairOf(object), Phase::ParametersCollected);
    const zvbCompInfo& record = recordOf(build.subsystem("lib"));
    EXPECT_EQ(record.isReuseBlocked, isBlocked) << object;
    // A blocked subsystem has no headers to share, so the set is empty in both of those cases.
    EXPECT_EQ(record.sharedTypeHeaderFiles, headers) << object;
  }
}

TEST(LibraryCodeFolders, FollowTheFolderStructureOfTheBuild) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  // The model gives the library as "libs", which is taken relative to the output folder.
  const std::filesystem::path library = out / "libs";
  // Makes a new query each time, so nothing kept inside an earlier query object can answer.
  const auto queryFor = [&](const TestBuild& build) { return VQCG::rls::GetCachedCode(build.model(), "filters"); };

  // The layout of the model-specific structure is fixed; the target name drops the last four characters.
  for (const auto& [targetFile, targetName] : {std::pair("tgt.pgt", "tgt"), {"abc", "abc"}}) {
    const TestBuild build(fmt::format(R"("settings": {{"systemTargetFile": "{}"}},
                                         "libraryCode": {{"libraries": {{"filters": "libs"}}}},
                                         "blocks": [{{"name": "u", "type": "Inport"}}])",
                                      targetFile),
                          Phase::Compiled, {.outputFolder = out});
    // Set after the build has been made and before the query. The build further down does not set
    // it, and its queries follow the target-specific structure.
    VQCG::rls::setLibraryCodeFolderStructure(CodeGenFolderStructure::ModelSpecific);
    const VQCG::rls::GetCachedCode query = queryFor(build);
    EXPECT_EQ(query.getLibraryCodeFolder(/*mustExist=*/false),
              library / fmt::format("filters_{}", targetName) / kCurrentRelease);
    // The path is known but nothing has created the folder, so a caller that needs it to exist
    // gets nothing.
    EXPECT_EQ(query.getLibraryCodeFolder(/*mustExist=*/true), std::nullopt);
    const std::filesystem::path utilities = library / "vqprj" / targetName / "_sharedutils";
    // The folder for shared utilities is given only if it exists, without an argument to choose.
    // The same query answers differently once the directory is there, so it looks at the disk on
    // every call.
    EXPECT_EQ(query.getLibrarySharedUtilsFolder(), std::nullopt);
    std::filesystem::create_directories(utilities);
    EXPECT_EQ(query.getLibrarySharedUtilsFolder(), utilities);
    // A library that the model does not know has no folder.
    EXPECT_EQ(VQCG::rls::GetCachedCode(build.model(), "unknown").getLibrarySharedUtilsFolder(), std::nullopt);
  }

  // The target-specific structure asks the numeric environment, for the library code folder once per build.
  const TestBuild build(
      R"("libraryCode": {"libraries": {"filters": "libs"}}, "blocks": [{"name": "u", "type": "Inport"}])",
      Phase::Compiled, {.outputFolder = out});
  int calls = 0;
  // This takes the place of the function that would lay out the folder and counts how often it is
  // asked. The counter is captured by reference, so the function must not be called after the
  // test.
  numericEnvironment().define("coder.internal.constructLibraryCodeFolder", [&](const krArrays& inputs) {
    ++calls;
    EXPECT_EQ(inputs.size(), 4u);
    return krArrays{krCreateString("/lib/code")};
  });
  // Two separate query objects ask, but the environment is called once. The answer is therefore
  // kept outside the query.
  for (int query = 0; query < 2; ++query)
    EXPECT_EQ(queryFor(build).getLibraryCodeFolder(/*mustExist=*/false), "/lib/code");
  EXPECT_EQ(calls, 1);
}

TEST(LibraryCodeFolders, ThatTheModelScriptsAreFolders) {
  // The answer is pasted into a list, so a text with several answers, separated by commas, scripts
  // several calls.
  const auto modelWith = [](std::string_view answer, std::string_view function) {
    return fmt::format(R"("libraryCode": {{"libraries": {{"filters": "libs"}}}},
                          "environment": {{"functions": {{"coder.internal.{}": [{}]}}}},
                          "blocks": [{{"name": "u", "type": "Inport"}}])",
                       function, answer);
  };
  // A scripted folder goes before the one that the stand-in lays out.
  const TestBuild build(modelWith(R"({"outputs": ["/lib/code"]})", "constructLibraryCodeFolder"), Phase::Compiled);
  // The model is built without an output folder and the path does not exist, which is allowed
  // because the query does not insist on it.
  EXPECT_EQ(VQCG::rls::GetCachedCode(build.model(), "filters").getLibraryCodeFolder(/*mustExist=*/false), "/lib/code");

  // The environment always gives both folders, so an answer that is no folder is refused where the model gives it.
  const struct {
    std::string_view answer;
    std::string_view where;
    std::string_view problem;
  } refusals[] = {
      {R"({"error": "no folder"})", "[0].error", "it cannot fail to"},
      {R"({"outputs": [3]})", "[0].outputs[0]", "a non-empty text"},
      {R"({"outputs": [""]})", "[0].outputs[0]", "a non-empty text"},
      {R"({"outputs": ["/lib/code"]}, {"outputs": []})", "[1]", "a non-empty text"},
  };
  // Both functions obey the same rule, so the whole list is run for each, and the message must
  // carry the name of the right one.
  for (const std::string_view function : {"constructLibraryCodeFolder", "constructLibrarySharedUtils"}) {
    for (const auto& [answer, where, problem] : refusals) {
      EXPECT_THAT(
          loadErrorOf(modelWith(answer, function)),
          testing::HasSubstr(fmt::format(R"($.environment.functions["coder.internal.{}"]{}: )", function, where)))
          << answer;
      EXPECT_THAT(loadErrorOf(modelWith(answer, function)), testing::HasSubstr(problem)) << answer;
    }
  }
}

TEST(SharedFunctionChecksums, CoverTheSignalNamesAndSettingsOfTheFunction) {
  // Returns the checksum by value, as the build that holds it ends with the call. Every build here
  // uses the same block and differs only in the label or in the settings.
  const auto checksumOf = [](std::string_view label, std::string_view model = "") {
    const TestBuild build(
        libraryModel(
            fmt::format(R"({{"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{{"label": "{}"}}]}})", label),
            "g", model),
        Phase::ParametersCollected);
    return *build.subsystem("lib")->GetSubsystemCompInfo()->getSharedFcnChecksum();
  };
  const vqChecksumValue unnamed = checksumOf("");
  // Two separate builds of the same model agree, so nothing that changes from run to run enters
  // the checksum.
  EXPECT_EQ(checksumOf(""), unnamed);
  // In the JSON text the label is a space and a tab. A label of white space alone counts as no
  // name.
  EXPECT_EQ(checksumOf(R"( \t)"), unnamed);
  EXPECT_NE(checksumOf("speed"), unnamed);
  // The label is empty again, so the difference comes from the setting alone.
  EXPECT_NE(checksumOf("", R"("settings": {"maxIdLength": 40})"), unnamed);
}

TEST(SharedFunctionChecksums, ArePrintedWithTheirItemsWhenTheSubsystemAsks) {
  nlohmann::json model = nlohmann::json::parse(example("library"));
  // Only the left filter asks for it, so its path is the one looked for in the text.
  model["blocks"][2]["printChecksum"] = true;
  const TestBuild build(model.dump(), Phase::ParametersCollected);
  const std::string& printed = vq::console();
  // The library block's path is one of the items that make up the checksum, so the same contents
  // under another library block give another function.
  EXPECT_THAT(printed, testing::HasSubstr("checksum item 201 of 'library/left filter': filters/lowpass\n"));
  EXPECT_THAT(printed, testing::HasSubstr(fmt::format(
                           "Shared Function checksum for system 'library/left filter': {}\n",
                           build.subsystem("left filter")->GetSubsystemCompInfo()->getSharedFcnChecksum()->toHex())));
  // The system and configuration-set checksums are added before printing starts.
  EXPECT_THAT(printed, testing::Not(testing::HasSubstr("item 101")));
  EXPECT_THAT(printed, testing::Not(testing::HasSubstr("item 108")));
}

TEST(ReusableLibrarySubsystems, AreLeftAloneInASimulationCompile) {
  const TestBuild build(example("library", R"("settings": {"codeGenCompile": false})"), Phase::Compiled);
  // The pass is called directly here and returns 0. The checks below show that it left the
  // subsystem as compilation made it.
  EXPECT_EQ(VQCG::rls::processReusableLibrarySubsystems(build.compiled()), 0);
  const SubsystemBlock* left = build.subsystem("left filter");
  // The mark from compilation stays, so it does not tell whether the subsystem has been processed.
  // The missing name and checksum do.
  EXPECT_TRUE(left->getCompiledReusableLibrarySS());
  EXPECT_EQ(left->getReusableLibraryName(), "");
  EXPECT_FALSE(left->GetSubsystemCompInfo()->getSharedFcnChecksum().has_value());
}

TEST(ReusableLibrarySubsystems, OwnTheCodeOfTheSubsystemsInlinedIntoThem) {
  const TestBuild build(libraryModel(R"({"name": "inner", "type": "SubSystem", "code": "inline", "inputs": ["in"],
                                         "blocks": [{"name": "a", "type": "Inport"},
                                                    {"name": "b", "type": "Outport", "inputs": ["a"]}]})",
                                     "inner"),
                        Phase::ParametersCollected);
  using VQCG::rls::RLSUtilities;
  // An inlined subsystem has no function of its own, so the lookup goes outwards until it meets
  // the library subsystem. Asked for "lib" itself, it returns at once with that subsystem's own
  // information.
  const bdCompInfo* library = build.subsystem("lib")->GetSubsystemCompInfo();
  EXPECT_EQ(RLSUtilities::getReusableLibrarySubsystemCompInfo(build.subsystem("lib/inner")), library);
  EXPECT_EQ(RLSUtilities::getReusableLibrarySubsystemCompInfo(build.subsystem("lib")), library);
}

/// Finds every library in one folder.
class LibraryInFolder final : public VQCG::rls::GetCachedCodeImpl {
public:
  LibraryInFolder(const SubsystemBlock* block, std::filesystem::path folder)
      : GetCachedCodeImpl(block), folder_(std::move(folder)) {}

  // The answer is the same whichever library the block is linked to, which is enough for a model
  // with one library. Everything after the location is left to the base class.
  std::optional<std::filesystem::path> locateLibrary() const override { return folder_; }

private:
  std::filesystem::path folder_;
};

TEST(LibraryCodeQueries, TakeTheImplementationTheyAreGiven) {
  const TemporaryFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  buildInto(folder, out, harnessModel());
  // A null in a merge patch removes the member, so the model knows no folder for "filters", while
  // the code generated by the harness is still on disk.
  const TestBuild build(patched(linkedModel(), R"("libraryCode": {"libraries": {"filters": null}})"),
                        Phase::ParametersCollected, {.outputFolder = out});

  // The default query cannot locate the library, so it has no folder to name.
  ASSERT_FALSE(vq::reportedWarnings().empty());
  // Wrapped in a diagnostic of its own, so that the warning can be taken apart by the same helper
  // that reads refusals.
  const vqsvDiagnosticImpl first{{vq::reportedWarnings().front()}};
  const Refusal reason = refusalOf(&first);
  EXPECT_EQ(reason.id, "Vequor:librarycodegen:NoCachedFolder");
  // The second argument would be the folder. It is empty because no folder could be worked out.
  EXPECT_THAT(reason.arguments, testing::ElementsAre("library/left filter", ""));
  const SubsystemBlock* left = build.subsystem("left filter");
  EXPECT_FALSE(VQCG::rls::UsingLibraryContextCode(left).isUsingLibraryCode());

  auto query = std::make_unique<VQCG::rls::GetCachedCode>();
  // A query made without a block has nothing to search for until it is given an implementation,
  // and then says so instead of failing.
  EXPECT_EQ(query->getLibraryCodeFolder(/*mustExist=*/false), std::nullopt);
  query->setImpl(std::make_unique<LibraryInFolder>(left, out));
  // Only the folder comes from the new implementation. The rest of the path is the usual layout,
  // and it leads to the file that the harness build has written.
  EXPECT_EQ(query->getSharedCodeDataFile(), out / "lvt" / "filters" / kCurrentRelease / SCM::kDataFileName);
  // The query is handed over here and must not be used afterwards. The same subsystem was refused
  // above with the default query, so the change comes from the implementation alone.
  EXPECT_TRUE(VQCG::rls::UsingLibraryContextCode(left, std::move(query)).isUsingLibraryCode());
}

} // namespace
} // namespace test
