/*
 * Checks what the "Interface" part of a "System" record says about the parameters that a generated
 * function takes as arguments. The tests build small models from JSON text, find a system by its
 * path or type in the records of that build, and compare single fields as text, as integers or by
 * mere presence. Absence carries meaning: a field that does not apply is left out of the record,
 * so has() is asserted as often as a value. The last test expects the build to be refused and
 * looks at the refusal instead. References into the records are good only while their build lives.
 */
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// A reusable subsystem r whose blocks read its mask parameters K, a real scalar, and M, three 16-bit integers.
constexpr std::string_view kMaskedFunction = R"("blocks": [
  {"name": "u", "type": "Inport"},
  {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
   "parameters": {"K": {"value": 3}, "M": {"value": [1, 2, 3], "type": "int16"}},
   "blocks": [{"name": "x", "type": "Inport"},
              {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"variable": "K"}}},
              {"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {"Gain": {"variable": "M"}}},
              {"name": "y", "type": "Outport", "inputs": ["h"]}]},
  {"name": "y", "type": "Outport", "inputs": ["r"]}])";

// The mask parameters become arguments 0 and 1, K ahead of M. The source and the name follow from
// that: K gives P0 and rtp_K, M gives P1 and rtp_M.
TEST(SystemInterface, ListsTheCanonicalParametersOfAFunctionInTheOrderOfItsArguments) {
  TestBuild build(kMaskedFunction);
  const Record& interface = build.records().find("System", "Name", "<Root>/r").child("Interface");
  EXPECT_EQ(interface.integer("NumCanonicalPrmArgDefs"), 2);
  const Record& scalar = interface.child("CanonicalPrmArgDef", 0);
  EXPECT_EQ(scalar["ArgSrc"], "P0");
  EXPECT_EQ(scalar["Identifier"], "rtp_K");
  // K names no type of its own and gets no original type in its record, whereas M names int16 and
  // gets the index 4 below.
  EXPECT_FALSE(scalar.has("OriginalDataTypeIdx"));
  const Record& vector = interface.child("CanonicalPrmArgDef", 1);
  EXPECT_EQ(vector["ArgSrc"], "P1");
  EXPECT_EQ(vector["Identifier"], "rtp_M");
  EXPECT_EQ(vector["OriginalDataTypeIdx"], "4");
  // Checked by presence and not by number, because the index depends on what else the type table
  // holds.
  EXPECT_TRUE(vector.has("CGTypeIdx"));
  // Both are used, neither is a structure, and neither belongs to a callable function.
  for (const Record* argument : interface.children("CanonicalPrmArgDef")) {
    EXPECT_FALSE(argument->has("IsUsed"));
    EXPECT_FALSE(argument->has("DeclareAsPointer"));
    EXPECT_FALSE(argument->has("DataTypeIdx"));
  }
  // This model is not a referenced one; the single-instance test further down shows the field
  // appearing when it is.
  EXPECT_FALSE(interface.has("CacheCanonicalPrmInStart"));
  // The root has no mask parameters here, and its record leaves the count out rather than giving
  // 0.
  EXPECT_FALSE(build.records().find("System", "Type", "root").child("Interface").has("NumCanonicalPrmArgDefs"));
}

