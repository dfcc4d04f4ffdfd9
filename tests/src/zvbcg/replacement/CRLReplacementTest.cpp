/*
 * Builds small models from text, runs the block replacement pass over them and checks which blocks
 * were swapped, which library entries hit and why others missed. GainModel writes the text of the
 * common three-block model, while tests that need subsystems, several rates or registered types
 * write their own. ReplacedBuild prepares a model, runs the pass and then moves the indices, in
 * that order, and turns an error of the pass into an exception. A test that has to look at a
 * refusal therefore prepares a plain TestBuild and calls the pass itself. The helpers read the
 * outcome back from the compiled graph and from the code replacement facade.
 */
#include "engine/types/DataTypeTable.h"
#include "ir/Ctx.h"
#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "numeric/Array.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/CRLReplacementMgr.h"

#include <fmt/format.h>

namespace test {
namespace {

/// One Gain block between an inport and an outport, and a library with `entries`.
struct GainModel {
  // Library entries as JSON objects separated by commas, pasted between the brackets of the list.
  // An empty string gives a library with no entries.
  std::string entries;
  // Further members of the Gain block, such as its dialog or outputs, pasted after a comma. It
  // needs at least one member, since an empty string would leave that comma with nothing after it.
  std::string gain;
  // A JSON object of the model's variables. The default defines none, so a name used in a dialog
  // has no value unless the test adds it here.
  std::string workspace = "{}";
  // Dimensions of the inport's output. The in-place test varies them against those of the Gain's
  // output.
  std::string inputDims = "[3]";
  int feature = 1;
  bool useForDWorks = true;

