// The call graph that the loader derives: who calls whom, the dominators, and the module roots that follow from the
// code forms the library chooses.
#include "engine/systems/CallGraph.h"

#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// A function-call subsystem named `name`, started from `trigger`, with a generator whose calls leave at its
/// second output.
std::string called(std::string_view name, std::string_view trigger, std::string_view code = "function") {
  return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "{}", "inputs": ["u", {}], "blocks": [
      {{"name": "x", "type": "Inport"}}, {{"name": "call", "type": "TriggerPort", "outputs": []}},
      {{"name": "k", "type": "Gain", "inputs": ["x"]}},
      {{"name": "gen", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
      {{"name": "inner", "type": "SubSystem", "code": "auto", "inputs": ["x"], "blocks": [
        {{"name": "i", "type": "Inport"}}, {{"name": "o", "type": "Outport", "inputs": ["i"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["k"]}}, {{"name": "calls", "type": "Outport", "inputs": ["gen"]}},
      {{"name": "z", "type": "Outport", "inputs": ["inner"]}}]}})",
                     name, code, trigger);
}

// The model starts f1; f1 starts f2; f1 and f2 both start f3.
std::string callChain(std::string_view firstCode = "function") {
  return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "start", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}}, {}, {},
      {{"name": "both", "type": "Mux", "virtual": true, "inputs": [{{"block": "f1", "port": 1}}, {{"block": "f2", "port": 1}}],
       "outputs": [{{"type": "fcn_call", "dims": [2]}}]}}, {},
      {{"name": "y1", "type": "Outport", "inputs": ["f1"]}}, {{"name": "y2", "type": "Outport", "inputs": ["f2"]}},
      {{"name": "y3", "type": "Outport", "inputs": ["f3"]}}])",
                     called("f1", R"("start")", firstCode), called("f2", R"({"block": "f1", "port": 1})"),
                     called("f3", R"("both")"));
}

std::vector<std::string> ownerNames(const std::vector<VqCallGraphNode*>& nodes) {
  std::vector<std::string> names;
  for (const VqCallGraphNode* node : nodes)
    names.push_back(node->getOwnerName());
  return names;
}

TEST(CallGraph, TheImmediateDominatorIsTheNearestOneThatTheCallersShare) {
  const TestBuild build(callChain(), Phase::Loaded);
  const auto node = [&](std::string_view path) { return gcg_SubsystemNode(build.block(path)); };
  const VqCallGraphNode* root = build.compiled()->getCallGraph()->getRootNode();

  EXPECT_EQ(root->getImmediateDominator(), nullptr);
  EXPECT_EQ(node("f1")->getImmediateDominator(), root);
  EXPECT_EQ(node("f2")->getImmediateDominator(), node("f1"));
  // Every call to f3 passes through f1, whether it comes from f1 itself or through f2.
  EXPECT_THAT(ownerNames(node("f3")->getCallers()), testing::ElementsAre("f1", "f2"));
  EXPECT_EQ(node("f3")->getImmediateDominator(), node("f1"));
  EXPECT_THAT(ownerNames(node("f3")->getPathsToCommonParent()), testing::ElementsAre("f2"));
  // A subsystem that its parent runs is dominated by it.
  EXPECT_EQ(node("f2/inner")->getImmediateDominator(), node("f2"));
  EXPECT_TRUE(node("f2/inner")->getPathsToCommonParent().empty());
}

TEST(CallGraph, ASystemThatCannotBeReusedHasAnUnusableChecksumAndSoDoesEveryOneItsChainMarks) {
  for (const std::string_view linking : {"false", "true"}) {
    SCOPED_TRACE(linking);
    const TestBuild build(patched(fmt::format("{{\"name\": \"m\", {}}}", callChain(/*firstCode=*/"auto")),
                                  fmt::format(R"("settings": {{"linkCommonParents": {}}})", linking)),
                          Phase::Compiled);
    for (const bdCompInfo* system : vqCGSysList(build.compiled()))
      if (system->getChildCallGraph()->getCannotBeReused())
        EXPECT_TRUE(system->getChecksum().marker) << system->getChildCallGraph()->getOwnerName();
    // The nonreusable f3 makes its dominator f1 nonreusable too when every chain is linked.
    EXPECT_EQ(gcg_SubsystemNode(build.block("f1"))->getCannotBeReused(), linking == "true");
  }
}

