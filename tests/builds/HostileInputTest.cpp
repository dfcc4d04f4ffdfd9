// Models and surroundings that a build must survive: a wrong model is refused with its JSON path, and an output that
// cannot be written leaves no half-written file under a final name.
#include "command/Command.h"
#include "engine/parameters/Expression.h"
#include "support/TestBuild.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

namespace test {
namespace {

struct CommandResult {
  host::ExitStatus status;
  std::string err;
};

CommandResult buildInto(const std::filesystem::path& model, const std::filesystem::path& out) {
  std::ostringstream console, err;
  const host::ExitStatus status = host::runCommand({"build", model.string(), "--out", out.string()}, console, err);
  return {status, err.str()};
}

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

/// The names below `folder`, files and folders alike.
std::set<std::string> namesBelow(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.insert(entry.path().lexically_relative(folder).string());
  return names;
}

/// `count` copies of `text`.
std::string repeated(std::string_view text, int count) {
  std::string copies;
  for (int i = 0; i < count; ++i)
    copies += text;
  return copies;
}

std::string gainWithExpression(const std::string& expression) {
  return example("gain", fmt::format(R"("workspace": {{"K": {{"value": 2}}}}, "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "scale", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"expression": "{}", "value": 2}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["scale"]}}])",
                                     expression));
}

