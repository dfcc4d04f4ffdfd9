#include "VQCG/var_group_population/UnstructuredNaming.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/diagram/VQCompBD.h"
#include "identifiers/NamingRule.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/BareContext.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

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

TEST(UnstructuredNaming, AnElementAllowedDuplicatesSharesItsNameAsItStandsAndAnyOtherTakesAMangle) {
  // Without a rule an element takes the rule of global variables, $R$N$M; one allowed duplicates is registered with
  // its name unchanged, under any rule, and a second such element of that name shares it. An element not allowed
  // duplicates is a global of its own: asked for a second time, even under the rule $N and with the same mangle
  // source, its name and the prefix of its group, the name is taken and the second one takes the shortest mangle.
  const TestBuild build(kGroups, Phase::VarGroupsMade);
  const VQCG::UnstructuredVarGroupVarRegistration registrar(build.compiled());
  const auto mangled = [](std::string_view name) {
    return fmt::format("{}_{}", name, vqcg_identifiers::makeMangle(fmt::format("{}abc", name), 1));
  };
  const struct {
    std::string name;
    bool allowsDuplicate;
    std::string rule;
    std::string expected;
    std::string second;
  } kCases[] = {
      {"x", false, "", "m_x", "m_" + mangled("x")},
      {"w", true, "", "w", "w"},
      {"v", false, "$N", "v", mangled("v")},
      {"t", true, "$N", "t", "t"},
  };
  for (const auto& [name, allowsDuplicate, rule, expected, second] : kCases) {
    EXPECT_EQ(registrar.registerVar(name, "abc", allowsDuplicate, rule), expected) << name;
    EXPECT_EQ(registrar.registerVar(name, "abc", allowsDuplicate, rule), second) << name;
  }
}

TEST(UnstructuredNaming, AllowsDuplicatesOnlyForReusableDataWhereTheBuildsContextSaysSo) {
  const TestBuild build(patched(kGroups, R"("irContext": {"duplicateIdsInReusableGroups": true})"), Phase::Compiled);
  const RecordingRegistrar registrar;
  const VQCG::CoderDataGroup* own = groupOf(build, "abc");
  ASSERT_TRUE(own);
  const VQCG::UnstructuredVarGroupVarNamer namer(own, false, false, std::nullopt, "base");
  EXPECT_EQ(namer.registerName(registrar, build.compiled(), true), "base|abc|dup|");
  EXPECT_EQ(namer.registerName(registrar, build.compiled(), false), "base|abc|unique|");

  // A context that leaves the answer to its base allows none, whatever the model says.
  BareContext bare(build.model());
  build.read("irContext", static_cast<ZVBCG::ZVBContext&>(bare));
  ASSERT_TRUE(bare.duplicatesIdsInReusableGroups());
  EXPECT_FALSE(bare.allowDuplicateIdForReusableCoderGroup("base", own, true));
}

/// The class of the dictionary that two states take: one of the dictionary's own, a class of a storage package, or
/// the built-in exported class migrated to the dictionary.
enum class ClassKind { Dictionary, Legacy, MigratedBuiltIn };

