// The interfaces that the code descriptor gives subsystems with functions of their own, read back from the saved
// descriptor.

#include "cgmodel/CGModel.h"
#include "cgmodel/SubsystemInterfaceMaps.h"
#include "ir/Fcn.h"
#include "support/LibraryModels.h"
#include "support/TestBuild.h"

namespace test {
namespace {

using nlohmann::json;

constexpr std::string_view kInterfacesOn =
    R"("features": {"ZVBCGCodeInfoSubsystemInterface": 1}, "hooks": {"SerializeSkippedSubsystemInterfaceReason": 1})";

/// A model with the subsystem interfaces on.
std::string withInterfaces(std::string_view members) {
  return fmt::format("{}, {}", kInterfacesOn, members);
}

const json& findSubsystem(const json& descriptor, std::string_view blockPath) {
  for (const json& subsystem : descriptor.at("subsystems"))
    if (subsystem.at("blockPath") == blockPath)
      return subsystem;
  throw std::runtime_error(fmt::format("no interface for {}", blockPath));
}

std::vector<std::string> namesOf(const json& entries) {
  std::vector<std::string> names;
  for (const json& entry : entries)
    names.push_back(entry.contains("ref") ? entry.at("ref").get<std::string>()
                                          : entry.at("graphicalName").get<std::string>());
  return names;
}

std::vector<std::string> listOf(const json& object, std::string_view key) {
  return object.contains(key) ? namesOf(object.at(key)) : std::vector<std::string>();
}

/// Where a region lies, written as code reaches it: `{PointerVariable pu}[2].b` for member b of entry 2 of what pu
/// points to.
std::string accessOf(const json& region) {
  if (region.contains("ref"))
    return fmt::format("{{{}}}", region.at("ref").get<std::string>());
  if (region.at("kind") == "StructExpression")
    return fmt::format("{}.{}", accessOf(region.at("baseRegion")), region.at("elementIdentifier").get<std::string>());
  if (region.at("kind") == "ArrayExpression")
    return fmt::format("{}[{}]", accessOf(region.at("baseRegion")), region.at("offset").get<int>());
  if (region.at("kind") == "Variable")
    return fmt::format("{{Variable {}}}", region.at("identifier").get<std::string>());
  return fmt::format("{{{}}}", region.at("id").get<std::string>());
}

// Of a part whose start the engine does not know, the descriptor can name the whole source alone, which no test can
// read the port from.
TEST(SubsystemInterfaces, AnInportFedByAPartOfUnknownStartIsItsWholeSourceAndLeftOutOfTests) {
  const json descriptor = TestBuild(withInterfaces(R"("blocks": [
      {"name": "wide", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": [{"block": "wide", "start": -1, "width": 2}],
       "blocks": [
         {"name": "part", "type": "Inport", "outputs": [{"dims": [2]}]},
         {"name": "g", "type": "Gain", "inputs": ["part"], "outputs": [{"dims": [2]}]},
         {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}])"))
                              .descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  const json& part = ctl.at("inports").at(0);
  EXPECT_EQ(part.at("type").at("ref"), "Matrix real_T[2]");
  EXPECT_EQ(part.at("implementation"), json::parse(R"({"ref": "StructExpression wide"})"));
  EXPECT_EQ(ctl.at("silUnsupportedPorts"), json::array({"m:3"}));
}

// A grounded input has no data, so the inports after it move up; an input fed by a part of a wider signal is an
// element of it, even a control input; one fed by two regions is a collection of both. The inlined sibling gets no
// interface.
TEST(SubsystemInterfaces, InportsSayWhereTheirDataLie) {
  const TestBuild build(withInterfaces(R"(
    "rates": [{"period": 0.01}, {"period": 0.1}],
    "blocks": [
      {"name": "a", "type": "Inport"},
      {"name": "wide", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "b", "type": "Inport"},
      {"name": "ctl", "type": "SubSystem", "code": "function",
       "inputs": [null, "a", {"block": "wide", "start": 1, "width": 2}, {"sources": ["a", "b"]},
                  {"block": "wide", "start": 3, "width": 1}],
       "blocks": [
         {"name": "grounded", "type": "Inport"},
         {"name": "whole", "type": "Inport"},
         {"name": "part", "type": "Inport", "outputs": [{"dims": [2]}]},
         {"name": "pair", "type": "Inport", "outputs": [{"dims": [2]}]},
         {"name": "again", "type": "ResetPort", "outputs": []},
         {"name": "g", "type": "Gain", "inputs": ["whole"], "parameters": {"Gain": {"value": 2}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}
       ]},
      {"name": "inl", "type": "SubSystem", "code": "inline", "inputs": ["a"], "blocks": [
         {"name": "u", "type": "Inport"},
         {"name": "v", "type": "Outport", "inputs": ["u"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]},
      {"name": "out2", "type": "Outport", "inputs": ["inl"]}
    ])"));
  const json descriptor = build.descriptor();
  EXPECT_THAT(descriptor.at("subsystems"), testing::SizeIs(1));
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  EXPECT_EQ(listOf(ctl, "inports"), (std::vector<std::string>{"whole", "part", "pair", "again"}));
  EXPECT_EQ(listOf(ctl, "outports"), std::vector<std::string>{"y"});
  EXPECT_FALSE(ctl.contains("silUnsupportedPorts"));

  const json& part = ctl.at("inports").at(1);
  EXPECT_EQ(part.at("implementation").at("kind"), "ArrayExpression");
  EXPECT_EQ(part.at("implementation").at("offset"), 1);

  // A reset port block that shows no signal has no type of its own: the element keeps none, and the port the type of
  // its input.
  const json& again = ctl.at("inports").at(3);
  EXPECT_EQ(again.at("type").at("ref"), "Double real_T");
  EXPECT_EQ(again.at("implementation").at("kind"), "ArrayExpression");
  EXPECT_EQ(again.at("implementation").at("offset"), 3);
  EXPECT_FALSE(again.at("implementation").contains("type"));
  EXPECT_FALSE(again.at("implementation").contains("codeType"));

  // A port of several regions has no single type.
  const json& pair = ctl.at("inports").at(2);
  EXPECT_FALSE(pair.contains("type"));
  EXPECT_EQ(pair.at("implementation").at("kind"), "TypedCollection");
  EXPECT_EQ(pair.at("implementation").at("collectionType"), 2);
  EXPECT_EQ(pair.at("implementation").at("regionInfo"),
            json::parse(R"([{"start": 0, "width": 1}, {"start": 0, "width": 1}])"));

  const json& output = ctl.at("outputFunctions").at(0);
  EXPECT_EQ(output.at("timing").at("ref"), "Timing 0");
  // The ports' accesses come first; the gain's output and its parameter, which the model's data hold, at the end.
  EXPECT_THAT(listOf(output, "directReads"),
              testing::ElementsAre("DataInterface whole", "DataInterface pair", "DataInterface Dialog:Gain"));
  EXPECT_THAT(listOf(output, "directWrites"), testing::ElementsAre("DataInterface y", "DataInterface g"));
  EXPECT_EQ(listOf(ctl, "parameters"), std::vector<std::string>{"DataInterface Dialog:Gain"});
}

// A grounded region after the first of a port is the ground's own variable, which no storage class describes, in the
// collection of the port's regions; the argument of that region carries it.
TEST(SubsystemInterfaces, AGroundedRegionAfterTheFirstIsTheGroundsVariable) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "settings": {"embeddedTarget": true, "exportFunctions": true},
    "blocks": [
      {"name": "a", "type": "Inport"},
      {"name": "b", "type": "Inport"},
      {"name": "zero", "type": "Ground"},
      {"name": "ctl", "type": "SubSystem", "code": "reusable", "inputs": [{"sources": ["a", "zero", "b"]}], "blocks": [
         {"name": "trio", "type": "Inport", "outputs": [{"dims": [3]}]},
         {"name": "g", "type": "Gain", "inputs": ["trio"], "outputs": [{"dims": [3]}], "parameters": {"Gain": {"value": 2}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"))
                              .descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  const json& trio = ctl.at("inports").at(0).at("implementation");
  ASSERT_EQ(trio.at("kind"), "TypedCollection");
  const json& ground = trio.at("elements").at(1);
  EXPECT_EQ(ground.at("kind"), "Variable");
  EXPECT_EQ(ground.at("identifier"), "ground");
  for (const char* key : {"owner", "declarationFile", "definitionFile"})
    EXPECT_FALSE(ground.contains(key)) << key;
  EXPECT_EQ(ctl.at("outputFunctions").at(0).at("actualArgs").at(1).at("implementation"),
            json({{"ref", ground.at("id")}}));
  EXPECT_FALSE(descriptor.contains("dataCopyMap"));
}

// A port fed by one element of a bus is that member of the bus's data, and one fed by two regions has no single type.
// A port block's signal object gives the port its range, and a frame-based port has the frame type. Data of a custom
// storage class that leave by an outport are copied to that outport.
TEST(SubsystemInterfaces, APortIsWhatItsSourceGivesItAndStatesWhatItsBlockSays) {
  const TestBuild build(withInterfaces(R"(
    "types": [{"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]}],
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"type": "B"}]},
      {"name": "v", "type": "Inport"},
      {"name": "f", "type": "Inport", "outputs": [{"dims": [2], "frame": true}]},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": [{"block": "u", "busElement": 2}, "v", "f"],
       "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "r", "type": "Inport", "outputs": [{"signalObject": {"class": "Vequor.Signal", "min": 0, "max": 5}}]},
         {"name": "fr", "type": "Inport", "outputs": [{"dims": [2], "frame": true}]},
         {"name": "g", "type": "Sum", "inputs": ["x", "r"]},
         {"name": "h", "type": "Gain", "inputs": ["g"], "outputs": [{"storageClass": "Custom"}],
          "parameters": {"Gain": {"value": 2}}},
         {"name": "k", "type": "Gain", "inputs": ["g"], "parameters": {"Gain": {"value": 3}}},
         {"name": "c", "type": "Outport", "inputs": ["h"]},
         {"name": "two", "type": "Outport", "inputs": [{"sources": ["g", "k"]}]},
         {"name": "fo", "type": "Outport", "inputs": ["fr"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]},
      {"name": "out2", "type": "Outport", "inputs": [{"block": "ctl", "port": 1}]},
      {"name": "out3", "type": "Outport", "inputs": [{"block": "ctl", "port": 2}]}
    ])"));
  const json descriptor = build.descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  const json& inports = ctl.at("inports");
  ASSERT_EQ(inports.size(), 3u);

  const json& element = inports[0].at("implementation");
  EXPECT_EQ(element.at("kind"), "StructExpression");
  EXPECT_EQ(element.at("elementIdentifier"), "b");
  EXPECT_EQ(element.at("baseRegion"), json::parse(R"({"ref": "StructExpression u"})"));

  EXPECT_EQ(inports[1].at("range"), json::parse(R"({"min": "0", "max": "5"})"));
  EXPECT_FALSE(inports[0].contains("range"));

  const json& outports = ctl.at("outports");
  ASSERT_EQ(outports.size(), 3u);
  EXPECT_FALSE(outports[0].contains("implementation"));
  EXPECT_FALSE(outports[1].contains("type"));
  EXPECT_EQ(outports[1].at("implementation").at("kind"), "TypedCollection");
  // Both frame ports have the one frame type, which the first of them defines.
  EXPECT_EQ(inports[2].at("type"), outports[2].at("type"));
  const std::string frameType = inports[2].at("type").at("ref");
  json defined;
  for (const json& port : descriptor.at("inports"))
    if (port.at("type").value("id", "") == frameType)
      defined = port.at("type");
  EXPECT_EQ(defined.value("frameData", false), true) << frameType;

  EXPECT_EQ(descriptor.at("dataCopyMap"), json::parse(R"({"m:9_0": [
    {"subsystemQID": "m:4", "destinationKind": 1, "index": 1, "elementIndex": -1}]})"));
}

// `f` lays the outputs of `a`, `s` and `p` out in its own outputs, `a`'s after the element of `twice` and the others at
// the start, and each of their ports is described within `f`'s variable: numbers as the elements of the wider array
// from where they lie, a bus as the entry of the array of buses that holds it. `r`'s inport, fed by `a`, lies where
// `a`'s output does.
constexpr std::string_view kLaidOutInTheCaller = R"({settings}
    "types": [{{"name": "Pair", "kind": "Bus", "elements": [{{"name": "x", "type": "double"}}, {{"name": "y", "type": "double"}}]}}],
    "dimensionSymbols": {{"N": 2}},
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "v", "type": "Inport", "outputs": [{{"type": "Pair"}}]}},
      {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u", "v"],
       "outputs": [{{"dims": [3]{wide}}}, {{"dims": [2]}}, {{"type": "Pair", "dims": [2]}}],
       "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "bus", "type": "Inport", "outputs": [{{"type": "Pair"}}]}},
        {{"name": "a", "type": "SubSystem", "code": "reusable", "inputs": ["in"],
         "outputs": [{{"dims": [2]{narrow}}}], "blocks": [
          {{"name": "in", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{{"dims": [2]{narrow}}}]}},
          {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "s", "type": "SubSystem", "code": "reusable", "inputs": ["in"], "blocks": [
          {{"name": "in", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["in"]}},
          {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "p", "type": "SubSystem", "code": "reusable", "inputs": ["bus"], "outputs": [{{"type": "Pair"}}],
         "blocks": [
          {{"name": "in", "type": "Inport", "outputs": [{{"type": "Pair"}}]}},
          {{"name": "copy", "type": "SignalConversion", "inputs": ["in"], "outputs": [{{"type": "Pair"}}]}},
          {{"name": "out", "type": "Outport", "inputs": ["copy"]}}]}},
        {{"name": "twice", "type": "Gain", "inputs": ["in"]}},
        {{"name": "wide", "type": "Concatenate", "memoryLayout": true, "inputs": ["twice", "a"],
         "outputs": [{{"dims": [3]{wide}}}]}},
        {{"name": "pair", "type": "Concatenate", "memoryLayout": true, "inputs": ["s", "twice"],
         "outputs": [{{"dims": [2]}}]}},
        {{"name": "buses", "type": "Concatenate", "memoryLayout": true, "inputs": ["p", "bus"],
         "outputs": [{{"type": "Pair", "dims": [2]}}]}},
        {{"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["a"], "outputs": [{{"dims": [2]{narrow}}}],
         "blocks": [
          {{"name": "in", "type": "Inport", "outputs": [{{"dims": [2]{narrow}}}]}},
          {{"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{{"dims": [2]{narrow}}}]}},
          {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "rt", "type": "Terminator", "inputs": ["r"]}},
        {{"name": "out", "type": "Outport", "inputs": ["wide"]}},
        {{"name": "out2", "type": "Outport", "inputs": ["pair"]}},
        {{"name": "out3", "type": "Outport", "inputs": ["buses"]}},
        {{"name": "q", "type": "SubSystem", "code": "reusable", "inputs": [{{"block": "a", "start": 1, "width": 1}}],
         "blocks": [
          {{"name": "in", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"value": 3}}}}}},
          {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "qt", "type": "Terminator", "inputs": ["q"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": [{{"block": "f", "port": 0}}]}},
      {{"name": "y2", "type": "Outport", "inputs": [{{"block": "f", "port": 1}}]}},
      {{"name": "y3", "type": "Outport", "inputs": [{{"block": "f", "port": 2}}]}}
    ])";

TEST(SubsystemInterfaces, AnOutportLaidOutInItsCallersWiderOutputIsDescribedWhereItLiesInIt) {
  TestBuild build(withInterfaces(
      fmt::format(kLaidOutInTheCaller, fmt::arg("settings", ""), fmt::arg("wide", ""), fmt::arg("narrow", ""))));
  const json descriptor = build.descriptor();
  for (const auto& [path, type, base, offset] :
       {std::tuple("m/f/a", "Matrix real_T[2]", "rtb_wide", 1), std::tuple("m/f/s", "Double real_T", "rtb_pair", 0),
        std::tuple("m/f/p", "Struct Pair", "rtb_buses", 0)}) {
    SCOPED_TRACE(path);
    const json& port = findSubsystem(descriptor, path).at("outports").at(0);
    EXPECT_EQ(port.at("type").at("ref"), type);
    const json& element = port.at("implementation");
    EXPECT_EQ(element.at("kind"), "ArrayExpression");
    EXPECT_EQ(element.at("offset"), offset);
    EXPECT_EQ(element.at("baseRegion").at("identifier"), base);
  }

  // `r` reads `a`'s output where it lies in `f`'s, after `twice`; `q`, fed by `a`'s second element, reads the element
  // after that. The record of each reader's input names the same elements.
  for (const auto& [path, offset, recorded] : {std::tuple("r", 1, "[1:2]"), std::tuple("q", 2, "[2]")}) {
    SCOPED_TRACE(path);
    const json& read = findSubsystem(descriptor, fmt::format("m/f/{}", path)).at("inports").at(0).at("implementation");
    EXPECT_EQ(read.at("kind"), "ArrayExpression");
    EXPECT_EQ(read.at("offset"), offset);
    const json& base = read.at("baseRegion");
    EXPECT_EQ(base.contains("ref") ? base.at("ref") : base.at("id"), "Variable rtb_wide");
    const Record& input = build.records().find("Block", "Name", fmt::format("<S1>/{}", path)).child("DataInputPort");
    EXPECT_EQ(input["SignalOffset"], recorded);
  }
}

// With dimension symbols in the code, N elements are no part of N + 1 that the descriptor could name: `a`'s port is
// the whole variable, and no test can read it.
TEST(SubsystemInterfaces, AnOutportLaidOutInAnOutputOfAnotherSymbolicSizeIsLeftOutOfTests) {
  const json descriptor =
      TestBuild(withInterfaces(fmt::format(kLaidOutInTheCaller,
                                           fmt::arg("settings", R"("settings": {"symbolicDimensions": true},)"),
                                           fmt::arg("wide", R"(, "symbolicDims": ["N + 1"])"),
                                           fmt::arg("narrow", R"(, "symbolicDims": ["N"])"))))
          .descriptor();
  const json& a = findSubsystem(descriptor, "m/f/a");
  EXPECT_EQ(a.at("outports").at(0).at("implementation").at("kind"), "Variable");
  EXPECT_EQ(a.at("outports").at(0).at("implementation").at("identifier"), "rtb_wide");
  EXPECT_EQ(a.at("silUnsupportedPorts"), json::array({"m:9"}));
}

// Inside a For Each subsystem a signal is a plain array even where standard arrays hold the other matrices, so `f`'s
// ports and the variables that they read are of other types. Both hold the same N elements: each port is its whole
// variable, and tests can read it.
TEST(SubsystemInterfaces, APortOfTheSameSymbolicSizeAsItsVariableOfAnotherTypeIsTheWholeVariable) {
  const json descriptor = TestBuild(withInterfaces(R"("settings": {"symbolicDimensions": true},
      "irContext": {"staticMatrixContainerType": 2}, "dimensionSymbols": {"N": 3},
      "blocks": [
        {"name": "u", "type": "Inport", "outputs": [{"dims": [15]}]},
        {"name": "loop", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"dims": [15]}],
         "forEach": {"iterations": 5, "partitionedInputs": [0]}, "blocks": [
           {"name": "s", "type": "Inport", "outputs": [{"dims": [3]}]},
           {"name": "g", "type": "Gain", "inputs": ["s"], "outputs": [{"dims": [3], "symbolicDims": ["N"]}]},
           {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["g"],
            "outputs": [{"dims": [3], "symbolicDims": ["N"]}], "blocks": [
              {"name": "in", "type": "Inport", "outputs": [{"dims": [3], "symbolicDims": ["N"]}]},
              {"name": "h", "type": "Gain", "inputs": ["in"], "outputs": [{"dims": [3], "symbolicDims": ["N"]}]},
              {"name": "out", "type": "Outport", "inputs": ["h"]}]},
           {"name": "y", "type": "Outport", "inputs": ["f"]}]},
        {"name": "y", "type": "Outport", "inputs": ["loop"]}])"))
                              .descriptor();
  const json& f = findSubsystem(descriptor, "m/loop/f");
  for (const auto& [ports, member] : {std::pair("inports", "g"), std::pair("outports", "h")}) {
    SCOPED_TRACE(ports);
    const json& implementation = f.at(ports).at(0).at("implementation");
    EXPECT_EQ(implementation.at("kind"), "StructExpression");
    EXPECT_EQ(implementation.at("elementIdentifier"), member);
  }
  EXPECT_FALSE(f.contains("silUnsupportedPorts"));
}

// A port fed by one element of a bus is that member of the bus, and one fed from an array of buses is found in the
// entry that holds it: the depth-first index 8 of three buses of three elements each (the bus and its `a` and `b`) is
// `b` of entry 2, and 6 is the whole of entry 2. Behind an imported pointer, which points to the first entry, the same
// steps start from the pointer, and in an array of unbounded size too. A single bus of a symbolic size is held as an
// array of one entry, whose element is in its entry 0. Data of a custom class have no region to take
// the entry from: the element is left undescribed, as one of a single bus of that class is.
TEST(SubsystemInterfaces, APortFedByAnElementOfABusIsThatMemberOfTheEntryThatHoldsIt) {
  struct Case {
    std::string input;
    int busElement;
    std::string_view type;
    std::string_view access;
  };
  const std::string pointer = R"(, "storageClass": "ImportedExternPointer", "identifier": "pu")";
  for (const auto& [input, busElement, type, access] :
       {Case{pointer, 2, "Double real_T", "{PointerVariable pu}.b"},
        Case{fmt::format(R"(, "dims": [3]{})", pointer), 8, "Double real_T", "{PointerVariable pu}[2].b"},
        Case{fmt::format(R"(, "dims": [3]{})", pointer), 6, "Struct B", "{PointerVariable pu}[2]"},
        Case{R"(, "dims": [3])", 8, "Double real_T", "{StructExpression u}[2].b"},
        Case{R"(, "dims": ["Inf"])", 8, "Double real_T", "{StructExpression u}[2].b"},
        Case{R"(, "dims": [1], "symbolicDims": ["N"])", 2, "Double real_T", "{StructExpression u}[0].b"},
        Case{R"(, "dims": [3], "storageClass": "Custom", "identifier": "u")", 8, "Double real_T", ""}}) {
    SCOPED_TRACE(fmt::format("{} {}", input, busElement));
    const json descriptor = TestBuild(withInterfaces(fmt::format(R"(
      "settings": {{"symbolicDimensions": true}}, "dimensionSymbols": {{"N": 1}},
      "types": [{{"name": "B", "kind": "Bus", "elements": [{{"name": "a", "type": "double"}}, {{"name": "b", "type": "double"}}]}}],
      "blocks": [
        {{"name": "u", "type": "Inport", "outputs": [{{"type": "B"{}}}]}},
        {{"name": "ctl", "type": "SubSystem", "code": "function", "inputs": [{{"block": "u", "busElement": {}}}],
         "blocks": [
          {{"name": "x", "type": "Inport"}},
          {{"name": "y", "type": "Outport", "inputs": ["x"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["ctl"]}}
      ])",
                                                                 input, busElement)))
                                .descriptor();
    const json& port = findSubsystem(descriptor, "m/ctl").at("inports").at(0);
    EXPECT_EQ(port.at("type").at("ref"), type);
    EXPECT_EQ(port.contains("implementation") ? accessOf(port.at("implementation")) : "", access);
  }
}

// An element of a bus that nothing describes, its data being of a custom class, is not described either; its data are
// copied to the port from the bus.
TEST(SubsystemInterfaces, APortFedByAnElementOfAnUndescribedBusIsUndescribedAndCopiedFromTheBus) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "types": [{"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]}],
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"type": "B", "storageClass": "Custom", "identifier": "u"}]},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": [{"block": "u", "busElement": 2}], "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
        {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"))
                              .descriptor();
  const json& element = findSubsystem(descriptor, "m/ctl").at("inports").at(0);
  EXPECT_EQ(element.at("graphicalName"), "x");
  EXPECT_EQ(element.at("type").at("ref"), "Double real_T");
  EXPECT_FALSE(element.contains("implementation"));
  EXPECT_EQ(descriptor.at("dataCopyMap"), json::parse(R"({"m:1_0": [
    {"subsystemQID": "m:2", "destinationKind": 0, "index": 1, "elementIndex": -1}]})"));
}

// The model's default class is the automatic one to the descriptor: a port fed by data of either is their member of the
// block I/O structure.
TEST(SubsystemInterfaces, APortFedByDataOfTheModelsDefaultClassIsTheirMemberOfBlockIO) {
  for (const std::string_view storageClass : {"Auto", "ModelDefault"}) {
    const json descriptor = TestBuild(withInterfaces(fmt::format(R"(
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "pre", "type": "Gain", "inputs": ["u"], "outputs": [{{"storageClass": "{}"}}],
         "parameters": {{"Gain": {{"value": 2}}}}}},
        {{"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["pre"], "blocks": [
          {{"name": "x", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {{"Gain": {{"value": 2}}}}}},
          {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "o1", "type": "Outport", "inputs": ["ctl"]}}
      ])",
                                                                 storageClass)))
                                .descriptor();
    const json& member = findSubsystem(descriptor, "m/ctl").at("inports").at(0).at("implementation");
    EXPECT_EQ(member.at("kind"), "StructExpression") << storageClass;
    EXPECT_EQ(member.at("elementIdentifier"), "pre") << storageClass;
    EXPECT_EQ(member.at("baseRegion").at("identifier"), "m_B") << storageClass;
  }
}

// Where root ports are the model's individual arguments, a subsystem's port fed by one of them is that argument's own
// variable, and a local block output is its own variable.
TEST(SubsystemInterfaces, APortFedByARootArgumentIsTheArgumentsVariable) {
  const TestBuild build(withInterfaces(R"(
    "settings": {"embeddedTarget": true, "multiInstance": true, "rootIOPassing": "IndividualArguments"},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "ctl", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"));
  const json descriptor = build.descriptor();
  const json& root = descriptor.at("inports").at(0).at("implementation");
  EXPECT_EQ(root.at("kind"), "Variable");
  EXPECT_EQ(root.at("identifier"), "u");
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  EXPECT_EQ(ctl.at("inports").at(0).at("implementation"), json::parse(R"({"ref": "Variable u"})"));
  const json& output = ctl.at("outports").at(0).at("implementation");
  EXPECT_EQ(output.at("kind"), "Variable");
  EXPECT_EQ(output.at("identifier"), "rtb_g");
}

// In a referenced model the model's ports and parameter arguments are arguments of the model's function, which a
// function without arguments of its own takes in turn. The interface shows each as the model's variable of the
// argument's name, an output behind its pointer; the first function that takes one gives the variable to the others.
// The model's instance, where a function takes it, is none of these.
TEST(SubsystemInterfaces, InAReferencedModelTheModelsArgumentsAreItsVariables) {
  constexpr std::string_view kGainBy = R"([
    {"name": "x", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"variable": "Ki"}}},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])";
  const std::string model = withInterfaces(fmt::format(R"(
    "settings": {{"modelReferenceTarget": "Code", "embeddedTarget": true, "instancesAllowed": 1}},
    "workspace": {{"Ki": {{"value": 0.5, "modelArgument": true}}}},
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [{{}}, {{}}], "blocks": [
         {{"name": "x", "type": "Inport"}},
         {{"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {{"Gain": {{"variable": "Ki"}}}}}},
         {{"name": "y", "type": "Outport", "inputs": ["g"]}},
         {{"name": "again", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "twice", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": {0}}},
      {{"name": "w", "type": "Inport", "outputs": [{{"dims": [2]}}]}},
      {{"name": "wide", "type": "SubSystem", "code": "function", "inputs": ["w"], "outputs": [{{"dims": [2]}}],
       "blocks": [
         {{"name": "x", "type": "Inport", "outputs": [{{"dims": [2]}}]}},
         {{"name": "k", "type": "Gain", "inputs": ["x"], "outputs": [{{"dims": [2]}}]}},
         {{"name": "y", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": [{{"block": "ctl", "port": 0}}]}},
      {{"name": "outAgain", "type": "Outport", "inputs": [{{"block": "ctl", "port": 1}}]}},
      {{"name": "out2", "type": "Outport", "inputs": ["twice"]}},
      {{"name": "out3", "type": "Outport", "inputs": ["wide"]}}
    ])",
                                                       kGainBy));
  const json descriptor = TestBuild(model).descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  const json& output = ctl.at("outputFunctions").at(0);
  std::vector<std::string> arguments;
  for (const json& argument : output.at("prototype").at("arguments"))
    arguments.push_back(argument.at("name"));
  EXPECT_EQ(arguments, (std::vector<std::string>{"rtu_u", "rty_out", "rtp_Ki"}));

  const json& input = ctl.at("inports").at(0).at("implementation");
  EXPECT_EQ(input.at("kind"), "Variable");
  EXPECT_EQ(input.at("identifier"), "rtu_u");
  for (const char* key : {"declarationFile", "definitionFile"})
    EXPECT_EQ(input.at(key), "m.c") << key;
  EXPECT_EQ(input.at("owner"), "m");

  const json& result = ctl.at("outports").at(0).at("implementation");
  EXPECT_EQ(result.at("kind"), "PointerVariable");
  EXPECT_EQ(result.at("identifier"), "rty_out");
  EXPECT_EQ(result.at("owner"), "m");
  EXPECT_EQ(result.at("targetVariable").at("type"), json::parse(R"({"ref": "Double real_T"})"));
  // A second outport of the same output is the same pointer.
  EXPECT_EQ(ctl.at("outports").at(1).at("implementation"), json({{"ref", result.at("id")}}));

  const json& gain = ctl.at("parameters").at(0);
  EXPECT_EQ(gain.at("graphicalName"), "Ki");
  EXPECT_EQ(gain.at("qid"), ctl.at("qid"));
  EXPECT_EQ(gain.at("implementation").at("identifier"), "rtp_Ki");
  EXPECT_EQ(gain.at("implementation").at("owner"), "m");
  EXPECT_EQ(listOf(output, "directReads"), (std::vector<std::string>{"DataInterface x", "DataInterface Ki"}));
  EXPECT_EQ(listOf(output, "directWrites"), (std::vector<std::string>{"DataInterface y", "DataInterface again"}));
  // The caller passes the model's variables themselves: each argument is the port whose data it carries, and of two
  // outports that carry one output the later one, whose binding comes last.
  const json& passed = output.at("actualArgs");
  EXPECT_EQ(passed.at(0), json({{"ref", ctl.at("inports").at(0).at("id")}}));
  EXPECT_EQ(passed.at(1), json({{"ref", ctl.at("outports").at(1).at("id")}}));

  const json& twice = findSubsystem(descriptor, "m/twice");
  EXPECT_EQ(twice.at("inports").at(0).at("implementation"), json({{"ref", input.at("id")}}));
  EXPECT_EQ(twice.at("outports").at(0).at("implementation").at("identifier"), "rty_out2");

  // An input that the function may not change is of a read-only type there, and so is the model's variable.
  const json& wide = findSubsystem(descriptor, "m/wide").at("inports").at(0).at("implementation");
  EXPECT_EQ(wide.at("identifier"), "rtu_w");
  EXPECT_EQ(wide.at("type"), json::parse(R"({"ref": "Matrix const real_T[2]"})"));

  // Where the model takes its inputs by their addresses, the function takes the same addresses, which it only reads:
  // the argument and the model's variable are pointers to read-only data.
  std::string byAddress = model;
  const std::string_view single = R"("instancesAllowed": 1)";
  byAddress.replace(byAddress.find(single), single.size(),
                    R"("instancesAllowed": 1, "passRootInputsByReference": true)");
  const json addressed = findSubsystem(TestBuild(byAddress).descriptor(), "m/ctl");
  EXPECT_EQ(
      addressed.at("outputFunctions").at(0).at("prototype").at("arguments").at(0),
      json::parse(R"({"kind": "Argument", "name": "rtu_u", "ioType": 0, "type": {"ref": "Pointer const real_T"}})"));
  const json& pointer = addressed.at("inports").at(0).at("implementation");
  EXPECT_EQ(pointer.at("kind"), "PointerVariable");
  EXPECT_EQ(pointer.at("identifier"), "rtu_u");
  EXPECT_EQ(pointer.at("targetVariable").at("type"), json::parse(R"({"ref": "Double const real_T"})"));

  // Where the IR context keeps the arguments as they are, the ports are the model's inputs and outputs.
  const json kept = findSubsystem(
      TestBuild(model + R"(, "irContext": {"remapModelReferenceArguments": false})").descriptor(), "m/ctl");
  EXPECT_EQ(kept.at("inports").at(0).at("implementation").at("elementIdentifier"), "u");
  EXPECT_EQ(kept.at("outports").at(0).at("implementation").at("elementIdentifier"), "out");

  // Where the functions of non-inlined systems reach their data through the model's instance, they take it first: a
  // pointer to the opaque instance structure under the instance's name, which stands for none of the model's
  // arguments, so the ports stay the model's variables.
  std::string withInstance =
      model + R"(, "codeGenModel": {"simulationStructType": "BlkStruct", "simulationStructName": "S"})";
  withInstance.replace(withInstance.find(single), single.size(),
                       R"("instancesAllowed": 1, "nonInlinedSystemsUseRealTimeModel": true)");
  const json instanced = findSubsystem(TestBuild(withInstance).descriptor(), "m/ctl");
  const json& taken = instanced.at("outputFunctions").at(0).at("prototype").at("arguments");
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken.at(0),
            json::parse(R"({"kind": "Argument", "name": "S", "ioType": 2, "type": {"ref": "Pointer BlkStruct"}})"));
  EXPECT_EQ(taken.at(1).at("name"), "rtu_u");
  EXPECT_EQ(instanced.at("inports").at(0).at("implementation").at("identifier"), "rtu_u");
  EXPECT_EQ(instanced.at("inports").at(0).at("implementation").at("owner"), "m");
  EXPECT_EQ(instanced.at("outports").at(0).at("implementation").at("kind"), "PointerVariable");
  EXPECT_EQ(instanced.at("outports").at(0).at("implementation").at("identifier"), "rty_out");
  EXPECT_EQ(instanced.at("parameters").at(0).at("implementation").at("identifier"), "rtp_Ki");

  // The members of the model's class reach the instance without taking it, so the same systems of a class take only
  // their own arguments.
  std::string inClass = withInstance;
  inClass.replace(inClass.find(single), single.size(), R"("instancesAllowed": 1, "cppClass": true)");
  const json member = findSubsystem(TestBuild(inClass).descriptor(), "m/ctl");
  std::vector<std::string> memberArguments;
  for (const json& argument : member.at("outputFunctions").at(0).at("prototype").at("arguments"))
    memberArguments.push_back(argument.at("name"));
  EXPECT_EQ(memberArguments, (std::vector<std::string>{"rtu_u", "rty_out", "rtp_Ki"}));
  EXPECT_EQ(member.at("outports").at(0).at("implementation").at("identifier"), "rty_out");
}

// A function that takes the referenced model's inputs binds each to the data input of the subsystem that reads it,
// whichever input that is; an input that reaches the subsystem through no data input, such as its enable signal,
// binds to no port.
TEST(SubsystemInterfaces, AModelInputThatTheFunctionTakesBindsToTheInportThatReadsIt) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "settings": {"modelReferenceTarget": "Code", "embeddedTarget": true, "instancesAllowed": 1},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "v", "type": "Inport"},
      {"name": "e", "type": "Inport"},
      {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u", "v", "e"], "blocks": [
        {"name": "i", "type": "Inport"},
        {"name": "j", "type": "Inport"},
        {"name": "en", "type": "EnablePort"},
        {"name": "sum", "type": "Sum", "inputs": ["i", "j"]},
        {"name": "o", "type": "Outport", "inputs": ["sum"]}]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}
    ])"))
                              .descriptor();
  const json& s = findSubsystem(descriptor, "m/s");
  const json& output = s.at("outputFunctions").at(0);
  std::vector<std::string> arguments;
  for (const json& argument : output.at("prototype").at("arguments"))
    arguments.push_back(argument.at("name"));
  ASSERT_EQ(arguments, (std::vector<std::string>{"rtu_u", "rtu_v", "rtu_e", "rty_y"}));
  const json& passed = output.at("actualArgs");
  EXPECT_EQ(passed.at(0), json({{"ref", s.at("inports").at(0).at("id")}}));
  EXPECT_EQ(passed.at(1), json({{"ref", s.at("inports").at(1).at("id")}}));
  EXPECT_FALSE(passed.at(2).contains("ref"));
  EXPECT_EQ(passed.at(2).at("implementation").at("identifier"), "m_s_rtu_e");
}

// The functions of a subsystem that exists under a variant condition exist under it too. Where nothing of the subsystem
// has stated the condition before, its function states it, with the identifier of the subsystem's condition.
TEST(SubsystemInterfaces, TheFunctionsOfAConditionedSubsystemCarryItsCondition) {
  std::string model = example("variants", std::string(kInterfacesOn));
  const std::string_view inlined = R"("code":"auto","inputs":["in"],"name":"gentle")";
  ASSERT_NE(model.find(inlined), std::string::npos);
  model.replace(model.find(inlined), inlined.size(), R"("code":"function","inputs":["in"],"name":"gentle")");
  json withLone = json::parse(model);
  withLone["blocks"].push_back(json::parse(R"({"name": "lone", "type": "SubSystem", "code": "function",
    "variant": {"condition": "MODE == 3"}, "blocks": [
      {"name": "g", "type": "Ground"}, {"name": "t", "type": "Terminator", "inputs": ["g"]}]})"));
  const json descriptor = TestBuild(withLone.dump()).descriptor();
  const json& gentle = findSubsystem(descriptor, "variants/filter/gentle");
  const json& condition = gentle.at("inports").at(0).at("variantInfo");
  EXPECT_EQ(condition.at("codeCondition"), "MODE == 1");
  EXPECT_EQ(gentle.at("outputFunctions").at(0).at("variantInfo"), json({{"ref", condition.at("id")}}));

  const json& lone = findSubsystem(descriptor, "variants/lone");
  EXPECT_FALSE(lone.contains("inports"));
  const json& own = lone.at("outputFunctions").at(0).at("variantInfo");
  EXPECT_EQ(own.at("condition"), "MODE == 3");
  EXPECT_EQ(own.at("codeCondition"), "MODE == 3");
  EXPECT_EQ(own.at("active"), true);
  EXPECT_FALSE(own.at("uniqueId").get<std::string>().empty());
}

// In a class whose internal data have access methods, a subsystem's outport in block I/O is a member of what the
// class's method for block signals returns, and one whose data a work vector holds a member of what the method for work
// vectors returns; an inport fed by a root input is that input's member.
TEST(SubsystemInterfaces, InAClassWithAccessMethodsBlockIOIsReachedThroughItsGetMethod) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "settings": {"cppClass": true, "embeddedTarget": true, "localBlockOutputs": false},
    "cppMapping": {"className": "Ctl", "internalData": {"method": "Method", "visibility": "private"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "ctl", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
         {"name": "d", "type": "UnitDelay", "inputs": ["x"], "parameters": {"InitialCondition": {"value": 0}},
          "dworks": [{"name": "DSTATE", "state": true}], "outputs": [{"heldByDWork": 0}]},
         {"name": "y", "type": "Outport", "inputs": ["g"]},
         {"name": "z", "type": "Outport", "inputs": ["d"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]},
      {"name": "out2", "type": "Outport", "inputs": [{"block": "ctl", "port": 1}]}
    ])"))
                              .descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  EXPECT_EQ(ctl.at("inports").at(0).at("implementation"), json::parse(R"({"ref": "StructExpression u"})"));
  const json& member = ctl.at("outports").at(0).at("implementation");
  EXPECT_EQ(member.at("kind"), "StructExpression");
  EXPECT_EQ(member.at("elementIdentifier"), "g");
  EXPECT_EQ(member.at("baseRegion").at("kind"), "ClassMethodExpression");
  EXPECT_EQ(member.at("baseRegion").at("getMethod"), "getBlockSignals");

  const json& state = ctl.at("outports").at(1).at("implementation");
  EXPECT_EQ(state.at("elementIdentifier"), "d_DSTATE");
  EXPECT_EQ(state.at("baseRegion").at("baseRegion").at("kind"), "ClassMethodExpression");
  EXPECT_EQ(state.at("baseRegion").at("baseRegion").at("getMethod"), "getDWork");
}

// In multitasking code a subsystem that runs at two rates has an output function per task, each with the timing of
// its task's rate and only the accesses of that task's blocks.
TEST(SubsystemInterfaces, EachTaskHasAnOutputFunctionOfItsOwn) {
  const TestBuild build(withInterfaces(R"(
    "rates": [{"period": 0.01}, {"period": 0.1}],
    "tasking": {"multiTasking": true},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "v", "type": "Inport", "rate": 1},
      {"name": "sub", "type": "SubSystem", "code": "function", "inputs": ["u", "v"], "blocks": [
         {"name": "a", "type": "Inport"},
         {"name": "b", "type": "Inport"},
         {"name": "fast", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"value": 2}}},
         {"name": "slow", "type": "Gain", "inputs": ["b"], "rate": 1, "parameters": {"Gain": {"value": 3}}},
         {"name": "x", "type": "Outport", "inputs": ["fast"]},
         {"name": "y", "type": "Outport", "inputs": ["slow"]}
      ]},
      {"name": "o1", "type": "Outport", "inputs": [{"block": "sub", "port": 0}]},
      {"name": "o2", "type": "Outport", "inputs": [{"block": "sub", "port": 1}]}
    ])"));
  const json descriptor = build.descriptor();
  const json& outputs = findSubsystem(descriptor, "m/sub").at("outputFunctions");
  ASSERT_EQ(outputs.size(), 2u);
  // The ports' accesses; the gains' outputs and parameters follow them.
  const auto accessesOf = [](const json& function, std::string_view list) {
    const std::set<std::string> ports{"DataInterface a", "DataInterface b", "DataInterface x", "DataInterface y"};
    std::vector<std::string> accessed;
    std::ranges::copy_if(listOf(function, list), std::back_inserter(accessed),
                         [&](const std::string& name) { return ports.contains(name); });
    return accessed;
  };
  for (const auto& [index, timing, input, output] : {std::tuple{0, "Timing 0", "DataInterface a", "DataInterface x"},
                                                     std::tuple{1, "Timing 1", "DataInterface b", "DataInterface y"}}) {
    const json& function = outputs.at(index);
    EXPECT_EQ(function.at("timing").at("ref"), timing) << index;
    EXPECT_EQ(accessesOf(function, "directReads"), std::vector<std::string>{input}) << index;
    EXPECT_EQ(accessesOf(function, "directWrites"), std::vector<std::string>{output}) << index;
  }
  EXPECT_NE(outputs.at(0).at("prototype").at("name"), outputs.at(1).at("prototype").at("name"));
}

// What the derivative of a block reads is an access of the subsystem's derivative function, which the interface lists
// among no functions of its own: the interface is the same as where the derivative reads nothing.
TEST(SubsystemInterfaces, ADerivativeThatReadsModelDataAddsNoAccessToAnyFunction) {
  const auto modelWith = [](bool feedsDerivative) {
    return withInterfaces(fmt::format(R"(
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "sub", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
         {{"name": "a", "type": "Inport"}},
         {{"name": "g", "type": "Gain", "inputs": ["a"], "parameters": {{"Gain": {{"value": 2}}}},
          "outputs": [{{"testPoint": true}}]}},
         {{"name": "x", "type": "Integrator", "continuousStates": 1,
          "inputs": [{{"block": "g", "feedsDerivative": {}}}]}},
         {{"name": "y", "type": "Outport", "inputs": ["x"]}}
      ]}},
      {{"name": "o", "type": "Outport", "inputs": ["sub"]}}
    ])",
                                      feedsDerivative));
  };
  const TestBuild build(modelWith(true));
  const CG::Var* gain = build.compiled()->blockIO.find(build.block("sub/g")->getOutputPort(0))->cgVar;
  std::vector<std::string> readers;
  for (const auto& access :
       build.model()->getCGModel()->getModelVarToFunctionMap()->getFcnsForModelVar(gain, build.block("sub")))
    if (access.isRead)
      readers.push_back(access.function->name());
  EXPECT_THAT(readers, testing::ElementsAre("m_sub", "m_sub_Deriv"));

  // The fact is part of the subsystem's contents, so only the checksum tells the two apart.
  const auto interfaceOf = [](const TestBuild& model) {
    json interface = findSubsystem(model.descriptor(), "m/sub");
    interface.erase("checksum");
    return interface;
  };
  const json reading = interfaceOf(build);
  EXPECT_THAT(listOf(reading.at("outputFunctions").at(0), "directReads"), testing::Contains("DataInterface g"));
  EXPECT_EQ(reading, interfaceOf(TestBuild(modelWith(false))));
}

// Only the first instance of a reused function has variables of its own inside. A port fed by the output of a later
// instance, which no buffer takes over because it is read at two rates, is that instance's output in the block I/O
// of the caller, not the first instance's.
TEST(SubsystemInterfaces, APortFedByALaterInstanceOfAReusedFunctionIsThatInstancesOutput) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "rates": [{"period": 0.01}, {"period": 0.1}],
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "f1", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "f2", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "h", "type": "SubSystem", "code": "function", "inputs": ["f2"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 3}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "slow", "type": "Gain", "rate": 1, "inputs": ["f2"]},
      {"name": "o1", "type": "Outport", "inputs": ["f1"]},
      {"name": "o2", "type": "Outport", "inputs": ["h"]},
      {"name": "o3", "type": "Outport", "inputs": ["slow"]}
    ])"))
                              .descriptor();
  // The global block I/O of f2's gain, which the slow gain reads too.
  const json& fed = findSubsystem(descriptor, "m/h").at("inports").at(0).at("implementation");
  EXPECT_EQ(fed.at("kind"), "StructExpression");
  EXPECT_EQ(fed.at("elementIdentifier"), "g");
  EXPECT_EQ(fed.at("baseRegion").at("identifier"), "m_B");
}

