#include "VQCG/var_group_population/UnstructuredNaming.h"

#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// Answers the request it was given, so that the test sees what the namer asks for.
class RecordingRegistrar final : public VQCG::UnstructuredVarGroupVarRegisterIF {
public:
  std::string registerVar(const std::string& name, const std::string& prefix, bool allowsDuplicate,
                          const std::string& rule) const override {
    return name + "|" + prefix + "|" + (allowsDuplicate ? "dup" : "unique") + "|" + rule;
  }
};

// A group of the model's own, and a grouped and an ungrouped legacy class, each the default of a kind of data.
constexpr std::string_view kGroups = R"({
  "name": "m",
  "settings": {"embeddedTarget": true},
  "dictionary": {"storageClasses": [
    {"name": "Grouped", "isLegacy": true, "className": "Struct", "isGrouped": true},
    {"name": "Single", "isLegacy": true, "className": "Struct"}]},
  "codeMapping": {"defaults": {"Internal": {"storageClass": "Grouped"}, "Parameters": {"storageClass": "Single"}}},
  "coderGroups": {"groups": [{"name": "abc", "dataInstantiation": "Shared"}]},
  "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})";

const VQCG::CoderDataGroup* legacyGroup(const TestBuild& build, bool grouped) {
  for (const VQCG::CoderDataGroup* group : groupsOf(build).getCoderDataGroups())
    if (group->getIsLegacyStorageClass() && group->getIsLegacyCSCGrouped() == grouped)
      return group;
  ADD_FAILURE() << "no legacy group, grouped " << grouped;
  return nullptr;
}

TEST(UnstructuredNaming, TakesPrefixRuleAndOverrideFromTheGroup) {
  const TestBuild build(kGroups, Phase::Compiled);
  const RecordingRegistrar registrar;
  const VQCG::CoderDataGroup* own = groupOf(build, "abc");
  const VQCG::CoderDataGroup* grouped = legacyGroup(build, true);
  const VQCG::CoderDataGroup* single = legacyGroup(build, false);
  ASSERT_TRUE(own && grouped && single);

  struct Case {
    const VQCG::CoderDataGroup* group;
    bool keepsName;
    bool keepsOwnName;
    std::optional<std::string> overrideName;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {own, false, false, std::nullopt, "base|abc|unique|"},
      {own, false, false, "other", "other|abc|unique|"},
      {own, true, false, std::nullopt, "base|abc|unique|$N"},
      {own, false, true, std::nullopt, "base|abc|unique|$N"},
      // A grouped legacy class drops the override and keeps the name as it is; no legacy class gives a prefix.
      {grouped, false, false, "other", "base||unique|$N"},
      {single, false, false, "other", "other||unique|"},
  };
  for (const Case& c : cases) {
    const VQCG::UnstructuredVarGroupVarNamer namer(c.group, c.keepsName, c.keepsOwnName, c.overrideName, "base");
    EXPECT_EQ(namer.registerName(registrar, nullptr, true), c.expected) << c.group->getName();
  }
}

} // namespace
} // namespace test
