/*
 * Checks the default records that a build writes next to its systems, above all the cache fields
 * whose names are put together from a method, a rate and a partition. Three models are compared:
 * one with a single rate, one with two tasks, and one whose slow rate is split into two
 * partitions. Values are mostly compared as written text, so that an empty string, a bare number
 * and a missing field stay distinct.
 */
#include "ir_context/modules/SystemFcnEnum.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// The value of a field as the file writes it, quotes and all; "<absent>" for none.
std::string written(const Record& record, std::string_view field) {
  // Reads the stored text without removing quotes, so an empty string comes back as two quote
  // characters. If a name occurred twice, the first one would be returned.
  for (const auto& [name, value] : record.fields)
    if (name == field)
      return value;
  return "<absent>";
}

// The name serves as a building block for field names such as its "Header" field, so `kind` must
// be a number that the enumeration defines.
std::string method(int kind) {
  return std::string(ZVBCG::getSystemFcnName(static_cast<VQCG::SystemFcnEnum>(kind)));
}

TEST(SystemDefaults, ASingleRateModelHasOneSetOfCacheFieldsAndTheEmptyFunctionsOfItsOneRate) {
  TestBuild build(example("gain"));
  const Record& cache = build.records().child("InstanceCacheDefaults");
  const std::string output = method(6);
  EXPECT_EQ(written(cache, output + "Header"), R"("")");
  EXPECT_EQ(written(cache, output + "CacheAssert"), "0");
  EXPECT_EQ(written(cache, "Cached" + output + "Fcn"), R"("")");
  // With a single rate the header and the cached function carry no rate number, not even 0.
  EXPECT_FALSE(cache.has(output + "Header0"));
  EXPECT_FALSE(cache.has("Cached" + output + "0Fcn"));
  // The functions per rate do carry the number, even for a single rate: 0 exists and 1 does not.
  for (const std::string_view field : {"Output0Fcn", "Update0Fcn", "OutputUpdate0Fcn"})
    EXPECT_EQ(written(cache, field), R"("")") << field;
  EXPECT_FALSE(cache.has("Output1Fcn"));

  const Record& system = build.records().child("SystemDefaults");
  EXPECT_EQ(written(system, output + "MethodHasUserData"), "0");
  EXPECT_EQ(written(system, "LivesInStandaloneSS"), "[0]");
  EXPECT_EQ(written(system, "CurrentTID"), "-1");
  // The current partition is a field only of partitioned models; the current task is written here
  // as -1.
  EXPECT_FALSE(system.has("CurrentPID"));
  EXPECT_FALSE(system.has("MemSecFuncExecute"));
  EXPECT_EQ(build.records().child("ZCSVArgDefDefaults")["ArgSrc"], "LZ0");
  EXPECT_EQ(build.records().child("NonsampledZCArgDefDefaults")["ArgSrc"], "LZ0");
  EXPECT_EQ(build.records().child("ParameterArgDefDefaults")["PassthroughSystemIdx"], "-1");
}

TEST(SystemDefaults, AMultiTaskingModelRepeatsTheCacheFieldsOfOutputsAndUpdatesPerRate) {
  TestBuild build(example("multirate", R"("tasking": {"multiTasking": true})"));
  const Record& cache = build.records().child("InstanceCacheDefaults");
  const std::string output = method(6);
  const std::string update = method(7);
  // The example has two rates, so the numbers run over 0 and 1.
  for (const std::string_view tid : {"0", "1"}) {
    // The rate follows the suffix of a header and comes before that of a cached function.
    EXPECT_EQ(written(cache, fmt::format("{}Header{}", output, tid)), R"("")") << tid;
    EXPECT_EQ(written(cache, fmt::format("{}CacheAssert{}", update, tid)), "0") << tid;
    EXPECT_EQ(written(cache, fmt::format("Cached{}{}Fcn", output, tid)), R"("")") << tid;
    EXPECT_EQ(written(cache, fmt::format("CachedOutputUpdate{}Fcn", tid)), R"("")") << tid;
    EXPECT_EQ(written(cache, fmt::format("Output{}Fcn", tid)), R"("")") << tid;
  }
  // Not every cache field is repeated per rate: the profiling declarations of the output and the
  // header of this other method have no field for rate 0.
  EXPECT_FALSE(cache.has(fmt::format("Cached{}0ProfileDeclsCode", output)));
  EXPECT_FALSE(cache.has(fmt::format("{}Header0", method(18))));
}

TEST(SystemDefaults, APartitionedModelRepeatsThePerRateFieldsForEachPartitionOfTheRate) {
  // The fast rate runs in partition 0, the slow one in partitions 1 and 2.
  TestBuild build(example("multirate", R"("tasking": {"multiTasking": true},
    "settings": {"concurrentTasks": true, "deploymentDiagram": true},
    "deployment": {"partitions": [{"functionName": "p0", "task": 0}, {"functionName": "p1", "task": 1},
                                  {"functionName": "p2", "task": 1}]})"));
  const Record& cache = build.records().child("InstanceCacheDefaults");
  const std::string output = method(6);
  // The first digit is the rate and the second the partition. Partitions are numbered across the
  // whole model, so rate 1 has 11 and 12 but no 10.
  for (const std::string_view field : {"Output00Fcn", "Update11Fcn", "OutputUpdate12Fcn"})
    EXPECT_EQ(written(cache, field), R"("")") << field;
  // With partitions the name with the rate alone is gone, and so are pairs where the partition
  // belongs to the other rate.
  for (const std::string_view field : {"Output0Fcn", "Output10Fcn", "Output01Fcn"})
    EXPECT_FALSE(cache.has(field)) << field;
  // The field of the rate comes before each of its partitions.
  EXPECT_EQ(written(cache, fmt::format("Cached{}1Fcn", output)), R"("")");
  // The cached functions differ from the fields above: the one for the rate alone stays, and those
  // for partitions 1 and 2 are added to it.
  EXPECT_EQ(written(cache, fmt::format("Cached{}11Fcn", output)), R"("")");
  EXPECT_EQ(written(cache, fmt::format("Cached{}12Fcn", output)), R"("")");
  EXPECT_FALSE(cache.has(fmt::format("Cached{}10Fcn", output)));
  EXPECT_EQ(written(build.records().child("SystemDefaults"), "CurrentPID"), "-1");
}

} // namespace
} // namespace test
