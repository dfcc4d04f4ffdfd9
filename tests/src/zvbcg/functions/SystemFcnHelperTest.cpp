/*
 * Checks the answers that SystemFcnCodeConstructorHelperImpl gives about a built model: initial
 * values from signal objects, properties of root ports, zero crossings, variant conditions and who
 * initialises which data. Each test writes a model as JSON text or loads an example, builds it to
 * the phase it needs, makes a helper from the model's ZVB context and queries it by block or port
 * number. Many of them share portsModel and vary just the port of the first input and the
 * settings. The helper is declared after its build, so it is destroyed first.
 */
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Printer.h"
#include "ir/Value.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/SystemFcnCodeConstructorHelperImpl.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

using VQCG::SystemFcnCodeConstructorHelperImpl;

// Makes a model whose input u has the given port description. The settings text is placed directly
// before the types, so it must end with a comma of its own when it is not empty. Doubled braces
// here stand for single ones in the JSON; the arguments are inserted as they are, so callers write
// single braces.
std::string portsModel(std::string_view inputPort, std::string_view settings = "") {
  return fmt::format(R"({}
    "types": [{{"name": "Mode", "kind": "Enum",
               "literals": [{{"name": "Off", "value": 0}}, {{"name": "On", "value": 5}}, {{"name": "Fast", "value": 7}}],
               "defaultLiteral": "On"}},
              {{"name": "P", "kind": "Bus", "elements": [{{"name": "a", "type": "double", "dims": [2]}},
               {{"name": "m", "type": "Mode"}}, {{"name": "k", "type": "int8"}}]}}],
    "blocks": [{{"name": "u", "type": "Inport", "outputs": [{}]}},
               {{"name": "m", "type": "Inport", "transportsMessages": true}},
               {{"name": "z", "type": "Gain", "inputs": ["m"], "parameters": {{"Gain": {{"value": 2}}}},
                "zeroCrossings": [{{"name": "a", "flags": 1, "initialSign": 2}}, {{"name": "b", "flags": 9}}]}},
               {{"name": "y", "type": "Outport", "inputs": ["u"]}},
               {{"name": "w", "type": "Outport", "inputs": ["z"]}}])",
                     settings, inputPort);
}

// The six values are stored column by column, so the 2 by 3 matrix has the rows 1, 3, 5 and 2, 4,
// 6. The default build prints them in stored order, and the row-major build prints row after row.
TEST(SystemFcnHelper, SignalObjectInitialValuesAreReadRowByRowInARowMajorBuild) {
  constexpr std::string_view port = R"({"dims": [2, 3], "signalObject": {"class": "Vequor.Signal",
      "initialValue": {"class": "double", "value": [1, 2, 3, 4, 5, 6], "dims": [2, 3]}}})";
  for (const auto& [settings, printed] :
       {std::pair{"", "[1, 2, 3, 4, 5, 6]"}, {R"("irContext": {"rowMajor": true},)", "[1, 3, 5, 2, 4, 6]"}}) {
    TestBuild build(portsModel(port, settings), Phase::Compiled);
    const SystemFcnCodeConstructorHelperImpl helper(build.model()->getZVBContext());
    const CG::Value* value = helper.createCGValueForSignalObjectInitialValue(build.block("u"));
    // A fatal check is needed here, since printing a null value in the next step would end the
    // whole test program instead of this test.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(CG::toString(value), printed) << settings;
  }
}

TEST(SystemFcnHelper, EnumeratedInitialValuesBecomeTheLiteralsOfTheirStoredValues) {
  struct Case {
    std::string_view port, printed;
  };
  // The numbers are matched with the values of the literals, not with their positions: 5 gives On,
  // the second of three literals, and 7, 0, 5 give Fast, Off, On in the order of the elements.
  const Case cases[] = {
      {R"({"type": "Mode", "signalObject": {"class": "Vequor.Signal", "initialValue": 5}})", "On"},
      {R"({"type": "Mode", "dims": [3], "signalObject": {"class": "Vequor.Signal", "initialValue": [7, 0, 5]}})",
       "[Fast, Off, On]"},
  };
  for (const Case& c : cases) {
    TestBuild build(portsModel(c.port), Phase::Compiled);
    const SystemFcnCodeConstructorHelperImpl helper(build.model()->getZVBContext());
    const CG::Value* value = helper.createCGValueForSignalObjectInitialValue(build.block("u"));
    ASSERT_NE(value, nullptr) << c.port;
    EXPECT_EQ(CG::toString(value), c.printed) << c.port;
  }
}

