// Whole builds of the examples, read back as a consumer of the record file and the descriptor reads them.
#include "command/Command.h"
#include "support/Strings.h"
#include "support/TestBuild.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace test {
namespace {

/// The examples that build to the end. One that cannot build yet stays out of the list until it does.
const std::vector<std::string> kBuildingExamples = {"autosar",   "buses",    "cppclass",  "cruise",    "dictionary",
                                                    "exportfcn", "foreach",  "gain",      "library",   "lookup",
                                                    "messages",  "modelref", "multirate", "prototype", "variants"};

/// Models at the edges of the model format, which build as any other.
const std::pair<const char*, const char*> kEdgeModels[] = {
    {"NoBlocks", R"({"name": "empty", "blocks": []})"},
    {"UnconnectedOutputs", R"({"name": "loose", "blocks": [
       {"name": "u", "type": "Inport"},
       {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
       {"name": "c", "type": "Constant", "parameters": {"Value": {"value": 1}}}]})"},
    {"FeedbackThroughADelay", R"({"name": "feedback", "blocks": [
       {"name": "u", "type": "Inport"},
       {"name": "sum", "type": "Sum", "inputs": ["u", "z"]},
       {"name": "z", "type": "UnitDelay", "inputs": ["sum"],
        "dworks": [{"name": "DSTATE", "type": "double", "width": 1, "state": true}]},
       {"name": "y", "type": "Outport", "inputs": ["sum"]}]})"},
    {"InportStraightToOutport", R"({"name": "through", "blocks": [
       {"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})"},
    {"ReferencedModelStraightThrough", R"({"name": "through_ref", "settings": {"modelReferenceTarget": "Code"},
     "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
                {"name": "y", "type": "Outport", "inputs": ["u"]}]})"},
    {"SeveralRates",
     R"({"name": "rates", "rates": [{"period": 0.01}, {"period": 0.05, "offset": 0.01}, {"period": 0.2}],
     "blocks": [
       {"name": "u", "type": "Inport"},
       {"name": "to mid", "type": "RateTransition", "inputs": ["u"], "rate": 1},
       {"name": "g", "type": "Gain", "inputs": ["to mid"], "rate": 1, "parameters": {"Gain": {"value": 2}}},
       {"name": "to slow", "type": "RateTransition", "inputs": ["g"], "rate": 2},
       {"name": "fast", "type": "Outport", "inputs": ["u"]},
       {"name": "mid", "type": "Outport", "inputs": ["g"], "rate": 1},
       {"name": "slow", "type": "Outport", "inputs": ["to slow"], "rate": 2}]})"},
    {"SubsystemsWithoutBlocksSourcesOrSinks", R"({"name": "hollow", "blocks": [
       {"name": "u", "type": "Inport"},
       {"name": "empty", "type": "SubSystem", "code": "function", "blocks": []},
       {"name": "source", "type": "SubSystem", "code": "reusable", "blocks": [
         {"name": "c", "type": "Constant", "parameters": {"Value": {"value": 1}}},
         {"name": "o", "type": "Outport", "inputs": ["c"]}]},
       {"name": "sink", "type": "SubSystem", "code": "inline", "inputs": ["u"], "blocks": [
         {"name": "i", "type": "Inport"}]},
       {"name": "y", "type": "Outport", "inputs": ["source"]}]})"},
    // Names reach identifiers, file names and quoted texts of the outputs.
    {"OddNames", R"({"name": "names", "blocks": [
       {"name": "in put", "type": "Inport"},
       {"name": "say \"hi\"", "type": "Gain", "inputs": ["in put"], "parameters": {"Gain": {"value": 2}}},
       {"name": "a/b", "type": "Gain", "inputs": ["say \"hi\""], "parameters": {"Gain": {"value": 2}}},
       {"name": "line\nbreak", "type": "Gain", "inputs": ["a/b"], "parameters": {"Gain": {"value": 2}}},
       {"name": "%s%n{}", "type": "Gain", "inputs": ["line\nbreak"], "parameters": {"Gain": {"value": 2}}},
       {"name": "}\n}\n", "type": "Gain", "inputs": ["%s%n{}"], "parameters": {"Gain": {"value": 2}}},
       {"name": "Grüße", "type": "SubSystem", "code": "function", "inputs": ["}\n}\n"], "blocks": [
         {"name": "in \"x\"", "type": "Inport"},
         {"name": "k/é", "type": "Gain", "inputs": ["in \"x\""], "parameters": {"Gain": {"value": 3}}},
         {"name": "out\n2", "type": "Outport", "inputs": ["k/é"]}]},
       {"name": "名前", "type": "SubSystem", "code": "reusable", "inputs": ["Grüße"], "blocks": [
         {"name": "in", "type": "Inport"}, {"name": "out/\t", "type": "Outport", "inputs": ["in"]}]},
       {"name": "tab\there\\", "type": "Outport", "inputs": ["名前"]}]})"},
};

