#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Printer.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/PrototypeObjects.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

#include <optional>

namespace test {
namespace {

const Record& interfaceOf(TestBuild& build, std::string_view system) {
  return build.records().find("System", "Name", system).child("Interface");
}

std::string typeNameOf(const TestBuild& build, const Record& record, std::string_view field) {
  return CG::toString(build.model()->getZVBTypeContext()->getCGTypeForIndex(record.integer(field)));
}

/// f takes one element of the bus b, the whole of b, the vector that p reaches through a pointer to the whole array,
/// and the dynamic matrix d.
constexpr std::string_view kArguments = R"(
  "irContext": {"ignoreDynamicMatrixBounds": true},
  "types": [{"name": "Wheel", "kind": "Bus", "elements": [{"name": "speed", "type": "double"},
                                                          {"name": "count", "type": "int16", "dims": [2]},
                                                          {"name": "wear", "type": "double", "dims": [2, 3]}]},
            {"name": "dmat", "kind": "DynamicMatrix", "contained": {"type": "double"}}],
  "blocks": [
    {"name": "b", "type": "Inport", "outputs": [{"type": "Wheel"}]},
    {"name": "v", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "d", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
    {"name": "p", "type": "Gain", "inputs": ["v"], "outputs": [{"dims": [3], "pointerToArray": true}]},
    {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "b", "busElement": 1}, "b", "p", "d"],
     "outputs": [{}, {"type": "Wheel"}, {"dims": [3]}, {"type": "dmat", "dims": [2147483645]}],
     "blocks": [
       {"name": "speed", "type": "Inport"},
       {"name": "wheel", "type": "Inport", "outputs": [{"type": "Wheel"}]},
       {"name": "vector", "type": "Inport", "outputs": [{"dims": [3]}]},
       {"name": "matrix", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
       {"name": "g1", "type": "Gain", "inputs": ["speed"]},
       {"name": "g2", "type": "SignalConversion", "inputs": ["wheel"], "outputs": [{"type": "Wheel"}]},
       {"name": "g3", "type": "Gain", "inputs": ["vector"], "outputs": [{"dims": [3]}]},
       {"name": "g4", "type": "Gain", "inputs": ["matrix"], "outputs": [{"type": "dmat", "dims": [2147483645]}]},
       {"name": "o1", "type": "Outport", "inputs": ["g1"]}, {"name": "o2", "type": "Outport", "inputs": ["g2"]},
       {"name": "o3", "type": "Outport", "inputs": ["g3"]}, {"name": "o4", "type": "Outport", "inputs": ["g4"]}]},
    {"name": "y1", "type": "Outport", "inputs": [{"block": "f", "port": 0}]},
    {"name": "y2", "type": "Outport", "inputs": [{"block": "f", "port": 1}]},
    {"name": "y3", "type": "Outport", "inputs": [{"block": "f", "port": 2}]},
    {"name": "y4", "type": "Outport", "inputs": [{"block": "f", "port": 3}]}])";

TEST(CanonicalArgumentRecords, SayWhichPartOfASignalTheyPassItsTypeAndWhetherThroughAPointer) {
  TestBuild build(kArguments);
  const Record& call = build.records().find("Block", "Name", "<Root>/f");
  const Record& definition = interfaceOf(build, "<Root>/f");
  ASSERT_EQ(call.integer("NumCanonicalInputArgs"), 4);
  ASSERT_EQ(definition.integer("NumCanonicalInputArgDefs"), 4);
  const auto callArgument = [&](std::size_t i) -> const Record& { return call.child("CanonicalInputArg", i); };
  const auto definedArgument = [&](std::size_t i) -> const Record& {
    return definition.child("CanonicalInputArgDef", i);
  };

  // An element of a bus is named by its path and typed by its own type; the argument has the type of the bus, which
  // as a structure is passed by reference.
  for (const Record* argument : {&callArgument(0), &definedArgument(0)}) {
    EXPECT_EQ((*argument)["SignalSrc"], "[U0]");
    EXPECT_EQ((*argument)["BusSelElIdx"], R"([".speed"])");
    EXPECT_EQ(CG::toString(build.model()->getZVBTypeContext()->getCGTypeForIndex(
                  std::stoi((*argument)["BusSelElCGTypeId"].substr(1)))),
              "real_T");
    EXPECT_EQ(typeNameOf(build, *argument, "CGTypeIdx"), "Wheel");
  }
  EXPECT_EQ(callArgument(0)["DeclareAsPointer"], "yes");
  EXPECT_EQ(definedArgument(1)["DeclareAsPointer"], "yes");
  EXPECT_FALSE(callArgument(1).has("BusSelElIdx"));
  // The whole bus holds a matrix, which its flat variant, the type of its container, holds as a vector.
  for (const Record* argument : {&callArgument(1), &definedArgument(1)}) {
    const auto* high =
        CG::StructType::cast(build.model()->getZVBTypeContext()->getCGTypeForIndex(argument->integer("CGTypeIdx")));
    const auto* flat = CG::StructType::cast(
        build.model()->getZVBTypeContext()->getCGTypeForIndex(argument->integer("ContainerCGTypeIdx")));
    ASSERT_TRUE(high && flat);
    EXPECT_EQ(CG::MatrixType::cast(high->fieldType(2))->numDimensions(), 2);
    EXPECT_EQ(CG::MatrixType::cast(flat->fieldType(2))->numDimensions(), 1);
  }
  EXPECT_FALSE(definedArgument(2).has("ContainerCGTypeIdx"));

  // A source that its readers reach through a pointer to the whole array is passed so from the function around both.
  EXPECT_EQ(callArgument(2)["SignalOffset"], "[0:2]");
  EXPECT_EQ(callArgument(2)["SrcIsPointerToArray"], "yes");
  EXPECT_FALSE(definedArgument(2).has("SrcIsPointerToArray"));

  // At the definition a dynamic matrix has the type of its argument's variable.
  const compCanonicalIO& io = *build.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO();
  EXPECT_EQ(definedArgument(3).integer("CGTypeIdx"),
            build.model()->getZVBTypeContext()->getCGIndexForCGType(io.inputs.at(3).var->type()));
}

/// A Ground whose type the engine left unsettled has no type to give an argument that it feeds: the argument names
/// its width and complexity in its place. A reusable function takes no such Ground wider than one element, but a
/// function whose interface matches its graphical one does.
TEST(CanonicalArgumentRecords, FromASourceOfNoTypeNameOnlyItsWidthAndComplexity) {
  TestBuild build(R"("blocks": [
    {"name": "z", "type": "Ground", "virtual": true, "outputs": [{"type": null, "complex": true}]},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["z"], "blocks": [
      {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
      {"name": "o", "type": "Outport", "inputs": ["k"]}]},
    {"name": "wide", "type": "Ground", "virtual": true, "outputs": [{"type": null, "dims": [3]}]},
    {"name": "f", "type": "SubSystem", "code": "function", "optimizedInterface": true,
     "matchGraphicalInterface": true, "inputs": ["wide"], "blocks": [
      {"name": "x", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "k", "type": "Gain", "inputs": ["x"], "outputs": [{"dims": [3]}]},
      {"name": "o", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y", "type": "Outport", "inputs": ["r"]}, {"name": "w", "type": "Outport", "inputs": ["f"]}])");
  const struct {
    std::string_view system;
    bool isComplex;
    std::optional<int> width;
  } cases[] = {{"<Root>/r", true, std::nullopt}, {"<Root>/f", false, 3}};
  for (const auto& c : cases) {
    const Record& call = build.records().find("Block", "Name", c.system).child("CanonicalInputArg");
    const Record& definition = interfaceOf(build, c.system).child("CanonicalInputArgDef");
    for (const Record* argument : {&call, &definition}) {
      if (c.isComplex)
        EXPECT_EQ((*argument)["ComplexSignal"], "yes") << c.system;
      else
        EXPECT_FALSE(argument->has("ComplexSignal")) << c.system;
      EXPECT_FALSE(argument->has("CGTypeIdx")) << c.system;
      EXPECT_FALSE(argument->has("ContainerCGTypeIdx")) << c.system;
      // One element has no width.
      if (c.width)
        EXPECT_EQ(argument->integer("Width"), *c.width) << c.system;
      else
        EXPECT_FALSE(argument->has("Width")) << c.system;
    }
  }
}

/// A block that the engine made to stand for the root of a compiled graph is no block of the drawing: the definition
/// of the argument that it feeds names the block that owns the graph as its graphical source.
TEST(CanonicalArgumentRecords, FromTheStandInOfACompiledRootNameTheBlockThatOwnsItsGraph) {
  TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "p", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport"},
      {"name": "root", "type": "Gain", "inputs": ["x"], "synthesizedReason": 11, "outputs": [{"testPoint": true}]},
      {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["root"], "blocks": [
        {"name": "a", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["a"]},
        {"name": "o", "type": "Outport", "inputs": ["k"]}]},
      {"name": "o", "type": "Outport", "inputs": ["r"]}]},
    {"name": "y", "type": "Outport", "inputs": ["p"]}])");
  const Record& definition = interfaceOf(build, "<S1>/r").child("CanonicalInputArgDef");
  const std::string owner = build.records().find("Block", "Name", "<Root>/p")["GrSrc"];
  ASSERT_NE(owner, "<absent>");
  EXPECT_EQ(definition["GrSrc"], owner);
}

