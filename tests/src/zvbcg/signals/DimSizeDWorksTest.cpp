#include "vqcg_impl/zvbcg/DimSizeDWorks.h"

#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

std::string inputsModel(std::string_view settings) {
  return fmt::format(R"("settings": {{{}}},
    "blocks": [{{"name": "a", "type": "Inport", "outputs": [{{"dims": [4], "variableSize": true}}]}},
               {{"name": "b", "type": "Inport", "outputs": [{{"dims": [4], "variableSize": true}}]}},
               {{"name": "y", "type": "Outport", "inputs": ["a"]}}, {{"name": "z", "type": "Outport", "inputs": ["b"]}}])",
                     settings);
}

TEST(DimSizeDWorks, VariableSizeRootInputsAreRefusedWhereTheCodeHasNoPlaceForTheirSizes) {
  const Refusal generic = refusalOf(inputsModel(R"("mallocTarget": true)"), Phase::Compiled);
  EXPECT_EQ(generic.id, "Vequor:Engine:RootInportCannotCodeGenForVarDims");
  EXPECT_THAT(generic.arguments, testing::ElementsAre(testing::HasSubstr("/a")));
  EXPECT_EQ(refusalOf(inputsModel(R"("embeddedTarget": true, "multiInstance": true)"), Phase::Compiled).id,
            "Vequor:Engine:RootInportCannotCodeGenForVarDims");
  for (const std::string_view settings : {"", R"("embeddedTarget": true)", R"("modelReferenceTarget": "Code")"})
    EXPECT_EQ(refusalOf(inputsModel(settings), Phase::Compiled).id, "") << settings;
}

TEST(DimSizeDWorks, AVariableSizeOutputGetsADWorkOfOneSizePerDimensionAfterTheBlocksOwn) {
  for (const bool exported : {false, true}) {
    TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}},
      "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [3, 4, 2]}}]}},
        {{"name": "s", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 2}}}},
         "dworks": [{{"name": "A"}}, {{"name": "B"}}],
         "outputs": [{{"dims": [3, 4, 2], "variableSize": true, "label": "sig"{}}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                                exported ? R"(, "storageClass": "ExportedGlobal")" : ""),
                    Phase::Compiled);
    const VQBlock* s = build.block("s");
    ASSERT_EQ(s->getCompNumDWork(), 3);
    EXPECT_EQ(GetVarDimsDWorkIdxOfBlockOutput(s, 0), 2);
    EXPECT_EQ(GetVarDimsBlockOutputIdxOfDWork(s, 2), 0);
    EXPECT_EQ(GetVarDimsBlockOutputIdxOfDWork(s, 0), -1);
    EXPECT_EQ(GetVarDimsBlockOutputIdxOfDWork(s, 1), -1);
    const vqDWorkRec& sizes = s->getCompDWork(2);
    EXPECT_EQ(sizes.width, 3);
    EXPECT_EQ(sizes.storageClass, exported ? ssZVBStorageType::ExportedGlobal : ssZVBStorageType::Auto);
    EXPECT_EQ(sizes.identifier, exported ? "sigDim" : "");
  }
}