/// Models that once got past the loader and stopped with an internal error, or worse. Each is the smallest change of
/// an example that showed the fault.
TEST(HostileModels, AreRefusedWithTheirPath) {
  const struct {
    std::string model;
    const char* complaint;
  } cases[] = {
      {example("buses", R"("types": [{"name": "Wheel", "kind": "Bus", "elements": [{"name": "speed", "type": null}]}],
                          "blocks": [])"),
       "$.types[0].elements[0].type: expected the name of a type"},
      {example("gain",
               R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "last", "type": "UnitDelay", "inputs": ["u"],
                                         "dworks": [{"name": "DSTATE", "state": true, "type": null}]},
                                        {"name": "y", "type": "Outport", "inputs": ["last"]}])"),
       "$.blocks[1].dworks[0].type: expected the name of a type"},
      {example("gain", R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": null}]},
                                        {"name": "y", "type": "Outport", "inputs": ["u"]}])"),
       "$.blocks[0].outputs[0].type: expected the name of a type"},
      // A Ground block that is not virtual has a variable.
      {example("gain", R"("blocks": [{"name": "u", "type": "Ground", "virtual": false, "outputs": [{"type": null}]},
                                        {"name": "y", "type": "Outport", "inputs": ["u"]}])"),
       "$.blocks[0].outputs[0].type: expected the name of a type"},
      {example("gain", R"("types": [{"name": "Speed", "kind": "Alias", "base": null}])"),
       "$.types[0].base: expected the name of a type"},
      {example("gain", R"("rates": [{"period": 1}, {"period": 2}], "blocks": [{"name": "u", "type": "Inport"},
          {"name": "f", "type": "SubSystem", "code": "function", "matchGraphicalInterface": true, "inputs": ["u"],
           "rates": {"inputs": [0], "outputs": [1]}, "blocks": [{"name": "x", "type": "Inport"},
             {"name": "z", "type": "Outport", "inputs": ["x"]}]},
          {"name": "y", "type": "Outport", "inputs": ["f"]}])"),
       "$.blocks[1].rates: a subsystem that matches its graphical interface has no rates by port"},
      {example("gain", R"("rates": [{"period": 1}, {"period": 2}], "blocks": [{"name": "u", "type": "Inport"},
          {"name": "scale", "type": "Gain", "inputs": ["u"], "rates": {"inputs": [0], "outputs": [0], "indexed": [1]}},
          {"name": "y", "type": "Outport", "inputs": ["scale"]}])"),
       "$.blocks[1].rates.indexed[0]: expected a rate at which a port of the block runs"},
      {example("gain", R"("blocks": [{"name": "u", "type": "Inport"},
          {"name": "scale", "type": "Gain", "inputs": ["u"], "rates": {"inputs": [0], "outputs": [0], "indexed": [0, 0]}},
          {"name": "y", "type": "Outport", "inputs": ["scale"]}])"),
       "$.blocks[1].rates.indexed[1]: the rate is listed already"},
      {example("gain", R"("blocks": [{"name": "u", "type": "Inport"},
          {"name": "scale", "type": "Gain", "inputs": ["u"], "rates": {"indexed": [0]}},
          {"name": "y", "type": "Outport", "inputs": ["scale"]}])"),
       "$.blocks[1].rates.indexed: only a block whose ports carry the rates lists rates of its own beside them"},
      {example("cppclass", R"("settings": {"classInterface": {"class": "ZVB.ModelCPPClass"}})"),
       "$.settings.classInterface.class: expected ZVB.ModelCPPArgsClass, ZVB.ModelCPPVoidClass or "
       "ZVB.ModelCPPDefaultClass"},
      {example("gain", R"("workspace": {"Kp": {"value": 2, "storageClass": 65535}})"),
       "$.workspace.Kp.storageClass: 65535 is not the number of one of Auto, ExportedGlobal"},
      {example("gain", R"("types": [{"name": "Text", "kind": "String", "maxLength": 32767}])"),
       "$.types[0].maxLength: expected 0 to 32766"},
      {example("gain", R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "scale", "type": "Gain", "inputs": ["u"],
                                         "parameters": {"Gain": {"expression": "2 * 1e999", "value": 2}}},
                                        {"name": "y", "type": "Outport", "inputs": ["scale"]}])"),
       "$.blocks[1].parameters.Gain.expression: expected names and numbers"},
      // Every walk over an expression recurses into its operands: a long chain or deep parentheses ran out of stack.
      // A chain takes a level for each operator, so a sum of 40 names is the longest.
      {gainWithExpression("K" + repeated(" + K", kMaxExpressionDepth)),
       "$.blocks[1].parameters.Gain.expression: expected names and numbers joined by + - * /, with fields and "
       "subscripts, at most 40 levels deep"},
      {gainWithExpression(repeated("(", 2 * kMaxExpressionDepth + 1) + "K" +
                          repeated(")", 2 * kMaxExpressionDepth + 1)),
       "$.blocks[1].parameters.Gain.expression: expected names"},
      // The model's files would lie outside the build folder; a token that names nothing left them without a name.
      {example("gain", R"("settings": {"headerFileRule": "../$R"})"),
       "$.settings.headerFileRule: The naming rule '../$R' of this setting holds the text '../'"},
      {example("gain", R"("settings": {"sourceFileRule": "$Z"})"),
       "$.settings.sourceFileRule: The naming rule '$Z' of this setting cannot use the token '$Z'"},
  };
  for (const auto& [model, complaint] : cases)
    EXPECT_THAT(loadErrorOf(model), testing::HasSubstr(complaint)) << model;
}

/// The text that the code's expressions are translated from nests deeper than the tree: the deepest trees still parse
/// from it, into the same tree.
TEST(HostileModels, ExpressionsOfTheGreatestDepthParseAgainFromTheirMangledText) {
  const int below = kMaxExpressionDepth - 1;
  const std::string deepest[] = {
      "K" + repeated(" + K", below),
      repeated("-(", below) + "K" + repeated(")", below),
      repeated("-", below) + "K",
      "K" + repeated(" * (K - K", below / 2) + repeated(")", below / 2),
      repeated("(", 2 * kMaxExpressionDepth) + "K" + repeated(")", 2 * kMaxExpressionDepth),
      "K" + repeated("(1, K", below - 1) + repeated(")", below - 1),
  };
  for (const std::string& text : deepest) {
    const std::optional<AST> tree = parseParameterExpression(text);
    ASSERT_TRUE(tree) << text;
    const std::string mangled = vqConvertASTToExpressionForEKTApi(&*tree);
    const std::optional<AST> again = parseParameterExpression(mangled);
    ASSERT_TRUE(again) << mangled;
    EXPECT_EQ(vqConvertASTToExpressionForEKTApi(&*again), mangled);
  }
}

