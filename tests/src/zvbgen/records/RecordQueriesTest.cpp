/*
 * Drives the queries and writers that turn a compiled model into code generation records, and
 * checks what they return or the exact text they write. Most tests describe a small model in JSON,
 * build it up to the phase they need and look up blocks by path. Queries are then called directly
 * on those blocks, while writers go through RecordText, which points a ZVBInfo at the build and
 * catches the output in a string. A RecordText can serve several writer calls on one build, since
 * taking its text also empties it. The tests of optimized work vectors look instead at the list
 * that the build leaves in the code generation model.
 */
#include "cgmodel/CGModel.h"
#include "support/PrototypeObjects.h"
#include "support/TestBuild.h"
#include "vqcg_impl/records/BlockRecords.h"
#include "vqcg_impl/records/BufferMergeSets.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/records/SignalSources.h"
#include "vqcg_impl/records/WorkVectors.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"

#include <sstream>

namespace test {
namespace {

using Groups = std::map<std::size_t, std::set<std::size_t>>;

// Sets that share a member, directly or through other sets, become one group. The second and third
// cases give the same sets in opposite order and must agree. In the fourth, {3, 4} comes first and
// {0, 4} then brings a smaller member, so the group has to end up under 0. In the fifth, {4, 5}
// and {1, 5} form one group and {2, 3} another, until {3, 4} joins them into {1, 2, 3, 4, 5} under
// 1. An empty set merges nothing.
TEST(BufferMergeSets, MergesOverlappingSetsUnderTheirSmallestMember) {
  const struct {
    std::vector<std::set<std::size_t>> sets;
    // Buffers are numbered from 0 up to one less than this. A buffer that no set mentions still
    // gets a group of its own, such as 0 and 4 when there are five buffers and the sets cover 1 to
    // 3.
    std::size_t numBuffers;
    // The key is the smallest member of its group and is also listed among the members.
    Groups groups;
  } cases[] = {
      {{}, 0, {}},
      {{{1, 2}, {2, 3}}, 5, {{0, {0}}, {1, {1, 2, 3}}, {4, {4}}}},
      {{{2, 3}, {1, 2}}, 5, {{0, {0}}, {1, {1, 2, 3}}, {4, {4}}}},
      {{{3, 4}, {0, 4}}, 5, {{0, {0, 3, 4}}, {1, {1}}, {2, {2}}}},
      {{{4, 5}, {2, 3}, {1, 5}, {3, 4}}, 6, {{0, {0}}, {1, {1, 2, 3, 4, 5}}}},
      {{{}, {2}}, 3, {{0, {0}}, {1, {1}}, {2, {2}}}},
  };
  for (const auto& [sets, numBuffers, groups] : cases)
    EXPECT_EQ(VQCG::bufferAllocMergeSets(sets, numBuffers), groups) << numBuffers;
}

// Whether a root output must be reachable from outside the step depends on the settings and on the
// rate of the outport. Plain settings make it global for the three outports. A class keeps the
// output of "fast" local but not those of "slow" and "fixed", a class that is also a referenced
// model keeps them all local, and logging the outputs to a data file makes them global again.
TEST(ExtOutRequiresGlobalAccess, OnlyArgumentsOfAClassOrPrototypeStayLocal) {
  // The settings are put in by plain text replacement and not by fmt, so the braces of the JSON
  // stand single here.
  constexpr std::string_view kModel = R"("rates": [{"period": 0.1}, {"period": 0.2}], "settings": {%s}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "fast", "type": "Outport", "inputs": ["u"]},
    {"name": "slow", "type": "Outport", "inputs": ["u"], "rate": 1},
    {"name": "fixed", "type": "Outport", "inputs": ["u"], "rate": "constant"}])";
  const struct {
    std::string settings;
    bool fast;
    // Expected for the outport at the second rate and for the constant one alike, as the two agree
    // in these cases.
    bool slow;
  } cases[] = {
      {"", true, true},
      // A constant output is set up once, outside every step.
      {R"("cppClass": true)", false, true},
      {R"("cppClass": true, "modelReferenceTarget": "Code")", false, false},
      {R"("cppClass": true, "saveOutput": true, "dataFileLogging": true)", true, true},
  };
  for (const auto& [settings, fast, slow] : cases) {
    std::string model(kModel);
    // The 2 is the length of the placeholder. The replacement works on a copy because the template
    // is a constant view that the next case uses again.
    model.replace(model.find("%s"), 2, settings);
    const TestBuild build(model, Phase::Loaded);
    EXPECT_EQ(ExtOutRequiresGlobalAccess(build.model(), build.block("fast")), fast) << settings;
    EXPECT_EQ(ExtOutRequiresGlobalAccess(build.model(), build.block("slow")), slow) << settings;
    EXPECT_EQ(ExtOutRequiresGlobalAccess(build.model(), build.block("fixed")), slow) << settings;
  }
}

