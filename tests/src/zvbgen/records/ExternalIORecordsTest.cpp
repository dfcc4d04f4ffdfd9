#include "cgmodel/packaging/FilePackagingManager.h"
#include "engine/blocks/VQBlock.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "ir_context/ReusableIOSMap.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarTags.h"
#include "records/DataRefTable.h"
#include "records/NumberText.h"
#include "support/PrototypeObjects.h"
#include "support/TestBuild.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/writer/DataReferences.h"

#include <fmt/format.h>

namespace test {
namespace {

const Record& input(TestBuild& build, int index) {
  return build.records().child("ExternalInputs").child("ExternalInput", static_cast<std::size_t>(index));
}

TEST(ExternalInputs, ListThePartitionsOfARapidSimulationAndWarnOfLoadedInputs) {
  TestBuild build(R"("settings": {"rapidAccelerator": true, "inputData": true,
      "aperiodicPartitions": [{"name": "burst", "block": "u", "runtimeEventIndex": 3}],
      "rootInportExpansions": [{"originalPortIndex": 0},
                               {"originalPortIndex": 0}]},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "v", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["u"]}])");
  EXPECT_THAT(build.warnings(), testing::Contains("Vequor:Engine:ZVBGenMdlInputDataSpec"));
  const Record& inputs = build.records().child("ExternalInputs");
  EXPECT_EQ(inputs.integer("NumAperiodicPartitions"), 1);
  const Record& partition = inputs.child("AperiodicPartitions");
  EXPECT_EQ(partition["Name"], "burst");
  EXPECT_EQ(partition["BlockName"], "<Root>/u");
  EXPECT_EQ(partition.integer("RuntimeEventIndex"), 3);
  // Both compiled inputs stand for the first drawn port, and each says whether it feeds through.
  EXPECT_EQ(input(build, 1).integer("OriginalPortIndex"), 0);
  EXPECT_EQ(input(build, 1)["DirectFeedThrough"], "no");
  EXPECT_EQ(input(build, 0)["DirectFeedThrough"], "yes");
}

TEST(ExternalInputs, OfAReferencedModelTellTheParentWhatItMayReuse) {
  TestBuild build(R"("settings": {"modelReferenceTarget": "Simulation", "inputsFeedDerivatives": [0, 1, 0]},
    "tasking": {"variableStep": true},
    "types": [{"name": "Wheel", "kind": "Bus", "hasObject": true, "elements": [{"name": "speed", "type": "double"}]}],
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"virtualBus": true, "notReusable": true}]},
      {"name": "w", "type": "Inport", "outputs": [{"type": "Wheel", "global": true}]},
      {"name": "shadow", "type": "InportShadow", "shadowOf": 1},
      {"name": "s", "type": "Inport", "synthesizedReason": 11, "originalBlock": "shadow"},
      {"name": "y", "type": "Outport", "inputs": ["u"]}])");
  const Record& inputs = build.records().child("ExternalInputs");
  EXPECT_EQ(inputs.child("ExternalInputDefaults")["FeedsDerivPort"], "0");
  EXPECT_FALSE(input(build, 0).has("FeedsDerivPort"));
  EXPECT_EQ(input(build, 1)["FeedsDerivPort"], "1");
  EXPECT_FALSE(input(build, 0).has("NotReusable"));
  EXPECT_EQ(input(build, 0)["GlobalInZVB"], "no");
  EXPECT_EQ(input(build, 1)["NotReusable"], "no");
  EXPECT_FALSE(input(build, 1).has("GlobalInZVB"));
  // An input that the compile made for a block other than an Inport tells nothing of its buffer.
  EXPECT_FALSE(input(build, 2).has("NotReusable"));
  EXPECT_FALSE(input(build, 2).has("GlobalInZVB"));
  EXPECT_EQ(inputs["VirtualBusExpandedInports"], "[0]");
  EXPECT_EQ(inputs.child("OriginalPortBusTypesInports").integer("Port"), 1);
  EXPECT_EQ(inputs.child("OriginalPortBusTypesInports")["BusType"], "Wheel");
  EXPECT_EQ(inputs.integer("NumOriginalPortBusTypesInports"), 1);
  EXPECT_FALSE(inputs.has("AperiodicPartitions"));
}

TEST(ExternalInputs, NameTheBufferThatAnInputSharesAndWhetherItWasEliminated) {
  const TestBuild build(R"("settings": {"autosar": true}, "recordFile": {"exportedIdFlag": true}, "blocks": [
      {"name": "u", "type": "Inport", "userData": 7.9, "autosarPortVariable": 2},
      {"name": "v", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  CG::Var* shared = context->getFlattenedVarForRootInport(build.block("u"));
  CG::Var* removed = context->getVarForRootInport(build.block("v"));
  ASSERT_TRUE(shared && removed);
  context->setRootIOReuseBuffer(shared, "rtb_shared");
  shared->getOrCreateTag<ZVBCG::AutosarAccessFcnReplaceTag>();
  // Once the IR has access functions, every record says whether it uses them.
  shared->getOrCreateTag<CG::AccessFunctionFcnTag>();
  context->getReusableIOSMapRef().addReplacer(removed, shared);

  const Record inputs = writtenRecords(build, [](ZVBInfo& info) {
                          info.exportedIdFlag = true;
                          WriteExternalInputs(&info);
                        }).child("ExternalInputs");
  const Record& u = inputs.child("ExternalInput", 0);
  const Record& v = inputs.child("ExternalInput", 1);
  EXPECT_EQ(u["ReuseBufferName"], "rtb_shared");
  EXPECT_EQ(u["DirectFeedThrough"], "yes");
  EXPECT_EQ(u["IsEliminated"], "false");
  EXPECT_EQ(v["IsEliminated"], "true");
  EXPECT_EQ(u["AutosarPRPortVarIdx"], "2");
  EXPECT_FALSE(v.has("AutosarPRPortVarIdx"));
  EXPECT_EQ(u["ExportedId"], "7");
  EXPECT_EQ(v["ExportedId"], "0");
  EXPECT_EQ(inputs.child("ExternalInputDefaults")["UseAccessFunctions"], "0");
}

/// Where an AUTOSAR access function replaces a root port's variable, only the architecture object of a classic
/// component numbers its port variables; an adaptive one has none, so its records name no index.
TEST(ExternalPorts, NameTheirAutosarPortVariableOnlyInAClassicComponent) {
  for (const std::string_view platform : {"autosar", "adaptiveAutosar"}) {
    SCOPED_TRACE(platform);
    TestBuild build(fmt::format(R"("settings": {{"{}": true, "embeddedTarget": true}}, "blocks": [
        {{"name": "u", "type": "Inport", "autosarPortVariable": 2}},
        {{"name": "y", "type": "Outport", "inputs": ["u"], "autosarPortVariable": 1}}],
      "autosarMapping": {{"ports": [
        {{"block": "u", "accessMode": "ExplicitReceive", "port": "P", "element": "E", "replacesVariable": true}},
        {{"block": "y", "accessMode": "ExplicitSend", "port": "Q", "element": "E", "replacesVariable": true}}]}})",
                                platform));
    const Record& input = *build.records().descendants("ExternalInput").front();
    const Record& output = *build.records().descendants("ExternalOutput").front();
    if (platform == "autosar") {
      EXPECT_EQ(input["AutosarPRPortVarIdx"], "2");
      EXPECT_EQ(output["AutosarPRPortVarIdx"], "1");
    } else {
      EXPECT_FALSE(input.has("AutosarPRPortVarIdx"));
      EXPECT_FALSE(output.has("AutosarPRPortVarIdx"));
    }
  }
}

