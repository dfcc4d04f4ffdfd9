// The root of the code descriptor: its kind, its timings and types, the time values of the timing service, and the
// two files in which it is saved.

#include "ir_context/ZVBContext.h"
#include "support/OutputFiles.h"
#include "support/TestBuild.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"

#include <fmt/format.h>

namespace test {
namespace {

using nlohmann::json;

// The text has no outer braces, so that further members can be put in front of it. Blocks u and y
// state no rate, while n and z run at rate 1, which puts both rates to use.
constexpr std::string_view kTwoRates = R"(
  "rates": [{"period": 0.01}, {"period": 0.1}],
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "n", "type": "Inport", "outputs": [{"type": "int32"}], "rate": 1},
    {"name": "y", "type": "Outport", "inputs": ["u"]},
    {"name": "z", "type": "Outport", "inputs": ["n"], "rate": 1}
  ])";

// The extra text goes in front of the rates, so unless it is empty it must end with a comma.
std::string twoRates(std::string_view extra) {
  return std::string(extra) + std::string(kTwoRates);
}

// An entry without the key gives an empty string instead of being skipped, so that positions in
// the result match those in the array.
std::vector<std::string> valuesOf(const json& entries, std::string_view key) {
  std::vector<std::string> names;
  for (const json& entry : entries)
    names.push_back(entry.value(std::string(key), ""));
  return names;
}

// Cuts one function out of the generated template text, from its %function line up to, but not
// including, its %endfunction. The parenthesis in the search keeps a name from matching a longer
// one that begins with it. A function that is not there gives an empty string.
std::string templateFunction(const TestBuild& build, std::string_view name) {
  const std::string& text = build.output(".pgt");
  const std::size_t start = text.find(fmt::format("%function {}(", name));
  if (start == std::string::npos)
    return "";
  return text.substr(start, text.find("%endfunction", start) - start);
}

TEST(ComponentInterface, KeepsOneBuilderOfItsDataAndOneOfItsSubsystemsForTheWholeBuild) {
  TestBuild build(example("gain"), Phase::Compiled);
  const ZVBComponentInterfaceBuilder* builder = build.model()->getZVBContext()->getZVBInterfaceBuilder();
  const ZVBDataInterfaceBuilder* data = builder->getZVBDataInterfaceBuilder();
  const ZVBSubsystemInterfaceBuilder* subsystems = builder->getZVBSubsystemInterfaceBuilder();
  ASSERT_NE(data, nullptr);
  ASSERT_NE(subsystems, nullptr);
  // The same build goes on to its end, and the pointers taken before must still be the ones
  // returned, since data gathered in a builder that was replaced on the way would be missing from
  // the descriptor.
  build.runThrough(Phase::Finished);
  EXPECT_EQ(builder->getZVBDataInterfaceBuilder(), data);
  EXPECT_EQ(builder->getZVBSubsystemInterfaceBuilder(), subsystems);
}

TEST(ComponentInterface, OnlyTheSimulationTargetOfAReferencedModelHasAModelReferenceRoot) {
  const struct {
    std::string_view target;
    std::string_view kind;
  } cases[] = {
      {"None", "ComponentInterface"}, {"Simulation", "ModelReferenceInterface"}, {"Code", "ComponentInterface"}};
  for (const auto& [target, kind] : cases) {
    TestBuild build(twoRates(fmt::format(R"("settings": {{"modelReferenceTarget": "{}"}},)", target)));
    const json descriptor = build.descriptor();
    EXPECT_EQ(descriptor["kind"], kind) << target;
    EXPECT_EQ(descriptor["name"], "m");
    EXPECT_EQ(descriptor["graphicalPath"], "m");
  }
}

TEST(ComponentInterface, EachRateHasItsTimingInCreationOrderAndTheModelIsNotInherited) {
  TestBuild build(twoRates(""));
  const json timings = build.descriptor()["timings"];
  // Two rates give three timings, because the constant one is added after them.
  ASSERT_EQ(timings.size(), 3u);
  EXPECT_EQ(timings[0]["taskIdentifier"], 0);
  EXPECT_EQ(timings[0]["period"], 0.01);
  EXPECT_EQ(timings[1]["taskIdentifier"], 1);
  EXPECT_EQ(timings[1]["period"], 0.1);
  EXPECT_EQ(timings[2]["mode"], "Constant");
  // The template function returns 0 for a model that is not inherited; the next test expects 1 for
  // one that is.
  EXPECT_EQ(templateFunction(build, "FcnGetIsInheritedSampleTime"),
            "%function FcnGetIsInheritedSampleTime() void\n%assign tmpIdx = 0\n%return tmpIdx \n");
}