// Covers the two departures from the plain argument: one that survives only as a description of
// its value, and one whose type forces a pointer. Both sit in the same function, so the count must
// still be 2.
TEST(SystemInterface, DescribesAnArgumentThatNoBlockReadsByItsValueAndPassesAStructureByPointer) {
  // The standalone function r names its arguments globally. Z's only user builds Z's value into its code, so the
  // argument is not kept and its record says what the value is; S is a structure, which the compile made the bus B.
  TestBuild build(R"("types": [{"name": "S", "kind": "Struct", "elements": [{"name": "a", "type": "double"}]},
                 {"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}]}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "r", "type": "SubSystem", "code": "reusable", "standalone": true, "inputs": ["u"],
       "parameters": {"Z": {"value": [1, 2], "imag": [3, 4]}, "P": {"value": {"a": 1}, "type": "S", "busType": "B"}},
       "blocks": [{"name": "x", "type": "Inport"},
                  {"name": "z", "type": "Gain", "inputs": ["x"],
                   "parameters": {"Gain": {"variable": "Z", "collapse": true}}},
                  {"name": "p", "type": "Constant", "outputs": [{"type": "S"}],
                   "parameters": {"Value": {"variable": "P"}}},
                  {"name": "y", "type": "Outport", "inputs": ["z"]},
                  {"name": "w", "type": "Outport", "inputs": ["p"]}]},
      {"name": "y", "type": "Outport", "inputs": ["r"]},
      {"name": "w", "type": "Outport", "inputs": [{"block": "r", "port": 1}]}])");
  const Record& interface = build.records().find("System", "Name", "<Root>/r").child("Interface");
  EXPECT_TRUE(interface.has("tsysRTM"));
  // An assertion that ends the test, since the lines below take arguments 0 and 1 and mean nothing
  // without them.
  ASSERT_EQ(interface.integer("NumCanonicalPrmArgDefs"), 2);

  const Record& unkept = interface.child("CanonicalPrmArgDef", 0);
  EXPECT_EQ(unkept["Identifier"], "rtp_Z");
  EXPECT_TRUE(unkept.has("GlobalIdentifier"));
  // Both type indices are -1 for an argument that is not kept. What remains is the shape of the
  // value: [1, 2] with the imaginary parts [3, 4] makes two complex elements, hence "[2]" and
  // "yes".
  EXPECT_EQ(unkept["OriginalDataTypeIdx"], "-1");
  EXPECT_EQ(unkept["DataTypeIdx"], "-1");
  EXPECT_EQ(unkept["Dimensions"], "[2]");
  EXPECT_EQ(unkept["ComplexSignal"], "yes");
  EXPECT_EQ(unkept["IsUsed"], "no");
  EXPECT_FALSE(unkept.has("CGTypeIdx"));

  const Record& structure = interface.child("CanonicalPrmArgDef", 1);
  EXPECT_EQ(structure["Identifier"], "rtp_P");
  EXPECT_EQ(structure["DeclareAsPointer"], "yes");
  // The parameter is declared with type S but busType B, and the index must be the one of B. It is
  // looked up in the model's own table, so the test does not depend on the order of the types.
  EXPECT_EQ(structure.integer("OriginalDataTypeIdx"), build.model()->getDataTypeTable()->find("B"));
  EXPECT_TRUE(structure.has("CGTypeIdx"));
  // Dimensions and IsUsed belong to the description of an unkept argument, as for Z above; a kept
  // one has its type index instead.
  EXPECT_FALSE(structure.has("Dimensions"));
  EXPECT_FALSE(structure.has("IsUsed"));
}

// K is a plain scalar here, so the pointer comes from the callable function and not from the type,
// unlike the structure in the test before. Turning the model into a referenced one must add the
// cached start value and change nothing about the pointer.
TEST(SystemInterface, PassesTheArgumentOfASingleInstanceFunctionByPointerAndCachesItInAReferencedModel) {
  for (const bool isReferenced : {false, true}) {
    // The placeholder follows the value true directly, so its text brings its own leading comma;
    // with an empty text the settings stay valid JSON. Doubled braces are single ones after
    // formatting.
    TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true{}}}, "blocks": [
      {{"name": "in0", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "reusable", "callableFunction": true, "callableFunctionName": "f",
       "callableFunctionIsGlobal": true, "parameters": {{"K": {{"value": 3}}}}, "blocks": [
         {{"name": "a", "type": "ArgIn"}},
         {{"name": "g", "type": "Gain", "inputs": ["a"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
         {{"name": "y", "type": "ArgOut", "inputs": ["g"]}}]}},
      {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"]}},
      {{"name": "out", "type": "Outport", "inputs": ["call"]}}])",
                                isReferenced ? R"(, "modelReferenceTarget": "Code")" : ""));
    const Record& interface = build.records().find("System", "Name", "<Root>/f").child("Interface");
    EXPECT_EQ(interface.child("CanonicalPrmArgDef")["DeclareAsPointer"], "yes") << isReferenced;
    EXPECT_EQ(interface.has("CacheCanonicalPrmInStart"), isReferenced);
    if (isReferenced)
      EXPECT_EQ(interface["CacheCanonicalPrmInStart"], "1");
  }
}

