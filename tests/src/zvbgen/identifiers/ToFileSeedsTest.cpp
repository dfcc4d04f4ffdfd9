/*
 * Builds models with ToFile blocks and checks which of them receive a seed file and under which
 * buffer names. Seeds are numbered from 1 in block order, and inputs of a built-in type without a
 * unit share one. A block that needs no seed ends with an empty file name, which is how the tests
 * recognise it. A target that cannot seed is refused with the path of the block and the target
 * file.
 */
#include "support/OutputFiles.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// Only the members of a model, without the enclosing braces, because one test passes them to
// TestBuild and another wraps them itself. The order of the loggers matters, since it fixes the
// numbers of the seeds.
constexpr std::string_view kLoggers = R"(
  "settings": {"rapidAccelerator": true},
  "types": [{"name": "Pair", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]}],
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "w", "type": "Inport"},
    {"name": "p", "type": "Inport", "outputs": [{"type": "Pair"}]},
    {"name": "first", "type": "ToFile", "inputs": ["u"], "outputs": [], "seed": {"isNeeded": true}},
    {"name": "plain", "type": "ToFile", "inputs": ["u"], "outputs": [], "seed": {"isNeeded": false}},
    {"name": "bus", "type": "ToFile", "inputs": ["p"], "outputs": [], "seed": {"isNeeded": true}},
    {"name": "metres", "type": "ToFile", "inputs": [{"block": "w", "unit": "m"}], "outputs": [], "seed": {"isNeeded": true}},
    {"name": "second", "type": "ToFile", "inputs": ["u"], "outputs": [], "seed": {"isNeeded": true}}
  ])";

TEST(ToFileSeeds, BuiltInTypesWithoutUnitsShareOneSeedAndTheOthersGetTheirOwn) {
  TestBuild build(kLoggers);
  // Both references point into blocks of the build and are valid only while it lives.
  const ToFileSeed& first = build.block("first")->getToFileSeed();
  const ToFileSeed& second = build.block("second")->getToFileSeed();
  EXPECT_THAT(first.fileName, testing::EndsWith("/to_file_seed_1"));
  EXPECT_EQ(first.bufferName, "m_BuiltIn_seedFileBuffer");
  EXPECT_EQ(first.lengthName, "m_BuiltIn_seedFileBufferLen");
  // "second" comes last among the loggers and still has number 1: sharing goes by the input's
  // kind, not by adjacency.
  EXPECT_EQ(second.fileName, first.fileName);
  EXPECT_EQ(second.bufferName, first.bufferName);

  // The blocks are taken in order: the bus input is second, the input with a unit third. Each registers names of
  // its own, which the registry makes unique.
  const ToFileSeed& bus = build.block("bus")->getToFileSeed();
  EXPECT_THAT(bus.fileName, testing::EndsWith("/to_file_seed_2"));
  EXPECT_EQ(bus.bufferName, "m_seedFileBuffer");
  EXPECT_EQ(bus.lengthName, "m_seedFileBufferLen");
  const ToFileSeed& metres = build.block("metres")->getToFileSeed();
  EXPECT_THAT(metres.fileName, testing::EndsWith("/to_file_seed_3"));
  // The input with a unit is still of a built-in type and asks for the same base name as the
  // shared seed. The name is taken by then, so only its beginning is certain.
  EXPECT_THAT(metres.bufferName, testing::StartsWith("m_BuiltIn_seedFileBuffer"));
  EXPECT_NE(metres.bufferName, first.bufferName);

  // This logger says that it needs no seed and must not use up a number either.
  EXPECT_TRUE(build.block("plain")->getToFileSeed().fileName.empty());
  // Four loggers need a seed, two of them share number 1, and the bus and the unit take 2 and 3,
  // so there is no fourth file.
  EXPECT_EQ(vq::outputFiles().find("to_file_seed_4"), nullptr);
}

TEST(ToFileSeeds, ATargetThatIsNotHostBasedCannotSeed) {
  // The loggers are wrapped into a whole model named "m", and the patch then turns rapid
  // acceleration off and sets the target file that the refusal reports.
  const Refusal refusal = refusalOf(patched(R"({"name": "m",)" + std::string(kLoggers) + "}",
                                            R"("settings": {"rapidAccelerator": false, "systemTargetFile": "x.pgt"})"));
  EXPECT_EQ(refusal.id, "Vequor:blocks:TimeseriesNotSupportedInZVB");
  // The refusal names "first", the earliest logger that needs a seed.
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/first", "x.pgt"));
}

TEST(ToFileSeeds, ALoggerInsideASimulationViewingDeviceNeedsNoSeed) {
  TestBuild build(R"("settings": {"rapidAccelerator": true}, "blocks": [{"name": "u", "type": "Inport"},
    {"name": "viewer", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [],
     "system": {"simViewingDevice": true}, "blocks": [{"name": "x", "type": "Inport"},
       {"name": "log", "type": "ToFile", "inputs": ["x"], "outputs": [], "seed": {"isNeeded": true}}]},
    {"name": "outside", "type": "ToFile", "inputs": ["u"], "outputs": [], "seed": {"isNeeded": true}}])");
  // Both loggers have the same seed facts and differ in where they stand; the one outside shows
  // that the build does make seeds.
  EXPECT_TRUE(build.block("viewer/log")->getToFileSeed().fileName.empty());
  EXPECT_FALSE(build.block("outside")->getToFileSeed().fileName.empty());
}

TEST(ToFileSeeds, AMessageInputNeedsNoSeed) {
  TestBuild build(R"("settings": {"rapidAccelerator": false}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"message": true}]},
    {"name": "log", "type": "ToFile", "inputs": ["u"], "outputs": [], "seed": {"isNeeded": true}}])");
  // The block asks for a seed, but its input carries messages, so the build goes through and
  // leaves the file name empty.
  EXPECT_TRUE(build.block("log")->getToFileSeed().fileName.empty());
}

} // namespace
} // namespace test