  // Doubled braces stand for single ones in the format string. The arguments follow the order of
  // the placeholders, not of the fields: gain comes last because the Gain block is written after
  // the inport that uses inputDims. The bool is written as true or false, which is valid JSON as
  // it stands.
  std::string text() const {
    return fmt::format(R"("features": {{"CrlBlockReplacement": {}}},
      "irContext": {{"useCodeReplacementForDWorks": {}}},
      "settings": {{"codeReplacement": {{"name": "lib", "entries": [{}]}}}},
      "workspace": {},
      "blocks": [
        {{"name": "u", "type": "Inport", "outputs": [{{"dims": {}}}]}},
        {{"name": "scale", "type": "Gain", "inputs": ["u"], {}}},
        {{"name": "y", "type": "Outport", "inputs": ["scale"]}}])",
                       feature, useForDWorks, entries, workspace, inputDims, gain);
  }
};

/// Runs the pass as the compile does after propagation, and the transfer of indices after it.
struct ReplacedBuild : TestBuild {
  // The base class brings the model to the phase in which the pass expects it. The pass then runs
  // inside the constructor, so a finished object already shows the replaced graph.
  explicit ReplacedBuild(const std::string& model) : TestBuild(model, Phase::Prepared) {
    // A miss is not an error here: the block stays, the reason is recorded and construction goes
    // on. A refusal by the compiled model is an error and throws.
    vq::throwIfError(CRLReplacementMgr::vqeReplaceBuiltinBlock(compiled()));
    CRLReplacementMgr::configureBlockIndex(compiled());
  }
};

const CG::CoreTflFacade& facadeOf(const TestBuild& build) {
  return *build.model()->getZVBContext()->GetCGIRContext()->tflFacade();
}

/// The blocks of the root graph or of a subsystem's, each as "name:type".
std::vector<std::string> rootBlocks(const TestBuild& build, std::string_view subsystem = "") {
  // An empty path selects the root graph. Any other path is looked up as a block, and the graph
  // inside that subsystem is listed without those nested deeper.
  const vqGraph* graph =
      subsystem.empty() ? build.compiled()->getCompRoot() : build.subsystem(subsystem)->get_subsystem_graph();
  // The names keep the order of the graph, so a comparison with ElementsAre also checks that a
  // replacement stands where the replaced block stood.
  std::vector<std::string> blocks;
  for (const VQBlock* block : graph->blocks())
    blocks.push_back(block->getName() + ":" + block->getBlockTypeName());
  return blocks;
}

// Joins the ID of the block and the ID of the refusal with a space, as in "m:2
// Vequor:Engine:IncompatibleTypeForInplace". Tests that don't depend on the block's ID compare
// just the end of the text.
std::vector<std::string> missReasons(const TestBuild& build) {
  std::vector<std::string> reasons;
  for (const CG::CoreTflFacade::Miss& miss : facadeOf(build).getMisses())
    reasons.push_back(miss.blockQID + " " + refusalOf(miss.reason).id);
  return reasons;
}

// The library holds the number 2.5 and the dialog the text "2.5", so the hit needs the text to be
// evaluated before the comparison.
TEST(CRLReplacement, ReplacesAMatchedBlockAndLetsItTakeTheReplacementsIndex) {
  const GainModel model{.entries = R"({"key": "Gain", "implementation": "gain3", "parameters": {"Gain": 2.5}})",
                        .gain = R"("dialog": [{"name": "Gain", "value": "2.5"}])"};
  const ReplacedBuild build(model.text());

  EXPECT_THAT(rootBlocks(build), testing::ElementsAre("u:Inport", "scale:CodeReplacement", "y:Outport"));
  // The count is asserted rather than expected because the next line reads the first hit, which
  // would be out of bounds in an empty list.
  ASSERT_EQ(facadeOf(build).getHits().size(), 1u);
  EXPECT_EQ(facadeOf(build).getHits()[0].entry->implementation, "gain3");

  // Reaches the replacement by following the link from the first block, u, instead of by name.
  // This also shows that the signal line now ends at the replacement and not at the Gain.
  const VQBlock* replacement =
      build.compiled()->getCompRoot()->blocks().front()->getOutputPort(0)->links.destinations.front()->getBlock();
  ASSERT_EQ(replacement->getBlockType(), VQ_CRL_REPLACEMENT_BLOCK);
  // The replaced Gain stays reachable through its replacement although it is marked as removed. It
  // names the replacement as its index donor, which ties the two together in both directions.
  const VQBlock* replaced = replacement->getCrlReplacedBlock();
  EXPECT_EQ(replaced->getBlockTypeName(), "Gain");
  EXPECT_EQ(replaced->getIndexDonor(), replacement);
  EXPECT_TRUE(replaced->isRemoved());
}

// The entry lists y1 before u1 on purpose: the expected order u1, y1 can then come from sorting by
// name but not from the order of the text.
TEST(CRLReplacement, TheArgumentsOfAnImplementationComeInNameOrderAndDoNotReplaceOnesAlreadyThere) {
  const GainModel model{.entries = R"({"key": "Gain", "implementation": "gain3", "parameters": {"Gain": 2.5},
                                       "arguments": {"y1": {"type": "double", "isOutput": true},
                                                     "u1": {"type": "double"}}})",
                        .gain = R"("dialog": [{"name": "Gain", "value": "2.5"}])"};
  const ReplacedBuild build(model.text());
  ASSERT_EQ(facadeOf(build).getHits().size(), 1u);
  const ZVB_CORE::TflEntry* entry = facadeOf(build).getHits()[0].entry;
  const CG::Ctx* ctx = build.model()->getZVBContext()->GetCGIRContext();
  EXPECT_THAT(CRLReplacementMgr::getImplArgNames(ctx, entry), testing::ElementsAre("u1", "y1"));

  // The caller has already put in u1 as single, while the entry declares it as double. After the
  // call u1 is still single, and y1 has been added with its output flag.
  ZVB_CORE::TflArguments arguments{{"u1", {.type = "single"}}};
  CRLReplacementMgr::getImplArgsInfo(ctx, entry, arguments);
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments["u1"].type, "single");
  EXPECT_TRUE(arguments["y1"].isOutput);
}

