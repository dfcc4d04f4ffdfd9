/*
 * Runs VqCodeVariantWriter on small models and checks the text of its record "CodeVariants"
 * together with the refusal that it returns. One helper writes through writtenText, the other
 * through the record run of a named build, which variant subsystems need for their place in the
 * hierarchy. Where success is expected, the text is parsed back into a Record and compared field
 * by field; where a refusal is expected, its id and arguments are compared. Several tests load the
 * example "variants" and edit its JSON by block position, so they depend on the order of blocks in
 * it.
 */
#include "build/records/RecordRun.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/CodeVariants.h"
#include "zvbgen/variants/ErrorCheckGroups.h"

#include <fmt/format.h>

#include <map>
#include <sstream>

namespace test {
namespace {

/// The record "CodeVariants" of a model with these settings, and what the writer returned.
struct CodeVariants {
  // Filled even when the writer refuses, so that a test can see how far the record got.
  std::string text;
  // An empty id means that the writer succeeded.
  Refusal refusal;
};

// The refusal is stored from inside the callback, because the writer lives only as long as the
// ZVBInfo that writtenText hands over.
CodeVariants writeCodeVariants(const TestBuild& build) {
  CodeVariants written;
  written.text = writtenText(build, [&](ZVBInfo& info) {
    VqCodeVariantWriter writer(&info);
    written.refusal = refusalOf(writer.write());
  });
  return written;
}

/// The same in the record run of a named build, whose hierarchy map places the variant subsystems.
CodeVariants writeCodeVariantsOfNamedBuild(TestBuild& build) {
  // The writer's output goes to whatever stream the run has open, so openZVBFile must come before
  // write. The stream is local, so the run has to be closed before this function returns, and the
  // text is taken only after that.
  host::RecordRun& run = build.get<host::RecordRun>();
  std::ostringstream out;
  run.writeInfo.openZVBFile(build.model(), out);
  VqCodeVariantWriter writer(&run.info);
  CodeVariants written{.refusal = refusalOf(writer.write())};
  run.writeInfo.close();
  written.text = out.str();
  return written;
}

// Members of a JSON object without the braces around them, so that a test can append further
// members such as "settings" after a comma.
constexpr std::string_view kPlainModel = R"("blocks": [{"name": "u", "type": "Inport"},
                                                       {"name": "y", "type": "Outport", "inputs": ["u"]}])";

TEST(VariantConditions, AreMutuallyExclusiveWhenNoTwoOfThemWithTheDefaultsCanHoldAtOnce) {
  const TestBuild build(kPlainModel, Phase::Compiled);
  // A lone condition has nothing to exclude and yields false, but a default counts as a partner:
  // "MODE == 1" with the default "MODE == 2" is exclusive. In the last case the default repeats
  // the first condition, so both hold when MODE is 1.
  const struct {
    std::vector<std::string> conditions;
    std::string defaultCondition;
    bool isExclusive;
  } kCases[] = {
      {{"MODE == 1"}, "", false},
      {{"MODE == 1"}, "MODE == 2", true},
      {{"MODE == 1", "MODE == 2"}, "", true},
      {{"MODE == 1", "MODE == 2"}, "MODE == 1", false},
  };
  for (const auto& [conditions, defaultCondition, isExclusive] : kCases)
    EXPECT_EQ(areVariantConditionsMutuallyExclusive(conditions, defaultCondition), isExclusive)
        << fmt::format("{} / {}", conditions.front(), defaultCondition);
}

TEST(CodeVariantWriter, AModelWithoutVariantsWritesNothing) {
  TestBuild build(kPlainModel, Phase::Loaded);
  const CodeVariants written = writeCodeVariants(build);
  // Not even an empty record is opened, and the empty id below shows that this is no failure.
  EXPECT_EQ(written.text, "");
  EXPECT_EQ(written.refusal.id, "");
}