// A root input that a layout block reads as well stays the model's input, which is where a subsystem's port finds it.
TEST(SubsystemInterfaces, APortFedByARootInputThatALayoutBlockReadsIsTheInput) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"]},
         {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["u", "f"], "outputs": [{"dims": [2]}]},
      {"name": "o", "type": "Outport", "inputs": ["cat"]}
    ])"))
                              .descriptor();
  // The model's input u, which the root inport describes.
  EXPECT_EQ(findSubsystem(descriptor, "m/f").at("inports").at(0).at("implementation"),
            json::parse(R"({"ref": "StructExpression u"})"));
  EXPECT_EQ(descriptor.at("inports").at(0).at("implementation").at("baseRegion").at("identifier"), "m_U");
}

// An output that the engine writes into the buffer of a layout block around no function is read there by a subsystem:
// `g` lies after the two elements of `twice` in `wide`, so `r` reads it from element 2 and `p`, fed by `g`'s second
// element, reads element 3. The record of each reader's input names the same element of that buffer.
TEST(SubsystemInterfaces, APortFedByAnOutputInTheBufferOfARootLayoutBlockIsWhereItLiesThere) {
  TestBuild build(withInterfaces(R"(
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "twice", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2], "inLayoutMemory": true}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2], "inLayoutMemory": true}]},
      {"name": "wide", "type": "Concatenate", "memoryLayout": true, "inputs": ["twice", "g"], "outputs": [{"dims": [4]}]},
      {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["g"], "outputs": [{"dims": [2]}], "blocks": [
         {"name": "in", "type": "Inport", "outputs": [{"dims": [2]}]},
         {"name": "k", "type": "Gain", "inputs": ["in"], "outputs": [{"dims": [2]}]},
         {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "p", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "g", "start": 1, "width": 1}],
       "blocks": [
         {"name": "in", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["in"]},
         {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["wide"]},
      {"name": "y2", "type": "Outport", "inputs": ["r"]},
      {"name": "y3", "type": "Outport", "inputs": ["p"]}
    ])"));
  const json descriptor = build.descriptor();
  for (const auto& [path, offset, type, recorded] :
       {std::tuple("r", 2, "Matrix real_T[2]", "[2:3]"), std::tuple("p", 3, "Double real_T", "[3]")}) {
    SCOPED_TRACE(path);
    const json& read = findSubsystem(descriptor, fmt::format("m/{}", path)).at("inports").at(0).at("implementation");
    EXPECT_EQ(read.at("kind"), "ArrayExpression");
    EXPECT_EQ(read.at("offset"), offset);
    EXPECT_EQ(read.at("type").at("ref"), type);
    // The variable is written out where it is first named, and referred to after.
    const json& base = read.at("baseRegion");
    EXPECT_EQ(base.contains("ref") ? base.at("ref") : base.at("id"), "Variable rtb_wide");

    const Record& input = build.records().find("Block", "Name", fmt::format("<Root>/{}", path)).child("DataInputPort");
    EXPECT_EQ(input["SignalOffset"], recorded);
  }
}