/// A record run over a built model, writing into a string.
class RecordText {
public:
  // The info holds pointers to the model, to the compiled model and to the write info inside this
  // object. The build must therefore outlive the object, and the object must stay where it was
  // constructed. Opening the output adds no text of its own: the first take() after it can be
  // compared with the complete text of a record.
  explicit RecordText(const TestBuild& build) {
    writeInfo_.openZVBFile(build.model(), text_);
    info.bd = build.model();
    info.cbd = build.compiled();
    info.writeInfo = &writeInfo_;
  }
  // Returns what was written since the last call. Without the reset, the text of one block would
  // show up again in front of the text of the next.
  std::string take() {
    std::string text = text_.str();
    text_.str("");
    return text;
  }

  // Handed to the writers under test by address; a writer that needs just the output gets its
  // writeInfo member.
  ZVBInfo info;

private:
  // Declared before writeInfo_, which is opened on it, so the stream is constructed first and
  // destroyed last.
  std::ostringstream text_;
  BdWriteInfo writeInfo_;
};

// A roll region is a range of elements, first to last, that one loop can run over. The regions
// break where the source of an input changes, and nothing is written when the ports agree on no
// common width.
TEST(BlockRollRegions, FollowTheWidthsAndContiguityOfThePorts) {
  // The mux is virtual, so a block that reads it really reads u1 and u2, two separate buffers of
  // two elements each. "split" reads "joined" instead, a real block with one buffer of four
  // elements.
  const TestBuild build(R"("blocks": [
    {"name": "u1", "type": "Inport", "outputs": [{"dims": [2]}]},
    {"name": "u2", "type": "Inport", "outputs": [{"dims": [2]}]},
    {"name": "u3", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["u1", "u2"], "outputs": [{"dims": [4]}]},
    {"name": "joined", "type": "Gain", "inputs": ["mux"], "outputs": [{"dims": [4]}]},
    {"name": "whole", "type": "Gain", "inputs": ["u1"], "outputs": [{"dims": [2]}]},
    {"name": "scalar", "type": "Gain", "inputs": ["s"]},
    {"name": "s", "type": "Constant"},
    {"name": "spread", "type": "Gain", "inputs": ["s"], "outputs": [{"dims": [6]}]},
    {"name": "mixed", "type": "Sum", "inputs": ["mux", "u3"], "outputs": [{"dims": [4]}]},
    {"name": "split", "type": "Demux", "inputs": ["joined"], "outputs": [{"dims": [1]}, {"dims": [3]}]},
    {"name": "pairs", "type": "Demux", "inputs": ["u1", "u2"], "outputs": [{"dims": [1]}, {"dims": [3]}]},
    {"name": "u5", "type": "Inport", "outputs": [{"dims": [5]}]},
    {"name": "uneven", "type": "Demux", "inputs": ["u5"], "outputs": [{"dims": [2]}, {"dims": [3]}]},
    {"name": "unevenPairs", "type": "Demux", "inputs": ["u1", "u2"], "outputs": [{"dims": [2]}, {"dims": [3]}]},
    {"name": "unsized", "type": "Inport", "outputs": [{"dims": [-1]}]},
    {"name": "scaled", "type": "Gain", "inputs": ["unsized"], "outputs": [{"dims": [-1]}]},
    {"name": "sink", "type": "Outport", "inputs": ["scaled"]}])",
                        Phase::Compiled);
  RecordText records(build);
  // An input of 2 + 2 elements gives 0:1 and 2:3, while four elements from one block give 0:3. A
  // scalar input does not limit the loop: "spread" reads one element and rolls over its six
  // outputs, 0:5. In "mixed" the inputs are 4 and 3 wide, so the line is left out altogether. The
  // last element is the width less one, which for a width of -1 comes to -2.
  const std::pair<const char*, const char*> cases[] = {
      {"joined", "RollRegions [0:1, 2:3]\n"},
      {"whole", "RollRegions [0:1]\n"},
      {"scalar", "RollRegions [0]\n"},
      {"spread", "RollRegions [0:5]\n"},
      {"mixed", ""},
      // Outputs of different widths roll over the one input, never over several.
      {"split", "RollRegions [0:3]\n"},
      {"uneven", "RollRegions [0:4]\n"},
      {"pairs", ""},
      {"unevenPairs", ""},
      // A width that is not known rolls as one region up to the element before it.
      {"scaled", "RollRegions [0:-2]\n"},
      {"sink", "RollRegions [0:-2]\n"},
  };
  for (const auto& [block, text] : cases) {
    WriteBlockRollRegions(&records.info, build.block(block));
    EXPECT_EQ(records.take(), text) << block;
  }
}

