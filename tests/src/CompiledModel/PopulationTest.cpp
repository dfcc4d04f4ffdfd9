/*
 * Builds small models from text fragments, runs them through the build and checks what population
 * has written into the CG model. The tests describe blocks, types and settings in the fragment,
 * stop the build at a chosen phase, and then read the result through the root diagram that the
 * build hands out. Most look at the state right after the populated phase; some call a population
 * function again by hand, to see how it acts on a changed type context, on variables made later,
 * or on a block added late. What they read are references and pointers into the model, so the
 * build object has to stay alive while its results are compared.
 */
#include "vqcg_impl/population/Population.h"

#include "build/elements/TypeDescriptions.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Strings.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

// Returns a reference rather than a copy, so the build must outlive its use. A temporary build is
// fine as long as the whole check stays within one expression. The pointers on the way are
// followed unchecked, which requires a build that has reached population.
const CGModelMF0::CompiledModel& compiledModelOf(const TestBuild& build) {
  return *build.model()->getCGModel()->getCompiledModel();
}

// Calls a getter, given as a pointer to member function, on what each element points to, and
// converts the UTF-16 result to UTF-8 so that matchers can compare and print it as a plain string.
// The order of the elements is kept, which the ordered comparisons below rely on; an empty list
// gives an empty result.
std::vector<std::string> texts(const auto& elements, auto getter) {
  std::vector<std::string> result;
  for (const auto& element : elements)
    result.push_back(vq::toUtf8(((*element).*getter)()));
  return result;
}

TEST(Population, DescribesTheModelAndItsRootSystem) {
  const TestBuild build(R"("name": "flat", "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2.5}}},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Populated);
  const CGModelMF0::CompiledModel& model = compiledModelOf(build);

  EXPECT_EQ(model.getOrigName(), u"flat");
  EXPECT_EQ(model.getBlockDiagramType(), u"model");
  EXPECT_FALSE(model.getConcurrentTasks());
  EXPECT_FALSE(model.getModelRefGenScalableCode());
  // The address of the IR context, low word first.
  EXPECT_EQ(model.getZVBContext().size(), 2U);
  EXPECT_EQ(model.getExternalInputs().size(), 1U);
  EXPECT_EQ(model.getExternalOutputs().size(), 1U);
  // The input carries no index type in this fragment, so the mode is absent rather than set to a
  // default.
  EXPECT_FALSE(model.getExternalInputs().front()->hasIndexMode());
  EXPECT_TRUE(model.getSubsystems().empty());

  const VQCG::CGModel& cgModel = *build.model()->getCGModel();
  ASSERT_EQ(cgModel.getNumCompiledSystems(), 1);
  // With no subsystem in the model, the single system is the root and has index 0.
  const CGModelMF0::CompiledSystem& root = *cgModel.getCompiledSystem(0);
  EXPECT_EQ(root.getType(), u"root");
  EXPECT_EQ(root.getName(), u"<Root>");
  EXPECT_EQ(root.getNumVirtualOutportBlocks(), 0);
  // The stored count and the length of the list agree here because the root has no virtual outport
  // blocks. For shared code the two differ by those blocks.
  EXPECT_EQ(root.getNumBlocks(), vq::count(root.getCompiledBlocks()));
  EXPECT_EQ(cgModel.getVQSystems().size(), 1U);

  ASSERT_EQ(model.getGraphicalSystems().size(), 1U);
  EXPECT_EQ(model.getGraphicalSystems().front()->getBlocks().size(), 3U);
}