TEST(ComponentInterface, AnInheritedModelWithOnlyPeriodicRatesHasOnlyTheInheritedTiming) {
  TestBuild build(twoRates(R"("settings": {"sampleTimeConstraint": "SampleTimeIndependent"},)"));
  const json timings = build.descriptor()["timings"];
  // A single inherited timing takes the place of both periodic ones, and the constant timing stays
  // last.
  EXPECT_THAT(valuesOf(timings, "mode"), testing::ElementsAre("Inherited", "Constant"));
  EXPECT_THAT(templateFunction(build, "FcnGetIsInheritedSampleTime"), testing::HasSubstr("%assign tmpIdx = 1\n"));
}

// Rate 2 joins rates 0 and 1, and only rate 0 has a priority, so the tests can tell whether a
// priority is carried along or made up. The seven rates take the timings 0 to 6, which leaves
// number 7 for the constant one.
constexpr std::string_view kUnionAndEvent = R"(
  "rates": [{"period": 0.01, "priority": 40}, {"period": 0.1}, {"kind": "Union", "members": [0, 1]},
            {"kind": "PowerUpEvent"}, {"kind": "PowerDownEvent"}, {"kind": "ResetWithInitEvent"},
            {"kind": "Variable"}],
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "rate": 2, "parameters": {"Gain": {"value": 2}}},
    {"name": "y", "type": "Outport", "inputs": ["g"], "rate": 1}
  ])";

TEST(ComponentInterface, AUnionRateHasATimingForEachMemberAndAnEventOrVariableRateItsOwnKind) {
  const json timings = TestBuild(kUnionAndEvent).descriptor()["timings"];
  EXPECT_THAT(valuesOf(timings, "mode"),
              testing::ElementsAre("Periodic", "Periodic", "Union", "Initialize", "Terminate", "ResetWithInitialize",
                                   "Variable", "Constant"));
  EXPECT_EQ(timings[0]["priority"], 40);
  // Without a priority of its own a rate has none, and a union runs in no task of its own.
  EXPECT_FALSE(timings[1].contains("priority"));
  EXPECT_FALSE(timings[2].contains("taskNumber"));
  // Each member repeats the timing of the rate it refers to, so the priority 40 of rate 0 shows up
  // here a second time.
  const json& members = timings[2]["unionElements"];
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0]["taskIdentifier"], 0);
  EXPECT_EQ(members[0]["priority"], 40);
  EXPECT_EQ(members[1]["taskIdentifier"], 1);
  EXPECT_EQ(members[1]["period"], 0.1);
}

TEST(ComponentInterface, AnInheritedModelKeepsTheTimingsOfItsEventRates) {
  const json timings =
      TestBuild(R"("settings": {"sampleTimeConstraint": "SampleTimeIndependent"},)" + std::string(kUnionAndEvent))
          .descriptor()["timings"];
  // The two periodic rates, the union and the variable rate give way to the one inherited timing,
  // while the three event rates keep theirs: eight timings become five.
  EXPECT_THAT(valuesOf(timings, "mode"),
              testing::ElementsAre("Inherited", "Initialize", "Terminate", "ResetWithInitialize", "Constant"));
}

TEST(ComponentInterface, TheSimulationStructureIsLeftOutOfTheTypesButStillCounted) {
  // Real, complex and integer ports; the integer type stands for the simulation structure, and the imported pointer
  // points to it.
  TestBuild build(R"(
    "codeGenModel": {"simulationStructType": "int32_T"},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "c", "type": "Inport", "outputs": [{"type": "double", "complex": true}]},
      {"name": "n", "type": "Inport", "outputs": [{"type": "int32"}]},
      {"name": "p", "type": "Inport",
       "outputs": [{"type": "int32", "storageClass": "ImportedExternPointer", "identifier": "pn"}]},
      {"name": "y", "type": "Outport", "inputs": ["u"]},
      {"name": "w", "type": "Outport", "inputs": ["c"]},
      {"name": "z", "type": "Outport", "inputs": ["n"]},
      {"name": "zp", "type": "Outport", "inputs": ["p"]}
    ])");
  const json descriptor = build.descriptor();
  // A complex type without a name of its own is named after its base type. The structures of the root ports follow.
  const auto identifiers = valuesOf(descriptor["types"], "identifier");
  EXPECT_THAT(identifiers, testing::IsSupersetOf({std::string("real_T"), std::string("creal_T")}));
  EXPECT_THAT(identifiers, testing::Not(testing::Contains("int32_T")));
  for (const json& type : descriptor["types"])
    EXPECT_NE(type["kind"], "Pointer") << type;
  // The two left out are int32_T and the pointer to it. Both totals still count them, whereas
  // typeIds has entries only for the types that are listed.
  EXPECT_EQ(descriptor["numTypes"], identifiers.size() + 2);
  EXPECT_EQ(descriptor["typeIds"].size(), identifiers.size());
  EXPECT_EQ(descriptor["code"]["numTypes"], identifiers.size() + 2);
}

