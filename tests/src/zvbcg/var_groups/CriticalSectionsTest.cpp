/*
 * Builds small models as far as their var groups and checks what the critical section registry of
 * the ZVB context then holds: the kind of section chosen, the root inputs and outputs marked for
 * protection, and the global caches made for inputs. Three tests vary one model text through
 * switches or text replacement, and two spell out a model of their own where the block structure
 * itself matters. The tests assert that a section type exists, or that a list has its expected
 * size, before they look inside it.
 */
#include "ir/Var.h"
#include "ir_context/CriticalSectionUtils.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"

#include <algorithm>

namespace test {
namespace {

// One root input read by the gains of two functions of one task, and by a gain at the root.
std::string readers(std::string_view switches) {
  // The switches come first and "blocks" follows directly, so a non-empty argument must be whole
  // members that end with a comma. Two tests find and replace pieces of this literal, so its
  // spacing and the order of its keys matter to them.
  return std::string(switches) + R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "a", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 2}}},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "b", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 3}}},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "h", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 4}}},
      {"name": "ya", "type": "Outport", "inputs": ["a"]},
      {"name": "yb", "type": "Outport", "inputs": ["b"]},
      {"name": "yh", "type": "Outport", "inputs": ["h"]}])";
}

// Follows the context and registry pointers unchecked, so the build must have gone far enough to
// have both; the callers here build to Phase::VarGroupsMade. The result is a reference that owns
// nothing, so callers keep the TestBuild in a local while they use it.
const ZVBCG::CriticalSectionUtils& registryOf(const TestBuild& build) {
  return *build.model()->getZVBContext()->getCriticalSectionUtils();
}

// The gains in a and b are the two atomic readers; h reads the input too, but in the root's own
// code. No testing hook is set, so this is the production case, where one atomic reader would not
// be enough for a cache.
TEST(CriticalSections, TwoAtomicReadersOfATaskShareOneCacheOfTheInput) {
  const TestBuild build(readers(R"("features": {"ModelElementUseRefAccessFunction": 1},)"), Phase::VarGroupsMade);
  const ZVBCG::CriticalSectionUtils& registry = registryOf(build);
  ASSERT_TRUE(registry.getCriticalSectionType());
  EXPECT_EQ(registry.getCriticalSectionType()->protectionKind, "ProtectExternalInputs");
  EXPECT_EQ(registry.getCriticalSectionType()->taskStart, "/*CS1Start();*/");

  CG::Var* inport = build.model()->getZVBContext()->getFlattenedVarForRootInport(build.block("u"));
  ASSERT_EQ(registry.getCriticalInports().size(), 1u);
  EXPECT_EQ(registry.getCriticalInports()[0].inport, inport);
  ASSERT_EQ(registry.getGlobalCaches().size(), 1u);
  // The suffix tells the production name from the one under the testing hook, which ends in
  // "_CriticalVar".
  EXPECT_EQ(registry.getGlobalCaches()[0].cache->name(), inport->name() + "_global");
  // The cache is an element of the model's work vectors, of the kind of chart data, shown as "S".
  const std::vector<ZVBCG::VarGroupElement*> members =
      build.model()->getZVBContext()->getModules().back()->getDWorkVarGroup(0)->getElements();
  // The projection compares each element's var() with the cache, so this finds the member that
  // holds that very variable, not one that merely has the same name.
  const auto cache = std::ranges::find(members, registry.getGlobalCaches()[0].cache, &ZVBCG::VarGroupElement::var);
  ASSERT_NE(cache, members.end());
  EXPECT_STREQ((*cache)->getID(), "S");
  EXPECT_EQ((*cache)->getVarGroupElementType(), VQCG::tLumetraData);
  // Inputs alone are protected.
  EXPECT_TRUE(registry.getCriticalOutports().empty());
}

TEST(CriticalSections, TheTestingHookChoosesWhatIsProtected) {
  const struct {
    int hook;
    std::string_view kind;
    bool marksOutports;
    std::string_view taskStart;
  } kCases[] = {{1, "ProtectExternalInputs", false, "/*CS1Start();*/"},
                {3, "ProtectExternalInputsAndExternalOutputs", true, "/*CS1Start();*/"},
                {7, "ProtectRateTransitionBuffer", false, "/*CS1Start();*/"},
                {8, "ProtectExternalOutputs", true, "/*CS2Start();*/"}};
  for (const auto& [hook, kind, marksOutports, taskStart] : kCases) {
    SCOPED_TRACE(hook);
    // An output of constant rate runs in no task, so it is never protected.
    std::string model = readers(R"("hooks": {"CriticalSectionTestingHook": )" + std::to_string(hook) + "},");
    const std::string lastOutport = R"({"name": "yh", "type": "Outport", "inputs": ["h"]})";
    // The searched text must match readers() to the character: otherwise find returns npos, and
    // replace throws std::out_of_range for that position. The replacement keeps yh and adds the
    // constant k with its outport yk.
    model.replace(model.find(lastOutport), lastOutport.size(),
                  lastOutport + R"(, {"name": "k", "type": "Constant", "rate": "constant"},
                  {"name": "yk", "type": "Outport", "inputs": ["k"], "rate": "constant"})");
    const TestBuild build(model, Phase::VarGroupsMade);
    const ZVBCG::CriticalSectionUtils& registry = registryOf(build);
    ASSERT_TRUE(registry.getCriticalSectionType());
    EXPECT_EQ(registry.getCriticalSectionType()->protectionKind, kind);
    EXPECT_EQ(registry.getCriticalSectionType()->taskStart, taskStart);
    // The model now has four root outports, ya, yb, yh and yk; the constant yk is left out, which
    // gives 3 where outputs are protected.
    EXPECT_EQ(registry.getCriticalOutports().size(), marksOutports ? 3u : 0u);
    // Outside production every cache counts, and takes the testing name.
    const bool protectsInputs = kind.find("Inputs") != kind.npos;
    // The kinds of hooks 1 and 3 contain "Inputs" and expect one cache, for u; those of 7 and 8 do
    // not and expect none. The size is asserted because the next check indexes element 0.
    ASSERT_EQ(registry.getGlobalCaches().size(), protectsInputs ? 1u : 0u);
    if (protectsInputs)
      EXPECT_TRUE(registry.getGlobalCaches()[0].cache->name().ends_with("_CriticalVar"));
  }
}