TEST(Population, RecordsTheQIDOfEachGraphicalBlockOnlyWhereHeaderFilesTraceTheirNames) {
  // One row has both switches on and expects names; the other two turn off one switch at a time,
  // which shows that neither is enough alone.
  for (const auto& [isFeatureOn, tracesNames] :
       {std::pair(true, true), std::pair(false, true), std::pair(true, false)}) {
    // The fragment passes through fmt::format, so literal braces are doubled. The feature is
    // written as a number, since {:d} turns true into 1, while the plain {} of the other switch
    // writes true or false.
    const TestBuild build(
        fmt::format(R"("features": {{"HeaderFileTrace": {:d}}}, "irContext": {{"traceBlockNames": {}}},
      "blocks": [{{"name": "u", "type": "Inport", "qid": 3}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "qid": 7}}, {{"name": "y", "type": "Outport", "inputs": ["g"], "qid": 9}}])",
                    isFeatureOn, tracesNames),
        Phase::Populated);
    const auto& qids = build.model()->getCGModel()->compactQIDsByZVBName;
    if (!isFeatureOn || !tracesNames) {
      EXPECT_TRUE(qids.empty()) << isFeatureOn << tracesNames;
      // The map is empty in this case, and the lookups below would throw.
      continue;
    }
    std::vector<std::string> traced;
    // The block names read from the graphical system serve as keys, so a name that is spelled
    // differently in the map makes at() throw and the test fail.
    for (const auto& block : compiledModelOf(build).getGraphicalSystems().front()->getBlocks())
      traced.push_back(qids.at(vq::toUtf8(block->getName())));
    // The values have a colon before the number: qid 3 of block u is stored as ":3". The order of
    // the blocks is left open.
    EXPECT_THAT(traced, testing::UnorderedElementsAre(":3", ":7", ":9"));
  }
}

// A holds A1, and B stands beside A, so the tree has two levels of subsystems with separate
// functions. The fragment ends after the block list without an enclosing brace, which lets tests
// append further top-level keys that start with a comma.
constexpr std::string_view kNested = R"(
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "A", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "A1", "type": "SubSystem", "code": "function", "inputs": ["i"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
      {"name": "o", "type": "Outport", "inputs": ["A1"]}]},
    {"name": "B", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
    {"name": "y", "type": "Outport", "inputs": ["A"]},
    {"name": "z", "type": "Outport", "inputs": ["B"]}])";

// The order is by level: A and B of the root graph come first, then A1 from inside A. A
// depth-first walk would give A, A1, B and fail here. The names are matched by their endings,
// which leaves the path before them open.
TEST(Population, ListsTheSubsystemsOfAGraphBeforeTheirs) {
  const TestBuild build(kNested, Phase::Populated);
  EXPECT_THAT(texts(compiledModelOf(build).getSubsystems(), &CGModelMF0::Subsystem::getName),
              testing::ElementsAre(testing::EndsWith("/A"), testing::EndsWith("/B"), testing::EndsWith("/A1")));

  // Names made of indices say nothing of the subsystems.
  const TestBuild mangled(std::string(kNested) + R"(, "recordFile": {"useAcceleratorIds": true})", Phase::Populated);
  EXPECT_TRUE(compiledModelOf(mangled).getSubsystems().empty());
}

TEST(Population, GivesSharedCodeOneSystemWithItsOutportsAfterItsBlocks) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "A", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["i"]},
      {"name": "o", "type": "Outport", "inputs": ["g"]}, {"name": "p", "type": "Outport", "inputs": ["g"]}]},
    {"name": "B", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["i"]},
      {"name": "o", "type": "Outport", "inputs": ["g"]}, {"name": "p", "type": "Outport", "inputs": ["g"]}]},
    {"name": "y", "type": "Outport", "inputs": ["A"]},
    {"name": "z", "type": "Outport", "inputs": ["B"]}])",
                        Phase::Populated);

  // B is a further instance of A's code: no system of its own.
  const VQCG::CGModel& cgModel = *build.model()->getCGModel();
  // Two subsystems and the root make two systems, because A and B have the same content and are
  // marked reusable.
  ASSERT_EQ(cgModel.getNumCompiledSystems(), 2);
  // System 0 is the shared function here, not the root as in a model without subsystems.
  const CGModelMF0::CompiledSystem& shared = *cgModel.getCompiledSystem(0);
  EXPECT_EQ(shared.getSysFcnEnum(), CGModelMF0::CompiledSystemFcnEnum::ReusableFunction);
  // Its two Outport blocks follow its kept blocks, and are not counted.
  EXPECT_EQ(shared.getNumVirtualOutportBlocks(), 2);
  // The outports o and p are in the list but not in the count, so the list is longer by exactly 2.
  EXPECT_EQ(vq::count(shared.getCompiledBlocks()), shared.getNumBlocks() + 2);
  EXPECT_EQ(cgModel.getVQSystems().size(), 2U);
}

