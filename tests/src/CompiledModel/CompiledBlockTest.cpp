#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "engine/parameters/vqParam.h"
#include "support/Strings.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// The compiled block named `name` ("<Root>/g"), in any system.
const CGModelMF0::CompiledBlock& compiledBlock(const TestBuild& build, std::u16string_view name) {
  for (const auto& system : build.model()->getCGModel()->getCompiledSystems())
    for (const auto& block : system->getCompiledBlocks())
      if (block->getName() == name)
        return *block;
  throw std::runtime_error("no compiled block " + vq::toUtf8(name));
}

/// The text of a named rate index, or the numbers of a numbered one.
std::string tidText(const CGModelMF0::CompiledBlock& block) {
  const CGModelMF0::RateIndexBase* tid = block.getTID();
  if (const auto* named = dynamic_cast<const CGModelMF0::RateIndexStr*>(tid))
    return vq::toUtf8(named->getTID());
  if (const auto* single = dynamic_cast<const CGModelMF0::RateIndex*>(tid))
    return std::to_string(single->getTID());
  if (const auto* several = dynamic_cast<const CGModelMF0::RateIndexVec*>(tid))
    return fmt::format("[{}]", fmt::join(several->getTID(), " "));
  return "none";
}

TEST(CompiledBlock, KeepsTheUserPartOfATag) {
  struct Case {
    std::string_view tag;
    std::optional<std::u16string> stored;
  };
  const std::vector<Case> cases = {
      {"", std::nullopt},
      {"plain words", u"plain words"},
      {"keepZVBRecord(xy)", u"xy"},
      {"keepZVBRecord:", u""},
      // Too short to hold a user part.
      {"keepZVBRecord", u""},
      // The user part is taken at a fixed place, wherever the keyword stands.
      {"ab keepZVBRecord", u"r"},
  };
  std::string blocks = R"({"name": "u", "type": "Inport"})";
  for (std::size_t i = 0; i < cases.size(); ++i)
    blocks += fmt::format(R"(, {{"name": "g{}", "type": "Gain", "inputs": ["u"], "tag": "{}"}})", i, cases[i].tag);
  const TestBuild build(fmt::format(R"("blocks": [{}])", blocks), Phase::Populated);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].tag);
    const CGModelMF0::CompiledBlock& block = compiledBlock(build, vq::toUtf16(fmt::format("<Root>/g{}", i)));
    EXPECT_EQ(block.hasTag(), cases[i].stored.has_value());
    if (cases[i].stored)
      EXPECT_EQ(block.getTag(), *cases[i].stored);
  }
}

