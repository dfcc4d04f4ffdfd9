#include "build/records/RecordRun.h"
#include "cgmodel/CGModel.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/elements/VQCGSystem_Impl.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"

namespace test {
namespace {

using namespace VQCG;

// An inlined subsystem and a function, each with a discrete state and so with an update function.
constexpr std::string_view kSystems =
    R"("features": {"VQCGDirectEmit": 1}, "settings": {"combineOutputUpdate": false}, "blocks": [
  {"name": "u", "type": "Inport"},
  {"name": "inl", "type": "SubSystem", "code": "inline", "update": true, "inputs": ["u"], "blocks": [
    {"name": "x", "type": "Inport"},
    {"name": "d", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "DSTATE", "usage": "DState"}]},
    {"name": "y", "type": "Outport", "inputs": ["d"]}]},
  {"name": "fn", "type": "SubSystem", "code": "function", "update": true, "inputs": ["u"], "blocks": [
    {"name": "x", "type": "Inport"},
    {"name": "d", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "DSTATE", "usage": "DState"}]},
    {"name": "y", "type": "Outport", "inputs": ["d"]}]},
  {"name": "a", "type": "Outport", "inputs": ["inl"]},
  {"name": "b", "type": "Outport", "inputs": ["fn"]}])";

class SystemWrapper : public testing::Test {
protected:
  SystemWrapper() : build_(kSystems, Phase::Named) {}

  VQCGSystem_Impl wrap(const SubsystemBlock* block) const {
    const bdCompInfo* system = block ? block->GetSubsystemCompInfo() : build_.compiled()->getRootCompInfo();
    return VQCGSystem_Impl(build_.model(), block, system, &info(), build_.model()->getCGModel());
  }
  const ZVBInfo& info() const { return build_.get<host::RecordRun>().info; }

  TestBuild build_;
};

TEST_F(SystemWrapper, NamesTheFunctionsOfAnInlinedSystemFromNoneAndItsKinds) {
  const VQCGSystem_Impl system = wrap(build_.subsystem("inl"));
  const System::DirectEmitInfo& emit = system.getDirectEmitInfo();
  ASSERT_TRUE(emit.isInlined());
  // No name is stored for "none", so the update function is named from its kind as the start function is.
  EXPECT_EQ(emit.startFcn, "none_Start");
  EXPECT_EQ(emit.outputFcn, "none");
  EXPECT_EQ(emit.updateFcn, "none_Update");
  EXPECT_EQ(emit.outputUpdateFcn, "");
}

TEST_F(SystemWrapper, TakesTheRecordedNamesOfAFunction) {
  const std::string& identifier = build_.subsystem("fn")->GetSubsystemCompInfo()->getZvbCompInfo()->functionName;
  const VQCGSystem_Impl system = wrap(build_.subsystem("fn"));
  const System::DirectEmitInfo& emit = system.getDirectEmitInfo();
  ASSERT_FALSE(emit.isInlined());
  EXPECT_EQ(system.getIdentifier(), identifier);
  const std::optional<std::string> update = info().globalVariableNames->getMethodName(identifier, UPDATE_FCN);
  ASSERT_TRUE(update.has_value());
  EXPECT_EQ(emit.updateFcn, *update);
  EXPECT_EQ(emit.startFcn, info().globalVariableNames->getMethodName(identifier, START_FCN).value_or(""));
  EXPECT_EQ(emit.outputFcn, identifier);
  EXPECT_EQ(system.getSystemType(), "atomic");
  EXPECT_TRUE(system.isAtomic());
  ASSERT_EQ(emit.graphicalCallsites.size(), 1U);
  EXPECT_EQ(emit.graphicalCallsites.front()->getImpl()->getVQName(), "fn");
}

TEST_F(SystemWrapper, OfTheModelHasNoCallSitesAndNoFunctions) {
  const VQCGSystem_Impl system = wrap(nullptr);
  EXPECT_TRUE(system.isRootSystem());
  EXPECT_EQ(system.getName(), "<Root>");
  EXPECT_EQ(system.getSystemType(), "root");
  EXPECT_FALSE(system.isAtomic() || system.isCalledByBlock() || system.isReusableLibrarySubsystem());
  EXPECT_TRUE(system.getDirectEmitInfo().graphicalCallsites.empty());
  EXPECT_EQ(system.getDirectEmitInfo().startFcn, "");
}