TEST(Population, FillsTheWorkVectorsConnectionsAndTypesOfTheBlocks) {
  // The enumeration has a gap between its values, 0 and 3, so that a value can be told from a
  // position. The delay has four work vectors: one without a name, one without a usage, and two
  // with both.
  const TestBuild build(R"("types": [{"name": "Gear", "kind": "Enum",
                                       "literals": [{"name": "Park", "value": 0}, {"name": "Drive", "value": 3}]}],
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "gnd", "type": "Ground"},
      {"name": "d", "type": "UnitDelay", "inputs": ["gnd"],
       "dworks": [{"usage": "DState"}, {"name": "buf", "usage": "Scratch"}, {"name": "mode", "usage": "Mode"},
                  {"name": "work"}]},
      {"name": "end", "type": "Terminator", "inputs": ["d"], "outputs": []},
      {"name": "g", "type": "Gain", "inputs": ["u"]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Populated);
  const VQCG::CGModel& cgModel = *build.model()->getCGModel();
  // Searches system 0, which is the root since this model has no subsystems. Names are full paths
  // such as <Root>/d. A missing block throws instead of returning null, because the callers use
  // the reference at once.
  const auto blockNamed = [&](std::u16string_view name) -> const CGModelMF0::CompiledBlock& {
    for (const auto& block : cgModel.getCompiledSystem(0)->getCompiledBlocks())
      if (block->getName() == name)
        return *block;
    throw std::runtime_error("no such block");
  };

  // An unnamed work vector is named by its position from 1.
  const CGModelMF0::CompiledBlock& delay = blockNamed(u"<Root>/d");
  EXPECT_EQ(texts(delay.getDWorks(), &CGModelMF0::CompiledDWork::getName),
            (std::vector<std::string>{"DWORK1", "buf", "mode", "work"}));
  // The usage is rendered in capitals, DState as DSTATE, and a work vector without a usage gives
  // an empty string.
  EXPECT_EQ(texts(delay.getDWorks(), &CGModelMF0::CompiledDWork::getUsedAs),
            (std::vector<std::string>{"DSTATE", "SCRATCH", "MODE", ""}));
  // Ground feeds nothing, and a Terminator reads nothing.
  EXPECT_THAT(delay.getConnections()->getInputConnected(), testing::ElementsAre(false));
  EXPECT_THAT(delay.getConnections()->getOutputConnected(), testing::ElementsAre(false));
  const CGModelMF0::CompiledBlock& gain = blockNamed(u"<Root>/g");
  EXPECT_THAT(gain.getConnections()->getInputConnected(), testing::ElementsAre(true));
  EXPECT_THAT(gain.getConnections()->getOutputConnected(), testing::ElementsAre(true));
  EXPECT_THAT(gain.getConnections()->getOutputPortBeingMerged(), testing::ElementsAre(false));

  const auto& types = cgModel.getDataTypes()->getDTypes();
  // The projection is a pointer to member function that is applied through the stored pointer, so
  // the search compares the type name of each entry.
  const auto gear = std::ranges::find(types, u"Gear", &CGModelMF0::DataType::getDTName);
  // Has to stop the test on failure, as the iterator is dereferenced from here on.
  ASSERT_NE(gear, types.end());
  // The id of a type is its position in the list. This is what makes lookups such as
  // types.at(VQ_DOUBLE) valid.
  EXPECT_EQ(std::distance(types.begin(), gear), (*gear)->getId());
  EXPECT_TRUE((*gear)->getIsEnumType());
  EXPECT_EQ(texts((*gear)->getEnumerations(), &CGModelMF0::Enumeration::getString),
            (std::vector<std::string>{"Park", "Drive"}));
  // Drive is the second literal but keeps its declared value 3, not its position 1.
  EXPECT_EQ((*gear)->getEnumerations().back()->getValue(), 3);
  EXPECT_TRUE((*types.front()).getEnumerations().empty());
  // The plain numbers have the names of the generated code; other built-in types have none.
  EXPECT_EQ(types.at(VQ_DOUBLE)->getName(), u"real_T");
  EXPECT_EQ(types.at(VQ_INTEGER)->getName(), u"int_T");
  EXPECT_FALSE(types.at(VQ_FCN_CALL)->hasName());
  EXPECT_FALSE((*gear)->hasName());
}