TEST(ExternalInputs, OfAFunctionCallNameTheirTasksAndLoadFromADataFile) {
  TestBuild build(R"("settings": {"exportFunctions": true, "embeddedTarget": true, "codeVariants": true,
                                   "dataFileVariables": ["tickData"]},
    "hooks": {"KRFFileLoading": 1},
    "blocks": [
      {"name": "tick", "type": "Inport", "outputs": [{"type": "fcn_call"}], "taskSpecification": "level"},
      {"name": "gen", "type": "RootInportFunctionCallGenerator", "inputs": ["tick"], "outputs": [{"type": "fcn_call"}]},
      {"name": "level", "type": "Inport"},
      {"name": "on tick", "type": "SubSystem", "code": "function", "inputs": ["level", "gen"], "blocks": [
        {"name": "reading", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
        {"name": "twice", "type": "Gain", "inputs": ["reading"]}, {"name": "out", "type": "Outport", "inputs": ["twice"]}]},
      {"name": "total", "type": "Outport", "inputs": ["on tick"]}])");
  const Record& inputs = build.records().child("ExternalInputs");
  EXPECT_EQ(inputs["KRFFileVariable"], "[tickData]");
  const Record& tick = inputs.find("ExternalInput", "BlockName", "<Root>/tick");
  EXPECT_EQ(tick["FunctionCallInitiator"], "yes");
  EXPECT_FALSE(inputs.find("ExternalInput", "BlockName", "<Root>/level").has("FunctionCallInitiator"));
}

TEST(ExternalInputs, StartWithTheInitialValuesOfTheirSignalObjectsInTheirStorageType) {
  const auto initialValues = [](std::string_view layout, std::string_view outputs) {
    TestBuild build(fmt::format(R"("irContext": {{{}}}, "blocks": [
        {{"name": "u", "type": "Inport", "outputs": [{}]}},
        {{"name": "plain", "type": "Inport"}},
        {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                                layout, outputs));
    EXPECT_FALSE(input(build, 1).has("InitialValue"));
    return input(build, 0)["InitialValue"];
  };
  const struct {
    std::string_view layout, outputs, initialValue;
  } kCases[] = {
      {"", R"({"dims": [3], "signalObject": {"class": "Vequor.Signal", "initialValue": [1.5, 2, 3]}})",
       "[1.5, 2.0, 3.0]"},
      // One value stands for every element, converted to the type of the input.
      {"", R"({"type": "int8", "dims": [2], "signalObject": {"class": "Vequor.Signal", "initialValue": 5}})", "[5, 5]"},
      {"", R"({"type": "boolean", "dims": [2], "signalObject": {"class": "Vequor.Signal", "initialValue": true}})",
       "[1, 1]"},
      // Column by column in the model, row by row in row-major code.
      {R"("rowMajor": true)",
       R"({"dims": [2, 2], "signalObject": {"class": "Vequor.Signal", "initialValue": [1, 2, 3, 4]}})",
       "[1.0, 3.0, 2.0, 4.0]"},
      // Data of the custom storage class "Static" starts at zero unless its object says otherwise.
      {"",
       R"({"dims": [2], "identifier": "u", "signalObject": {"class": "Vequor.Signal", "customStorageClass": "Static"}})",
       "[0.0, 0.0]"},
  };
  for (const auto& [layout, outputs, initialValue] : kCases)
    EXPECT_EQ(initialValues(layout, outputs), initialValue) << outputs;
}

// Where the record file refers to large values, those of an input go to the table of data references, which counts
// those of an input of unknown size as -2.
TEST(ExternalInputs, StartWithAReferenceToLargeValuesCountedByTheirWidth) {
  for (const std::string_view dims : {"[12]", "[-1]"}) {
    TestBuild build(fmt::format(R"("recordFile": {{"writeDataRefs": true}}, "blocks": [
        {{"name": "u", "type": "Inport",
         "outputs": [{{"dims": {}, "signalObject": {{"class": "Vequor.Signal", "initialValue": 3}}}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                                dims),
                    Phase::RecordsWritten);
    const std::string& text = input(build, 0)["InitialValue"];
    ASSERT_TRUE(text.starts_with("VQData(")) << dims << " " << text;
    const ZVBGenDataRef* values =
        ZVBGenDataRefTableUtils::zvbgenDataRefGet(build.model()->dataRefTable.get(), std::stoi(text.substr(7)));
    ASSERT_NE(values, nullptr) << dims;
    EXPECT_EQ(values->numCols, dims == "[12]" ? 12 : -2);
  }
}

// The values of a bus go to the table of data references; one structure stands for every element of the input.
TEST(ExternalInputs, StartABusFromTheFieldsOfItsStructure) {
  TestBuild build(R"("types": [{"name": "P", "kind": "Bus", "elements": [{"name": "a", "type": "double"},
                                                                          {"name": "k", "type": "int8"}]}],
      "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "P", "dims": [2],
                  "signalObject": {"class": "Vequor.Signal", "initialValue": {"k": -3}}}]},
                 {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                  Phase::RecordsWritten);
  const std::string& text = input(build, 0)["InitialValue"];
  ASSERT_TRUE(text.starts_with("VQData(")) << text;
  const ZVBGenDataRef* values =
      ZVBGenDataRefTableUtils::zvbgenDataRefGet(build.model()->dataRefTable.get(), std::stoi(text.substr(7)));
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(BdArrayVoidPtrData(values->data, values->dataType, DimsInfo::vector(2), false, build.model()),
            "[[0.0, -3], [0.0, -3]]");
}