/// A subsystem of each code option, holding in a chain one subsystem of each code option, each with a gain.
std::string everyCodeOptionInEveryOther() {
  constexpr const char* kOptions[] = {"virtual", "auto", "inline", "function", "reusable"};
  const auto subsystem = [](std::string name, const char* code, std::string input, nlohmann::json blocks) {
    return nlohmann::json{
        {"name", name}, {"type", "SubSystem"}, {"code", code}, {"inputs", {input}}, {"blocks", std::move(blocks)}};
  };
  nlohmann::json root = nlohmann::json::array({{{"name", "u"}, {"type", "Inport"}}});
  for (const char* outer : kOptions) {
    nlohmann::json inner = nlohmann::json::array({{{"name", "in"}, {"type", "Inport"}}});
    std::string previous = "in";
    for (const char* code : kOptions) {
      inner.push_back(subsystem(std::string("inner ") + code, code, previous, nlohmann::json::parse(R"([
          {"name": "in", "type": "Inport"},
          {"name": "k", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 3}}},
          {"name": "out", "type": "Outport", "inputs": ["k"]}])")));
      previous = std::string("inner ") + code;
    }
    inner.push_back({{"name", "out"}, {"type", "Outport"}, {"inputs", {previous}}});
    root.push_back(subsystem(std::string("outer ") + outer, outer, "u", std::move(inner)));
    root.push_back(
        {{"name", std::string("y ") + outer}, {"type", "Outport"}, {"inputs", {std::string("outer ") + outer}}});
  }
  return nlohmann::json{{"name", "nested"}, {"blocks", std::move(root)}}.dump();
}

struct Model {
  std::string name;
  std::string text;
};

std::vector<Model> modelsThatBuild() {
  std::vector<Model> models;
  for (const std::string& name : kBuildingExamples)
    models.push_back({name, example(name)});
  for (const auto& [name, text] : kEdgeModels)
    models.push_back({name, text});
  models.push_back({"EveryCodeOptionInEveryOther", everyCodeOptionInEveryOther()});
  return models;
}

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

class Outputs : public testing::TestWithParam<Model> {
protected:
  TestBuild& build() {
    if (!build_)
      build_.emplace(GetParam().text);
    return *build_;
  }

private:
  std::optional<TestBuild> build_;
};

/// An error reported without ending the build would still give the command a failing status.
TEST_P(Outputs, ReportNoError) {
  build();
  std::vector<std::string> errors;
  for (const auto& error : vq::reportedErrors())
    errors.push_back(error.message.id());
  EXPECT_THAT(errors, testing::IsEmpty());
}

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
  const nlohmann::json modelFile = nlohmann::json::parse(GetParam().text);
  for (const nlohmann::json& block : modelFile.at("blocks"))
    if (block.value("type", "") == "Inport")
      for (const nlohmann::json& output : block.value("outputs", nlohmann::json::array()))
        functionCallInports += output.value("type", "") == "fcn_call";
  EXPECT_EQ(vq::count(descriptor.value("inports", nlohmann::json::array())),
            countOf("ExternalInputs", "NumExternalInputs") - functionCallInports);
  EXPECT_EQ(vq::count(descriptor.value("outports", nlohmann::json::array())),
            countOf("ExternalOutputs", "NumExternalOutputs"));
}

/// Both list each entry of the parameter table once; the descriptor adds a lookup-table view of some of them, and
/// names a workspace parameter by the identifier that the record file gives it.
TEST_P(Outputs, DescriptorAndRecordFileAgreeOnParameters) {
  const nlohmann::json descriptor = build().descriptor();
  const Record& model = build().records();
  std::set<std::string> identifiers;
  for (const Record* parameter : model.child("ModelParameters").children("Parameter"))
    identifiers.insert((*parameter)["Identifier"]);

  int described = 0;
  for (const nlohmann::json& parameter : descriptor.value("parameters", nlohmann::json::array())) {
    if (parameter.at("kind") != "DataInterface")
      continue;
    ++described;
    const std::string name = parameter.at("graphicalName");
    if (!name.starts_with("Dialog:"))
      EXPECT_TRUE(identifiers.contains(name)) << name;
  }
  EXPECT_EQ(described, model.child("ModelParameters").integer("NumParameters"));
}