// The names of the generated code come from the type context: its base answers none.
TEST(Population, NamesNoTypeWithoutTheAnswersOfATypeContext) {
  TestBuild build(example("gain"), Phase::Populated);
  VQRootBD* root = build.model();
  // The model's own context is kept so that it can be put back after the second population.
  ZVBCG::ZVBTypeContext* own = root->getZVBTypeContext();
  // Shares the IR context of the model but is an instance of the base class, which supplies no
  // names. It lives on the stack of this test, so the model must not hold its address once the
  // test ends.
  ZVBCG::ZVBTypeContext bare(root->getZVBContext()->GetCGIRContext());
  root->setZVBTypeContext(&bare);
  VQCG::populateDataTypes(host::ModelTypeDescriptions(root));
  // Put back before any check runs, so a failed assertion cannot leave the model pointing at the
  // local context while the build is torn down.
  root->setZVBTypeContext(own);

  const auto& types = root->getCGModel()->getDataTypes()->getDTypes();
  // Guards the checked lookups below against a list that is too short.
  ASSERT_GT(types.size(), std::size_t{VQ_INTEGER});
  // The type name is independent of the context: "double" is still there, while the name for the
  // generated code is absent.
  EXPECT_EQ(types.at(VQ_DOUBLE)->getDTName(), u"double");
  for (const auto& type : types)
    EXPECT_FALSE(type->hasName()) << vq::toUtf8(type->getDTName());
}