// The model has two inports and no outport. Comparing the complete text shows that the side
// without ports leaves no trace, not even an empty section or a count of zero.
TEST(MinimalExternalIO, WritesOnlyTheSidesThatHavePorts) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"}, {"name": "v", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["u"]}])",
                        Phase::Compiled);
  RecordText records(build);
  WriteMinimalExternalIO(&records.info);
  EXPECT_EQ(records.take(), "ExternalInputs {\n"
                            "  ExternalInputDefaults {\n"
                            "    RecordType ExternalInput\n"
                            "  }\n"
                            "  NumExternalInputs 2\n"
                            "  ExternalInput {\n"
                            "    ExternalInputIdx 0\n"
                            "  }\n"
                            "  ExternalInput {\n"
                            "    ExternalInputIdx 1\n"
                            "  }\n"
                            "}\n");
}

// The offset line depends on the source: a lone source read from its start leaves it out, while an
// input joined from two sources lists two offsets. The lists run parallel, so entry n of each line
// describes the same source.
TEST(InputPortSignalSrc, ListsEachSourceWithItsOffsetAndRegion) {
  const TestBuild build(R"("blocks": [
    {"name": "u1", "type": "Inport", "outputs": [{"dims": [2]}]},
    {"name": "u2", "type": "Inport", "outputs": [{"dims": [2]}]},
    {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["u1", "u2"], "outputs": [{"dims": [4]}]},
    {"name": "joined", "type": "Gain", "inputs": ["mux"], "outputs": [{"dims": [4]}]},
    {"name": "u3", "type": "Inport"},
    {"name": "whole", "type": "Gain", "inputs": ["u3"]}])",
                        Phase::Compiled);
  RecordText records(build);
  // "whole" reads u3, the third inport, and inports are counted from 0, hence U2.
  VQCG::WriteInputPortSignalSrc(records.info.writeInfo, build.block("whole"), 0);
  // The region text of one source is not "[0]", so it is written even then.
  EXPECT_EQ(records.take(), "SignalSrc [U2]\nSignalRegion [0@1]\n");
  VQCG::WriteInputPortSignalSrc(records.info.writeInfo, build.block("joined"), 0);
  // The regex must match the whole text, which fixes the lines, their order and two entries in
  // each list. The entries themselves are left open.
  EXPECT_THAT(records.take(), testing::MatchesRegex("SignalSrc \\[[^,]+, [^,]+\\]\n"
                                                    "SignalOffset \\[[^,]+, [^,]+\\]\n"
                                                    "SignalRegion \\[[^,]+, [^,]+\\]\n"));
}