// C reads A, A reads B, and B reads the plain control X, so the listed order A, B, C cannot serve
// as the order of definition.
TEST(CodeVariantWriter, VariantObjectsAreDefinedAfterTheObjectsTheirConditionsUse) {
  TestBuild build(std::string(kPlainModel) + R"(, "workspace": {"X": {"value": 2, "type": "int32"}},
    "settings": {
      "variantControls": {"A": {"condition": "B"}, "B": {"condition": "X == 2"}, "C": {"condition": "A"}, "X": {},
                          "S": {"condition": "X == 3", "startup": true}},
      "normalVariantControls": [{"name": "X"}, {"name": "X", "codeCompile": false}, {"name": "W", "codeCompile": false}]
    })",
                  Phase::Loaded);
  const CodeVariants written = writeCodeVariants(build);
  ASSERT_EQ(written.refusal.id, "");
  const Record file = Record::parse(written.text);
  const Record& variants = file.child("CodeVariants");

  // This model has no variant subsystem, so the group count is 0 while the variant objects are
  // still written.
  EXPECT_EQ(variants["NumCodeVariantGroups"], "0");
  // Positions count from 1 among the controls that are not for start-up, A B C X; the order is B A C.
  EXPECT_EQ(variants["NumVariantObjectOrderedIndexs"], "3");
  // B stands at 1, A at 0 and C at 2, so each object comes after the one that its condition reads.
  // X has no condition to order and is left out, which makes three entries for four objects.
  EXPECT_EQ(variants["VariantObjectOrderedIndexs"], "[1, 0, 2]");

  // The object records keep the order of the controls, not that of the definitions; the order list
  // above is what links the two. S is for start-up and gets no record.
  std::vector<std::pair<std::string, std::string>> objects;
  for (const Record* object : variants.children("VequorVariantObject")) {
    objects.emplace_back((*object)["Name"], (*object)["Condition"]);
    EXPECT_EQ((*object)["IsImported"], "0");
  }
  // X has no condition of its own and is written with its name in that place.
  EXPECT_EQ(objects,
            (std::vector<std::pair<std::string, std::string>>{{"A", "B"}, {"B", "X == 2"}, {"C", "A"}, {"X", "X"}}));
  EXPECT_EQ(variants["NumVequorVariantObjects"], "4");

  // The one task depends on no control, so its record holds the task number and no condition
  // field.
  EXPECT_EQ(variants["NumTIDsWithCGVCE"], "1");
  EXPECT_EQ(variants.child("TIDWithCGVCE").fields, (std::vector<std::pair<std::string, std::string>>{{"TID", "0"}}));
  // Of the three entries only the first counts: the second X and W are marked as not for code
  // compilation. W has no value in the workspace, and since its entry is skipped, that causes no
  // refusal here.
  EXPECT_EQ(variants["NumNormalVariantControlVars"], "1");
  EXPECT_EQ(variants.child("NormalVariantControlVars")["Name"], "X");
  EXPECT_EQ(variants.child("NormalVariantControlVars")["Value"], "2");
}

// Without preprocessor variants only a referenced model writes the tasks, checks and plain controls.
TEST(CodeVariantWriter, StartupVariantsAloneWriteTheTasksOnlyInAReferencedModel) {
  // The fragment ends in a comma because it is put in front of "variantControls" in the same JSON
  // object.
  const std::pair<std::string_view, bool> cases[] = {{"", false}, {R"("modelReferenceTarget": "Code", )", true}};
  for (const auto& [settings, writesTasks] : cases) {
    TestBuild build(
        std::string(kPlainModel) + R"(, "settings": {)" + std::string(settings) +
            R"("variantControls": {"S": {"condition": "X == 3", "startup": true}, "X": {"startup": true}}})",
        Phase::Loaded);
    const CodeVariants written = writeCodeVariants(build);
    ASSERT_EQ(written.refusal.id, "") << settings;
    const Record file = Record::parse(written.text);
    const Record& variants = file.child("CodeVariants");
    // Both S and X are start-up controls, so no variant object is left to write in either case,
    // and the presence of the other fields depends on the model reference target alone.
    EXPECT_EQ(variants["NumVequorVariantObjects"], "0") << settings;
    EXPECT_EQ(variants.has("NumTIDsWithCGVCE"), writesTasks) << settings;
    EXPECT_EQ(variants.has("NumNormalVariantControlVars"), writesTasks) << settings;
  }
}

