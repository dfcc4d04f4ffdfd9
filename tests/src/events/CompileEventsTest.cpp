#include "engine/events/CompileEvents.h"

#include "engine/systems/CallGraph.h"
#include "events/ListenerRegistration.h"
#include "support/CompileStats.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

using enum VQCGImplEvent;

template <VQCGImplEvent Event>
std::size_t slotsOf(const vqes::SignalsManager& manager) {
  const auto& signals = manager.table()->signals;
  const auto found = signals.find(vqes::meta::eventKey<Event>());
  return found == signals.end() ? 0 : static_cast<vqes::meta::SignalType<Event>&>(*found->second).num_slots();
}

TEST(CompileEvents, EveryEventHasOneListenerAndTheSetUpForCodeGenerationTwo) {
  const TestBuild build(example("gain"), Phase::Prepared);
  const vqes::SignalsManager& manager = build.compiled()->getSignalsManager();

  EXPECT_EQ(manager.table()->signals.size(), 38u);
  for (const auto& [key, signal] : manager.table()->signals)
    EXPECT_EQ(key.first, "VQCGImplEvent");
  EXPECT_EQ(slotsOf<PRECOMPILE_CODE_GEN_INIT>(manager), 1u);
  EXPECT_EQ(slotsOf<CODE_GEN_PRE_BLKIO_INDICES_SETUP>(manager), 1u);
  EXPECT_EQ(slotsOf<VQCOMP_SETUP_FOR_CODEGEN>(manager), 2u);
}

TEST(CompileEvents, EachCallRunsUnderTheNameOfItsEvent) {
  const TestBuild build(example("gain"), Phase::Compiled);
  const std::vector<vqes::ListenerCall>& calls = vqes::listenerCalls();
  const auto callOf = [&](std::string_view event) {
    return std::ranges::find(calls, event, &vqes::ListenerCall::event);
  };

  const auto blockIndices = callOf("CODE_GEN_PRE_BLKIO_INDICES_SETUP");
  ASSERT_NE(blockIndices, calls.end());
  EXPECT_EQ(blockIndices->eventType, "VQCGImplEvent");
  EXPECT_EQ(blockIndices->listener, "libvqcg_impl");

  // Both listeners of the set-up run, one after the other, under the one name.
  const auto setUp = callOf("VQCOMP_SETUP_FOR_CODEGEN");
  ASSERT_NE(setUp, calls.end());
  EXPECT_EQ(setUp->count, 2);
  EXPECT_TRUE(std::ranges::none_of(calls, &vqes::ListenerCall::isRunning));
}

TEST(CompileEvents, TheHandlersMeasureTheirStages) {
  const auto stagesOf = [](std::string_view model) {
    const TestBuild build(model, Phase::Compiled);
    std::vector<std::string> stages;
    for (const vq::CompileStage& stage : vq::compileStages()) {
      if (stage.group != "Vequor Compile")
        continue;
      EXPECT_FALSE(stage.isOpen) << stage.name;
      stages.push_back(stage.name);
    }
    return stages;
  };
  EXPECT_THAT(
      stagesOf(example("gain")),
      testing::IsSupersetOf({"Cache Software architecture objects", "Perform CRL block replacement lookup",
                             "Compute canonical I/O", "Generate reuse info", "Validate Nonreuseable Subsystem FPC",
                             "Prune canonical I/O", "Create dimension-size dworks"}));
  EXPECT_THAT(stagesOf(example("gain", R"("settings": {"dimensionSizeWorkVectors": false})")),
              testing::Not(testing::Contains("Create dimension-size dworks")));
}

TEST(CompileEvents, TheEnginesOwnWorkIsTimedBeneathTheCompileAndAboveTheHandlers) {
  const TestBuild build(example("gain"), Phase::Compiled);
  std::vector<std::pair<std::string, int>> stages;
  for (const vq::CompileStage& stage : vq::compileStages())
    stages.emplace_back(stage.name, stage.depth);
  EXPECT_THAT(stages, testing::IsSupersetOf({std::pair<std::string, int>("Compile", 0),
                                             {"Share system code", 1},
                                             {"Compute checksums", 2},
                                             {"Prune canonical I/O", 2},
                                             {"Find system arguments", 1},
                                             {"Compute canonical I/O", 2}}));
}