TEST(ExternalInputs, NameTheStorageClassObjectAndSamplingOfTheirSignal) {
  TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport", "interpolate": false, "feedsInitializeSubsystem": true,
       "outputs": [{"identifier": "speed", "storageClass": "ExportedGlobal", "typeQualifier": "volatile",
                    "signalObject": {"class": "Vequor.Signal"}, "frame": true, "testPoint": true}]},
      {"name": "plain", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["u"]}, {"name": "z", "type": "Outport", "inputs": ["plain"]}])");
  const Record& u = input(build, 0);
  EXPECT_EQ(u["OrigIdentifier"], "speed");
  EXPECT_EQ(u["StorageClass"], "ExportedGlobal");
  EXPECT_EQ(u["StorageTypeQualifier"], "volatile");
  EXPECT_FALSE(u.has("VarGroupIdx"));
  EXPECT_EQ(u["HasObject"], "1");
  EXPECT_EQ(u.child("Object")["Class"], "Vequor.Signal");
  EXPECT_EQ(u["FrameData"], "yes");
  EXPECT_EQ(u["TestPoint"], "yes");
  EXPECT_EQ(u["Interpolation"], "0");
  EXPECT_EQ(u["ConnectedToInitializeSubsystem"], "yes");

  const Record& plain = input(build, 1);
  for (const std::string_view field : {"OrigIdentifier", "StorageClass", "HasObject", "FrameData", "TestPoint",
                                       "Interpolation", "ConnectedToInitializeSubsystem"})
    EXPECT_FALSE(plain.has(field)) << field;
  EXPECT_TRUE(plain.has("VarGroupIdx"));
}

TEST(ExternalInputs, OfTheModelsDefaultStorageLiveInTheGroupOfThatDefault) {
  // The default of the inputs is a legacy class that groups its data: an input that asks for the model's default is
  // a member of that group, not a datum of the class of its own.
  TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Grouped", "isLegacy": true, "className": "Struct", "isGrouped": true}]},
    "codeMapping": {"defaults": {"Inputs": {"storageClass": "Grouped"}}},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"storageClass": "ModelDefault"}]},
      {"name": "g", "type": "Gain", "inputs": ["u"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}])");
  const Record& u = input(build, 0);
  EXPECT_TRUE(u.has("VarGroupIdx"));
  EXPECT_FALSE(u.has("StorageClass"));

  // An input that its mapping sends to the default takes its exported class, but lives in the group as well, except
  // where a referenced model's code is built.
  for (const auto& [target, isInGroup] : {std::pair{"None", true}, {"Simulation", true}, {"Code", false}}) {
    SCOPED_TRACE(target);
    TestBuild mapped(fmt::format(R"("settings": {{"embeddedTarget": true, "modelReferenceTarget": "{}"}},
      "codeMapping": {{"defaults": {{"Inputs": {{"storageClass": "ExportedGlobal"}}}},
                      "signals": [{{"block": "u", "storageClass": "Model default"}}]}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["u"]}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                 target));
    const Record& record = input(mapped, 0);
    EXPECT_EQ(record.has("VarGroupIdx"), isInGroup);
    EXPECT_EQ(record.has("StorageClass"), !isInGroup);
  }

  // A default of a dictionary class holds the input in the group in every build; only an input mapped to the class
  // itself is said to be specified so, against the inputs' default of "0".
  TestBuild dictionary(R"("settings": {"embeddedTarget": true, "modelReferenceTarget": "Code"},
    "dictionary": {"storageClasses": [{"name": "Measured", "uuid": "meas"}]},
    "codeMapping": {"defaults": {"Inputs": {"storageClass": "meas"}},
                    "signals": [{"block": "u", "storageClass": "Model default"}, {"block": "v", "storageClass": "meas"}]},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "v", "type": "Inport"},
      {"name": "s", "type": "Sum", "inputs": ["u", "v"]}, {"name": "y", "type": "Outport", "inputs": ["s"]}])");
  for (const int index : {0, 1}) {
    const Record& record = input(dictionary, index);
    EXPECT_TRUE(record.has("VarGroupIdx")) << index;
    EXPECT_FALSE(record.has("StorageClass")) << index;
  }
  EXPECT_FALSE(input(dictionary, 0).has("IsSpecifiedAsNewStorageClass"));
  EXPECT_EQ(input(dictionary, 1)["IsSpecifiedAsNewStorageClass"], "1");
}

TEST(ExternalInputs, PutLargeInitialValuesInTheTableOfDataReferences) {
  TestBuild build(R"("settings": {"dataReferenceMinSize": 2}, "recordFile": {"writeDataRefs": true},
    "blocks": [{"name": "u", "type": "Inport",
                "outputs": [{"dims": [4], "signalObject": {"class": "Vequor.Signal", "initialValue": 7}}]},
      {"name": "y", "type": "Outport", "inputs": ["u"]}])");
  EXPECT_THAT(input(build, 0)["InitialValue"], testing::MatchesRegex(R"(VQData\([0-9]+\))"));
}

