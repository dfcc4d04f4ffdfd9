/*
 * Checks how parameter values become entries in the model's table of data references, and how
 * written records cite those entries. ComputeVQDataRef adds entries and returns their indices, so
 * the expected numbers are offsets from the entry count taken beforehand. Later calls on the same
 * build go on where earlier ones stopped, which makes the order of statements matter. The variant
 * test covers the conditions under which no entry is made.
 */
#include "vqcg_impl/elements/ModelParameterValues.h"

#include "engine/parameters/VariantVariable.h"
#include "engine/parameters/vqParam.h"
#include "records/DataRefTable.h"
#include "support/TestBuild.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/ParameterValues.h"

namespace test {
namespace {

// `extra` is pasted behind the bracket that closes the block list, so text given here must begin
// with a comma. The Gain holds twelve values but has three iterations of one value each, which
// keeps the whole value (one reference) apart from its partitions (three).
std::string gainModel(std::string_view extra = "") {
  return fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "g", "type": "Gain", "inputs": ["u"],
     "parameters": {{"Gain": {{"value": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], "iterations": [[1], [2], [3]]}}}}}},
    {{"name": "y", "type": "Outport", "inputs": ["g"]}}]{})",
                     extra);
}

/// A build whose table of data references exists.
class ReferencingBuild : public TestBuild {
public:
  explicit ReferencingBuild(std::string_view extra = "") : TestBuild(gainModel(extra), Phase::Named) {}

  const vqParam* gain() const { return block("g")->getCompRTP(0); }
  // New entries go at the end, so this count is also the index that the next reference will get.
  int numEntries() const { return vq::count(model()->dataRefTable->entries()); }
};

TEST(ModelParameterValues, AddOneReferenceForTheValueAndOnePerPartition) {
  const ReferencingBuild build;
  const int first = build.numEntries();
  EXPECT_THAT(VQCG::ModelParameterValueVQCGImpl(build.gain()).ComputeVQDataRef(), testing::ElementsAre(first));
  // Has to follow the check above, which used up the index `first`. If the table held 5 entries at
  // the start, the whole value is 5 and the partitions are 6, 7 and 8.
  EXPECT_THAT(VQCG::ModelParameterMultipleValuesImpl(build.gain()).ComputeVQDataRef(),
              testing::ElementsAre(first + 1, first + 2, first + 3));
  // Each partition is one element of the parameter's type.
  const ZVBGenDataRef& second = build.model()->dataRefTable->entries().at(first + 2);
  // Offset 0 is the whole value and offset 1 the first partition, so offset 2 is the second
  // partition, whose one value is 2.
  EXPECT_EQ(*static_cast<const double*>(second.data), 2.0);
}

TEST(ModelParameterValues, AReferenceKeepsTheDimensionsOfAnNDimensionalParameter) {
  const auto referenceOf = [](std::string_view preserved) {
    const TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
        11, 12], "dims": [2, 2, 3], "preserveDimensions": {}}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                      preserved),
                          Phase::Named);
    const int index = VQCG::ModelParameterValueVQCGImpl(build.block("g")->getCompRTP(0)).ComputeVQDataRef().front();
    // Returned as a copy, because the table goes with the local build when the lambda ends.
    return build.model()->dataRefTable->entries().at(index);
  };
  const ZVBGenDataRef nd = referenceOf("true");
  EXPECT_TRUE(zvbgenIsDataND(&nd));
  EXPECT_THAT(nd.dims, testing::ElementsAre(2, 2, 3));
  // Its first extent is the rows, the others folded into the columns, as for any matrix.
  EXPECT_EQ(nd.numRows, 2);
  EXPECT_EQ(nd.numCols, 6);
  // The same values and `dims` without `preserveDimensions` give the same 2 rows and 2 * 3 = 6
  // columns; what changes is that the reference no longer counts as N-dimensional.
  const ZVBGenDataRef matrix = referenceOf("false");
  EXPECT_FALSE(zvbgenIsDataND(&matrix));
  EXPECT_EQ(matrix.numRows, 2);
  EXPECT_EQ(matrix.numCols, 6);
}

TEST(ModelParameterValues, KeptInTheModelAreWrittenAsTheirReferences) {
  const ReferencingBuild build;
  const int first = build.numEntries();
  // Both records come from one build, so the whole value takes `first` and the partitions the
  // three indices after it. Swapping the two calls would shift the expected VQData numbers.
  const auto recordOf = [&](std::shared_ptr<const VQCG::ModelParameterValue> value) {
    const VQCG::ModelParameter parameter(build.gain(), std::move(value), nullptr);
    return writtenRecords(build, [&](ZVBInfo& info) { WriteCachedZVBModelParameterValue(&info, &parameter); });
  };

  const Record single = recordOf(std::make_shared<VQCG::ModelParameterValueVQCGImpl>(build.gain()));
  EXPECT_EQ(single["Value"], fmt::format("VQData({})", first));
  EXPECT_FALSE(single.has("NumPrmValues"));

  const Record partitioned = recordOf(std::make_shared<VQCG::ModelParameterMultipleValuesImpl>(build.gain()));
  // A partitioned value is written as a count with one child record per partition, in place of the
  // single Value field.
  EXPECT_EQ(partitioned.integer("NumPrmValues"), 3);
  EXPECT_FALSE(partitioned.has("Value"));
  std::vector<std::string> values;
  for (const Record* each : partitioned.children("Values"))
    values.push_back((*each)["Value"]);
  EXPECT_THAT(values, testing::ElementsAre(fmt::format("VQData({})", first + 1), fmt::format("VQData({})", first + 2),
                                           fmt::format("VQData({})", first + 3)));
}

TEST(ModelParameterValues, OfAVariantChoiceAreReferencedOnlyWhenTheFeatureIsOnAndTheValueIsLarge) {
  auto choice = std::make_shared<variantparameter::VqVariantVariableValue>();
  const auto referencesOf = [&](const ReferencingBuild& build) {
    // `choice` outlives each build, so its value is set anew from the gain of the build at hand.
    choice->value = build.gain()->getPrmDataAttribs()->value;
    const int before = build.numEntries();
    const std::vector<int> references = VQCG::VariantVariableValueVQCGImpl(build.gain(), choice).ComputeVQDataRef();
    // Ties the answer to the table: an empty list must also mean that no entry was added.
    EXPECT_EQ(build.numEntries(), before + vq::count(references));
    return references;
  };

  // The record file may hold references here, so it is the disabled feature that keeps the list
  // empty.
  EXPECT_THAT(referencesOf(ReferencingBuild(R"(, "features": {"VariantParameters": 0},
    "recordFile": {"writeDataRefs": true})")),
              testing::IsEmpty());
  // Twelve elements are written inline unless the record file holds references.
  EXPECT_THAT(referencesOf(ReferencingBuild()), testing::IsEmpty());
  // The feature is not set in this model and a reference is still made, so it is on unless turned
  // off. All twelve values share one entry, whatever the iterations.
  EXPECT_THAT(referencesOf(ReferencingBuild(R"(, "recordFile": {"writeDataRefs": true})")), testing::SizeIs(1));
}

} // namespace
} // namespace test