// The caller whose name is empty is still written, as "". Dropping it would shift the names
// against the paths, which are paired by position: the second path, m/c, belongs to the second
// name. A quote inside a name gets a backslash so that it does not end the string early.
TEST(ExternalPortGroups, QuotesEachCallerWithEscapes) {
  const TestBuild build(R"("settings": {"functionCallPortGroups": [{"compFcnCallInputPort": -2, "functionName": "f",
    "callers": [{"name": "a\"b", "fullPath": "m/a"}, {"name": "", "fullPath": "m/c"}]}]})",
                        Phase::Loaded);
  RecordText records(build);
  WriteExternalPortGroups(&records.info);
  const std::string text = records.take();
  EXPECT_THAT(text, testing::HasSubstr(R"(CallerNames ["a\"b", ""])"));
  EXPECT_THAT(text, testing::HasSubstr(R"(CallerFullPaths ["m/a", "m/c"])"));
  EXPECT_THAT(text, testing::HasSubstr("IsVequorFunction true\n"));
}

// The accessors of all owners stand in one flat list, and the counts tell where to cut it. With
// counts [2, 0], m/store owns the first two entries and m/idle none. An owner without accessors
// must still be listed with its zero, or the later counts would fall to the wrong owners.
TEST(StateOwnerToAccessorsMap, ListsTheAccessorsOfEachOwnerAfterOneAnother) {
  const TestBuild build(R"("settings": {"stateOwners": [{"owner": "m/store", "accessors": ["m/read", "m/say \"hi\""]},
                                                        {"owner": "m/idle", "accessors": []}]})",
                        Phase::Loaded);
  RecordText records(build);
  WriteStateOwnerToAccessorsMap(&records.info);
  const std::string text = records.take();
  EXPECT_THAT(text, testing::HasSubstr("NumStateOwners 2\n"));
  EXPECT_THAT(text, testing::HasSubstr(R"(StateOwnersVect ["m/store", "m/idle"])"));
  EXPECT_THAT(text, testing::HasSubstr("NumStateAccessorsVect [2, 0]\n"));
  EXPECT_THAT(text, testing::HasSubstr(R"(StateAccessorsVect ["m/read", "m/say \"hi\""])"));
}