// An object that reads itself has a refusal of its own; a longer loop has another, whose arguments
// name the members of the loop.
TEST(CodeVariantWriter, ALoopOfVariantObjectsIsRefusedBeforeTheirRecords) {
  const std::pair<std::string_view, Refusal> cases[] = {
      {R"("V": {"condition": "V"})", {"Vequor:Variants:VariantObjectDependencyLoop1Object", {"V"}}},
      {R"("A": {"condition": "B"}, "B": {"condition": "A"})",
       {"Vequor:Variants:VariantObjectDependencyLoopNObjects", {"A", "B"}}},
  };
  for (const auto& [controls, refusal] : cases) {
    TestBuild build(std::string(kPlainModel) + R"(, "settings": {"variantControls": {)" + std::string(controls) + "}}",
                    Phase::Loaded);
    const CodeVariants written = writeCodeVariants(build);
    EXPECT_EQ(written.refusal.id, refusal.id) << controls;
    EXPECT_EQ(written.refusal.arguments, refusal.arguments) << controls;
    // The count is already in the text when the loop is found, so a refused record ends in the
    // middle.
    EXPECT_THAT(written.text, testing::HasSubstr("NumVariantObjectOrderedIndexs")) << controls;
    // The name of the count contains the name of the list, so the search includes the space and
    // bracket that open the list's value.
    EXPECT_THAT(written.text, testing::Not(testing::HasSubstr("VariantObjectOrderedIndexs ["))) << controls;
    // This also rules out NumVequorVariantObjects, whose name contains the text searched for.
    EXPECT_THAT(written.text, testing::Not(testing::HasSubstr("VequorVariantObject"))) << controls;
  }
}

TEST(CodeVariantWriter, AControlWithoutValueIsRefusedWithTheModelBlockThatUsesIt) {
  // The model's own list names no Model block; the path is then empty.
  const std::pair<std::string_view, std::vector<std::string>> cases[] = {
      {R"({"name": "W"})", {"W", "", "m", "m"}},
      {R"({"name": "W", "modelBlock": "ref"})", {"W", "m/ref", "m", "m"}},
  };
  // W has no workspace value in either case. The second argument is the path made from
  // "modelBlock", here "m/ref".
  for (const auto& [variable, arguments] : cases) {
    // The Model block "ref" is present in both cases, so an empty path comes from the entry of the
    // control and not from a model without such a block.
    const TestBuild build(fmt::format(R"("settings": {{"variantControls": {{"A": {{"condition": "W == 1"}}}},
                                                       "normalVariantControls": [{}]}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "ref", "type": "ModelReference", "inputs": ["u"]}},
                 {{"name": "y", "type": "Outport", "inputs": ["ref"]}}])",
                                      variable),
                          Phase::Loaded);
    // refusalOf gets the whole call here and not the result of write(), so the refusal is taken
    // from the call itself and the written text is dropped.
    const Refusal refusal = refusalOf([&] { writeCodeVariants(build); });
    EXPECT_EQ(refusal.id, "Vequor:Variants:VariantControlUndefineWithNVForMdlRef") << variable;
    EXPECT_EQ(refusal.arguments, arguments) << variable;
  }
}

TEST(CodeVariantWriter, AControlWhoseValueIsNoSingleNumberIsRefused) {
  TestBuild build(std::string(kPlainModel) + R"(, "workspace": {"X": {"value": [1, 2], "type": "int32"}},
    "settings": {"variantControls": {"A": {"condition": "X == 1"}}, "normalVariantControls": [{"name": "X"}]})",
                  Phase::Loaded);
  const CodeVariants written = writeCodeVariants(build);
  // X does have a value, but an array of two numbers. Unlike a control without value, this one is
  // refused through the writer's own result, and the only argument is the control's name.
  EXPECT_EQ(written.refusal.id, "Vequor:Variants:VariantControlValueNotInteger");
  EXPECT_THAT(written.refusal.arguments, testing::ElementsAre("X"));
}

