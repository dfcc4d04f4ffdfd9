/*
 * Builds small models from JSON text and checks what variant conditions leave on the records of
 * root inputs and outputs. Output conditions become indices into variantConditionTexts, a list
 * that the record run keeps in its ZVBInfo; an input carries its condition as text, with a macro
 * name or an inactive mark beside it. The tests read the records of a finished build, or call a
 * writer again on one ZVBInfo through writtenRecords. Expected lists follow the order in which the
 * model names its blocks.
 */
#include "build/records/RecordRun.h"
#include "support/TestBuild.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/ExternalIO.h"

#include <fmt/format.h>

namespace test {
namespace {

// y1 and y3 have the same text and so the same index 0, y2 gets 1, and y4 has no condition and no
// index field. Index 2 belongs to the text that joins the conditions for the whole group.
TEST(RootOutputConditions, ShareAnIndexPerConditionTextAndCombineIntoTheSystems) {
  TestBuild build(R"("settings": {"codeVariants": true}, "workspace": {"MODE": {"value": 1, "type": "int32"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "y1", "type": "Outport", "inputs": ["u"], "variant": {"condition": "MODE == 1"}},
      {"name": "y2", "type": "Outport", "inputs": ["u"], "variant": {"condition": "MODE == 2"}},
      {"name": "y3", "type": "Outport", "inputs": ["u"], "variant": {"condition": "MODE == 1"}},
      {"name": "y4", "type": "Outport", "inputs": ["u"]}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  std::vector<std::string> indices;
  // The placeholder keeps one entry for each output, so that positions in the list still match the
  // blocks.
  for (const Record* output : outputs.children("ExternalOutput"))
    indices.push_back(output->has("LocalCGVCEIdx") ? (*output)["LocalCGVCEIdx"] : "none");
  EXPECT_EQ(indices, (std::vector<std::string>{"0", "1", "0", "none"}));
  EXPECT_EQ(outputs["SystemCGVCEIdx"], "2");
  // The joined text names "MODE == 1" once although two outputs have it, and it follows the single
  // texts because it is added after them.
  EXPECT_EQ(build.get<host::RecordRun>().info.variantConditionTexts,
            (std::vector<std::string>{"MODE == 1", "MODE == 2", "MODE == 1 || MODE == 2"}));

  // Written again in the same run, the outputs find their texts where they were.
  std::vector<std::string> texts;
  const Record again = writtenRecords(build, [&](ZVBInfo& info) {
    WriteExternalOutputs(&info);
    WriteExternalOutputs(&info);
    texts = info.variantConditionTexts;
  });
  // Children count from 0, so this is the record of the repeated write.
  const Record& second = again.child("ExternalOutputs", 1);
  EXPECT_EQ(second.child("ExternalOutput", 1)["LocalCGVCEIdx"], "1");
  EXPECT_EQ(second.child("ExternalOutput", 2)["LocalCGVCEIdx"], "0");
  EXPECT_EQ(second["SystemCGVCEIdx"], "2");
  // A writer that appended instead of searching would leave more than three texts here, and its
  // indices would move with each write.
  EXPECT_EQ(texts.size(), 3u);
}

TEST(RootInputConditions, NameTheMacroThatSaysWhetherTheirStructuredStorageHasTheElement) {
  // Makes the JSON of one output port. Doubled braces are literal ones for fmt; an empty
  // structName means that the signal object names no structure.
  const auto signalObject = [](std::string_view identifier, std::string_view storageClass,
                               std::string_view structName) {
    return fmt::format(R"({{"storageClass": "Custom", "identifier": "{}", "signalObject": {{"class": "Cal.Signal",
        "customStorageClass": "{}", "struct": true, "structName": "{}"}}}})",
                       identifier, storageClass, structName);
  };
  TestBuild build(fmt::format(R"("settings": {{"codeVariants": true, "embeddedTarget": true}},
    "workspace": {{"MODE": {{"value": 1, "type": "int32"}}}},
    "storagePackages": {{"Cal": {{"storageClasses": {{"Grouped": {{"isGrouped": true}},
                                                     "PerInstance": {{"isStructureNameInstSpec": true}}}}}}}},
    "blocks": [
      {{"name": "named", "type": "Inport", "variant": {{"condition": "MODE == 1"}}, "outputs": [{}]}},
      {{"name": "instance", "type": "Inport", "variant": {{"condition": "MODE == 1"}}, "outputs": [{}]}},
      {{"name": "unnamed", "type": "Inport", "variant": {{"condition": "MODE == 1"}}, "outputs": [{}]}},
      {{"name": "s", "type": "Sum", "inputs": ["named", "instance", "unnamed"]}},
      {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                              signalObject("named", "Grouped", "calib"), signalObject("instance", "PerInstance", ""),
                              signalObject("unnamed", "Grouped", "")));
  const Record& inputs = build.records().child("ExternalInputs");
  std::vector<std::string> macros;
  for (const Record* input : inputs.children("ExternalInput")) {
    EXPECT_EQ((*input)["VariantCondition"], "MODE == 1");
    // "none" would mean that the field is absent. The last expected value is an empty string, so
    // the unnamed structure does get the field, without a macro in it.
    macros.push_back(input->has("HasStructCSCElement") ? (*input)["HasStructCSCElement"] : "none");
  }
  // A structure that its storage class names for each instance is named after the package and the class.
  EXPECT_EQ(macros,
            (std::vector<std::string>{"CALIB_TYPE_VARIANT_EXISTS", "RT_CAL_PERINSTANCE_TYPE_VARIANT_EXISTS", ""}));
}

TEST(RootInputConditions, MarkAnInputInactiveOnlyWhereTheTargetDropsItOrItsCodeNeverHasIt) {
  // Each input is inactive under the controls' values at compile time, and the last exists in no code.
  const auto inactiveOf = [](std::string_view settings) {
    TestBuild build(fmt::format(R"("settings": {}, "workspace": {{"MODE": {{"value": 1, "type": "int32"}}}},
      "blocks": [
        {{"name": "later", "type": "Inport", "variant": {{"condition": "MODE == 2", "active": false}}}},
        {{"name": "on", "type": "Inport", "variant": {{"condition": "MODE == 1"}}}},
        {{"name": "never", "type": "Inport", "variant": {{"condition": "false", "active": false}}}},
        {{"name": "s", "type": "Sum", "inputs": ["later", "on", "never"]}},
        {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                                settings));
    std::vector<bool> inactive;
    // Only the presence of the field counts, and the flags come in the order later, on, never.
    for (const Record* input : build.records().child("ExternalInputs").children("ExternalInput"))
      inactive.push_back(input->has("Inactive"));
    return inactive;
  };
  // MODE is 1, so "later" and "never" are both inactive now, yet neither is marked. With
  // removeInactiveRootPorts only "never" is, since "MODE == 2" can still become true when the code
  // is compiled and "false" cannot.
  EXPECT_EQ(inactiveOf(R"({"codeVariants": true, "embeddedTarget": true})"), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(inactiveOf(R"({"codeVariants": true, "embeddedTarget": true, "removeInactiveRootPorts": true})"),
            (std::vector<bool>{false, false, true}));
  // A generic target builds only what is active.
  EXPECT_EQ(inactiveOf(R"({"codeVariants": true})"), (std::vector<bool>{true, false, true}));
}

} // namespace
} // namespace test
