#include "cgmodel/CGModel.h"
#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// With `members` of the model file: a chart whose block function has a logged state, a state without logging, and
/// two logged test points after its call output.
std::string chartModel(std::string_view members) {
  return fmt::format(R"({}, "blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "chart", "type": "SubSystem", "code": "auto", "maskType": "Lumetra", "inputs": ["u"],
     "outputs": [{{}}, {{}}], "blocks": [
      {{"name": "in", "type": "Inport"}},
      {{"name": "sfun", "type": "B-Function", "inputs": ["in"],
       "outputs": [{{}}, {{"testPoint": true, "chartLogging": {{"lmid": 4, "mode": 2, "source": "Chart.y"}}}},
                   {{"testPoint": true, "chartLogging": {{"lmid": 5, "mode": 7, "source": "Chart.z"}}}}],
       "dworks": [{{"name": "x", "chartLogging": {{"lmid": 3, "mode": 1, "source": "Chart.x"}}}}, {{"name": "w"}}]}},
      {{"name": "y", "type": "Outport", "inputs": [{{"block": "sfun", "port": 1}}]}},
      {{"name": "z", "type": "Outport", "inputs": [{{"block": "sfun", "port": 2}}]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["chart"]}},
    {{"name": "z", "type": "Outport", "inputs": [{{"block": "chart", "port": 1}}]}}])",
                     members);
}

/// The entries of the chart's logging map as (lmid, mode, source), sorted.
std::vector<std::tuple<int, int, std::string>> loggingEntries(const TestBuild& build) {
  for (const auto& system : build.model()->getCGModel()->getBlockHierarchyMap()->getGraphicalSubsystems())
    for (const auto& block : system->getBlocks())
      if (const auto* chart = dynamic_cast<const VQCG::LMBlock*>(block.get())) {
        std::vector<std::tuple<int, int, std::string>> entries;
        for (const auto& [dataInterface, info] : chart->getFace().getLumetraLoggingMap())
          entries.emplace_back(info.lmid, info.mode, info.sourceObjectName);
        std::ranges::sort(entries);
        return entries;
      }
  ADD_FAILURE() << "no chart in the map";
  return {};
}

TEST(ChartLogging, MapsTheTaggedStatesAndOutputsOfTheChart) {
  TestBuild build(chartModel(R"("settings": {"systemTargetFile": "vqrt.pgt"})"), Phase::Described);
  // A mode outside 0 to 4 is reported and logged as 3.
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("Unhandled case")));
  EXPECT_THAT(loggingEntries(build), testing::ElementsAre(std::tuple(3, 1, "Chart.x"), std::tuple(4, 2, "Chart.y"),
                                                          std::tuple(5, 3, "Chart.z")));
}

TEST(ChartLogging, LogsNothingUnlessTheTargetOrTheIRContextAsksForIt) {
  TestBuild build(chartModel(R"("irContext": {"chartLogging": false})"), Phase::Described);
  EXPECT_THAT(loggingEntries(build), testing::IsEmpty());
}

} // namespace
} // namespace test