/// f is a multi-instance callable function, which reaches its instance through a simplified interface: its arguments'
/// details are left out unless a record that the file keeps reads them.
TEST(CanonicalArgumentRecords, OfASimplifiedInterfaceLeaveOutTheirDetailsUnlessAKeptRecordReadsThem) {
  const struct {
    std::string_view gain;
    std::string_view features;
    bool callDetails;
    bool inputDetails;
    // A block that reads the argument before the gain does.
    std::string_view reader = "";
  } kCases[] = {
      // The gain's record is kept, since its code comes from its template function.
      {"", "", false, true},
      {R"(, "irCapable": true)", "", false, false},
      {R"(, "irCapable": true)", R"(, "WriteCanArgsToZVB": 1)", true, true},
      // A referenced model reads the argument through its own interface unless it is reached through a function
      // prototype or as a class; a later kept record still needs the details.
      {R"(, "irCapable": true)", "", false, false, R"({"name": "r", "type": "ModelReference", "inputs": ["a"]},)"},
      {R"(, "irCapable": true)", "", false, true,
       R"({"name": "r", "type": "ModelReference", "inputs": ["a"], "referencedModel": {"isCppClass": true}},)"},
      {R"(, "irCapable": true)", "", false, true,
       R"({"name": "r", "type": "ModelReference", "inputs": ["a"],
           "referencedModel": {"usesFunctionPrototype": true}},)"},
      {"", "", false, true, R"({"name": "r", "type": "ModelReference", "inputs": ["a"]},)"},
  };
  for (const auto& [gain, features, callDetails, inputDetails, reader] : kCases) {
    SCOPED_TRACE(std::string(gain) + std::string(features) + std::string(reader));
    TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}},
      "callableFunctions": {{"f": {{"multiInstance": true}}}},
      "features": {{"PluggableInterface": 1{}}}, "hooks": {{"IgnoreICMConstraints": 1}},
      "blocks": [{{"name": "in0", "type": "Inport"}},
        {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
         "callableFunctionIsGlobal": true, "blocks": [
           {{"name": "a", "type": "ArgIn"}}, {} {{"name": "g", "type": "Gain", "inputs": ["a"]{}}},
           {{"name": "y", "type": "ArgOut", "inputs": ["g"]}}]}},
        {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"]}},
        {{"name": "out", "type": "Outport", "inputs": ["call"]}}])",
                                features, reader, gain));
    const Record& call = build.records().find("Block", "Name", "<Root>/f");
    EXPECT_EQ(call.integer("NumCanonicalInputArgs"), 1);
    EXPECT_EQ(call.integer("NumCanonicalOutputArgs"), 1);
    EXPECT_EQ(call.child("CanonicalInputArg").has("SignalSrc"), callDetails);
    EXPECT_EQ(call.child("CanonicalOutputArg").has("SignalSrc"), callDetails);

    const Record& definition = interfaceOf(build, "<Root>/f");
    const Record& input = definition.child("CanonicalInputArgDef");
    EXPECT_EQ(input["ArgSrc"], "I0");
    EXPECT_EQ(input.has("Identifier"), inputDetails);
    // The output feeds the record of the function's argument, which is kept: its code comes from its template function.
    EXPECT_EQ(definition.child("CanonicalOutputArgDef")["Identifier"], "rty_y");
  }
}