// A bus starts from the structure's fields; an element that it leaves out keeps its ground, here the default literal.
TEST(SystemFcnHelper, ABusStartsFromTheFieldsOfItsStructure) {
  // The structure gives a and k but not m. The default literal On has the value 5, so the expected
  // On also shows that a missing element is not simply set to zero, which would be Off.
  TestBuild build(portsModel(R"({"type": "P", "signalObject": {"class": "Vequor.Signal",
      "initialValue": {"a": [1.5, -2], "k": 300}}})"),
                  Phase::Compiled);
  const SystemFcnCodeConstructorHelperImpl helper(build.model()->getZVBContext());
  const CG::Value* value = helper.createCGValueForSignalObjectInitialValue(build.block("u"));
  ASSERT_NE(value, nullptr);
  // An int8 saturates at 127.
  EXPECT_EQ(CG::toString(value), "{a = [1.5, -2], m = On, k = 127}");
}

TEST(SystemFcnHelper, AnswersForRootPortsAndZeroCrossings) {
  // Only the port of u is marked as carrying messages here; the block m is marked in the model
  // text itself. Outport 0 is y, fed straight from u, and Outport 1 is w, fed by the Gain z.
  TestBuild build(portsModel(R"({"message": true})"), Phase::Compiled);
  const SystemFcnCodeConstructorHelperImpl helper(build.model()->getZVBContext());
  // The first input carries messages by its port, the second by its block; an Outport only by its port, so the one
  // that the second feeds through a block carries none.
  EXPECT_TRUE(helper.isInportAMessage(0));
  EXPECT_TRUE(helper.isInportAMessage(1));
  EXPECT_TRUE(helper.isOutportAMessage(0));
  EXPECT_FALSE(helper.isOutportAMessage(1));
  EXPECT_FALSE(helper.isInportFcnCall(0));
  EXPECT_FALSE(helper.isInportInactive(0));
  EXPECT_FALSE(helper.isOutportInactive(1));
  EXPECT_FALSE(helper.isOutportVirtual(0));
  // Without a prototype of its step function or a class, a model writes its outputs to global data.
  EXPECT_TRUE(helper.outportRequiresGlobalAccess(0));

  const VQBlock* z = build.block("z");
  // The two crossings of z differ in their settings: a has flags 1 and an initial sign, b has
  // flags 9 and none. Only a gets an initial value for its previous state.
  EXPECT_TRUE(helper.shouldConstructPrevZcsInit(z, 0));
  EXPECT_FALSE(helper.shouldConstructPrevZcsInit(z, 1));
  // The initial sign 2 of crossing a comes back as a number here and as the name ZC_SIGN_ZERO from
  // the next call.
  EXPECT_EQ(helper.getZcSignValue(z, 0), 2.0);
  EXPECT_EQ(helper.getInitZcSignStr(z, 0), "ZC_SIGN_ZERO");
  // The block u has no zero crossings, so the index 0 is already out of range and the query throws
  // instead of answering false.
  EXPECT_THROW((void)helper.shouldConstructPrevZcsInit(build.block("u"), 0), vq::InternalError);
  build.expectAssertions();

  // Outside model-reference builds every root port block writes its initialisation code.
  EXPECT_TRUE(helper.shouldWriteOutInitCodeForBlk(build.block("u"), 0));
  EXPECT_TRUE(helper.shouldWriteOutInitCodeForBlk(build.block("y"), 0));
  EXPECT_FALSE(helper.isNonReusableCustomSC(build.block("u"), 0));
  // As z lies directly in the root, its zero-crossing state and the root share one module.
  EXPECT_EQ(helper.getRootModuleIdx(), helper.getZcOwnerModuleIdx(z));
  // A model without code variants gives its blocks no condition.
  EXPECT_EQ(helper.getInlineVariantSystemCondition(z), "");
}

TEST(SystemFcnHelper, AnswersWithTheConditionsOfCodeVariantsAndTheirPreprocessorVariables) {
  // This build stops at Phase::VarGroupsMade, unlike the others in these tests, which go to
  // Phase::Compiled.
  TestBuild build(example("variants"), Phase::VarGroupsMade);
  const SystemFcnCodeConstructorHelperImpl helper(build.model()->getZVBContext());
  EXPECT_EQ(helper.getInlineVariantCondition(build.block("filter/gentle")), "MODE == 1");
  // The condition belongs to the variant choice as a whole. A block inside it answers with no
  // inline condition of its own, just as u does, which stands outside the variants.
  EXPECT_EQ(helper.getInlineVariantCondition(build.block("filter/gentle/half")), "");
  EXPECT_EQ(helper.getInlineVariantSystemCondition(build.block("filter/gentle")), "MODE == 1");
  EXPECT_EQ(helper.getInlineVariantCondition(build.block("u")), "");
  EXPECT_EQ(helper.getInlineVariantSystemCondition(build.block("u")), "");
  EXPECT_NE(helper.getPreprocessorVar(build.block("filter/gentle"), "MODE == 1"), nullptr);
}