// Both entries share the key Gain and differ in what they want for the parameter: the number 4 or
// the text "Kq". The implementation that hits thus tells whether the value or the text was
// compared.
TEST(CRLReplacement, EvaluatesDialogExpressionsInTheModelWorkspaceAndFallsBackToTheirText) {
  constexpr std::string_view kEntries = R"({"key": "Gain", "implementation": "byValue", "parameters": {"Gain": 4}},
                                           {"key": "Gain", "implementation": "byText", "parameters": {"Gain": "Kq"}})";
  // K is 4 in the model workspace, so the expression "K" evaluates to 4 and matches the first
  // entry. The text "K" would match neither.
  const ReplacedBuild byValue(GainModel{.entries = std::string(kEntries),
                                        .gain = R"("dialog": [{"name": "Gain", "value": "K"}])",
                                        .workspace = R"({"K": {"value": 4}})"}
                                  .text());
  ASSERT_EQ(facadeOf(byValue).getHits().size(), 1u);
  EXPECT_EQ(facadeOf(byValue).getHits()[0].entry->implementation, "byValue");

  // The parameters of a mask on the model are tried after the model's own workspace.
  const ReplacedBuild byModelMask(GainModel{.entries = std::string(kEntries),
                                            .gain = R"("dialog": [{"name": "Gain", "value": "K"}])",
                                            .workspace = R"({"K": {"value": 4, "workspace": "ModelMask"}})"}
                                      .text());
  ASSERT_EQ(facadeOf(byModelMask).getHits().size(), 1u);
  EXPECT_EQ(facadeOf(byModelMask).getHits()[0].entry->implementation, "byValue");

  // The workspace is left empty, so "Kq" cannot be evaluated. Its text is compared instead and
  // equals what the second entry wants.
  const ReplacedBuild byText(
      GainModel{.entries = std::string(kEntries), .gain = R"("dialog": [{"name": "Gain", "value": "Kq"}])"}.text());
  ASSERT_EQ(facadeOf(byText).getHits().size(), 1u);
  EXPECT_EQ(facadeOf(byText).getHits()[0].entry->implementation, "byText");
}

TEST(CRLReplacement, ComparesEachDialogEntryByWhatItsKindShows) {
  // One Gain block against a library of one entry. The field gain holds the members of the block,
  // wanted the conditions of the entry, and hits tells whether they agree.
  struct Case {
    std::string_view gain, wanted;
    bool hits;
  };
  // Most settings come as a pair that differs in one point, so that a hit cannot come from a
  // comparison that ignores it. Choices count from zero: choice 1 of "Fast" and "Exact" is
  // "Exact". With maskValueTexts the text "2" is compared and equals 2; without it the value "1"
  // is compared and misses.
  const Case cases[] = {
      // A choice by the text of the current choice, a check box by "on" or "off".
      {R"("dialog": [{"name": "Mode", "valueKind": "Choice", "choices": ["Fast", "Exact"], "choice": 1}])",
       R"("parameters": {"Mode": "Exact"})", true},
      {R"("dialog": [{"name": "Mode", "valueKind": "Choice", "choices": ["Fast", "Exact"], "choice": 1}])",
       R"("parameters": {"Mode": "Fast"})", false},
      {R"("dialog": [{"name": "Saturate", "valueKind": "CheckBox", "value": "on"}])",
       R"("parameters": {"Saturate": "on"})", true},
      {R"("dialog": [{"name": "Saturate", "valueKind": "CheckBox", "value": "off"}])",
       R"("parameters": {"Saturate": "on"})", false},
      // A mask that keeps texts of its own is compared by them.
      {R"("masked": true, "maskValueTexts": true,
          "dialog": [{"name": "Gain", "category": "Mask", "value": "1", "maskValueText": "2"}])",
       R"("parameters": {"Gain": 2})", true},
      {R"("masked": true, "dialog": [{"name": "Gain", "category": "Mask", "value": "1", "maskValueText": "2"}])",
       R"("parameters": {"Gain": 2})", false},
      // What code generation may not read takes no part, and the first of two entries of one name counts.
      {R"("dialog": [{"name": "Gain", "value": "2", "isFeaturedOnForAccess": false}])", R"("parameters": {"Gain": 2})",
       false},
      {R"("dialog": [{"name": "Gain", "value": "1"}, {"name": "Gain", "value": "2"}])", R"("parameters": {"Gain": 2})",
       false},
      // An entry that the dialog does not show is not visible.
      {R"("dialog": [{"name": "Gain", "value": "2", "attributes": []}])",
       R"("parameters": {"Gain": 2}, "visibleParameters": ["Gain"])", false},
      // An evaluated value held as an array is compared in place of the text.
      {R"("dialog": [{"name": "Gain", "value": "K"}],
          "parameters": {"Gain": {"value": 7, "asArray": true, "dialogOnly": true}})",
       R"("parameters": {"Gain": 7})", true},
      {R"("dialog": [{"name": "Gain", "value": "K"}], "parameters": {"Gain": {"value": 7}})",
       R"("parameters": {"Gain": 7})", false},
      // A mask parameter of its own name is compared too.
      {R"("masked": true, "dialog": [], "maskDialog": [{"name": "Extra", "value": "3", "category": "Mask"}])",
       R"("parameters": {"Extra": 3})", true},
  };
  for (const Case& c : cases) {
    const GainModel model{.entries = fmt::format(R"({{"key": "Gain", "implementation": "gain", {}}})", c.wanted),
                          .gain = std::string(c.gain)};
    // A new build for each case keeps the hits of one from being counted in the next.
    const ReplacedBuild build(model.text());
    EXPECT_EQ(facadeOf(build).getHits().size(), c.hits ? 1u : 0u) << c.gain << " " << c.wanted;
  }
}

