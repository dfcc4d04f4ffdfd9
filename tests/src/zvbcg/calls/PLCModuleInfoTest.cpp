/*
 * Compiles small models given as JSON text and checks which function blocks the PLC engine context
 * lists afterwards, under which ids and with which QIDs. Most tests start from one shared model,
 * edit its text, build it to Phase::Compiled and compare the records in the order in which the
 * context returns them. The last test instead asks for the instance name of one call, through the
 * call graph node of its subsystem. Each build is local to the test or helper that makes it.
 */
#include "vqcg_impl/zvbcg/PLCModuleInfo.h"

#include "engine/systems/CallGraph.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// Joins the id and the path of each record with a space, so that a single ElementsAre checks both
// and their order. The strings are built anew, so the result outlives the build, which ends on
// return.
std::vector<std::string> registeredIds(std::string_view model) {
  const TestBuild build(model, Phase::Compiled);
  std::vector<std::string> ids;
  for (const CG::PLCEngineContext::IdRecord& record : build.model()->getZVBContext()->plcEngineContext.getIdRecords())
    ids.push_back(record.id + " " + record.path);
  return ids;
}

// Holds the members of the model object without its outer braces. C lies inside A and B stands
// beside A, which gives one nested instance and two siblings. Tests below edit this text by
// searching for exact fragments, so a change of spacing or key order here breaks their searches.
constexpr std::string_view kFunctionBlocks = R"("irContext": {"plc": true},
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "A", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "C", "type": "SubSystem", "code": "function", "inputs": ["in"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "out", "type": "Outport", "inputs": ["in"]}]},
      {"name": "out", "type": "Outport", "inputs": ["C"]}]},
    {"name": "B", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "out", "type": "Outport", "inputs": ["in"]}]},
    {"name": "ya", "type": "Outport", "inputs": ["A"]},
    {"name": "yb", "type": "Outport", "inputs": ["B"]}])";

// A nested id joins the local ids from the outermost block inwards with a dot, so C in A becomes
// i0_A.i0_C. A block comes before those inside it, and these before its next sibling.
TEST(PLCModuleInfo, EachFunctionBlockInstanceIsRegisteredByItsPathOfLocalIds) {
  EXPECT_THAT(registeredIds(kFunctionBlocks), testing::ElementsAre("i0_A m/A", "i0_A.i0_C m/A/C", "i0_B m/B"));
}

// A chart is registered a second time, among the charts.
TEST(PLCModuleInfo, AChartIsAlsoRegisteredAmongTheCharts) {
  std::string model(kFunctionBlocks);
  const std::string_view b = R"({"name": "B", "type": "SubSystem", "code": "function",)";
  // If the fragment is not found, find returns npos and replace throws std::out_of_range, so an
  // outdated search text cannot leave the model unedited without notice.
  model.replace(model.find(b), b.size(), std::string(b) + R"( "maskType": "Lumetra",)");
  const TestBuild build(model, Phase::Compiled);
  std::vector<std::string> charts;
  for (const CG::PLCEngineContext::IdRecord& record :
       build.model()->getZVBContext()->plcEngineContext.getChartIdRecords())
    charts.push_back(record.id + " " + record.path);
  // Only B was given the mask type, so A and C stay out of this list.
  EXPECT_THAT(charts, testing::ElementsAre("i0_B m/B"));
  EXPECT_THAT(registeredIds(model), testing::ElementsAre("i0_A m/A", "i0_A.i0_C m/A/C", "i0_B m/B"));
}

TEST(PLCModuleInfo, SiblingsWhoseNamesDifferOnlyInPunctuationGetDistinctIds) {
  std::string model(kFunctionBlocks);
  // The Outports name their sources, so their inputs must be renamed together with the blocks.
  // Each fragment occurs once in the text, which matters because replace changes just the first
  // match.
  for (const auto& [from, to] : {std::pair{R"("name": "A")", R"("name": "A 1")"},
                                 {R"("name": "B")", R"("name": "A-1")"},
                                 {R"(["A"])", R"(["A 1"])"},
                                 {R"(["B"])", R"(["A-1"])"}})
    model.replace(model.find(from), std::string_view(from).size(), to);
  // Without the space and the hyphen both names become A1, so the second block gets the suffix _1.
  // The paths keep the names as the model writes them.
  EXPECT_THAT(registeredIds(model), testing::ElementsAre("i0_A1 m/A 1", "i0_A1.i0_C m/A 1/C", "i0_A1_1 m/A-1"));
}