TEST_P(Outputs, TwoRunsGiveTheSameBytes) {
  TestBuild again(GetParam().text);
  for (const char* suffix : {".zvb", ".reduced.zvb", ".krf", ".pgt"})
    EXPECT_EQ(build().output(suffix), again.output(suffix)) << suffix;
}

INSTANTIATE_TEST_SUITE_P(Models, Outputs, testing::ValuesIn(modelsThatBuild()),
                         [](const testing::TestParamInfo<Model>& info) { return info.param.name; });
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

/// A compile for simulation alone fires the compile events and generates nothing.
TEST(Examples, CompiledForSimulationAloneWriteNothing) {
  const TemporaryFolder folder;
  for (const auto& entry : std::filesystem::directory_iterator(VQ_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".json")
      continue;
    SCOPED_TRACE(entry.path().filename());
    const std::filesystem::path model = folder.write(
        entry.path().filename(), patched(readFile(entry.path()), R"("settings": {"codeGenCompile": false})"));
    const std::filesystem::path out = folder.path() / "out";
    std::ostringstream console;
    EXPECT_EQ(host::runCommand({"build", model.string(), "--out", out.string()}, console, console),
              host::ExitStatus::Built);
    EXPECT_EQ(console.str(), "");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

/// The two filters of the cruise example have equal contents, so they share one function and one record.
TEST(OutputsOfCruise, EqualReusableSubsystemsShareOneSystemRecord) {
  TestBuild build(example("cruise"));
  int filters = 0;
  for (const Record* system : build.records().children("System"))
    filters += (*system)["Name"].find("filter") != std::string::npos;
  EXPECT_EQ(filters, 1);
}

/// Quotes, slashes, line breaks, format directives, record ends and letters beyond ASCII come back from the record
/// files as the model gave them.
TEST(OutputsOfOddNames, NamesReadBackAsTheyStand) {
  TestBuild build(std::ranges::find(kEdgeModels, std::string_view("OddNames"), [](const auto& model) {
                    return std::string_view(model.first);
                  })->second);
  for (const char* name : {"<Root>/say \"hi\"", "<Root>/a/b", "<Root>/line\nbreak", "<Root>/%s%n{}", "<Root>/}\n}\n"}) {
    EXPECT_NO_THROW(build.records().find("Block", "Name", name)) << name;
    EXPECT_NO_THROW(build.reducedRecords().find("Block", "Name", name)) << name;
  }
  EXPECT_NO_THROW(build.records().find("System", "Name", "<Root>/Grüße"));
  EXPECT_NO_THROW(build.records().find("ExternalOutput", "BlockName", "<Root>/tab\there\\"));
}

/// Every file below `folder`, by its name there.
std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(folder).string()] = readFile(entry.path());
  return files;
}

/// A second build of the model is refused early, while the compile events run, or late, when the template server runs
/// after most files were made.
TEST(OutputsOfFailedBuild, LeaveAnEarlierBuildsFilesAsTheyWere) {
  const char* const failures[] = {
      R"("settings": {"classInterface": {"class": "ZVB.ModelCPPDefaultClass",
                                         "validate": {"init": "the step method has no name"}}})",
      R"("settings": {"systemTargetFile": "target.pgt", "templateServerError": "refused"})",
  };
  for (const char* failure : failures) {
    SCOPED_TRACE(failure);
    const TemporaryFolder folder;
    const std::filesystem::path model = folder.write("cppclass.json", example("cppclass"));
    const std::filesystem::path out = folder.path() / "out";
    std::ostringstream console;
    ASSERT_EQ(host::runCommand({"build", model.string(), "--out", out.string()}, console, console),
              host::ExitStatus::Built)
        << console.str();
    const std::map<std::string, std::string> before = filesBelow(out);
    ASSERT_TRUE(before.contains("cppclass.zvb") && before.contains("cppclass.krf"));

    folder.write("cppclass.json", example("cppclass", failure));
    EXPECT_EQ(host::runCommand({"build", model.string(), "--out", out.string()}, console, console),
              host::ExitStatus::Refused);
    EXPECT_EQ(filesBelow(out), before);
  }
}

} // namespace
} // namespace test
