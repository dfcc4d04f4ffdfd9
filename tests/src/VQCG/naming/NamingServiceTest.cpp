#include "vqcg_impl/identifiers/NamingService.h"

#include "engine/blocks/BlockPaths.h"
#include "engine/diagram/VQRootBD.h"
#include "support/PlatformFeatures.h"
#include "support/Switch.h"
#include "support/TestBuild.h"

namespace test {
namespace {

TEST(NamingService, CompletesARequestWithWhatTheModelContributes) {
  const TestBuild build(example("gain", R"("settings": {"maxIdLength": 40, "userToken": "tok",
      "globalVariableRule": "g_$N$M", "typeRule": "t_$N$M", "fieldRule": "f_$N$M", "functionRule": "fn_$N$M",
      "argumentRule": "a_$N$M", "macroRule": "m_$N$M"})"),
                        Phase::Prepared);
  const struct {
    E_SFSTYPE kind;
    std::string rule;
    bool noMangleRequired;
    std::string completedRule;
    int maxLength;
  } cases[] = {
      {SFS_CHECKSUMMED, "", false, "$N_$C", 40},
      {SFS_CUSTOM_RULE, "", false, "$N$M", 40},
      {SFS_CONST_PARAM, "", false, "$N$M", 40},
      {SFS_LOCAL_BLOCK_OUTPUT, "", false, "rtb_$N$M", 40},
      {SFS_CHECKSUMMED, "$R$N", false, "$R$N", 40},
      {SFS_DEFAULT, "$N", true, "$N", SFSConfig::kUnlimitedLength},
      {SFS_DEFAULT, "$N$M", true, "$N$M", 40},
      // The model's rules of each kind.
      {SFS_GLOBAL_VAR, "", false, "g_$N$M", 40},
      {SFS_GLOBAL_TYPE, "", false, "t_$N$M", 40},
      {SFS_SYSTEM_TYPE, "", false, "t_$N$M", 40},
      {SFS_USER_NAMED_SYSTEM_TYPE, "", false, "t_$N$M", 40},
      {SFS_MACRO, "", false, "m_$N$M", 40},
      {SFS_FIELD, "", false, "f_$N$M", 40},
      {SFS_PARAM, "", false, "f_$N$M", 40},
      {SFS_SYSTEM_METHOD, "", false, "fn_$N$M", 40},
      {SFS_SYSTEM_FCN, "", false, "fn_$N$M", 40},
      {SFS_MDLREF_METHOD, "", false, "fn_$N$M", 40},
      {SFS_FCN_ARG, "", false, "a_$N$M", 40},
  };
  for (const auto& [kind, rule, noMangleRequired, completedRule, maxLength] : cases) {
    const vq::ScopedSwitch noMangle(VQFEAT_NoMangleRequired, noMangleRequired ? 1 : 0);
    SFSConfig request{.kind = kind, .name = "x", .rule = rule};
    VQCG::NamingService::getIdentifier(build.model(), request);
    EXPECT_EQ(request.rule.str(), completedRule) << kind << " " << rule;
    EXPECT_EQ(request.maxLength, maxLength) << kind << " " << rule;
    EXPECT_EQ(request.modelName.str(), "gain");
    EXPECT_EQ(request.userToken.str(), "tok");
  }
}

TEST(NamingService, ASharedUtilityTakesTheRuleOfTheCodeMapping) {
  for (const auto& [model, rule] : {std::pair{"gain", ""}, std::pair{"prototype", "$N$C"}}) {
    const TestBuild build(example(model), Phase::Prepared);
    SFSConfig request{.kind = SFS_SHARED_UTILITY, .name = "x"};
    VQCG::NamingService::getIdentifier(build.model(), request);
    EXPECT_EQ(request.rule.str(), rule) << model;
  }
}

TEST(NamingService, TokensOfSystemsAndBuiltInTypes) {
  const TestBuild build(example("gain"), Phase::Prepared);
  const auto systemToken = [&](int index) {
    return VQCG::NamingService::getIdentifier(build.model(), "x", "$H", index);
  };
  const auto typeToken = [&](int index) {
    return VQCG::NamingService::getIdentifier(build.model(), "x", "$A", /*systemIndex=*/-1, index);
  };
  EXPECT_EQ(systemToken(-1), "");
  EXPECT_EQ(systemToken(0), "root");
  EXPECT_EQ(systemToken(7), "s7");
  const std::pair<int, std::string_view> types[] = {{0, "r64"}, {1, "r32"}, {6, "i32"},  {7, "u32"},
                                                    {8, "b"},   {9, ""},    {10, "i32"}, {11, ""}};
  for (const auto& [index, token] : types)
    EXPECT_EQ(typeToken(index), token) << index;
}

TEST(NamingService, AWideNameTakesItsSuffixAfterAnUnderscore) {
  const TestBuild build(example("gain"), Phase::Prepared);
  using VQCG::NamingService;
  EXPECT_EQ(NamingService::getIdentifier(build.model(), u"scale", "out", "$N", -1, -1), "scale_out");
  EXPECT_EQ(NamingService::getIdentifier(build.model(), u"scale", "", "$N_$R", -1, -1), "scale_gain");
  EXPECT_EQ(NamingService::getIdentifier(build.model(), u"scale", "out", SFS_LOCAL_BLOCK_OUTPUT, -1, -1),
            "rtb_scale_out");
  EXPECT_EQ(NamingService::getIdentifier(build.model(), "scale", "out", SFS_LOCAL_BLOCK_OUTPUT, -1, -1),
            "rtb_scale_out");
}

TEST(NamingService, ALibraryCopyIsNamedAfterItsLibraryBlock) {
  const TestBuild build(R"("blocks": [{"name": "own", "type": "Gain"}])", Phase::Loaded);
  EXPECT_EQ(VQCG::rls::getRefBlockName(build.block("own")), "own");
  EXPECT_EQ(VQCG::rls::getRefBlockNameOrFallback(build.block("own")),
            QIDServiceVQ::getQIDFullString(build.block("own")));
}

} // namespace
} // namespace test