// The sizes of a virtual root input have no block to keep them, so they are scratch, unless the signal is stored where
// other code sees it. Though such an input is no block of the model's list, its sizes have a record of the model's
// work vectors, which holds the variable of the sizes where the root inputs' group keeps them.
TEST(DimSizeDWorks, TheSizesOfAVirtualRootInputAreScratchUnlessItsSignalIsStored) {
  for (const auto& [storage, isScratch] :
       {std::pair{std::string_view(""), true},
        std::pair{std::string_view(R"(, "storageClass": "ExportedGlobal", "identifier": "u")"), false}}) {
    SCOPED_TRACE(storage);
    const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}}, "blocks": [
        {{"name": "u", "type": "Inport", "virtual": true, "outputs": [{{"dims": [4], "variableSize": true{}}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                                      storage),
                          Phase::VarGroupsMade);
    const VQBlock* u = build.block("u");
    ASSERT_EQ(u->getCompNumDWork(), 1);
    EXPECT_EQ(GetVarDimsDWorkIdxOfBlockOutput(u, 0), 0);
    EXPECT_EQ(u->getCompDWork(0).usage == DWorkUsage::Scratch, isScratch);
    ASSERT_EQ(u->getCompDWorkRecordIndex(0), 0);
    ASSERT_EQ(build.compiled()->dworkMap.size(), 1u);
    EXPECT_EQ(build.compiled()->dworkMap[0].block, u);
    if (isScratch) {
      const CG::Var* sizes = build.compiled()->dworkMap[0].cgVar;
      ASSERT_NE(sizes, nullptr);
      EXPECT_EQ(ZVBCG::getCGVarDimSizeVar(build.model()->getZVBContext()->getRootInputVar(0)), sizes);
    }
  }
}

TEST(DimSizeDWorks, SizesThatEnterAReusableFunctionFromOutsideAreItsCanonicalDWorks) {
  TestBuild build(R"("settings": {"embeddedTarget": true},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "v", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}},
       "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "R", "type": "SubSystem", "code": "reusable", "inputs": ["v"], "blocks": [
        {"name": "i", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
        {"name": "k", "type": "Gain", "inputs": ["i"], "parameters": {"Gain": {"value": 3}},
         "outputs": [{"dims": [4], "variableSize": true, "sizesFromInput": 0}]},
        {"name": "o", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["R"]}])",
                  Phase::VarGroupsMade);
  EXPECT_TRUE(isBlockInputDimSizeCanInput(build.block("R/k"), 0));
  // The call passes the variable of the sizes that v keeps.
  const CG::Var* sizes =
      ZVBUtil::GetBlockDWorkCGVar(build.block("v"), GetVarDimsDWorkIdxOfBlockOutput(build.block("v"), 0));
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(ZVBCG::getSubsystemCanonicalDWorkVar(build.block("R"), 0, /*useGlobalScope=*/false), sizes);
  EXPECT_EQ(getCanDWorkIdxForBlockInput(build.block("R/k"), 0), 0);
  EXPECT_EQ(getCanDWorkIdxForBlockInput(build.block("y"), 0), -1);
  EXPECT_FALSE(isBlockOutputDimSizeCanInput(build.block("v"), 0));
  EXPECT_EQ(getCanIOIdxForCanDWorkIdx(build.block("R"), 5), std::nullopt);

  // Called inside another reusable function that the sizes enter as well, the call passes that function's argument.
  TestBuild nested(R"("settings": {"embeddedTarget": true},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "v", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}},
       "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "O", "type": "SubSystem", "code": "reusable", "inputs": ["v"], "blocks": [
        {"name": "i", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
        {"name": "R", "type": "SubSystem", "code": "reusable", "inputs": ["i"], "blocks": [
          {"name": "i", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
          {"name": "k", "type": "Gain", "inputs": ["i"], "parameters": {"Gain": {"value": 3}},
           "outputs": [{"dims": [4], "variableSize": true, "sizesFromInput": 0}]},
          {"name": "o", "type": "Outport", "inputs": ["k"]}]},
        {"name": "o", "type": "Outport", "inputs": ["R"]}]},
      {"name": "y", "type": "Outport", "inputs": ["O"]}])",
                   Phase::VarGroupsMade);
  const std::vector<DWorkCrossSysBound>& arguments =
      nested.subsystem("O")->GetSubsystemCompInfo()->getDWorksCrossSysBound();
  ASSERT_EQ(arguments.size(), 1u);
  ASSERT_NE(arguments[0].var, nullptr);
  EXPECT_EQ(arguments[0].block, nested.block("v"));
  EXPECT_EQ(ZVBCG::getSubsystemCanonicalDWorkVar(nested.block("O/R"), 0, /*useGlobalScope=*/false), arguments[0].var);
  // Seen from the global scope, the call passes the sizes that v keeps.
  EXPECT_EQ(ZVBCG::getSubsystemCanonicalDWorkVar(nested.block("O/R"), 0, /*useGlobalScope=*/true),
            ZVBUtil::GetBlockDWorkCGVar(nested.block("v"), GetVarDimsDWorkIdxOfBlockOutput(nested.block("v"), 0)));
}

