#include "VQCG/var_group_population/KindModules.h"
#include "build/var_groups/Population.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "ir/Var.h"
#include "ir_context/VarInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// A tunable workspace gain, one with an exported storage class, and a constant.
constexpr std::string_view kParameters = R"(
  "workspace": {"K": {"value": 2.0}, "Kx": {"value": 3.0, "storageClass": "ExportedGlobal"}},
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
    {"name": "b", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"variable": "Kx"}}},
    {"name": "y", "type": "Outport", "inputs": ["b"]}])";

int tableIndexOf(const VQCompBD* cbd, std::string_view name) {
  const auto& table = cbd->getParamRefTable()->table;
  for (const vqAggParamTableEl& element : table)
    if (gsp_name(element.paramLink) == name)
      return element.index;
  return -1;
}

TEST(ParameterVariables, AreReadOnlyAndTypedByStorageClassAndSection) {
  const TestBuild build(kParameters, Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  CG::Scope* scope = population->getZvbCtx()->getVequorGlobalVarScope();
  const VQCompBD* cbd = build.compiled();

  const struct {
    std::string_view name;
    ZVBCG::ZvbCgVarTypeEnum varType;
    bool isNeeded;
  } kCases[] = {{"K", ZVBCG::ZVB_CG_PARAM_VAR, true}, {"Kx", ZVBCG::ZVB_CG_EXTERNAL_PARAM_VAR, false}};
  for (const auto& [name, varType, isNeeded] : kCases) {
    const int idx = tableIndexOf(cbd, name);
    ASSERT_GE(idx, 0) << name;
    CG::Var* var = VQCG::Parameters::createVar(*population, idx, scope);
    ASSERT_NE(var, nullptr) << name;
    EXPECT_EQ(ZVBCG::getVarInfo(var).varType, varType) << name;
    EXPECT_EQ(ZVBCG::getVarInfo(var).index, idx) << name;
    EXPECT_TRUE(var->isReadOnly()) << name;
    EXPECT_EQ(cbd->getParamRefTable()->table.at(idx).paramLink->getCGVar(), var) << name;
    EXPECT_EQ(VQCG::Parameters::isNeeded(cbd, idx, var), isNeeded) << name;
  }
}

} // namespace
} // namespace test