// Reads the values straight from the descriptors without running the pass, so a loaded model is
// enough and the library can stay empty.
TEST(CRLReplacement, GivesACheckBoxAsTextOrAsANumberAndNothingForAnEntryOfAnotherCategory) {
  const TestBuild build(GainModel{.gain = R"("dialog": [{"name": "Saturate", "valueKind": "CheckBox", "value": "on"},
                                                        {"name": "Wrap", "valueKind": "CheckBox", "value": "off"},
                                                        {"name": "Hold", "valueKind": "CheckBox", "value": "on",
                                                         "category": "Other"}])"}
                            .text(),
                        Phase::Loaded);
  const VQBlock* gain = build.block("scale");
  // The cases below address the descriptors by position: 0 is Saturate, 1 is Wrap and 2 is Hold.
  // The size is asserted before they are used as indices.
  const std::vector<VQPrmDesc>& entries = gain->getGrDialogPrmDescs();
  ASSERT_EQ(entries.size(), 3u);

  // At most one of text and number is set in a case. When neither is set, a null result is
  // expected.
  struct Case {
    int entry;
    bool booleanAsText;
    std::optional<std::string> text;
    std::optional<double> number;
  };
  const Case cases[] = {
      {0, true, "on", {}},
      {1, true, "off", {}},
      {0, false, {}, 1},
      {1, false, {}, 0},
      // An entry that is neither a dialog nor a mask parameter has no value in either form.
      {2, true, {}, {}},
      {2, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << entries[c.entry].getName() << " as text " << c.booleanAsText);
    const krArrayPtr value = CRLReplacementMgr::getDialogValue(gain, &entries[c.entry], c.booleanAsText);
    // The loop moves on here because the checks further down read through the pointer, which is
    // null in this case.
    if (!c.text && !c.number) {
      EXPECT_EQ(value, nullptr);
      continue;
    }
    ASSERT_NE(value, nullptr);
    if (c.text) {
      EXPECT_TRUE(krIsChar(value.get()));
      EXPECT_EQ(krArrayToStdString(value.get()), *c.text);
    } else {
      // The numeric form is a 1-by-1 array of doubles, with 1 for "on" and 0 for "off", so class
      // and shape are checked along with the value.
      EXPECT_EQ(krGetClassID(value.get()), krDOUBLE_CLASS);
      EXPECT_THAT(value->getDimensions(), testing::ElementsAre(1u, 1u));
      EXPECT_EQ(krGetScalar(value.get()), *c.number);
    }
  }
}