// Two states of a class of the dictionary, which both ask for `name`.
std::string reusedStates(std::string_view name, ClassKind kind, bool isReusable, bool allowsDuplicates) {
  std::string_view entry = R"("isLegacy": false, "className": "Reusable")";
  if (kind == ClassKind::Legacy)
    entry = R"("isLegacy": true, "className": "Reusable")";
  else if (kind == ClassKind::MigratedBuiltIn)
    entry = R"("isLegacy": true, "package": "VequorBuiltin", "className": "BuiltinExportedGlobal")";
  return fmt::format(R"("settings": {{"embeddedTarget": true}}, "features": {{"MigrateExportedGlobal": {4}}},
      "irContext": {{"duplicateIdsInReusableGroups": {0}}},
      "dictionary": {{"storageClasses": [{{"name": "Reused", "uuid": "reused", "isReusable": {1}, {3},
        "implementations": {{"Any": {{"type": "Unstructured", "scope": "Exported"}}}}}}]}},
      "codeMapping": {{"states": [{{"block": "d1", "storageClass": "reused", "identifier": "{2}"}},
                                 {{"block": "d2", "storageClass": "reused", "identifier": "{2}"}}]}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "d1", "type": "UnitDelay", "inputs": ["u"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
        {{"name": "d2", "type": "UnitDelay", "inputs": ["d1"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["d2"]}}])",
                     allowsDuplicates, isReusable, name, entry, kind == ClassKind::MigratedBuiltIn ? 1 : 0);
}

std::string stateName(const TestBuild& build, std::string_view block) {
  const CG::Var* var = build.compiled()->dworkMap.at(build.block(block)->getCompDWorkRecordIndex(0)).cgVar;
  return var ? std::string(var->name()) : std::string("(none)");
}

TEST(UnstructuredNaming, LetsDataOfAReusableClassOfTheDictionaryShareOneName) {
  // Data of a reusable exported class of the dictionary may share one name where the IR context lets reusable groups
  // duplicate names; other data gets a name of its own. A state allowed duplicates takes its name as it stands, with
  // neither the model's name nor a mangle. The name of the structure of outputs, m_Y, and a keyword of C are no
  // names to share: the states share one mangled by the registry. The mangle of an element comes from its name
  // followed by the prefix of its group, the name of the class. A mangle of one character is the shortest; the second
  // state of a name that may not be shared takes a longer one. Two states that may not share a name are two globals:
  // the second takes a mangle, though both ask for the same name with the same mangle source. So do the states of the
  // migrated built-in class, which is never reusable; its group is named after the built-in class, _ExportedGlobal.
  const auto mangled = [](std::string_view name, int length, std::string_view prefix = "Reused") {
    return fmt::format("{}_{}", name, vqcg_identifiers::makeMangle(fmt::format("{}{}", name, prefix), length));
  };
  using enum ClassKind;
  const struct {
    ClassKind kind;
    std::string_view name;
    bool isReusable;
    bool allowsDuplicates;
    std::string first;
    std::string second;
  } kCases[] = {
      {Dictionary, "rd_state", true, true, "rd_state", "rd_state"},
      {Dictionary, "rd_state", false, true, "rd_state", mangled("rd_state", 1)},
      {Dictionary, "rd_state", true, false, "rd_state", mangled("rd_state", 1)},
      {Dictionary, "m_Y", false, true, mangled("m_Y", 1), mangled("m_Y", 2)},
      {Dictionary, "m_Y", true, false, mangled("m_Y", 1), mangled("m_Y", 2)},
      {Dictionary, "m_Y", true, true, mangled("m_Y", 1), mangled("m_Y", 1)},
      {Dictionary, "int", true, true, mangled("int", 1), mangled("int", 1)},
      {MigratedBuiltIn, "rd_state", true, true, "rd_state", mangled("rd_state", 1, "_ExportedGlobal")},
      {MigratedBuiltIn, "rd_state", false, false, "rd_state", mangled("rd_state", 1, "_ExportedGlobal")},
  };
  for (const auto& [kind, name, isReusable, allowsDuplicates, first, second] : kCases) {
    SCOPED_TRACE(fmt::format("{} of kind {}: reusable {}, duplicates {}", name, static_cast<int>(kind), isReusable,
                             allowsDuplicates));
    const TestBuild build(reusedStates(name, kind, isReusable, allowsDuplicates), Phase::VarGroupsMade);
    EXPECT_EQ(stateName(build, "d1"), first);
    EXPECT_EQ(stateName(build, "d2"), second);
  }
}

TEST(UnstructuredNaming, ALegacyClassIsReusableAsTheClassOfItsPackageIs) {
  // The class Reusable of the standard package is reusable, and two states may not share its memory.
  const Refusal refusal = refusalOf(reusedStates("rd_state", ClassKind::Legacy, false, true), Phase::VarGroupsMade);
  EXPECT_EQ(refusal.id, "Vequor:Engine:ZVBCGReusableCSCCannotBeUsedByMultipleStates");

  // The built-in exported class is no reusable one, whatever the entry's own key says.
  for (const bool ownKey : {false, true}) {
    SCOPED_TRACE(ownKey);
    const TestBuild build(reusedStates("rd_state", ClassKind::MigratedBuiltIn, ownKey, /*allowsDuplicates=*/true),
                          Phase::VarGroupsMade);
    for (const std::string_view block : {"d1", "d2"})
      EXPECT_FALSE(GetCoderDIForDWork(build.block(block), 0)->isReusable()) << block;
  }
}

// States of a component in static and in per-instance memory; the mapping names one of each. A referenced model is
// a sub-component, so that its mapping applies.
std::string component(std::string_view target) {
  return fmt::format(R"({{"name": "m", "settings": {{"autosar": true, "embeddedTarget": true,
                                                   "modelReferenceTarget": "{}"}},
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "a__static", "type": "UnitDelay", "inputs": ["u"], "dworks": [{{"name": "X", "state": true}}]}},
      {{"name": "b", "type": "UnitDelay", "inputs": ["a__static"], "dworks": [{{"name": "X", "state": true}}]}},
      {{"name": "c__pim", "type": "UnitDelay", "inputs": ["b"], "dworks": [{{"name": "X", "state": true}}]}},
      {{"name": "d", "type": "UnitDelay", "inputs": ["c__pim"], "dworks": [{{"name": "X", "state": true}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["d"]}}],
    "autosarMapping": {{"componentName": "m", "isSubComponent": {}, "runnables": [{{"symbol": "m_step", "task": 0}}],
      "states": [{{"block": "a__static", "mappedTo": "StaticMemory"}},
                 {{"block": "b", "mappedTo": "StaticMemory", "identifier": "b__named"}},
                 {{"block": "c__pim", "mappedTo": "ArTypedPerInstanceMemory"}},
                 {{"block": "d", "mappedTo": "ArTypedPerInstanceMemory", "identifier": "d__named"}}]}}}})",
                     target, target != "None");
}

TEST(AutosarUnstructuredNaming, MakesAutosarIdentifiersOfMemoryElementsUnlessTheMappingNamesThem) {
  // A component's memory is global, named as the model names its globals and then made a valid AUTOSAR identifier,
  // which has no double underscores. A sub-component's memory lies in the structure of its instance, whose fields
  // keep their names. Names that the mapping gives stay as they are.
  const struct {
    std::string_view target;
    std::string_view staticName;
    std::string_view instanceName;
  } kCases[] = {{"None", "m_a_static_X", "m_c_pim_X"}, {"Code", "a__static_X", "c__pim_X"}};
  for (const auto& [target, staticName, instanceName] : kCases) {
    SCOPED_TRACE(target);
    const TestBuild build(component(target), Phase::VarGroupsMade);
    const auto nameOf = [&](std::string_view block) {
      const int entry = build.block(block)->getCompDWork(0).recordIndex;
      const CG::Var* var = build.compiled()->dworkMap.at(entry).cgVar;
      return var ? std::string(var->name()) : std::string("(none)");
    };
    EXPECT_EQ(nameOf("a__static"), staticName);
    EXPECT_EQ(nameOf("b"), "b__named");
    EXPECT_EQ(nameOf("c__pim"), instanceName);
    EXPECT_EQ(nameOf("d"), "d__named");
  }
}

} // namespace
} // namespace test