// A bus element of an output that lies in a wider variable as one of its entries is that member of the entry, which the
// record of its input names as its offset. `f` lays the bus outputs of `first` and `second` out as the two entries of
// its own output; at the root the engine writes them into the buffer of the layout block `pairs`. In both the first
// entry is `first`'s bus; `s` and `t` read `second`'s two elements, `x` and `y` of the second entry, and `w` the
// whole of it.
TEST(SubsystemInterfaces, APortFedByABusElementOfAnOutputInAWiderVariableIsTheEntryThatHoldsIt) {
  constexpr std::string_view laidOutByTheCaller = R"(
    "types": [{"name": "Pair", "kind": "Bus", "elements": [{"name": "x", "type": "double"}, {"name": "y", "type": "double"}]}],
    "blocks": [
      {"name": "v", "type": "Inport", "outputs": [{"type": "Pair"}]},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["v"],
       "outputs": [{"type": "Pair", "dims": [2]}, {}, {}, {"type": "Pair"}],
       "blocks": [
        {"name": "bus", "type": "Inport", "outputs": [{"type": "Pair"}]},
        {"name": "first", "type": "SubSystem", "code": "reusable", "inputs": ["bus"], "outputs": [{"type": "Pair"}],
         "blocks": [
          {"name": "in", "type": "Inport", "outputs": [{"type": "Pair"}]},
          {"name": "copy", "type": "SignalConversion", "inputs": ["in"], "outputs": [{"type": "Pair"}]},
          {"name": "out", "type": "Outport", "inputs": ["copy"]}]},
        {"name": "second", "type": "SubSystem", "code": "reusable", "inputs": ["bus"], "outputs": [{"type": "Pair"}],
         "blocks": [
          {"name": "in", "type": "Inport", "outputs": [{"type": "Pair"}]},
          {"name": "copy", "type": "SignalConversion", "inputs": ["in"], "outputs": [{"type": "Pair"}]},
          {"name": "out", "type": "Outport", "inputs": ["copy"]}]},
        {"name": "buses", "type": "Concatenate", "memoryLayout": true, "inputs": ["first", "second"],
         "outputs": [{"type": "Pair", "dims": [2]}]},
        {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "second", "busElement": 1}],
         "blocks": [
          {"name": "in", "type": "Inport"},
          {"name": "g", "type": "Gain", "inputs": ["in"]},
          {"name": "out", "type": "Outport", "inputs": ["g"]}]},
        {"name": "t", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "second", "busElement": 2}],
         "blocks": [
          {"name": "in", "type": "Inport"},
          {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 3}}},
          {"name": "out", "type": "Outport", "inputs": ["g"]}]},
        {"name": "w", "type": "SubSystem", "code": "reusable", "inputs": ["second"], "outputs": [{"type": "Pair"}],
         "blocks": [
          {"name": "in", "type": "Inport", "outputs": [{"type": "Pair"}]},
          {"name": "out", "type": "Outport", "inputs": ["in"]}]},
        {"name": "out", "type": "Outport", "inputs": ["buses"]},
        {"name": "out2", "type": "Outport", "inputs": ["s"]},
        {"name": "out3", "type": "Outport", "inputs": ["t"]},
        {"name": "out4", "type": "Outport", "inputs": ["w"]}]},
      {"name": "y", "type": "Outport", "inputs": [{"block": "f", "port": 0}]},
      {"name": "y2", "type": "Outport", "inputs": [{"block": "f", "port": 1}]},
      {"name": "y3", "type": "Outport", "inputs": [{"block": "f", "port": 2}]},
      {"name": "y4", "type": "Outport", "inputs": [{"block": "f", "port": 3}]}
    ])";
  constexpr std::string_view inTheBufferOfALayoutBlock = R"(
    "types": [{"name": "Pair", "kind": "Bus", "elements": [{"name": "x", "type": "double"}, {"name": "y", "type": "double"}]}],
    "blocks": [
      {"name": "b", "type": "Inport", "outputs": [{"type": "Pair"}]},
      {"name": "first", "type": "SignalConversion", "inputs": ["b"], "outputs": [{"type": "Pair", "inLayoutMemory": true}]},
      {"name": "second", "type": "SignalConversion", "inputs": ["b"], "outputs": [{"type": "Pair", "inLayoutMemory": true}]},
      {"name": "two", "type": "Concatenate", "inputs": ["b", "b"], "outputs": [{"type": "Pair", "dims": [2], "inLayoutMemory": true}]},
      {"name": "pairs", "type": "Concatenate", "memoryLayout": true, "inputs": ["first", "second", "two"],
       "outputs": [{"type": "Pair", "dims": [4]}]},
      {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "second", "busElement": 1}], "blocks": [
         {"name": "in", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["in"]},
         {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "t", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "second", "busElement": 2}], "blocks": [
         {"name": "in", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 3}}},
         {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "w", "type": "SubSystem", "code": "reusable", "inputs": ["second"], "blocks": [
         {"name": "in", "type": "Inport", "outputs": [{"type": "Pair"}]},
         {"name": "out", "type": "Outport", "inputs": ["in"]}]},
      {"name": "e", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "two", "busElement": 5}], "blocks": [
         {"name": "in", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 4}}},
         {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["pairs"]},
      {"name": "y2", "type": "Outport", "inputs": ["s"]},
      {"name": "y3", "type": "Outport", "inputs": ["t"]},
      {"name": "y4", "type": "Outport", "inputs": ["w"]},
      {"name": "y5", "type": "Outport", "inputs": ["e"]}
    ])";
  for (const auto& [model, system, recorded, variable] :
       {std::tuple(laidOutByTheCaller, "m/f", "<S1>", "rtb_buses"),
        std::tuple(inTheBufferOfALayoutBlock, "m", "<Root>", "rtb_pairs")}) {
    SCOPED_TRACE(variable);
    TestBuild build(withInterfaces(model));
    const json descriptor = build.descriptor();
    for (const auto& [reader, element] : {std::pair("s", "x"), std::pair("t", "y")}) {
      SCOPED_TRACE(reader);
      const json& read =
          findSubsystem(descriptor, fmt::format("{}/{}", system, reader)).at("inports").at(0).at("implementation");
      EXPECT_EQ(accessOf(read), fmt::format("{{Variable {}}}[1].{}", variable, element));
      const Record& input =
          build.records().find("Block", "Name", fmt::format("{}/{}", recorded, reader)).child("DataInputPort");
      EXPECT_EQ(input["SignalOffset"], "[1]");
    }
    // A reader of the whole bus is the entry itself.
    const json& whole = findSubsystem(descriptor, fmt::format("{}/w", system)).at("inports").at(0);
    EXPECT_EQ(whole.at("type").at("ref"), "Struct Pair");
    EXPECT_EQ(accessOf(whole.at("implementation")), fmt::format("{{Variable {}}}[1]", variable));
  }

  // An output that is itself an array of buses starts at its first entry in the buffer: `e` reads `y` of the second
  // entry of `two`, which the buffer holds after the buses of `first` and `second`.
  const json descriptor = TestBuild(withInterfaces(inTheBufferOfALayoutBlock)).descriptor();
  EXPECT_EQ(accessOf(findSubsystem(descriptor, "m/e").at("inports").at(0).at("implementation")),
            "{Variable rtb_pairs}[3].y");

  // `n` reads `inner` of `second`, the second entry of `outers`, which is that member of the entry. A `Pair` in the
  // buffer of `Outer` buses would be an entry of another type than the array's, which the loader refuses.
  constexpr std::string_view nested = R"(
    "types": [
      {{"name": "Pair", "kind": "Bus", "elements": [{{"name": "x", "type": "double"}}, {{"name": "y", "type": "double"}}]}},
      {{"name": "Outer", "kind": "Bus", "elements": [{{"name": "inner", "type": "Pair"}}, {{"name": "z", "type": "double"}}]}}],
    "blocks": [
      {{"name": "b", "type": "Inport", "outputs": [{{"type": "Outer"}}]}},
      {{"name": "first", "type": "SignalConversion", "inputs": ["b"], "outputs": [{{"type": "Outer", "inLayoutMemory": true}}]}},
      {{"name": "second", "type": "SignalConversion", "inputs": ["b"], "outputs": [{{"type": "{second}", "inLayoutMemory": true}}]}},
      {{"name": "outers", "type": "Concatenate", "memoryLayout": true, "inputs": ["first", "second"],
       "outputs": [{{"type": "Outer", "dims": [2]}}]}},
      {{"name": "n", "type": "SubSystem", "code": "reusable", "inputs": [{read}], "blocks": [
         {{"name": "in", "type": "Inport", "outputs": [{{"type": "Pair"}}]}},
         {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["outers"]}},
      {{"name": "y2", "type": "Outport", "inputs": ["n"]}}
    ])";
  const json built = TestBuild(withInterfaces(fmt::format(nested, fmt::arg("second", "Outer"),
                                                          fmt::arg("read", R"({"block": "second", "busElement": 1})"))))
                         .descriptor();
  const json& port = findSubsystem(built, "m/n").at("inports").at(0);
  EXPECT_EQ(port.at("type").at("ref"), "Struct Pair");
  EXPECT_EQ(accessOf(port.at("implementation")), "{Variable rtb_outers}[1].inner");
  EXPECT_THAT(
      loadErrorOf(withInterfaces(fmt::format(nested, fmt::arg("second", "Pair"), fmt::arg("read", R"("second")")))),
      testing::HasSubstr("$.blocks[3].outputs[0].type: a memory-layout block holds its inputs in its output, of "
                         "the type Outer, but input 1 is of the type Pair"));
}