/// The one fault injection that needs no privilege: a limit on the size of the files that this process may write.
/// Past it a write fails as on a full disk, or, when the signal is not ignored, the process is killed in mid-write.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
  rlimit saved_{};
};

class OutputFaults : public testing::Test {
protected:
  void SetUp() override {
    model_ = folder_.write("gain.json", example("gain"));
    ASSERT_EQ(buildInto(model_, out_).status, host::ExitStatus::Built);
    earlierRecords_ = contentOf(out_ / "gain.zvb");
    earlierNames_ = namesBelow(out_);
    // The next build writes other bytes, so that a file taken from it would show.
    folder_.write("gain.json", example("gain", R"("blocks": [{"name": "u", "type": "Inport"},
                                                   {"name": "y", "type": "Outport", "inputs": ["u"]}])"));
  }

  void expectEarlierBuildIntact() const {
    EXPECT_EQ(contentOf(out_ / "gain.zvb"), earlierRecords_);
    EXPECT_EQ(namesBelow(out_), earlierNames_) << "no file is left under a temporary name either";
  }

  const TemporaryFolder folder_;
  const std::filesystem::path out_ = folder_.path() / "out";
  std::filesystem::path model_;
  std::string earlierRecords_;
  std::set<std::string> earlierNames_;
};

TEST_F(OutputFaults, AFolderThatCannotBeMadeIsABadOutput) {
  // A file where a folder should be stops even a privileged user, unlike permissions.
  const std::filesystem::path blocked = folder_.write("blocked", "");
  const CommandResult result = buildInto(model_, blocked / "out");
  EXPECT_EQ(result.status, host::ExitStatus::BadInput);
  EXPECT_THAT(result.err, testing::HasSubstr("cannot write '" + (blocked / "out").string()));
  EXPECT_THAT(result.err, testing::HasSubstr("Not a directory"));
}

TEST_F(OutputFaults, AFullDiskIsABadOutputAndKeepsTheEarlierFiles) {
  const std::filesystem::path out = out_;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  CommandResult result;
  {
    const FileSizeLimit limit(/*bytes=*/512);
    result = buildInto(model_, out);
  }
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(result.status, host::ExitStatus::BadInput);
  EXPECT_THAT(result.err, testing::HasSubstr("cannot write '" + out.string()));
  EXPECT_THAT(result.err, testing::HasSubstr("File too large"));
  expectEarlierBuildIntact();
}

TEST_F(OutputFaults, AProcessKilledInMidWriteLeavesTheEarlierFilesWhole) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const FileSizeLimit limit(/*bytes=*/512);
    buildInto(model_, out_);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to be killed by its write";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

  EXPECT_EQ(contentOf(out_ / "gain.zvb"), earlierRecords_);
  // The killed process could not remove the file it was writing; it lies under a temporary name, not a final one.
  for (const std::string& name : namesBelow(out_))
    EXPECT_TRUE(earlierNames_.contains(name) || name.starts_with(".vqcg-")) << name;
}

/// The command as a process runs it: the status of the build is that of the process, and what it printed is out.
TEST(CommandProcess, EndsWithTheStatusOfItsBuild) {
  const TemporaryFolder folder;
  const std::filesystem::path good = folder.write("gain.json", example("gain"));
  const std::filesystem::path bad = folder.write("bad.json", "{");
  const auto exitStatusOf = [&](const std::filesystem::path& model) {
    const pid_t child = fork();
    if (child == 0) {
      std::ofstream printed(folder.path() / (model.stem().string() + ".printed"));
      host::runCommandAndExit({"build", model.string(), "--out", (folder.path() / "out").string()}, printed, printed);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(exitStatusOf(good), 0);
  EXPECT_THAT(contentOf(folder.path() / "gain.printed"), testing::HasSubstr("gain.zvb\n"));
  EXPECT_EQ(contentOf(folder.path() / "out" / "gain.zvb").substr(0, 15), "CompiledModel {");
  EXPECT_EQ(exitStatusOf(bad), 2);
  EXPECT_THAT(contentOf(folder.path() / "bad.printed"), testing::HasSubstr("not JSON"));
}

} // namespace
} // namespace test