// Two questions are asked of each variant of the "prototype" example: whether the scalar root
// input "setpoint" is passed by reference, and whether root output 0 is the return value of the
// step. The block names must survive in a patch that replaces the blocks, since the input is
// looked up by name.
TEST(CanonicalArgumentPassing, OfAReferencedModelsRootPortsFollowItsStepArguments) {
  // Sets the category of "setpoint" and of "command"; "measured" stays a value and is not asked
  // about. The doubled braces are literal ones for fmt.
  const auto arguments = [](std::string_view input, std::string_view output) {
    return fmt::format(R"("settings": {{"modelReferenceTarget": "Code"}}, "codeMapping": {{"stepArguments": [
        {{"category": "{}", "objectType": "Inport", "portNum": 0, "argName": "setpoint"}},
        {{"category": "Value", "objectType": "Inport", "portNum": 1, "argName": "measured"}},
        {{"category": "{}", "objectType": "Outport", "portNum": 0, "argName": "command"}}]}})",
                       input, output);
  };
  const struct {
    std::string patch;
    bool inputByReference;
    // An output can be returned when its argument is a value. One with the category Pointer is
    // written through that pointer, so the step does not return it.
    bool outputReturned;
  } cases[] = {
      {arguments("Value", "Pointer"), false, false},
      {arguments("Pointer", "Value"), true, true},
      // Without arguments the model's own setting decides for the inputs; nothing is returned.
      {R"("settings": {"modelReferenceTarget": "Code", "passRootInputsByReference": true}, "codeMapping": null)", true,
       false},
      {R"("settings": {"modelReferenceTarget": "Code"}, "codeMapping": null)", false, false},
      // Nothing is returned by a model whose root ports outlive its steps.
      {R"("settings": {"modelReferenceTarget": "Code", "persistentRootIO": true}, "codeMapping": null)", false, false},
      // A root system that takes its scalar inputs by reference does so for an input written in place.
      {R"("settings": {"modelReferenceTarget": "Code"}, "system": {"scalarInputsByReference": true},
        "codeMapping": null, "blocks": [{"name": "setpoint", "type": "Inport", "memoryLayout": true},
        {"name": "measured", "type": "Inport"}, {"name": "error", "type": "Sum", "inputs": ["setpoint", "measured"]},
        {"name": "command", "type": "Outport", "inputs": ["error"]}])",
       true, false},
      {R"("system": {"scalarInputsByReference": true}, "codeMapping": null, "blocks": [
        {"name": "setpoint", "type": "Inport", "memoryLayout": true}, {"name": "measured", "type": "Inport"},
        {"name": "error", "type": "Sum", "inputs": ["setpoint", "measured"]},
        {"name": "command", "type": "Outport", "inputs": ["error"]}])",
       true, false},
      // Only a referenced model's root ports are passed as its arguments say.
      {R"("settings": {"passRootInputsByReference": true}, "codeMapping": {"stepArguments": [
        {"category": "Pointer", "objectType": "Inport", "portNum": 0, "argName": "setpoint"},
        {"category": "Value", "objectType": "Inport", "portNum": 1, "argName": "measured"},
        {"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "command"}]})",
       false, false},
  };
  for (const auto& [patch, inputByReference, outputReturned] : cases) {
    const TestBuild build(example("prototype", patch), Phase::Compiled);
    const VQCompBD* cbd = build.compiled();
    const bdCompInfo* root = cbd->getRootSubsystem()->GetSubsystemCompInfo();
    // Asks about output 0 of "setpoint" as a double that is passed to the root system, so the info
    // of the root system goes in as the callee.
    EXPECT_EQ(VQCG::CanInpScalarPassByRef(cbd, build.block("setpoint"), 0, VQ_DOUBLE, root), inputByReference) << patch;
    EXPECT_EQ(VQCG::isMdlRefRootOutportPassByReturn(cbd, 0), outputReturned) << patch;
  }
}