TEST(SystemFcnHelper, ZeroCrossingStateBelongsToTheModelsModuleUnlessTheOwnerRecordsANode) {
  // The block that has the state lies in a function of its own, so in a module other than the model's.
  constexpr std::string_view model = R"({}
    "blocks": [{{"name": "u", "type": "Inport"}},
               {{"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
                 {{"name": "in", "type": "Inport"}},
                 {{"name": "z", "type": "Gain", "inputs": ["in"], "zeroCrossings": [{{"name": "a", "flags": 1}}]}},
                 {{"name": "out", "type": "Outport", "inputs": ["z"]}}]}},
               {{"name": "y", "type": "Outport", "inputs": ["f"]}}])";
  // Both kinds of build go through the same checks, because the node that stands for the model
  // differs between them: the root node in one, the node of the base system in the other.
  for (const bool isModelReference : {false, true}) {
    TestBuild build(fmt::format(model, isModelReference
                                           ? R"("settings": {"modelReferenceTarget": "Code", "instancesAllowed": 1},)"
                                           : ""),
                    Phase::Compiled);
    const SystemFcnCodeConstructorHelperImpl helper(build.model()->getZVBContext());
    const VQCompBD* cbd = build.compiled();
    // A referenced model's code is that of the subsystem that holds the whole model.
    const VqCallGraphNode* base =
        isModelReference ? mdlref::ModelrefGetBasesysCgNode(cbd) : cbd->getCallGraph()->getRootNode();
    VqCallGraphNode* function = build.subsystem("f")->GetSubsystemCompInfo()->getChildCallGraph();
    // The later comparisons prove something only if the modules differ. Were they equal, the
    // owner's module and the model's would be the same number and each answer would pass.
    ASSERT_NE(function->getModuleIdx(), base->getModuleIdx());
    // For a referenced model the root node must also differ from the base system, or an answer
    // taken from the wrong one of the two would go unnoticed.
    if (isModelReference)
      ASSERT_NE(cbd->getCallGraph()->getRootNode()->getModuleIdx(), base->getModuleIdx());

    EXPECT_EQ(helper.getRootModuleIdx(), base->getModuleIdx()) << isModelReference;
    EXPECT_EQ(helper.getZcOwnerModuleIdx(build.block("f/z")), base->getModuleIdx()) << isModelReference;
    // The default answer has to be checked before this call, since recording the function as its
    // own parameter owner moves the state of z from the model's module to that of the function.
    function->setParameterOwner(function);
    EXPECT_EQ(helper.getZcOwnerModuleIdx(build.block("f/z")), function->getModuleIdx()) << isModelReference;
  }
}

TEST(SystemFcnHelper, AModelReferenceTargetLeavesTheInitialisationOfItsInputsToItsParent) {
  // The "{}" is an argument and not a format string, so it reaches the JSON unchanged as a port
  // without settings.
  TestBuild build(portsModel("{}", R"("settings": {"modelReferenceTarget": "Code"},)"), Phase::Compiled);
  const SystemFcnCodeConstructorHelperImpl helper(build.model()->getZVBContext());
  EXPECT_FALSE(helper.shouldWriteOutInitCodeForBlk(build.block("u"), 0));
  EXPECT_TRUE(helper.shouldWriteOutInitCodeForBlk(build.block("y"), 0));
}

TEST(SystemFcnHelper, CustomDataOfAnEmbeddedModelWithDataOwnershipIsInitialisedByItsOwner) {
  // The passes differ only in the Owner attribute. When it names another owner, the model leaves
  // out the initialisation code of u; otherwise it writes the code even though it is a model
  // reference target, where an input without such storage gets none.
  for (const bool owned : {true, false}) {
    TestBuild build(
        portsModel(
            fmt::format(
                R"({{"identifier": "u", "signalObject": {{"class": "Vequor.Signal", "customStorageClass": "Owned",
                                                        "customAttributes": {{"Owner": "{}"}}}}}})",
                owned ? "" : "another"),
            R"("settings": {"embeddedTarget": true, "dataOwnership": true, "modelReferenceTarget": "Code"},)"),
        Phase::Compiled);
    const SystemFcnCodeConstructorHelperImpl helper(build.model()->getZVBContext());
    EXPECT_EQ(helper.shouldWriteOutInitCodeForBlk(build.block("u"), 0), owned);
    // Ownership has no bearing on this answer: the custom storage class alone decides it, so it
    // holds in both passes.
    EXPECT_TRUE(helper.isNonReusableCustomSC(build.block("u"), 0));
  }
}

// A root Outport's initial value is that of the signal object of the signal that enters it.
TEST(SystemFcnHelper, AnOutportTakesTheInitialValueOfTheSignalThatEntersIt) {
  // The signal object sits on the connection from g to y, not on a block, and neither u nor g
  // gives an initial value, so the 4 can come only from the signal that enters y.
  TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "y", "type": "Outport",
     "inputs": [{"block": "g", "signalObject": {"class": "Vequor.Signal", "initialValue": 4}}]}])",
                  Phase::Compiled);
  const SystemFcnCodeConstructorHelperImpl helper(build.model()->getZVBContext());
  const CG::Value* value = helper.createCGValueForSignalObjectInitialValue(build.block("y"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(CG::toString(value), "4");
}

} // namespace
} // namespace test