// Where the work vectors of a System block have their variables when the types are copied, the image type behind the
// alias that one of them holds takes the name of that variable's type, of its elements where it holds several; the
// first such work vector decides, and one of a built-in type renames nothing. The block function of a chart names the
// types of its work vectors too; one outside a chart does not. A string type keeps its name: its flat form, which
// decides, is the lowered string.
TEST(Population, NamesTheTypesOfASystemBlocksWorkVectorsAfterTheirVariables) {
  // Each image type covers one case. Frame is reached through two aliases in the same System
  // block, Still through a discrete event block, Raw through a function block outside a chart and
  // Scan through one inside a chart. Text does the same for a string. The build goes on past
  // population to the phase where work vectors have variables, so the later call can find them.
  TestBuild build(R"("settings": {"renameSystemObjectTypes": true, "imagesAsMatrixClass": true},
    "types": [{"name": "Frame", "kind": "Image", "base": "uint8",
               "image": {"channels": 3, "rows": 4, "columns": 6, "colorFormat": 1, "layout": 2, "elementType": "uint8"}},
              {"name": "Picture", "kind": "Alias", "base": "Frame"}, {"name": "Snapshot", "kind": "Alias", "base": "Frame"},
              {"name": "Still", "kind": "Image", "base": "uint8",
               "image": {"channels": 1, "rows": 2, "columns": 2, "colorFormat": 1, "layout": 2, "elementType": "uint8"}},
              {"name": "Shot", "kind": "Alias", "base": "Still"},
              {"name": "Raw", "kind": "Image", "base": "uint8",
               "image": {"channels": 1, "rows": 2, "columns": 3, "colorFormat": 1, "layout": 2, "elementType": "uint8"}},
              {"name": "Unseen", "kind": "Alias", "base": "Raw"},
              {"name": "Scan", "kind": "Image", "base": "uint8",
               "image": {"channels": 1, "rows": 3, "columns": 3, "colorFormat": 1, "layout": 2, "elementType": "uint8"}},
              {"name": "Charted", "kind": "Alias", "base": "Scan"},
              {"name": "Text", "kind": "String", "maxLength": 16}, {"name": "Label", "kind": "Alias", "base": "Text"}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "obj", "type": "KestrumSystem", "inputs": ["u"],
       "dworks": [{"name": "count", "type": "double"}, {"name": "frame", "type": "Picture", "width": 2, "dims": [2]},
                  {"name": "last", "type": "Snapshot"}]},
      {"name": "events", "type": "KestrumDiscreteEventSystem", "inputs": ["u"],
       "dworks": [{"name": "shot", "type": "Shot"}, {"name": "label", "type": "Label"}]},
      {"name": "loose", "type": "B-Function", "inputs": ["u"], "dworks": [{"name": "raw", "type": "Unseen"}]},
      {"name": "chart", "type": "SubSystem", "code": "auto", "maskType": "Lumetra", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "sfun", "type": "B-Function", "inputs": ["in"], "dworks": [{"name": "scan", "type": "Charted"}]},
        {"name": "out", "type": "Outport", "inputs": ["sfun"]}]},
      {"name": "y", "type": "Outport", "inputs": ["obj"]},
      {"name": "e", "type": "Outport", "inputs": ["events"]},
      {"name": "l", "type": "Outport", "inputs": ["loose"]},
      {"name": "c", "type": "Outport", "inputs": ["chart"]}])",
                  Phase::VarGroupsMade);
  VQRootBD* root = build.model();
  const DataTypeTable* table = root->getDataTypeTable();
  // The id is looked up by the declared name and then used as an index into the populated list,
  // before and after the renaming.
  const DTypeId frame = table->find("Frame");
  const auto& types = root->getCGModel()->getDataTypes()->getDTypes();
  // At its own population no work vector had its variable yet.
  EXPECT_EQ(types.at(frame)->getDTName(), u"Frame");

  // Runs population a second time, now that the variables exist; this call does the renaming that
  // the checks below look for.
  VQCG::populateDataTypes(host::ModelTypeDescriptions(root));
  // The list is fetched again, so the checks hold whether population replaces the old list or
  // fills it in place.
  const auto& renamed = root->getCGModel()->getDataTypes()->getDTypes();
  // Record 1 is the work vector frame, the second one of obj; record 0 is count.
  const CG::Var* var = build.compiled()->dworkMap.at(build.block("obj")->getCompDWorkRecordIndex(1)).cgVar;
  ASSERT_NE(var, nullptr);
  // The work vector holds two of them.
  const auto* pair = dynamic_cast<const CG::MatrixType*>(var->type());
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->base()->name(), "Picture");
  // Traced for obj: count is a double and changes nothing, frame is a Picture, whose base is
  // Frame, so the entry of Frame becomes Picture. The work vector last, a Snapshot of the same
  // Frame, comes too late to change it.
  EXPECT_EQ(renamed.at(frame)->getDTName(), u"Picture");
  // The alias that lost keeps its own entry and name; the renaming touches the image type behind
  // it.
  EXPECT_EQ(renamed.at(table->find("Snapshot"))->getDTName(), u"Snapshot");
  EXPECT_EQ(renamed.at(VQ_DOUBLE)->getDTName(), u"double");
  EXPECT_EQ(renamed.at(table->find("Still"))->getDTName(), u"Shot");
  EXPECT_EQ(renamed.at(table->find("Scan"))->getDTName(), u"Charted");
  // The block loose is not in a chart, so Unseen does not pass its name on to Raw.
  EXPECT_EQ(renamed.at(table->find("Raw"))->getDTName(), u"Raw");
  EXPECT_EQ(renamed.at(table->find("Text"))->getDTName(), u"Text");
}