TEST(CanonicalArgumentPassing, AnInputIsSlicedWhenItReachesTheIterationsOfAForEachSubsystemThroughAPartitionedPort) {
  // u feeds the partitioned input only, v two inputs that are not partitioned, w one of each.
  const auto model = [](bool reusesLoopBound) {
    // The five inputs of "each" are u, v, v, w, w in the order of its inports a to e. Ports 0 and
    // 3 are partitioned, so a and d are scalars, one element of a width of 4 for each of the 4
    // iterations. Port 4 takes w whole, which is why e and the gain behind it are 4 wide.
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
        {{"name": "v", "type": "Inport"}}, {{"name": "w", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
        {{"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["u", "v", "v", "w", "w"],
         "forEach": {{"iterations": 4, "partitionedInputs": [0, 3], "reusesLoopBound": {}}}, "blocks": [
           {{"name": "a", "type": "Inport"}}, {{"name": "b", "type": "Inport"}}, {{"name": "c", "type": "Inport"}},
           {{"name": "d", "type": "Inport"}}, {{"name": "e", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
           {{"name": "sum", "type": "Sum", "inputs": ["a", "b", "c", "d"]}},
           {{"name": "last", "type": "Gain", "inputs": ["e"], "outputs": [{{"dims": [4]}}]}},
           {{"name": "y", "type": "Outport", "inputs": ["sum"]}}, {{"name": "z", "type": "Outport", "inputs": ["last"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": [{{"block": "each", "port": 0}}]}},
        {{"name": "rest", "type": "Outport", "inputs": [{{"block": "each", "port": 1}}]}}])",
                       reusesLoopBound);
  };
  const TestBuild build(model(true), Phase::Compiled);
  const bdCompInfo* system = build.subsystem("each")->GetSubsystemCompInfo();
  // With all unset, one partitioned port among those that the source feeds is enough; with it set,
  // each of them has to be partitioned. w feeds port 3, which is partitioned, and port 4, which is
  // not, so it is the source for which the two answers differ.
  const auto sliced = [&](std::string_view source, bool all) {
    return VQCG::CanonicalSrcFeedImplictIterSSIterPort(system, build.block(source), 0, all);
  };
  EXPECT_TRUE(sliced("u", /*all=*/false));
  EXPECT_TRUE(sliced("u", /*all=*/true));
  EXPECT_FALSE(sliced("v", /*all=*/false));
  EXPECT_FALSE(sliced("v", /*all=*/true));
  EXPECT_TRUE(sliced("w", /*all=*/false));
  EXPECT_FALSE(sliced("w", /*all=*/true));
  // Without a loop bound that the iterations can reuse, no input counts as sliced.
  const TestBuild unbounded(model(false), Phase::Compiled);
  EXPECT_FALSE(VQCG::CanonicalSrcFeedImplictIterSSIterPort(unbounded.subsystem("each")->GetSubsystemCompInfo(),
                                                           unbounded.block("u"), 0, /*all=*/false));
}

// The gain f/g is computed in the body of the function. The merge at the root reads the output of
// the caller and a root input; the caller's output holds a result of the function but belongs to
// the system that calls it, so it does not count as used inside.
TEST(CanonicalArgumentPassing, AnOutputIsUsedInAFunctionThatComputesOrReadsIt) {
  const TestBuild build(withBlocks(kCallingFBlocks, R"({"name": "merged", "type": "Merge", "inputs": ["call", "in0"]},
      {"name": "both", "type": "Outport", "inputs": ["merged"]})"),
                        Phase::Compiled);
  EXPECT_TRUE(VQCG::BlockOutputIsUsedInVequorFunction(build.block("f/g"), 0));
  // A merge counts through its sources, none of which is inside the function.
  EXPECT_FALSE(VQCG::BlockOutputIsUsedInVequorFunction(build.block("merged"), 0));
  EXPECT_FALSE(VQCG::IsModelRefInportConnectedToVequorFunction(build.block("merged")));

  // One whose sources are inside the function counts.
  const TestBuild inside(R"("blocks": [{"name": "in0", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
       "callableFunctionIsGlobal": true, "blocks": [{"name": "a", "type": "ArgIn"},
         {"name": "g", "type": "Gain", "inputs": ["a"]}, {"name": "h", "type": "Gain", "inputs": ["a"]},
         {"name": "m", "type": "Merge", "inputs": ["g", "h"]}, {"name": "y", "type": "ArgOut", "inputs": ["m"]}]},
      {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"]},
      {"name": "out", "type": "Outport", "inputs": ["call"]}])",
                         Phase::Compiled);
  // Both sources of this merge, g and h, are gains in the body of f.
  EXPECT_TRUE(VQCG::BlockOutputIsUsedInVequorFunction(inside.block("f/m"), 0));
}

// The mapping comes from the argument list of the class here and not from a code mapping. The
// output is listed first on purpose of order: ports are matched by kind and port number, so its
// place in the list does not disturb the inputs behind it.
TEST(CanonicalArgumentPassing, OfAReferencedClassFollowTheArgumentsOfItsStepMethod) {
  // The root system takes a pointer and a C++ reference by reference; the step method returns its value output.
  const std::vector<std::string> arguments = {argument("Value", "Outport", 0, "command"),
                                              argument("Pointer", "Inport", 0, "setpoint"),
                                              argument("Reference", "Inport", 1, "measured")};
  // The arguments are joined by commas into the JSON array, and the doubled braces are literal
  // ones for fmt.
  const TestBuild build(example("cppclass", fmt::format(R"("settings": {{"modelReferenceTarget": "Code",
      "classInterface": {{"class": "ZVB.ModelCPPArgsClass", "FunctionName": "step", "ModelClassName": "Controller", "ClassNamespace": "",
                          "ArgSpecData": [{}]}}}})",
                                                        fmt::join(arguments, ", "))),
                        Phase::Compiled);
  const VQCompBD* cbd = build.compiled();
  const bdCompInfo* root = cbd->getRootSubsystem()->GetSubsystemCompInfo();
  EXPECT_TRUE(VQCG::CanInpScalarPassByRef(cbd, build.block("setpoint"), 0, VQ_DOUBLE, root));
  EXPECT_TRUE(VQCG::CanInpScalarPassByRef(cbd, build.block("measured"), 0, VQ_DOUBLE, root));
  EXPECT_TRUE(VQCG::isMdlRefRootOutportPassByReturn(cbd, 0));
}

} // namespace
} // namespace test

