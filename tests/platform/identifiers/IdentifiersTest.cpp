#include "engine/diagram/VQCompBD.h"
#include "identifiers/CIdentifiers.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/NameSpace.h"
#include "identifiers/NamingRule.h"
#include "identifiers/VqSFSValidator.h"
#include "support/TestBuild.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace test {
namespace {

struct Expansion {
  std::string rule;
  SFSConfig request;
  std::string expected;
};

TEST(NamingRule, ExpandsTokensAndDecorators) {
  const Expansion cases[] = {
      // Neighbouring tokens are joined by an underscore; literal text is not.
      {"$R$N$F$I$A$H$C$G$U$E",
       {.name = "gain",
        .method = "Update",
        .argument = "u",
        .typeToken = "r64",
        .systemToken = "s3",
        .modelName = "m",
        .checksum = "abc",
        .group = "grp",
        .userToken = "usr",
        .fileKind = "types"},
       "m_gain_Update_u_r64_s3_abc_grp_usr_types"},
      {"rt$I$N", {.name = "x", .argument = "u"}, "rtu_x"},
      {"$N.h", {.name = "ctrl"}, "ctrl.h"},
      // A decorator drops the token's underscores unless it holds one.
      {"$R[U_]$N[u]", {.name = "gain_x", .modelName = "my_model"}, "MY_MODEL_Gainx"},
      {"$N[L]", {.name = "ABC_d"}, "abcd"},
      {"$N[l]", {.name = "Abc"}, "abc"},
      // Only identifier characters survive, and a leading digit is covered.
      {"$N", {.name = "my gain/1"}, "mygain1"},
      {"$N", {.name = "1st"}, "n1st"},
      {"$N", {.name = "\xc3\xa4 \xc3\xb6"}, "unnamed"},
      // A name that is the model's own is not qualified with it again.
      {"$R$N", {.name = "m", .modelName = "m"}, "m"},
      // The base name gives way first, then the other tokens; the whole is cut to the limit.
      {"$R$N", {.maxLength = 8, .name = "verylongname", .modelName = "model"}, "mode_ver"},
  };
  for (const Expansion& expansion : cases)
    EXPECT_EQ(ZVBCG::SFS(expansion.rule).expand(expansion.request), expansion.expected) << expansion.rule;
}

TEST(NamingRule, KeepsTheMangleWholeWhenCutting) {
  EXPECT_EQ(ZVBCG::SFS("$N$M").expand({.maxLength = 8, .name = "abcdefghij"}, "abc"), "abcd_abc");
  EXPECT_EQ(ZVBCG::SFS("$N$M$R").countToken('M'), 1);
}

TEST(NamingRule, ShorterManglesAreThePrefixesOfLongerOnes) {
  vqcg_identifiers::Mangles mangles("gain");
  const std::string longest = vqcg_identifiers::makeMangle("gain", 6);
  EXPECT_EQ(mangles.ofLength(2), longest.substr(0, 2));
  EXPECT_EQ(mangles.ofLength(6), longest);
  EXPECT_EQ(mangles.ofLength(1), longest.substr(0, 1));
  EXPECT_TRUE(std::islower(static_cast<unsigned char>(longest.front()))) << longest;
  EXPECT_TRUE(std::ranges::all_of(longest, [](unsigned char c) { return std::islower(c) || std::isdigit(c); }));
  EXPECT_NE(longest, vqcg_identifiers::makeMangle("gain2", 6));
}

TEST(NamingRule, TheServiceManglesOnlyKeywordsAndCutNames) {
  EXPECT_EQ(vqcg_identifiers::NamingService::getIdentifier({.name = "speed", .rule = "$N$M"}), "speed");
  const std::string keyword = vqcg_identifiers::NamingService::getIdentifier({.name = "int", .rule = "$N$M"});
  EXPECT_TRUE(vqIsValidANSICIdentifier(keyword)) << keyword;
  EXPECT_THAT(keyword, testing::StartsWith("int_"));
}

class IdentifierRegistryTest : public testing::Test {
protected:
  std::string global(std::string_view name, std::string_view rule = "$N$M") {
    return registerId(build_.compiled(), {.scopeKind = SFSScopeKind::Global, .name = name, .rule = rule});
  }
  std::string local(std::string_view name) { return registerId(build_.compiled(), {.name = name, .rule = "$N$M"}); }

