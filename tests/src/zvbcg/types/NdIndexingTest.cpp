#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"

#include <fmt/format.h>

namespace test {
namespace {

using VQCG::NdIndexingBlockUtils;

/// A 2-by-3 root input through two gains, one keeping the matrix and one a vector of six, to a root output. The
/// first gain holds a matrix in work vectors of dimensions of their own, of stored dimensions only, and of none.
std::string matrixModel(std::string_view features, std::string_view settings = "") {
  return fmt::format(R"("settings": {{"embeddedTarget": true {}}}, "irContext": {{"rowMajor": true}},
    "features": {{{}}},
    "blocks": [
      {{"name": "u", "type": "Inport", "outputs": [{{"type": "double", "dims": [2, 3]}}]}},
      {{"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{{"type": "double", "dims": [2, 3]}}],
       "dworks": [{{"name": "held", "type": "double", "width": 6, "dims": [2, 3]}},
                  {{"name": "stored", "type": "double", "width": 6, "dims": [], "storedDims": [2, 3]}},
                  {{"name": "flat", "type": "double", "width": 6, "dims": []}}]}},
      {{"name": "v", "type": "Gain", "inputs": ["u"], "outputs": [{{"type": "double", "dims": [6]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["g"]}},
      {{"name": "z", "type": "Outport", "inputs": ["v"]}}])",
                     settings, features);
}

TEST(NdIndexing, FeatureLevelsDecideWhichDataKeepTheirDimensions) {
  struct Case {
    std::string_view features;
    bool rootInput, matrixOutput, dwork;
  };
  const Case cases[] = {
      {R"("NdIndexingRootIoSupport": 0, "NdIndexingStatesAndSignalsSupport": 0)", false, false, false},
      // At level 1 the default mapping of the model's data decides, and by default it flattens.
      {R"("NdIndexingRootIoSupport": 1, "NdIndexingStatesAndSignalsSupport": 1)", false, false, false},
      {R"("NdIndexingRootIoSupport": 3, "NdIndexingStatesAndSignalsSupport": 2)", true, true, true},
      {R"("NdIndexingRootIoSupport": 1, "NdIndexingStatesAndSignalsSupport": 2)", false, true, true},
  };
  for (const Case& c : cases) {
    const TestBuild build(matrixModel(c.features), Phase::Compiled);
    EXPECT_EQ(NdIndexingBlockUtils::isRootIoND(build.block("u")), c.rootInput) << c.features;
    EXPECT_EQ(NdIndexingBlockUtils::isBlockIoND(build.block("u"), 0), c.rootInput) << c.features;
    EXPECT_EQ(NdIndexingBlockUtils::isBlockIoND(build.block("g"), 0), c.matrixOutput) << c.features;
    EXPECT_EQ(NdIndexingBlockUtils::isDWorkND(build.block("g"), 0), c.dwork) << c.features;
    EXPECT_EQ(NdIndexingBlockUtils::isDWorkND(build.block("g"), 1), c.dwork) << c.features;
    EXPECT_FALSE(NdIndexingBlockUtils::isDWorkND(build.block("g"), 2)) << c.features;
    // A vector stays flat, and there is no second output.
    EXPECT_FALSE(NdIndexingBlockUtils::isBlockIoND(build.block("v"), 0)) << c.features;
    EXPECT_FALSE(NdIndexingBlockUtils::isBlockIoND(build.block("g"), 1)) << c.features;
    EXPECT_FALSE(NdIndexingBlockUtils::isRootIoND(build.block("z"))) << c.features;
  }
}

TEST(NdIndexing, ModelSettingsTurnItOffOrRefuseIt) {
  constexpr std::string_view kAll = R"("NdIndexingRootIoSupport": 3, "NdIndexingStatesAndSignalsSupport": 2)";
  {
    const TestBuild build(matrixModel(kAll, R"(, "ignoreCustomStorageClasses": true)"), Phase::Compiled);
    EXPECT_FALSE(NdIndexingBlockUtils::isBlockIoND(build.block("g"), 0));
    EXPECT_FALSE(NdIndexingBlockUtils::isRootIoND(build.block("y")));
  }
  {
    const TestBuild build(matrixModel(kAll, R"(, "translation": "DesignVerification")"), Phase::Loaded);
    EXPECT_FALSE(NdIndexingBlockUtils::isBlockIoND(build.block("g"), 0));
  }
  // Neither reusable code nor a referenced model has global root ports to declare with dimensions.
  const Refusal reusable = refusalOf(matrixModel(kAll, R"(, "multiInstance": true)"), Phase::Compiled);
  EXPECT_EQ(reusable.id, "Vequor:Data:NdIndexingForRootIoNotAllowedForReusableModel");
  EXPECT_THAT(reusable.arguments, testing::ElementsAre("m"));
  const Refusal referenced = refusalOf(matrixModel(kAll, R"(, "modelReferenceTarget": "Code")"), Phase::Compiled);
  EXPECT_EQ(referenced.id, "Vequor:Data:NdIndexingNotAllowedForReferencedModel");
  EXPECT_THAT(referenced.arguments, testing::ElementsAre("m/u", "m"));
}

// A chart's states keep their dimensions, but not in a chart whose code its instances share.
TEST(NdIndexing, AChartKeepsTheDimensionsOfItsStatesOnlyWhereItsCodeIsNotShared) {
  const auto chartModel = [](std::string_view code, std::string_view chartFacts = "") {
    return fmt::format(R"("settings": {{"embeddedTarget": true}}, "irContext": {{"rowMajor": true}},
      "features": {{"NdIndexingStatesAndSignalsSupport": 2}},
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "chart", "type": "SubSystem", "maskType": "Lumetra", "code": "{}", "inputs": ["u"]{},
         "dworks": [{{"name": "grid", "type": "double", "width": 6, "dims": [2, 3]}}],
         "blocks": [{{"name": "in", "type": "Inport"}},
                    {{"name": "sfun", "type": "B-Function", "inputs": ["in"],
                     "dworks": [{{"name": "cells", "type": "double", "width": 6, "dims": [2, 3]}}]}},
                    {{"name": "out", "type": "Outport", "inputs": ["sfun"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["chart"]}}])",
                       code, chartFacts);
  };
  {
    const TestBuild build(chartModel("function"), Phase::Compiled);
    EXPECT_TRUE(NdIndexingBlockUtils::isDWorkND(build.block("chart"), 0));
  }
  const TestBuild build(chartModel("reusable"), Phase::Compiled);
  const Refusal refusal = refusalOf([&] { NdIndexingBlockUtils::isDWorkND(build.block("chart"), 0); });
  EXPECT_EQ(refusal.id, "Vequor:Data:NdIndexingNotAllowedForReusableLmChart");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/chart", "m"));
  // A block of the chart is refused with it.
  const Refusal inner = refusalOf([&] { NdIndexingBlockUtils::isDWorkND(build.block("chart/sfun"), 0); });
  EXPECT_EQ(inner.id, "Vequor:Data:NdIndexingNotAllowedForReusableLmChart");
  EXPECT_THAT(inner.arguments, testing::ElementsAre("m/chart/sfun", "m"));

  // The block function of a chart that is a function in the numeric language holds no state of the chart's.
  const TestBuild function(chartModel("reusable", R"(, "kestrumFunction": true)"), Phase::Compiled);
  EXPECT_TRUE(NdIndexingBlockUtils::isDWorkND(function.block("chart/sfun"), 0));
}

/// A bus with a 2-by-3 element through a conversion whose output has `storageClass`.
std::string busModel(std::string_view typeAttribute, std::string_view setting, std::string_view storageClass) {
  return fmt::format(R"("settings": {{"embeddedTarget": true {}}},
    "types": [{{"name": "Frame", "kind": "Bus", "elements": [{{"name": "pixels", "type": "double", "dims": [2, 3]}}]
               {}}}],
    "blocks": [
      {{"name": "u", "type": "Inport", "outputs": [{{"type": "Frame"}}]}},
      {{"name": "g", "type": "SignalConversion", "inputs": ["u"],
       "outputs": [{{"type": "Frame", "storageClass": "{}"}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                     setting, typeAttribute, storageClass);
}

TEST(NdIndexing, ABusOfMatricesThatKeepsItsDimensionsNeedsPlainStorage) {
  // The bus keeps its dimensions through its own attribute or through the model's setting for all buses.
  const std::pair<std::string_view, std::string_view> ways[] = {{R"(, "preserveElementDimensions": true)", ""},
                                                                {"", R"(, "preserveBusDimensions": true)"}};
  for (const auto& [typeAttribute, setting] : ways) {
    const TestBuild plain(busModel(typeAttribute, setting, "Auto"), Phase::Compiled);
    EXPECT_FALSE(NdIndexingBlockUtils::isBlockIoND(plain.block("g"), 0));
    const TestBuild exported(busModel(typeAttribute, setting, "ExportedGlobal"), Phase::Compiled);
    const Refusal refusal = refusalOf([&] { NdIndexingBlockUtils::isBlockIoND(exported.block("g"), 0); });
    EXPECT_EQ(refusal.id, "Vequor:Data:NdIndexingBusUnsupportedStorageClassForBlock") << setting;
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("g", "m/g"));
  }
}

} // namespace
} // namespace test