// The Gain sits inside a masked subsystem whose mask gives K the value 4. The model workspace
// defines nothing, so a value for K can come from that mask alone.
TEST(CRLReplacement, EvaluatesAnExpressionInTheMasksAroundTheBlockAndElseComparesItsText) {
  constexpr std::string_view kEntries = R"({"key": "Gain", "implementation": "byValue", "parameters": {"Gain": 4}},
                                           {"key": "Gain", "implementation": "byText", "parameters": {"Gain": "J"}})";
  // Compiles the model with the given expression as the Gain's dialog value and returns the
  // implementation that hit. Anything but exactly one hit gives "none", so two hits would fail the
  // comparison as well as no hit.
  const auto implementationFor = [&](std::string_view expression) {
    const ReplacedBuild build(fmt::format(R"("features": {{"CrlBlockReplacement": 1}},
      "irContext": {{"useCodeReplacementForDWorks": true}},
      "settings": {{"codeReplacement": {{"name": "lib", "entries": [{}]}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "outer", "type": "SubSystem", "masked": true, "inputs": ["u"], "parameters": {{"K": {{"value": 4}}}},
         "blocks": [{{"name": "in", "type": "Inport"}},
           {{"name": "scale", "type": "Gain", "inputs": ["in"], "dialog": [{{"name": "Gain", "value": "{}"}}]}},
           {{"name": "out", "type": "Outport", "inputs": ["scale"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["outer"]}}])",
                                          kEntries, expression));
    return facadeOf(build).getHits().size() == 1 ? facadeOf(build).getHits()[0].entry->implementation : "none";
  };
  EXPECT_EQ(implementationFor("K"), "byValue");
  // Undefined in every workspace and in the mask: the text.
  EXPECT_EQ(implementationFor("J"), "byText");
}

// The first entry also asks for Gain to be visible, so the dialog's own entry has to serve both
// the comparison of the value and the check of visibility.
TEST(CRLReplacement, ADialogParameterHidesAMaskParameterOfTheSameName) {
  // The dialog's value is 1, the mask's 2: only the first entry can match.
  const GainModel model{
      .entries =
          R"({"key": "Gain", "implementation": "dialog", "parameters": {"Gain": 1}, "visibleParameters": ["Gain"]},
                    {"key": "Gain", "implementation": "mask", "parameters": {"Gain": 2}})",
      .gain = R"("masked": true, "dialog": [{"name": "Gain", "value": "1"}],
                 "maskDialog": [{"name": "Gain", "value": "2", "category": "Mask"}])"};
  const ReplacedBuild build(model.text());
  ASSERT_EQ(facadeOf(build).getHits().size(), 1u);
  EXPECT_EQ(facadeOf(build).getHits()[0].entry->implementation, "dialog");
}

// Each model pairs input 0 with output 0 and varies just the two shapes. A fit has to mark the
// output port as overwriting that input; a misfit has to leave a miss with the reason.
TEST(CRLReplacement, RecordsAMissWhenTheInPlacePairsDifferInShape) {
  // A 3-element vector and a 1-by-3 matrix lie alike in memory; a 4-element vector and a 2-by-2 matrix do not. Two
  // scalars fit, a scalar and a vector do not.
  struct Case {
    std::string_view input, output;
    bool hits;
  };
  for (const Case& c : {Case{"[3]", "[1, 3]", true}, Case{"[4]", "[2, 2]", false}, Case{"[1]", "[1]", true},
                        Case{"[1]", "[3]", false}}) {
    // The entry sets no condition on parameters, so the shapes alone decide between hit and miss.
    const GainModel model{.entries =
                              R"({"key": "Gain", "implementation": "inPlace", "inPlace": [{"input": 0, "output": 0}]})",
                          .gain = fmt::format(R"("outputs": [{{"dims": {}}}])", c.output),
                          .inputDims = std::string(c.input)};
    const ReplacedBuild build(model.text());
    EXPECT_EQ(facadeOf(build).getHits().size(), c.hits ? 1u : 0u) << c.input << " " << c.output;
    // Starts from the last block, y, and goes back along its link to the output port that feeds
    // it, which belongs to the replacement. The expected 0 is the input index of the in-place
    // pair.
    if (c.hits)
      EXPECT_EQ(build.compiled()
                    ->getCompRoot()
                    ->blocks()
                    .back()
                    ->getInputPort(0)
                    ->links.sources.front()
                    .getOutputPort()
                    ->getInputPortToOverwrite(),
                0);
    else
      EXPECT_THAT(missReasons(build), testing::ElementsAre("m:2 Vequor:Engine:IncompatibleTypeForInplace"));
  }

  // The same, for types written with different numbers of dimensions; a pointer is never used in place.
  const TestBuild build(GainModel{.gain = R"("dialog": [])"}.text(), Phase::Prepared);
  // The build above serves to supply a context for making types; its Gain plays no part in the
  // checks below.
  CG::TypeFactory types(build.model()->getZVBContext()->GetCGIRContext());
  CG::Type* real = types.doubleType();
  // Dimensions {3} and {1, 3} fit although their number differs, because the extra dimension is 1.
  EXPECT_TRUE(
      CRLReplacementMgr::validTypesForInPlaceUsage(types.matrixType(real, {3}), types.matrixType(real, {1, 3})));
  // Both types hold four elements, so an equal element count is not enough: four in a row differ
  // from two by two, and the trailing 1 does not change that.
  EXPECT_FALSE(
      CRLReplacementMgr::validTypesForInPlaceUsage(types.matrixType(real, {4}), types.matrixType(real, {2, 2, 1})));
  // The pointer is refused even though the type it points to is the very type on the other side.
  EXPECT_FALSE(CRLReplacementMgr::validTypesForInPlaceUsage(types.pointerType(real), real));
}

TEST(CRLReplacement, DoesNothingWithTheFeatureOffForAContextThatDoesNotAskForItOrWithoutEntries) {
  // Without conditions on parameters this entry would match the Gain, so a block that stays can be
  // put down to the setting that each model below changes.
  const std::string entry = R"({"key": "Gain", "implementation": "gain"})";
  // Each model departs from the defaults in one point: the feature, the request of the context, or
  // the presence of entries. One of them being off is enough to leave the graph as it was.
  for (const GainModel& model : {GainModel{.entries = entry, .gain = R"("dialog": [])", .feature = 0},
                                 GainModel{.entries = entry, .gain = R"("dialog": [])", .useForDWorks = false},
                                 GainModel{.entries = "", .gain = R"("dialog": [])"}}) {
    const ReplacedBuild build(model.text());
    EXPECT_THAT(rootBlocks(build), testing::ElementsAre("u:Inport", "scale:Gain", "y:Outport"));
  }
}

// The Gain comes before the UnitDelay, so its entry registers its type first and the delay's entry
// is checked against what is then known.
TEST(CRLReplacement, TypesThatEntriesRegisterAgreeWithEachOtherAndWithTheModelsDataTypeObjects) {
  // The field types lists the model's own data types, and gainType and delayType are what the two
  // entries register. miss is the end of the expected reason, empty when both blocks are replaced.
  // isModelType asks for the extra check of the type maps.
  struct Case {
    std::string_view types, gainType, delayType;
    std::string_view miss;
    bool isModelType = false;
  };
  // Unnamed types of 16 and 32 bits do not clash, as there is no name to share. In the conflict
  // case the Gain's 16 bits agree with the model's q15 and the delay's 32 do not, so the Gain is
  // still replaced. In the last case a fraction length of 15 and a fixed exponent of -15 describe
  // the same scaling.
  const Case cases[] = {
      // Registered twice alike, or without a name: both blocks are replaced.
      {"[]", R"({"name": "q15", "wordLength": 16})", R"({"name": "q15", "wordLength": 16})", ""},
      {"[]", R"({"name": "", "wordLength": 16})", R"({"name": "", "wordLength": 32})", ""},
      // The model's data type object of that name stands for it: an entry that registers it otherwise is a miss.
      {R"([{"name": "q15", "kind": "Fixed", "isSigned": true, "wordLength": 16, "fractionLength": 15,
            "hasObject": true}])",
       R"({"name": "q15", "wordLength": 16})", R"({"name": "q15", "wordLength": 16})", ""},
      {R"([{"name": "q15", "kind": "Fixed", "isSigned": true, "wordLength": 16, "fractionLength": 15,
            "hasObject": true}])",
       R"({"name": "q15", "wordLength": 16})", R"({"name": "q15", "wordLength": 32})",
       "Vequor:Engine:AmbiguousCRLAndSimDataDictType"},
      // A type that is one of the model's data types is known by that type's index.
      {R"([{"name": "q15", "kind": "Fixed", "isSigned": true, "wordLength": 16, "fractionLength": 15}])",
       R"({"name": "q15", "wordLength": 16, "fixedExponent": -15})",
       R"({"name": "q15", "wordLength": 16, "fixedExponent": -15})", "", true},
  };
  for (const Case& c : cases) {
    const ReplacedBuild build(fmt::format(R"("features": {{"CrlBlockReplacement": 1}},
      "irContext": {{"useCodeReplacementForDWorks": true}}, "types": {},
      "settings": {{"codeReplacement": {{"name": "lib", "entries": [
        {{"key": "Gain", "implementation": "gain", "registeredTypes": [{}]}},
        {{"key": "UnitDelay", "implementation": "delay", "registeredTypes": [{}]}}]}}}},
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "scale", "type": "Gain", "inputs": ["u"]}},
        {{"name": "delay", "type": "UnitDelay", "inputs": ["scale"]}},
        {{"name": "y", "type": "Outport", "inputs": ["delay"]}}])",
                                          c.types, c.gainType, c.delayType));
    if (c.miss.empty()) {
      EXPECT_THAT(rootBlocks(build),
                  testing::ElementsAre("u:Inport", "scale:CodeReplacement", "delay:CodeReplacement", "y:Outport"))
          << c.types << c.delayType;
      if (c.isModelType) {
        // The name maps to the index that the model's table gives, and the next check makes sure
        // that no separate code generation type was recorded for it as well.
        EXPECT_EQ(facadeOf(build).vqTypeMap.at("q15"), build.model()->getDataTypeTable()->find("q15"));
        EXPECT_FALSE(facadeOf(build).cgTypeMap.contains("q15"));
      }
      continue;
    }
    // The miss costs just the block whose entry disagrees: the Gain replaced before it stays
    // replaced, and the build goes through without an error.
    EXPECT_THAT(rootBlocks(build),
                testing::ElementsAre("u:Inport", "scale:CodeReplacement", "delay:UnitDelay", "y:Outport"));
    EXPECT_THAT(missReasons(build), testing::ElementsAre(testing::EndsWith(std::string(c.miss))));
  }
}