/// The same function with the code of its argument blocks from the IR: the output's details are written only where a
/// kept record writes the output, reads it, or feeds a block that writes the output in place of its inputs.
TEST(CanonicalArgumentRecords, OfASimplifiedInterfaceDescribeAnOutputOnlyWhereAKeptRecordWritesOrReadsIt) {
  const struct {
    std::string_view blocks;
    bool outputDetails;
  } kCases[] = {
      {R"({"name": "g", "type": "Gain", "irCapable": true, "inputs": ["a"], "outputs": [{"dims": [2]}]},
          {"name": "y", "type": "ArgOut", "irCapable": true, "inputs": ["g"]})",
       false},
      {R"({"name": "g", "type": "Gain", "inputs": ["a"], "outputs": [{"dims": [2]}]},
          {"name": "y", "type": "ArgOut", "irCapable": true, "inputs": ["g"]})",
       true},
      {R"({"name": "g", "type": "Gain", "irCapable": true, "inputs": ["a"], "outputs": [{"dims": [2]}]},
          {"name": "y", "type": "ArgOut", "inputs": ["g"]})",
       true},
      // A Concatenate in place is looked through to the blocks that feed it.
      {R"({"name": "k", "type": "Gain", "inputs": ["a"]},
          {"name": "c", "type": "Concatenate", "memoryLayout": true, "irCapable": true, "inputs": ["k", "k"],
           "outputs": [{"dims": [2]}]},
          {"name": "y", "type": "ArgOut", "irCapable": true, "inputs": ["c"]})",
       true},
      {R"({"name": "c", "type": "Concatenate", "memoryLayout": true, "irCapable": true, "inputs": ["a", "a"],
           "outputs": [{"dims": [2]}]},
          {"name": "y", "type": "ArgOut", "irCapable": true, "inputs": ["c"]})",
       false},
      // So is a chain of them: the kept record feeds the first, which feeds the second.
      {R"({"name": "k", "type": "Gain", "inputs": ["a"]},
          {"name": "c1", "type": "Concatenate", "memoryLayout": true, "irCapable": true, "inputs": ["k"],
           "outputs": [{"dims": [1]}]},
          {"name": "c", "type": "Concatenate", "memoryLayout": true, "irCapable": true, "inputs": ["c1", "a"],
           "outputs": [{"dims": [2]}]},
          {"name": "y", "type": "ArgOut", "irCapable": true, "inputs": ["c"]})",
       true},
      // A kept record that reads what the Concatenate reads writes none of the output.
      {R"({"name": "k", "type": "Gain", "irCapable": true, "inputs": ["a"]},
          {"name": "t", "type": "Gain", "inputs": ["k"]},
          {"name": "c", "type": "Concatenate", "memoryLayout": true, "irCapable": true, "inputs": ["k", "k"],
           "outputs": [{"dims": [2]}]},
          {"name": "y", "type": "ArgOut", "irCapable": true, "inputs": ["c"]})",
       false},
  };
  for (const auto& [blocks, outputDetails] : kCases) {
    SCOPED_TRACE(blocks);
    TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}},
      "callableFunctions": {{"f": {{"multiInstance": true}}}},
      "features": {{"PluggableInterface": 1}}, "hooks": {{"IgnoreICMConstraints": 1}},
      "blocks": [{{"name": "in0", "type": "Inport"}},
        {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
         "callableFunctionIsGlobal": true, "blocks": [{{"name": "a", "type": "ArgIn", "irCapable": true}}, {}]}},
        {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"], "outputs": [{{"dims": [2]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["call"]}}])",
                                blocks));
    const Record& output = interfaceOf(build, "<Root>/f").child("CanonicalOutputArgDef");
    EXPECT_EQ(output["ArgSrc"], "O0");
    EXPECT_EQ(output.has("Identifier"), outputDetails);
    // Without its details the record holds its place alone.
    if (!outputDetails)
      EXPECT_EQ(output.fields.size(), 1u);
  }
}