// Variant Source blocks whose choices are not exactly one at a time get checks, grouped by their conditions. A block
// that the preprocessor does not select takes none, nor one that may have no active choice and has one possible.
TEST(CodeVariantWriter, InlineVariantsThatMayHaveNoneOrSeveralActiveChoicesAreChecked) {
  // The raw string needs the delimiter "json" because the control "(default)" contains a
  // parenthesis followed by a quote, which would end a plain raw string.
  TestBuild build(R"json("settings": {"codeVariants": true, "variantControls": {"MODE": {}}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "second", "type": "VariantSource", "inputs": ["u", "u"],
       "variantPorts": {"controls": ["MODE == 2", "MODE == 1"]}},
      {"name": "first \"one\"", "type": "VariantSource", "inputs": ["u", "u"],
       "variantPorts": {"controls": ["MODE == 1", "MODE == 2"]}},
      {"name": "complete", "type": "VariantSource", "inputs": ["u", "u"],
       "variantPorts": {"controls": ["MODE == 1", "(default)"]}},
      {"name": "twice true", "type": "VariantSource", "inputs": ["u", "u", "u"],
       "variantPorts": {"controls": ["true", "MODE == 3", "true"]}},
      {"name": "unconditional", "type": "VariantSource", "inputs": ["u", "u"],
       "variantPorts": {"controls": ["MODE == 1", "MODE == 2"], "generatePreprocessorConditionals": false}},
      {"name": "one possible", "type": "VariantSource", "inputs": ["u", "u"],
       "variantPorts": {"controls": ["false", "MODE == 1"], "allowZeroVariantControls": true}},
      {"name": "y", "type": "Outport", "inputs": ["second"]},
      {"name": "z", "type": "Outport", "inputs": ["first \"one\""]},
      {"name": "w", "type": "Outport", "inputs": ["complete"]},
      {"name": "v", "type": "Outport", "inputs": ["twice true"]},
      {"name": "t", "type": "Outport", "inputs": ["unconditional"]},
      {"name": "s", "type": "Outport", "inputs": ["one possible"]}
    ])json",
                  Phase::Loaded);
  const CodeVariants written = writeCodeVariants(build);
  ASSERT_EQ(written.refusal.id, "");
  const Record file = Record::parse(written.text);
  // Six blocks lead to two groups. "complete" gets none because its default takes over whenever
  // MODE is not 1, so exactly one choice is active.
  const std::vector<const Record*> groups = file.child("CodeVariants").children("ErrorCheckVariantGroup");
  ASSERT_EQ(groups.size(), 2);

  // The two blocks list these conditions in opposite orders. They share a group because the list
  // is put in one order before it is compared.
  EXPECT_EQ((*groups[0])["VariantControlList"], R"(["MODE == 1", "MODE == 2"])");
  // The names are ordered too: "first" precedes "second" although the model has them the other way
  // round. Quotes inside a block name are escaped.
  EXPECT_EQ((*groups[0])["BlockNameList"], R"(["m/first \"one\"", "m/second"])");
  // One flag for each block name, not for each condition: the variant parameter below has two
  // conditions and one name, and its list is "[0]".
  EXPECT_EQ((*groups[0])["isDefaultList"], "[0, 0]");
  EXPECT_EQ((*groups[0])["isAZVCList"], "[0, 0]");

  // The repeated "true" is kept, since two choices that hold at once are the very reason for this
  // check. "true" precedes "MODE == 3", so the list is not in plain character order, in which the
  // capital letter would come first.
  EXPECT_EQ((*groups[1])["VariantControlList"], R"(["true", "true", "MODE == 3"])");
  EXPECT_EQ((*groups[1])["BlockNameList"], R"(["m/twice true"])");
}

