#include "vqcg_impl/identifiers/NamingQueries.h"

#include "numeric/Array.h"
#include "support/TestBuild.h"

namespace test {
namespace {

krArrayPtr cellOf(std::vector<std::string_view> texts) {
  std::vector<krArrayPtr> cells;
  for (const std::string_view text : texts)
    cells.push_back(krCreateString(text));
  return krCreateCellArray(std::move(cells));
}

std::vector<std::string> textsOf(const krArray* cell) {
  std::vector<std::string> texts;
  for (std::size_t index = 0; index < cell->getNumberOfElements(); ++index)
    texts.push_back(krArrayToStdString(cell->getCell(index).get()));
  return texts;
}

TEST(ChartSymbols, AreReplacedByTheirIdentifiersFunctionsFirst) {
  const TestBuild build(
      R"("settings": {"functionRule": "$N$M", "macroRule": "$N$M"}, )" + std::string(kPassThroughBlocks), Phase::Named);
  const auto computed = [&](std::vector<std::string_view> functions, std::vector<std::string_view> defines) {
    const krArrayPtr symbols = krCreateStructMatrix(1, 1, {"functions", "defines"});
    symbols->setField(0, "functions", cellOf(std::move(functions)));
    symbols->setField(0, "defines", cellOf(std::move(defines)));
    vqeComputeLumetraSymbolName(build.model(), "m/chart", symbols.get());
    return std::pair(textsOf(symbols->getField(0, "functions").get()), textsOf(symbols->getField(0, "defines").get()));
  };
  EXPECT_EQ(computed({}, {"ON", "OFF"}), std::pair(std::vector<std::string>{}, std::vector<std::string>{"ON", "OFF"}));
  // A define that a function of the chart has taken is mangled.
  const auto [functions, defines] = computed({"tick"}, {"tick"});
  EXPECT_THAT(functions, testing::ElementsAre("tick"));
  EXPECT_THAT(defines, testing::ElementsAre(testing::AllOf(testing::StartsWith("tick"), testing::Ne("tick"))));
}

} // namespace
} // namespace test