TEST(CompileEvents, APassThatRefusesTheModelStillClosesItsStage) {
  const std::string model = R"("blocks": [
    {"name": "zero", "type": "Ground", "outputs": [{"dims": [4]}]},
    {"name": "filter", "type": "SubSystem", "code": "reusable", "inputs": ["zero"], "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4]}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}]},
    {"name": "out", "type": "Outport", "inputs": ["filter"]}])";
  TestBuild build(model, Phase::Prepared);
  const Refusal refusal = refusalOf([&] { build.runThrough(Phase::Compiled); });
  EXPECT_EQ(refusal.id, "Vequor:Engine:ZVBNonReuseWideGroundCanInputGrnd");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/filter", "m/zero"));

  const auto& stages = vq::compileStages();
  const auto reuse = std::ranges::find(stages, "Generate reuse info", &vq::CompileStage::name);
  ASSERT_NE(reuse, stages.end());
  EXPECT_FALSE(reuse->isOpen);
}

/// The stand-in engine never needs these answers, but an engine that asks gets them from the library's handlers.
TEST(CompileEvents, ThatTheEngineFiresWhenItNeedsAnAnswerReachTheirHandlers) {
  TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true}, "features": {"ParameterTestPoint": 2},
    "coderGroups": {"groups": [{"name": "fine", "dataInit": "Static"}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "inputs": ["u"],
       "referencedModel": {"parameters": [{"name": "k", "group": "fine"}]}},
      {"name": "y", "type": "Outport", "inputs": ["ref"]}]})",
                  Phase::Compiled);
  VQCompBD* cbd = build.compiled();

  std::pair<bool, std::string> tunability;
  fireCompileEvent<GET_PRM_TUNABILITY>(cbd, build.block("ref"), "k", tunability);
  EXPECT_EQ(tunability, std::pair(true, std::string("fine")));

  // The handler answers on every path, so whatever the flag held before is overwritten.
  for (const bool byReference : {true, false}) {
    const TestBuild reference(fmt::format(R"({{"name": "m", "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "ref", "type": "ModelReference", "inputs": ["u"],
          "referencedModel": {{"inputs": [{{"isPassedByReference": {}}}]}}}},
        {{"name": "y", "type": "Outport", "inputs": ["ref"]}}]}})",
                                          byReference),
                              Phase::Compiled);
    bool answer = !byReference;
    fireCompileEvent<CAN_INP_SCALAR_PASS_BY_REF>(reference.compiled(), reference.compiled(), reference.block("u"), 0, 0,
                                                 vqCGSysList(reference.compiled()).back(), answer);
    EXPECT_EQ(answer, byReference);
  }

  TestBuild outside(R"({"name": "m", "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "irCapable": false, "parameters": {"Gain": {"value": 2}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}]})",
                    Phase::Prepared);
  // A block outside the IR is called from it through its template function.
  ASSERT_FALSE(outside.block("g")->getCompPGTBlockFuncCalledFromIR());
  fireCompileEvent<IS_BLK_TRANSFORMABLE>(outside.compiled(), outside.model(), outside.block("g"));
  EXPECT_TRUE(outside.block("g")->getCompPGTBlockFuncCalledFromIR());
}

// A table of its own, so that the order of groups and the release of signals can be seen.
class Registrations : public testing::Test {
protected:
  using Event = vqes::meta::EventTraits<POST_CANIO>;

  vqes::ListenerRegistration listen(std::string group, std::string name) {
    return vqes::registerListener<POST_CANIO>(
        *manager_, [this, name](const VQCompBD*) { calls_.push_back(name); }, group);
  }
  void fire() { vqes::fire<POST_CANIO>(*manager_, nullptr); }
  bool hasSignal() const { return manager_->table()->signals.contains(vqes::meta::eventKey<POST_CANIO>()); }

