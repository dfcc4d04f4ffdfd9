// How the descriptor holds the root inports and outports, and the index lists that it hands to the template side.

#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "support/DescriptorQueries.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

using nlohmann::json;

TEST(RootInports, FunctionCallInportsHaveNoEntryAndTheMapPairsBlockIndexWithPosition) {
  TestBuild build(R"("blocks": [
      {"name": "tick", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
      {"name": "a", "type": "Inport"},
      {"name": "b", "type": "Inport"},
      {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}
    ])");
  const json inports = build.descriptor()["inports"];
  ASSERT_EQ(inports.size(), 2u);
  EXPECT_EQ(inports[0]["graphicalName"], "a");
  EXPECT_EQ(inports[1]["graphicalName"], "b");
  EXPECT_EQ(inports[0]["implementation"]["kind"], "StructExpression");
  EXPECT_EQ(inports[0]["implementation"]["baseRegion"]["owner"], "m");
  EXPECT_EQ(inports[0]["implementation"]["baseRegion"]["declarationFile"], "m.h");
  EXPECT_EQ(inports[0]["implementation"]["baseRegion"]["definitionFile"], "m.c");
  EXPECT_EQ(templateValue(build, "FcnGetRootInportsMapFromIRInfo"), "Matrix(2,2)[[1, 0]; [2, 1]; ]");
  EXPECT_EQ(templateValue(build, "FcnGetUnsetEIIdxFromIRInfo"), "[]");
}