TEST(ComponentInterface, TimeValuesOfTheTimingServiceFollowTheOtherInternalDataInTheSavedFile) {
  // The inter-runnable variable is internal data that the interface context keeps; its runnables are described when
  // the descriptor is finalized, and the saved file has them too.
  TestBuild build(R"(
    "rates": [{"period": 0.01}, {"period": 0.1}],
    "settings": {"autosar": true, "embeddedTarget": true,
                 "runtimeServices": {"timingService": "Calls", "timeValues": [["TimeTick", "Time"], ["DeltaTime"]]}},
    "autosarMapping": {"interRunnableVariables": [{"block": "rt", "name": "irv", "readers": ["slow_step"]}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "rt", "type": "RateTransition", "inputs": ["u"], "rate": 1},
      {"name": "y", "type": "Outport", "inputs": ["rt"], "rate": 1}
    ])");
  const json descriptor = build.descriptor();
  const json& items = descriptor["internalData"];
  // The first list of time values belongs to rate 0 and the second to rate 1, which gives the
  // suffixes. Within rate 0 the time comes before its tick, although the settings list them the
  // other way round.
  EXPECT_THAT(valuesOf(items, "graphicalName"), testing::ElementsAre("rt", "Time0", "TimeTick0", "DeltaTime1"));
  std::vector<std::string> reads;
  for (const json& item : items)
    reads.push_back(item["implementation"].value("readExpression", ""));
  // The inter-runnable variable has no read expression and gives the empty first entry. The time
  // values are read through a function that returns a pointer and ends in the number of the rate.
  EXPECT_THAT(reads, testing::ElementsAre("", "getTimePtr_0()", "getTimeTickPtr_0()", "getDeltaTimePtr_1()"));
  // Item 1 is the time and item 2 its tick: the former is a floating-point value, the latter a
  // 32-bit integer. The type of each item wraps the value's own type, so the test looks at the
  // base type.
  EXPECT_EQ(items[1]["type"]["baseType"]["kind"], "Double");
  EXPECT_EQ(items[2]["type"]["baseType"]["kind"], "Int");
  EXPECT_EQ(items[2]["type"]["baseType"]["wordLength"], 32);
  EXPECT_EQ(items[1]["implementation"]["owner"], "rte");
  EXPECT_EQ(items[1]["implementation"]["headerFile"], "m_rte.h");
  EXPECT_TRUE(descriptor.contains("rteInterface"));
  // The reader named in the mapping is the key, and the variable is found below it under its
  // mapped name.
  EXPECT_TRUE(descriptor["irvReadRunnableInfo"]["slow_step"].contains("irv"));
}

TEST(ComponentInterface, DataSharingAloneGivesTheInterfaceButNoTimeValues) {
  TestBuild build(twoRates(R"("settings": {"runtimeServices": {"dataSharingService": "Calls",
                                "timeValues": [["Time"]]}},)"));
  const json descriptor = build.descriptor();
  EXPECT_TRUE(descriptor.contains("rteInterface"));
  // The settings ask for the time but name no timing service, so no time value is made. This model
  // has no other internal data, and the whole member is therefore absent.
  EXPECT_FALSE(descriptor.contains("internalData"));
}

/// Saves the descriptor of a described model again, from the given folders.
class SavedDescriptor : public testing::Test {
protected:
  // The model is built once, up to the phase in which its descriptor is complete, so that each
  // test can repeat just the saving, with folders of its choice.
  SavedDescriptor() : build_(twoRates(""), Phase::Described) {}