TEST(CompiledBlock, TakesItsTaskFromTheKindOfItsRate) {
  const TestBuild build(R"("rates": [{"period": 0.01}, {"period": 0.1}], "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "c", "type": "Constant", "rate": "constant"},
    {"name": "slow", "type": "Gain", "inputs": ["u"], "rate": 1},
    {"name": "called", "type": "Gain", "inputs": ["u"], "rate": {"triggeredBy": 1}},
    {"name": "mixed", "type": "Sum", "inputs": ["u", "slow", "called"],
     "rates": {"inputs": [0, 1, 1], "outputs": [0]}},
    {"name": "listed", "type": "Sum", "inputs": ["u", "slow"], "rates": {"inputs": [0, 1], "outputs": [0], "indexed": [0]}},
    {"name": "mixedConstant", "type": "Sum", "inputs": ["u", "slow", "c"],
     "rates": {"inputs": [0, 1, "constant"], "outputs": [0]}},
    {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
    {"name": "up", "type": "Gain", "inputs": ["u"], "behavesAsRateTransition": true,
     "rates": {"inputs": [0], "outputs": [1]}},
    {"name": "down", "type": "Gain", "inputs": ["slow"], "behavesAsRateTransition": true,
     "rates": {"inputs": [1], "outputs": [0]}},
    {"name": "same", "type": "Gain", "inputs": ["slow"], "behavesAsRateTransition": true,
     "rates": {"inputs": [1], "outputs": [1]}},
    {"name": "f", "type": "B-Function", "inputs": ["u", "slow"], "rates": {"inputs": [0, 1], "outputs": [1]}},
    {"name": "fTriggered", "type": "B-Function", "inputs": ["u", "slow"],
     "rates": {"inputs": [0, {"triggeredBy": 1}], "outputs": [1]}},
    {"name": "alsoConstant", "type": "Gain", "inputs": ["u"], "rate": [1, "constant"]},
    {"name": "onlyConstant", "type": "Gain", "inputs": ["c"], "rate": ["constant"]},
    {"name": "constantPorts", "type": "Sum", "inputs": ["c", "c"],
     "rates": {"inputs": ["constant", "constant"], "outputs": ["constant"]}},
    {"name": "keptConstant", "type": "Sum", "inputs": ["c", "c"],
     "rates": {"inputs": [["constant"], "constant"], "outputs": ["constant"]}},
    {"name": "held", "type": "RateTransition", "inputs": ["c"], "rate": ["constant"], "rates": {"promotedTo": 1}},
    {"name": "y", "type": "Outport", "inputs": ["mixed"]},
    {"name": "z", "type": "Outport", "inputs": ["c"]},
    {"name": "w", "type": "Outport", "inputs": ["s"]}])",
                        Phase::Populated);
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/c")), "constant");
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/slow")), "1");
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/called")), "triggered");
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/s")), "Subsystem");
  // A block that acts as a rate transition runs in the task of the slower side; at equal rates in task 0.
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/up")), "1");
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/down")), "1");
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/same")), "0");
  // Where the engine keeps the constant rate among a block's rates, the block runs in the task of the other one.
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/alsoConstant")), "1");
  // A block whose ports all run at constant rate runs at constant rate, and its ports have no times of their own.
  const CGModelMF0::CompiledBlock& constantPorts = compiledBlock(build, u"<Root>/constantPorts");
  EXPECT_EQ(tidText(constantPorts), "constant");
  EXPECT_TRUE(constantPorts.getIsPortBasedSampleTimes());
  EXPECT_TRUE(constantPorts.getInputPortProperties()->getPortTIDs().empty());
  // Where a port's list keeps the constant rate, the block runs at a composite of it alone, in its one rate's task.
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/keptConstant")), std::to_string(CONSTANT_TID));
  // A composite of the constant rate alone: the promoted task of a transition, else the task of a block that runs at
  // several.
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/held")), "1");
  EXPECT_EQ(tidText(compiledBlock(build, u"<Root>/onlyConstant")), "-5");

  // A block whose ports run at several rates lists them, fastest first, and gives each port its times.
  const CGModelMF0::CompiledBlock& mixed = compiledBlock(build, u"<Root>/mixed");
  const auto* tids = dynamic_cast<const CGModelMF0::RateIndexVec*>(mixed.getTID());
  ASSERT_NE(tids, nullptr);
  EXPECT_THAT(tids->getTID(), testing::ElementsAre(0, 1));
  EXPECT_TRUE(mixed.getIsPortBasedSampleTimes());
  // One that also keeps rates of its own beside those of its ports takes its times by neither alone.
  EXPECT_FALSE(compiledBlock(build, u"<Root>/listed").getIsPortBasedSampleTimes());
  const CGModelMF0::PortSampleTimeProperties& inputs = *mixed.getInputPortProperties();
  EXPECT_THAT(inputs.getPortSampleTimes(), testing::ElementsAre(0.01, 0.1, 0.1));
  EXPECT_THAT(inputs.getPortTIDs(), testing::ElementsAre(0, 1, 1));
  // Only a block function numbers its ports' rates among its own.
  EXPECT_TRUE(inputs.getPortLocalTIDs().empty());
  const CGModelMF0::CompiledBlock& function = compiledBlock(build, u"<Root>/f");
  EXPECT_THAT(function.getInputPortProperties()->getPortLocalTIDs(), testing::ElementsAre(0, 1));
  EXPECT_THAT(function.getOutputPortProperties()->getPortLocalTIDs(), testing::ElementsAre(1));
  // A port triggered by one of the block's rates runs at none of them.
  EXPECT_THAT(compiledBlock(build, u"<Root>/fTriggered").getInputPortProperties()->getPortLocalTIDs(),
              testing::ElementsAre(0, -1));
  EXPECT_THAT(mixed.getOutputPortProperties()->getPortTIDs(), testing::ElementsAre(0));
  // A port at constant rate keeps the constant rate among the block's rates, as a block-level list does.
  const CGModelMF0::CompiledBlock& mixedConstant = compiledBlock(build, u"<Root>/mixedConstant");
  const auto* constantTids = dynamic_cast<const CGModelMF0::RateIndexVec*>(mixedConstant.getTID());
  ASSERT_NE(constantTids, nullptr);
  EXPECT_THAT(constantTids->getTID(), testing::ElementsAre(0, 1, CONSTANT_TID));
  EXPECT_THAT(mixedConstant.getInputPortProperties()->getPortTIDs(), testing::ElementsAre(0, 1, CONSTANT_TID));

  // A block at one rate has no port times.
  const CGModelMF0::CompiledBlock& slow = compiledBlock(build, u"<Root>/slow");
  EXPECT_FALSE(slow.getIsPortBasedSampleTimes());
  EXPECT_TRUE(slow.getInputPortProperties()->getPortSampleTimes().empty());
  EXPECT_TRUE(compiledBlock(build, u"<Root>/c").getOutputPortProperties()->getPortTIDs().empty());
}

