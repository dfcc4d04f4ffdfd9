#include "vqcg_impl/var_groups/ChildGroups.h"

#include "engine/systems/CallGraph.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// A model with a state, and a Model block inside an inlined subsystem inside a reusable one.
std::string withModelBlock(std::string_view members) {
  return fmt::format(R"({} "blocks": [{{"name": "u", "type": "Inport"}},
    {{"name": "R", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {{"name": "i", "type": "Inport"}},
      {{"name": "I", "type": "SubSystem", "code": "inline", "inputs": ["i"], "blocks": [
        {{"name": "j", "type": "Inport"}},
        {{"name": "ref", "type": "ModelReference", "inputs": ["j"], "referencedModel": {{"name": "child"}}}},
        {{"name": "o", "type": "Outport", "inputs": ["ref"]}}]}},
      {{"name": "o", "type": "Outport", "inputs": ["I"]}}]}},
    {{"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["R"]}}, {{"name": "z", "type": "Outport", "inputs": ["d"]}}])",
                     members);
}

TEST(ChildGroups, AModelBlockFindsTheSelfOfTheReusableFunctionAroundItWhereEachHasOne) {
  const TestBuild build(withModelBlock(R"("features": {"PluggableInterface": 2},
      "settings": {"pluggableInterface": true, "embeddedTarget": true},)"),
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  ASSERT_TRUE(context->pluggableSubsystemSelves());
  const VqFcnCallMgr::VqCallGraphNode* function = gcg_SubsystemNode(build.block("R"));

  // The inlined subsystem has no self of its own: the function's holds the Model block's.
  const ZVBCG::ZVBCGVarGroup* self = ZVBCG::GetSelfVarGroupForModelBlock(context, build.block("R/I/ref"), nullptr);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->getCoderDataGroup(), context->getSelfCoderDataGroup());
  EXPECT_EQ(self->getCallGraphNode(), function);
  // At the root it is the model's; a node that the caller names comes first.
  EXPECT_EQ(ZVBCG::GetSelfVarGroupForModelBlock(context, build.block("d"), nullptr), context->getSelfVarGroup());
  EXPECT_EQ(ZVBCG::GetSelfVarGroupForModelBlock(context, build.block("d"), function), self);
}

TEST(ChildGroups, AModelBlockFindsTheModelsSelfWhereOnlyTheModelHasOne) {
  const TestBuild build(withModelBlock(R"("settings": {"embeddedTarget": true, "multiInstance": true},
      "hooks": {"IgnoreICMConstraints": 1},)"),
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  ASSERT_FALSE(context->pluggableSubsystemSelves());
  ASSERT_NE(context->getSelfVarGroup(), nullptr);
  EXPECT_EQ(ZVBCG::GetSelfVarGroupForModelBlock(context, build.block("R/I/ref"), nullptr), context->getSelfVarGroup());
  // A node that the caller names still comes first.
  const VqFcnCallMgr::VqCallGraphNode* function = gcg_SubsystemNode(build.block("R"));
  const ZVBCG::ZVBCGVarGroup* self = ZVBCG::GetSelfVarGroupForModelBlock(context, build.block("R/I/ref"), function);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->getCallGraphNode(), function);
}

TEST(ChildGroups, AModelBlockFindsNoSelfWhereNeitherTheModelNorAFunctionHasOne) {
  const TestBuild build(withModelBlock(R"("settings": {"embeddedTarget": true},)"), Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  ASSERT_EQ(context->getSelfVarGroup(), nullptr);
  EXPECT_EQ(ZVBCG::GetSelfVarGroupForModelBlock(context, build.block("R/I/ref"), nullptr), nullptr);
}

// A referenced model's groups nested in the parent each get a variable there, except its self: a class holds that as
// a member of its own however it is packaged, and in C the parent's own self holds it when it is nested.
TEST(ChildGroups, ANestedGroupOfAReferencedModelGetsAVariableUnlessItIsTheModelsSelf) {
  const struct {
    bool cppClass;
    const char* selfPackaging;
    const char* group;
    bool created;
  } kCases[] = {{true, "Standalone", "_self", false},
                {true, "Standalone", "shared", true},
                {false, "InParent", "_self", false},
                {false, "InParent", "shared", true}};
  for (const auto& [cppClass, selfPackaging, group, created] : kCases) {
    SCOPED_TRACE(fmt::format("{} {}", cppClass, group));
    const TestBuild build(
        fmt::format(R"("settings": {{"cppClass": {}}}, "coderGroups": {{"referencedModels": {{"child": [
        {{"name": "_self", "selfCategory": 4, "asStructure": "{}"}},
        {{"name": "shared", "asStructure": "InParent"}}]}}}}, "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "mb", "type": "ModelReference", "inputs": ["u"], "referencedModel": {{"name": "child"}}}},
        {{"name": "y", "type": "Outport", "inputs": ["mb"]}}])",
                    cppClass, selfPackaging),
        Phase::Compiled);
    EXPECT_EQ(ZVBCG::ShouldCreateChildGroupVarGroup(build.compiled(), group, "child"), created);
  }
}

} // namespace
} // namespace test