// A variant parameter needs a check unless one of its choices always holds, and never more than one.
TEST(CodeVariantWriter, AVariantParameterWhoseChoicesMayAllFailIsChecked) {
  // Only the choices of K differ between the cases; the Gain block is there so that the model uses
  // K as a parameter.
  const auto model = [](std::string_view choices) {
    return fmt::format(R"("settings": {{"codeVariants": true, "variantControls": {{"MODE": {{}}}}}},
      "workspace": {{"MODE": {{"value": 1, "type": "int32"}}, "K": {{"choices": {}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
                 {{"name": "scale", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
                 {{"name": "y", "type": "Outport", "inputs": ["scale"]}}])",
                       choices);
  };
  const TestBuild open(model(R"([{"condition": "MODE == 2", "value": 3}, {"condition": "MODE == 1", "value": 2}])"),
                       Phase::ParametersCollected);
  const Record file = Record::parse(writeCodeVariants(open).text);
  const Record& check = file.child("CodeVariants").child("ErrorCheckVariantGroup");
  // The conditions come out ordered although the model lists "MODE == 2" first.
  EXPECT_EQ(check["VariantControlList"], R"(["MODE == 1", "MODE == 2"])");
  // For a parameter the name is that of the variable, not the path of the block that uses it.
  EXPECT_EQ(check["BlockNameList"], R"(["K"])");
  EXPECT_EQ(check["isDefaultList"], "[0]");
  EXPECT_EQ(check["isAZVCList"], "[0]");

  // A choice with an empty condition holds whatever MODE is, so the choices can never all fail.
  const TestBuild closed(model(R"([{"condition": "MODE == 1", "value": 2}, {"condition": "", "value": 0}])"),
                         Phase::ParametersCollected);
  EXPECT_THAT(writeCodeVariants(closed).text, testing::Not(testing::HasSubstr("ErrorCheckVariantGroup")));

  // Start-up code, not the preprocessor, chooses the value of a variable active at start-up.
  nlohmann::json startup = nlohmann::json::parse(
      R"({"name": "m", )" +
      model(R"([{"condition": "MODE == 2", "value": 3}, {"condition": "MODE == 1", "value": 2}])") + "}");
  // The choices are those that need a check above, so the activation alone removes it. Setting it
  // by key needs a parsed object, which is why the model text gets a name and braces first.
  startup["workspace"]["K"]["activation"] = "Startup";
  const TestBuild chosenAtStartup(startup.dump(), Phase::ParametersCollected);
  EXPECT_THAT(writeCodeVariants(chosenAtStartup).text, testing::Not(testing::HasSubstr("ErrorCheckVariantGroup")));
}

// The variant subsystem of the example, whose choices the preprocessor selects by MODE.
TEST(CodeVariantWriter, AVariantSubsystemListsItsChoicesAndIsCheckedWhenTheyMayAllBeInactive) {
  TestBuild build(example("variants"), Phase::Named);
  const CodeVariants written = writeCodeVariantsOfNamedBuild(build);
  ASSERT_EQ(written.refusal.id, "");

  const Record file = Record::parse(written.text);
  const Record& variants = file.child("CodeVariants");
  EXPECT_EQ(variants["NumCodeVariantGroups"], "1");
  const Record& group = variants.child("CodeVariantGroup");
  // The expected pair is looked up in the run that wrote the record, so the test does not depend
  // on how the hierarchy numbers its systems and blocks.
  const ZVBBhmIndex filter = build.get<host::RecordRun>().info.findBhmIndex(build.block("filter"));
  EXPECT_EQ(group["NonExpandedGrSrc"], fmt::format("[{}, {}]", filter.sys, filter.blk));
  EXPECT_EQ(group["NumExpandedBlocks"], "2");
  // The next test sets allowZeroVariantControls on the same subsystem and finds "1" in this field.
  EXPECT_EQ(group["AZVCIsOn"], "0");
  ASSERT_EQ(group.children("ExpandedBlock").size(), 2);
  EXPECT_EQ(group.child("ExpandedBlock", 1)["BlockType"], "SubSystem");

  // Neither choice is a default, so MODE may select none of them.
  const Record& check = variants.child("ErrorCheckVariantGroup");
  // The two conditions exclude each other, but with MODE at 3, for example, neither holds.
  EXPECT_EQ(check["VariantControlList"], R"(["MODE == 1", "MODE == 2"])");
  EXPECT_EQ(check["BlockNameList"], R"(["variants/filter"])");

  // Whose active choice the engine transformed, it still counts, but is written no group and takes no check.
  nlohmann::json transformed = nlohmann::json::parse(example("variants"));
  // Block 1 of the model is "filter", and block 1 inside it is "gentle", which follows the input
  // "in".
  transformed["blocks"][1]["blocks"][1]["transformed"] = true;
  TestBuild other(transformed.dump(), Phase::Named);
  const Record otherFile = Record::parse(writeCodeVariantsOfNamedBuild(other).text);
  // The count can therefore exceed the number of group records, and a reader must not take it as
  // the number of children to expect.
  EXPECT_EQ(otherFile.child("CodeVariants")["NumCodeVariantGroups"], "1");
  EXPECT_TRUE(otherFile.child("CodeVariants").children("CodeVariantGroup").empty());
  EXPECT_TRUE(otherFile.child("CodeVariants").children("ErrorCheckVariantGroup").empty());
}

// A variant subsystem that may have no active choice needs a check only while it has more than one choice, and one
// without choices is counted but written no group.
TEST(CodeVariantWriter, AVariantSubsystemThatMayHaveNoActiveChoiceIsCheckedOnlyWithSeveral) {
  // Number of choices left in the subsystem, and whether a check is expected for it.
  const std::pair<int, bool> cases[] = {{2, true}, {1, false}, {0, false}};
  for (const auto& [choices, checked] : cases) {
    // The example's subsystem holds in, gentle, sharp, merge and out; the choices beyond the first ones go.
    nlohmann::json model = nlohmann::json::parse(example("variants"));
    // Without choices, the control keeps the model's code variants.
    model["settings"]["variantControls"] = {{"MODE", nlohmann::json::object()}};
    nlohmann::json& filter = model["blocks"][1];
    filter["allowZeroVariantControls"] = true;
    nlohmann::json& blocks = filter["blocks"];
    // Positions are in 0, gentle 1, sharp 2, merge 3, out 4. Two choices erase the empty range
    // from 3 to 3, one choice erases sharp (2 to 3), and none erases gentle, sharp and merge (1 to
    // 4).
    blocks.erase(blocks.begin() + 1 + choices, blocks.begin() + (choices == 0 ? 4 : 3));
    // The output was fed by the merge that is now gone, so it is connected to the input directly.
    if (choices == 0)
      blocks.back()["inputs"] = {"in"};
    // With sharp erased, merge has moved from 3 to 2, and its second input would name a block that
    // no longer exists.
    if (choices == 1)
      blocks[2]["inputs"].erase(1);
    TestBuild build(model.dump(), Phase::Named);
    const CodeVariants written = writeCodeVariantsOfNamedBuild(build);
    ASSERT_EQ(written.refusal.id, "") << choices;
    const Record file = Record::parse(written.text);
    const Record& variants = file.child("CodeVariants");
    EXPECT_EQ(variants["NumCodeVariantGroups"], "1") << choices;
    const std::vector<const Record*> groups = variants.children("CodeVariantGroup");
    // The size must be asserted before the first element is read below, which happens only when
    // there is a group.
    ASSERT_EQ(groups.size(), choices == 0 ? 0U : 1U) << choices;
    if (!groups.empty()) {
      EXPECT_EQ((*groups[0])["AZVCIsOn"], "1") << choices;
      EXPECT_EQ((*groups[0])["NumExpandedBlocks"], std::to_string(choices)) << choices;
    }
    // With one choice, having it or nothing active are both allowed states, so nothing is left to
    // check; with two choices both could be active.
    EXPECT_EQ(variants.children("ErrorCheckVariantGroup").size(), checked ? 1U : 0U) << choices;
  }
}

// The choices of the example's variant subsystem under other conditions: a check is written unless exactly one choice
// is always active.
TEST(CodeVariantWriter, AVariantSubsystemWhoseChoicesMayOverlapOrAlwaysHoldIsChecked) {
  // An empty "checked" means that no check is expected; otherwise it is the whole list of
  // conditions as written.
  const struct {
    std::string_view gentle, sharp, checked;
  } cases[] = {
      // The default choice is active when no other is.
      {"MODE == 1", "(default)", ""},
      {"MODE >= 1", "MODE <= 1", R"(["MODE <= 1", "MODE >= 1"])"},
      {"true", "MODE == 2", R"(["true", "MODE == 2"])"},
  };
  // "MODE >= 1" and "MODE <= 1" cover every value but both hold at 1, and "true" holds together
  // with "MODE == 2" at 2. So a check is needed for an overlap even where some choice is sure to
  // be active.
  for (const auto& [gentle, sharp, checked] : cases) {
    nlohmann::json model = nlohmann::json::parse(example("variants"));
    // Inside the subsystem position 1 is gentle and 2 is sharp; position 0 is its input.
    model["blocks"][1]["blocks"][1]["variant"]["condition"] = gentle;
    model["blocks"][1]["blocks"][2]["variant"]["condition"] = sharp;
    TestBuild build(model.dump(), Phase::Named);
    const CodeVariants written = writeCodeVariantsOfNamedBuild(build);
    ASSERT_EQ(written.refusal.id, "") << sharp;
    const Record file = Record::parse(written.text);
    const Record& variants = file.child("CodeVariants");
    // Both choices are listed in the group whether or not a check follows.
    EXPECT_EQ(variants.child("CodeVariantGroup").children("ExpandedBlock").size(), 2) << sharp;
    const std::vector<const Record*> checks = variants.children("ErrorCheckVariantGroup");
    if (checked.empty()) {
      EXPECT_TRUE(checks.empty()) << sharp;
      continue;
    }
    ASSERT_EQ(checks.size(), 1) << sharp;
    EXPECT_EQ((*checks[0])["VariantControlList"], checked);
    EXPECT_EQ((*checks[0])["BlockNameList"], R"(["variants/filter"])");
  }
}

// The task of a function-call root input exists under the input's condition; that of a rate of no such input always.
TEST(CodeVariantWriter, ATaskOfAConditionalFunctionCallInputHasItsCondition) {
  // The call runs from tick through gen to the trigger of f, all at rate 1, which is the task "a".
  // Rate 2, the task "b", has no block at all, and rate 0 is periodic.
  TestBuild build(R"("settings": {"exportFunctions": true, "variantControls": {"MODE": {}}},
    "rates": [{"period": 1}, {"kind": "Async", "priority": 1, "task": "a"}, {"kind": "Async", "priority": 2, "task": "b"}],
    "blocks": [
      {"name": "tick", "type": "Inport", "outputs": [{"type": "fcn_call"}], "rate": 1,
       "variant": {"condition": "MODE == 1", "active": false}},
      {"name": "gen", "type": "RootInportFunctionCallGenerator", "inputs": ["tick"], "outputs": [{"type": "fcn_call"}],
       "rate": 1},
      {"name": "level", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["level", "gen"], "rate": 1, "blocks": [
         {"name": "r", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
         {"name": "g", "type": "Gain", "inputs": ["r"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "o", "type": "Outport", "inputs": ["f"], "rate": 1}])",
                  Phase::Named);
  const CodeVariants written = writeCodeVariantsOfNamedBuild(build);
  ASSERT_EQ(written.refusal.id, "");
  const Record file = Record::parse(written.text);
  const Record& variants = file.child("CodeVariants");
  EXPECT_EQ(variants["NumTIDsWithCGVCE"], "3");
  // Comparing all the fields, and not just the number, shows that no condition is written for this
  // task.
  EXPECT_EQ(variants.child("TIDWithCGVCE", 0).fields, (std::vector<std::pair<std::string, std::string>>{{"TID", "0"}}));
  // The task of b exists whatever the controls.
  EXPECT_EQ(variants.child("TIDWithCGVCE", 2).fields, (std::vector<std::pair<std::string, std::string>>{{"TID", "2"}}));
  // tick is inactive at present, but its task is still written, under the condition of the input.
  // The condition appears as a quoted text in three fields, and the comparison also fixes their
  // order.
  EXPECT_EQ(variants.child("TIDWithCGVCE", 1).fields, (std::vector<std::pair<std::string, std::string>>{
                                                          {"TID", "1"},
                                                          {"NetCGVCEPoundIf", R"("MODE == 1")"},
                                                          {"NetCGVCE", R"("MODE == 1")"},
                                                          {"EMVCE", R"("MODE == 1")"},
                                                          {"NetSVCE", "false"},
                                                      }));
}

// Under AUTOSAR the controls are system constants, or post-build criteria where start-up code decides.
TEST(CodeVariantWriter, AutosarConditionsReadTheirControlsAsSystemConstantsOrPostBuildCriteria) {
  // V is given as a variant object so that the record of an object can be checked under AUTOSAR as
  // well.
  nlohmann::json model =
      nlohmann::json::parse(example("variants", R"("settings": {"codeVariants": true, "autosar": true,
                                          "variantControls": {"V": {"condition": "MODE == 1"}}})"));
  // Block 2 inside "filter" is sharp. Only this choice moves to start-up, so the subsystem mixes
  // both kinds of control.
  model["blocks"][1]["blocks"][2]["variant"]["startup"] = true;
  // A Variant Source without a start-up choice, for comparison: both of its conditions read the
  // same kind of control. The output added after it gives it a consumer.
  model["blocks"].push_back(nlohmann::json::parse(R"({"name": "pick", "type": "VariantSource", "inputs": ["u", "u"],
                                                      "variantPorts": {"controls": ["MODE == 1", "MODE == 3"]}})"));
  model["blocks"].push_back(nlohmann::json::parse(R"({"name": "z", "type": "Outport", "inputs": ["pick"]})"));
  TestBuild build(model.dump(), Phase::Named);
  const CodeVariants written = writeCodeVariantsOfNamedBuild(build);
  ASSERT_EQ(written.refusal.id, "");
  const Record file = Record::parse(written.text);
  const Record& variants = file.child("CodeVariants");
  EXPECT_EQ(variants.child("VequorVariantObject")["Name"], "V");
  // Without AUTOSAR the same field is "0", as in the test of the order of variant objects.
  EXPECT_EQ(variants.child("VequorVariantObject")["IsImported"], "1");
  // Keyed by block names, so the comparison does not depend on the order in which the groups are
  // written.
  std::map<std::string, std::string> checks;
  for (const Record* group : variants.children("ErrorCheckVariantGroup"))
    checks[(*group)["BlockNameList"]] = (*group)["VariantControlList"];
  // The prefix follows each choice and not the whole block: in "filter" the start-up choice reads
  // Rte_PbCon_MODE while the other still reads Rte_SysCon_MODE.
  EXPECT_EQ(checks, (std::map<std::string, std::string>{
                        {R"(["variants/filter"])", R"(["Rte_PbCon_MODE == 2", "Rte_SysCon_MODE == 1"])"},
                        {R"(["variants/pick"])", R"(["Rte_SysCon_MODE == 1", "Rte_SysCon_MODE == 3"])"}}));
}

} // namespace
} // namespace test