TEST(CompiledBlock, DescribesWhatABlockFunctionCalls) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "c", "type": "B-Function", "inputs": [{"block": "u", "indexType": "OneBased"}],
     "blockFunction": {"name": "caller", "acceptsAliasTypes": true},
     "outputs": [{"type": "fcn_call", "dims": [3]}, {"indexType": "ZeroBased"}]},
    {"name": "k", "type": "K-B-Function", "inputs": ["u"], "blockFunction": {"name": "driver"},
     "kestrumFunction": "myFilter"},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u", {"block": "c", "start": 0, "width": 1}],
     "blocks": [{"name": "x", "type": "Inport"}, {"name": "t", "type": "TriggerPort", "outputs": []},
                {"name": "y", "type": "Outport", "inputs": ["x"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]},
    {"name": "z", "type": "Outport", "inputs": [{"block": "c", "port": 1}]},
    {"name": "w", "type": "Outport", "inputs": ["k"]}])",
                        Phase::Populated);
  const auto& caller = dynamic_cast<const CGModelMF0::BFunctionBlock&>(compiledBlock(build, u"<Root>/c"));
  EXPECT_EQ(caller.getFunctionName(), u"caller");
  EXPECT_TRUE(caller.getAliasDataTypeCompliant());
  // Three calls: the first reaches one subsystem, the two others none, which counts as one each.
  EXPECT_EQ(caller.getNumSystemOutputCalls(), 3);
  EXPECT_EQ(caller.getNumSystemOutputCallDsts(), 3);
  // Only ports with an index base get an element, under their own numbers.
  ASSERT_EQ(caller.getInputPortIndexModeInfo().size(), 1U);
  EXPECT_NE(dynamic_cast<const CGModelMF0::OneBasedIndexMode*>(caller.getInputPortIndexModeInfo()[0].get()), nullptr);
  ASSERT_EQ(caller.getOutputPortIndexModeInfo().size(), 1U);
  EXPECT_NE(dynamic_cast<const CGModelMF0::ZeroBasedIndexMode*>(caller.getOutputPortIndexModeInfo()[0].get()), nullptr);
  EXPECT_EQ(caller.getOutputPortIndexModeInfo()[0]->getDataPortIndex(), 1);

  // The code-generation model names what a block function of the numeric environment runs.
  const auto& kestrum = dynamic_cast<const CGModelMF0::BFunctionBlock&>(compiledBlock(build, u"<Root>/k"));
  EXPECT_EQ(kestrum.getFunctionName(), u"myFilter");
  EXPECT_FALSE(kestrum.hasNumSystemOutputCalls());
}