TEST(CriticalSections, AMultiRateModelThatRunsInOneTaskIsNotAnalysed) {
  std::string model =
      readers(R"("rates": [{"period": 0.1}, {"period": 0.2}], "hooks": {"CriticalSectionTestingHook": 3},)");
  const std::string slowGain = R"({"name": "h", "type": "Gain", )";
  // Only h's block starts with this text, so the insertion moves that gain alone to rate index 1,
  // the period 0.2. Without it no block would name the second rate.
  model.replace(model.find(slowGain), slowGain.size(), slowGain + R"("rate": 1, )");
  const TestBuild build(model, Phase::VarGroupsMade);
  // Hook 3 does yield a section type for the single-rate model above, so the lack of one here
  // comes from the two rates sharing a task.
  EXPECT_FALSE(registryOf(build).getCriticalSectionType());
}

// In an export-function diagram an Inport that drives a function-call generator carries calls, not data: only the
// data input of the function is protected, in the task of its asynchronous rate.
TEST(CriticalSections, AnExportedFunctionsCallingInportIsLeftAlone) {
  // The input level feeds r inside f, while gen, driven by tick, feeds the trigger port. Since
  // tick is a root Inport too, it would be a second entry in the list if calls counted as data.
  const TestBuild build(R"("settings": {"exportFunctions": true}, "hooks": {"CriticalSectionTestingHook": 1},
    "rates": [{"period": 1}, {"kind": "Async", "priority": 1, "task": "a"}],
    "blocks": [
      {"name": "tick", "type": "Inport", "outputs": [{"type": "fcn_call"}], "rate": 1},
      {"name": "gen", "type": "RootInportFunctionCallGenerator", "inputs": ["tick"], "outputs": [{"type": "fcn_call"}],
       "rate": 1},
      {"name": "level", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["level", "gen"], "rate": 1, "blocks": [
        {"name": "r", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
        {"name": "g", "type": "Gain", "inputs": ["r"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "o", "type": "Outport", "inputs": ["f"], "rate": 1}])",
                        Phase::VarGroupsMade);
  const ZVBCG::CriticalSectionUtils& registry = registryOf(build);
  ASSERT_TRUE(registry.getCriticalSectionType());
  ASSERT_EQ(registry.getCriticalInports().size(), 1u);
  EXPECT_EQ(registry.getCriticalInports()[0].inport,
            build.model()->getZVBContext()->getFlattenedVarForRootInport(build.block("level")));
  // The block level names no rate of its own; 1 is the index of the Async entry in "rates", the
  // rate given to its reader f.
  EXPECT_EQ(registry.getCriticalInports()[0].task, 1u);
}

// An atomic subsystem inside a reusable library subsystem keeps out of the task's copies: its reads count for nothing,
// so the one atomic reader left at the root does not make production code cache the input.
TEST(CriticalSections, AReaderInLibraryCodeTakesNoCopyAndCountsForNothing) {
  // Two atomic subsystems read u: inner, through lib, and a, directly. If inner counted, there
  // would be two atomic readers as in the first test, and the input would get a cache.
  const TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true, "sharedFunctions": true},
    "features": {"ModelElementUseRefAccessFunction": 1}, "libraryCode": {"libraries": {"filters": "filters"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "lib", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
       "referenceBlock": "filters/lowpass", "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"},
         {"name": "inner", "type": "SubSystem", "code": "auto", "inputs": ["in"], "blocks": [
           {"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
           {"name": "out", "type": "Outport", "inputs": ["g"]}]},
         {"name": "out", "type": "Outport", "inputs": ["inner"]}]},
      {"name": "a", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["lib"]}, {"name": "z", "type": "Outport", "inputs": ["a"]}]})",
                        Phase::VarGroupsMade);
  const ZVBCG::CriticalSectionUtils& registry = registryOf(build);
  ASSERT_TRUE(registry.getCriticalSectionType());
  // Being listed as critical does not depend on having a cache: u is still registered here
  // although the list of caches is empty.
  ASSERT_EQ(registry.getCriticalInports().size(), 1u);
  EXPECT_EQ(registry.getCriticalInports()[0].inport,
            build.model()->getZVBContext()->getFlattenedVarForRootInport(build.block("u")));
  EXPECT_TRUE(registry.getGlobalCaches().empty());
}

} // namespace
} // namespace test