TEST(ExternalOutputs, OfAReferencedModelDescribeTheirSourcesToTheParent) {
  TestBuild build(R"("settings": {"modelReferenceTarget": "Simulation", "outputNonContinuities": [0, 2],
      "outputsFedByModesWithoutZeroCrossings": [0]},
    "tasking": {"variableStep": true},
    "types": [{"name": "Wheel", "kind": "Bus", "hasObject": true, "elements": [{"name": "speed", "type": "double"}]}],
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "w", "type": "Inport", "outputs": [{"type": "Wheel"}]},
      {"name": "g", "type": "Gain", "inputs": ["u"],
       "outputs": [{"discreteValued": true, "testPoint": true, "alignment": 8, "min": -2}]},
      {"name": "y", "type": "Outport", "inputs": ["g"], "okToMerge": 1,
       "initialConditionAttributes": {"start": true, "disable": true}},
      {"name": "bus", "type": "Outport", "inputs": ["w"], "okToMerge": 3}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  const Record& defaults = outputs.child("ExternalOutputDefaults");
  EXPECT_EQ(defaults.child("ICAttributes")["Start"], "no");
  EXPECT_EQ(defaults["BlkIOUpdatedInAnotherExecContext"], "no");
  EXPECT_EQ(defaults["NonContinuous"], "0");
  EXPECT_EQ(defaults["FedByBlockWithModesNoZCs"], "0");

  const Record& y = outputs.child("ExternalOutput", 0);
  const Record& bus = outputs.child("ExternalOutput", 1);
  EXPECT_EQ(y.child("ICAttributes")["Start"], "yes");
  EXPECT_EQ(y.child("ICAttributes")["FirstInitialize"], "no");
  EXPECT_EQ(y.child("ICAttributes")["Disable"], "yes");
  EXPECT_TRUE(bus.children("ICAttributes").empty());
  EXPECT_EQ(y["OkToMerge"], "yes");
  EXPECT_EQ(bus["OkToMerge"], "conditional");
  EXPECT_EQ(y["TestPoint"], "yes");
  EXPECT_EQ(y["DiscreteValuedOutput"], "yes");
  EXPECT_TRUE(y.has("DesignMin"));
  EXPECT_FALSE(y.has("DesignMax"));
  EXPECT_EQ(y["GlobalInZVB"], "no");
  EXPECT_EQ(y.integer("Alignment"), 8);
  EXPECT_FALSE(y.has("NonContinuous"));
  EXPECT_EQ(bus["NonContinuous"], "1");
  EXPECT_EQ(y["FedByBlockWithModesNoZCs"], "1");
  EXPECT_FALSE(bus.has("FedByBlockWithModesNoZCs"));
  EXPECT_FALSE(y.has("BlockName"));
  EXPECT_EQ(outputs.child("OriginalPortBusTypesOutports").integer("Port"), 1);
  EXPECT_EQ(outputs.integer("NumOriginalPortBusTypesOutports"), 1);
}

TEST(ExternalOutputs, OfAReferencedModelKeepTheirSizesInCanonicalWorkVectors) {
  TestBuild build(R"("settings": {"modelReferenceTarget": "Code"}, "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "y", "type": "Outport", "inputs": ["u"]}])");
  // The sizes of the inputs come first among the canonical work vectors of the model's function.
  EXPECT_EQ(input(build, 0).integer("CanonicalDimSizeDWorkIdx"), 0);
  const Record& y = build.records().child("ExternalOutputs").child("ExternalOutput", 0);
  EXPECT_EQ(y.integer("CanonicalDimSizeDWorkIdx"), 1);
  EXPECT_FALSE(y.has("HasVarDims"));
  EXPECT_FALSE(y.has("OkToMerge"));
}

// The engine answers 0 only when it cannot tell whether the output may merge, which it always can: the model is
// refused where it says so, instead of ending in the record's internal error.
TEST(ExternalOutputs, OfAReferencedModelAlwaysKnowWhetherTheirSourceMayMerge) {
  EXPECT_THAT(loadErrorOf(R"("settings": {"modelReferenceTarget": "Code"}, "blocks": [
      {"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"], "okToMerge": 0}])"),
              testing::HasSubstr("$.blocks[1].okToMerge: the engine tells whether the source may merge"));
}

/// The control example's ports share buffers: "setpoint" one of its own name, "measured" another, "command" one of
/// its own name. A buffer that is the port's argument in the step function is not named again, and FPCPortIdx places
/// a buffer that is not the port's own variable among the arguments.
TEST(ExternalPorts, NameTheBufferTheyShareUnlessItIsTheirArgument) {
  const std::string stepPrototype = fmt::format(
      R"("codeMapping": null, "settings": {{"embeddedTarget": true, "stepPrototype": {{
        "class": "ZVB.ModelSpecificCPrototype", "FunctionName": "control", "InitFunctionName": "control_init",
        "ArgSpecData": [{}, {}, {}]}}}})",
      argument("Pointer", "Outport", 0, "command"), argument("Value", "Inport", 0, "setpoint"),
      argument("Value", "Inport", 1, "measured"));
  const struct {
    std::string_view name;
    std::string patch;
    // For setpoint, measured and command: ReuseBufferName, FPCPortIdx; "-" for none.
    std::array<std::pair<std::string_view, std::string_view>, 3> fields;
    // The buffer that command shares; none when empty.
    std::string_view commandBuffer = "command";
  } kCases[] = {
      {"prototype control", stepPrototype, {{{"-", "-"}, {"rtb_measured", "1"}, {"-", "0"}}}},
      {"prototype control, output buffer",
       stepPrototype,
       {{{"-", "-"}, {"rtb_measured", "1"}, {"rtb_command", "0"}}},
       "rtb_command"},
      {"prototype control, output unshared", stepPrototype, {{{"-", "-"}, {"rtb_measured", "1"}, {"-", "-"}}}, ""},
      {"C mapping", R"("settings": {"embeddedTarget": false})", {{{"-", "-"}, {"rtb_measured", "-"}, {"-", "0"}}}},
      {"C++ mapping",
       R"("codeMapping": null, "settings": {"cppClass": true, "targetLang": "Cpp"}, "cppMapping": {"stepArguments": [
           {"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "setpoint"},
           {"category": "Value", "objectType": "Inport", "portNum": 1, "argName": "measured"},
           {"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "command"}]})",
       {{{"-", "-"}, {"rtb_measured", "-"}, {"-", "0"}}}},
      // Without arguments an output names no buffer.
      {"no arguments", R"("codeMapping": null)", {{{"setpoint", "-"}, {"rtb_measured", "-"}, {"-", "-"}}}},
      // The parent of a referenced model passes the buffers.
      {"referenced model",
       R"("codeMapping": null, "settings": {"modelReferenceTarget": "Code"})",
       {{{"setpoint", "-"}, {"rtb_measured", "-"}, {"-", "-"}}}},
  };
  for (const auto& [caseName, patch, fields, commandBuffer] : kCases) {
    const std::string_view name = caseName;
    const TestBuild build(example("prototype", patch), Phase::VarGroupsMade);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const auto share = [&](CG::Var* var, std::string_view buffer) {
      ASSERT_TRUE(var) << name;
      context->setRootIOReuseBuffer(var, std::string(buffer));
    };
    share(context->getFlattenedVarForRootInport(build.block("setpoint")), "setpoint");
    share(context->getFlattenedVarForRootInport(build.block("measured")), "rtb_measured");
    if (!commandBuffer.empty())
      share(context->getFlattenedVarForRootOutport(build.block("command")), commandBuffer);
    const Record written = writtenRecords(build, [](ZVBInfo& info) {
      WriteExternalInputs(&info);
      WriteExternalOutputs(&info);
    });
    const Record* ports[] = {&written.child("ExternalInputs").child("ExternalInput", 0),
                             &written.child("ExternalInputs").child("ExternalInput", 1),
                             &written.child("ExternalOutputs").child("ExternalOutput", 0)};
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& [buffer, position] = fields[i];
      EXPECT_EQ(ports[i]->has("ReuseBufferName") ? (*ports[i])["ReuseBufferName"] : "-", buffer) << name << i;
      EXPECT_EQ(ports[i]->has("FPCPortIdx") ? (*ports[i])["FPCPortIdx"] : "-", position) << name << i;
    }
    // An input whose buffer is named reaches the outputs within the step.
    EXPECT_EQ((*ports[1])["DirectFeedThrough"], "yes") << name;
  }
}