TEST(Population, TellsScalableCodeAndDeploymentDiagramsFromTheirSettings) {
  // The settings text is inserted between literal braces: in {{{}}} the outer pairs print one
  // brace each and the inner pair is the placeholder.
  const auto modelWith = [](std::string_view settings) {
    return fmt::format(R"("settings": {{{}}}, "blocks": [{{"name": "u", "type": "Inport"}}])", settings);
  };
  struct Case {
    std::string_view settings;
    bool isScalable;
    std::u16string_view diagramType;
  };
  // Scalable code needs both the Code target and a limit of 1 instance: with 2 instances, or with
  // 1 and no target, the flag is false. The deployment diagram type likewise needs concurrent
  // tasks and the deployment setting together; either one alone leaves the type as model.
  for (const Case& c : {
           Case{R"("modelReferenceTarget": "Code", "instancesAllowed": 1)", true, u"model"},
           Case{R"("modelReferenceTarget": "Code", "instancesAllowed": 2)", false, u"model"},
           Case{R"("instancesAllowed": 1)", false, u"model"},
           Case{R"("concurrentTasks": true)", false, u"model"},
           Case{R"("concurrentTasks": true, "deploymentDiagram": true)", false, u"deploymentdiagram"},
           Case{R"("deploymentDiagram": true)", false, u"model"},
       }) {
    // Names the settings of the current row in a failure message, which the loop would otherwise
    // leave out.
    SCOPED_TRACE(c.settings);
    const TestBuild build(modelWith(c.settings), Phase::Populated);
    EXPECT_EQ(compiledModelOf(build).getModelRefGenScalableCode(), c.isScalable);
    EXPECT_EQ(compiledModelOf(build).getBlockDiagramType(), c.diagramType);
  }
}

TEST(Population, AsksTheTypeContextFirstOnlyWhenTheHookSaysSo) {
  constexpr std::string_view kModel = R"("blocks": [{"name": "u", "type": "Inport"}])";
  // The temporary build lives until the end of the full expression, so the reference into it is
  // still valid when empty() is called.
  EXPECT_FALSE(compiledModelOf(TestBuild(kModel, Phase::Populated)).getCGTypes().empty());
  // With the hook set to 0 the list of CG types is still empty after population, while the same
  // model without the hook has entries.
  const TestBuild late(std::string(kModel) + R"(, "hooks": {"PopulateCGModelEarly": 0})", Phase::Populated);
  EXPECT_TRUE(compiledModelOf(late).getCGTypes().empty());
}