TEST(RootPorts, GiveAnUnboundedSizeAsMinusOneAndOneNotKnownAsMinusTwo) {
  for (const auto& [dims, expected] : {std::pair{"[2, \"Inf\"]", "[2, -1]"}, std::pair{"[-1, \"Inf\"]", "[-2, -1]"}}) {
    TestBuild build(fmt::format(R"("blocks": [
        {{"name": "u", "type": "Inport", "outputs": [{{"dims": {}}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                                dims));
    const json descriptor = build.descriptor();
    for (const char* side : {"inports", "outports"}) {
      const json& ref = descriptor[side][0]["type"]["ref"];
      const auto type = std::ranges::find(descriptor["types"], ref, [](const json& entry) { return entry["id"]; });
      ASSERT_NE(type, descriptor["types"].end()) << side;
      EXPECT_EQ((*type)["dims"], json::parse(expected)) << side << " " << dims;
    }
  }
}

TEST(RootInports, OnlyFunctionCallInportsGiveEmptyListsWithoutAMatrix) {
  TestBuild build(R"("blocks": [{"name": "tick", "type": "Inport", "outputs": [{"type": "fcn_call"}]}])");
  EXPECT_FALSE(build.descriptor().contains("inports"));
  EXPECT_EQ(templateValue(build, "FcnGetRootInportsMapFromIRInfo"), "[]");
  EXPECT_EQ(templateValue(build, "FcnGetUnsetEIIdxFromIRInfo"), "[]");
}

TEST(RootInports, CustomInportsWithoutAccessFunctionsAreUnsetByBlockIndexAndStillMapped) {
  // A function-call inport first, then sixteen inports of a custom storage class that nothing describes.
  json blocks = json::array({{{"name", "tick"}, {"type", "Inport"}, {"outputs", {{{"type", "fcn_call"}}}}}});
  for (int i = 0; i < 16; ++i)
    blocks.push_back({{"name", fmt::format("u{}", i)},
                      {"type", "Inport"},
                      {"outputs", {{{"storageClass", "Custom"}, {"identifier", fmt::format("u{}", i)}}}}});
  for (int i = 0; i < 16; ++i)
    blocks.push_back({{"name", fmt::format("y{}", i)}, {"type", "Outport"}, {"inputs", {fmt::format("u{}", i)}}});
  TestBuild build(json{{"name", "m"}, {"blocks", blocks}}.dump());

  // The list breaks its line before its fifteenth entry, the map before its fifth, tenth and fifteenth pair.
  EXPECT_EQ(templateValue(build, "FcnGetUnsetEIIdxFromIRInfo"),
            "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, ...\n15, 16]");
  EXPECT_EQ(templateValue(build, "FcnGetRootInportsMapFromIRInfo"),
            "Matrix(16,2)[[1, 0]; [2, 1]; [3, 2]; [4, 3]; ...\n[5, 4]; [6, 5]; [7, 6]; [8, 7]; [9, 8]; ...\n"
            "[10, 9]; [11, 10]; [12, 11]; [13, 12]; [14, 13]; ...\n[15, 14]; [16, 15]; ]");
  // An unset inport keeps the variable that it was first described by.
  EXPECT_EQ(build.descriptor()["inports"][0]["implementation"]["kind"], "Variable");
}

// A root inport that stands for a composite port takes the name and QID of its bus element port, or else of the first
// port block of the composite port.
TEST(RootInports, AnInportOfACompositePortIsNamedAfterItsBusElementPort) {
  TestBuild build(R"("blocks": [
      {"name": "holder", "type": "SubSystem", "blocks": [
        {"name": "speed", "type": "Inport", "qid": 4},
        {"name": "gear", "type": "Inport", "qid": 5},
        {"name": "bus", "type": "Inport", "qid": 6, "synthesizedReason": 50,
         "associatedPortBlocks": ["holder/speed", "holder/gear"]}]},
      {"name": "a", "type": "Inport", "qid": 9, "synthesizedReason": 11, "originalBlock": "holder/bus",
       "drawnBusElementPort": "holder/gear"},
      {"name": "b", "type": "Inport", "qid": 10, "synthesizedReason": 11, "originalBlock": "holder/bus"},
      {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}])");
  const json inports = build.descriptor()["inports"];
  ASSERT_EQ(inports.size(), 2u);
  EXPECT_EQ(inports[0]["graphicalName"], "gear");
  EXPECT_EQ(inports[0]["qid"], "m:5");
  EXPECT_EQ(inports[1]["graphicalName"], "speed");
  EXPECT_EQ(inports[1]["qid"], "m:4");
}

// The model that references a model defines the inputs that the referenced one takes in the model's default class;
// the referenced model neither owns nor defines its structure of inputs then.
TEST(RootInports, AReferencedModelLeavesAnInputOfTheDefaultClassToTheModelThatReferencesIt) {
  TestBuild build(R"("settings": {"modelReferenceTarget": "Code", "embeddedTarget": true},
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"storageClass": "ModelDefault"}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])");
  const json member = build.descriptor()["inports"][0]["implementation"];
  EXPECT_EQ(member["kind"], "StructExpression");
  EXPECT_EQ(member["elementIdentifier"], "u");
  const json& inputs = member["baseRegion"];
  EXPECT_EQ(inputs["identifier"], "m_U");
  for (const char* key : {"owner", "declarationFile", "definitionFile"})
    EXPECT_FALSE(inputs.contains(key)) << key;
}

TEST(RootOutports, AnOutportWithoutStorageOfItsOwnIsDescribedByTheVariableThatFeedsIt) {
  TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}},
       "outputs": [{"dims": [4], "storageClass": "ExportedGlobal", "identifier": "gout"}]},
      {"name": "p", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 3}},
       "outputs": [{"dims": [4], "storageClass": "ImportedExternPointer", "identifier": "pout"}]},
      {"name": "c", "type": "Compare", "inputs": ["u"],
       "outputs": [{"dims": [4], "type": "boolean", "storageClass": "ImportedExternPointer", "identifier": "flags"}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]},
      {"name": "z", "type": "Outport", "inputs": ["u"]},
      {"name": "yp", "type": "Outport", "inputs": ["p"]},
      {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 4}},
       "outputs": [{"dims": [4], "storageClass": "Custom", "identifier": "aout",
         "signalObject": {"class": "Vequor.Signal", "customStorageClass": "GetSet", "accessMethod": true}}]},
      {"name": "zero", "type": "Ground", "virtual": false,
       "outputs": [{"dims": [4], "storageClass": "ExportedGlobal", "identifier": "zeros"}]},
      {"name": "yc", "type": "Outport", "inputs": ["c"]},
      {"name": "ya", "type": "Outport", "inputs": ["a"]},
      {"name": "yz", "type": "Outport", "inputs": ["zero"]},
      {"name": "zd", "type": "Outport", "inputs": [{"block": "u", "storageClass": "ModelDefault"}]}
    ])");
  const json descriptor = build.descriptor();
  const json outports = descriptor["outports"];
  const json& fed = outports[0]["implementation"];
  EXPECT_EQ(fed["kind"], "Variable");
  EXPECT_EQ(fed["identifier"], "gout");
  EXPECT_EQ(fed["specifier"], "extern");
  EXPECT_EQ(fed["owner"], "m");
  // An outport with storage of its own is a member of the model's output structure, also where the model's default
  // class is the one it asks for.
  for (const auto& [index, name] : {std::pair{1, "z"}, std::pair{6, "zd"}}) {
    EXPECT_EQ(outports[index]["implementation"]["kind"], "StructExpression") << name;
    EXPECT_EQ(outports[index]["implementation"]["elementIdentifier"], name);
  }
  // An imported pointer is the pointer, declared extern, to data of the port's type.
  for (const auto& [index, identifier] : {std::pair{2, "pout"}, std::pair{3, "flags"}}) {
    const json& pointer = outports[index]["implementation"];
    EXPECT_EQ(pointer["kind"], "PointerVariable") << identifier;
    EXPECT_EQ(pointer["identifier"], identifier);
    EXPECT_EQ(pointer["specifier"], "extern") << identifier;
    EXPECT_EQ(pointer["targetVariable"]["type"], outports[index]["type"]) << identifier;
  }
  // The type that a Boolean pointer points to has the name of the code's Boolean type.
  for (const json& type : descriptor["types"])
    if (type["kind"] == "Bool")
      EXPECT_EQ(type["name"], "boolean");
  // Data of a custom class that functions reach are written through the source's set function.
  const json& access = outports[4]["implementation"];
  EXPECT_EQ(access["kind"], "BasicAccessFunctionExpression");
  EXPECT_EQ(access["identifier"], "aout");
  EXPECT_EQ(access["functionName"], "set_aout");
  // A grounded outport has no data to describe.
  EXPECT_EQ(outports[5]["graphicalName"], "yz");
  EXPECT_FALSE(outports[5].contains("implementation"));
  EXPECT_EQ(templateValue(build, "FcnGetUnsetEOIdxFromIRInfo"), "[]");
}