namespace test {
namespace {

// "a" and "b" are reusable subsystems with the same contents, so they share one function and one
// layout of storage. Asking for a block in the second instance has to lead to its counterpart in
// the first.
TEST(WorkVectorQueries, TheStorageBelongsToTheFirstInstanceAndRunsAtTheTasksOfItsBlock) {
  const TestBuild build(R"("rates": [{"period": 0.1}, {"period": 0.2}], "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "a", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "x", "type": "Inport"}, {"name": "k", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "S"}]},
        {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "b", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "x", "type": "Inport"}, {"name": "k", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "S"}]},
        {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "slow", "type": "RateTransition", "inputs": ["u"], "rate": 1,
       "rates": {"inputs": [0], "outputs": [1], "promotedTo": 1}},
      {"name": "held", "type": "UnitDelay", "inputs": ["slow"], "rate": 1, "rates": {"promotedTo": 0},
       "dworks": [{"name": "S"}]},
      {"name": "ya", "type": "Outport", "inputs": ["a"]}, {"name": "yb", "type": "Outport", "inputs": ["b"]},
      {"name": "ys", "type": "Outport", "inputs": ["held"]}])",
                        Phase::Compiled);
  // The subsystem block itself is mapped as well as the blocks in it. A block outside a reused
  // system, such as u, is its own first instance.
  EXPECT_EQ(VQCG::getDWorkFirstInstanceBlock(build.block("b")), build.block("a"));
  EXPECT_EQ(VQCG::getDWorkFirstInstanceBlock(build.block("b/k")), build.block("a/k"));
  EXPECT_EQ(VQCG::getDWorkFirstInstanceBlock(build.block("u")), build.block("u"));
  // Only a rate transition runs at the task it is promoted to.
  EXPECT_THAT(VQCG::getDWorkTaskIDs(build.block("slow")), testing::ElementsAre(1));
  // "held" runs at rate 1 and is promoted to 0. It is a unit delay, so the promotion is ignored
  // and its own task 1 is the answer.
  EXPECT_THAT(VQCG::getDWorkTaskIDs(build.block("held")), testing::ElementsAre(1));
}

// The number in the tag is given out by the compile, so the expected text is made from the id of
// the built subsystem and not written out.
TEST(BlockCommentNames, AreTheBlockAfterItsSystemsTagOrTheTagAlone) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [{"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "k", "type": "Gain", "inputs": ["f"]}, {"name": "out", "type": "Outport", "inputs": ["k"]}])",
                        Phase::Compiled);
  const std::string tag = fmt::format("<S{}>", build.subsystem("f")->getZVBid());
  EXPECT_EQ(GetZVBName(build.block("f/g")), tag + "/g");
  EXPECT_EQ(GetZVBName(build.block("f/g"), /*tagOnly=*/true), tag);
  // A subsystem's tag is its own.
  EXPECT_EQ(GetZVBName(build.block("f"), /*tagOnly=*/true), tag);
  // "k" lies beside "f" at the root but is no subsystem, so its tag names the system that contains
  // it.
  EXPECT_EQ(GetZVBName(build.block("k"), /*tagOnly=*/true), "<Root>");
}