TEST(Population, CopiesTheSampleTimesAndUnitsOfTheModel) {
  // Covers two periodic rates, one of them with an offset, an aperiodic and an asynchronous rate
  // that each declare an offset, and an event for power-up.
  const TestBuild build(R"("rates": [{"period": 0.01}, {"period": 0.1, "offset": 0.02},
                                      {"kind": "Aperiodic", "offset": 3}, {"kind": "Async", "offset": 4},
                                      {"kind": "PowerUpEvent"}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"unit": "m"}]},
               {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Populated);
  const CGModelMF0::CompiledModel& model = compiledModelOf(build);
  // Each entry holds the asynchronous flag, the period and the offset, in that order. Rates
  // without a period show -1: the asynchronous one becomes (true, -1, 4), the aperiodic one
  // (false, -1, 0). The check asks for a superset, so further rates in the model do no harm.
  std::vector<std::tuple<bool, double, double>> times;
  for (const auto& time : model.getModelSampleTimes())
    times.emplace_back(time->getIsAsynchronous(), time->getPeriod(), time->getOffset());
  // An aperiodic rate that no outside event starts keeps no offset.
  EXPECT_THAT(times, testing::IsSupersetOf({std::tuple(false, 0.01, 0.0), std::tuple(false, 0.1, 0.02),
                                            std::tuple(false, -1.0, 0.0), std::tuple(true, -1.0, 4.0)}));
  // The asynchronous rate and the model-wide event.
  EXPECT_EQ(model.getSampleTimeInfo()->getNumAsynchronousSampleTimes(), 2);

  const CGModelMF0::Units& units = *build.model()->getCGModel()->getUnits();
  EXPECT_TRUE(units.getIsUnitsEnabled());
  ASSERT_FALSE(units.getUnitList().empty());
  // The id of a unit equals its position, as with the data types.
  for (int i = 0; i < vq::count(units.getUnitList()); ++i)
    EXPECT_EQ(units.getUnitList()[i]->getId(), i);
  EXPECT_THAT(texts(units.getUnitList(), &CGModelMF0::Unit::getUnitExpr), testing::Contains("m"));

  // Switching units off clears the flag and leaves the list empty, yet the units object itself is
  // still there to be read.
  const TestBuild withoutUnits(R"("settings": {"units": false}, "blocks": [{"name": "u", "type": "Inport"}])",
                               Phase::Populated);
  const CGModelMF0::Units& none = *withoutUnits.model()->getCGModel()->getUnits();
  EXPECT_FALSE(none.getIsUnitsEnabled());
  EXPECT_TRUE(none.getUnitList().empty());
}

TEST(Population, GivesTheRootPortsOfASimulationTargetTheIndexBaseOfTheirPeers) {
  // The index type is stated on the inputs of the Sum block, not on the Inport blocks. Population
  // has to carry it back from the port that reads the signal to the root port that feeds it; the
  // third input states none and its root port stays without a mode.
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Simulation"}, "blocks": [
    {"name": "zero", "type": "Inport"}, {"name": "one", "type": "Inport"}, {"name": "plain", "type": "Inport"},
    {"name": "g", "type": "Sum", "inputs": [{"block": "zero", "indexType": "ZeroBased"},
                                            {"block": "one", "indexType": "OneBased"}, "plain"]},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Populated);
  const CGModelMF0::CompiledModel& model = compiledModelOf(build);
  // Stops the test before the list is indexed up to 2.
  ASSERT_EQ(model.getExternalInputs().size(), 3U);
  EXPECT_EQ(model.getExternalInputs()[0]->getIndexMode(), CGModelMF0::BlockIndexMode::ZeroBased);
  EXPECT_EQ(model.getExternalInputs()[1]->getIndexMode(), CGModelMF0::BlockIndexMode::OneBased);
  EXPECT_FALSE(model.getExternalInputs()[2]->hasIndexMode());
}