// An outport of a custom class that functions reach is written through its set function; without basic access
// expressions it is left unset and keeps the variable that it was first described by.
TEST(RootOutports, ACustomOutportIsItsSetFunctionOnlyWithBasicAccessExpressions) {
  for (const int feature : {0, 1}) {
    TestBuild build(fmt::format(R"("features": {{"UseBasicAccessExprForGetSet": {}}}, "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 2}}}}}},
        {{"name": "y", "type": "Outport", "inputs": [{{"block": "g", "storageClass": "Custom", "identifier": "y",
          "signalObject": {{"class": "Vequor.Signal", "customStorageClass": "GetSet", "accessMethod": true}}}}]}}])",
                                feature));
    const json implementation = build.descriptor()["outports"][0]["implementation"];
    EXPECT_EQ(implementation["kind"], feature ? "BasicAccessFunctionExpression" : "Variable") << feature;
    EXPECT_EQ(implementation.value("functionName", ""), feature ? "set_y" : "") << feature;
    EXPECT_EQ(templateValue(build, "FcnGetUnsetEOIdxFromIRInfo"), feature ? "[]" : "[0]") << feature;
  }
}

// An adaptive AUTOSAR class whose own class interface passes its ports as arguments, while its C++ mapping gives the
// step function none, keeps an outport that needs no global access where its source is, unless the external outputs
// hold its variable. An outport of a storage class of its own is then described by its source: a part of the source is
// the array expression from the part's first element, and a source that stands for it in neither type, such as an
// imported pointer to more elements or the bus of a selected element, even as an array of one element, describes
// nothing, nor does a Ground.
TEST(RootOutports, AnOutportKeptWhereItsSourceIsIsThatSourceWhenItsTypeAllows) {
  const TestBuild build(R"("settings": {"cppClass": true, "embeddedTarget": true, "adaptiveAutosar": true,
      "classInterface": {"class": "ZVB.ModelCPPArgsClass", "FunctionName": "step", "ModelClassName": "Controller",
        "ClassNamespace": "control", "ArgSpecData": [{"class": "ZVB.ArgSpec", "ArgName": "u", "Qualifier": "none",
          "Category": "Pointer", "VQObjectType": "Inport", "PortNum": 0, "Position": 0, "NormalizedPortName": ""}]}},
    "cppMapping": {"className": "Ctl"},
    "types": [{"name": "Pair", "kind": "Bus",
      "elements": [{"name": "x", "type": "double"}, {"name": "m", "type": "double", "dims": [1, 1]}]},
      {"name": "Real", "kind": "Alias", "base": "double"}, {"name": "Flag", "kind": "Alias", "base": "boolean"},
      {"name": "Count", "kind": "Fixed", "isSigned": true, "wordLength": 16, "fractionLength": 0}],
    "blocks": [
      {"name": "gnd", "type": "Ground", "outputs": [{"type": null, "storageClass": "ExportedGlobal", "identifier": "gz"}]},
      {"name": "s", "type": "Inport"},
      {"name": "sc", "type": "Inport", "outputs": [{"complex": true}]},
      {"name": "gs", "type": "Gain", "inputs": ["s"], "parameters": {"Gain": {"value": 5}},
       "outputs": [{"storageClass": "ExportedGlobal", "identifier": "gs"}]},
      {"name": "gi", "type": "Gain", "inputs": ["sc"], "parameters": {"Gain": {"value": 7}},
       "outputs": [{"type": "int16", "complex": true, "storageClass": "ExportedGlobal", "identifier": "gi"}]},
      {"name": "on", "type": "Compare", "inputs": ["s"],
       "outputs": [{"type": "boolean", "storageClass": "ExportedGlobal", "identifier": "on"}]},
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}},
       "outputs": [{"dims": [4], "storageClass": "ExportedGlobal", "identifier": "gout"}]},
      {"name": "p", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 3}},
       "outputs": [{"dims": [4], "storageClass": "ImportedExternPointer", "identifier": "pout"}]},
      {"name": "b", "type": "BusCreator", "inputs": ["u", "u"],
       "outputs": [{"type": "Pair", "storageClass": "ExportedGlobal", "identifier": "pair"}]},
      {"name": "bm", "type": "BusCreator", "inputs": ["u", "u"],
       "outputs": [{"type": "Pair", "dims": [1, 1], "storageClass": "ExportedGlobal", "identifier": "pairs"}]},
      {"name": "y", "type": "Outport",
       "inputs": [{"block": "g", "start": 1, "width": 2, "storageClass": "ExportedGlobal", "identifier": "y"}]},
      {"name": "yp", "type": "Outport",
       "inputs": [{"block": "p", "start": 1, "width": 2, "storageClass": "ExportedGlobal", "identifier": "yp"}]},
      {"name": "yx", "type": "Outport",
       "inputs": [{"block": "b", "busElement": 1, "storageClass": "ExportedGlobal", "identifier": "yx"}]},
      {"name": "ym", "type": "Outport",
       "inputs": [{"block": "b", "busElement": 2, "storageClass": "ExportedGlobal", "identifier": "ym"}]},
      {"name": "zx", "type": "Outport",
       "inputs": [{"block": "bm", "busElement": 1, "storageClass": "ExportedGlobal", "identifier": "zx"}]},
      {"name": "zm", "type": "Outport",
       "inputs": [{"block": "bm", "busElement": 2, "storageClass": "ExportedGlobal", "identifier": "zm"}]},
      {"name": "yg", "type": "Outport",
       "inputs": [{"block": "gnd", "type": "double", "storageClass": "ExportedGlobal", "identifier": "yg"}]},
      {"name": "yr", "type": "Outport",
       "inputs": [{"block": "gs", "type": "Real", "storageClass": "ExportedGlobal", "identifier": "yr"}]},
      {"name": "yi", "type": "Outport",
       "inputs": [{"block": "gi", "type": "Count", "storageClass": "ExportedGlobal", "identifier": "yi"}]},
      {"name": "yf", "type": "Outport",
       "inputs": [{"block": "on", "type": "Flag", "storageClass": "ExportedGlobal", "identifier": "yf"}]},
      {"name": "ga", "type": "Gain", "inputs": ["s"]},
      {"name": "yo", "type": "Outport", "inputs": ["ga"]},
      {"name": "gm", "type": "Gain", "inputs": ["s"], "outputs": [{"storageClass": "ModelDefault"}]},
      {"name": "yd", "type": "Outport", "inputs": [{"block": "gm", "storageClass": "ExportedGlobal", "identifier": "yd"}]},
      {"name": "yt", "type": "Outport", "inputs": [{"sources": [{"block": "gm"}, {"block": "gm"}],
                                                   "storageClass": "ExportedGlobal", "identifier": "yt"}]}
    ])");
  const json outports = build.descriptor()["outports"];
  ASSERT_EQ(outports.size(), 13u);
  const json& part = outports[0]["implementation"];
  EXPECT_EQ(part["kind"], "ArrayExpression");
  EXPECT_EQ(part["offset"], 1);
  EXPECT_EQ(part["type"]["ref"], "Matrix real_T[2]");
  EXPECT_EQ(part["baseRegion"]["kind"], "Variable");
  EXPECT_EQ(part["baseRegion"]["identifier"], "gout");
  EXPECT_EQ(part["baseRegion"]["type"]["ref"], "Matrix real_T[4]");
  // An element and its bus are of one width, whether either is an array of one; a Ground of unsettled type has none.
  for (int index : {1, 2, 3, 4, 5, 6})
    EXPECT_FALSE(outports[index].contains("implementation")) << outports[index]["graphicalName"];
  // An outport that reads its source as a type that matches the source's is described by the source only where the
  // two are one type by their names, as a Boolean is under any name, or by the integers that store them, also as the
  // parts of a complex number.
  EXPECT_EQ(outports[7]["graphicalName"], "yr");
  EXPECT_FALSE(outports[7].contains("implementation"));
  for (const auto& [index, identifier] : {std::pair{8, "gi"}, std::pair{9, "on"}}) {
    const json& described = outports[index]["implementation"];
    EXPECT_EQ(described["kind"], "Variable") << identifier;
    EXPECT_EQ(described["identifier"], identifier);
  }
  // An outport whose signal has no storage class of its own has its variable among the external outputs, as the
  // mapping gives the step function no arguments, and is described by that variable rather than by its source.
  EXPECT_EQ(outports[10]["implementation"]["kind"], "Variable");
  EXPECT_EQ(outports[10]["implementation"]["identifier"], "yo");
  // A source that takes the model's default storage is automatic: the outport is described by its own variable.
  EXPECT_EQ(outports[11]["implementation"]["kind"], "Variable");
  EXPECT_EQ(outports[11]["implementation"]["identifier"], "yd");
  // Fed by two regions of such a source, it is described by nothing.
  EXPECT_EQ(outports[12]["graphicalName"], "yt");
  EXPECT_FALSE(outports[12].contains("implementation"));
  // A type that the source's does not match is no type of its signal.
  EXPECT_THAT(loadErrorOf(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": [{"block": "u", "type": "int8"}]}])"),
              testing::HasSubstr("$.blocks[1].inputs[0].type: an Outport reads its signal as the type of the source"));
  EXPECT_EQ(templateValue(build, "FcnGetUnsetEOIdxFromIRInfo"), "[]");
}

