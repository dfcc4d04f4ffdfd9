#include "build/records/RecordRun.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/CodeVariants.h"

#include <fmt/format.h>

#include <sstream>

namespace test {
namespace {

/// The record "CodeVariants" of a model with these settings, and what the writer returned.
struct CodeVariants {
  std::string text;
  Refusal refusal;
};

CodeVariants writeCodeVariants(const TestBuild& build) {
  CodeVariants written;
  written.text = writtenText(build, [&](ZVBInfo& info) {
    VqCodeVariantWriter writer(&info);
    written.refusal = refusalOf(writer.write());
  });
  return written;
}

constexpr std::string_view kPlainModel = R"("blocks": [{"name": "u", "type": "Inport"},
                                                       {"name": "y", "type": "Outport", "inputs": ["u"]}])";

TEST(CodeVariantWriter, AModelWithoutVariantsWritesNothing) {
  TestBuild build(kPlainModel, Phase::Loaded);
  const CodeVariants written = writeCodeVariants(build);
  EXPECT_EQ(written.text, "");
  EXPECT_EQ(written.refusal.id, "");
}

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

  EXPECT_EQ(variants["NumCodeVariantGroups"], "0");
  // Positions count from 1 among the controls that are not for start-up, A B C X; the order is B A C.
  EXPECT_EQ(variants["NumVariantObjectOrderedIndexs"], "3");
  EXPECT_EQ(variants["VariantObjectOrderedIndexs"], "[1, 0, 2]");

  std::vector<std::pair<std::string, std::string>> objects;
  for (const Record* object : variants.children("VequorVariantObject")) {
    objects.emplace_back((*object)["Name"], (*object)["Condition"]);
    EXPECT_EQ((*object)["IsImported"], "0");
  }
  EXPECT_EQ(objects,
            (std::vector<std::pair<std::string, std::string>>{{"A", "B"}, {"B", "X == 2"}, {"C", "A"}, {"X", "X"}}));
  EXPECT_EQ(variants["NumVequorVariantObjects"], "4");

  EXPECT_EQ(variants["NumTIDsWithCGVCE"], "1");
  EXPECT_EQ(variants.child("TIDWithCGVCE").fields, (std::vector<std::pair<std::string, std::string>>{{"TID", "0"}}));
  EXPECT_EQ(variants["NumNormalVariantControlVars"], "1");
  EXPECT_EQ(variants.child("NormalVariantControlVars")["Name"], "X");
  EXPECT_EQ(variants.child("NormalVariantControlVars")["Value"], "2");
}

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
    EXPECT_THAT(written.text, testing::HasSubstr("NumVariantObjectOrderedIndexs")) << controls;
    EXPECT_THAT(written.text, testing::Not(testing::HasSubstr("VariantObjectOrderedIndexs ["))) << controls;
    EXPECT_THAT(written.text, testing::Not(testing::HasSubstr("VequorVariantObject"))) << controls;
  }
}

TEST(CodeVariantWriter, AControlWithoutValueIsRefusedEvenWhenNoModelBlockUsesIt) {
  TestBuild build(std::string(kPlainModel) + R"(, "settings": {"variantControls": {"A": {"condition": "W == 1"}},
                                                               "normalVariantControls": [{"name": "W"}]})",
                  Phase::Loaded);
  EXPECT_EQ(refusalOf([&] { writeCodeVariants(build); }).id, "Vequor:Variants:VariantControlUndefineWithNVForMdlRef");
  EXPECT_EQ(refusalOf([&] { writeCodeVariants(build); }).arguments, (std::vector<std::string>{"W", "", "m", "m"}));
}

// Variant Source blocks whose choices are not exactly one at a time get checks, grouped by their conditions.
TEST(CodeVariantWriter, InlineVariantsThatMayHaveNoneOrSeveralActiveChoicesAreChecked) {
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
      {"name": "y", "type": "Outport", "inputs": ["second"]},
      {"name": "z", "type": "Outport", "inputs": ["first \"one\""]},
      {"name": "w", "type": "Outport", "inputs": ["complete"]},
      {"name": "v", "type": "Outport", "inputs": ["twice true"]}
    ])json",
                  Phase::Loaded);
  const CodeVariants written = writeCodeVariants(build);
  ASSERT_EQ(written.refusal.id, "");
  const Record file = Record::parse(written.text);
  const std::vector<const Record*> groups = file.child("CodeVariants").children("ErrorCheckVariantGroup");
  ASSERT_EQ(groups.size(), 2);

  EXPECT_EQ((*groups[0])["VariantControlList"], R"(["MODE == 1", "MODE == 2"])");
  EXPECT_EQ((*groups[0])["BlockNameList"], R"(["m/first \"one\"", "m/second"])");
  EXPECT_EQ((*groups[0])["isDefaultList"], "[0, 0]");
  EXPECT_EQ((*groups[0])["isAZVCList"], "[0, 0]");

  EXPECT_EQ((*groups[1])["VariantControlList"], R"(["true", "true", "MODE == 3"])");
  EXPECT_EQ((*groups[1])["BlockNameList"], R"(["m/twice true"])");
}

// The variant subsystem of the example, whose choices the preprocessor selects by MODE.
TEST(CodeVariantWriter, AVariantSubsystemListsItsChoicesAndIsCheckedWhenTheyMayAllBeInactive) {
  TestBuild build(example("variants"), Phase::Named);
  host::RecordRun& run = build.get<host::RecordRun>();
  std::ostringstream out;
  run.writeInfo.openZVBFile(build.model(), out);
  VqCodeVariantWriter writer(&run.info);
  ASSERT_EQ(refusalOf(writer.write()).id, "");
  run.writeInfo.close();

  const Record file = Record::parse(out.str());
  const Record& variants = file.child("CodeVariants");
  EXPECT_EQ(variants["NumCodeVariantGroups"], "1");
  const Record& group = variants.child("CodeVariantGroup");
  const ZVBBhmIndex filter = run.info.findBhmIndex(build.block("filter"));
  EXPECT_EQ(group["NonExpandedGrSrc"], fmt::format("[{}, {}]", filter.sys, filter.blk));
  EXPECT_EQ(group["NumExpandedBlocks"], "2");
  EXPECT_EQ(group["AZVCIsOn"], "0");
  ASSERT_EQ(group.children("ExpandedBlock").size(), 2);
  EXPECT_EQ(group.child("ExpandedBlock", 1)["BlockType"], "SubSystem");

  // Neither choice is a default, so MODE may select none of them.
  const Record& check = variants.child("ErrorCheckVariantGroup");
  EXPECT_EQ(check["VariantControlList"], R"(["MODE == 1", "MODE == 2"])");
  EXPECT_EQ(check["BlockNameList"], R"(["variants/filter"])");
}

} // namespace
} // namespace test