// A function passes back only sizes that some block keeps: neither those of a virtual source that it hands back, nor
// those that a block of its own keeps for an output that stays inside it.
TEST(DimSizeDWorks, AFunctionPassesBackNoSizesOfAVirtualSourceOrOfItsOwnBlocks) {
  const TestBuild build(R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "f", "type": "SubSystem", "code": "reusable", "callableFunction": true, "callableFunctionName": "f",
     "callableFunctionIsGlobal": true, "blocks": [
       {"name": "a", "type": "ArgIn", "outputs": [{"dims": [4], "variableSize": true}]},
       {"name": "z", "type": "Ground", "virtual": true, "outputs": [{"dims": [4], "variableSize": true}]},
       {"name": "g", "type": "Gain", "inputs": ["a"], "outputs": [{"dims": [4], "variableSize": true}]},
       {"name": "y", "type": "ArgOut", "inputs": ["z"]},
       {"name": "w", "type": "ArgOut", "inputs": ["g"]}]}])",
                        Phase::VarGroupsMade);
  const bdCompInfo* f = build.subsystem("f")->GetSubsystemCompInfo();
  ASSERT_EQ(f->getNumCanonicalOutputPorts(), 2);
  EXPECT_EQ(f->getCanonicalIO()->outputs[0].port, build.block("f/z")->getOutputPort(0));
  EXPECT_TRUE(f->getDWorksCrossSysBound().empty());
  EXPECT_EQ(getCanDWorkIdxForBlockOutput(build.block("f/z"), 0), -1);
  EXPECT_EQ(getCanDWorkIdxForBlockOutput(build.block("f/g"), 0), -1);
}