TEST(RootOutports, AnInitialOutputFromAModelParameterIsTheInitialConditionUnlessSwitchedOff) {
  const auto outportsWith = [](int feature) {
    return TestBuild(fmt::format(R"("features": {{"EnableRootOutICCodeDesc": {}}},
        "settings": {{"parameterTuning": "Inlined"}},
        "workspace": {{"Y0": {{"value": [1, 2], "storageClass": "ExportedGlobal"}}}},
        "blocks": [
          {{"name": "u", "type": "Inport", "outputs": [{{"dims": [2]}}]}},
          {{"name": "y", "type": "Outport", "inputs": ["u"], "parameters": {{"InitialOutput": {{"variable": "Y0"}}}}}},
          {{"name": "z", "type": "Outport", "inputs": ["u"]}}])",
                                 feature))
        .descriptor()["outports"];
  };
  const json outports = outportsWith(1);
  EXPECT_EQ(outports[0]["initCondition"]["values"], json::parse("[1.0, 2.0]"));
  EXPECT_FALSE(outports[1].contains("initCondition"));
  EXPECT_FALSE(outportsWith(0)[0].contains("initCondition"));
}

TEST(RootPorts, AMessageInportQueuesAsItsBlockSaysOnlyWithoutServiceFunctions) {
  const auto messagePorts = [](int serviceFunctions) {
    return TestBuild(fmt::format(R"("features": {{"ServiceFunctions": {}}}, "blocks": [
        {{"name": "request", "type": "Inport", "outputs": [{{"message": true}}], "queue": {{"capacity": 3.9}}}},
        {{"name": "reply", "type": "Outport", "inputs": ["request"]}}
      ])",
                                 serviceFunctions))
        .descriptor();
  };
  const json queued = messagePorts(0);
  EXPECT_EQ(queued["inports"][0]["kind"], "MessageDataInterface");
  EXPECT_EQ(queued["inports"][0]["queueCapacity"], 3);
  EXPECT_EQ(queued["outports"][0]["kind"], "MessageDataInterface");
  EXPECT_EQ(queued["outports"][0]["queueCapacity"], 1);
  // Without a service port neither a constructor argument nor a work vector serves the port.
  EXPECT_EQ(queued["inports"][0]["constructorArgIndex"], -1);
  EXPECT_EQ(queued["inports"][0]["dworkIndex"], -1);
  EXPECT_EQ(messagePorts(1)["inports"][0]["queueCapacity"], 1);

  // A count of messages is never negative, nor undefined.
  for (const std::string_view capacity : {"-1", "\"-Inf\"", "\"NaN\""})
    EXPECT_THAT(loadErrorOf(fmt::format(
                    R"("blocks": [{{"name": "request", "type": "Inport", "queue": {{"capacity": {}}}}}])", capacity)),
                testing::HasSubstr("$.blocks[0].queue.capacity: a queue holds at least 0 messages"))
        << capacity;
  EXPECT_EQ(loadErrorOf(R"("blocks": [{"name": "request", "type": "Inport", "queue": {"capacity": 0}}])"), "");
}