TEST(ExternalOutputs, NameTheirSaveNamesBuffersAndAccessFunctions) {
  const TestBuild build(R"("settings": {"autosar": true, "saveOutput": true, "outputSaveNames": ["first", "second"],
      "rootOutportExpansions": [{"originalPortIndex": 0},
                                {"originalPortIndex": 0}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["u"], "autosarPortVariable": 1},
      {"name": "z", "type": "Outport", "inputs": ["u"]}])",
                        Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  CG::Var* shared = context->getFlattenedVarForRootOutport(build.block("y"));
  ASSERT_TRUE(shared);
  context->setRootIOReuseBuffer(shared, "rtb_y");
  shared->getOrCreateTag<ZVBCG::AutosarAccessFcnReplaceTag>();
  shared->getOrCreateTag<ZVBCG::KrfFileLoggingPreprocessingFunctionTag>()->fcnName = "log_y";
  shared->getOrCreateTag<CG::AccessFunctionFcnTag>();
  // An output read through AUTOSAR access functions without a buffer of its own names nothing again.
  CG::Var* unshared = context->getFlattenedVarForRootOutport(build.block("z"));
  ASSERT_TRUE(unshared);
  unshared->getOrCreateTag<ZVBCG::AutosarAccessFcnReplaceTag>();

  const Record outputs =
      writtenRecords(build, [](ZVBInfo& info) { WriteExternalOutputs(&info); }).child("ExternalOutputs");
  const Record& y = outputs.child("ExternalOutput", 0);
  const Record& z = outputs.child("ExternalOutput", 1);
  EXPECT_EQ(y["ReuseBufferName"], "rtb_y");
  EXPECT_EQ(y["AutosarPRPortVarIdx"], "1");
  EXPECT_EQ(y["PreprocessingFcnPtr"], "log_y");
  // The access fields name the block and the variable again.
  for (const std::string_view name : {"BlockName", "Identifier"})
    EXPECT_EQ(std::ranges::count_if(y.fields, [&](const auto& field) { return field.first == name; }), 2) << name;
  EXPECT_EQ(y["OutputSaveNameOnPort"], "first");
  EXPECT_EQ(z["OutputSaveNameOnPort"], "second");
  EXPECT_EQ(z.integer("OriginalPortIndex"), 0);
  EXPECT_FALSE(z.has("ReuseBufferName"));
  EXPECT_EQ(std::ranges::count_if(z.fields, [](const auto& field) { return field.first == "BlockName"; }), 1);
  EXPECT_EQ(outputs.child("ExternalOutputDefaults")["UseAccessFunctions"], "0");
}

TEST(ExternalOutputs, LabelAnOutputWithItsSignalsIdentifierBeforeItsGraphicalName) {
  TestBuild build(R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"label": "drawn"}]},
      {"name": "named", "type": "Outport", "inputs": [{"block": "u", "port": 0, "identifier": "speed"}]},
      {"name": "plain", "type": "Outport", "inputs": ["u"]}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  const Record& named = outputs.find("ExternalOutput", "BlockName", "<Root>/named");
  const Record& plain = outputs.find("ExternalOutput", "BlockName", "<Root>/plain");
  EXPECT_EQ(named["OrigIdentifier"], "speed");
  EXPECT_EQ(named["SigLabel"], "speed");
  EXPECT_FALSE(plain.has("OrigIdentifier"));
  EXPECT_EQ(plain["SigLabel"], "drawn");
}

TEST(ExternalOutputs, NameTheStorageClassAndObjectOfTheirSignalItsSamplingAndItsLabel) {
  TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"frame": true}]},
      {"name": "exported", "type": "Outport", "inputs": [{"block": "g", "port": 0, "identifier": "speed",
        "storageClass": "ExportedGlobal", "signalObject": {"class": "Vequor.Signal"}}]},
      {"name": "labelled", "type": "Outport", "inputs": [{"block": "u", "port": 0, "label": "level"}]}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  const Record& exported = outputs.find("ExternalOutput", "BlockName", "<Root>/exported");
  EXPECT_EQ(exported["StorageClass"], "ExportedGlobal");
  EXPECT_EQ(exported["HasObject"], "1");
  EXPECT_EQ(exported.child("Object")["Class"], "Vequor.Signal");
  EXPECT_EQ(exported["FrameData"], "yes");
  const Record& labelled = outputs.find("ExternalOutput", "BlockName", "<Root>/labelled");
  EXPECT_EQ(labelled["SigLabel"], "level");
  EXPECT_FALSE(labelled.has("StorageClass"));
  EXPECT_FALSE(labelled.has("FrameData"));
}