/// The step function of a referenced model: u feeds the callable function f, whose result is y; v and z pass by.
TEST(CanonicalArgumentRecords, OfAReferencedModelSayWhatAFunctionOfTheModelReadsOrWrites) {
  TestBuild build(R"("settings": {"embeddedTarget": true, "modelReferenceTarget": "Code", "instancesAllowed": 1},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "v", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
       "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
         {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "h", "type": "Gain", "inputs": ["v"]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}, {"name": "z", "type": "Outport", "inputs": ["h"]}])");
  const Record& definition = interfaceOf(build, "<Root>/m");
  EXPECT_EQ(definition.child("CanonicalInputArgDef", 0)["ConnectedToVequorFunction"], "yes");
  EXPECT_FALSE(definition.child("CanonicalInputArgDef", 1).has("ConnectedToVequorFunction"));
  const Record& y = definition.child("CanonicalOutputArgDef", 0);
  EXPECT_EQ(y["ConnectedToVequorFunction"], "yes");
  EXPECT_EQ(y.integer("RootOutputIdx"), 0);
  EXPECT_FALSE(definition.child("CanonicalOutputArgDef", 1).has("ConnectedToVequorFunction"));

  // The parent may reuse the buffer of an input that no function of the model reads; the one that f reads is noted.
  const Record& inputs = build.records().child("ExternalInputs");
  for (const std::string_view field : {"NotReusable", "GlobalInZVB"}) {
    EXPECT_FALSE(inputs.child("ExternalInput", 0).has(field)) << field;
    EXPECT_EQ(inputs.child("ExternalInput", 1)[field], "no") << field;
  }
  EXPECT_THAT(build.compiled()->modelReferenceInfo.inportsConnectedToVequorFunction, testing::ElementsAre(0));
}

