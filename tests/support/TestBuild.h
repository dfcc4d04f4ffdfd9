// A build of a small model, for tests.
//
//   TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"}])", Phase::Compiled);
//   EXPECT_EQ(build.block("u")->getGrNumOutputPorts(), 1);
//   EXPECT_EQ(refusalOf(R"("blocks": […])").id, "Vequor:Engine:SysIllegalFileName");
#pragma once

#include "build/Build.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Diagnostics.h"
#include "support/Record.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace test {

using host::Phase;

/// The blocks of the smallest model that builds: one Inport straight to one Outport.
inline constexpr std::string_view kPassThroughBlocks =
    R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])";

/// The blocks of a model that defines the global callable function f and calls it once.
inline constexpr std::string_view kCallingFBlocks = R"("blocks": [
    {"name": "in0", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "callableFunctionIsGlobal": true, "blocks": [
       {"name": "a", "type": "ArgIn"}, {"name": "g", "type": "Gain", "inputs": ["a"]},
       {"name": "y", "type": "ArgOut", "inputs": ["g"]}]},
    {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"]},
    {"name": "out", "type": "Outport", "inputs": ["call"]}])";

/// Writes nothing to disk. The test fails if the build ends with an assertion reported, unless that was expected.
class TestBuild : public host::Build {
public:
  /// `model` is a model file, or the members of one without the braces; its name is "m" unless it has one.
  explicit TestBuild(std::string_view model, Phase phase = Phase::Finished, host::BuildOptions options = {});
  ~TestBuild();

  /// By its path from the root, such as "controller/gain".
  VQBlock* block(std::string_view path) const;
  SubsystemBlock* subsystem(std::string_view path) const { return block(path)->asSubsystem(); }
  /// The parameter of that name in the compiled parameter table; null, and a failure, when there is none.
  vqParam* tableParameter(std::string_view name) const;

  /// The content of the output file whose name is the model's followed by `suffix`.
  const std::string& output(std::string_view suffix) const;
  /// The "CompiledModel" record of the record file, and of the reduced one.
  const Record& records();
  const Record& reducedRecords();
  /// The value of `codeInfo` in the saved code descriptor.
  nlohmann::json descriptor() const;

  /// The warnings so far, each as "catalog:key".
  std::vector<std::string> warnings() const;
  /// The assertions reported so far, which the test thereby expects.
  const std::vector<std::string>& expectAssertions();

private:
  std::optional<Record> records_;
  std::optional<Record> reducedRecords_;
  bool expectsAssertions_ = false;
};

/// The text of `examples/<name>.json`, with `patch` (the members of a JSON merge patch) applied.
std::string example(std::string_view name, std::string_view patch = "");
/// `model`, a whole model file, with `patch` applied as above.
std::string patched(std::string_view model, std::string_view patch);
/// A "blocks" member such as `kCallingFBlocks` with the blocks `more` (one or more, comma-separated) at its end.
std::string withBlocks(std::string_view blocks, std::string_view more);

/// The message of a diagnostic, or of the one that refuses a model or that `step` throws.
struct Refusal {
  /// "catalog:key"; empty when there was none.
  std::string id;
  /// Each as text.
  std::vector<std::string> arguments;
};
Refusal refusalOf(const vqsvDiagnosticImpl* diagnostic);
Refusal refusalOf(std::string_view model, Phase phase = Phase::Finished);
Refusal refusalOf(const std::function<void()>& step);

/// The loader's complaint about a model; empty when it has none.
std::string loadErrorOf(std::string_view model);

/// A new folder that is removed with this object.
class TemporaryFolder {
public:
  TemporaryFolder();
  ~TemporaryFolder();

  const std::filesystem::path& path() const { return path_; }
  /// Writes a file below the folder and returns its path.
  std::filesystem::path write(const std::filesystem::path& name, std::string_view content) const;

private:
  std::filesystem::path path_;
};

} // namespace test