TEST(ExternalOutputs, PadAfterEachOutputByTheBytesItTakes) {
  // Output a holds two int8 parts; the double after it starts at the next multiple of 8, and a boolean after that
  // needs no alignment. An unbounded output counts as 2147483646 bytes, so the double after it needs 2 more.
  TestBuild build(R"("settings": {"padStructures": true}, "blocks": [
      {"name": "c", "type": "Constant", "outputs": [{"type": "int8", "complex": true}],
       "parameters": {"Value": {"value": 1, "type": "int8"}}},
      {"name": "d", "type": "Constant", "parameters": {"Value": {"value": 2}}},
      {"name": "e", "type": "Constant", "outputs": [{"type": "boolean"}],
       "parameters": {"Value": {"value": true, "type": "boolean"}}},
      {"name": "w", "type": "Inport", "outputs": [{"dims": ["Inf"]}]},
      {"name": "a", "type": "Outport", "inputs": ["c"]}, {"name": "b", "type": "Outport", "inputs": ["d"]},
      {"name": "f", "type": "Outport", "inputs": ["e"]}, {"name": "wide", "type": "Outport", "inputs": ["w"]},
      {"name": "after", "type": "Outport", "inputs": ["d"]}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  const auto padding = [&](std::string_view name) {
    const Record& output = outputs.find("ExternalOutput", "BlockName", "<Root>/" + std::string(name));
    return output.has("Padding") ? output.integer("Padding") : 0;
  };
  EXPECT_EQ(padding("a"), 6);
  EXPECT_EQ(padding("b"), 0);
  EXPECT_EQ(padding("f"), 7);
  EXPECT_EQ(padding("wide"), 2);
}

/// Each root port feeds the outport of the same position, so that the two sides describe one signal each.
TEST(ExternalPorts, GiveTheTypeOfTheirSignalWhereItsSizesLiveAndThePaddingAfterThem) {
  TestBuild build(R"("settings": {"padStructures": true, "codeReplacement": {"supportsStructAlignment": true}},
    "blocks": [
      {"name": "small", "type": "Inport", "outputs": [{"type": "int8", "complex": true}]},
      {"name": "sized", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "last", "type": "Inport", "outputs": [{"type": "int16"}]},
      {"name": "a", "type": "Outport", "inputs": ["small"]}, {"name": "b", "type": "Outport", "inputs": ["sized"]},
      {"name": "c", "type": "Outport", "inputs": ["last"]}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  const auto sizeGroupOf = [&](const Record& port) {
    const std::string& pair = port["SizeVarGroupIdx"];
    return context.getVarGroup(std::stoi(pair.substr(1)))->getCategory();
  };
  for (int i = 0; i < 3; ++i) {
    const Record& in = input(build, i);
    const Record& out = outputs.child("ExternalOutput", static_cast<std::size_t>(i));
    EXPECT_TRUE(in.has("CGTypeIdx")) << i;
    EXPECT_EQ(in["CGTypeIdx"], out["CGTypeIdx"]) << i;
    EXPECT_EQ(in.has("ContainerCGTypeIdx"), out.has("ContainerCGTypeIdx")) << i;
  }
  // No root variable asks for an alignment of its own, so neither structure has one.
  EXPECT_EQ(build.records().child("ExternalInputs").integer("StructAlignment"), -1);
  EXPECT_EQ(outputs.integer("StructAlignment"), -1);
  // Two int8 parts, then a double at the next multiple of 8; nothing after the last port.
  EXPECT_EQ(input(build, 0).integer("Padding"), 6);
  EXPECT_EQ(outputs.child("ExternalOutput", 0).integer("Padding"), 6);
  EXPECT_FALSE(input(build, 2).has("Padding"));
  EXPECT_FALSE(outputs.child("ExternalOutput", 2).has("Padding"));
  // The sizes of a variable-size port are members of the structure of sizes of its side.
  const Record& sizedIn = input(build, 1);
  const Record& sizedOut = outputs.child("ExternalOutput", 1);
  EXPECT_EQ(sizedIn["HasVarDims"], "1");
  EXPECT_EQ(sizedOut["HasVarDims"], "1");
  EXPECT_EQ(sizeGroupOf(sizedIn), VQCG::tInputSize);
  EXPECT_EQ(sizeGroupOf(sizedOut), VQCG::tOutputSize);
  EXPECT_FALSE(input(build, 0).has("SizeVarGroupIdx"));
}

TEST(ExternalInputs, AreAlignedAsTheirSignalAsks) {
  // The structure of inputs takes the largest alignment that one of them asks for.
  TestBuild build(R"("settings": {"padStructures": true, "codeReplacement": {"supportsStructAlignment": true}},
    "blocks": [{"name": "a", "type": "Inport", "outputs": [{"type": "int8", "alignment": 8}]},
      {"name": "b", "type": "Inport"},
      {"name": "c", "type": "Inport", "outputs": [{"signalObject": {"class": "Vequor.Signal", "alignment": 4}}]},
      {"name": "x", "type": "Outport", "inputs": ["a"]}, {"name": "y", "type": "Outport", "inputs": ["b"]},
      {"name": "z", "type": "Outport", "inputs": ["c"]}])");
  EXPECT_EQ(input(build, 0).integer("Alignment"), 8);
  EXPECT_FALSE(input(build, 1).has("Alignment"));
  EXPECT_EQ(input(build, 2).integer("Alignment"), 4);
  EXPECT_EQ(build.records().child("ExternalInputs").integer("StructAlignment"), 8);
}

TEST(ExternalPorts, OfAPointerTypeAreHeldInAVariableOfTheTypeThatItPointsTo) {
  TestBuild build(R"("types": [{"name": "PD", "kind": "Pointer", "contained": {"type": "double"}}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "PD"}]}, {"name": "y", "type": "Outport", "inputs": ["u"]}])");
  const auto indexOf = [&](std::string_view type) {
    return build.records().find("CGType", "Name", type).integer("Index");
  };
  for (const Record* port : {&input(build, 0), &build.records().child("ExternalOutputs").child("ExternalOutput", 0)}) {
    EXPECT_EQ(port->integer("CGTypeIdx"), indexOf("PD"));
    EXPECT_EQ(port->integer("ContainerCGTypeIdx"), indexOf("real_T"));
  }
}

TEST(ExternalPorts, OfAVariableSizeDynamicMatrixHoldNoSizesOfTheirOwn) {
  // The matrix carries its sizes: the inport keeps no work vector for them and neither record points to any.
  TestBuild build(R"("irContext": {"ignoreDynamicMatrixBounds": true},
    "types": [{"name": "dmat", "kind": "DynamicMatrix", "contained": {"type": "double"}}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645], "variableSize": true}]},
      {"name": "y", "type": "Outport", "inputs": ["u"]}])");
  EXPECT_EQ(build.block("u")->getCompNumDWork(), 0);
  const Record& out = build.records().child("ExternalOutputs").child("ExternalOutput", 0);
  for (const std::string_view field : {"HasVarDims", "SizeVarGroupIdx", "DimSizeDWork", "CanonicalDimSizeDWorkIdx"}) {
    EXPECT_FALSE(input(build, 0).has(field)) << field;
    EXPECT_FALSE(out.has(field)) << field;
  }
}