  TestBuild build_{R"("blocks": [], "settings": {"reservedNames": ["taken"]})", Phase::Prepared};
};

TEST_F(IdentifierRegistryTest, AnyNameGivesAValidAndUniqueIdentifier) {
  const std::string odd[] = {" ",
                             "1",
                             "a b",
                             "int",
                             "\xc3\xa4",
                             "a/b",
                             "a\"b",
                             "_",
                             "x",
                             "x",
                             "x",
                             "x",
                             "x",
                             "x",
                             "x",
                             "x",
                             "x",
                             "while",
                             "taken",
                             std::string(300, 'q'),
                             std::string(300, 'q')};
  std::set<std::string> identifiers;
  for (const std::string& name : odd) {
    const std::string identifier = global(name);
    EXPECT_TRUE(vqIsValidANSICIdentifier(identifier)) << name << " -> " << identifier;
    EXPECT_LE(identifier.size(), 31u) << identifier;
    EXPECT_TRUE(identifiers.insert(identifier).second) << name << " -> " << identifier << " twice";
  }
  EXPECT_FALSE(identifiers.contains("taken"));
  EXPECT_FALSE(identifiers.contains("int"));
}

TEST_F(IdentifierRegistryTest, AFixedNameIsTakenAsItStands) {
  EXPECT_EQ(global("rtM"), "rtM");
  EXPECT_EQ(registerId(build_.compiled(), {.isFixed = true, .scopeKind = SFSScopeKind::Global, .name = "rtM"}), "rtM");
  // Unless it is a keyword: that takes the shortest mangle of its source.
  EXPECT_EQ(registerId(build_.compiled(),
                       {.isFixed = true, .scopeKind = SFSScopeKind::Global, .name = "for", .mangleSource = "for"}),
            "for_" + vqcg_identifiers::makeMangle("for", 1));
}

TEST_F(IdentifierRegistryTest, ANameThatMayNotBeMangledIsSharedAndAnElementAllowedDuplicatesOnlyWithItsLike) {
  // The requests, as their callers make them: a name that is not to be mangled, a block function's reserved name,
  // and an element of a group that allows duplicates.
  enum class Asks { Plain, NoMangle, Reserved, Element };
  const auto request = [](Asks asks, std::string_view name) -> SFSConfig {
    const bool isElement = asks == Asks::Element;
    return {.isFixed = asks == Asks::Reserved || isElement,
            .noMangle = asks != Asks::Plain,
            .isDuplicableElement = isElement,
            .scopeKind = SFSScopeKind::Global,
            .name = name,
            .rule = "$N$M",
            .mangleSource = std::string(name)};
  };
  // A name mangled by the shortest mangle, one character of its source.
  const auto mangled = [](std::string_view name) {
    return std::string(name) + "_" + vqcg_identifiers::makeMangle(name, 1);
  };
  const struct {
    Asks earlier;
    Asks later;
    std::string name;
    std::string expected;
  } kCases[] = {
      {Asks::Plain, Asks::NoMangle, "p_n", "p_n"},
      {Asks::Plain, Asks::Reserved, "p_r", "p_r"},
      {Asks::Element, Asks::NoMangle, "e_n", "e_n"},
      {Asks::Element, Asks::Element, "e_e", "e_e"},
      {Asks::Plain, Asks::Element, "p_e", mangled("p_e")},
      {Asks::NoMangle, Asks::Element, "n_e", mangled("n_e")},
      {Asks::Reserved, Asks::Element, "r_e", mangled("r_e")},
  };
  for (const auto& [earlier, later, name, expected] : kCases) {
    EXPECT_EQ(registerId(build_.compiled(), request(earlier, name)), name);
    EXPECT_EQ(registerId(build_.compiled(), request(later, name)), expected) << name;
  }

  // No keyword is taken as it stands; elements that ask for one share its mangled form.
  EXPECT_EQ(registerId(build_.compiled(), request(Asks::Element, "while")), mangled("while"));
  EXPECT_EQ(registerId(build_.compiled(), request(Asks::Element, "while")), mangled("while"));
}

TEST_F(IdentifierRegistryTest, AnExportedNameOfOneOriginIsGivenAgainButADistinctDatumSharesWithNothing) {
  const VQCompBD* cbd = build_.compiled();
  const ZVBCG::MdlInfoRecordIFace* exported =
      createMdlInfo(build_.model(), createRegMdlInfo(MDLINFO_GENERATED_ID, "grp"), /*isExported=*/true);
  const auto request = [&](std::string_view name, std::string_view source, bool isDistinct) -> SFSConfig {
    return {.isDistinct = isDistinct,
            .scopeKind = SFSScopeKind::Global,
            .mdlInfo = exported,
            .kind = SFS_CUSTOM_RULE,
            .name = name,
            .rule = "$N",
            .mangleSource = std::string(source)};
  };
  const auto mangled = [](std::string_view name, std::string_view source) {
    return std::string(name) + "_" + vqcg_identifiers::makeMangle(source, 1);
  };
  // Under a rule without a mangle, the origin that asks again gets its name again, and another one a mangle.
  EXPECT_EQ(registerId(cbd, request("speed", "speed", false)), "speed");
  EXPECT_EQ(registerId(cbd, request("speed", "speed", false)), "speed");
  EXPECT_EQ(registerId(cbd, request("speed", "other", false)), mangled("speed", "other"));

  // A distinct datum takes a mangle for a name that a request just like its own has, or that a user claimed.
  EXPECT_EQ(registerId(cbd, request("rate", "rate", true)), "rate");
  EXPECT_EQ(registerId(cbd, request("rate", "rate", true)), mangled("rate", "rate"));
  ASSERT_EQ(refusalOf(vqAddInfoToMdlInfos(build_.model(), "gain", MDLINFO_STATE, "m/d1", /*isReported=*/false)).id, "");
  EXPECT_EQ(registerId(cbd, request("gain", "gain", true)), mangled("gain", "gain"));
}

TEST_F(IdentifierRegistryTest, ScopesForgetTheirLocalNames) {
  const VQRootBD* bd = build_.model();
  {
    IdentifierScope scope(bd, ZVBCG_ENV_CODE);
    EXPECT_EQ(local("tmp"), "tmp");
    EXPECT_NE(local("tmp"), "tmp");
    EXPECT_EQ(global("g"), "g");
  }
  EXPECT_EQ(local("tmp"), "tmp");
  EXPECT_NE(global("g"), "g");

  // An isolated scope does not see the names around it.
  IdentifierScope isolated(bd, ZVBCG_ENV_CODE, /*isIsolated=*/true);
  EXPECT_EQ(local("tmp"), "tmp");
}

TEST_F(IdentifierRegistryTest, FinalIdentifiersStayKnownToTemplatesAfterTheirScope) {
  const VQRootBD* bd = build_.model();
  {
    IdentifierScope scope(bd, ZVBCG_ENV_CODE);
    for (const std::string_view name : {"ab", "a", "abc", "b"})
      registerId(build_.compiled(), {.name = name, .rule = "$N$M", .isFinal = true});
    EXPECT_EQ(local("c"), "c");
  }
  const ZVBCG::ZVBCGNameSpaceC& names = ZVBCG::getNameSpace(bd);
  for (const std::string_view name : {"ab", "a", "abc", "b"})
    EXPECT_TRUE(names.isUsedInPgt(name)) << name;
  for (const std::string_view name : {"c", "ba", "", "abcb"})
    EXPECT_FALSE(names.isUsedInPgt(name)) << name;
}

TEST_F(IdentifierRegistryTest, FileNamesKeepTheirExtension) {
  const auto file = [&](std::string_view name) {
    return registerId(build_.compiled(),
                      {.scopeKind = SFSScopeKind::Global, .name = name, .rule = "$N.h", .env = ZVBCG_ENV_FILES});
  };
  EXPECT_EQ(file("ctrl"), "ctrl.h");
  // The identifiers of the code are another environment.
  EXPECT_EQ(global("ctrl"), "ctrl");
}

TEST_F(IdentifierRegistryTest, ModelInfosShareFileNamesOfOneKindAndRefuseClashes) {
  const VQRootBD* bd = build_.model();
  const auto claim = [&](std::string_view name, MdlInfoType type, std::string_view owner) {
    return refusalOf(vqAddInfoToMdlInfos(bd, name, type, owner, /*isReported=*/false)).id;
  };
  // Equal file names of systems share one file.
  EXPECT_EQ(claim("ctrl", MDLINFO_SYSTEM_FILE, "a"), "");
  EXPECT_EQ(claim("ctrl", MDLINFO_SYSTEM_FILE, "b"), "");
  EXPECT_EQ(claim("CTRL", MDLINFO_MODEL_FILE, "m"), "Vequor:Platform:FileNameClash");

  EXPECT_EQ(claim("speed", MDLINFO_GLOBAL_DATA, "x"), "");
  EXPECT_EQ(claim("speed", MDLINFO_GLOBAL_DATA, "x"), "");
  EXPECT_EQ(claim("speed", MDLINFO_GLOBAL_DATA, "y"), "Vequor:Platform:IdentifierClash");
  EXPECT_EQ(claim("int", MDLINFO_GLOBAL_DATA, "x"), "Vequor:Platform:IdentifierIsKeyword");
  // A name that the user claimed is not handed out again.
  EXPECT_NE(global("speed"), "speed");
}

TEST(NamingRuleValidator, RefusesUnknownTokensOddTextAndRulesWithoutRoom) {
  const auto check = [](std::string_view rule) {
    const vqcg_identifiers::VqSFSValidator validator(rule, "functionRule", /*maxIdLength=*/12, /*mangleLength=*/3);
    return refusalOf(validator.runCommonRules()).id;
  };
  EXPECT_EQ(check("$R$N$M"), "");
  EXPECT_EQ(check("$N.h"), "");
  EXPECT_EQ(check("$N$X"), "Vequor:Platform:NamingRuleTokenNotAllowed");
  EXPECT_EQ(check("a-b$N"), "Vequor:Platform:NamingRuleInvalidText");
  // Ten fixed characters and a mangle of three leave no room within twelve.
  EXPECT_EQ(check("prefix_ab_$N$M"), "Vequor:Platform:NamingRuleTooLong");

  const vqcg_identifiers::VqSFSValidator withMangle("$N$M", "fieldRule", 31, 1);
  EXPECT_EQ(refusalOf(withMangle.rule_NoMangleMacro()).id, "Vequor:Platform:NamingRuleTokenNotAllowed");
  EXPECT_EQ(refusalOf(withMangle.rule_NoChecksumMacro()).id, "");
}

TEST(IdentifierTokens, SystemTokensAndAutosarNames) {
  EXPECT_EQ(mapSysHId(-1), "");
  EXPECT_EQ(mapSysHId(0), "root");
  EXPECT_EQ(mapSysHId(7), "s7");
  EXPECT_EQ(autosar::getValidAutosarIdentifier("_a__b c"), "a_bc");
  EXPECT_EQ(autosar::getValidAutosarIdentifier("9lives"), "n9lives");
}

} // namespace
} // namespace test