/// A subsystem fed by `source` that scales its input, with `inside` among its blocks.
std::string plain(std::string_view name, std::string_view code, std::string_view facts = "{}",
                  std::string_view inside = "", std::string_view source = "u") {
  return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "{}", "system": {}, "inputs": ["{}"], "blocks": [
      {{"name": "i", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["i"]}}{}{},
      {{"name": "o", "type": "Outport", "inputs": ["k"]}}]}})",
                     name, code, facts, source, inside.empty() ? "" : ", ", inside);
}

TEST(CallGraph, ModuleRootsFollowTheCodeFormsWithTheModelLast) {
  const std::string model = fmt::format(
      R"("blocks": [{{"name": "u", "type": "Inport"}}, {}, {}, {}, {},
      {{"name": "y1", "type": "Outport", "inputs": ["r"]}}, {{"name": "y2", "type": "Outport", "inputs": ["f"]}},
      {{"name": "y3", "type": "Outport", "inputs": ["s"]}}, {{"name": "y4", "type": "Outport", "inputs": ["scoped"]}}])",
      plain("r", "reusable", "{}", plain("child", "inline", "{}", "", "i")),
      plain("f", "function", "{}", plain("child", "inline", "{}", "", "i")), plain("s", "inline"),
      plain("scoped", "inline", R"({"scoped": true})"));
  const TestBuild build(model, Phase::Compiled);
  const auto node = [&](std::string_view path) { return gcg_SubsystemNode(build.block(path)); };
  const VqCallGraphNode* root = build.compiled()->getCallGraph()->getRootNode();

  // A function, a scoped system and the model are module roots, and each is its own.
  for (const VqCallGraphNode* moduleRoot :
       std::initializer_list<const VqCallGraphNode*>{node("r"), node("f"), node("scoped"), root}) {
    EXPECT_TRUE(moduleRoot->isModuleRoot()) << moduleRoot->getOwnerName();
    EXPECT_EQ(moduleRoot->getParentModuleRootNode(), moduleRoot) << moduleRoot->getOwnerName();
  }
  // Inlined code belongs to the module of the nearest module root above it.
  EXPECT_FALSE(node("s")->isModuleRoot());
  EXPECT_EQ(node("s")->getParentModuleRootNode(), root);
  EXPECT_EQ(node("r/child")->getParentModuleRootNode(), node("r"));
  EXPECT_EQ(node("f/child")->getParentModuleRootNode(), node("f"));

  // The data of a reusable function lives in its own structure; that of a plain function in the model's.
  EXPECT_EQ(node("r/child")->getHStructCGNode(), node("r"));
  EXPECT_EQ(node("f/child")->getHStructCGNode(), root);

  // Callees come before their callers, and the model is the last module.
  std::vector<std::string> modules;
  for (const bdCompInfo* system : build.compiled()->getCallGraph()->getModuleSystems())
    modules.push_back(system->getChildCallGraph()->getOwnerName());
  EXPECT_THAT(modules, testing::ElementsAre("r", "f", "scoped", "m"));
  EXPECT_EQ(node("r/child")->getModuleIdx(), 0);
  EXPECT_EQ(node("s")->getModuleIdx(), 3);
}

TEST(CallGraph, TheLoaderRefusesCallsThatFormACycle) {
  const std::string cycle =
      fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}}, {}, {},
      {{"name": "y1", "type": "Outport", "inputs": ["f1"]}}, {{"name": "y2", "type": "Outport", "inputs": ["f2"]}}])",
                  called("f1", R"({"block": "f2", "port": 1})"), called("f2", R"({"block": "f1", "port": 1})"));
  EXPECT_THAT(loadErrorOf(cycle), testing::HasSubstr("the function calls through this subsystem form a cycle"));
}

} // namespace
} // namespace test
