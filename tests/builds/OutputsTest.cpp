// Whole builds of the examples, read back as a consumer of the record file and the descriptor reads them.
#include "command/Command.h"
#include "support/Strings.h"
#include "support/TestBuild.h"

#include <fstream>
#include <set>
#include <sstream>

namespace test {
namespace {

/// The examples that build to the end. One that cannot build yet stays out of the list until it does.
const std::vector<std::string> kBuildingExamples = {"autosar",   "buses",    "cppclass",  "cruise",    "dictionary",
                                                    "exportfcn", "foreach",  "gain",      "library",   "lookup",
                                                    "messages",  "modelref", "multirate", "prototype", "variants"};

/// Each "Num…" field of a record against the records of that kind in it.
const std::pair<const char*, const char*> kCountedRecords[] = {
    {"NumDataTypes", "DataType"},
    {"NumSampleTimes", "SampleTime"},
    {"NumBlockOutputs", "BlockOutput"},
    {"NumDWorks", "DWork"},
    {"NumVarGroups", "VarGroup"},
    {"NumExternalInputs", "ExternalInput"},
    {"NumExternalOutputs", "ExternalOutput"},
    {"NumDataInputPorts", "DataInputPort"},
    {"NumDataOutputPorts", "DataOutputPort"},
    {"NumDWork", "DWork"},
    {"NumCGTypes", "CGType"},
};

/// A field whose value is a position in a model-level table, and the record that counts the table.
struct IndexField {
  const char* field;
  const char* table;
  const char* count;
};
const IndexField kIndexFields[] = {
    {"DataTypeIdx", "DataTypes", "NumDataTypes"},
    {"VarGroupIdx", "VarGroups", "NumVarGroups"},
    {"ModelParameterIdx", "ModelParameters", "NumParameters"},
    {"DWorkIdx", "DWorks", "NumDWorks"},
    {"TID", "SampleTimes", "NumSampleTimes"},
    {"CGTypeIdx", "CGTypes", "NumCGTypes"},
    {"ContainerCGTypeIdx", "CGTypes", "NumCGTypes"},
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

/// The positions in a table that an index field names: the value itself, or, for a place in a var group written as
/// [group, member] or [group, member, group, member], each group.
std::vector<int> tablePositions(const std::string& value) {
  if (!value.starts_with("["))
    return {std::stoi(value)};
  std::vector<int> groups;
  std::istringstream items(value.substr(1));
  std::string item;
  for (int position = 0; std::getline(items, item, ','); ++position)
    if (position % 2 == 0)
      groups.push_back(std::stoi(item));
  return groups;
}

void visit(const Record& record, const std::function<void(const Record&)>& check) {
  check(record);
  for (const Record& child : record.records)
    visit(child, check);
}

class Outputs : public testing::TestWithParam<std::string> {
protected:
  TestBuild& build() {
    if (!build_)
      build_.emplace(example(GetParam()));
    return *build_;
  }

private:
  std::optional<TestBuild> build_;
};

TEST_P(Outputs, CountsMatchTheirRecords) {
  visit(build().records(), [](const Record& record) {
    // A defaults record holds the value that records of its kind leave out, not a count of its own.
    if (record.name.ends_with("Defaults"))
      return;
    for (const auto& [count, kind] : kCountedRecords)
      if (record.has(count))
        EXPECT_EQ(record.integer(count), vq::count(record.children(kind))) << record.name << " " << count;
  });
}

TEST_P(Outputs, IndicesPointIntoTheFile) {
  const Record& model = build().records();
  for (const IndexField& index : kIndexFields) {
    const int size = model.child(index.table).integer(index.count);
    visit(model, [&](const Record& record) {
      // A parameter record inside a block names the table's entry; the table names itself.
      if (record.has(index.field) && record.name != "SampleTime")
        for (const int value : tablePositions(record[index.field]))
          EXPECT_TRUE(value >= -1 && value < size) << record.name << " " << index.field << " " << value;
    });
  }
  const int numSystems = model.integer("NumSystems");
  for (const Record* block : model.descendants("Block"))
    if (block->has("BlockIdx"))
      EXPECT_LT(std::stoi(block->operator[]("BlockIdx").substr(1)), numSystems);
}

TEST_P(Outputs, GlobalIdentifiersAreValidAndUnique) {
  std::set<std::string> seen;
  for (const auto& [key, value] : build().records().child("GlobalScope").fields) {
    const std::string identifier = value.substr(0, value.find('('));
    if (identifier.starts_with("\""))
      continue;
    EXPECT_TRUE(vq::isCIdentifier(identifier)) << key << " " << identifier;
  }
  // An inlined system has no function of its own, so no name to keep apart from others.
  for (const Record* system : build().records().children("System")) {
    if ((*system)["ZVBSystemCode"] == "0")
      continue;
    const std::string identifier = (*system)["Identifier"];
    EXPECT_TRUE(vq::isCIdentifier(identifier)) << identifier;
    EXPECT_TRUE(seen.insert(identifier).second) << identifier;
  }
}

TEST_P(Outputs, DescriptorAndRecordFileAgreeOnPorts) {
  const nlohmann::json descriptor = build().descriptor();
  const Record& model = build().records();
  const auto countOf = [&](const char* record, const char* count) {
    return model.children(record).empty() ? 0 : model.child(record).integer(count);
  };
  // A root inport that emits function calls is an external input of the record file, but carries no data, so the
  // descriptor leaves it out.
  int functionCallInports = 0;
  const nlohmann::json modelFile = nlohmann::json::parse(example(GetParam()));
  for (const nlohmann::json& block : modelFile.at("blocks"))
    if (block.value("type", "") == "Inport")
      for (const nlohmann::json& output : block.value("outputs", nlohmann::json::array()))
        functionCallInports += output.value("type", "") == "fcn_call";
  EXPECT_EQ(vq::count(descriptor.value("inports", nlohmann::json::array())),
            countOf("ExternalInputs", "NumExternalInputs") - functionCallInports);
  EXPECT_EQ(vq::count(descriptor.value("outports", nlohmann::json::array())),
            countOf("ExternalOutputs", "NumExternalOutputs"));
}

TEST_P(Outputs, TwoRunsGiveTheSameBytes) {
  TestBuild again(example(GetParam()));
  for (const char* suffix : {".zvb", ".reduced.zvb", ".krf"})
    EXPECT_EQ(build().output(suffix), again.output(suffix)) << suffix;
}

INSTANTIATE_TEST_SUITE_P(Examples, Outputs, testing::ValuesIn(kBuildingExamples));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Outputs);

/// Every example is a valid model file, whether or not it builds yet.
TEST(Examples, AllLoad) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VQ_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".json")
      continue;
    ++count;
    EXPECT_EQ(loadErrorOf(readFile(entry.path())), "") << entry.path().filename();
  }
  EXPECT_GE(count, 15);
}

