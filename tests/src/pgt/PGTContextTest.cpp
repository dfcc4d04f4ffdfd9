/*
 * Drives the context through which template code changes a model, then checks what came of it in
 * two places: the context stored with the persistent model, and the list of server runs. Most
 * tests build a small compiled model in the fixture, call the context and read the stored side
 * back. Running the system target yields null on success and also when there is no target file, so
 * those tests look at more than the result. The last test feeds the server itself with records.
 */
#include "vqcg_impl/pgt/PGTContext.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "clients/templates/PGTServer.h"
#include "records/ZVBInfo.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// A template-language context of a model whose system target file is `target`.
struct ContextOfModel {
  // The settings are the bare members of a JSON object, since the format string puts the braces
  // round them; an empty text gives an empty object.
  explicit ContextOfModel(std::string_view settings = "", std::string target = "target.pgt")
      : build(fmt::format(R"("settings": {{{}}}, "blocks": [])", settings), Phase::Compiled),
        info{.bd = build.model(), .cbd = build.compiled(), .systemTargetFile = std::move(target)}, context(&info) {}

  const CGModelMF0::PGTContext& stored() const { return *build.model()->getCGModel()->getPGTContext(); }

  // The order of these three members matters. The info is filled from the model of the build, and
  // the context takes the address of the info, so each must be initialised after the one above it.
  TestBuild build;
  ZVBInfo info;
  VQCG::PGTContext context;
};

TEST(PGTContext, KeepsEachIncludePathOnceAndEveryOption) {
  ContextOfModel model;
  // Of these four paths the second "a" is dropped, while the empty path counts as a path and
  // stays. The later single "b" adds nothing either. Options go the other way: a repeated "-v" is
  // kept twice.
  model.context.addPGTIncludes({u"a", u"b", u"a", u""});
  model.context.addPGTInclude(u"b");
  model.context.addPGTOptions({u"-v", u"-v"});
  EXPECT_EQ(model.stored().getPGTIncludes(), (std::vector<std::u16string>{u"a", u"b", u""}));
  EXPECT_EQ(model.stored().getPGTOptions(), (std::vector<std::u16string>{u"-v", u"-v"}));
}

TEST(PGTContext, StoresThePerformanceTracerSettings) {
  ContextOfModel model;
  model.context.setPerfTracerEnabled(true);
  model.context.setPerfTracerTargetName("board");
  EXPECT_TRUE(model.context.isPerfTracerEnabled());
  EXPECT_EQ(model.context.getPerfTracerTargetName(), "board");
  // Null is accepted as a name and reads back as the empty text, replacing "board".
  model.context.setPerfTracerTargetName(nullptr);
  EXPECT_EQ(model.context.getPerfTracerTargetName(), "");
}

TEST(PGTContext, RunsNothingWithoutASystemTargetFile) {
  ContextOfModel model("", "");
  EXPECT_EQ(model.context.executeSystemTarget(), nullptr);
  EXPECT_FALSE(model.stored().hasCodeGenEntryFileName());
  EXPECT_TRUE(VQCG::pgtServerRuns().empty());
}

TEST(PGTContext, HandsTheServerItsRecordPathsAndOptionsAndReportsItsFailure) {
  ContextOfModel model(R"("templateServerError": "no such template")");
  model.context.addPGTIncludes({u"lib", u""});
  model.context.addPGTOption(u"-aFlag=1");

  const Refusal refusal = refusalOf(model.context.executeSystemTarget());
  EXPECT_EQ(refusal.id, "Vequor:CodeGeneration:PreCodeGenPGTFailed");
  ASSERT_EQ(refusal.arguments.size(), 2u);
  EXPECT_EQ(refusal.arguments[0], "no such template");
  // The entry file name is stored although the run has failed.
  EXPECT_EQ(model.stored().getCodeGenEntryFileName(), "vqcgentry.pgt");

  const VQCG::PGTServerRun& run = VQCG::pgtServerRuns().back();
  EXPECT_EQ(run.file, "target.pgt");
  EXPECT_EQ(run.includePaths, (std::vector<std::filesystem::path>{"lib", ""}));
  EXPECT_EQ(run.arguments, (std::vector<std::u16string>{u"-aFlag=1"}));
}

TEST(PGTContext, SucceedsWhenTheServerDoes) {
  ContextOfModel model;
  EXPECT_EQ(model.context.executeSystemTarget(), nullptr);
}

TEST(PGTServer, RefusesARecordWhoseBracesDoNotNestAndNamesTheLine) {
  ContextOfModel model;
  const struct {
    std::string record;
    std::string diagnostic; // empty: the record parses
  } cases[] = {
      {"Model {\n  Name \"m\"\n}\n", ""},
      {"Model {\n  Name \"{\"\n}", ""}, // a quoted brace opens nothing; the last line has no end
      {"", ""},
      {"Model {\n  Name \"m\"\n", "Line 2 of the record file."},
      {"Model {\n}\n}\nSystem {\n", "Line 3 of the record file."},
      {"\n\nModel {", "Line 3 of the record file."},
  };
  for (const auto& [record, diagnostic] : cases) {
    VQCG::PGTServer server(model.build.model()->getCGModel(), /*isSeparateProcess=*/false);
    server.createRecord(record);
    server.execFile("target.pgt");
    EXPECT_EQ(server.hadError(), !diagnostic.empty()) << record;
    EXPECT_EQ(server.getDiagnosticString(), diagnostic) << record;
  }
}

} // namespace
} // namespace test