/// The sizes of a variable-size port of a storage class of its own are no member of the structure of sizes but a work
/// vector, that of the signal for an output; an output whose source writes the model's output itself names neither,
/// and nor does one that a Ground feeds, which keeps its sizes nowhere.
TEST(ExternalPorts, OfVariableSizeOutsideTheStructuresKeepTheirSizesWithTheirSignal) {
  TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "zero", "type": "Ground", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "grounded", "type": "Outport", "inputs": ["zero"]},
      {"name": "v", "type": "Inport",
       "outputs": [{"dims": [4], "variableSize": true, "storageClass": "ExportedGlobal", "identifier": "vIn"}]},
      {"name": "g", "type": "Gain", "inputs": ["u"],
       "outputs": [{"dims": [4], "variableSize": true, "storageClass": "ExportedGlobal", "identifier": "gOut"}]},
      {"name": "h", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]},
      {"name": "z", "type": "Outport",
       "inputs": [{"block": "h", "port": 0, "storageClass": "ExportedGlobal", "identifier": "zOut"}]},
      {"name": "w", "type": "Outport", "inputs": ["v"]}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  const Record& y = outputs.find("ExternalOutput", "BlockName", "<Root>/y");
  const Record& z = outputs.find("ExternalOutput", "BlockName", "<Root>/z");
  const Record& grounded = outputs.find("ExternalOutput", "BlockName", "<Root>/grounded");
  const Record& v = input(build, 1);
  for (const Record* port : {&y, &z, &v, &grounded})
    EXPECT_EQ((*port)["HasVarDims"], "1");
  for (const std::string_view field : {"SizeVarGroupIdx", "DimSizeDWork"}) {
    EXPECT_FALSE(y.has(field)) << field;
    EXPECT_FALSE(grounded.has(field)) << field;
  }
  const auto sizesOfOutput = [&](std::string_view block) {
    return build.records().find("Block", "Name", block).child("DataOutputPort")["DimSizeDWork"];
  };
  EXPECT_EQ(z["DimSizeDWork"], sizesOfOutput("<Root>/h"));
  EXPECT_EQ(v["DimSizeDWork"], sizesOfOutput("<Root>/v"));
  for (const Record* port : {&z, &v})
    EXPECT_FALSE(port->has("SizeVarGroupIdx"));
}