  // Both folders must be set in the context before the files are emitted, because the call that
  // writes them is given only the model's name.
  void save(std::string rootBuildDir, std::string buildDir) {
    ZVBCG::ZVBContext& context = *build_.model()->getZVBContext();
    context.setRootBuildDir(std::move(rootBuildDir));
    context.setBuildDir(std::move(buildDir));
    context.getZVBInterfaceBuilder()->EmitKRFandPGTFile("m");
  }
  // Returns the load statement without its line break, or an empty string if the template file was
  // not written.
  std::string loadLine(const std::string& templateFile) const {
    const std::string* text = vq::outputFiles().find(templateFile);
    if (!text)
      return "";
    const std::size_t start = text->find("codeIRInfoStruct");
    return text->substr(start, text->find('\n', start) - start);
  }

  TestBuild build_;
};

TEST_F(SavedDescriptor, TheLoadFunctionNamesTheDataFileBelowTheRootBuildFolder) {
  save("/w", "/w/m_build");
  // The root folder is taken off the path: "/w/m_build" below "/w" leaves "m_build".
  EXPECT_NE(vq::outputFiles().find("m_build/m.krf"), nullptr);
  EXPECT_EQ(loadLine("m_build/m.pgt"), "codeIRInfoStruct = load('m_build/m.krf');");
  EXPECT_THAT(*vq::outputFiles().find("m_build/m.pgt"),
              testing::StartsWith("%function FcnLoadCodeIRInfo() Output \ncodeIRInfoStruct"));

  save("/w", "/w/o'k");
  // The path stands in a string with single quotes, so a quote within it is doubled there. The
  // folder itself keeps its one quote.
  EXPECT_EQ(loadLine("o'k/m.pgt"), "codeIRInfoStruct = load('o''k/m.krf');");

  save("/elsewhere", "./b");
  // A relative build folder is accepted although it does not begin with the root folder. The load
  // statement keeps its "./", while the written file is found without it.
  EXPECT_EQ(loadLine("b/m.pgt"), "codeIRInfoStruct = load('./b/m.krf');");
}

TEST_F(SavedDescriptor, SavingAgainWithoutChangesWritesTheSameFiles) {
  save("/w", "/w/b");
  // The text is copied, because the second save writes to the same file and a pointer to its
  // content could not show a difference.
  const std::string first = *vq::outputFiles().find("b/m.krf");
  const std::string firstTemplate = *vq::outputFiles().find("b/m.pgt");
  save("/w", "/w/b");
  EXPECT_EQ(*vq::outputFiles().find("b/m.krf"), first);
  EXPECT_EQ(*vq::outputFiles().find("b/m.pgt"), firstTemplate);
}

TEST_F(SavedDescriptor, AFolderOutsideTheOutputIsNotWritten) {
  try {
    // The data file is the first to be opened, so its name is in the message, and after the
    // failure the template file is not written either.
    save(".", "../elsewhere");
    ADD_FAILURE() << "the descriptor was saved outside the output folder";
  } catch (const vq::OutputError& error) {
    EXPECT_THAT(error.what(), testing::StartsWith("Cannot open file '../elsewhere/m.krf': "));
  }
  EXPECT_EQ(vq::outputFiles().find("../elsewhere/m.pgt"), nullptr);
}

TEST_F(SavedDescriptor, AFolderOnlyNamedLikeTheRootBuildFolderIsAnInternalError) {
  // "/wx" begins with the letters of "/w" but is no folder below it, so comparing the beginnings
  // of the two strings is not enough. Besides the exception, one assertion is recorded, which is
  // collected below.
  EXPECT_THROW(save("/w", "/wx"), vq::InternalError);
  EXPECT_EQ(build_.expectAssertions().size(), 1u);
}

TEST_F(SavedDescriptor, APathThatTheTemplateWouldReadAsCodeIsRefused) {
  // The template would expand what stands in "%<...>", and a line break would split the load
  // statement in two.
  for (const std::string folder : {"/w/a%<x>", "/w/a\nb"}) {
    const Refusal refusal = refusalOf([&] { save("/w", folder); });
    EXPECT_EQ(refusal.id, "ZVB:codeGen:CodeDescriptorPathNotLoadable") << folder;
    // Dropping the three characters of "/w/" leaves the path below the root folder, such as
    // "a%<x>/m.krf".
    EXPECT_THAT(refusal.arguments, testing::ElementsAre(folder.substr(3) + "/m.krf"));
    // The path is refused before anything is written, so no data file is left without a template
    // that loads it.
    EXPECT_EQ(vq::outputFiles().find(std::filesystem::path(folder).filename() / "m.krf"), nullptr);
  }
  // A lone percent sign is no template code.
  save("/w", "/w/50%");
  EXPECT_EQ(loadLine("50%/m.pgt"), "codeIRInfoStruct = load('50%/m.krf');");
}

} // namespace
} // namespace test