TEST(CanonicalArgumentRecords, OfAReferencedModelArePassedAsItsStepFunctionSays) {
  const std::string_view model = R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"]}, {"name": "h", "type": "Gain", "inputs": ["u"]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}, {"name": "z", "type": "Outport", "inputs": ["h"]}])";
  const std::string cppSettings =
      R"("settings": {"embeddedTarget": true, "cppClass": true, "targetLang": "Cpp", "modelReferenceTarget": "Code")";
  const struct {
    std::string name;
    std::string model;
    // IsCustomConst of the argument of u; then PassByReturn, DeclareAsPointer and DeclareAsReference of that of y.
    std::string_view customConst, passByReturn, declareAsPointer, declareAsReference;
  } kCases[] = {
      {"C mapping",
       R"("settings": {"embeddedTarget": true, "modelReferenceTarget": "Code"},
         "codeMapping": {"entryPoints": [{"kind": "Step", "namingRule": "$R_step"}], "stepArguments": [
           {"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "u", "qualifier": "const"},
           {"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "y"},
           {"category": "Pointer", "objectType": "Outport", "portNum": 1, "argName": "z"}]}, )" +
           std::string(model),
       "-", "yes", "no", "-"},
      {"C++ mapping",
       cppSettings + R"(}, "cppMapping": {"stepArguments": [
           {"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "u", "qualifier": "const"},
           {"category": "Reference", "objectType": "Outport", "portNum": 0, "argName": "y"},
           {"category": "Pointer", "objectType": "Outport", "portNum": 1, "argName": "z"}]}, )" +
           std::string(model),
       "yes", "-", "no", "yes"},
      {"class interface",
       cppSettings +
           fmt::format(R"(, "classInterface": {{"class": "ZVB.ModelCPPArgsClass", "FunctionName": "step",
           "ModelClassName": "M", "ClassNamespace": "", "ArgSpecData": [{}, {}, {}]}}}}, )",
                       argument("Value", "Inport", 0, "u", "const"), argument("Reference", "Outport", 0, "y"),
                       argument("Pointer", "Outport", 1, "z")) +
           std::string(model),
       "yes", "-", "no", "yes"},
  };
  const auto fieldOf = [](const Record& record, std::string_view field) {
    return record.has(field) ? record[field] : std::string("-");
  };
  for (const auto& [name, text, customConst, passByReturn, declareAsPointer, declareAsReference] : kCases) {
    SCOPED_TRACE(name);
    TestBuild build(text);
    const Record& definition = interfaceOf(build, "<Root>/m");
    const Record& y = definition.child("CanonicalOutputArgDef", 0);
    EXPECT_EQ(fieldOf(definition.child("CanonicalInputArgDef"), "IsCustomConst"), customConst);
    EXPECT_EQ(fieldOf(y, "PassByReturn"), passByReturn);
    EXPECT_EQ(fieldOf(y, "DeclareAsPointer"), declareAsPointer);
    EXPECT_EQ(fieldOf(y, "DeclareAsReference"), declareAsReference);
    // A scalar passed through a pointer takes the default.
    EXPECT_FALSE(definition.child("CanonicalOutputArgDef", 1).has("DeclareAsPointer"));
  }
}

} // namespace
} // namespace test