TEST(SystemInterface, GivesAnArgumentOfSymbolicSizeTheTypeOfItsSymbols) {
  // The same mask values, of fixed and of symbolic size: the types differ.
  const auto typeOf = [](bool isSymbolic) {
    // The bool formats as true or false, which JSON reads as it stands. The symbol A is 3, the
    // same size as the fixed one, so the two models differ in how the size is written and not in
    // its number.
    TestBuild build(fmt::format(R"("settings": {{"symbolicDimensions": {0}}}, "dimensionSymbols": {{"A": 3}},
      "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
        {{"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{{"dims": [3]}}],
         "parameters": {{"M": {{"value": [1, 2, 3]{1}}}}},
         "blocks": [{{"name": "x", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
                    {{"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{{"dims": [3]}}],
                     "parameters": {{"Gain": {{"variable": "M"}}}}}},
                    {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["r"]}}])",
                                isSymbolic, isSymbolic ? R"(, "symbolicDims": ["A"])" : ""));
    // The lambda's deduced return type makes this a copy of the text, which must outlive the build
    // that ends here.
    return build.records()
        .find("System", "Name", "<Root>/r")
        .child("Interface")
        .child("CanonicalPrmArgDef")["CGTypeIdx"];
  };
  // Compares the two indices with each other instead of with fixed numbers, which would tie the
  // test to the contents of the type table.
  EXPECT_NE(typeOf(true), typeOf(false));
}

TEST(SystemInterface, NamesTheSystemWhoseStructureHoldsTheParametersOfAnInstanceOfMultiInstanceCode) {
  // A constant parameter belongs to the model, not to the instance of "c" that reads it; "t"'s is its own.
  for (const bool isMultiInstance : {false, true}) {
    TestBuild build(fmt::format(R"("settings": {{"multiInstance": {}}}, "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "c", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [{{"name": "x", "type": "Inport"}},
         {{"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {{"Gain": {{"value": 3, "constant": true}}}}}},
         {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "t", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [{{"name": "x", "type": "Inport"}},
         {{"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {{"Gain": {{"value": 4}}}}}},
         {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "y1", "type": "Outport", "inputs": ["c"]}}, {{"name": "y2", "type": "Outport", "inputs": ["t"]}}])",
                                isMultiInstance));
    // The explicit return type keeps this a reference into the records; the build of the same loop
    // pass outlives its uses.
    const auto argumentOf = [&](std::string_view system) -> const Record& {
      return build.records().find("System", "Name", system).child("Interface").child("ParameterArgDef");
    };
    // Read from the record rather than written as a number, since the index of the root depends on
    // how many systems come before it.
    const int root = build.records().find("System", "Type", "root").integer("SystemIdx");
    if (isMultiInstance)
      EXPECT_EQ(argumentOf("<Root>/c").integer("PassthroughSystemIdx"), root);
    else
      EXPECT_FALSE(argumentOf("<Root>/c").has("PassthroughSystemIdx"));
    // The gain of t is not marked constant, so its parameter stays with the instance and no other
    // system is named, whichever way the model is generated.
    EXPECT_FALSE(argumentOf("<Root>/t").has("PassthroughSystemIdx")) << isMultiInstance;
  }
}

// The field follows "nonreusedName" alone: the two models are otherwise the same. The standalone
// function tested earlier has the field as well, without that setting.
TEST(SystemInterface, NamesTheRealTimeModelOfAReusableFunctionOnlyWhereItsDataKeepPlainNames) {
  for (const bool isNonreusedName : {false, true}) {
    TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "system": {{"nonreusedName": {}}},
       "blocks": [{{"name": "x", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["x"]}},
                  {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["r"]}}])",
                                isNonreusedName));
    const Record& interface = build.records().find("System", "Name", "<Root>/r").child("Interface");
    EXPECT_EQ(interface.has("tsysRTM"), isNonreusedName);
    if (isNonreusedName)
      EXPECT_FALSE(interface["tsysRTM"].empty());
  }
}

// The function is declared multi-instance under "callableFunctions", and its parameter K is given
// no group. The build must stop with an error that names both.
TEST(SystemInterface, RefusesAParameterOfAMultiInstanceFunctionThatBelongsToNoGroup) {
  const Refusal refusal = refusalOf(R"("settings": {"embeddedTarget": true},
    "callableFunctions": {"f": {"multiInstance": true}},
    "features": {"PluggableInterface": 1}, "hooks": {"IgnoreICMConstraints": 1}, "blocks": [
      {"name": "in0", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "reusable", "callableFunction": true, "callableFunctionName": "f",
       "callableFunctionIsGlobal": true, "parameters": {"K": {"value": 3}}, "blocks": [
         {"name": "a", "type": "ArgIn"},
         {"name": "g", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"variable": "K"}}},
         {"name": "y", "type": "ArgOut", "inputs": ["g"]}]},
      {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"]},
      {"name": "out", "type": "Outport", "inputs": ["call"]}])");
  EXPECT_EQ(refusal.id, "Vequor:Engine:UngroupedCanPrmNotAllowedMulInstVQFcn");
  // The order matters to ElementsAre: the parameter comes first, then the function.
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("K", "f"));
}

} // namespace
} // namespace test