// A work vector is dropped when the template function of its block is removed and the context does
// not retain block functions. Either condition failing keeps it.
TEST(FcnSetOptimizedAwayInPGT, DropsTheWorkVectorsOfABlockWhoseTemplateFunctionTheIRReplaces) {
  const struct {
    bool isRemoved;
    bool retainsFunctions;
    bool isDropped;
  } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const auto& [isRemoved, retainsFunctions, isDropped] : cases) {
    // The placeholders are filled in the order of the text: retainsFunctions goes into the context
    // first, then isRemoved into the block.
    TestBuild build(fmt::format(R"("irContext": {{"retainBlockFunctions": {}}}, "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "d", "type": "UnitDelay", "inputs": ["u"], "templateFunctionRemoved": {},
       "dworks": [{{"name": "DSTATE", "state": true}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["d"]}}])",
                                retainsFunctions, isRemoved));
    // The one entry is DSTATE, the single work vector in the model.
    EXPECT_EQ(build.model()->getCGModel()->dworksOptimizedInPGT.size(), isDropped ? 1u : 0u)
        << isRemoved << retainsFunctions;
  }
  // A block of a system that the compile removed has no place in the block lists, so nothing tells the templates
  // that the IR holds its state: the state keeps its storage.
  const TestBuild unnumbered(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "s", "type": "SubSystem", "code": "function", "removed": true, "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "d", "type": "UnitDelay", "inputs": ["i"], "templateFunctionRemoved": true,
       "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "o", "type": "Outport", "inputs": ["d"]}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}])");
  // The negative system index is how a block without a place in the block lists shows itself. The
  // check makes sure that the empty list below comes from that and not from a block that was
  // numbered after all.
  EXPECT_LT(VQCG::getDWorkBlockIndex(unnumbered.block("s/d")).systemIdx, 0);
  EXPECT_TRUE(unnumbered.model()->getCGModel()->dworksOptimizedInPGT.empty());
  // A state that the mapping gives a legacy storage class of its own keeps its storage.
  const TestBuild mapped(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Held", "uuid": "held", "isLegacy": true, "package": "VequorBuiltin",
                                       "className": "BuiltinExportedGlobal"}]},
    "codeMapping": {"states": [{"block": "d", "storageClass": "held", "identifier": "d_state"}]},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "d", "type": "UnitDelay", "inputs": ["u"], "templateFunctionRemoved": true,
       "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["d"]}])");
  // The mapping names the storage class by its uuid, "held", and the class resolves to an exported
  // global. This is checked first, because the empty list proves the rule only if the mapping took
  // effect.
  EXPECT_EQ(VQCG::getDWorkStorageClassForZVBFile(mapped.block("d"), 0), ssZVBStorageType::ExportedGlobal);
  EXPECT_TRUE(mapped.model()->getCGModel()->dworksOptimizedInPGT.empty());
}

// The block has two work vectors of different origin. "D" is dropped when the referenced model
// says it has no DWork and kept when it has. "PW" is a PWork and is not dropped in either case.
TEST(FcnSetOptimizedAwayInPGT, KeepsTheWorkVectorsThatAReferencedModelStillReads) {
  const struct {
    // Spliced into the JSON as it stands, so it must be a JSON literal and not a quoted word.
    std::string hasDWork;
    std::set<std::string> optimized;
  } cases[] = {
      {"false", {"D"}},
      {"true", {}},
  };
  for (const auto& [hasDWork, optimized] : cases) {
    TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"hasDWork": )" +
                    hasDWork + R"(}, "dworks": [{"name": "PW", "origin": "PWork"}, {"name": "D", "origin": "DWork"}]},
      {"name": "y", "type": "Outport", "inputs": ["ref"]}])");
    std::set<std::string> names;
    // The list holds keys of the compiled model's work vector map and not names. Looking them up
    // with at() makes a key without an entry throw instead of passing unnoticed, and collecting
    // the names in a set leaves the order of the list out of the comparison.
    for (const int record : build.model()->getCGModel()->dworksOptimizedInPGT)
      names.insert(build.compiled()->dworkMap.at(record).record().name);
    EXPECT_EQ(names, optimized) << hasDWork;
  }
}

} // namespace
} // namespace test