// Bound early, the arguments of a reusable function know the variables of their sizes where an argument carries them:
// those of u come in, but the function computes those of its output itself and keeps them in k's work vector.
TEST(DimSizeDWorks, BoundEarlyAnArgumentTakesTheSizesThatAnotherArgumentCarries) {
  const TestBuild build(R"("features": {"EarlyCanParamAndDWorkArgBinding": 1},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
        {"name": "k", "type": "Gain", "inputs": ["i"], "outputs": [{"dims": [4], "variableSize": true}]},
        {"name": "o", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  const bdCompInfo* system = build.subsystem("f")->GetSubsystemCompInfo();
  const std::vector<DWorkCrossSysBound>& arguments = system->getDWorksCrossSysBound();
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_EQ(arguments[0].block, build.block("u"));
  const compCanonicalIO* io = system->getCanonicalIO();
  EXPECT_EQ(ZVBCG::getCGVarDimSizeVar(io->inputs[0].var), arguments[0].var);
  EXPECT_EQ(ZVBCG::getCGVarDimSizeVar(io->outputs[0].var), nullptr);
}

TEST(DimSizeDWorks, AReusedFunctionTakesTheSizesOfAVariableSizeInputAsANamedArgument) {
  constexpr std::string_view body = R"([{"name": "i", "type": "Inport"},
      {"name": "k", "type": "Gain", "inputs": ["i"], "parameters": {"Gain": {"value": 3}}},
      {"name": "o", "type": "Outport", "inputs": ["k"]}])";
  // The sizes of a matrix are an array of their own, passed as such rather than through a pointer.
  for (const std::string_view dims : {"[4]", "[2, 3]"}) {
    TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}},
      "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": {1}, "variableSize": true}}]}},
        {{"name": "A", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": {0}}},
        {{"name": "B", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": {0}}},
        {{"name": "y", "type": "Outport", "inputs": ["A"]}}, {{"name": "z", "type": "Outport", "inputs": ["B"]}}])",
                                body, dims));
    const bdCompInfo* shared = build.subsystem("A")->GetSubsystemCompInfo();
    ASSERT_EQ(shared->getNumDWorksCrossSysBound(), 1);
    // Inside the function the sizes are passed in; outside it they are not.
    const auto& crossing = shared->getDWorksCrossSysBound().front();
    EXPECT_TRUE(ZVBCGTest::isPhysicalDWorkPassedIn(build.block("A/k"), crossing.block, crossing.dworkIdx));
    EXPECT_FALSE(ZVBCGTest::isPhysicalDWorkPassedIn(build.block("y"), crossing.block, crossing.dworkIdx));
    EXPECT_EQ(getCanDWorkIdxForCanInput(shared, 0), 0);
    EXPECT_EQ(getCanIOIdxForCanDWorkIdx(build.block("A"), 0), (CanonicalIOIndex{0, true}));

    const Record& argument =
        build.records().find("System", "Name", "<Root>/A").child("Interface").child("CanonicalDWorkArgDef");
    EXPECT_EQ(argument["ArgSrc"], "D0") << dims;
    EXPECT_EQ(argument.integer("FirstSignalSrc"), crossing.block->getCompDWorkRecordIndex(crossing.dworkIdx)) << dims;
    EXPECT_EQ(argument.has("DeclareAsPointer") ? argument["DeclareAsPointer"] : "-", dims == "[4]" ? "-" : "no");
    EXPECT_FALSE(argument.has("GlobalIdentifier")) << dims;
  }

  // A function of one instance whose data keep plain names gives the argument the global name of its work vector.
  TestBuild single(fmt::format(R"("settings": {{"embeddedTarget": true}},
    "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [4], "variableSize": true}}]}},
      {{"name": "A", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "system": {{"nonreusedName": true}},
       "blocks": {}}},
      {{"name": "y", "type": "Outport", "inputs": ["A"]}}])",
                               body),
                   Phase::RecordsWritten);
  const std::vector<std::string>& globalNames =
      single.subsystem("A")->GetSubsystemCompInfo()->getZvbCompInfo()->canonicalDWorkIds;
  ASSERT_EQ(globalNames.size(), 1u);
  EXPECT_EQ(single.records()
                .find("System", "Name", "<Root>/A")
                .child("Interface")
                .child("CanonicalDWorkArgDef")["GlobalIdentifier"],
            globalNames.front());
}

/// The function of a referenced model takes the sizes of a root input, and hands back those of a root output, as
/// canonical DWorks: the root ports lie outside it. Also an input that goes straight to an output passes through the
/// function. The parent reads both from the root ports' records.
TEST(DimSizeDWorks, TheRootPortsOfAReferencedModelPassTheirSizesAsCanonicalDWorks) {
  for (const std::string_view source : {"g", "u"}) {
    TestBuild build(fmt::format(R"("settings": {{"modelReferenceTarget": "Code"}}, "blocks": [
      {{"name": "u", "type": "Inport", "outputs": [{{"dims": [4], "variableSize": true}}]}},
      {{"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{{"dims": [4], "variableSize": true}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["{}"]}}])",
                                source));
    EXPECT_EQ(getCanDWorkIdxForRootInPort(build.block("u")), 0) << source;
    EXPECT_EQ(getCanDWorkIdxForRootOutPort(build.block("y")), 1) << source;
    EXPECT_EQ(build.records().child("ExternalInputs").child("ExternalInput")["CanonicalDimSizeDWorkIdx"], "0")
        << source;
    EXPECT_EQ(build.records().child("ExternalOutputs").child("ExternalOutput")["CanonicalDimSizeDWorkIdx"], "1")
        << source;
  }
}

/// A root output of a referenced model whose source the model's function keeps in its block I/O is no argument, so no
/// canonical work vector carries its sizes: -1, which its record names as it stands.
TEST(DimSizeDWorks, ARootOutputKeptInTheBlockIOOfAReferencedModelHasNoCanonicalDWork) {
  TestBuild build(R"("settings": {"modelReferenceTarget": "Code"}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "s", "type": "SubSystem", "code": "inline", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "g", "type": "Gain", "inputs": ["in"],
       "outputs": [{"dims": [4], "variableSize": true, "keptInSystem": true}]},
      {"name": "out", "type": "Outport", "inputs": ["g"]}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}])");
  EXPECT_EQ(getCanDWorkIdxForRootOutPort(build.block("y")), -1);
  EXPECT_EQ(build.records().child("ExternalOutputs").child("ExternalOutput")["CanonicalDimSizeDWorkIdx"], "-1");
}

