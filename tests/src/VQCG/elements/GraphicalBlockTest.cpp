#include "engine/parameters/vqParam.h"
#include "support/TestBuild.h"
#include "vqcg_impl/elements/GraphicalBlock_Impl.h"

namespace test {
namespace {

const VQCG::GraphicalBlock_Impl& wrapperOf(const TestBuild& build, std::string_view path) {
  const VQCG::GraphicalBlock_Impl* wrapper = VQCG::GraphicalBlock_Impl::find(build.block(path));
  if (!wrapper)
    throw std::runtime_error("no wrapper of " + std::string(path));
  return *wrapper;
}

TEST(GraphicalBlock, AnswersWithTheNamesAndTheShapeThatTheCompileGaveItsBlock) {
  const TestBuild build(R"("rates": [{"period": 0.1}, {"period": 0.2}], "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "sub", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "scale\nby two", "type": "Gain", "inputs": ["in"], "qid": 7, "description": "scales", "rate": [0, 1]},
      {"name": "out", "type": "Outport", "inputs": ["scale\nby two"]}]},
    {"name": "gone", "type": "Sum", "inputs": ["u", {"block": "u", "transformedInto": "into"}], "removed": true,
     "transformed": true, "transformedInto": ["into"]},
    {"name": "into", "type": "Gain", "inputs": ["u"]},
    {"name": "caller", "type": "B-Function", "inputs": ["u"], "outputs": [{"type": "fcn_call"}, {}]},
    {"name": "y", "type": "Outport", "inputs": ["sub"]},
    {"name": "z", "type": "Outport", "inputs": [{"block": "caller", "port": 1}]}])",
                        Phase::Described);
  const VQCG::GraphicalBlock_Impl& gain = wrapperOf(build, "sub/scale\nby two");
  EXPECT_EQ(gain.getSanitizedVQName(), "sub/scale by two");
  EXPECT_EQ(gain.getCompactQID(), ":7");
  EXPECT_EQ(gain.getDescription(), "scales");
  EXPECT_EQ(gain.getRLSCommentName(), "");
  EXPECT_TRUE(gain.isMultirate());
  EXPECT_FALSE(gain.isReduced());
  EXPECT_FALSE(gain.getTransformed());
  EXPECT_FALSE(gain.isInport() || gain.isOutport());
  EXPECT_EQ(gain.getNumDataOutputPorts(), 1);
  EXPECT_EQ(gain.getNumFcnCallOutputPorts(), 0);

  EXPECT_TRUE(wrapperOf(build, "u").isInport());
  EXPECT_FALSE(wrapperOf(build, "u").isMultirate());
  EXPECT_TRUE(wrapperOf(build, "y").isOutport());

  // A block that the compile transformed into others keeps its outputs; it stays reduced.
  const VQCG::GraphicalBlock_Impl& gone = wrapperOf(build, "gone");
  EXPECT_TRUE(gone.getTransformed());
  EXPECT_TRUE(gone.isReduced());
  EXPECT_EQ(gone.getNumDataOutputPorts(), 1);
  // Of its inputs, only the one that another block took over stays.
  EXPECT_EQ(gone.getDataInputPorts().size(), 1U);

  // The function-call output of a B-Function block is no data output.
  const VQCG::GraphicalBlock_Impl& caller = wrapperOf(build, "caller");
  EXPECT_EQ(caller.getNumFcnCallOutputPorts(), 1);
  EXPECT_EQ(caller.getNumDataOutputPorts(), 1);
  ASSERT_EQ(caller.getDataOutputPorts().size(), 1u);
}