// A message port served by a work vector names that vector, counted from 1, unless an AUTOSAR component's vector is
// held in or next to a chart: by a block of the chart, by the outport that the chart feeds, or by the inport that
// feeds the chart. Both the requesting inport and the providing outport find the service; a service without a work
// vector names none.
TEST(RootPorts, AMessagePortNamesTheWorkVectorOfItsService) {
  const auto messagePorts = [](std::string_view settings, bool throughChart, std::string_view holder = "reply",
                               bool withDWork = true) {
    nlohmann::json model = json::parse(R"({"name": "m", "settings": {"embeddedTarget": true},
      "features": {"ServiceFunctions": 1},
      "blocks": [
        {"name": "request", "type": "Inport", "outputs": [{"message": true}], "allowServiceAccess": true},
        {"name": "chart", "type": "SubSystem", "code": "function", "maskType": "Lumetra", "inputs": ["request"],
         "outputs": [{"message": true}], "blocks": [
           {"name": "x", "type": "Inport", "outputs": [{"message": true}]},
           {"name": "pass", "type": "Gain", "inputs": ["x"], "outputs": [{"message": true}],
            "parameters": {"Gain": {"value": 1}}},
           {"name": "y", "type": "Outport", "inputs": ["pass"]}]},
        {"name": "reply", "type": "Outport", "inputs": ["request"], "allowServiceAccess": true,
         "dworks": [{"name": "buffer", "type": "double"}]}],
      "servicePorts": [{"key": {"block": "request", "side": "Output"}, "name": "port", "interfaceType": "Iface",
                        "isFunctionPort": true}],
      "services": [{"name": "recv", "provider": {"block": "reply"},
                    "requester": {"block": "request", "side": "Output"}, "dwork": 0}]})");
    model["settings"].merge_patch(json::parse(settings));
    if (throughChart)
      model["blocks"][2]["inputs"] = json::parse(R"(["chart"])");
    if (holder != "reply") {
      json& service = model["services"][0];
      service["provider"]["block"] = holder;
      model["blocks"][2].erase("dworks");
      if (holder == "feed") {
        model["blocks"][1]["inputs"] = json::parse(R"(["feed"])");
        model["blocks"].push_back(json::parse(R"({"name": "feed", "type": "Gain", "inputs": ["request"],
          "outputs": [{"message": true}], "parameters": {"Gain": {"value": 1}}})"));
      }
      json& block = holder == "feed" ? model["blocks"][3] : model["blocks"][1]["blocks"][1];
      block["dworks"] = json::parse(R"([{"name": "buffer", "type": "double"}])");
    }
    if (!withDWork)
      model["services"][0].erase("dwork");
    const json descriptor = TestBuild(model.dump()).descriptor();
    return std::pair{descriptor["inports"][0]["dworkIndex"], descriptor["outports"][0]["dworkIndex"]};
  };
  // Only the port of the service finds it: the outport has no service port once it holds no vector.
  const struct {
    std::string_view settings;
    bool throughChart;
    std::string_view holder;
    int inportIndex, outportIndex;
  } cases[] = {{"{}", false, "reply", 1, 1},
               {"{}", true, "reply", 1, 1},
               {R"({"autosar": true})", false, "reply", 1, 1},
               {R"({"autosar": true})", true, "reply", -1, -1},
               {"{}", false, "chart/pass", 1, -1},
               {R"({"autosar": true})", false, "chart/pass", -1, -1},
               {"{}", false, "feed", 1, -1},
               {R"({"autosar": true})", false, "feed", -1, -1}};
  for (const auto& [settings, throughChart, holder, inportIndex, outportIndex] : cases)
    EXPECT_EQ(messagePorts(settings, throughChart, holder), std::pair(json(inportIndex), json(outportIndex)))
        << settings << throughChart << holder;
  EXPECT_EQ(messagePorts("{}", false, "reply", /*withDWork=*/false), std::pair(json(-1), json(-1)));
}

