#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"

namespace test {
namespace {

std::vector<std::string> registeredIds(std::string_view model) {
  const TestBuild build(model, Phase::Compiled);
  std::vector<std::string> ids;
  for (const CG::PLCEngineContext::IdRecord& record : build.model()->getZVBContext()->plcEngineContext.getIdRecords())
    ids.push_back(record.id + " " + record.path);
  return ids;
}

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

TEST(PLCModuleInfo, EachFunctionBlockInstanceIsRegisteredByItsPathOfLocalIds) {
  EXPECT_THAT(registeredIds(kFunctionBlocks), testing::ElementsAre("i0_A m/A", "i0_A.i0_C m/A/C", "i0_B m/B"));
}

TEST(PLCModuleInfo, SiblingsWhoseNamesDifferOnlyInPunctuationGetDistinctIds) {
  std::string model(kFunctionBlocks);
  for (const auto& [from, to] : {std::pair{R"("name": "A")", R"("name": "A 1")"},
                                 {R"("name": "B")", R"("name": "A-1")"},
                                 {R"(["A"])", R"(["A 1"])"},
                                 {R"(["B"])", R"(["A-1"])"}})
    model.replace(model.find(from), std::string_view(from).size(), to);
  EXPECT_THAT(registeredIds(model), testing::ElementsAre("i0_A1 m/A 1", "i0_A1.i0_C m/A 1/C", "i0_A1_1 m/A-1"));
}

} // namespace
} // namespace test
