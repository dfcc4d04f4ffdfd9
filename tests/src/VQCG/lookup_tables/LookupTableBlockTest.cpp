#include "cgmodel/CGModel.h"
#include "cgmodel/ModelParameter.h"
#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "cgmodel/hierarchy/LookupTable.h"
#include "descriptor/Interfaces.h"
#include "engine/blocks/BlockPaths.h"
#include "support/TestBuild.h"
#include "vqcg_impl/elements/GraphicalBlock_Impl.h"
#include "vqcg_impl/elements/Parameters.h"

#include <fmt/format.h>

namespace test {
namespace {

/// The descriptions of lookup tables among the parameters of the descriptor.
std::vector<nlohmann::json> tablesOf(const nlohmann::json& descriptor) {
  std::vector<nlohmann::json> tables;
  for (const nlohmann::json& parameter : descriptor.at("parameters"))
    if (parameter.at("kind") == "LookupTableDataInterface")
      tables.push_back(parameter);
  return tables;
}

TEST(LookupTableBlock, AppendsItsTableAfterTheParametersOfTheModel) {
  TestBuild build(example("lookup"));
  const nlohmann::json descriptor = build.descriptor();
  const std::vector<nlohmann::json> tables = tablesOf(descriptor);
  // One per block, each with one axis per dimension, and after the four parameters that the blocks read.
  ASSERT_EQ(tables.size(), 2U);
  EXPECT_EQ(descriptor.at("parameters").size(), 6U);
  EXPECT_EQ(descriptor.at("parameters").back().at("kind"), "LookupTableDataInterface");
  for (const nlohmann::json& table : tables) {
    ASSERT_EQ(table.at("breakpoints").size(), 1U) << table;
    // A root Inport feeds the axis and a root Outport takes the output: both are described.
    EXPECT_TRUE(table.at("breakpoints")[0].contains("operatingPoint")) << table;
    EXPECT_TRUE(table.contains("output")) << table;
  }
  // The block's wrapper answers the table that it describes: axes of plain numbers and no object make it "Reference".
  const std::string qid = QIDServiceVQ::getQIDFullString(build.block("torque map"));
  std::shared_ptr<VQCG::LookupTable> table;
  for (const auto& system : build.model()->getCGModel()->getBlockHierarchyMap()->getGraphicalSubsystems())
    for (const auto& block : system->getBlocks())
      if (const auto* lookup = dynamic_cast<const VQCG::LookupTableBlock*>(block.get()))
        if (lookup->getFace().getLookupTable()->qid == qid)
          table = lookup->getFace().getLookupTable();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isDescribable);
  EXPECT_EQ(table->breakpointSpecification, "Reference");
}

/// The description of the table whose output feeds the root Outport `outport`; null when there is none.
nlohmann::json tableFeeding(const nlohmann::json& descriptor, std::string_view outport) {
  for (const nlohmann::json& table : tablesOf(descriptor))
    if (table.contains("output") && table.at("output").at("ref") == fmt::format("DataInterface {}", outport))
      return table;
  return nullptr;
}

/// What a test expects of one described table.
struct DescribedTable {
  std::string_view outport;
  std::string_view specification;
  int structOrder;
  /// By axis, the block that provides its breakpoints.
  std::vector<std::string_view> axisOwners;
};

void expectDescribed(const TestBuild& build, const DescribedTable& expected) {
  const nlohmann::json table = tableFeeding(build.descriptor(), expected.outport);
  ASSERT_FALSE(table.is_null()) << expected.outport;
  EXPECT_EQ(table.at("breakpointSpecification"), expected.specification) << expected.outport;
  EXPECT_EQ(table.at("structOrder"), expected.structOrder) << expected.outport;
  ASSERT_EQ(table.at("breakpoints").size(), expected.axisOwners.size()) << expected.outport;
  for (std::size_t axis = 0; axis < expected.axisOwners.size(); ++axis)
    EXPECT_EQ(table.at("breakpoints")[axis].at("qid"),
              QIDServiceVQ::getQIDFullString(build.block(expected.axisOwners[axis])))
        << expected.outport << " axis " << axis;
}

/// Prelookup blocks of each kind, and interpolations that read them, one for each way of finding the axes.
constexpr std::string_view kInterpolations = R"({"name": "m",
  "types": [{"name": "Axis", "kind": "Struct", "elements": [{"name": "bp", "type": "double", "dims": [3]}]}],
  "workspace": {
    "tunableAxis": {"value": [0, 1, 3], "dims": [3], "storageClass": "ExportedGlobal", "object": {"class": "Vequor.Parameter"}},
    "axes": {"value": {"bp": [0, 1, 5]}, "type": "Axis", "storageClass": "ExportedGlobal", "object": {"class": "Vequor.Parameter"}},
    "tunableTable": {"value": [1, 2, 3], "dims": [3], "storageClass": "ExportedGlobal", "object": {"class": "Vequor.Parameter"}},
    "distance": {"value": [0, 2, 4], "dims": [3], "object": {"class": "Vequor.Breakpoint", "supportsTunableSize": true,
                 "breakpoints": {"min": -1, "max": 9, "unit": "m", "description": "distance"}}},
    "force": {"value": 0, "object": {"class": "Vequor.LookupTable", "supportsTunableSize": true,
              "table": {"min": 0, "max": 100, "unit": "N", "description": "force"},
              "breakpoints": [{"min": 0, "max": 8, "unit": "s"}, {"min": 1, "max": 2}]}}
  },
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "axisIn", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "tableIn", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "one", "type": "Constant", "outputs": [{"type": "uint32"}], "parameters": {"Value": {"value": 1}}},
    {"name": "even", "type": "PreLookup", "inputs": ["u"], "outputs": [{"type": "uint32"}, {}],
     "lookup": {"breakpoints": "EvenSpacing"}, "parameters": {"FirstPoint": {"value": 0}, "Spacing": {"value": 4}}},
    {"name": "fixed", "type": "PreLookup", "inputs": ["u"], "outputs": [{"type": "uint32"}, {}],
     "parameters": {"Breakpoints": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "tunable", "type": "PreLookup", "inputs": ["u"], "outputs": [{"type": "uint32"}, {}],
     "parameters": {"Breakpoints": {"variable": "tunableAxis"}}},
    {"name": "computedAxis", "type": "PreLookup", "inputs": ["u"], "outputs": [{"type": "uint32"}, {}],
     "parameters": {"Breakpoints": {"variable": "tunableAxis", "dialogParameters": []}}},
    {"name": "borrowedAxis", "type": "PreLookup", "inputs": ["u"], "outputs": [{"type": "uint32"}, {}],
     "parameters": [{"name": "Breakpoints", "value": [1, 2, 3], "dims": [3], "dialogParameters": [1]},
                    {"name": "Axis", "variable": "tunableAxis", "dialogOnly": true}]},
    {"name": "strayAxis", "type": "PreLookup", "inputs": ["u"], "outputs": [{"type": "uint32"}, {}],
     "parameters": {"Breakpoints": {"variable": "tunableAxis", "dialogParameters": [3]}}},
    {"name": "inStruct", "type": "PreLookup", "inputs": ["u"], "outputs": [{"type": "uint32"}, {}],
     "parameters": {"Breakpoints": {"expression": "axes.bp"}}},
    {"name": "object", "type": "PreLookup", "inputs": ["u"], "outputs": [{"type": "uint32"}, {}],
     "lookup": {"breakpoints": "BreakpointObject", "object": "distance"}, "parameters": {"Breakpoints": {"variable": "distance"}}},
    {"name": "unnamed", "type": "PreLookup", "inputs": ["u"], "outputs": [{"type": "uint32"}, {}],
     "lookup": {"breakpoints": "BreakpointObject"}, "parameters": {"Breakpoints": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "fromPort", "type": "PreLookup", "inputs": ["u", "axisIn"], "outputs": [{"type": "uint32"}, {}],
     "lookup": {"breakpointPorts": [1]}},
    {"name": "evenAndFixed", "type": "InterpolationND", "lookup": {"dimensions": 2}, "inputs": [
      {"block": "even"}, {"block": "even", "port": 1}, {"block": "fixed"}, {"block": "fixed", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3, 4, 5, 6, 7, 8, 9], "dims": [3, 3]}}},
    {"name": "y1", "type": "Outport", "inputs": ["evenAndFixed"]},
    {"name": "fixedAndTunable", "type": "InterpolationND", "lookup": {"dimensions": 2}, "inputs": [
      {"block": "fixed"}, {"block": "fixed", "port": 1}, {"block": "tunable"}, {"block": "tunable", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3, 4, 5, 6, 7, 8, 9], "dims": [3, 3]}}},
    {"name": "y2", "type": "Outport", "inputs": ["fixedAndTunable"]},
    {"name": "tunableOnly", "type": "InterpolationND", "inputs": [{"block": "tunable"}, {"block": "tunable", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y3", "type": "Outport", "inputs": ["tunableOnly"]},
    {"name": "structure", "type": "InterpolationND", "inputs": [{"block": "inStruct"}, {"block": "inStruct", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y4", "type": "Outport", "inputs": ["structure"]},
    {"name": "withObject", "type": "InterpolationND", "lookup": {"object": "force"},
     "inputs": [{"block": "object"}, {"block": "object", "port": 1}], "parameters": {"Table": {"variable": "tunableTable"}}},
    {"name": "y5", "type": "Outport", "inputs": ["withObject"]},
    {"name": "onlyObjects", "type": "InterpolationND", "inputs": [{"block": "object"}, {"block": "object", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y6", "type": "Outport", "inputs": ["onlyObjects"]},
    {"name": "portAxis", "type": "InterpolationND", "inputs": [{"block": "fromPort"}, {"block": "fromPort", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y7", "type": "Outport", "inputs": ["portAxis"]},
    {"name": "portTable", "type": "InterpolationND", "lookup": {"tableFromPort": true},
     "inputs": [{"block": "even"}, {"block": "even", "port": 1}, "tableIn"]},
    {"name": "y8", "type": "Outport", "inputs": ["portTable"]},
    {"name": "selected", "type": "InterpolationND", "lookup": {"dimensions": 2, "selectionDimensions": 1},
     "inputs": [{"block": "even"}, {"block": "even", "port": 1}, {"block": "fixed"}],
     "parameters": {"Table": {"value": [1, 2, 3, 4, 5, 6], "dims": [3, 2]}}},
    {"name": "y9", "type": "Outport", "inputs": ["selected"]},
    {"name": "asBus", "type": "InterpolationND", "lookup": {"dimensions": 2, "indexAndFractionAsBus": true},
     "inputs": [{"block": "even"}, {"block": "fixed"}],
     "parameters": {"Table": {"value": [1, 2, 3, 4, 5, 6, 7, 8, 9], "dims": [3, 3]}}},
    {"name": "y10", "type": "Outport", "inputs": ["asBus"]},
    {"name": "missingObject", "type": "InterpolationND", "lookup": {"object": "none"},
     "inputs": [{"block": "even"}, {"block": "even", "port": 1}], "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y11", "type": "Outport", "inputs": ["missingObject"]},
    {"name": "constantIndex", "type": "InterpolationND", "inputs": ["one", {"block": "even", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y12", "type": "Outport", "inputs": ["constantIndex"]},
    {"name": "constantSelection", "type": "InterpolationND", "lookup": {"dimensions": 2, "selectionDimensions": 1},
     "inputs": [{"block": "even"}, {"block": "even", "port": 1}, "one"],
     "parameters": {"Table": {"value": [1, 2, 3, 4, 5, 6], "dims": [3, 2]}}},
    {"name": "y13", "type": "Outport", "inputs": ["constantSelection"]},
    {"name": "unnamedObject", "type": "InterpolationND", "inputs": [{"block": "unnamed"}, {"block": "unnamed", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y14", "type": "Outport", "inputs": ["unnamedObject"]},
    {"name": "unconnected", "type": "InterpolationND", "inputs": [null, null],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y15", "type": "Outport", "inputs": ["unconnected"]},
    {"name": "computedTable", "type": "Gain", "inputs": ["tableIn"], "outputs": [{"dims": [3]}]},
    {"name": "computed", "type": "InterpolationND", "lookup": {"tableFromPort": true},
     "inputs": [{"block": "even"}, {"block": "even", "port": 1}, "computedTable"]},
    {"name": "y16", "type": "Outport", "inputs": ["computed"]},
    {"name": "row", "type": "InterpolationND", "inputs": [{"block": "even"}, {"block": "even", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [1, 3]}}},
    {"name": "y17", "type": "Outport", "inputs": ["row"]},
    {"name": "computedOnly", "type": "InterpolationND",
     "inputs": [{"block": "computedAxis"}, {"block": "computedAxis", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y18", "type": "Outport", "inputs": ["computedOnly"]},
    {"name": "borrowedOnly", "type": "InterpolationND",
     "inputs": [{"block": "borrowedAxis"}, {"block": "borrowedAxis", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y19", "type": "Outport", "inputs": ["borrowedOnly"]},
    {"name": "strayOnly", "type": "InterpolationND",
     "inputs": [{"block": "strayAxis"}, {"block": "strayAxis", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y20", "type": "Outport", "inputs": ["strayOnly"]}
  ]})";

TEST(LookupTableBlock, AnInterpolationTakesItsAxesFromThePrelookupsThatFeedIt) {
  const TestBuild build(kInterpolations);
  const DescribedTable cases[] = {
      // Fixed axes, evenly spaced or not, are even spacing; a tunable one among them leaves it unset.
      {"y1", "Even spacing", 0, {"even", "fixed"}},
      {"y2", "Unset", 0, {"fixed", "tunable"}},
      {"y3", "Reference", 0, {"tunable"}},
      {"y4", "Explicit values", 0, {"inStruct"}},
      {"y5", "Explicit values", 2, {"object"}},
      // Each axis has a breakpoint object.
      {"y6", "Reference", 0, {"object"}},
      // Breakpoints that come through a port are neither tunable parameters nor explicit ones.
      {"y7", "Even spacing", 0, {"fromPort"}},
      {"y8", "Even spacing", 0, {"even"}},
      // The selection input is the last dimension.
      {"y9", "Even spacing", 0, {"even", "fixed"}},
      {"y10", "Even spacing", 0, {"even", "fixed"}},
      {"y11", "Unset", 0, {"even"}},
      // Breakpoints that the block computes from no dialog parameter have no object behind them, whatever holds them.
      {"y18", "Even spacing", 0, {"computedAxis"}},
      // Breakpoints computed from another dialog parameter alone have its object behind them, even one that the
      // block lists later; an index that names no dialog parameter of the block leaves them none.
      {"y19", "Reference", 0, {"borrowedAxis"}},
      {"y20", "Even spacing", 0, {"strayAxis"}},
  };
  for (const DescribedTable& expected : cases)
    expectDescribed(build, expected);
  // An input of another block than a prelookup, selection inputs included, a breakpoint object that names none, an
  // unconnected input, which reads the ground that the compile puts there, and a table that another block computes.
  for (const std::string_view outport : {"y12", "y13", "y14", "y15", "y16"})
    EXPECT_TRUE(tableFeeding(build.descriptor(), outport).is_null()) << outport;
}

// A prelookup whose one input brings its breakpoints has no input that it looks up, and an interpolation without an
// output has nothing to describe as the table's output.
TEST(LookupTableBlock, DescribesNoPortThatTheBlockLacks) {
  const TestBuild build(R"("blocks": [
    {"name": "axisIn", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "axisOnly", "type": "PreLookup", "inputs": ["axisIn"], "outputs": [{"type": "uint32"}, {}],
     "lookup": {"breakpointPorts": [0]}},
    {"name": "described", "type": "InterpolationND", "inputs": [{"block": "axisOnly"}, {"block": "axisOnly", "port": 1}],
     "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}},
    {"name": "y", "type": "Outport", "inputs": ["described"]},
    {"name": "silent", "type": "InterpolationND", "inputs": [{"block": "axisOnly"}, {"block": "axisOnly", "port": 1}],
     "outputs": [], "parameters": {"Table": {"value": [1, 2, 3], "dims": [3]}}}])");
  const std::vector<nlohmann::json> tables = tablesOf(build.descriptor());
  ASSERT_EQ(tables.size(), 2U);
  for (const nlohmann::json& table : tables) {
    ASSERT_EQ(table.at("breakpoints").size(), 1U) << table;
    const nlohmann::json& axis = table.at("breakpoints")[0];
    EXPECT_EQ(axis.at("graphicalName"), "axisIn") << table;
    EXPECT_FALSE(axis.contains("operatingPoint")) << table;
  }
  EXPECT_EQ(tables[0].at("output").at("ref"), "DataInterface y");
  EXPECT_FALSE(tables[1].contains("output"));
}

TEST(LookupTableBlock, UnderTheDefaultArchitectureDescribesNothingAndFollowsNoSignal) {
  // An axis input that stands for no output of the block that it copies is refused only where it is followed.
  const TestBuild build(R"("settings": {"defaultArchitecture": true}, "blocks": [
    {"name": "u", "type": "Inport"}, {"name": "axisIn", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "copy", "type": "SignalConversion", "inputs": ["axisIn"], "outputs": [{"dims": [3]}],
     "synthesizedReason": 2, "originalBlock": "axisIn", "originalPorts": [0]},
    {"name": "Q", "type": "LookupND", "inputs": ["u", "copy"], "lookup": {"breakpointPorts": [1]},
     "parameters": {"Table": {"value": [4, 5, 6], "dims": [3]}}},
    {"name": "y", "type": "Outport", "inputs": ["Q"]}])");
  EXPECT_TRUE(tablesOf(build.descriptor()).empty());
}

TEST(LookupTableBlock, ThePrelookupsDescribeTheirAxes) {
  const TestBuild build(kInterpolations);
  const nlohmann::json descriptor = build.descriptor();

  const nlohmann::json even = tableFeeding(descriptor, "y1").at("breakpoints");
  // Three points, as the table has, from 0 at a spacing of 4 = 2^2.
  EXPECT_EQ(even[0].at("fixAxisMetadata"),
            nlohmann::json::parse(R"({"firstPoint": 0.0, "spacing": 2.0, "numPoints": 3, "powerOfTwo": true,
                                      "type": {"ref": "Double real_T"}})"));
  EXPECT_EQ(even[0].at("range"), nlohmann::json::parse(R"({"min": "0", "max": "8"})"));
  EXPECT_FALSE(even[1].contains("inputPort"));
  // The selected dimension has the table's second extent.
  EXPECT_EQ(tableFeeding(descriptor, "y9").at("breakpoints")[1].at("fixAxisMetadata").at("numPoints"), 2);
  EXPECT_EQ(tableFeeding(descriptor, "y3").at("breakpoints")[0].count("fixAxisMetadata"), 0U);
  // A table of one row has the points of its columns.
  EXPECT_EQ(tableFeeding(descriptor, "y17").at("breakpoints")[0].at("fixAxisMetadata").at("numPoints"), 3);

  const nlohmann::json port = tableFeeding(descriptor, "y7").at("breakpoints")[0];
  EXPECT_EQ(port.at("inputPort"), true);
  EXPECT_EQ(port.at("graphicalName"), "axisIn");
  EXPECT_EQ(port.at("operatingPoint").at("ref"), "DataInterface u");

  const nlohmann::json portTable = tableFeeding(descriptor, "y8");
  EXPECT_EQ(portTable.at("inputPort"), true);
  EXPECT_EQ(portTable.at("graphicalName"), "tableIn");
  EXPECT_EQ(portTable.at("lookupKind"), 1);
}

TEST(LookupTableBlock, ObjectsDescribeTheTableAndItsAxes) {
  const TestBuild build(kInterpolations);
  const nlohmann::json withObject = tableFeeding(build.descriptor(), "y5");
  EXPECT_EQ(withObject.at("range"), nlohmann::json::parse(R"({"min": "0", "max": "100"})"));
  EXPECT_EQ(withObject.at("unit"), "N");
  EXPECT_EQ(withObject.at("description"), "force");
  EXPECT_EQ(withObject.at("supportTunableSize"), true);
  // The table object describes two axes and the table has one: the breakpoint object describes it.
  const nlohmann::json axis = withObject.at("breakpoints")[0];
  EXPECT_EQ(axis.at("range"), nlohmann::json::parse(R"({"min": "-1", "max": "9"})"));
  EXPECT_EQ(axis.at("unit"), "m");
  EXPECT_EQ(axis.at("description"), "distance");
  EXPECT_EQ(axis.at("supportTunableSize"), true);
}

TEST(LookupTableBlock, AConstantAxisThatCalibrationDescribesIsNoTunableOne) {
  // Inlined, the breakpoints of the object are a constant of the code, which the calibration data still lists: the
  // table object describes the axis.
  const TestBuild build(patched(kInterpolations, R"("settings": {"asap2": true, "parameterTuning": "Inlined"})"));
  expectDescribed(build, {"y5", "Explicit values", 2, {"object"}});
}

// Calibration data lists the constant axis of each table. One whose breakpoints are a view of another parameter's
// storage has no entry of its own in the parameter table: the axis is described by its values alone, and no entry is
// bound to it, while a plain constant axis binds its own entry.
TEST(LookupTableBlock, AnAxisThatViewsAnotherParametersStorageIsDescribedByItsValuesAndBindsNoEntry) {
  for (const bool isView : {false, true}) {
    SCOPED_TRACE(isView);
    const std::string model = fmt::format(R"("settings": {{"asap2": true, "parameterTuning": "Inlined"}},
      "workspace": {{"tunableTable": {{"value": [1, 2, 3], "dims": [3], "storageClass": "ExportedGlobal",
                                      "object": {{"class": "Vequor.Parameter"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "map", "type": "LookupND", "inputs": ["u"],
         "parameters": [{{"name": "Breakpoints1", "value": [0, 10, 50], "dims": [3]{}}},
                        {{"name": "Table", "variable": "tunableTable"}},
                        {{"name": "Stored", "value": [0, 10, 50], "dims": [3]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["map"]}}])",
                                          isView ? R"(, "aliasOf": 2)" : "");
    const nlohmann::json table = tableFeeding(TestBuild(model).descriptor(), "y");
    ASSERT_FALSE(table.is_null());
    ASSERT_EQ(table.at("breakpoints").size(), 1U);
    const nlohmann::json& axis = table.at("breakpoints")[0];
    EXPECT_EQ(axis.at("fixAxisMetadata").at("explicitValues"), nlohmann::json::parse("[0.0, 10.0, 50.0]"));
    EXPECT_FALSE(axis.contains("implementation"));

    // The wrappers of the blocks last as long as the description.
    const TestBuild build(model, Phase::Described);
    const VQCG::GraphicalBlock_Impl* wrapper = VQCG::GraphicalBlock_Impl::find(build.block("map"));
    ASSERT_NE(wrapper, nullptr);
    const auto parameters = wrapper->getParameterMap();
    const auto breakpoints = parameters.find(build.block("map")->getCompRTP(0));
    ASSERT_NE(breakpoints, parameters.end());
    const std::vector<VQCG::ModelParameterPtr>& entries = breakpoints->second->getModelParameters();
    if (isView) {
      EXPECT_TRUE(entries.empty());
      continue;
    }
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_NE(dynamic_cast<const ZVB_CORE::BreakpointDataInterface*>(entries[0]->getDataInterface()), nullptr);
  }
}

TEST(LookupTableBlock, UnderRowMajorAlgorithmsTheSelectionInputIsTheFirstDimension) {
  const TestBuild build(patched(kInterpolations, R"("settings": {"rowMajorAlgorithms": true})"));
  expectDescribed(build, {"y9", "Even spacing", 0, {"fixed", "even"}});
  // The extents of the table turn with it: 3 x 2 is taken as 2 x 3.
  const nlohmann::json axes = tableFeeding(build.descriptor(), "y9").at("breakpoints");
  EXPECT_EQ(axes[0].at("fixAxisMetadata").at("numPoints"), 2);
  EXPECT_EQ(axes[1].at("fixAxisMetadata").at("numPoints"), 3);
}

TEST(LookupTableBlock, ATableObjectSaysHowTheBreakpointsAreSpecified) {
  const TestBuild build(R"({"name": "m",
    "settings": {"tableBeforeExplicitBreakpoints": true},
    "types": [{"name": "Axis", "kind": "Struct", "elements": [{"name": "bp", "type": "double", "dims": [3]}]}],
    "workspace": {
      "axes": {"value": {"bp": [0, 1, 5]}, "type": "Axis", "storageClass": "ExportedGlobal", "object": {"class": "Vequor.Parameter"}},
      "scaled": {"value": [0, 1, 3], "dims": [3], "storageClass": "ExportedGlobal", "object": {"class": "Vequor.Parameter"}},
      "ref": {"value": 0, "object": {"class": "Vequor.LookupTable", "specification": "Reference", "supportsTunableSize": true,
              "table": {"min": -5}, "breakpoints": [{"min": 0, "max": 8}]}},
      "explicit": {"value": 0, "object": {"class": "Vequor.LookupTable", "supportsTunableSize": true,
                   "breakpoints": [{"min": 0, "max": 8, "unit": "s", "description": "time"}]}},
      "even": {"value": 0, "object": {"class": "Vequor.LookupTable", "specification": "EvenSpacing"}}
    },
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "R", "type": "LookupND", "inputs": ["u"], "lookup": {"object": "ref"},
       "parameters": {"Breakpoints1": {"value": [0, 1, 3], "dims": [3]}, "Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y1", "type": "Outport", "inputs": ["R"]},
      {"name": "E", "type": "LookupND", "inputs": ["u"], "lookup": {"object": "explicit", "evenlySpacedSearch": true},
       "parameters": {"Breakpoints1": {"value": [0, 1, 3], "dims": [3]}, "Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y2", "type": "Outport", "inputs": ["E"]},
      {"name": "V", "type": "LookupND", "inputs": ["u"], "lookup": {"object": "even"},
       "parameters": {"FirstPoint1": {"value": 1}, "Spacing1": {"value": 4}, "Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y3", "type": "Outport", "inputs": ["V"]},
      {"name": "M", "type": "LookupND", "inputs": ["u"], "lookup": {"object": "missing"},
       "parameters": {"Breakpoints1": {"value": [0, 1, 3], "dims": [3]}, "Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y4", "type": "Outport", "inputs": ["M"]},
      {"name": "T", "type": "LookupND", "inputs": ["u"],
       "parameters": {"Breakpoints1": {"expression": "axes.bp"}, "Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y5", "type": "Outport", "inputs": ["T"]},
      {"name": "F", "type": "LookupND", "inputs": ["u"],
       "parameters": {"Breakpoints1": {"value": [0, 1, 3], "dims": [3]}, "Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y7", "type": "Outport", "inputs": ["F"]},
      {"name": "X", "type": "LookupND", "inputs": ["u"], "parameters": {
        "Breakpoints1": {"expression": "2 * scaled", "value": [0, 2, 6], "dims": [3]},
        "Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y8", "type": "Outport", "inputs": ["X"]},
      {"name": "D", "type": "LookupNDDirect", "inputs": ["u", "u"], "lookup": {"dimensions": 2},
       "parameters": {"Table": {"value": [1, 2, 3, 4, 5, 6], "dims": [3, 2]}}},
      {"name": "y6", "type": "Outport", "inputs": ["D"]}
    ]})");
  const DescribedTable cases[] = {
      {"y1", "Reference", 1, {"R"}},
      // Explicit values that cannot change are fixed, so the axis is evenly spaced.
      {"y2", "Even spacing", 3, {"E"}},
      {"y3", "Even spacing", 2, {"V"}},
      {"y5", "Explicit values", 0, {"T"}},
      {"y6", "Even spacing", 0, {"D", "D"}},
      // Explicit values without an object are fixed too, and so are values computed from one.
      {"y7", "Even spacing", 0, {"F"}},
      {"y8", "Even spacing", 0, {"X"}},
  };
  for (const DescribedTable& expected : cases)
    expectDescribed(build, expected);
  // Without the object its breakpoints are neither fixed nor tunable.
  EXPECT_TRUE(tableFeeding(build.descriptor(), "y4").is_null());

  const nlohmann::json descriptor = build.descriptor();
  const nlohmann::json reference = tableFeeding(descriptor, "y1");
  EXPECT_EQ(reference.count("supportTunableSize"), 0U);
  EXPECT_EQ(reference.at("breakpoints")[0].count("range"), 0U);

  // The object's one axis is described by it, over the range of the values.
  const nlohmann::json explicitAxis = tableFeeding(descriptor, "y2").at("breakpoints")[0];
  EXPECT_EQ(explicitAxis.at("range"), nlohmann::json::parse(R"({"min": "0", "max": "8"})"));
  EXPECT_EQ(explicitAxis.at("unit"), "s");
  EXPECT_EQ(explicitAxis.at("fixAxisMetadata").at("explicitValues"), nlohmann::json::parse("[0, 1, 3]"));

  // From 1 in steps of 4, which an evenly spaced object never takes as a power of two.
  const nlohmann::json evenAxis = tableFeeding(descriptor, "y3").at("breakpoints")[0];
  EXPECT_EQ(evenAxis.at("range"), nlohmann::json::parse(R"({"min": "1", "max": "9"})"));
  EXPECT_EQ(evenAxis.at("fixAxisMetadata").at("spacing"), 4.0);
  EXPECT_EQ(evenAxis.at("fixAxisMetadata").count("powerOfTwo"), 0U);

  // A direct table counts from 0 along each extent.
  const nlohmann::json direct = tableFeeding(descriptor, "y6").at("breakpoints");
  EXPECT_EQ(direct[0].at("range"), nlohmann::json::parse(R"({"min": "0", "max": "2"})"));
  EXPECT_EQ(direct[1].at("range"), nlohmann::json::parse(R"({"min": "0", "max": "1"})"));
  EXPECT_EQ(direct[1].at("fixAxisMetadata").at("spacing"), 1.0);
}

TEST(LookupTableBlock, ATableOrAxisThroughAnInputTakesTheParameterOfTheConstantThatFeedsIt) {
  const TestBuild build(R"({"name": "m",
    "workspace": {
      "axis": {"value": [0, 1, 3], "dims": [3], "storageClass": "ExportedGlobal", "object": {"class": "Vequor.Parameter"}},
      "values": {"value": [4, 5, 6], "dims": [3], "storageClass": "ExportedGlobal", "object": {"class": "Vequor.Parameter"}}
    },
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "axisIn", "type": "Constant", "outputs": [{"dims": [3]}], "parameters": {"Value": {"variable": "axis"}}},
      {"name": "tableIn", "type": "Constant", "outputs": [{"dims": [3]}], "parameters": {"Value": {"variable": "values"}}},
      {"name": "P", "type": "LookupND", "inputs": ["u", "axisIn"], "lookup": {"breakpointPorts": [1]},
       "parameters": {"Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y1", "type": "Outport", "inputs": ["P"]},
      {"name": "T", "type": "LookupND", "inputs": ["u", "tableIn"], "lookup": {"tableFromPort": true},
       "parameters": {"Breakpoints1": {"variable": "axis"}}},
      {"name": "y2", "type": "Outport", "inputs": ["T"]},
      {"name": "S", "type": "LookupND", "inputs": ["u"],
       "parameters": {"Breakpoints1": {"variable": "values"}, "Table": {"variable": "values"}}},
      {"name": "y3", "type": "Outport", "inputs": ["S"]},
      {"name": "inner", "type": "LookupND", "inputs": ["u"], "parameters": {"Breakpoints1": {"variable": "axis"},
       "Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "k", "type": "Gain", "inputs": ["inner"]},
      {"name": "y4", "type": "Outport", "inputs": ["k"]},
      {"name": "copy", "type": "SignalConversion", "inputs": ["axisIn"], "outputs": [{"dims": [3]}],
       "synthesizedReason": 2, "originalBlock": "axisIn", "originalPorts": [1]},
      {"name": "Q", "type": "LookupND", "inputs": ["u", "copy"], "lookup": {"breakpointPorts": [1]},
       "parameters": {"Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y5", "type": "Outport", "inputs": ["Q"]},
      {"name": "scaled", "type": "Gain", "inputs": ["axisIn"], "outputs": [{"dims": [3]}]},
      {"name": "G", "type": "LookupND", "inputs": ["u", "scaled"], "lookup": {"breakpointPorts": [1]},
       "parameters": {"Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y6", "type": "Outport", "inputs": ["G"]},
      {"name": "twice", "type": "LookupND", "inputs": ["u"], "parameters": {"Breakpoints1": {"variable": "axis"},
       "Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y7", "type": "Outport", "inputs": ["twice"]},
      {"name": "y8", "type": "Outport", "inputs": ["twice"]},
      {"name": "chart", "type": "SubSystem", "maskType": "Lumetra", "blocks": [
        {"name": "axisIn", "type": "Constant", "outputs": [{"dims": [3]}], "parameters": {"Value": {"variable": "axis"}}},
        {"name": "out", "type": "Outport", "inputs": ["axisIn"]}]},
      {"name": "C", "type": "LookupND", "inputs": ["u", "chart"], "lookup": {"breakpointPorts": [1]},
       "parameters": {"Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y9", "type": "Outport", "inputs": ["C"]},
      {"name": "hidden", "type": "SignalConversion", "inputs": ["axisIn"], "outputs": [{"dims": [3]}],
       "synthesizedReason": 2},
      {"name": "H", "type": "LookupND", "inputs": ["u", "hidden"], "lookup": {"breakpointPorts": [1]},
       "parameters": {"Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y10", "type": "Outport", "inputs": ["H"]},
      {"name": "sum", "type": "LookupND", "inputs": ["u"], "parameters": {"Breakpoints1": {"variable": "axis"},
       "Table": {"expression": "values + axis", "value": [4, 6, 9], "dims": [3]}}},
      {"name": "y11", "type": "Outport", "inputs": ["sum"]},
      {"name": "shown", "type": "Constant", "outputs": [{"dims": [3]}], "parameters": {"Value": {"variable": "axis"}},
       "synthesizedReason": 78},
      {"name": "V", "type": "LookupND", "inputs": ["u", "shown"], "lookup": {"breakpointPorts": [1]},
       "parameters": {"Table": {"value": [4, 5, 6], "dims": [3]}}},
      {"name": "y12", "type": "Outport", "inputs": ["V"]}
    ]})");
  const nlohmann::json descriptor = build.descriptor();
  // The axis comes through a port from the constant, whose block owns it.
  const nlohmann::json port = tableFeeding(descriptor, "y1").at("breakpoints")[0];
  EXPECT_EQ(port.at("inputPort"), true);
  EXPECT_EQ(port.at("qid"), QIDServiceVQ::getQIDFullString(build.block("axisIn")));
  EXPECT_EQ(port.at("implementation").at("ref"), "Variable axis");
  EXPECT_EQ(port.at("operatingPoint").at("ref"), "DataInterface u");

  const nlohmann::json table = tableFeeding(descriptor, "y2");
  EXPECT_EQ(table.at("inputPort"), true);
  EXPECT_EQ(table.at("implementation").at("ref"), "Variable values");

  // One variable for both the table and its axis: each is described.
  const nlohmann::json shared = tableFeeding(descriptor, "y3");
  EXPECT_EQ(shared.at("implementation").at("ref"), "Variable values");
  EXPECT_EQ(shared.at("breakpoints")[0].at("implementation").at("ref"), "Variable values");

  // A copy that the compile put in stands for the constant that it copies.
  const nlohmann::json copied = tableFeeding(descriptor, "y5").at("breakpoints")[0];
  EXPECT_EQ(copied.at("qid"), QIDServiceVQ::getQIDFullString(build.block("axisIn")));
  EXPECT_EQ(copied.at("implementation").at("ref"), "Variable axis");
  // Breakpoints computed by another block have no description, so neither has their table.
  EXPECT_TRUE(tableFeeding(descriptor, "y6").is_null());
  // A source inside a chart is taken as the chart's port one before the block's own; before a first port there is
  // none, so that axis and its table are not described.
  EXPECT_TRUE(tableFeeding(descriptor, "y9").is_null());
  // Nor has an axis copied by a block that the compile put in for none that is drawn.
  EXPECT_TRUE(tableFeeding(descriptor, "y10").is_null());
  // Nor a table computed from two variables, which no one variable holds.
  EXPECT_TRUE(tableFeeding(descriptor, "y11").is_null());
  // A constant that the compile put in and the map shows, standing for no drawn block, owns the axis itself.
  const nlohmann::json inserted = tableFeeding(descriptor, "y12").at("breakpoints")[0];
  EXPECT_EQ(inserted.at("qid"), QIDServiceVQ::getQIDFullString(build.block("shown")));
  EXPECT_EQ(inserted.at("implementation").at("ref"), "Variable axis");

  // An output that feeds another block, or two Outports, is not one that the descriptor describes.
  std::size_t described = 0;
  for (const nlohmann::json& entry : tablesOf(descriptor))
    described += entry.contains("output") ? 1 : 0;
  EXPECT_EQ(tablesOf(descriptor).size(), 7U);
  EXPECT_EQ(described, 5U);
}

} // namespace
} // namespace test
