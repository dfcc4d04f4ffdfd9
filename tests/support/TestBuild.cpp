/*
 * Builds a model given as JSON text up to a chosen phase and gives tests access to its outputs,
 * records, warnings and parameters. The constructor completes the model, loads it and runs the
 * phases, and the destructor then fails the test over assertions that nobody announced. Around
 * this stand helpers that edit model text before a build, turn a thrown diagnostic into a
 * comparable Refusal, and keep files in a temporary folder.
 */
#include "support/TestBuild.h"

#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "support/OutputFiles.h"
#include "support/Strings.h"

#include <fmt/format.h>

#include <fstream>

namespace test {
namespace {

std::string completeModel(std::string_view model) {
  // Text that starts with a quote is a bare list of members and gets its braces here, as does
  // blank text, which becomes `{}`. Other text is taken as a whole model and passed on unchanged.
  const std::size_t start = model.find_first_not_of(" \n");
  if (start != model.npos && model[start] != '"')
    return std::string(model);
  nlohmann::json json = nlohmann::json::parse(fmt::format("{{{}}}", model));
  // emplace() leaves an existing key alone, so these defaults fill in just what the caller left
  // out.
  json.emplace("name", "m");
  json.emplace("blocks", nlohmann::json::array());
  return json.dump();
}

struct ArgumentText {
  std::string operator()(std::int64_t number) const { return std::to_string(number); }
  std::string operator()(const std::string& text) const { return text; }
  std::string operator()(const std::u16string& text) const { return vq::toUtf8(text); }
};

} // namespace

TestBuild::TestBuild(std::string_view model, Phase phase, host::BuildOptions options) : Build(std::move(options)) {
  load(completeModel(model));
  runThrough(phase);
}

TestBuild::~TestBuild() {
  // A test that provokes assertions must call expectAssertions() before the build is destroyed.
  if (!expectsAssertions_)
    EXPECT_THAT(vq::failedAssertions(), testing::IsEmpty());
}

VQBlock* TestBuild::block(std::string_view path) const {
  const host::Json json(path);
  return &file().reader().findBlock(host::Node(json));
}

const std::string& TestBuild::output(std::string_view suffix) const {
  const std::string name = model()->getName() + std::string(suffix);
  const std::string* content = vq::outputFiles().find(name);
  if (!content)
    throw std::runtime_error("the build has not written " + name);
  return *content;
}

const Record& TestBuild::records() {
  // Parsed on the first call and kept, so the returned reference stays valid as long as the build,
  // and output written later is not seen.
  if (!records_)
    records_ = Record::parse(output(".zvb"));
  return records_->child("CompiledModel");
}

const Record& TestBuild::reducedRecords() {
  if (!reducedRecords_)
    reducedRecords_ = Record::parse(output(".reduced.zvb"));
  return reducedRecords_->child("CompiledModel");
}

nlohmann::json TestBuild::descriptor() const {
  return nlohmann::json::parse(output(".krf")).at("codeInfo");
}

std::vector<std::string> TestBuild::warnings() const {
  std::vector<std::string> ids;
  for (const auto& warning : vq::reportedWarnings())
    ids.push_back(warning.message.id());
  return ids;
}

const std::vector<std::string>& TestBuild::expectAssertions() {
  expectsAssertions_ = true;
  return vq::failedAssertions();
}

vqParam* TestBuild::tableParameter(std::string_view name) const {
  for (const vqAggParamTableEl& element : compiled()->getParamRefTable()->table)
    if (gsp_name(element.paramLink) == name)
      return element.paramLink;
  // Marks the test as failed but lets it run on, so the caller must be ready for null.
  ADD_FAILURE() << "no parameter " << name << " in the table";
  return nullptr;
}

std::string example(std::string_view name, std::string_view patch) {
  return patched(vq::readFile(fmt::format("{}/{}.json", VQ_EXAMPLES_DIR, name)).value(), patch);
}

std::string patched(std::string_view model, std::string_view patch) {
  nlohmann::json json = nlohmann::json::parse(model);
  // A merge patch replaces an array as a whole and removes a member whose patch value is null;
  // objects are merged member by member.
  json.merge_patch(nlohmann::json::parse(fmt::format("{{{}}}", patch)));
  return json.dump();
}

std::string withBlocks(std::string_view blocks, std::string_view more) {
  // The last bracket must be the one that closes the block list, and the list must not be empty,
  // as a comma goes before `more`: `"blocks": [A]` with B becomes `"blocks": [A, B]`.
  const std::size_t end = blocks.rfind(']');
  return fmt::format("{}, {}{}", blocks.substr(0, end), more, blocks.substr(end));
}

Refusal refusalOf(const vqsvDiagnosticImpl* diagnostic) {
  if (!diagnostic)
    return {};
  // Just the first item of the diagnostic is reported.
  const resource_core::BaseMsgID& message = diagnostic->items.front().message;
  Refusal refusal{.id = message.id()};
  for (const resource_core::MessageArgument& argument : message.arguments)
    refusal.arguments.push_back(std::visit(ArgumentText(), argument));
  return refusal;
}

Refusal refusalOf(const std::function<void()>& step) {
  try {
    step();
    // A step that throws nothing gives an empty Refusal; exceptions of other types pass through to
    // the test.
    return {};
  } catch (const vq::IException& exception) {
    return refusalOf(&exception.diagnostic());
  }
}

Refusal refusalOf(std::string_view model, Phase phase) {
  // When the constructor throws, the destructor does not run, so its assertion check applies just
  // to builds that succeed.
  return refusalOf([&] { const TestBuild build(model, phase); });
}

std::string loadErrorOf(std::string_view model) {
  try {
    const TestBuild build(model, Phase::Loaded);
    return "";
  } catch (const host::ModelError& error) {
    return error.what();
  }
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "vqcg-test-XXXXXX";
  // mkdtemp() writes the final name over the X's in `pattern`, so the path is stored after the
  // call.
  if (!mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category(), pattern);
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The overload with an error code does not throw for file system errors, which would end the
  // program if they left a destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::write(const std::filesystem::path& name, std::string_view content) const {
  // `name` may contain folders, which are created, but must be relative: an absolute path would
  // replace path_.
  std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  // The unnamed stream closes at the end of this statement, so the content is flushed before the
  // path is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

} // namespace test