TEST(SystemWrapperKinds, ASystemWhoseOutputRunsInTheUpdateOfAnAlgebraicLoopHasAnOutputFunctionOfItsOwn) {
  const std::string model =
      R"({"name": "m", "features": {"VQCGDirectEmit": 1}, "settings": {"solveAlgebraicLoops": true},
    "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "s", "type": "SubSystem", "code": "inline", "outputCalledInUpdate": true, "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
      {"name": "y", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}]})";
  struct Case {
    std::string_view patch;
    std::string_view outputFcn;
    std::string_view outputUpdateFcn;
  };
  // Otherwise its output and update are one function.
  for (const Case& c : {Case{"", "none", ""}, Case{R"("settings": {"solveAlgebraicLoops": false})", "", "none"}}) {
    const TestBuild build(patched(model, c.patch), Phase::Named);
    const SubsystemBlock* block = build.subsystem("s");
    const VQCGSystem_Impl system(build.model(), block, block->GetSubsystemCompInfo(),
                                 &build.get<host::RecordRun>().info, build.model()->getCGModel());
    EXPECT_EQ(system.getDirectEmitInfo().outputFcn, c.outputFcn) << c.patch;
    EXPECT_EQ(system.getDirectEmitInfo().outputUpdateFcn, c.outputUpdateFcn) << c.patch;
  }
}

// A system whose blocks do all their work in their update has no output method: it gets an output function only where
// its output runs in the update of an algebraic loop.
TEST(SystemWrapperKinds, ASystemWithoutAnOutputMethodHasAnOutputFunctionOnlyWhereItsOutputRunsInTheUpdate) {
  const std::string model =
      R"({"name": "m", "features": {"VQCGDirectEmit": 1}, "settings": {"solveAlgebraicLoops": true, "combineOutputUpdate": false},
    "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "s", "type": "SubSystem", "code": "inline", "update": true, "outputCalledInUpdate": true,
     "outputMethod": false, "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport", "outputMethod": false},
      {"name": "k", "type": "Gain", "inputs": ["x"], "update": true, "outputMethod": false},
      {"name": "y", "type": "Outport", "inputs": ["k"], "outputMethod": false}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}]})";
  struct Case {
    std::string_view patch;
    std::string_view outputFcn;
  };
  for (const Case& c : {Case{"", "none"}, Case{R"("settings": {"solveAlgebraicLoops": false})", ""}}) {
    const TestBuild build(patched(model, c.patch), Phase::Named);
    const SubsystemBlock* block = build.subsystem("s");
    EXPECT_FALSE(block->GetSubsystemCompInfo()->methods.output) << c.patch;
    const VQCGSystem_Impl system(build.model(), block, block->GetSubsystemCompInfo(),
                                 &build.get<host::RecordRun>().info, build.model()->getCGModel());
    EXPECT_EQ(system.getDirectEmitInfo().outputFcn, c.outputFcn) << c.patch;
    EXPECT_EQ(system.getDirectEmitInfo().updateFcn, "none_Update") << c.patch;
    EXPECT_EQ(system.getDirectEmitInfo().outputUpdateFcn, "") << c.patch;
  }
}

TEST(SystemWrapperKinds, TellTheTypeOfEachSystemAndWhetherItIsAtomicOrLibraryCode) {
  struct Case {
    std::string_view example;
    std::string_view path;
    bool isForEachCore;
    std::string_view type;
    bool isAtomic;
    bool isLibraryCode;
  };
  // The system that a For Each subsystem runs in each pass is atomic; the For Each subsystem iterates.
  for (const Case& c : {Case{"foreach", "per wheel", true, "atomic", true, false},
                        Case{"foreach", "per wheel", false, "iterator", false, false},
                        Case{"library", "left filter", false, "atomic", true, true}}) {
    SCOPED_TRACE(std::string(c.path) + (c.isForEachCore ? " core" : ""));
    const TestBuild build(example(c.example), Phase::Named);
    const SubsystemBlock* block = c.isForEachCore ? build.subsystem(c.path)->forEach->core : build.subsystem(c.path);
    const VQCGSystem_Impl system(build.model(), block, block->GetSubsystemCompInfo(),
                                 &build.get<host::RecordRun>().info, build.model()->getCGModel());
    EXPECT_EQ(system.getSystemType(), c.type);
    EXPECT_EQ(system.isAtomic(), c.isAtomic);
    EXPECT_EQ(system.isReusableLibrarySubsystem(), c.isLibraryCode);
  }
}

} // namespace
} // namespace test