TEST(CompiledBlock, DescribesTheSourcesOfItsInputs) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "gnd", "type": "Ground"},
    {"name": "plain", "type": "Gain", "inputs": [{"block": "u", "acceptsExpression": true}]},
    {"name": "grounded", "type": "Gain", "inputs": [{"block": "gnd", "acceptsExpression": true}]},
    {"name": "unsettled", "type": "Ground", "outputs": [{"type": null}]},
    {"name": "untyped", "type": "Gain", "inputs": [{"block": "unsettled", "type": null}]},
    {"name": "unsettledComplex", "type": "Ground", "outputs": [{"type": null, "complex": true}]},
    {"name": "untypedComplex", "type": "Gain", "inputs": [{"block": "unsettledComplex", "type": null}]},
    {"name": "gnd8", "type": "Ground", "outputs": [{"type": "int8"}]},
    {"name": "eitherComplexity", "type": "Gain", "inputs": [{"block": "gnd8", "complex": null}],
     "outputs": [{"type": "int8"}]},
    {"name": "mixed", "type": "Gain", "inputs": [{"sources": [{"block": "u"}, {"block": "gnd"}]}],
     "outputs": [{"dims": [2]}]},
    {"name": "a", "type": "Outport", "inputs": ["plain"]},
    {"name": "b", "type": "Outport", "inputs": ["grounded"]},
    {"name": "c", "type": "Outport", "inputs": ["mixed"]},
    {"name": "d", "type": "Outport", "inputs": ["untyped"]},
    {"name": "e", "type": "Outport", "inputs": ["untypedComplex"]},
    {"name": "f", "type": "Outport", "inputs": ["eitherComplexity"]}])",
                        Phase::Populated);
  const auto inputOf = [&](std::u16string_view name) -> const CGModelMF0::CompiledDataInputPort& {
    return *compiledBlock(build, name).getInputPorts().at(0);
  };
  EXPECT_EQ(inputOf(u"<Root>/plain").getHaveGround(), u"no");
  EXPECT_EQ(inputOf(u"<Root>/grounded").getHaveGround(), u"all");
  // An input with an IR type is described by it alone; one whose type the engine left unsettled, by neither type.
  EXPECT_NE(inputOf(u"<Root>/grounded").getPortData()->getCGTypeIdx(), -1);
  EXPECT_FALSE(inputOf(u"<Root>/grounded").hasDataTypeIdx());
  const CGModelMF0::CompiledDataInputPort& untyped = inputOf(u"<Root>/untyped");
  EXPECT_EQ(untyped.getHaveGround(), u"all");
  EXPECT_EQ(untyped.getPortData()->getCGTypeIdx(), -1);
  EXPECT_FALSE(untyped.hasDataTypeIdx());
  EXPECT_FALSE(untyped.hasIsComplex());
  // Without an IR type the input is described by the engine's type and complexity, where they are settled: a complex
  // one of unsettled type says only that it is complex, and one of type int8 whose complexity is unsettled gives its
  // type alone.
  const CGModelMF0::CompiledDataInputPort& untypedComplex = inputOf(u"<Root>/untypedComplex");
  EXPECT_EQ(untypedComplex.getPortData()->getCGTypeIdx(), -1);
  EXPECT_FALSE(untypedComplex.hasDataTypeIdx());
  EXPECT_TRUE(untypedComplex.hasIsComplex() && untypedComplex.getIsComplex());
  const CGModelMF0::CompiledDataInputPort& eitherComplexity = inputOf(u"<Root>/eitherComplexity");
  EXPECT_EQ(eitherComplexity.getPortData()->getCGTypeIdx(), -1);
  EXPECT_EQ(eitherComplexity.getDataTypeIdx(), VQ_INT8);
  EXPECT_FALSE(eitherComplexity.hasIsComplex());
  // An input that takes its one signal as an expression recurses into the source, unless the source keeps no record.
  EXPECT_TRUE(inputOf(u"<Root>/plain").getRecurseOnInput());
  EXPECT_FALSE(inputOf(u"<Root>/grounded").hasRecurseOnInput());
  EXPECT_TRUE(inputOf(u"<Root>/grounded").getConnectedSrc().empty());

  // One signal a piece; a Ground block keeps no record, so only the other piece names its source.
  const CGModelMF0::CompiledDataInputPort& mixed = inputOf(u"<Root>/mixed");
  EXPECT_EQ(mixed.getHaveGround(), u"yes");
  ASSERT_EQ(mixed.getPortData()->getSignals().size(), 2U);
  ASSERT_EQ(mixed.getConnectedSrc().size(), 1U);
  const CGModelMF0::ConnectedDataOutputPortInfo& source = *mixed.getConnectedSrc().front();
  EXPECT_EQ(source.getSignalIdx(), 0);
  EXPECT_EQ(std::tuple(source.getSrcSystemIdx(), source.getSrcBlockIdx(), source.getSrcOutputPortIdx()),
            std::tuple(0, compiledBlock(build, u"<Root>/u").getGrBlkIndex(), 0));
  // A scalar signal writes only its kind and index.
  const CGModelMF0::Signal& scalar = inputOf(u"<Root>/plain").getPortData()->getSignals().front();
  EXPECT_FALSE(scalar.hasWidth() || scalar.hasOffset() || scalar.hasContainerSize());
}

