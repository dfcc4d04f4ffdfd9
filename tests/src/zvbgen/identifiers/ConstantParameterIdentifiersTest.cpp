#include "cgmodel/CGModel.h"
#include "cgmodel/RLSData.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Var.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Checksum.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>

namespace test {
namespace {

/// The elements of the two constant sections, in table order.
std::vector<const vqAggParamTableEl*> constants(const TestBuild& build) {
  std::vector<const vqAggParamTableEl*> elements;
  vqAggParamTable* table = build.compiled()->getParamRefTable();
  for (const AggTableSection section : {AGG_TBL_SEC_CONST_WITH_INIT, AGG_TBL_SEC_CONST})
    for (const vqAggParamTableEl& element : table->section(section))
      elements.push_back(&element);
  return elements;
}

TEST(ConstantParameterIdentifiers, PoolSharedConstantsUnderOneIdentifierOnlyWhenTheModelSharesThem) {
  for (const bool shared : {false, true}) {
    const TestBuild build(std::string(R"("settings": {"parameterTuning": "Inlined", "sharedConstants": )") +
                              (shared ? "true" : "false") + R"(}, "blocks": [
        {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
        {"name": "a", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}],
         "parameters": {"Gain": {"value": [1, 2, 3], "dims": [3]}}},
        {"name": "b", "type": "Gain", "inputs": ["a"], "outputs": [{"dims": [3]}],
         "parameters": {"Gain": {"value": [1, 2, 3], "dims": [3]}}},
        {"name": "y", "type": "Outport", "inputs": ["b"]}])",
                          Phase::Named);
    const std::vector<const vqAggParamTableEl*> elements = constants(build);
    ASSERT_FALSE(elements.empty()) << shared;
    for (const vqAggParamTableEl* element : elements) {
      EXPECT_FALSE(element->identifier.empty());
      EXPECT_EQ(element->isSharedConstant, shared);
    }
    if (!shared) {
      EXPECT_TRUE(std::ranges::all_of(elements,
                                      [](const auto* element) { return element->sharedConstantIdentifier().empty(); }));
      continue;
    }
    // The first element of the two equal values defines the pooled constant, named by 12 characters of its checksum.
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_THAT(elements[0]->sharedConstantIdentifier(), testing::MatchesRegex("pooled_.{12}"));
    EXPECT_TRUE(elements[1]->sharedConstantIdentifier().empty());
    // Each of them is reached under the pooled name.
    const vqAggParamTableEl* first = build.compiled()->getParamRefTable()->table.data();
    for (const vqAggParamTableEl* element : elements)
      EXPECT_EQ(ZVBCG::ZVBCGTypeVQ::getSharedParamCheckSumName(build.compiled(), static_cast<int>(element - first)),
                elements[0]->sharedConstantIdentifier());
  }
}

/// The constant of block `name`, in the two constant sections; a failure when there is none.
const vqAggParamTableEl& constantOf(const TestBuild& build, std::string_view name) {
  for (const vqAggParamTableEl* element : constants(build))
    if (gsp_vqBlockOwner(element->paramLink)->getName() == name)
      return *element;
  ADD_FAILURE() << name;
  return *constants(build).front();
}

/// A pooled constant, one of an alias type that no object defines and one of an alias type whose object says where
/// the type is defined; and a structure of each of two buses, of which only the second says where it is defined.
std::string sharingModel(std::string_view namesOnDisk = "{}") {
  return fmt::format(R"("settings": {{"parameterTuning": "Inlined", "sharedConstants": true,
        "controlsImplementation": true, "sharedConstantInfo": {{"namesOnDisk": {}}}}},
    "types": [{{"name": "Plain", "kind": "Alias", "base": "double"}},
      {{"name": "Owned", "kind": "Alias", "base": "double", "hasObject": true, "headerFile": "owned.h"}},
      {{"name": "Wheel", "kind": "Bus", "elements": [{{"name": "a"}}, {{"name": "b"}}]}},
      {{"name": "OwnedWheel", "kind": "Bus", "elements": [{{"name": "a"}}, {{"name": "b"}}], "headerFile": "wheel.h"}}],
    "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
      {{"name": "pooled", "type": "Gain", "inputs": ["u"], "outputs": [{{"dims": [3]}}],
       "parameters": {{"Gain": {{"value": [1, 2, 3]}}}}}},
      {{"name": "plain", "type": "Gain", "inputs": ["pooled"], "outputs": [{{"dims": [3]}}],
       "parameters": {{"Gain": {{"value": [4, 5, 6], "type": "Plain"}}}}}},
      {{"name": "owned", "type": "Gain", "inputs": ["plain"], "outputs": [{{"dims": [3]}}],
       "parameters": {{"Gain": {{"value": [7, 8, 9], "type": "Owned"}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["owned"]}},
      {{"name": "wheel", "type": "Constant", "outputs": [{{"type": "Wheel"}}],
       "parameters": {{"Value": {{"value": {{"a": 1, "b": 2}}, "type": "Wheel"}}}}}},
      {{"name": "w", "type": "Outport", "inputs": ["wheel"]}},
      {{"name": "ownedWheel", "type": "Constant", "outputs": [{{"type": "OwnedWheel"}}],
       "parameters": {{"Value": {{"value": {{"a": 3, "b": 4}}, "type": "OwnedWheel"}}}}}},
      {{"name": "v", "type": "Outport", "inputs": ["ownedWheel"]}}])",
                     namesOnDisk);
}