// Only an output that the engine writes into a layout block's buffer lies where the layout places it. `d` keeps its
// own buffer, which `wide` copies, and is held in its work vector: the part of it that `r` reads starts that variable,
// and the one that `q` reads lies in it.
TEST(SubsystemInterfaces, APortFedByNoWholeOutputInTheBufferOfALayoutBlockStartsItsWiderVariable) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "twice", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4]}]},
      {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true, "width": 4, "dims": [4]}],
       "outputs": [{"dims": [4], "heldByDWork": 0}]},
      {"name": "wide", "type": "Concatenate", "memoryLayout": true, "inputs": ["twice", "d"], "outputs": [{"dims": [8]}]},
      {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "d", "start": 0, "width": 2}],
       "outputs": [{"dims": [2]}], "blocks": [
         {"name": "in", "type": "Inport", "outputs": [{"dims": [2]}]},
         {"name": "k", "type": "Gain", "inputs": ["in"], "outputs": [{"dims": [2]}]},
         {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "q", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "d", "start": 1, "width": 1}],
       "blocks": [
         {"name": "in", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 3}}},
         {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["wide"]},
      {"name": "y2", "type": "Outport", "inputs": ["r"]},
      {"name": "y3", "type": "Outport", "inputs": ["q"]}
    ])"))
                              .descriptor();
  // `q`, fed by `d`'s second element, reads that element of the work vector.
  for (const auto& [path, offset] : {std::pair("m/r", 0), std::pair("m/q", 1)}) {
    SCOPED_TRACE(path);
    const json& held = findSubsystem(descriptor, path).at("inports").at(0).at("implementation");
    EXPECT_EQ(held.at("kind"), "ArrayExpression");
    EXPECT_EQ(held.at("offset"), offset);
    const json& base = held.at("baseRegion");
    EXPECT_EQ(base.contains("ref") ? base.at("ref") : base.at("id"), "StructExpression d_DSTATE");
  }
}

// A reusable function takes the ports as arguments: the caller passes the port data.
TEST(SubsystemInterfaces, AReusableFunctionTakesItsPortsAsArguments) {
  const TestBuild build(example("cruise"));
  const json descriptor = build.descriptor();
  const json& filter = findSubsystem(descriptor, "cruise/target filter");
  const json& step = filter.at("outputFunctions").at(0);
  const json& arguments = step.at("prototype").at("arguments");
  // The function's own work vectors and parameters follow the ports.
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[0].at("ioType"), 0);
  EXPECT_EQ(arguments[1].at("ioType"), 2);
  EXPECT_EQ(arguments[2].at("name"), "localDW");
  EXPECT_EQ(arguments[3].at("name"), "localP");
  const std::vector<std::string> actualArgs = listOf(step, "actualArgs");
  ASSERT_EQ(actualArgs.size(), 4u);
  EXPECT_EQ(std::vector(actualArgs.begin(), actualArgs.begin() + 2),
            (std::vector<std::string>{"DataInterface raw", "DataInterface smooth"}));
  EXPECT_EQ(step.at("prototype").at("declarationFile"), "cruise.h");
  EXPECT_EQ(step.at("prototype").at("definitionFile"), "cruise.c");

  // A parameter belongs to the subsystems around its block, and the function that runs the block reads it.
  const json& controller = findSubsystem(descriptor, "cruise/controller");
  EXPECT_EQ(listOf(controller, "parameters"), std::vector<std::string>{"DataInterface Kp"});
  EXPECT_THAT(listOf(controller.at("outputFunctions").at(0), "directReads"), testing::Contains("DataInterface Kp"));

  // A parameter that the descriptor leaves out, its name being none of those that it describes, is no parameter of a
  // subsystem either.
  const json filtered = findSubsystem(TestBuild(example("cruise", R"("irContext": {"parameterCaptureFilter": true,
                                        "capturedParameterNames": ["Ki"], "excludeRejectedParameterNames": true})"))
                                          .descriptor(),
                                      "cruise/controller");
  EXPECT_FALSE(filtered.contains("parameters"));
  EXPECT_THAT(listOf(filtered.at("outputFunctions").at(0), "directReads"),
              testing::Not(testing::Contains("DataInterface Kp")));
}

// Where no buffer gathers a port of two regions, each region is an argument of its own, and the caller passes that
// element of the port. The argument after a region that takes a part of its source is also described by that whole
// source, which must be copied when the interface cannot address it. A mask parameter is passed as the workspace
// variable that it names, and a single scalar output is returned.
TEST(SubsystemInterfaces, EachArgumentOfAReusableFunctionIsWhatItCarries) {
  const TestBuild build(R"(
    "settings": {"embeddedTarget": true, "exportFunctions": true},
    "features": {"ZVBCGCodeInfoSubsystemInterface": 1, "ZVBCGSubsysReturnByValue": 2},
    "workspace": {"K": {"value": 4}},
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "b", "type": "Inport"},
      {"name": "pre", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4], "storageClass": "Custom"}],
       "parameters": {"Gain": {"value": 2}}},
      {"name": "rf", "type": "SubSystem", "code": "reusable",
       "inputs": [{"sources": [{"block": "pre", "start": 1, "width": 2}, "b"]}], "parameters": {"k": {"variable": "K"}},
       "blocks": [
         {"name": "x", "type": "Inport", "outputs": [{"dims": [3]}]},
         {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"dims": [3]}], "irCapable": true,
          "parameters": {"Gain": {"variable": "k"}}},
         {"name": "s", "type": "Sum", "inputs": ["g"], "irCapable": true},
         {"name": "y", "type": "Outport", "inputs": ["s"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["rf"]}
    ])");
  const json descriptor = build.descriptor();
  const json& rf = findSubsystem(descriptor, "m/rf");
  const json& step = rf.at("outputFunctions").at(0);
  const json& prototype = step.at("prototype");
  std::vector<std::pair<std::string, int>> arguments;
  for (const json& argument : prototype.at("arguments"))
    arguments.emplace_back(argument.at("name"), argument.at("ioType"));
  EXPECT_EQ(arguments, (std::vector<std::pair<std::string, int>>{{"rtu_x", 0}, {"rtu_x_p", 0}, {"rtp_k", 2}}));
  EXPECT_EQ(prototype.at("return").at("ioType"), 2);

  const json& regions = rf.at("inports").at(0).at("implementation").at("elements");
  const json& actualArgs = step.at("actualArgs");
  ASSERT_EQ(actualArgs.size(), 3u);
  for (const int position : {0, 1}) {
    EXPECT_EQ(actualArgs[position].at("graphicalName"), "x") << position;
    const json& element = regions.at(position);
    EXPECT_EQ(actualArgs[position].at("implementation").at("ref"),
              element.contains("ref") ? element.at("ref") : element.at("id"))
        << position;
  }
  EXPECT_EQ(actualArgs[2], json::parse(R"({"ref": "DataInterface K"})"));
  EXPECT_EQ(step.at("actualReturn"), json::parse(R"({"ref": "DataInterface y"})"));

  EXPECT_EQ(descriptor.at("dataCopyMap"), json::parse(R"({"m:3_0": [
    {"subsystemQID": "m:4", "destinationKind": 0, "index": 1, "collectionElement": true, "elementIndex": 1},
    {"subsystemQID": "m:4", "destinationKind": 2, "index": 2, "elementIndex": -1, "functionName": "m_rf"}]})"));
}

// The port lists leave out a grounded port, so the ports after it move up; each argument still carries its own port,
// and the argument of the grounded input, the other instance's, keeps the variable made for it.
TEST(SubsystemInterfaces, AnArgumentCarriesItsOwnPortWhereAGroundedPortIsLeftOut) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "v", "type": "Inport"},
      {"name": "rf", "type": "SubSystem", "code": "reusable", "inputs": [null, "v"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "z", "type": "Inport"},
         {"name": "s", "type": "Sum", "inputs": ["x", "z"]},
         {"name": "none", "type": "Outport", "inputs": [null]},
         {"name": "y", "type": "Outport", "inputs": ["s"]}
      ]},
      {"name": "rf2", "type": "SubSystem", "code": "reusable", "inputs": ["u", "v"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "z", "type": "Inport"},
         {"name": "s", "type": "Sum", "inputs": ["x", "z"]},
         {"name": "none", "type": "Outport", "inputs": [null]},
         {"name": "y", "type": "Outport", "inputs": ["s"]}
      ]},
      {"name": "out0", "type": "Outport", "inputs": ["rf"]},
      {"name": "out", "type": "Outport", "inputs": [{"block": "rf", "port": 1}]},
      {"name": "out2", "type": "Outport", "inputs": [{"block": "rf2", "port": 1}]}
    ])"))
                              .descriptor();
  const json& rf = findSubsystem(descriptor, "m/rf");
  EXPECT_EQ(listOf(rf, "inports"), std::vector<std::string>{"z"});
  EXPECT_EQ(listOf(rf, "outports"), std::vector<std::string>{"y"});
  const json& step = rf.at("outputFunctions").at(0);
  std::vector<std::string> arguments;
  for (const json& argument : step.at("prototype").at("arguments"))
    arguments.push_back(argument.at("name"));
  EXPECT_EQ(arguments, (std::vector<std::string>{"rtu_x", "rtu_z", "rty_y"}));
  const json& actualArgs = step.at("actualArgs");
  ASSERT_EQ(actualArgs.size(), 3u);
  EXPECT_EQ(actualArgs[0].at("implementation").at("identifier"), "m_rf_rtu_x");
  EXPECT_EQ(actualArgs[1], json::parse(R"({"ref": "DataInterface z"})"));
  EXPECT_EQ(actualArgs[2], json::parse(R"({"ref": "DataInterface y"})"));
}

// Where the whole source of a port's first region is a local block output, which has no entry of its own, nothing
// describes the argument after that region by the source: it carries its own region, and nothing is copied.
TEST(SubsystemInterfaces, AnArgumentAfterAPartOfALocalOutputCarriesItsOwnRegion) {
  const json descriptor = TestBuild(R"(
    "settings": {"embeddedTarget": true, "exportFunctions": true},
    "features": {"ZVBCGCodeInfoSubsystemInterface": 1},
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "b", "type": "Inport"},
      {"name": "pre", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4]}], "parameters": {"Gain": {"value": 2}}},
      {"name": "rf", "type": "SubSystem", "code": "reusable",
       "inputs": [{"sources": [{"block": "pre", "start": 1, "width": 2}, "b"]}], "blocks": [
         {"name": "x", "type": "Inport", "outputs": [{"dims": [3]}]},
         {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"dims": [3]}], "irCapable": true,
          "parameters": {"Gain": {"value": 5}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["rf"]}
    ])")
                              .descriptor();
  const json& rf = findSubsystem(descriptor, "m/rf");
  const json& regions = rf.at("inports").at(0).at("implementation").at("elements");
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(regions[0].at("baseRegion").at("identifier"), "rtb_pre");
  const json& actualArgs = rf.at("outputFunctions").at(0).at("actualArgs");
  ASSERT_EQ(actualArgs.size(), 4u);
  EXPECT_EQ(actualArgs[0].at("implementation"), json::parse(R"({"ref": "ArrayExpression"})"));
  EXPECT_EQ(actualArgs[1].at("implementation"), json::parse(R"({"ref": "StructExpression b"})"));
  EXPECT_FALSE(descriptor.contains("dataCopyMap"));
}

// A message that travels through a service has no variable in the model. A port fed by it alone has no data to point
// at; in a port of several regions it is left out of the collection, and the argument of its region carries the port
// without data, while the port itself still says where its other regions lie.
TEST(SubsystemInterfaces, AMessageThroughAServiceIsNoDataOfThePortsThatItFeeds) {
  const json descriptor = TestBuild(R"(
    "settings": {"embeddedTarget": true, "exportFunctions": true},
    "features": {"ServiceFunctions": 1, "ZVBCGCodeInfoSubsystemInterface": 1},
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "b", "type": "Inport"},
      {"name": "request", "type": "Inport", "outputs": [{"message": true}], "allowServiceAccess": true},
      {"name": "pre", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4]}], "parameters": {"Gain": {"value": 2}}},
      {"name": "rf", "type": "SubSystem", "code": "reusable",
       "inputs": [{"sources": [{"block": "pre", "start": 1, "width": 2}, "b", "request"]}], "blocks": [
         {"name": "x", "type": "Inport", "outputs": [{"dims": [4]}]},
         {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"dims": [4]}], "irCapable": true,
          "parameters": {"Gain": {"value": 5}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["request"], "outputs": [{"message": true}],
       "blocks": [
         {"name": "m", "type": "Inport", "outputs": [{"message": true}]},
         {"name": "echo", "type": "Outport", "inputs": ["m"]}]},
      {"name": "out", "type": "Outport", "inputs": ["rf"]},
      {"name": "reply", "type": "Outport", "inputs": ["f"]}],
    "servicePorts": [{"key": {"block": "request", "side": "Output"}, "name": "port", "interfaceType": "Iface",
                      "isFunctionPort": true}])")
                              .descriptor();
  const json& f = findSubsystem(descriptor, "m/f");
  EXPECT_EQ(listOf(f, "inports"), (std::vector<std::string>{"m"}));
  EXPECT_FALSE(f.at("inports").at(0).contains("implementation"));
  EXPECT_EQ(listOf(f, "outports"), (std::vector<std::string>{"echo"}));
  EXPECT_FALSE(f.at("outports").at(0).contains("implementation"));

  const json& rf = findSubsystem(descriptor, "m/rf");
  const json& x = rf.at("inports").at(0).at("implementation");
  EXPECT_EQ(x.at("kind"), "TypedCollection");
  ASSERT_EQ(x.at("elements").size(), 2u);
  EXPECT_EQ(x.at("elements")[0].at("baseRegion").at("identifier"), "rtb_pre");
  EXPECT_EQ(x.at("elements")[1], json::parse(R"({"ref": "StructExpression b"})"));
  EXPECT_EQ(x.at("regionInfo"), json::parse(R"([{"start": 1, "width": 2}, {"start": 0, "width": 1}])"));
  const json& actualArgs = rf.at("outputFunctions").at(0).at("actualArgs");
  ASSERT_EQ(actualArgs.size(), 5u);
  EXPECT_EQ(actualArgs[0].at("implementation"), json::parse(R"({"ref": "ArrayExpression"})"));
  EXPECT_EQ(actualArgs[1].at("implementation"), json::parse(R"({"ref": "StructExpression b"})"));
  EXPECT_EQ(actualArgs[2].at("graphicalName"), "x");
  EXPECT_FALSE(actualArgs[2].contains("implementation"));
}