/// Each variable-size root input of a referenced model passes its sizes in the canonical work vector of the canonical
/// input that it feeds; one that feeds none has no such work vector, and its record names none.
TEST(DimSizeDWorks, ARootInputOfAReferencedModelThatFeedsNoCanonicalInputHasNoCanonicalDWork) {
  TestBuild build(R"("settings": {"modelReferenceTarget": "Code"}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "v", "type": "Inport", "outputs": [{"dims": [3], "variableSize": true}]},
    {"name": "unread", "type": "Inport", "outputs": [{"dims": [2], "variableSize": true}]},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "h", "type": "Gain", "inputs": ["v"], "outputs": [{"dims": [3], "variableSize": true}]},
    {"name": "y", "type": "Outport", "inputs": ["g"]},
    {"name": "z", "type": "Outport", "inputs": ["h"]}])");
  EXPECT_EQ(getCanDWorkIdxForRootInPort(build.block("u")), 0);
  EXPECT_EQ(getCanDWorkIdxForRootInPort(build.block("v")), 1);
  EXPECT_EQ(getCanDWorkIdxForRootInPort(build.block("unread")), -1);
  const Record& inputs = build.records().child("ExternalInputs");
  EXPECT_EQ(inputs.find("ExternalInput", "Identifier", "v")["CanonicalDimSizeDWorkIdx"], "1");
  EXPECT_FALSE(inputs.find("ExternalInput", "Identifier", "unread").has("CanonicalDimSizeDWorkIdx"));
}

/// The sizes of a variable-size input belong to the output that feeds it; a subsystem's input names the owner of each
/// of its source regions.
TEST(DimSizeDWorks, TheSizesOfAnInputBelongToTheOutputThatFeedsIt) {
  const TestBuild build(R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["g"], "blocks": [
      {"name": "i", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "o", "type": "Outport", "inputs": ["i"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::Compiled);
  EXPECT_EQ(getOwnerBlockForInput(build.block("g"), 0), build.block("u"));
  EXPECT_EQ(getOwnerPortForInput(build.block("g"), 0), 0);
  EXPECT_THAT(getOwnerBlockForSubsystem(build.block("f"), 0), testing::ElementsAre(build.block("g")));
  EXPECT_THAT(getOwnerPortForSubsystem(build.block("f"), 0), testing::ElementsAre(0));
}

/// A block reads the sizes of its variable-size input from the variable in which the feeding block writes them.
TEST(DimSizeDWorks, AnInputsSizesAreTheVariableOfTheOutputThatOwnsThem) {
  const TestBuild build(R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "h", "type": "Gain", "inputs": ["g"], "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "y", "type": "Outport", "inputs": ["h"]}])",
                        Phase::VarGroupsMade);
  const CG::Var* written = ZVBCGTest::getDimSizeVarForOutput(build.block("g"), 0);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(ZVBCGTest::getDimSizeVarForInput(build.block("h"), 0), written);
  EXPECT_NE(ZVBCGTest::getDimSizeVarForOutput(build.block("h"), 0), written);
  // A fixed-size signal has no sizes to read or write.
  EXPECT_EQ(ZVBCGTest::getDimSizeVarForInput(build.block("g"), 0), nullptr);
  EXPECT_EQ(ZVBCGTest::getDimSizeVarForOutput(build.block("u"), 0), nullptr);
}

} // namespace
} // namespace test