/// The two filters of the cruise example have equal contents, so they share one function and one record.
TEST(OutputsOfCruise, EqualReusableSubsystemsShareOneSystemRecord) {
  TestBuild build(example("cruise"));
  int filters = 0;
  for (const Record* system : build.records().children("System"))
    filters += (*system)["Name"].find("filter") != std::string::npos;
  EXPECT_EQ(filters, 1);
}

/// The template server refuses the second build near its end, after most files were made in memory.
TEST(OutputsOfFailedBuild, LeaveAnEarlierBuildsFilesAsTheyWere) {
  const TemporaryFolder folder;
  const std::filesystem::path model = folder.write("gain.json", example("gain"));
  const std::filesystem::path out = folder.path() / "out";
  std::ostringstream console;
  ASSERT_EQ(host::runCommand({"build", model.string(), "--out", out.string()}, console, console),
            host::ExitStatus::Built)
      << console.str();
  const std::string before = readFile(out / "gain.zvb");

  folder.write(
      "gain.json",
      example("gain",
              R"("name": "gain", "settings": {"systemTargetFile": "target.pgt", "templateServerError": "refused"})"));
  EXPECT_EQ(host::runCommand({"build", model.string(), "--out", out.string()}, console, console),
            host::ExitStatus::Refused);
  EXPECT_EQ(readFile(out / "gain.zvb"), before);
}

} // namespace
} // namespace test