TEST(CompiledBlock, TellsFramesOnlyWhereTheBlockTellsThem) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "knows", "type": "Gain", "inputs": ["u"], "handlesFrames": true,
     "outputs": [{"frame": true, "outputExpression": true}]},
    {"name": "bus", "type": "Gain", "inputs": ["u"], "handlesFrames": true,
     "outputs": [{"frame": true, "composite": true}]},
    {"name": "unaware", "type": "Gain", "inputs": ["u"], "outputs": [{"frame": true}]},
    {"name": "a", "type": "Outport", "inputs": ["knows"]},
    {"name": "b", "type": "Outport", "inputs": ["bus"]},
    {"name": "c", "type": "Outport", "inputs": ["unaware"]}])",
                        Phase::Populated);
  const auto outputOf = [&](std::u16string_view name) -> const CGModelMF0::CompiledDataOutputPort& {
    return *compiledBlock(build, name).getOutputPorts().at(0);
  };
  const CGModelMF0::CompiledDataOutputPort& knows = outputOf(u"<Root>/knows");
  EXPECT_TRUE(knows.getPortData()->getIsFrameData());
  EXPECT_TRUE(knows.getOutputExpression() && knows.getTrivialOutputExpression());
  EXPECT_TRUE(compiledBlock(build, u"<Root>/knows").getInputPorts().at(0)->getPortData()->hasIsFrameData());
  EXPECT_FALSE(outputOf(u"<Root>/bus").getPortData()->hasIsFrameData());
  EXPECT_FALSE(outputOf(u"<Root>/unaware").getPortData()->hasIsFrameData());
  EXPECT_FALSE(outputOf(u"<Root>/unaware").hasOutputExpression());
}