TEST(GraphicalBlock, GathersTheStatesOfWhatStandsInForItAndTheTextsOfTheirObjects) {
  const TestBuild build(
      R"("types": [{"name": "Wheel", "kind": "Bus", "elements": [{"name": "speed", "type": "double"}]}],
    "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"type": "Wheel"}]},
    {"name": "held", "type": "UnitDelay", "inputs": ["u"], "stateInput": 0, "outputs": [{"type": "Wheel"}],
     "dworks": [{"name": "DSTATE", "type": "Wheel", "usage": "DState",
                 "signalObject": {"class": "Vequor.Signal", "description": "last wheel"}}]},
    {"name": "lut", "type": "Gain", "inputs": ["u"], "substitute": {"block": "expanded/s"}},
    {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["held"]},
    {"name": "drawn", "type": "Gain", "inputs": ["u"], "outputs": [{}, {"signalObject": {"class": "Vequor.Signal",
     "description": "second"}}]},
    {"name": "t", "type": "Terminator", "inputs": [{"block": "drawn", "port": 1}]},
    {"name": "fluv\nane", "type": "Gain", "inputs": ["u"], "synthesizedReason": 46, "originalBlock": "drawn",
     "originalPorts": [2]},
    {"name": "past", "type": "Gain", "inputs": ["u"], "synthesizedReason": 46, "originalBlock": "drawn",
     "originalPorts": [3]},
    {"name": "partly", "type": "Gain", "inputs": ["u"], "outputs": [{}, {}], "synthesizedReason": 46,
     "originalBlock": "drawn", "originalPorts": [2, 0]},
    {"name": "y", "type": "Outport", "inputs": ["mux"]},
    {"name": "expanded", "type": "SubSystem", "blocks": [
      {"name": "s", "type": "SubSystem", "code": "auto", "synthesizedReason": 1, "inputs": [], "blocks": [
        {"name": "d1", "type": "UnitDelay", "dworks": [{"name": "DSTATE", "usage": "DState"}]},
        {"name": "d2", "type": "UnitDelay", "inputs": ["d1"], "dworks": [{"name": "DSTATE", "usage": "DState"}]},
        {"name": "bus", "type": "Gain", "inputs": ["d2"], "synthesizedReason": 1,
         "dworks": [{"name": "DSTATE", "usage": "DState"}]}]}]}])",
      Phase::Described);
  // A bus state that holds an input's signal describes that bus, and its object gives it a description.
  const VQCG::BlockRecords& held = wrapperOf(build, "held").getRecords();
  ASSERT_EQ(held.discreteStates.size(), 1U);
  ASSERT_EQ(held.stateMetadata.size(), 1U);
  EXPECT_EQ(held.stateMetadata[0].description, "last wheel");
  EXPECT_EQ(held.stateBusSignalInfos.size(), 1U);
  // The states of a substitute's blocks are the drawn block's, except those of what the bus expansion added.
  EXPECT_EQ(wrapperOf(build, "lut").getRecords().discreteStates.size(), 2U);

  // A virtual block has no place in the map.
  EXPECT_EQ(VQCG::GraphicalBlock_Impl::find(build.block("mux")), nullptr);
  // An inserted block keeps its names, but comments see no line break.
  const auto& inserted = dynamic_cast<const VQCG::InsertedBlock&>(wrapperOf(build, "fluv\nane"));
  EXPECT_EQ(inserted.getSanitizedVQName(), "fluv ane");
  // It answers what its block was when the map was made, and the QID of the drawn block that it stands for.
  const auto& past = dynamic_cast<const VQCG::InsertedBlock&>(wrapperOf(build, "past"));
  build.block("past")->setGrName("renamed");
  EXPECT_EQ(past.getName(), "<Root>/past");
  EXPECT_EQ(past.getBlockPath(), "m/past");
  EXPECT_EQ(past.getType(), "Gain");
  EXPECT_EQ(past.getQID(), wrapperOf(build, "drawn").getQID());
  // Its output stands for the drawn output that it was made from, and takes that output's description; a port number
  // beyond the drawn block's outputs leaves the inserted block's own port.
  const VQCG::Port& standIn = *inserted.getDataOutputPorts().at(0);
  EXPECT_EQ(standIn.getOriginalPortIndex(), 1);
  EXPECT_EQ(standIn.getDescription(), "second");
  const VQCG::Port& own = *wrapperOf(build, "past").getDataOutputPorts().at(0);
  EXPECT_EQ(own.getOriginalPortIndex(), 0);
  EXPECT_EQ(own.getDescription(), "");
  // An output that stands for no drawn output (numbered 0) leaves the inserted block's own port too.
  const VQCG::Port& partly = *wrapperOf(build, "partly").getDataOutputPorts().at(1);
  EXPECT_EQ(partly.getOriginalPortIndex(), 1);
  EXPECT_EQ(partly.getDescription(), "");
}

TEST(GraphicalBlock, AReducedBlockHoldsItsModelParametersButGivesThemToNoSubsystem) {
  constexpr std::string_view kModel = R"("features": {"ZVBCGCodeInfoSubsystemInterface": 1},
    "workspace": {"K": {"value": 2}, "L": {"value": 3}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport"},
        {"name": "gone", "type": "Gain", "inputs": ["i"], "removed": true, "parameters": {"Gain": {"variable": "K"}}},
        {"name": "kept", "type": "Gain", "inputs": ["i"], "parameters": {"Gain": {"variable": "L"}}},
        {"name": "o", "type": "Outport", "inputs": ["kept"]}]},
      {"name": "h", "type": "Gain", "inputs": ["s"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["h"]}])";
  // The subsystem lists the parameter of its block that has code, though the removed one holds its own.
  const nlohmann::json descriptor = TestBuild(kModel).descriptor();
  std::vector<std::string> listed;
  for (const nlohmann::json& subsystem : descriptor.at("subsystems"))
    if (subsystem.at("blockPath") == "m/s")
      for (const nlohmann::json& parameter : subsystem.at("parameters"))
        listed.push_back(parameter.at("ref"));
  EXPECT_THAT(listed, testing::ElementsAre("DataInterface L"));

  const TestBuild build(kModel, Phase::Described);
  const VQCG::GraphicalBlock_Impl& gone = wrapperOf(build, "s/gone");
  ASSERT_TRUE(gone.isReduced());
  ASSERT_EQ(gone.getParameters().size(), 1u);
  const std::vector<VQCG::ModelParameterPtr>& held = gone.getParameters()[0]->getModelParameters();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(gsp_name(held[0]->getParameter()), "K");
}

} // namespace
} // namespace test