// In a class, a message port names the constructor argument of its service's variable; a listener's service has no
// variable, so the port names none, nor a work vector, which a class does not look for, and keeps its message type.
TEST(RootPorts, InAClassAMessagePortWhoseServiceHasNoVariableNamesNoConstructorArgument) {
  const json descriptor = TestBuild(R"("settings": {"cppClass": true, "embeddedTarget": true},
    "irContext": {"serviceVariables": true},
    "blocks": [
      {"name": "lis", "type": "Inport", "messages": {"isListener": true, "listenerFunction": "onMsg"},
       "outputs": [{"message": true}]},
      {"name": "ym", "type": "Outport", "inputs": ["lis"]}],
    "services": [{"name": "NotifyAvail", "provider": {"block": "lis", "side": "Output"}, "dworkTypeName": "Avail"}])")
                              .descriptor();
  const json& lis = descriptor["inports"][0];
  EXPECT_EQ(lis["kind"], "MessageDataInterface");
  EXPECT_EQ(lis["constructorArgIndex"], -1);
  EXPECT_EQ(lis["dworkIndex"], -1);
  EXPECT_EQ(lis["type"]["ref"], "Double real_T");
}

// A root port whose variant condition never holds keeps its entry but no implementation, unless its system keeps
// such ports.
TEST(RootPorts, APortThatNeverExistsHasNoImplementationUnlessItsSystemKeepsIt) {
  const auto portsOf = [](std::string_view system) {
    const json descriptor = TestBuild(fmt::format(R"({}
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "off", "type": "Inport", "variant": {{"condition": "false"}}}},
        {{"name": "y", "type": "Outport", "inputs": ["u"]}},
        {{"name": "z", "type": "Outport", "inputs": ["off"], "variant": {{"condition": "false"}}}}
      ])",
                                                  system))
                                .descriptor();
    return std::vector<json>{descriptor["inports"][0], descriptor["inports"][1], descriptor["outports"][0],
                             descriptor["outports"][1]};
  };
  const std::vector<json> dropped = portsOf("");
  for (const int index : {0, 2})
    EXPECT_TRUE(dropped[index].contains("implementation")) << index;
  for (const int index : {1, 3}) {
    EXPECT_FALSE(dropped[index].contains("implementation")) << index;
    EXPECT_TRUE(dropped[index].contains("variantInfo")) << index;
  }
  for (const json& port : portsOf(R"("system": {"keepInactiveRootPorts": true},)"))
    EXPECT_EQ(port["implementation"]["kind"], "StructExpression") << port["graphicalName"];
}