// A port whose first region is grounded is left out, and no argument carries it: the argument of its whole source
// finds no data there, so each argument keeps the variable made for it.
TEST(SubsystemInterfaces, AnArgumentOfAPortWhoseFirstRegionIsGroundedCarriesNoPort) {
  const json descriptor = TestBuild(R"(
    "features": {"ZVBCGCodeInfoSubsystemInterface": 1},
    "settings": {"embeddedTarget": true, "exportFunctions": true},
    "blocks": [
      {"name": "b", "type": "Inport"},
      {"name": "gnd", "type": "Ground", "outputs": [{"dims": [2]}]},
      {"name": "ctl", "type": "SubSystem", "code": "reusable",
       "inputs": [{"sources": [{"block": "gnd", "start": 1, "width": 1}, "b"]}], "blocks": [
         {"name": "pair", "type": "Inport", "outputs": [{"dims": [2]}]},
         {"name": "g", "type": "Gain", "inputs": ["pair"], "outputs": [{"dims": [2]}],
          "parameters": {"Gain": {"value": 2}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])")
                              .descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  EXPECT_FALSE(ctl.contains("inports"));
  const json& step = ctl.at("outputFunctions").at(0);
  const json& arguments = step.at("prototype").at("arguments");
  const json& actualArgs = step.at("actualArgs");
  ASSERT_EQ(arguments.size(), 4u);
  ASSERT_EQ(actualArgs.size(), 4u);
  for (const int position : {0, 1}) {
    EXPECT_EQ(arguments[position].at("ioType"), 0) << position;
    EXPECT_EQ(actualArgs[position].at("implementation").at("identifier"),
              "m_ctl_" + arguments[position].at("name").get<std::string>())
        << position;
  }
  EXPECT_FALSE(descriptor.contains("dataCopyMap"));
}

// The signal of an enable input that the subsystem reads is an argument of its own, but no data port's: the caller
// passes the variable made for it, while the port lists the enable input.
TEST(SubsystemInterfaces, AnArgumentThatCarriesAnEnableSignalCarriesNoPort) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "e", "type": "Inport"},
      {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": ["u", "e"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "on", "type": "EnablePort"},
         {"name": "g", "type": "Sum", "inputs": ["x", "on"]},
         {"name": "y", "type": "Outport", "inputs": ["g"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["s"]}
    ])"))
                              .descriptor();
  const json& s = findSubsystem(descriptor, "m/s");
  EXPECT_EQ(listOf(s, "inports"), (std::vector<std::string>{"x", "on"}));
  const json& step = s.at("outputFunctions").at(0);
  const json& arguments = step.at("prototype").at("arguments");
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments[1].at("name"), "rtu_x");
  const json& actualArgs = step.at("actualArgs");
  ASSERT_EQ(actualArgs.size(), 3u);
  EXPECT_EQ(actualArgs[0].at("implementation").at("identifier"), "m_s_" + arguments[0].at("name").get<std::string>());
  EXPECT_EQ(actualArgs[1], json::parse(R"({"ref": "DataInterface x"})"));
  EXPECT_EQ(actualArgs[2], json::parse(R"({"ref": "DataInterface y"})"));
}

// An outport of two regions is a collection of both, and each output argument carries the element of its own region.
TEST(SubsystemInterfaces, EachOutputArgumentOfAnOutportOfTwoRegionsCarriesItsRegion) {
  const json descriptor = TestBuild(R"(
    "settings": {"embeddedTarget": true, "exportFunctions": true},
    "features": {"ZVBCGCodeInfoSubsystemInterface": 1},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "rf", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "irCapable": true, "parameters": {"Gain": {"value": 3}}},
         {"name": "k", "type": "Gain", "inputs": ["x"], "irCapable": true, "parameters": {"Gain": {"value": 4}}},
         {"name": "y", "type": "Outport", "inputs": [{"sources": ["g", "k"]}]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["rf"]}
    ])")
                              .descriptor();
  const json& rf = findSubsystem(descriptor, "m/rf");
  const json& y = rf.at("outports").at(0).at("implementation");
  ASSERT_EQ(y.at("kind"), "TypedCollection");
  const json& elements = y.at("elements");
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].at("identifier"), "rtb_g");
  EXPECT_EQ(elements[1].at("identifier"), "rtb_k");

  const json& step = rf.at("outputFunctions").at(0);
  const json& arguments = step.at("prototype").at("arguments");
  const json& actualArgs = step.at("actualArgs");
  ASSERT_EQ(arguments.size(), 4u);
  ASSERT_EQ(actualArgs.size(), 4u);
  for (const int position : {1, 2}) {
    EXPECT_EQ(arguments[position].at("ioType"), 2) << position;
    EXPECT_EQ(actualArgs[position].at("graphicalName"), "y") << position;
  }
  EXPECT_EQ(actualArgs[1].at("implementation"), json::parse(R"({"ref": "Variable rtb_g"})"));
  EXPECT_EQ(actualArgs[2].at("implementation"), json::parse(R"({"ref": "Variable rtb_k"})"));
}

// An output that two outports write, one of them through a subsystem inside that passes it on, is one argument: it
// carries each of the two outports in turn, the later one last, and the inner subsystem's outport not at all.
TEST(SubsystemInterfaces, AnOutputArgumentThatTwoOutportsWriteCarriesTheLaterOne) {
  const json descriptor = TestBuild(R"(
    "settings": {"embeddedTarget": true, "exportFunctions": true},
    "features": {"ZVBCGCodeInfoSubsystemInterface": 1},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "rf", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 3}}},
         {"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["g"], "blocks": [
            {"name": "i", "type": "Inport"},
            {"name": "o", "type": "Outport", "inputs": ["i"]}]},
         {"name": "y", "type": "Outport", "inputs": ["g"]},
         {"name": "w", "type": "Outport", "inputs": ["inner"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["rf"]},
      {"name": "out2", "type": "Outport", "inputs": [{"block": "rf", "port": 1}]}
    ])")
                              .descriptor();
  const json& rf = findSubsystem(descriptor, "m/rf");
  EXPECT_EQ(listOf(rf, "outports"), (std::vector<std::string>{"y", "w"}));
  const json& step = rf.at("outputFunctions").at(0);
  const json& arguments = step.at("prototype").at("arguments");
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments[1].at("ioType"), 2);
  const json& actualArgs = step.at("actualArgs");
  ASSERT_EQ(actualArgs.size(), 3u);
  EXPECT_EQ(actualArgs[1], json::parse(R"({"ref": "DataInterface w"})"));
}

// A returned output whose data the interface cannot address, being of a custom storage class, is still what the
// function returns; its data are copied to the port.
TEST(SubsystemInterfaces, AReturnedOutputOfACustomClassIsStillTheReturn) {
  const json descriptor = TestBuild(R"(
    "settings": {"embeddedTarget": true, "exportFunctions": true},
    "features": {"ZVBCGCodeInfoSubsystemInterface": 1, "ZVBCGSubsysReturnByValue": 2},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "rf", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "irCapable": true, "outputs": [{"storageClass": "Custom"}],
          "parameters": {"Gain": {"value": 3}}},
         {"name": "y", "type": "Outport", "inputs": ["g"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["rf"]}
    ])")
                              .descriptor();
  const json& rf = findSubsystem(descriptor, "m/rf");
  EXPECT_FALSE(rf.at("outports").at(0).contains("implementation"));
  const json& step = rf.at("outputFunctions").at(0);
  EXPECT_EQ(step.at("prototype").at("return").at("name"), "rty_y");
  EXPECT_EQ(step.at("actualReturn"), json::parse(R"({"ref": "DataInterface y"})"));
  EXPECT_EQ(descriptor.at("dataCopyMap"), json::parse(R"({"m:4_0": [
    {"subsystemQID": "m:2", "destinationKind": 1, "index": 1, "elementIndex": -1}]})"));
}

// The output that a function returns is what its caller gets back, and each other output is the argument that takes its
// place, whichever of the two is returned and whether the instance of the model comes first.
TEST(SubsystemInterfaces, TheReturnedOutputIsTheReturnWhereverItStandsAmongTheOutputs) {
  struct Case {
    int returned;
    bool takesInstance;
    std::vector<std::string> arguments;
  };
  for (const Case& c : {
           Case{0, false, {"rtu_in", "rty_o1"}},
           Case{1, false, {"rtu_in", "rty_o0"}},
           Case{0, true, {"S", "rtu_in", "rty_o1"}},
           Case{1, true, {"S", "rtu_in", "rty_o0"}},
       }) {
    SCOPED_TRACE(fmt::format("output {} returned, instance {}", c.returned, c.takesInstance));
    const json descriptor = TestBuild(fmt::format(R"(
      "settings": {{"embeddedTarget": true, "nonInlinedSystemsUseRealTimeModel": {}}},
      "features": {{"ZVBCGCodeInfoSubsystemInterface": 1, "ZVBCGSubsysReturnByValue": 1}},
      "codeGenModel": {{"simulationStructType": "BlkStruct", "simulationStructName": "S"}},
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "returnArgument": {},
         "outputs": [{{}}, {{}}], "blocks": [
           {{"name": "in", "type": "Inport"}},
           {{"name": "g", "type": "Gain", "inputs": ["in"]}}, {{"name": "h", "type": "Gain", "inputs": ["in"]}},
           {{"name": "o0", "type": "Outport", "inputs": ["g"]}}, {{"name": "o1", "type": "Outport", "inputs": ["h"]}}]}},
        {{"name": "y0", "type": "Outport", "inputs": [{{"block": "f", "port": 0}}]}},
        {{"name": "y1", "type": "Outport", "inputs": [{{"block": "f", "port": 1}}]}}
      ])",
                                                  c.takesInstance, c.returned))
                                .descriptor();
    const json& step = findSubsystem(descriptor, "m/f").at("outputFunctions").at(0);
    std::vector<std::string> arguments;
    for (const json& argument : step.at("prototype").at("arguments"))
      arguments.push_back(argument.at("name"));
    EXPECT_EQ(arguments, c.arguments);
    EXPECT_EQ(step.at("prototype").at("return").at("name"), fmt::format("rty_o{}", c.returned));

    const json& actualArgs = step.at("actualArgs");
    ASSERT_EQ(actualArgs.size(), c.arguments.size());
    EXPECT_EQ(actualArgs.at(actualArgs.size() - 2), json({{"ref", "DataInterface in"}}));
    EXPECT_EQ(actualArgs.back(), json({{"ref", fmt::format("DataInterface o{}", 1 - c.returned)}}));
    EXPECT_EQ(step.at("actualReturn"), json({{"ref", fmt::format("DataInterface o{}", c.returned)}}));
  }

  // Where the returned output and the one that takes its place are the two regions of one outport, the caller gets the
  // first region back and passes the second as the argument. Where two outports of both regions write them, in either
  // order and the second one wider, each argument carries its region of the later outport: the earlier outport's
  // region at the later one's place of the returned value is wider than the value and is never returned.
  const struct {
    std::string_view outputs;
    std::string_view outports;
    std::string_view port;
    std::string_view readers = "";
  } kRegionCases[] = {
      {R"([{}])", R"({"name": "o", "type": "Outport", "inputs": [{"sources": ["g", "h"]}]})", "o"},
      {R"([{"dims": [3]}, {"dims": [3]}])", R"({"name": "o1", "type": "Outport", "inputs": [{"sources": ["g", "h"]}]},
         {"name": "o2", "type": "Outport", "inputs": [{"sources": ["h", "g"]}]})",
       "o2", R"(, {"name": "y2", "type": "Outport", "inputs": [{"block": "f", "port": 1}]})"},
  };
  for (const auto& [outputs, outports, port, readers] : kRegionCases) {
    SCOPED_TRACE(port);
    const bool isWide = port == "o2";
    const json descriptor = TestBuild(fmt::format(R"(
      "settings": {{"embeddedTarget": true}},
      "features": {{"ZVBCGCodeInfoSubsystemInterface": 1, "ZVBCGSubsysReturnByValue": 1}},
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "returnArgument": 0, "outputs": {},
         "blocks": [
           {{"name": "in", "type": "Inport"}},
           {{"name": "g", "type": "Gain", "inputs": ["in"]}},
           {{"name": "h", "type": "Gain", "inputs": ["in"], "outputs": [{{"dims": [{}]}}]}},
           {}]}},
        {{"name": "y", "type": "Outport", "inputs": ["f"]}}{}
      ])",
                                                  outputs, isWide ? 2 : 1, outports, readers))
                                .descriptor();
    const json& step = findSubsystem(descriptor, "m/f").at("outputFunctions").at(0);
    const json& actualArgs = step.at("actualArgs");
    ASSERT_EQ(actualArgs.size(), 2u);
    EXPECT_EQ(actualArgs[1].at("graphicalName"), port);
    EXPECT_EQ(actualArgs[1].at("implementation"), json::parse(R"({"ref": "Variable rtb_h"})"));
    EXPECT_EQ(step.at("actualReturn").at("graphicalName"), port);
    EXPECT_EQ(step.at("actualReturn").at("implementation"), json::parse(R"({"ref": "Variable rtb_g"})"));
  }
}

// A reusable function takes the sizes of a variable-size input as an argument of its own, and its caller passes the
// work vector in which the block that makes the signal keeps them, which belongs to the subsystem around both.
TEST(SubsystemInterfaces, TheSizesOfAVariableSizeInputArePassedAsTheWorkVectorThatHoldsThem) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "settings": {"embeddedTarget": true},
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "F", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "w", "type": "Inport", "outputs": [{"dims": [4]}]},
        {"name": "v", "type": "Gain", "inputs": ["w"], "parameters": {"Gain": {"value": 2}},
         "outputs": [{"dims": [4], "variableSize": true}]},
        {"name": "R", "type": "SubSystem", "code": "reusable", "inputs": ["v"], "blocks": [
          {"name": "i", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
          {"name": "k", "type": "Gain", "inputs": ["i"], "parameters": {"Gain": {"value": 3}},
           "outputs": [{"dims": [4], "variableSize": true, "sizesFromInput": 0}]},
          {"name": "o", "type": "Outport", "inputs": ["k"]}
        ]},
        {"name": "z", "type": "Outport", "inputs": ["R"]}
      ]},
      {"name": "y", "type": "Outport", "inputs": ["F"]}
    ])"))
                              .descriptor();
  const json& step = findSubsystem(descriptor, "m/F/R").at("outputFunctions").at(0);
  std::vector<std::string> arguments;
  for (const json& argument : step.at("prototype").at("arguments"))
    arguments.push_back(argument.at("name"));
  const auto sizes = std::ranges::find(arguments, "rtu_i_DIMS1");
  ASSERT_NE(sizes, arguments.end());
  const json& passed = step.at("actualArgs").at(sizes - arguments.begin());
  EXPECT_EQ(passed.contains("ref") ? passed.at("ref") : passed.at("id"), "DataInterface DIMS1");
  EXPECT_THAT(listOf(findSubsystem(descriptor, "m/F"), "dworks"),
              testing::Contains(testing::AnyOf("DIMS1", "DataInterface DIMS1")));
}

// A state belongs to the subsystem that holds it and to those around it, a data store to every subsystem whose blocks
// use it, once. Start and SystemInitialize share the initialize list, and each function keeps its own accesses.
/// A store at the root that a subsystem writes and a subsystem inside it reads twice; the inner one holds a state.
std::string nestedStoreModel(std::string_view storageClass) {
  std::string model = R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "store", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "type": "double", "width": 1, "storageClass": "$storage"}],
       "parameters": {"InitialValue": {"value": 1}}},
      {"name": "outer", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "write", "type": "DataStoreWrite", "inputs": ["x"], "outputs": [], "dataStore": {"memory": "store"}},
        {"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["x"], "system": {"methods": {"start": true}},
         "blocks": [
           {"name": "w", "type": "Inport"},
           {"name": "read", "type": "DataStoreRead", "dataStore": {"memory": "store"}},
           {"name": "again", "type": "DataStoreRead", "dataStore": {"memory": "store"}},
           {"name": "sum", "type": "Sum", "inputs": ["w", "read", "again"]},
           {"name": "last", "type": "UnitDelay", "inputs": ["sum"], "parameters": {"InitialCondition": {"value": 0}},
            "dworks": [{"name": "DSTATE", "state": true}]},
           {"name": "o", "type": "Outport", "inputs": ["last"]}
        ]},
        {"name": "p", "type": "Outport", "inputs": ["inner"]}
      ]},
      {"name": "y", "type": "Outport", "inputs": ["outer"]}
    ])";
  model.replace(model.find("$storage"), std::string_view("$storage").size(), storageClass);
  return withInterfaces(model);
}

TEST(SubsystemInterfaces, ModelDataGoesToTheSubsystemsThatUseIt) {
  const TestBuild build(nestedStoreModel("Auto"));
  const json descriptor = build.descriptor();
  const json& inner = findSubsystem(descriptor, "m/outer/inner");
  const json& outer = findSubsystem(descriptor, "m/outer");
  EXPECT_THAT(listOf(inner, "dworks"), testing::UnorderedElementsAre("DSTATE", "DSM"));
  EXPECT_THAT(listOf(outer, "dworks"), testing::UnorderedElementsAre("DataInterface DSTATE", "DataInterface DSM"));
  // The store has its own entry, so it is not one of the data stores that a subsystem lists.
  EXPECT_FALSE(inner.contains("dataStores"));

  const json& initialize = inner.at("initializeFunctions");
  ASSERT_EQ(initialize.size(), 2u);
  EXPECT_EQ(initialize[1].at("timing").at("ref"), "Timing Constant");
  EXPECT_EQ(initialize[0].at("prototype").at("name"), "m_inner_Start");
  EXPECT_FALSE(initialize[0].contains("directWrites"));
  EXPECT_EQ(initialize[1].at("prototype").at("name"), "m_inner_Init");
  EXPECT_EQ(listOf(initialize[1], "directWrites"), std::vector<std::string>{"DataInterface DSTATE"});
  EXPECT_THAT(listOf(inner.at("outputFunctions").at(0), "directReads"),
              testing::UnorderedElementsAre("DataInterface w", "DataInterface DSTATE", "DataInterface DSM",
                                            "DataInterface Dialog:InitialCondition"));

  // A store of the inner subsystem's own lies in both subsystems, like the state beside it.
  std::string local = nestedStoreModel("Auto");
  const std::string_view reader = R"({"name": "again", "type": "DataStoreRead", "dataStore": {"memory": "store"}},)";
  local.replace(local.find(reader), reader.size(), R"(
    {"name": "own", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 2}},
     "dworks": [{"name": "OWN", "type": "double", "width": 1}]},
    {"name": "again", "type": "DataStoreRead", "dataStore": {"memory": "outer/inner/own"}},)");
  const json withOwnStore = TestBuild(local).descriptor();
  EXPECT_THAT(listOf(findSubsystem(withOwnStore, "m/outer/inner"), "dworks"),
              testing::UnorderedElementsAre("DSTATE", "DSM", "OWN"));
  EXPECT_THAT(listOf(findSubsystem(withOwnStore, "m/outer"), "dworks"),
              testing::UnorderedElementsAre("DataInterface DSTATE", "DataInterface DSM", "DataInterface OWN"));
}