// The model has no data types of its own here, so the clash is between the two entries, 16 bits
// against 32. It has its own reason, distinct from the one for a clash with a model's data type
// object.
TEST(CRLReplacement, ASecondEntryThatNamesATypeDifferentlyIsAMiss) {
  const ReplacedBuild build(R"("features": {"CrlBlockReplacement": 1},
    "irContext": {"useCodeReplacementForDWorks": true},
    "settings": {"codeReplacement": {"name": "lib", "entries": [
      {"key": "Gain", "implementation": "gain", "registeredTypes": [{"name": "q15", "wordLength": 16}]},
      {"key": "UnitDelay", "implementation": "delay", "registeredTypes": [{"name": "q15", "wordLength": 32}]}]}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "scale", "type": "Gain", "inputs": ["u"]},
      {"name": "delay", "type": "UnitDelay", "inputs": ["scale"]},
      {"name": "y", "type": "Outport", "inputs": ["delay"]}])");
  EXPECT_THAT(rootBlocks(build),
              testing::ElementsAre("u:Inport", "scale:CodeReplacement", "delay:UnitDelay", "y:Outport"));
  EXPECT_THAT(missReasons(build), testing::ElementsAre(testing::EndsWith("Vequor:Engine:AmbiguousCRLRegisteredType")));
}

} // namespace
} // namespace test