TEST(ConstantParameterIdentifiers, ShareOnlyConstantsOfTypesThatEveryModelDefinesAlike) {
  const TestBuild build(sharingModel(), Phase::Named);
  EXPECT_TRUE(constantOf(build, "pooled").isSharedConstant);
  EXPECT_FALSE(constantOf(build, "plain").isSharedConstant);
  EXPECT_TRUE(constantOf(build, "owned").isSharedConstant);
  // A bus's object is a data-type object like any other.
  EXPECT_FALSE(constantOf(build, "wheel").isSharedConstant);
  EXPECT_TRUE(constantOf(build, "ownedWheel").isSharedConstant);
  EXPECT_FALSE(constantOf(build, "pooled").isSharedConstantOnDisk);

  // Code generated earlier defines the first under a name of its own, which no pooled name replaces.
  const std::string checksum = gsp_sharedParameterChecksum(constantOf(build, "pooled").paramLink)->toHex();
  const TestBuild again(sharingModel(fmt::format(R"({{"{}": "rtCP_earlier"}})", checksum)), Phase::Named);
  const vqAggParamTableEl& earlier = constantOf(again, "pooled");
  EXPECT_TRUE(earlier.isSharedConstantOnDisk);
  EXPECT_EQ(earlier.sharedConstantIdentifier(), "rtCP_earlier");
  EXPECT_FALSE(constantOf(again, "owned").isSharedConstantOnDisk);
}

TEST(ConstantParameterIdentifiers, NeverShareTheValuesOrSizesThatANonInlinedBlockFunctionReads) {
  // The block function finds its value and the sizes in front of it in the model's own structure.
  const TestBuild build(R"("settings": {"parameterTuning": "Inlined", "sharedConstants": true},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "B-Function", "inputs": ["u"], "blockFunction": {"isInlined": false},
       "parameters": {"P": {"value": [1, 2, 3], "constant": true}}},
      {"name": "g", "type": "Gain", "inputs": ["f"], "parameters": {"Gain": {"value": [4, 5, 6], "constant": true}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Named);
  std::vector<std::string> shared;
  for (const vqAggParamTableEl* element : constants(build))
    shared.push_back(fmt::format("{}:{}", gsp_name(element->paramLink), element->isSharedConstant));
  EXPECT_THAT(shared, testing::UnorderedElementsAre("P_Size:false", "P:false", "Gain:true"));
}

TEST(ConstantParameterIdentifiers, ALibrarySubsystemWithConstantsIsNoLongerOneWhenTheyAreNamed) {
  // Without shared constants a constant blocks the reuse of the library subsystem, so none is a library's own, and
  // each keeps the name of a constant of the model.
  const TestBuild build(example("library", R"("hooks": {"RemoveConstParamC": 1},
    "settings": {"parameterTuning": "Inlined"})"),
                        Phase::VarGroupsMade);
  EXPECT_FALSE(build.subsystem("left filter")->getCompiledReusableLibrarySS());
  const std::vector<const vqAggParamTableEl*> elements = constants(build);
  ASSERT_FALSE(elements.empty());
  for (const vqAggParamTableEl* element : elements) {
    EXPECT_FALSE(element->isRLSConstant) << element->identifier;
    const CG::Var* var = gsp_cgVar(element->paramLink);
    ASSERT_NE(var, nullptr) << element->identifier;
    EXPECT_FALSE(ZVBCG::getIsRLSConstant(var)) << element->identifier;
    EXPECT_FALSE(var->name().starts_with("rtCP_")) << var->name();
  }
  EXPECT_TRUE(build.model()->getCGModel()->getRLSData()->paramToRLSConstMap.empty());
}

// A scalar that is no finite number is no constant of the model's own (it lies in the section of values set at
// start-up), so it blocks no reuse: the library subsystem keeps it, and names it after its shared-function checksum. A
// constant that blocks outside the library read, or that only another variable needs, stays the model's.
TEST(ConstantParameterIdentifiers, AScalarThatIsNoFiniteNumberIsTheLibrarysOwnConstantNamedAfterItsChecksum) {
  const TestBuild build(example("library", R"("hooks": {"RemoveConstParamC": 1},
    "settings": {"parameterTuning": "Inlined", "sharedConstants": false},
    "workspace": {"Lim": {"value": 2}, "Aux": {"value": 3, "neededBy": "Lim"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "l", "type": "SubSystem", "code": "reusable", "reusableLibrary": true, "referenceBlock": "filters/scale",
       "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": "Inf"}}},
         {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "g", "type": "Gain", "inputs": ["l"], "parameters": {"Gain": {"variable": "Lim"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])"),
                        Phase::Named);
  const SubsystemBlock* library = build.subsystem("l");
  ASSERT_TRUE(library->getCompiledReusableLibrarySS());
  const std::string checksum = generateChecksumString(*library->GetSubsystemCompInfo()->getSharedFcnChecksum(),
                                                      build.model()->getSharedChecksumLength());
  std::vector<std::string> named;
  const vqAggParamTableEl* own = nullptr;
  for (const vqAggParamTableEl* element : constants(build)) {
    named.push_back(fmt::format("{}:{}", element->identifier, element->isRLSConstant));
    if (element->isRLSConstant)
      own = element;
  }
  EXPECT_THAT(named, testing::UnorderedElementsAre("k_Gain_" + checksum + ":true", "g_Gain:false", "Aux:false"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->section, AGG_TBL_SEC_CONST_WITH_INIT);
  const auto& libraryConstants = build.model()->getCGModel()->getRLSData()->paramToRLSConstMap;
  ASSERT_EQ(libraryConstants.size(), 1u);
  EXPECT_EQ(libraryConstants.at(own->paramLink).checksum, checksum);
  EXPECT_EQ(libraryConstants.at(own->paramLink).systemIndex, gcg_SubsystemNode(library)->getSystemIdx());
}

} // namespace
} // namespace test