// Where the library controls the prototype of its code, that code runs in an instance that its functions take first:
// a pointer to the opaque instance structure under the instance's name, which is no data of the subsystem.
TEST(SubsystemInterfaces, InLibraryCodeWithAControlledPrototypeTheFunctionsTakeTheInstanceFirst) {
  const json descriptor = TestBuild(std::string(R"(
    "name": "filters", "settings": {"embeddedTarget": true, "sharedFunctions": true},
    "libraryCode": {"isLibrary": true},
    "features": {"ZVBCGCodeInfoSubsystemInterface": 1, "EnableSubsystemInterfaceForB2BTesting": 1,
                 "LibraryCodeGenFPC": 1},
    "codeGenModel": {"simulationStructType": "BlkStruct", "simulationStructName": "S"},
    "codeMapping": {"entryPoints": [{"kind": "Step", "namingRule": "lowpass_step"}],
      "stepArguments": [{"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "y"},
                        {"category": "Pointer", "objectType": "Inport", "portNum": 0, "argName": "u"}]},
    )") + std::string(kLowpassLibraryBlocks))
                              .descriptor();
  const json& lowpass = findSubsystem(descriptor, "filters/lowpass");
  const json& step = lowpass.at("outputFunctions").at(0);
  const json& arguments = step.at("prototype").at("arguments");
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments.at(0), json::parse(R"({"kind": "Argument", "name": "S", "ioType": 2,
                                               "type": {"ref": "Pointer BlkStruct"}})"));
  EXPECT_EQ(arguments.at(1).at("name"), "rtu_raw");
  EXPECT_EQ(arguments.at(2).at("name"), "rty_smooth");
  EXPECT_FALSE(lowpass.contains("internalData"));
  EXPECT_EQ(step.at("actualArgs").at(1), json::parse(R"({"ref": "DataInterface raw"})"));
}

// The shared code of a library subsystem has no model around it: a port's data live in what the caller passes.
TEST(SubsystemInterfaces, InLibraryCodeAPortLivesInItsArgument) {
  const TestBuild build(withInterfaces(R"(
    "settings": {"embeddedTarget": true, "sharedFunctions": true},
    "libraryCode": {"libraries": {"filters": "filters"},
                    "harness": {"libraryBlock": "filters/lowpass", "componentUnderTest": "filter"}},
    "blocks": [
      {"name": "filter", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
       "referenceBlock": "filters/lowpass", "inputs": ["u"], "blocks": [
         {"name": "raw", "type": "Inport"},
         {"name": "half", "type": "Gain", "inputs": ["raw"], "parameters": {"Gain": {"value": 0.5}}},
         {"name": "smooth", "type": "Outport", "inputs": ["half"]}
      ]},
      {"name": "u", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["filter"]}
    ])"));
  const json descriptor = build.descriptor();
  const json& filter = findSubsystem(descriptor, "m/filter");
  const json& step = filter.at("outputFunctions").at(0);
  const std::string function = step.at("prototype").at("name");
  // The ports come first; the function's parameters follow them.
  const std::vector<std::string> actualArgs = listOf(step, "actualArgs");
  ASSERT_GE(actualArgs.size(), 2u);
  EXPECT_EQ(std::vector(actualArgs.begin(), actualArgs.begin() + 2),
            (std::vector<std::string>{"DataInterface raw", "DataInterface smooth"}));

  // The output argument is a pointer, so the data that it passes are the variable it points to.
  const json& smooth = filter.at("outports").at(0).at("implementation");
  EXPECT_EQ(smooth.at("kind"), "PointerVariable");
  EXPECT_EQ(smooth.at("identifier"), function + "_ptr_rty_smooth");
  EXPECT_EQ(smooth.at("targetVariable").at("identifier"), function + "_rty_smooth");
}

// In library code the argument that holds a frame-based port's data holds frames too.
TEST(SubsystemInterfaces, InLibraryCodeTheArgumentOfAFramePortHoldsFrames) {
  const TestBuild build(withInterfaces(R"(
    "settings": {"embeddedTarget": true, "sharedFunctions": true},
    "libraryCode": {"libraries": {"filters": "filters"},
                    "harness": {"libraryBlock": "filters/lowpass", "componentUnderTest": "filter"}},
    "blocks": [
      {"name": "filter", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
       "referenceBlock": "filters/lowpass", "inputs": ["u"], "blocks": [
         {"name": "raw", "type": "Inport", "outputs": [{"dims": [2], "frame": true}]},
         {"name": "half", "type": "Gain", "inputs": ["raw"], "outputs": [{"dims": [2], "frame": true}],
          "parameters": {"Gain": {"value": 0.5}}},
         {"name": "smooth", "type": "Outport", "inputs": ["half"]}
      ]},
      {"name": "u", "type": "Inport", "outputs": [{"dims": [2], "frame": true}]},
      {"name": "y", "type": "Outport", "inputs": ["filter"]}
    ])"));
  const json descriptor = build.descriptor();
  const json& filter = findSubsystem(descriptor, "m/filter");
  const std::string function = filter.at("outputFunctions").at(0).at("prototype").at("name");
  const json& raw = filter.at("inports").at(0).at("implementation");
  EXPECT_EQ(raw.at("identifier"), function + "_rtu_raw");
  // The argument is read only, so its frame type is a type of its own.
  EXPECT_EQ(raw.at("type").at("kind"), "Matrix");
  EXPECT_EQ(raw.at("type").at("dims"), json::array({2}));
  EXPECT_EQ(raw.at("type").value("frameData", false), true);
}

// In library code a port that takes a part of its source is that part of the argument that carries the whole source.
// (The component under test is the model's first block.)
TEST(SubsystemInterfaces, InLibraryCodeAPartOfASourceIsAnElementOfItsArgument) {
  const TestBuild build(withInterfaces(R"(
    "settings": {"embeddedTarget": true, "sharedFunctions": true},
    "libraryCode": {"libraries": {"filters": "filters"},
                    "harness": {"libraryBlock": "filters/lowpass", "componentUnderTest": "filter"}},
    "blocks": [
      {"name": "filter", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
       "referenceBlock": "filters/lowpass", "inputs": [{"block": "u", "start": 1, "width": 2}], "blocks": [
         {"name": "raw", "type": "Inport", "outputs": [{"dims": [2]}]},
         {"name": "half", "type": "Gain", "inputs": ["raw"], "outputs": [{"dims": [2]}],
          "parameters": {"Gain": {"value": 0.5}}},
         {"name": "smooth", "type": "Outport", "inputs": ["half"]}
      ]},
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "y", "type": "Outport", "inputs": ["filter"]}
    ])"));
  const json descriptor = build.descriptor();
  const json& filter = findSubsystem(descriptor, "m/filter");
  const std::string function = filter.at("outputFunctions").at(0).at("prototype").at("name");
  const json& element = filter.at("inports").at(0).at("implementation");
  EXPECT_EQ(element.at("kind"), "ArrayExpression");
  EXPECT_EQ(element.at("offset"), 1);
  EXPECT_EQ(element.at("baseRegion").at("identifier"), function + "_rtu_raw");
}

// In library code a port of two regions is its first region alone, which the interface cannot test by itself: here an
// element of the argument that carries that region's whole source. The argument of the later region is described by
// that whole source, whose data then lie in that same argument.
TEST(SubsystemInterfaces, InLibraryCodeThePortOfTwoRegionsIsItsFirstAndTheLaterArgumentItsWholeSource) {
  const TestBuild build(withInterfaces(R"(
    "settings": {"embeddedTarget": true, "sharedFunctions": true, "exportFunctions": true},
    "libraryCode": {"libraries": {"filters": "filters"},
                    "harness": {"libraryBlock": "filters/lowpass", "componentUnderTest": "filter"}},
    "blocks": [
      {"name": "filter", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
       "referenceBlock": "filters/lowpass", "inputs": [{"sources": [{"block": "u", "start": 1, "width": 2}, "b"]}],
       "blocks": [
         {"name": "raw", "type": "Inport", "outputs": [{"dims": [3]}]},
         {"name": "half", "type": "Gain", "inputs": ["raw"], "outputs": [{"dims": [3]}],
          "parameters": {"Gain": {"value": 0.5}}},
         {"name": "smooth", "type": "Outport", "inputs": ["half"]}
      ]},
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "b", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["filter"]}
    ])"));
  const json descriptor = build.descriptor();
  const json& filter = findSubsystem(descriptor, "m/filter");
  const json& step = filter.at("outputFunctions").at(0);
  const std::string function = step.at("prototype").at("name");
  const json& element = filter.at("inports").at(0).at("implementation");
  EXPECT_EQ(element.at("kind"), "ArrayExpression");
  EXPECT_EQ(element.at("offset"), 1);
  EXPECT_EQ(element.at("baseRegion").at("identifier"), function + "_rtu_raw");
  EXPECT_EQ(filter.at("silUnsupportedPorts"), json::array({"m:2"}));

  const json& later = step.at("actualArgs").at(1);
  EXPECT_EQ(later.at("graphicalName"), "u");
  EXPECT_EQ(later.at("implementation"), json({{"ref", element.at("baseRegion").at("id")}}));
}

// In library code a subsystem whose outports all lie in block I/O is reached through the pointers to its local regions,
// not bound port by port. A sibling without such arguments keeps its outports where they are, even though the shared
// function before it declared both pointers: its block I/O is neither renamed after the pointer nor rebased onto the
// function's work vectors, and the function's own block I/O pointer keeps its target.
TEST(SubsystemInterfaces, InLibraryCodeOnlyAFunctionThatTakesTheLocalRegionsIsBoundThroughThem) {
  const TestBuild build(R"(
    "features": {"ZVBCGCodeInfoSubsystemInterface": 1, "EnableSubsystemInterfaceForB2BTesting": 1},
    "settings": {"embeddedTarget": true, "sharedFunctions": true, "localBlockOutputs": false},
    "libraryCode": {"libraries": {"filters": "filters"},
                    "harness": {"libraryBlock": "filters/lowpass", "componentUnderTest": "filter"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "filter", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
       "referenceBlock": "filters/lowpass", "inputs": ["u"], "blocks": [
         {"name": "raw", "type": "Inport"},
         {"name": "mid", "type": "Gain", "inputs": ["raw"], "parameters": {"Gain": {"value": 0.25}}},
         {"name": "last", "type": "UnitDelay", "inputs": ["mid"], "parameters": {"InitialCondition": {"value": 0}},
          "dworks": [{"name": "DSTATE", "state": true}]},
         {"name": "held", "type": "Outport", "inputs": ["last"]}
      ]},
      {"name": "other", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
         {"name": "a", "type": "Inport"},
         {"name": "d", "type": "UnitDelay", "inputs": ["a"], "parameters": {"InitialCondition": {"value": 0}},
          "dworks": [{"name": "DSTATE", "state": true}]},
         {"name": "b", "type": "Outport", "inputs": ["d"]}
      ]},
      {"name": "y", "type": "Outport", "inputs": ["filter"]},
      {"name": "w", "type": "Outport", "inputs": ["other"]}
    ])");
  const json descriptor = build.descriptor();
  const json& filter = findSubsystem(descriptor, "m/filter");
  std::vector<std::string> arguments;
  for (const json& argument : filter.at("outputFunctions").at(0).at("prototype").at("arguments"))
    arguments.push_back(argument.at("name"));
  ASSERT_THAT(arguments, testing::IsSupersetOf({"localB", "localDW"}));
  for (const json& pointer : filter.at("internalData")) {
    const json& implementation = pointer.at("implementation");
    ASSERT_EQ(implementation.at("kind"), "PointerVariable");
    EXPECT_TRUE(implementation.contains("targetVariable")) << implementation.at("identifier");
  }

  const json& other = findSubsystem(descriptor, "m/other");
  EXPECT_FALSE(other.at("outputFunctions").at(0).at("prototype").contains("arguments"));
  const json& held = other.at("outports").at(0).at("implementation");
  EXPECT_EQ(held.at("kind"), "StructExpression");
  EXPECT_EQ(held.at("elementIdentifier"), "d");
  EXPECT_EQ(held.at("baseRegion").dump(), R"({"ref":"Variable m_B"})");
}

// An output that the engine keeps in the block I/O of its system is no argument: where every outport of a library
// subsystem lies in its local regions, the block I/O pointer points at the structure around the outports, named after
// the pointer, and an outport that a work vector holds is a member of what the work-vector pointer points at. Where no
// outport lies in block I/O, the block I/O pointer points at nothing.
TEST(SubsystemInterfaces, InLibraryCodeOutportsKeptInTheirSystemAreReachedThroughTheLocalRegions) {
  const auto idOf = [](const json& region) { return region.contains("ref") ? region.at("ref") : region.at("id"); };
  const auto internalEntry = [](const json& subsystem, std::string_view argument) {
    for (const json& entry : subsystem.at("internalData"))
      if (entry.contains("implementation") &&
          entry.at("implementation").at("identifier").get<std::string>().ends_with(fmt::format("_ptr_{}", argument)))
        return entry;
    return json();
  };
  const auto library = [](std::string_view settings, std::string_view blocks, std::string_view more,
                          std::string_view sections = "") {
    return fmt::format(R"(
    "features": {{"ZVBCGCodeInfoSubsystemInterface": 1, "EnableSubsystemInterfaceForB2BTesting": 1}},
    "settings": {{"embeddedTarget": true, "sharedFunctions": true, {}}}, {}
    "libraryCode": {{"libraries": {{"filters": "filters"}},
                    "harness": {{"libraryBlock": "filters/lowpass", "componentUnderTest": "filter"}}}},
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "filter", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
       "referenceBlock": "filters/lowpass", "inputs": ["u"], "blocks": [
         {{"name": "raw", "type": "Inport"}}, {}]}},
      {}
      {{"name": "y", "type": "Outport", "inputs": ["filter"]}}
    ])",
                       settings, sections, blocks, more);
  };

  // The outport reads a block output kept in block I/O, whole or an element of it; a later subsystem without data
  // outports changes nothing.
  constexpr std::string_view kWholeOutput = R"(
         {"name": "pre", "type": "Gain", "inputs": ["raw"], "parameters": {"Gain": {"value": 0.5}}},
         {"name": "mid", "type": "Gain", "inputs": ["pre"], "outputs": [{"keptInSystem": true}],
          "parameters": {"Gain": {"value": 0.25}}},
         {"name": "held", "type": "Outport", "inputs": ["mid"]})";
  constexpr std::string_view kElement = R"(
         {"name": "pre", "type": "Gain", "inputs": ["raw"], "parameters": {"Gain": {"value": 0.5}}},
         {"name": "mid", "type": "Mux", "inputs": ["pre", "raw"], "outputs": [{"keptInSystem": true, "dims": [2]}]},
         {"name": "held", "type": "Outport", "inputs": [{"block": "mid", "start": 1, "width": 1}]})";
  for (const bool isElement : {false, true}) {
    SCOPED_TRACE(isElement);
    const json kept = TestBuild(library(R"("localBlockOutputs": false)", isElement ? kElement : kWholeOutput, R"(
      {"name": "idle", "type": "SubSystem", "code": "function", "blocks": [
         {"name": "g", "type": "Ground"}, {"name": "z", "type": "Outport", "inputs": ["g"]}]},
      {"name": "w", "type": "Outport", "inputs": ["idle"]},)"))
                          .descriptor();
    const json& filter = findSubsystem(kept, "m/filter");
    const json* held = &filter.at("outports").at(0).at("implementation");
    if (isElement) {
      EXPECT_EQ(held->at("kind"), "ArrayExpression");
      EXPECT_EQ(held->at("offset"), 1);
      held = &held->at("baseRegion");
    }
    EXPECT_EQ(held->at("kind"), "StructExpression");
    EXPECT_EQ(held->at("elementIdentifier"), "mid");
    EXPECT_EQ(idOf(held->at("baseRegion")), "Variable m_B_localB");
    const json blockIO = internalEntry(filter, "localB");
    ASSERT_TRUE(blockIO.is_object());
    EXPECT_EQ(idOf(blockIO.at("implementation").at("targetVariable")), "Variable m_B_localB");
    EXPECT_FALSE(findSubsystem(kept, "m/idle").contains("outports"));
  }

  // The outport reads a state that its work vector holds; the block I/O that the function takes holds no outport.
  const json state = TestBuild(library(R"("localBlockOutputs": true)", R"(
         {"name": "mid", "type": "Gain", "inputs": ["raw"], "outputs": [{"testPoint": true}],
          "parameters": {"Gain": {"value": 0.25}}},
         {"name": "hold", "type": "UnitDelay", "inputs": ["mid"], "outputs": [{"keptInSystem": true, "heldByDWork": 0}],
          "parameters": {"InitialCondition": {"value": 0}}, "dworks": [{"name": "HSTATE", "state": true}]},
         {"name": "held", "type": "Outport", "inputs": ["hold"]})",
                                       ""))
                         .descriptor();
  const json& holder = findSubsystem(state, "m/filter");
  std::vector<std::string> arguments;
  for (const json& argument : holder.at("outputFunctions").at(0).at("prototype").at("arguments"))
    arguments.push_back(argument.at("name"));
  ASSERT_THAT(arguments, testing::IsSupersetOf({"localB", "localDW"}));
  const json& member = holder.at("outports").at(0).at("implementation");
  EXPECT_EQ(member.at("kind"), "StructExpression");
  EXPECT_EQ(member.at("elementIdentifier"), "hold_HSTATE");
  const json dwork = internalEntry(holder, "localDW");
  ASSERT_TRUE(dwork.is_object());
  EXPECT_EQ(idOf(member.at("baseRegion")), idOf(dwork.at("implementation").at("targetVariable")));
  int withoutImplementation = 0;
  for (const json& entry : holder.at("internalData"))
    withoutImplementation += entry.contains("implementation") ? 0 : 1;
  EXPECT_EQ(withoutImplementation, 1);

  // Outside pure code generation a signal of a dictionary class stays in block I/O, where the interface describes it
  // by its class, a custom one, and so not at all: the first outport in block I/O is then no member of a structure, so
  // the block I/O pointer has no target and no implementation.
  const json custom = TestBuild(library(R"("localBlockOutputs": false, "pureCodeGen": false)", kWholeOutput, "", R"(
    "dictionary": {"storageClasses": [{"name": "Grp", "uuid": "grp", "className": "Grp",
      "implementations": {"Any": {"type": "Structured", "scope": "Exported"}}}]},
    "codeMapping": {"signals": [{"block": "filter/mid", "storageClass": "grp"}]},)"))
                          .descriptor();
  const json& classed = findSubsystem(custom, "m/filter");
  EXPECT_FALSE(classed.at("outports").at(0).contains("implementation"));
  EXPECT_TRUE(internalEntry(classed, "localB").is_null());
  EXPECT_TRUE(internalEntry(classed, "localP").is_object());
  withoutImplementation = 0;
  for (const json& entry : classed.at("internalData"))
    withoutImplementation += entry.contains("implementation") ? 0 : 1;
  EXPECT_EQ(withoutImplementation, 1);

  // An accelerated compile keeps an exported output in block I/O like any other, so the interface reaches it there
  // and names no global of its own.
  constexpr std::string_view kExported = R"(
         {"name": "pre", "type": "Gain", "inputs": ["raw"], "parameters": {"Gain": {"value": 0.5}}},
         {"name": "mid", "type": "Gain", "inputs": ["pre"],
          "outputs": [{"keptInSystem": true, "storageClass": "ExportedGlobal"}],
          "parameters": {"Gain": {"value": 0.25}}},
         {"name": "held", "type": "Outport", "inputs": ["mid"]})";
  const json accelerated = TestBuild(library(R"("localBlockOutputs": false, "acceleration": true,
                                                 "modelReferenceTarget": "Code")",
                                             kExported, ""))
                               .descriptor();
  const json& reached = findSubsystem(accelerated, "m/filter");
  const json* region = &reached.at("outports").at(0).at("implementation");
  EXPECT_EQ(region->at("kind"), "StructExpression");
  EXPECT_EQ(region->at("elementIdentifier"), "mid");
  EXPECT_FALSE(region->contains("declarationFile"));
  while (region->contains("baseRegion"))
    region = &region->at("baseRegion");
  const json acceleratedBlockIO = internalEntry(reached, "localB");
  ASSERT_TRUE(acceleratedBlockIO.is_object());
  EXPECT_EQ(idOf(*region), idOf(acceleratedBlockIO.at("implementation").at("targetVariable")));

  EXPECT_THAT(loadErrorOf(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": [{"block": "u", "keptInSystem": true}]}])"),
              testing::HasSubstr("$.blocks[1].inputs[0].keptInSystem: only an output is kept in its system"));
  EXPECT_THAT(loadErrorOf(R"("blocks": [{"name": "s", "type": "SubSystem", "code": "function",
    "outputs": [{"keptInSystem": true}], "blocks": [{"name": "c", "type": "Constant"},
    {"name": "y", "type": "Outport", "inputs": ["c"]}]}])"),
              testing::HasSubstr("$.blocks[0].outputs[0].keptInSystem: a subsystem's outputs are those of the blocks"));
  EXPECT_THAT(
      loadErrorOf(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"keptInSystem": true}]}])"),
      testing::HasSubstr("$.blocks[1].outputs[0].keptInSystem: only a block inside a subsystem keeps an output"));
}