// Each record carries the QID that the environment gives the block, none where its answer is no text. The
// environment always gives one, so an answer that the model scripts to fail, or to give no value, is refused.
TEST(PLCModuleInfo, ARecordCarriesTheEnvironmentsQIDOfTheBlock) {
  // The answer is pasted between the brackets of a JSON list, so one string can hold several
  // answers separated by commas.
  const auto withAnswer = [](std::string_view answer) {
    return patched(std::string("{\"name\": \"m\", ") + std::string(kFunctionBlocks) + "}",
                   std::string(R"("environment": {"functions": {"Vequor.ID.getQID": [)") + std::string(answer) + "]}}");
  };
  const auto qids = [&](std::string_view answer) {
    const TestBuild build(withAnswer(answer), Phase::Compiled);
    std::vector<std::string> found;
    for (const CG::PLCEngineContext::IdRecord& record : build.model()->getZVBContext()->plcEngineContext.getIdRecords())
      found.push_back(record.qid);
    return found;
  };
  EXPECT_THAT(qids(R"({"outputs": ["m:7"]})"), testing::ElementsAre("m:7", "m:7", "m:7"));
  EXPECT_THAT(qids(R"({"outputs": [7]})"), testing::ElementsAre("", "", ""));

  // The field where holds the end of the JSON path that the error must name. In the second case
  // the first answer is good, so the path points to entry 1; the third has neither outputs nor an
  // error, so it points to the entry itself.
  const struct {
    std::string_view answer, where;
  } refusals[] = {
      {R"({"error": "no such block"})", "[0].error"},
      {R"({"outputs": ["m:7"]}, {"outputs": []})", "[1].outputs"},
      {R"({"inputs": [1]})", "[0]"},
  };
  for (const auto& [answer, where] : refusals)
    EXPECT_THAT(loadErrorOf(withAnswer(answer)),
                testing::HasSubstr(R"($.environment.functions["Vequor.ID.getQID"])" + std::string(where) + ": "))
        << answer;
}

TEST(PLCModuleInfo, OneModuleOrAnEngineThatDoesNotAskRegistersNothing) {
  constexpr std::string_view kOneModule = R"("irContext": {"plc": true}, "blocks": [
    {"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])";
  EXPECT_THAT(registeredIds(kOneModule), testing::IsEmpty());
  std::string model(kFunctionBlocks);
  // The 13 is the length of {"plc": true}, so the whole object is exchanged and the build stays a
  // PLC build.
  model.replace(model.find(R"({"plc": true})"), 13,
                R"({"plc": true, "plcEngine": {"needsModuleInstanceInfo": false}})");
  EXPECT_THAT(registeredIds(model), testing::IsEmpty());
}

TEST(PLCModuleInfo, TheInstanceNameOfACallIsTheOwnersWordCharactersAfterThePrefix) {
  constexpr std::string_view kBlock = R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "Sub system-1", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "out", "type": "Outport", "inputs": ["in"]}]},
    {"name": "y", "type": "Outport", "inputs": ["Sub system-1"]}])";
  const auto instanceName = [](const std::string& model) {
    const TestBuild build(model, Phase::Compiled);
    const VqCallGraphNode* node = gcg_SubsystemNode(build.block("Sub system-1"));
    return CG::plc_CreateCallSiteInstanceNameConst(build.model()->getZVBContext()->GetCGIRContext(), node)->text();
  };
  // The space and the hyphen of "Sub system-1" drop out, which leaves Subsystem1 behind PLCFB_i0_.
  EXPECT_EQ(instanceName(R"("irContext": {"plc": true},)" + std::string(kBlock)), "PLCFB_i0_Subsystem1");
  // The code generator of the controller may do without instance names, and other builds have none.
  EXPECT_EQ(instanceName(R"("irContext": {"plc": true},
                            "environment": {"functions": {"useInstanceName": [{"outputs": [false]}]}},)" +
                         std::string(kBlock)),
            "");
  EXPECT_EQ(instanceName(std::string(kBlock)), "");
}

} // namespace
} // namespace test