TEST(ExternalPorts, OfAnAcceleratedModelTakeThePaddingOfTheCompileAndMarkInactiveVariants) {
  TestBuild build(R"("settings": {"acceleration": true, "padStructures": true},
    "irContext": {"ignoreDynamicMatrixBounds": true},
    "types": [{"name": "dmat", "kind": "DynamicMatrix", "contained": {"type": "double"}}],
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
      {"name": "off", "type": "Inport", "variant": {"active": false}},
      {"name": "y", "type": "Outport", "inputs": ["u"]},
      {"name": "z", "type": "Outport", "inputs": ["off"], "outputPadding": 4, "variant": {"active": false}}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  const Record& y = outputs.child("ExternalOutput", 0);
  const Record& z = outputs.child("ExternalOutput", 1);
  EXPECT_EQ(z.integer("Padding"), 4);
  EXPECT_FALSE(y.has("Padding"));
  // A generic target leaves out what no value of the variant controls makes exist.
  for (const Record* port : {&z, &input(build, 1)}) {
    EXPECT_EQ((*port)["Inactive"], "1");
    EXPECT_EQ(port->integer("isActiveDuringCodegen"), 0);
  }
  EXPECT_FALSE(y.has("Inactive"));
  EXPECT_FALSE(input(build, 0).has("isActiveDuringCodegen"));
  // An unbounded dynamic matrix whose bounds the code ignores takes the type of its variable.
  const Record& types = build.records().child("CGTypes");
  EXPECT_EQ(types.find("CGType", "Index", y["CGTypeIdx"])["Name"], "real_T[:?]");
}

/// u and y keep their data in a structure of a custom storage class, each under a variant condition of its own; v and
/// z are mapped one by one to a storage class of the coder dictionary, whose group holds them.
TEST(ExternalPorts, OfAStructuredStorageClassNameItsStructureAndIncludeItsHeaderUnderTheirCondition) {
  TestBuild build(R"("settings": {"codeVariants": true, "embeddedTarget": true},
    "workspace": {"MODE": {"value": 1, "type": "int32"}},
    "dictionary": {"storageClasses": [{"name": "Held", "uuid": "held",
      "implementations": {"Any": {"type": "Structured"}}},
      {"name": "Loose", "uuid": "loose", "implementations": {"Any": {"type": "Unstructured"}}}]},
    "codeMapping": {"signals": [{"block": "v", "storageClass": "held"}, {"block": "z", "storageClass": "held"},
                                {"block": "w", "storageClass": "loose", "identifier": "wIn"}]},
    "blocks": [
      {"name": "u", "type": "Inport", "variant": {"condition": "MODE == 1"},
       "outputs": [{"storageClass": "Custom", "identifier": "u",
                    "signalObject": {"class": "Vequor.Signal", "customStorageClass": "Struct", "struct": true,
                                     "structName": "calib", "headerFile": "calib.h", "dataScope": "Imported"}}]},
      {"name": "v", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"]},
      {"name": "y", "type": "Outport", "variant": {"condition": "MODE == 2"},
       "inputs": [{"block": "g", "port": 0, "storageClass": "Custom", "identifier": "y",
                   "signalObject": {"class": "Vequor.Signal", "customStorageClass": "Struct", "struct": true,
                                    "structName": "outs", "headerFile": "outs.h", "dataScope": "Exported"}}]},
      {"name": "z", "type": "Outport", "inputs": ["v"]},
      {"name": "w", "type": "Inport"}, {"name": "x", "type": "Outport", "inputs": ["w"]}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  const Record& u = input(build, 0);
  const Record& y = outputs.child("ExternalOutput", 0);
  EXPECT_EQ(u["VariantCondition"], "MODE == 1");
  EXPECT_EQ(u["HasStructCSCElement"], "CALIB_TYPE_VARIANT_EXISTS");
  EXPECT_EQ(y["StorageClass"], "Custom");
  EXPECT_EQ(y.integer("LocalCGVCEIdx"), 0);
  EXPECT_EQ(y["HasStructCSCElement"], "OUTS_TYPE_VARIANT_EXISTS");
  // Each header is included where its port exists; only a header of exported data is one of the model's own.
  const auto& includes = VQCG::getFilePackagingManager(build.model()).headerIncludes.getIncludes();
  ASSERT_TRUE(includes.contains("calib.h"));
  ASSERT_TRUE(includes.contains("outs.h"));
  EXPECT_EQ(includes.at("calib.h").condition, "MODE == 1");
  EXPECT_TRUE(includes.at("calib.h").isImported);
  EXPECT_EQ(includes.at("outs.h").condition, "MODE == 2");
  EXPECT_FALSE(includes.at("outs.h").isImported);

  // A class of the dictionary leaves the port in its group, and the record says that it was chosen for the port.
  for (const Record* port : {&input(build, 1), &outputs.child("ExternalOutput", 1)}) {
    EXPECT_EQ((*port)["IsSpecifiedAsNewStorageClass"], "1");
    EXPECT_TRUE(port->has("VarGroupIdx"));
    EXPECT_FALSE(port->has("StorageClass"));
  }
  for (const Record* port : {&u, &y})
    EXPECT_FALSE(port->has("IsSpecifiedAsNewStorageClass"));
  // A group that is no structure holds variables of their own names.
  EXPECT_EQ(input(build, 2)["Identifier"], "wIn");
}

TEST(ExternalInputs, OfMessagesDescribeTheirQueues) {
  TestBuild build(R"("blocks": [
      {"name": "p", "type": "Inport", "transportsMessages": true,
       "queue": {"type": "Priority", "order": "Descending", "capacity": "Inf", "id": 4, "externalInportId": 2}},
      {"name": "l", "type": "Inport", "transportsMessages": true, "queue": {"type": "LIFO", "capacity": 3.9}},
      {"name": "u", "type": "Inport"},
      {"name": "r", "type": "Inport", "transportsMessages": true, "queue": {"type": "Priority", "order": "Ascending",
                                                                       "capacity": 1e10}},
      {"name": "m", "type": "Inport", "outputs": [{"message": true}], "queue": {"type": "LIFO", "capacity": 3}},
      {"name": "f", "type": "Inport", "transportsMessages": true, "queue": {"type": "FIFO", "capacity": 2}},
      {"name": "a", "type": "Outport", "inputs": ["p"]}, {"name": "b", "type": "Outport", "inputs": ["l"]},
      {"name": "c", "type": "Outport", "inputs": ["u"]}, {"name": "d", "type": "Outport", "inputs": ["r"]},
      {"name": "e", "type": "Outport", "inputs": ["m"]}, {"name": "g", "type": "Outport", "inputs": ["f"]}])");
  const Record& priority = input(build, 0);
  EXPECT_EQ(priority["IsMessage"], "1");
  EXPECT_EQ(priority["MessageQueuePriorityOrder"], "SS_MESSAGE_QUEUE_DESCENDING");
  EXPECT_EQ(priority["MessageQueueType"], "SS_MESSAGE_QUEUE_PRIORITY");
  EXPECT_EQ(priority.integer("MessageQueueLength"), -1);
  EXPECT_EQ(priority.integer("MessageQueueID"), 4);
  EXPECT_EQ(priority.integer("MessageExInportID"), 2);
  const Record& lifo = input(build, 1);
  EXPECT_FALSE(lifo.has("MessageQueuePriorityOrder"));
  EXPECT_EQ(lifo["MessageQueueType"], "SS_MESSAGE_QUEUE_LIFO");
  EXPECT_EQ(lifo.integer("MessageQueueLength"), 3);
  EXPECT_EQ(input(build, 5)["MessageQueueType"], "SS_MESSAGE_QUEUE_FIFO");
  EXPECT_EQ(input(build, 5).integer("MessageQueueLength"), 2);
  const Record& plain = input(build, 2);
  EXPECT_EQ(plain["IsMessage"], "0");
  EXPECT_FALSE(plain.has("MessageQueueType"));
  EXPECT_EQ(input(build, 3)["MessageQueuePriorityOrder"], "SS_MESSAGE_QUEUE_ASCENDING");
  // A length is truncated; one beyond the record's integer is the largest that it holds.
  EXPECT_EQ(input(build, 3).integer("MessageQueueLength"), 2147483647);
  // An Inport whose port carries messages, but which does not turn them into a signal, has no queue of its own.
  const Record& carried = input(build, 4);
  EXPECT_EQ(carried["IsMessage"], "0");
  EXPECT_FALSE(carried.has("MessageQueueType"));
  EXPECT_FALSE(carried.has("MessageQueueLength"));
}

} // namespace
} // namespace test