// A port names its unit by its place in the model's unit list, and only where the model allows units; there, the empty
// unit is none. A model without units may leave a port's unit unsettled.
TEST(CompiledBlock, GivesAPortItsUnitWhereTheModelAllowsUnits) {
  const auto unitOf = [](const TestBuild& build, std::u16string_view block) -> std::optional<int> {
    const CGModelMF0::CommonPortData& data = *compiledBlock(build, block).getOutputPorts().at(0)->getPortData();
    return data.hasUnitIdx() ? std::optional(data.getUnitIdx()) : std::nullopt;
  };
  // `otherUnit` is the JSON of v's unit.
  const auto model = [](std::string_view settings, std::string_view otherUnit) {
    return fmt::format(R"("settings": {{{}}}, "blocks": [
      {{"name": "u", "type": "Inport", "outputs": [{{"unit": "m/s"}}]}},
      {{"name": "v", "type": "Inport", "outputs": [{{"unit": {}}}]}},
      {{"name": "a", "type": "Outport", "inputs": ["u"]}}, {{"name": "b", "type": "Outport", "inputs": ["v"]}}])",
                       settings, otherUnit);
  };
  const TestBuild withUnits(model("", R"("")"), Phase::Populated);
  std::optional<int> metresPerSecond;
  for (const auto& unit : withUnits.model()->getCGModel()->getUnits()->getUnitList())
    if (unit->getUnitExpr() == u"m/s")
      metresPerSecond = unit->getId();
  ASSERT_TRUE(metresPerSecond && *metresPerSecond > 0);
  EXPECT_EQ(unitOf(withUnits, u"<Root>/u"), metresPerSecond);
  EXPECT_EQ(unitOf(withUnits, u"<Root>/v"), std::nullopt);

  const TestBuild withoutUnits(model(R"("units": false)", "null"), Phase::Populated);
  EXPECT_EQ(unitOf(withoutUnits, u"<Root>/u"), std::nullopt);
  EXPECT_EQ(unitOf(withoutUnits, u"<Root>/v"), std::nullopt);
}

TEST(CompiledBlock, PutsTheSizesOfAParameterBeforeIt) {
  // The template context renames the elements after the population, so the build runs that far. An empty position
  // among the run-time parameters gets no element, and the renaming skips it in step.
  const TestBuild build(R"("workspace": {"M": {"value": [[1, 2], [3, 4]]}}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "f", "type": "B-Function", "inputs": ["u"], "blockFunction": {"isInlined": false},
     "parameters": {"P": {"variable": "M"}, "gap": null, "Q": {"value": 1}}},
    {"name": "g", "type": "Gain", "inputs": ["f"], "parameters": {"Gain": {"value": 2}}},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::ReducedRecordsWritten);
  const auto names = [&](std::u16string_view block) {
    std::vector<std::string> result;
    for (const auto& parameter : compiledBlock(build, block).getParameters())
      result.push_back(vq::toUtf8(parameter->getName()));
    return result;
  };
  // The sizes element takes the name of the parameter that it sizes, not its own.
  EXPECT_THAT(names(u"<Root>/f"), testing::ElementsAre("PSize", "P", "QSize", "Q"));
  EXPECT_THAT(names(u"<Root>/g"), testing::ElementsAre("Gain"));
  const auto& parameters = compiledBlock(build, u"<Root>/f").getParameters();
  EXPECT_NE(parameters[0]->getParameter(), parameters[1]->getParameter());
  EXPECT_EQ(gsp_name(parameters[1]->getParameter()), "P");
}

TEST(CompiledBlock, GivesAnIteratedSubsystemTheIndexBaseOfItsIterator) {
  const auto subsystem = [](std::string_view name, std::string_view iterator) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {{"name": "i", "type": "Inport"}}, {}{{"name": "o", "type": "Outport", "inputs": ["i"]}}]}})",
                       name, iterator);
  };
  const TestBuild build(
      fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}}, {}, {}, {},
        {{"name": "a", "type": "Outport", "inputs": ["zero"]}}, {{"name": "b", "type": "Outport", "inputs": ["one"]}},
        {{"name": "c", "type": "Outport", "inputs": ["plain"]}}])",
                  subsystem("zero", R"({"name": "it", "type": "ForIterator", "zeroBased": true, "outputs": []}, )"),
                  subsystem("one", R"({"name": "it", "type": "ForIterator", "outputs": []}, )"),
                  subsystem("plain", "")),
      Phase::Populated);
  EXPECT_EQ(compiledBlock(build, u"<Root>/zero").getIndexMode(), CGModelMF0::BlockIndexMode::ZeroBased);
  EXPECT_EQ(compiledBlock(build, u"<Root>/one").getIndexMode(), CGModelMF0::BlockIndexMode::OneBased);
  EXPECT_FALSE(compiledBlock(build, u"<Root>/plain").hasIndexMode());
  // A subsystem's inputs belong to the blocks inside it.
  EXPECT_TRUE(compiledBlock(build, u"<Root>/plain").getInputPorts().empty());
  EXPECT_EQ(compiledBlock(build, u"<Root>/plain").getOutputPorts().size(), 1U);
}