// Data that the model's defaults put into a legacy storage class by mapping are of a custom class to the interface,
// their group's name being no storage class of the table: they are copied to the ports that they feed.
TEST(SubsystemInterfaces, DataThatTheDefaultsMapToALegacyClassAreCopiedToThePorts) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "settings": {"embeddedTarget": true},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "ExportedGlobal"}}},
    "blocks": [
      {"name": "a", "type": "Inport"},
      {"name": "pre", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"value": 2}}},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["pre"], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
         {"name": "d", "type": "UnitDelay", "inputs": ["g"], "parameters": {"InitialCondition": {"value": 0}},
          "dworks": [{"name": "DSTATE", "state": true}]},
         {"name": "y", "type": "Outport", "inputs": ["d"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"))
                              .descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  EXPECT_FALSE(ctl.at("inports").at(0).contains("implementation"));
  EXPECT_FALSE(ctl.at("outports").at(0).contains("implementation"));
  EXPECT_EQ(descriptor.at("dataCopyMap"), json::parse(R"({
    "m:2_0": [{"subsystemQID": "m:3", "destinationKind": 0, "index": 1, "elementIndex": -1}],
    "m:6_0": [{"subsystemQID": "m:3", "destinationKind": 1, "index": 1, "elementIndex": -1}]})"));
}

// Data that the interface cannot address, such as a signal of a custom storage class, are copied to each port that
// they feed, in port order, under the key of the output that holds them. A constant that reads a tunable parameter of
// a custom storage class is copied from that parameter.
TEST(SubsystemInterfaces, DataOfACustomStorageClassAreCopiedToThePorts) {
  const TestBuild build(withInterfaces(R"(
    "workspace": {"K": {"value": 3, "storageClass": "Custom"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "pre", "type": "Gain", "inputs": ["u"], "outputs": [{"storageClass": "Custom"}],
       "parameters": {"Gain": {"value": 2}}},
      {"name": "k", "type": "Constant", "parameters": {"Value": {"variable": "K"}}},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["pre", "u", "pre", "k"], "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "plain", "type": "Inport"},
        {"name": "again", "type": "Inport"},
        {"name": "gain", "type": "Inport"},
        {"name": "sum", "type": "Sum", "inputs": ["x", "plain", "again"]},
        {"name": "scaled", "type": "Product", "inputs": ["sum", "gain"]},
        {"name": "y", "type": "Outport", "inputs": ["scaled"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"));
  const json descriptor = build.descriptor();
  EXPECT_EQ(descriptor.at("dataCopyMap"), json::parse(R"({"m:2_0": [
    {"subsystemQID": "m:4", "destinationKind": 0, "index": 1, "elementIndex": -1},
    {"subsystemQID": "m:4", "destinationKind": 0, "index": 3, "elementIndex": -1}]})"));
  EXPECT_EQ(descriptor.at("parameterCopyMap"), json::parse(R"([[{"ref": "DataInterface K"},
    [{"subsystemQID": "m:4", "destinationKind": 0, "index": 4, "elementIndex": -1}]]])"));
}

// Data copied from inside a state chart go by the chart, and data of a block that the engine made by the block itself.
TEST(SubsystemInterfaces, DataCopiedFromAChartOrAMadeBlockGoByTheChartOrTheBlock) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "chart", "type": "SubSystem", "code": "function", "maskType": "Lumetra", "inputs": ["u"], "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "k", "type": "Gain", "inputs": ["x"], "outputs": [{"storageClass": "Custom"}],
         "parameters": {"Gain": {"value": 3}}},
        {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "made", "type": "Gain", "inputs": ["u"], "synthesizedReason": 2, "outputs": [{"storageClass": "Custom"}],
       "parameters": {"Gain": {"value": 4}}},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["chart", "made"], "blocks": [
        {"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
        {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
        {"name": "y", "type": "Outport", "inputs": ["s"]}]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"))
                              .descriptor();
  EXPECT_EQ(descriptor.at("dataCopyMap"), json::parse(R"({
    "m:2_0": [{"subsystemQID": "m:7", "destinationKind": 0, "index": 1, "elementIndex": -1}],
    "m:6_0": [{"subsystemQID": "m:7", "destinationKind": 0, "index": 2, "elementIndex": -1}]})"));
}

// An output that a work vector of a custom class holds is copied to the port from its block, and is the state's too.
TEST(SubsystemInterfaces, DataThatAWorkVectorOfACustomClassHoldsAreCopiedFromTheBlockAndTheState) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "d", "type": "UnitDelay", "inputs": ["u"], "parameters": {"InitialCondition": {"value": 0}},
       "dworks": [{"name": "DSTATE", "state": true, "storageClass": "Custom"}], "outputs": [{"heldByDWork": 0}]},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["d"], "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
        {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"))
                              .descriptor();
  const json copied = json::parse(R"([{"subsystemQID": "m:3", "destinationKind": 0, "index": 1, "elementIndex": -1}])");
  EXPECT_EQ(descriptor.at("dataCopyMap"), json({{"m:2_0", copied}}));
  const json& byState = descriptor.at("parameterCopyMap");
  ASSERT_EQ(byState.size(), 1u);
  EXPECT_EQ(byState[0][0].at("graphicalName"), "DSTATE");
  EXPECT_EQ(byState[0][0].at("qid"), "m:2");
  EXPECT_EQ(byState[0][1], copied);
}

// An output of a custom storage class that leaves by an outport is copied from its block; where a second root Outport
// reads it too, the output counts as written straight into a root output, and the first of them is the copy source.
TEST(SubsystemInterfaces, AnOutputThatTwoRootOutportsReadIsCopiedFromTheFirstOfThem) {
  for (const auto& [more, source] :
       {std::pair{"", "m:4_0"}, std::pair{R"(, {"name": "o2", "type": "Outport", "inputs": ["ctl"]})", "m:6_0"}}) {
    const json descriptor = TestBuild(withInterfaces(fmt::format(R"(
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
          {{"name": "x", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{{"storageClass": "Custom"}}],
           "parameters": {{"Gain": {{"value": 2}}}}}},
          {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "o1", "type": "Outport", "inputs": ["ctl"]}}{}
      ])",
                                                                 more)))
                                .descriptor();
    const json copied =
        json::parse(R"([{"subsystemQID": "m:2", "destinationKind": 1, "index": 1, "elementIndex": -1}])");
    EXPECT_EQ(descriptor.at("dataCopyMap"), json({{source, copied}})) << more;
  }
}

// Data that a subsystem reads from a store through a reader of a custom storage class are copied to its port from the
// reader's output, and are the store's too.
TEST(SubsystemInterfaces, DataReadFromAStoreAreCopiedFromTheReaderAndTheStore) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "store", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 1}},
       "dworks": [{"name": "DSM", "type": "double", "width": 1, "storageClass": "ExportedGlobal"}]},
      {"name": "w", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "store"}},
      {"name": "r", "type": "DataStoreRead", "outputs": [{"storageClass": "Custom"}], "dataStore": {"memory": "store"}},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["r"], "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
        {"name": "y", "type": "Outport", "inputs": ["g"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"))
                              .descriptor();
  const json destination = json::parse(R"({"subsystemQID": "m:5", "destinationKind": 0, "index": 1,
                                           "elementIndex": -1})");
  EXPECT_EQ(descriptor.at("dataCopyMap"), json({{"m:4_0", {destination}}}));
  EXPECT_EQ(descriptor.at("parameterCopyMap"),
            json::array({json::array({json::parse(R"({"ref": "ReadWriteDataInterface store"})"), {destination}})}));
}