namespace test {
namespace {

// The mask type "filter" is the key for the first B-Function. The second has no mask type and
// stays, although the library has an entry under the name of its block type.
TEST(CRLReplacement, KeysABlockFunctionByItsMaskAndLeavesMultiRateSubsystemsAlone) {
  const ReplacedBuild build(R"("features": {"CrlBlockReplacement": 1},
    "irContext": {"useCodeReplacementForDWorks": true},
    "rates": [{"period": 0.1}, {"period": 0.2}],
    "settings": {"codeReplacement": {"name": "lib", "entries": [
      {"key": "filter", "implementation": "masked"}, {"key": "B-Function", "implementation": "unmasked"},
      {"key": "Gain", "implementation": "gain"}]}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "masked", "type": "B-Function", "inputs": ["u"], "maskType": "filter"},
      {"name": "plain", "type": "B-Function", "inputs": ["masked"]},
      {"name": "kept", "type": "Gain", "inputs": ["plain"], "replaceable": false},
      {"name": "two rates", "type": "SubSystem", "code": "auto", "inputs": ["kept"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "fast", "type": "Gain", "inputs": ["in"], "rate": 0},
        {"name": "slow", "type": "Gain", "inputs": ["fast"], "rate": 1},
        {"name": "out", "type": "Outport", "inputs": ["slow"]}]},
      {"name": "y", "type": "Outport", "inputs": ["two rates"]}])");
  // A block that the compile does not offer for replacement keeps its implementation whatever the library has.
  EXPECT_THAT(rootBlocks(build), testing::ElementsAre("u:Inport", "masked:CodeReplacement", "plain:B-Function",
                                                      "kept:Gain", "two rates:SubSystem", "y:Outport"));
  // The library's Gain entry has no conditions, so it is the two rates inside the subsystem that
  // keep this Gain from being replaced.
  EXPECT_THAT(rootBlocks(build, "two rates"), testing::Contains("fast:Gain"));
}