TEST(CompiledBlock, NamesTheSystemOutputThatAnOutputFeeds) {
  // A reusable function writes its outputs through its arguments.
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{}, {"dims": [3]}], "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "first", "type": "Gain", "inputs": ["i"]},
      {"name": "second", "type": "Gain", "inputs": ["i"], "outputs": [{"dims": [3]}]},
      {"name": "o", "type": "Outport", "inputs": ["first"]},
      {"name": "p", "type": "Outport", "inputs": ["second"]}]},
    {"name": "g", "type": "Gain", "inputs": ["s"]},
    {"name": "h", "type": "Gain", "inputs": [{"block": "s", "port": 1}], "outputs": [{"dims": [3]}]},
    {"name": "y", "type": "Outport", "inputs": ["g"]},
    {"name": "z", "type": "Outport", "inputs": ["h"]}])",
                        Phase::Populated);
  const auto outputSignal = [&](std::u16string_view block) -> const CGModelMF0::Signal& {
    const auto& signals = compiledBlock(build, block).getOutputPorts().at(0)->getPortData()->getSignals();
    EXPECT_EQ(signals.size(), 1U);
    return signals.front();
  };
  const CGModelMF0::Signal& second = outputSignal(u"<S1>/second");
  EXPECT_EQ(second.getSignalType(), CGModelMF0::SignalTypeEnum::CANONICAL_OUTPUT_SIGNAL);
  EXPECT_EQ(second.getDataIdx(), 1);
  EXPECT_EQ(second.getWidth(), 3);
  EXPECT_EQ(second.getContainerSize(), 3);
  EXPECT_FALSE(second.hasOffset());
  EXPECT_EQ(outputSignal(u"<S1>/first").getDataIdx(), 0);
}

TEST(CompiledBlock, MarksCallableFunctionsAndChartFunctions) {
  const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}}, {})", withBlocks(kCallingFBlocks, R"(
    {"name": "chart", "type": "SubSystem", "code": "auto", "maskType": "Lumetra", "inputs": ["in0"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "sfun", "type": "B-Function", "inputs": ["in"], "blockFunction": {"name": "chart_sfun"}},
      {"name": "y", "type": "Outport", "inputs": ["sfun"]}]},
    {"name": "legacy", "type": "Opaque", "inputs": ["in0"], "dworks": [{"name": "state"}]},
    {"name": "c", "type": "Outport", "inputs": ["chart"]},
    {"name": "l", "type": "Outport", "inputs": ["legacy"]})")),
                        Phase::Populated);
  for (const auto& system : build.model()->getCGModel()->getCompiledSystems()) {
    SCOPED_TRACE(vq::toUtf8(system->getName()));
    const bool isFunction = system->getIdentifier().ends_with(u"_f");
    EXPECT_EQ(system->getIsService(), isFunction);
    EXPECT_EQ(system->getIsGlobal(), isFunction);
    EXPECT_TRUE(system->hasIsModelScopedVQFcn() && system->hasIsMultiInstanceVQFcn());
  }
  // The block function of a chart runs the chart, whatever its record calls it.
  EXPECT_EQ(dynamic_cast<const CGModelMF0::BFunctionBlock&>(compiledBlock(build, u"<S2>/sfun")).getFunctionName(),
            u"lumetra");
  EXPECT_TRUE(compiledBlock(build, u"<Root>/legacy").getDWorks().empty());
}

} // namespace
} // namespace test