TEST(Population, AppendsABlockThatTheEngineAddsLater) {
  TestBuild build(kNested, Phase::Populated);
  const VQCG::CGModel& cgModel = *build.model()->getCGModel();
  const int last = cgModel.getNumCompiledSystems() - 1;
  const CGModelMF0::CompiledSystem& system = *cgModel.getCompiledSystem(last);
  // Taken from the length of the list and not from getNumBlocks, since the latter leaves out
  // virtual outport blocks until a block is added.
  const int before = vq::count(system.getCompiledBlocks());
  // Recorded beforehand to show that the addition changes the compiled system but not the engine's
  // own block list for the same index.
  const std::size_t numEngineBlocks = cgModel.getVQSystems()[last].blocks.size();

  const CGModelMF0::CompiledBlock& added =
      VQCG::addBlockToCompiledSystem(build.model(), build.model()->getCompBd(), build.block("A/A1"), last);
  EXPECT_EQ(added.getType(), u"SubSystem");
  // The function returns a reference to the stored entry at the end of the list, not to a copy.
  EXPECT_EQ(&added, system.getCompiledBlocks().back().get());
  // Now the count takes in everything, the virtual outport blocks too.
  EXPECT_EQ(system.getNumBlocks(), before + 1);
  EXPECT_EQ(cgModel.getVQSystems()[last].blocks.size(), numEngineBlocks);

  // The values just outside the valid range at either end: indices run from 0 to the number of
  // systems minus 1.
  for (const int index : {-1, cgModel.getNumCompiledSystems()})
    EXPECT_ANY_THROW(
        VQCG::addBlockToCompiledSystem(build.model(), build.model()->getCompBd(), build.block("u"), index));
  // The same assertion text is expected for both indices, although it quotes the lower bound.
  EXPECT_THAT(build.expectAssertions(), testing::Each(testing::HasSubstr("aCompSystemIdx >= 0")));
}

TEST(Population, NamesTheSystemsAndTheirFiles) {
  // Maps identifiers to systems so that tests do not depend on their order. The pointers belong to
  // the model, so the map can be used only while its build lives.
  const auto systemsOf = [](const TestBuild& build) {
    std::map<std::string, const CGModelMF0::CompiledSystem*> systems;
    for (const auto& system : build.model()->getCGModel()->getCompiledSystems())
      systems.emplace(vq::toUtf8(system->getIdentifier()), system.get());
    return systems;
  };
  const TestBuild plain(kNested, Phase::Populated);
  auto systems = systemsOf(plain);
  ASSERT_TRUE(systems.contains("m_A1"));
  EXPECT_EQ(systems.at("m")->getName(), u"<Root>");
  EXPECT_THAT(vq::toUtf8(systems.at("m_A1")->getName()), testing::EndsWith("/A1"));
  // Separate source and header names leave the common one out.
  const CGModelMF0::FileNames& files = *systems.at("m_A1")->getFileNames();
  EXPECT_FALSE(files.hasFileName());
  EXPECT_TRUE(files.hasSourceFileName() && files.hasHeaderFileName());

  // Reuses the nested model with index-based names switched on and the file naming feature
  // switched off, so both the names and the file names take their other form.
  const TestBuild mangled(std::string(kNested) + R"(, "recordFile": {"useAcceleratorIds": true},
                                                   "irContext": {"blockQIDComments": true},
                                                   "features": {"ControlSourceFileNaming": 0})",
                          Phase::Populated);
  // The map is filled anew from the second build; entries of the first would describe the other
  // naming.
  systems = systemsOf(mangled);
  ASSERT_TRUE(systems.contains("m_A1"));
  // The root now bears its identifier instead of <Root>.
  EXPECT_EQ(systems.at("m")->getName(), u"m");
  // A subsystem at the root is named after the root, a deeper one after the subsystem that holds it.
  EXPECT_THAT(vq::toUtf8(systems.at("m_A")->getName()), testing::MatchesRegex("<Root>/B_[0-9]+_[0-9]+"));
  // MatchesRegex has to match the whole name. A1 lies inside A, so its prefix is a numbered system
  // such as <S1>, while A itself has <Root>.
  EXPECT_THAT(vq::toUtf8(systems.at("m_A1")->getName()), testing::MatchesRegex("<S[0-9]+>/B_[0-9]+_[0-9]+"));
  const CGModelMF0::FileNames& oneName = *systems.at("m_A1")->getFileNames();
  // With the feature off, source and header names are both filled with the common file name.
  EXPECT_EQ(oneName.getSourceFileName(), oneName.getFileName());
  EXPECT_EQ(oneName.getHeaderFileName(), oneName.getFileName());
}

} // namespace
} // namespace test