// Root ports whose group is no structure are variables of their own, which the file of the model's code owns.
TEST(RootPorts, PortsInAnUnstructuredGroupAreVariablesOwnedByTheModelsFile) {
  const json descriptor = TestBuild(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [
      {"name": "Flat", "implementations": {"Any": {"type": "Unstructured", "headerFile": "$R_io.h"}}}]},
    "codeMapping": {"defaults": {"Inputs": {"storageClass": "Flat"}, "Outputs": {"storageClass": "Flat"}}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])")
                              .descriptor();
  for (const json& port : {descriptor["inports"][0], descriptor["outports"][0]}) {
    const json& variable = port["implementation"];
    EXPECT_EQ(variable["kind"], "Variable") << port["graphicalName"];
    EXPECT_EQ(variable["owner"], "m") << port["graphicalName"];
    EXPECT_EQ(variable["declarationFile"], "m.h") << port["graphicalName"];
    EXPECT_EQ(variable["definitionFile"], "m.c") << port["graphicalName"];
  }
}

TEST(RootPorts, AutosarPortsRecordTheirPortAndElementByAccessKind) {
  TestBuild build(example("autosar", R"("autosarMapping": {"ports": [
      {"block": "setpoint", "accessMode": "ExplicitReceive", "port": "SP", "element": "value"},
      {"block": "command", "accessMode": "IsUpdated", "port": "CP", "element": "c", "portIndex": 0}]})"));
  const json descriptor = build.descriptor();

  const json setpoint = entryNamed(descriptor["inports"], "setpoint")["implementation"];
  EXPECT_EQ(setpoint["kind"], "AutosarExpression");
  EXPECT_EQ(setpoint["ioCategory"], 2);
  EXPECT_EQ(setpoint["port"], "SP");
  EXPECT_EQ(setpoint["dataElement"], "value");
  EXPECT_EQ(setpoint.value("interface", ""), "");

  // A status names the port whose data it reports on, counted from 1.
  const json command = entryNamed(descriptor["outports"], "command")["implementation"];
  EXPECT_EQ(command["ioCategory"], 8);
  EXPECT_EQ(command["interface"], "1");
  EXPECT_EQ(command["port"], "CP");

  // The measured inport is not mapped: it keeps its first variable, and neither list has it.
  EXPECT_EQ(entryNamed(descriptor["inports"], "measured")["implementation"]["kind"], "Variable");
  EXPECT_EQ(templateValue(build, "FcnGetRootInportsMapFromIRInfo"), "Matrix(1,2)[[0, 0]; ]");
  EXPECT_EQ(templateValue(build, "FcnGetUnsetEIIdxFromIRInfo"), "[]");
}

TEST(RootPorts, AnErrorStatusNamesOnlyItsPort) {
  TestBuild build(example("autosar", R"("autosarMapping": {"ports": [
      {"block": "command", "accessMode": "ErrorStatus", "port": "CP", "element": "c", "portIndex": 1}]})"));
  const json command = entryNamed(build.descriptor()["outports"], "command")["implementation"];
  EXPECT_EQ(command["interface"], "2");
  EXPECT_FALSE(command.contains("port"));
  EXPECT_FALSE(command.contains("dataElement"));
}