// A constant whose value the code has folded into its readers is described by its value where a literal can state it,
// and by its parameter where the code still reads that; a port fed by such a literal cannot be tested alone. Another
// block's constant output that no code reads is its own variable. A value inlined from a workspace variable has none.
TEST(SubsystemInterfaces, AConstantThatNoCodeReadsIsDescribedByItsValue) {
  const TestBuild build(withInterfaces(R"(
    "workspace": {"L": {"value": 3}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "folded", "type": "Constant", "rate": "constant", "outputs": [{"unusedInCode": true}],
       "parameters": {"Value": {"value": 5, "unusedInCode": true}}},
      {"name": "kept", "type": "Constant", "rate": "constant", "outputs": [{"unusedInCode": true}],
       "parameters": {"Value": {"value": 6}}},
      {"name": "read", "type": "Constant", "rate": "constant", "parameters": {"Value": {"value": 7}}},
      {"name": "scaled", "type": "Gain", "rate": "constant", "inputs": ["read"], "outputs": [{"unusedInCode": true}],
       "parameters": {"Gain": {"value": 2}}},
      {"name": "pair", "type": "Constant", "rate": "constant", "outputs": [{"dims": [2], "unusedInCode": true}],
       "parameters": {"Value": {"value": [1, 2], "unusedInCode": true}}},
      {"name": "held", "type": "Constant", "rate": "constant", "outputs": [{"dims": [2], "unusedInCode": true}],
       "parameters": {"Value": {"value": [3, 4], "asArray": true, "unusedInCode": true}}},
      {"name": "ctl", "type": "SubSystem", "code": "function",
       "inputs": ["u", "folded", "kept", "read", "scaled", "pair", "held", "exported", "named"],
       "blocks": [
         {"name": "x", "type": "Inport"}, {"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
         {"name": "c", "type": "Inport"}, {"name": "d", "type": "Inport"},
         {"name": "e", "type": "Inport", "outputs": [{"dims": [2]}]},
         {"name": "f", "type": "Inport", "outputs": [{"dims": [2]}]},
         {"name": "h", "type": "Inport"}, {"name": "n", "type": "Inport"},
         {"name": "s", "type": "Sum", "inputs": ["x", "a", "b", "c", "d", "h", "n"]},
         {"name": "es", "type": "Sum", "inputs": ["e", "f"], "outputs": [{"dims": [2]}]},
         {"name": "y", "type": "Outport", "inputs": ["s"]},
         {"name": "z", "type": "Outport", "inputs": ["es"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]},
      {"name": "out2", "type": "Outport", "inputs": [{"block": "ctl", "port": 1}]},
      {"name": "exported", "type": "Constant", "rate": "constant",
       "outputs": [{"storageClass": "ExportedGlobal", "identifier": "cval"}], "parameters": {"Value": {"value": 9}}},
      {"name": "named", "type": "Constant", "rate": "constant", "outputs": [{"unusedInCode": true}],
       "parameters": {"Value": {"variable": "L"}}}
    ])"));
  const json descriptor = build.descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  const json& inports = ctl.at("inports");
  ASSERT_EQ(inports.size(), 9u);

  const json& folded = inports[1].at("implementation");
  EXPECT_EQ(folded.at("kind"), "Literal");
  EXPECT_EQ(folded.at("storedValue"), json::parse(R"({"class": "double", "dims": [1, 1], "values": [5.0]})"));
  EXPECT_EQ(inports[2].at("implementation"), json::parse(R"({"ref": "StructExpression kept_Value"})"));
  EXPECT_EQ(inports[3].at("implementation").at("elementIdentifier"), "read");
  EXPECT_EQ(inports[3].at("implementation").at("baseRegion").at("identifier"), "m_ConstB");
  const json& scaled = inports[4].at("implementation");
  EXPECT_EQ(scaled.at("kind"), "Variable");
  EXPECT_EQ(scaled.at("identifier"), "scaled");
  // A literal states a single element only.
  const json& pair = inports[5].at("implementation");
  EXPECT_EQ(pair.at("kind"), "Variable");
  EXPECT_EQ(pair.at("identifier"), "pair_Value");
  // Unless the value is held as an array, which the literal then states whole.
  const json& held = inports[6].at("implementation");
  EXPECT_EQ(held.at("kind"), "Literal");
  EXPECT_EQ(held.at("storedValue"), json::parse(R"({"class": "double", "dims": [2, 1], "values": [3.0, 4.0]})"));
  // An output of a class of its own lies in no group: the port is the block's parameter, as if the output were inlined.
  EXPECT_EQ(inports[7].at("implementation"), json::parse(R"({"ref": "StructExpression exported_Value"})"));
  // A value that the code inlines from a workspace variable has no variable, so nothing describes where it lies.
  EXPECT_FALSE(inports[8].contains("implementation"));

  const std::vector<std::string> unsupported = ctl.at("silUnsupportedPorts");
  EXPECT_THAT(unsupported, testing::IsSupersetOf({"m:10", "m:14", "m:15"}));
  for (const std::string_view qid : {"m:11", "m:12", "m:13"})
    EXPECT_THAT(unsupported, testing::Not(testing::Contains(qid)));
}

// A group that lays out no structure keeps each of its members in a variable of its own, and that variable is where a
// port that reads a constant's parameter finds it, as the model's own description of the parameter says. A constant
// with an empty place for its value has no parameter, and nothing describes the port that reads it.
TEST(SubsystemInterfaces, AConstantsParameterInAGroupOfSeparateVariablesIsItsOwnVariable) {
  const TestBuild build(withInterfaces(R"(
    "dictionary": {"storageClasses": [{"name": "Meas", "uuid": "u-meas",
                                       "implementations": {"Any": {"type": "Unstructured"}}}]},
    "codeMapping": {"defaults": {"Parameters": {"storageClass": "u-meas"}}},
    "blocks": [
      {"name": "c", "type": "Constant", "rate": "constant", "outputs": [{"unusedInCode": true}],
       "parameters": {"Value": {"value": 3}}},
      {"name": "e", "type": "Constant", "rate": "constant", "outputs": [{"unusedInCode": true}], "parameters": [null]},
      {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["c", "e"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "j", "type": "Inport"}, {"name": "g", "type": "Sum", "inputs": ["i", "j"]},
        {"name": "o", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}])"));
  const json descriptor = build.descriptor();
  const json& parameter = descriptor.at("parameters").at(0).at("implementation");
  EXPECT_EQ(parameter.at("kind"), "Variable");
  EXPECT_EQ(parameter.at("identifier"), "m_c_Value");
  const json& inports = findSubsystem(descriptor, "m/s").at("inports");
  ASSERT_EQ(inports.size(), 2u);
  EXPECT_EQ(inports[0].value("implementation", json()), json::parse(R"({"ref": "Variable m_c_Value"})"));
  EXPECT_FALSE(inports[1].contains("implementation"));
}

// A port that reads the parameter of a constant block reads, where the model shares constants, the shared constant,
// which the model owns and nobody may change; otherwise it reads the member of the constant parameters. A constant
// that is not finite throughout is a parameter that the code initializes, which no port is described by.
TEST(SubsystemInterfaces, AConstantsParameterIsTheSharedConstantWhereConstantsAreShared) {
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared);
    const json descriptor = TestBuild(withInterfaces(fmt::format(R"(
      "settings": {{"parameterTuning": "Inlined", "sharedConstants": {}}},
      "blocks": [
        {{"name": "u", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
        {{"name": "k", "type": "Constant", "rate": "constant", "outputs": [{{"dims": [3], "unusedInCode": true}}],
         "parameters": {{"Value": {{"value": [1, 2, 3], "dims": [3]}}}}}},
        {{"name": "inf", "type": "Constant", "rate": "constant", "outputs": [{{"dims": [3], "unusedInCode": true}}],
         "parameters": {{"Value": {{"value": [1, "Inf", 3], "dims": [3]}}}}}},
        {{"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["u", "k", "inf"], "blocks": [
          {{"name": "x", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
          {{"name": "c", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
          {{"name": "i", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
          {{"name": "s", "type": "Sum", "inputs": ["x", "c", "i"], "outputs": [{{"dims": [3]}}]}},
          {{"name": "y", "type": "Outport", "inputs": ["s"]}}
        ]}},
        {{"name": "out", "type": "Outport", "inputs": ["ctl"]}}
      ])",
                                                                 shared)))
                                .descriptor();
    const json& inports = findSubsystem(descriptor, "m/ctl").at("inports");
    ASSERT_EQ(inports.size(), 3u);
    EXPECT_FALSE(inports[2].contains("implementation"));
    const json& constant = inports[1].at("implementation");
    if (shared) {
      EXPECT_EQ(constant.at("kind"), "Variable");
      EXPECT_EQ(constant.at("owner"), "m");
      EXPECT_THAT(constant.at("type").at("ref").get<std::string>(), testing::HasSubstr("const"));
    } else {
      EXPECT_EQ(constant.at("kind"), "StructExpression");
      EXPECT_EQ(constant.at("elementIdentifier"), "k_Value");
      EXPECT_EQ(constant.at("baseRegion").at("identifier"), "m_ConstP");
    }
  }
}

// An exported signal is its own variable, an imported pointer a pointer to its target and a signal of a class with
// access functions a call of its get function, so none is copied. An output that nothing reads cannot be checked
// against the code that runs the subsystem alone.
TEST(SubsystemInterfaces, ExternalDataAreTheirOwnVariablesAndAnOutputThatNothingReadsIsLeftOutOfTests) {
  const TestBuild build(withInterfaces(R"(
    "dictionary": {"storageClasses": [{"name": "GetSet", "uuid": "getset", "dataAccess": "Function",
      "implementations": {"Any": {"type": "AccessMethod", "headerFile": "$R_access.h"}},
      "accessMethod": {"accessInterface": "Explicit", "getNamingRule": "get_$N", "setNamingRule": "set_$N"}}]},
    "codeMapping": {"signals": [{"block": "got", "storageClass": "getset"}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "exp", "type": "Gain", "inputs": ["u"], "outputs": [{"storageClass": "ExportedGlobal"}],
       "parameters": {"Gain": {"value": 2}}},
      {"name": "ptr", "type": "Gain", "inputs": ["u"], "outputs": [{"storageClass": "ImportedExternPointer"}],
       "parameters": {"Gain": {"value": 3}}},
      {"name": "got", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 5}}},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["exp", "ptr", "got"], "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "p", "type": "Inport"},
        {"name": "a", "type": "Inport"},
        {"name": "sum", "type": "Sum", "inputs": ["x", "p", "a"]},
        {"name": "y", "type": "Outport", "inputs": ["sum"]},
        {"name": "open", "type": "Outport", "inputs": ["x"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"));
  const json descriptor = build.descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  const json& exported = ctl.at("inports").at(0).at("implementation");
  EXPECT_EQ(exported.at("kind"), "Variable");
  EXPECT_EQ(exported.at("identifier"), "exp");
  const json& pointer = ctl.at("inports").at(1).at("implementation");
  EXPECT_EQ(pointer.at("kind"), "PointerVariable");
  EXPECT_EQ(pointer.at("identifier"), "ptr");
  const json& call = ctl.at("inports").at(2).at("implementation");
  EXPECT_EQ(call.at("kind"), "BasicAccessFunctionExpression");
  EXPECT_EQ(call.at("isRead"), true);
  EXPECT_EQ(call.at("functionName"), "get_got");
  EXPECT_FALSE(descriptor.contains("dataCopyMap"));
  EXPECT_EQ(ctl.at("silUnsupportedPorts"), json::parse(R"(["m:11"])"));
}

// Data of a grouped storage class cannot be given to a subsystem that runs alone, so neither can the ports that they
// feed, nor the outports that pass them on.
TEST(SubsystemInterfaces, PortsFedByDataOfAGroupedStorageClassAreLeftOutOfTests) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [
      {"name": "Grouped", "uuid": "grouped", "isLegacy": true, "className": "Struct", "isGrouped": true}]},
    "codeMapping": {"signals": [{"block": "pre", "storageClass": "grouped"}, {"block": "sel", "storageClass": "grouped"}]},
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "pre", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}], "parameters": {"Gain": {"value": 2}}},
      {"name": "sel", "type": "Selector", "inputs": ["u"]},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["pre", "sel"], "blocks": [
        {"name": "x", "type": "Inport", "outputs": [{"dims": [3]}]},
        {"name": "s", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"dims": [3]}], "parameters": {"Gain": {"value": 2}}},
        {"name": "y", "type": "Outport", "inputs": ["g"]},
        {"name": "z", "type": "Outport", "inputs": ["s"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]},
      {"name": "out2", "type": "Outport", "inputs": [{"block": "ctl", "port": 1}]}
    ])"))
                              .descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  EXPECT_THAT(ctl.at("silUnsupportedPorts"), testing::UnorderedElementsAre("m:5", "m:6", "m:9"));
  for (const json& inport : ctl.at("inports"))
    EXPECT_FALSE(inport.contains("implementation")) << inport.at("graphicalName");
}

// Signals of a reusable class may share one name, and a test harness that declares the ports' variables side by side
// can then declare only the first of them: the later port is left out of tests and has no implementation.
TEST(SubsystemInterfaces, ASecondVariableOfAPortVariablesNameLeavesItsPortOutOfTests) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "settings": {"embeddedTarget": true},
    "irContext": {"duplicateIdsInReusableGroups": true},
    "dictionary": {"storageClasses": [{"name": "Reused", "uuid": "reused", "isReusable": true, "className": "Reusable",
      "implementations": {"Any": {"type": "Unstructured", "scope": "Exported"}}}]},
    "codeMapping": {"signals": [{"block": "g1", "storageClass": "reused", "identifier": "shared"},
                               {"block": "g2", "storageClass": "reused", "identifier": "shared"}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g1", "type": "Gain", "inputs": ["u"]},
      {"name": "g2", "type": "Gain", "inputs": ["g1"]},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["g1", "g2"], "blocks": [
        {"name": "a", "type": "Inport"},
        {"name": "b", "type": "Inport"},
        {"name": "sum", "type": "Sum", "inputs": ["a", "b"]},
        {"name": "y", "type": "Outport", "inputs": ["sum"]}
      ]},
      {"name": "out", "type": "Outport", "inputs": ["ctl"]}
    ])"))
                              .descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  const json& first = ctl.at("inports").at(0).at("implementation");
  EXPECT_EQ(first.at("kind"), "Variable");
  EXPECT_EQ(first.at("identifier"), "shared");
  EXPECT_FALSE(ctl.at("inports").at(1).contains("implementation"));
  EXPECT_EQ(ctl.at("silUnsupportedPorts"), json::parse(R"(["m:6"])"));
}

// In an AUTOSAR component that is also described for back-to-back tests, data that the mapping puts in AUTOSAR memory
// are reached through that memory: a signal in typed per-instance memory and a state in static memory, each under its
// own variable. An output that its state in static memory holds has no record of its own, and its port reaches the
// state's memory as well.
TEST(SubsystemInterfaces, InAnAutosarComponentMappedMemoryIsAnAutosarAccess) {
  const TestBuild build(R"(
    "settings": {"autosar": true, "embeddedTarget": true},
    "features": {"ZVBCGCodeInfoSubsystemInterface": 1, "EnableSubsystemInterfaceForB2BTesting": 1,
                 "EnableSubsystemInterfaceForAUTOSAR": 1},
    "types": [{"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]}],
    "blocks": [
      {"name": "setpoint", "type": "Inport"},
      {"name": "spare", "type": "Inport", "variant": {"condition": "false"}},
      {"name": "ctl", "type": "SubSystem", "code": "function", "inputs": ["setpoint", "spare"], "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "w", "type": "Inport"},
        {"name": "scaled", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
        {"name": "last", "type": "UnitDelay", "inputs": ["scaled"], "parameters": {"InitialCondition": {"value": 0}},
         "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "kept", "type": "UnitDelay", "inputs": ["scaled"], "parameters": {"InitialCondition": {"value": 0}},
         "outputs": [{"heldByDWork": 0}], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "held", "type": "Outport", "inputs": ["last"]},
        {"name": "now", "type": "Outport", "inputs": ["scaled"]},
        {"name": "state", "type": "Outport", "inputs": ["kept"]}
      ]},
      {"name": "command", "type": "Outport", "inputs": [{"block": "ctl", "port": 0}]},
      {"name": "echo", "type": "Outport", "inputs": [{"block": "ctl", "port": 1}]},
      {"name": "stateOut", "type": "Outport", "inputs": [{"block": "ctl", "port": 2}]},
      {"name": "pair", "type": "Inport", "outputs": [{"type": "B"}]},
      {"name": "pick", "type": "SubSystem", "code": "function", "inputs": [{"block": "pair", "busElement": 2}],
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
      {"name": "picked", "type": "Outport", "inputs": ["pick"]}
    ],
    "autosarMapping": {
      "ports": [{"block": "setpoint", "accessMode": "ExplicitReceive", "port": "Setpoint", "element": "Value",
                 "replacesVariable": true},
                {"block": "spare", "accessMode": "ExplicitReceive", "port": "Spare", "element": "Value",
                 "replacesVariable": true},
                {"block": "pair", "accessMode": "ExplicitReceive", "port": "Pair", "element": "Value",
                 "replacesVariable": true},
                {"block": "command", "accessMode": "ImplicitSend", "port": "Actuator", "element": "Command"},
                {"block": "echo", "accessMode": "ImplicitSend", "port": "Echo", "element": "Value"}],
      "signals": [{"block": "ctl/scaled", "mappedTo": "ArTypedPerInstanceMemory"}],
      "states": [{"block": "ctl/last", "mappedTo": "StaticMemory"}, {"block": "ctl/kept", "mappedTo": "StaticMemory"}]
    })");
  const json descriptor = build.descriptor();
  const json& ctl = findSubsystem(descriptor, "m/ctl");
  const struct {
    const json& implementation;
    int mode;
    std::string_view variable;
  } cases[] = {
      {ctl.at("outports").at(1).at("implementation"), 18, "m_scaled"},
      {ctl.at("dworks").at(0).at("implementation"), 19, "m_last_DSTATE"},
      {ctl.at("outports").at(2).at("implementation"), 19, "m_kept_DSTATE"},
  };
  for (const auto& [implementation, mode, variable] : cases) {
    EXPECT_EQ(implementation.at("kind"), "AutosarExpression") << variable;
    EXPECT_EQ(implementation.at("mode"), mode) << variable;
    EXPECT_EQ(implementation.at("interface"), variable);
    EXPECT_EQ(implementation.at("baseRegion").at("identifier"), variable);
  }
  // An output of block I/O that the mapping leaves alone stays a member of its structure.
  EXPECT_EQ(ctl.at("outports").at(0).at("implementation").at("kind"), "StructExpression");
  // The root input whose access function replaces its variable is no member of the structure of root inputs: the
  // function reads it through the root port's own access, an explicit receive (2).
  const json& root = descriptor.at("inports").at(0).at("implementation");
  EXPECT_EQ(root.at("kind"), "AutosarExpression");
  EXPECT_EQ(root.at("ioCategory"), 2);
  const json shared = {{"ref", root.at("id")}};
  EXPECT_EQ(ctl.at("inports").at(0).at("implementation"), shared);
  // A root input that its variant leaves out of the code has no implementation, and the function reads it through an
  // access of its own: the same receive, without the names of the mapped port.
  EXPECT_FALSE(descriptor.at("inports").at(1).contains("implementation"));
  const json& spare = ctl.at("inports").at(1).at("implementation");
  EXPECT_EQ(spare.at("kind"), "AutosarExpression");
  EXPECT_EQ(spare.at("ioCategory"), 2);
  EXPECT_FALSE(spare.contains("port"));
  EXPECT_FALSE(spare.contains("dataElement"));
  // A function that reads an element of a bus which a root port receives reads that member of the port's receive.
  const json& pair = descriptor.at("inports").at(2).at("implementation");
  EXPECT_EQ(pair.at("kind"), "AutosarExpression");
  const json& pick = findSubsystem(descriptor, "m/pick").at("inports").at(0).at("implementation");
  EXPECT_EQ(pick.at("kind"), "StructExpression");
  EXPECT_EQ(pick.at("baseRegion"), json({{"ref", pair.at("id")}}));
  EXPECT_EQ(pick.at("elementIdentifier"), "b");
  EXPECT_EQ(pick.at("type").at("ref"), "Double real_T #2");

  EXPECT_THAT(loadErrorOf(R"("settings": {"autosar": true}, "blocks": [{"name": "u", "type": "Inport"},
    {"name": "y", "type": "Outport", "inputs": ["u"]}],
    "autosarMapping": {"ports": [{"block": "u", "replacesVariable": true}]})"),
              testing::HasSubstr("$.autosarMapping.ports[0].replacesVariable: a port that the mapping leaves out"));
}

// A subsystem's interface says what kind of subsystem it is, and each function goes to the list of its kind.
TEST(SubsystemInterfaces, SayWhatKindOfSubsystemTheyDescribeAndListEachFunctionByItsKind) {
  const struct {
    std::string_view type;
    int described;
  } kinds[] = {{"Enabled", 2}, {"FunctionCall", 1}, {"Triggered", 3}, {"EnabledAndTriggered", 4},
               {"Action", 5},  {"Iterator", 7},     {"Atomic", 0}};
  std::string blocks = R"({"name": "u", "type": "Inport"})";
  for (const auto& [type, described] : kinds)
    blocks += fmt::format(R"(, {{"name": "{0}", "type": "SubSystem", "code": "function", "subsystemType": "{0}",
      "inputs": ["u"], "blocks": [{{"name": "x", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {{"Gain": {{"value": 2}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "out {0}", "type": "Outport", "inputs": ["{0}"]}})",
                          type);
  blocks.insert(blocks.find(R"("subsystemType": "Atomic",)"),
                R"("system": {"methods": {"setupRuntimeResources": true, "systemReset": true, "enable": true,
                   "disable": true, "cleanupRuntimeResources": true, "terminate": true, "zeroCrossing": true}}, )");
  const json descriptor = TestBuild(withInterfaces(fmt::format(R"("blocks": [{}])", blocks))).descriptor();
  for (const auto& [type, described] : kinds)
    EXPECT_EQ(findSubsystem(descriptor, fmt::format("m/{}", type)).at("subsystemType"), described) << type;

  const json& atomic = findSubsystem(descriptor, "m/Atomic");
  std::set<std::string> functions{atomic.at("outputFunctions").at(0).at("prototype").at("name")};
  for (const std::string_view list : {"setupRuntimeResourcesFunctions", "resetFunctions", "enableFunctions",
                                      "disableFunctions", "cleanupRuntimeResourcesFunctions", "terminateFunctions"}) {
    ASSERT_EQ(atomic.at(list).size(), 1u) << list;
    EXPECT_TRUE(functions.insert(atomic.at(list).at(0).at("prototype").at("name")).second) << list;
  }
  // A zero-crossing function belongs to no list.
  std::set<std::string> lists;
  for (const auto& [key, value] : atomic.items())
    if (key.ends_with("Functions"))
      lists.insert(key);
  EXPECT_EQ(lists, (std::set<std::string>{"outputFunctions", "setupRuntimeResourcesFunctions", "resetFunctions",
                                          "enableFunctions", "disableFunctions", "cleanupRuntimeResourcesFunctions",
                                          "terminateFunctions"}));
}

// Each subsystem without an interface is listed with the first reason that holds; the model's own reasons come first.
TEST(SubsystemInterfaces, ASubsystemWithoutInterfaceSaysWhy) {
  constexpr std::string_view kBlocks = R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "callable", "type": "SubSystem", "code": "function", "callableFunction": true,
       "callableFunctionName": "callMe", "inputs": ["u"],
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
      {"name": "inl", "type": "SubSystem", "code": "inline", "inputs": ["u"],
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
      {"name": "plain", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 4}}},
        {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "o1", "type": "Outport", "inputs": ["callable"]},
      {"name": "o2", "type": "Outport", "inputs": ["inl"]},
      {"name": "o3", "type": "Outport", "inputs": ["plain"]}
    ])";
  const struct {
    std::string_view settings;
    const char* skipped;
    std::vector<std::string> described;
  } cases[] = {
      {R"("settings": {})", R"([{"path": "m/callable", "reason": 9}, {"path": "m/inl", "reason": 11}])", {"m/plain"}},
      {R"("settings": {"modelReferenceTarget": "Simulation"})",
       R"([{"path": "m/callable", "reason": 1}, {"path": "m/inl", "reason": 1}, {"path": "m/plain", "reason": 1},
           {"path": "m/m", "reason": 1}])",
       {}},
      {R"("irContext": {"vmBasedExecution": true})",
       R"([{"path": "m/callable", "reason": 3}, {"path": "m/inl", "reason": 3}, {"path": "m/plain", "reason": 3}])",
       {}},
      {R"("irContext": {"classicAccelerator": true})",
       R"([{"path": "m/callable", "reason": 4}, {"path": "m/inl", "reason": 4}, {"path": "m/plain", "reason": 4}])",
       {}},
  };
  for (const auto& [settings, skipped, described] : cases) {
    const json descriptor = TestBuild(withInterfaces(fmt::format("{}, {}", settings, kBlocks))).descriptor();
    EXPECT_EQ(descriptor.at("skippedSubsystems"), json::parse(skipped)) << settings;
    std::vector<std::string> paths;
    for (const json& subsystem : descriptor.value("subsystems", json::array()))
      paths.push_back(subsystem.at("blockPath"));
    EXPECT_EQ(paths, described) << settings;
  }
}

// A state chart, a subsystem that runs in continuous time and one whose blocks leave it no function have no interface
// either.
TEST(SubsystemInterfaces, AChartAndAContinuousSubsystemSayWhyTheyHaveNoInterface) {
  const json descriptor = TestBuild(withInterfaces(R"(
    "rates": [{"period": 0}, {"period": 0.1}],
    "blocks": [
      {"name": "u", "type": "Inport", "rate": 1},
      {"name": "chart", "type": "SubSystem", "code": "function", "maskType": "Lumetra", "inputs": ["u"], "rate": 1,
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
      {"name": "plant", "type": "SubSystem", "code": "function", "inputs": ["u"], "rate": 0, "blocks": [
        {"name": "x", "type": "Inport"},
        {"name": "i", "type": "Integrator", "inputs": ["x"]},
        {"name": "y", "type": "Outport", "inputs": ["i"]}]},
      {"name": "idle", "type": "SubSystem", "code": "function", "outputMethod": false, "inputs": ["u"], "rate": 1,
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "t", "type": "Terminator", "inputs": ["x"],
                                                     "outputMethod": false}]},
      {"name": "o1", "type": "Outport", "inputs": ["chart"], "rate": 1},
      {"name": "o2", "type": "Outport", "inputs": ["plant"], "rate": 1}
    ])"))
                              .descriptor();
  EXPECT_EQ(descriptor.at("skippedSubsystems"),
            json::parse(R"([{"path": "m/chart", "reason": 15}, {"path": "m/plant", "reason": 13},
                            {"path": "m/idle", "reason": 16}])"));
}

// A store whose storage class gives it no entry of its own is one of the data stores of each subsystem that uses it.
TEST(SubsystemInterfaces, AStoreWithoutEntryOfItsOwnIsADataStoreOfItsUsers) {
  const json descriptor = TestBuild(nestedStoreModel("ExportedGlobal")).descriptor();
  for (const std::string_view path : {"m/outer/inner", "m/outer"}) {
    const json& subsystem = findSubsystem(descriptor, path);
    EXPECT_EQ(listOf(subsystem, "dataStores"), std::vector<std::string>{"ReadWriteDataInterface store"}) << path;
    EXPECT_THAT(listOf(subsystem.at("outputFunctions").at(0), "directReads"),
                testing::Contains("ReadWriteDataInterface store"))
        << path;
  }
  EXPECT_THAT(listOf(findSubsystem(descriptor, "m/outer/inner"), "dworks"), testing::ElementsAre("DSTATE"));
}

} // namespace
} // namespace test