// The single-rate subsystem s comes before the Gain after it, and holds the Gain that the compiled model keeps.
TEST(CRLReplacement, ABlockThatTheCompiledModelKeepsInItsPlaceEndsThePassWithTheRefusal) {
  // Used twice below: first through the whole compile, to see the refusal that a user of it gets,
  // then through the pass alone, to look at the graph that the refusal leaves behind.
  constexpr std::string_view kModel = R"("features": {"CrlBlockReplacement": 1},
    "irContext": {"useCodeReplacementForDWorks": true},
    "settings": {"codeReplacement": {"name": "lib", "entries": [{"key": "Gain", "implementation": "gain"}]}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "kept", "type": "Gain", "inputs": ["in"], "replacementRefused": true},
        {"name": "out", "type": "Outport", "inputs": ["kept"]}]},
      {"name": "after", "type": "Gain", "inputs": ["s"]},
      {"name": "y", "type": "Outport", "inputs": ["after"]}])";
  // The argument of the refusal is the full path of the block, starting with the model's name m.
  const Refusal refusal = refusalOf(kModel, Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Platform:BlockNotReplaceable");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/s/kept"));

  // Stops before the pass and calls it directly, because ReplacedBuild would throw on the error
  // and leave no build to inspect.
  const TestBuild build(kModel, Phase::Prepared);
  EXPECT_EQ(refusalOf(CRLReplacementMgr::vqeReplaceBuiltinBlock(build.compiled())).id,
            "Vequor:Platform:BlockNotReplaceable");
  // The hit counts, but no block has another in its place, not even the one after the subsystem.
  EXPECT_EQ(facadeOf(build).getHits().size(), 1u);
  EXPECT_THAT(rootBlocks(build, "s"), testing::ElementsAre("in:Inport", "kept:Gain", "out:Outport"));
  EXPECT_THAT(rootBlocks(build), testing::ElementsAre("u:Inport", "s:SubSystem", "after:Gain", "y:Outport"));
  // The refused Gain is not marked as removed, so the refusal leaves it in use in its subsystem
  // rather than half replaced.
  EXPECT_FALSE(build.block("s/kept")->isRemoved());
}

// Two nested masks both define G, as 3 outside and 5 inside, while H is defined in the outer one
// alone. Searching from the Gain in the inner subsystem shows the order in which they are tried.
TEST(CRLReplacement, FindsAVariableInTheNearestMaskAroundABlock) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "outer", "type": "SubSystem", "masked": true, "inputs": ["u"], "parameters": {"G": {"value": 3}, "H": {"value": 4}},
       "blocks": [{"name": "in", "type": "Inport"},
         {"name": "inner", "type": "SubSystem", "masked": true, "inputs": ["in"], "parameters": {"G": {"value": 5}},
          "blocks": [{"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
                     {"name": "y", "type": "Outport", "inputs": ["k"]}]},
         {"name": "out", "type": "Outport", "inputs": ["inner"]}]},
      {"name": "y", "type": "Outport", "inputs": ["outer"]}])",
                        Phase::Loaded);
  const VQBlock* gain = build.block("outer/inner/k");
  // The inner mask is tried first, so its 5 hides the outer 3.
  const krArrayPtr nearest = CRLReplacementMgr::searchInMaskWorkspace(gain, "G");
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(krGetScalar(nearest.get()), 5);
  // The inner mask has no H, so the search goes on outwards and finds 4.
  const krArrayPtr outer = CRLReplacementMgr::searchInMaskWorkspace(gain, "H");
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(krGetScalar(outer.get()), 4);
  // A name that no surrounding mask defines gives null, not an error.
  EXPECT_EQ(CRLReplacementMgr::searchInMaskWorkspace(gain, "J"), nullptr);
  // The block u stands beside the masked subsystem, not inside it. Its G is therefore out of reach
  // and the result is null.
  EXPECT_EQ(CRLReplacementMgr::searchInMaskWorkspace(build.block("u"), "G"), nullptr);
}

} // namespace
} // namespace test