// A context may keep the flattened variable of a root port to itself. The port is then described by a variable that
// the descriptor makes of the port's own type, still under the identifier of the port's variable in the code, and the
// record of a root output without that variable names no group of it. An inport takes the identifier of its block
// index, which a function-call inport in front sets apart from its position among the entries.
TEST(RootPorts, APortWhoseContextKeepsItsVariableIsDescribedUnderTheIdentifierOfThatVariable) {
  constexpr std::string_view kSettings =
      R"("settings": {"embeddedTarget": true, "multiInstance": true, "rootIOPassing": "IndividualArguments"})";
  TestBuild build(std::string(kSettings) + R"(, "blocks": [
      {"name": "tick", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
      {"name": "u", "type": "Inport"},
      {"name": "spare in", "type": "Inport", "noContextFlatVariable": true},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
      {"name": "speed out", "type": "Outport", "inputs": ["g"], "noContextFlatVariable": true},
      {"name": "z", "type": "Outport", "inputs": ["g"]}])");
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  EXPECT_EQ(context.getFlattenedVarForRootInport(build.block("spare in")), nullptr);
  EXPECT_EQ(context.getFlattenedVarForRootOutport(build.block("speed out")), nullptr);
  EXPECT_NE(context.getFlattenedVarForRootOutport(build.block("z")), nullptr);

  // A block's name is no identifier: the code's identifier drops what an identifier cannot hold.
  const json descriptor = build.descriptor();
  for (const auto& [port, identifier] :
       {std::pair{descriptor["inports"][0], "u"}, std::pair{descriptor["inports"][1], "sparein"},
        std::pair{descriptor["outports"][0], "speedout"}, std::pair{descriptor["outports"][1], "z"}}) {
    EXPECT_EQ(port["implementation"]["kind"], "Variable") << identifier;
    EXPECT_EQ(port["implementation"]["identifier"], identifier);
  }

  const Record& outputs = build.records().child("ExternalOutputs");
  EXPECT_FALSE(outputs.child("ExternalOutput", 0).has("VarGroupIdx"));
  EXPECT_EQ(outputs.child("ExternalOutput", 0)["RequiresGlobalAccess"], "no");
  EXPECT_EQ(outputs.child("ExternalOutput", 1)["VarGroupIdx"], "[1,1]");

  // Where the code or the descriptor is made from that variable itself, the model contradicts itself.
  const struct {
    std::string model;
    std::string_view error;
  } kRefused[] = {
      {R"("blocks": [{"name": "u", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["u"], "noContextFlatVariable": true}])",
       "$.blocks[1].noContextFlatVariable: only a root Inport or Outport"},
      {std::string(kSettings) + R"(, "blocks": [{"name": "u", "type": "Inport", "noContextFlatVariable": true},
         {"name": "y", "type": "Outport", "inputs": ["u"]}])",
       "$.blocks[0].noContextFlatVariable: the code that reads a root Inport"},
      {R"("blocks": [{"name": "u", "type": "Inport"},
         {"name": "y", "type": "Outport", "inputs": ["u"], "noContextFlatVariable": true}])",
       "$.blocks[1].noContextFlatVariable: a root port that is no individual argument"},
      {std::string(kSettings) + R"(, "blocks": [{"name": "u", "type": "Inport"},
         {"name": "y", "type": "Outport", "inputs": [{"block": "u", "storageClass": "ExportedGlobal"}],
          "noContextFlatVariable": true}])",
       "$.blocks[1].noContextFlatVariable: a root port of a storage class of its own"},
      {std::string(kSettings) + R"(, "blocks": [{"name": "u", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}},
          "outputs": [{"storageClass": "ExportedGlobal", "identifier": "gout"}]},
         {"name": "y", "type": "Outport", "inputs": ["g"], "noContextFlatVariable": true}])",
       "$.blocks[2].noContextFlatVariable: the output of a storage class of its own that feeds a root Outport"},
      {std::string(kSettings) + R"(, "hooks": {"CriticalSectionTestingHook": 1}, "blocks": [
         {"name": "u", "type": "Inport"},
         {"name": "y", "type": "Outport", "inputs": ["u"], "noContextFlatVariable": true}])",
       "$.blocks[1].noContextFlatVariable: the analysis of critical sections"},
      {std::string(kSettings) + R"(, "features": {"ModelElementUseRefAccessFunction": 1}, "blocks": [
         {"name": "u", "type": "Inport"},
         {"name": "y", "type": "Outport", "inputs": ["u"], "noContextFlatVariable": true}])",
       "$.blocks[1].noContextFlatVariable: the analysis of critical sections"},
  };
  for (const auto& [model, error] : kRefused)
    EXPECT_THAT(loadErrorOf(model), testing::HasSubstr(error)) << model;
  // Without critical sections the analysis does not run, whatever asks for it.
  EXPECT_NO_THROW(TestBuild(std::string(kSettings) + R"(, "hooks": {"CriticalSectionTestingHook": 1},
      "features": {"VQCGCriticalSection": 0}, "blocks": [{"name": "u", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["u"], "noContextFlatVariable": true}])"));
}

} // namespace
} // namespace test