  std::optional<vqes::SignalsManager> manager_{std::in_place};
  std::vector<std::string> calls_;
};

TEST_F(Registrations, GroupsRunInTheOrderOfTheirNamesAndListenersInTheirOwn) {
  listen("libvqcg_impl", "first");
  listen("zeta", "last");
  listen("libvqcg_impl", "second");
  listen("alpha", "before");
  fire();
  EXPECT_THAT(calls_, testing::ElementsAre("before", "first", "second", "last"));
  EXPECT_EQ(manager_->table()->signals.size(), 1u);
}

TEST_F(Registrations, TheLastListenerToLeaveTakesTheSignalWithIt) {
  vqes::ListenerRegistration first = listen("g", "first");
  vqes::ListenerRegistration second = listen("g", "second");
  EXPECT_TRUE(first.isConnected());
  EXPECT_FALSE(first.isBlocked());

  first.unregister();
  EXPECT_TRUE(hasSignal());
  fire();
  EXPECT_THAT(calls_, testing::ElementsAre("second"));

  second.unregister();
  EXPECT_FALSE(hasSignal());
  first.unregister();
  EXPECT_FALSE(first.isConnected());
  // A released handle has no connection, and no manager.
  EXPECT_TRUE(first.isBlocked());
  EXPECT_TRUE(first.isManagerExpired());
}

TEST_F(Registrations, AHandleOutlivesItsManager) {
  vqes::ListenerRegistration registration = listen("g", "only");
  manager_.reset();
  EXPECT_FALSE(registration.isConnected());
  EXPECT_TRUE(registration.isManagerExpired());
  registration.unregister();
  EXPECT_TRUE(registration.isBlocked());
}

TEST_F(Registrations, AListenerWhoseTrackedObjectIsGoneIsNotCalledAgain) {
  auto tracked = std::make_shared<int>(1);
  vqes::meta::SignalType<POST_CANIO>::slot_type slot([this](const VQCompBD*) { calls_.push_back("tracked"); });
  slot.track_foreign(std::weak_ptr<int>(tracked));
  const vqes::ListenerRegistration registration = vqes::registerListener<POST_CANIO>(*manager_, slot, "g");
  listen("g", "plain");

  fire();
  tracked.reset();
  EXPECT_TRUE(registration.isConnected());
  fire();
  EXPECT_THAT(calls_, testing::ElementsAre("tracked", "plain", "plain"));
  // The refused call ends the connection.
  EXPECT_FALSE(registration.isConnected());
}

TEST(ReferencedModelOutputs, ReturnedByValueMustBeComputedInEveryStepOrHaveAnInitialValue) {
  // The step function returns y, which a block function writes only when its buffer outlasts the step.
  const auto model = [](std::string_view settings, std::string_view outport) {
    return fmt::format(R"("settings": {{"embeddedTarget": true, "modelReferenceTarget": "Code"{}}},
      "codeMapping": {{"stepArguments": [
        {{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "u"}},
        {{"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "y"}}]}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "f", "type": "B-Function", "inputs": ["u"], "outputs": [{{"notReusable": true}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["f"]{}}}])",
                       settings, outport);
  };
  const struct {
    std::string model;
    std::string id;
  } cases[] = {
      {model("", ""), "Vequor:modelReference:InvalidModelrefOutput_ReturnByValueSimplified"},
      {model(R"(, "consistentOutportInitialization": false)", ""),
       "Vequor:modelReference:InvalidModelrefOutput_ReturnByValueClassic"},
      {model("", R"(, "hasInitialOutput": true)"), ""},
  };
  for (const auto& [text, id] : cases) {
    const Refusal refusal = refusalOf(text, Phase::Compiled);
    EXPECT_EQ(refusal.id, id) << text;
    if (!id.empty())
      EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "1")) << text;
  }
}

} // namespace
} // namespace test
