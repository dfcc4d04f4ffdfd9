/*
 * Checks how generated data is named and reached: which identifier and interface name describe a
 * block's output, which outputs of a Model block are states, and when an element type counts as
 * mapped to access functions. Each test compiles a small model from JSON-like text and then
 * queries the VQCG functions directly. The builds are local to their tests, so one model can be
 * changed without touching the other tests.
 */
#include "vqcg_impl/elements/ModelDataRecordHandler.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "support/TestBuild.h"
#include "vqcg_impl/data_records/DataHandlers.h"

#include <fmt/format.h>

namespace test {
namespace {

TEST(ModelDataRecordHandler, NamesTheChartOfDataInsideItAndTheDrawnBlockOfOtherData) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "chart", "type": "SubSystem", "code": "auto", "maskType": "Lumetra", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["g"]}]},
    {"name": "k", "type": "Gain", "inputs": ["chart"]},
    {"name": "y", "type": "Outport", "inputs": ["k"]}])",
                        Phase::Compiled);
  const auto handlerOf = [&](std::string_view path) {
    const VQBlock* block = build.block(path);
    // The wrapper is made for the same block whose first output port finds the record, and its
    // ownership moves into the handler.
    return VQCG::BlockOutputDataHandler(
        build.model()->getZVBContext(), build.compiled()->blockIO.find(block->getOutputPort(0)), /*recordIndex=*/0,
        /*portIndex=*/0, std::make_unique<VQCG::BlockImpl>(block), /*hereDefined=*/false);
  };
  // The gain sits in the subsystem with the mask type Lumetra, and both answers name that
  // subsystem: the identifier is the one of `chart`, not of `chart/g`.
  const VQCG::BlockOutputDataHandler inside = handlerOf("chart/g");
  EXPECT_EQ(inside.getQID(), QIDServiceVQ::getQIDFullString(build.block("chart")));
  EXPECT_EQ(inside.getDataInterfaceName(), "chart");

  // `k` reads the chart's output but stands beside it at the root. Being connected to a chart does
  // not lend a block the chart's name; lying inside it does.
  const VQCG::BlockOutputDataHandler outside = handlerOf("k");
  EXPECT_EQ(outside.getQID(), QIDServiceVQ::getQIDFullString(build.block("k")));
  EXPECT_EQ(outside.getDataInterfaceName(), "k");
  EXPECT_EQ(outside.getTypeQualifierString(), "");
}

TEST(ModelDataRecordHandler, TakesTheStatesAmongTheOutputsOfAModelBlockFromTheReferencedModel) {
  // The Model block declares its own two outputs empty, so only the `isState` of the referenced
  // model's second output can make port 1 a state. Ports count from zero.
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "ref", "type": "ModelReference", "inputs": ["u"], "outputs": [{}, {}],
     "referencedModel": {"outputs": [{}, {"isState": true}]}},
    {"name": "y", "type": "Outport", "inputs": ["ref"]},
    {"name": "z", "type": "Outport", "inputs": [{"block": "ref", "port": 1}]}])",
                        Phase::Compiled);
  EXPECT_FALSE(VQCG::getModelRefBlockOutputPortIsState(build.block("ref"), 0));
  EXPECT_TRUE(VQCG::getModelRefBlockOutputPortIsState(build.block("ref"), 1));
  // Past the ports that the referenced model describes, and for any other block.
  EXPECT_FALSE(VQCG::getModelRefBlockOutputPortIsState(build.block("ref"), 2));
  EXPECT_FALSE(VQCG::getModelRefBlockOutputPortIsState(build.block("u"), 0));
}

/// An element type whose default storage class is a legacy one packaged as access functions is reached through them,
/// whatever its own data interface says about access.
TEST(ModelDataRecordHandler, AnElementIsMappedToAccessFunctionsByTheLegacyClassOfItsDefault) {
  // Internal is the only element type with a default here, so the same model also serves the
  // negative case with Outputs. The mapping refers to the class by its name, as the class is given
  // no uuid.
  const TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Calls", "isLegacy": true, "className": "GetSet",
                                       "packaging": "AccessFunction", "getFunction": "get_$N", "setFunction": "put_$N",
                                       "headerFile": "calls.h"}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Calls"}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})",
                        Phase::Compiled);
  // A default-constructed interface brings no access functions of its own, which leaves the
  // default of the element type to decide in all the calls below.
  const ZVB_CORE::CoderDI noAccess;
  EXPECT_TRUE(VQCG::isElementMappedToGetSetOrElementWiseAccessFunc(&noAccess, build.model(), "Internal"));
  EXPECT_FALSE(VQCG::isElementMappedToGetSetOrElementWiseAccessFunc(&noAccess, build.model(), "Outputs"));

  // With neither a dictionary nor a mapping there is no default to find, and the answer is a plain
  // false.
  const TestBuild plain(kPassThroughBlocks, Phase::Compiled);
  EXPECT_FALSE(VQCG::isElementMappedToGetSetOrElementWiseAccessFunc(&noAccess, plain.model(), "Internal"));
  // A default that is a group of the model's own names no class of the dictionary.
  const TestBuild grouped(std::string(kPassThroughBlocks) +
                              R"(, "coderGroups": {"groups": [{"name": "g"}], "defaults": {"GroupInternal": "g"}})",
                          Phase::Compiled);
  EXPECT_FALSE(VQCG::isElementMappedToGetSetOrElementWiseAccessFunc(&noAccess, grouped.model(), "Internal"));
}

// Data that its own access functions hand over by a pointer, with no buffer between, is reached through them.
TEST(ModelDataRecordHandler, AnElementReachedThroughAPointerWithoutALatchIsMappedToAccessFunctions) {
  // Only the answer leaves the lambda, because the build ends with it. Braces in the text are
  // doubled since fmt::format would take single ones for placeholders; the lone pair receives the
  // mode.
  const auto mappedFor = [](std::string_view mode) {
    const TestBuild build(fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}},
      "dictionary": {{"storageClasses": [{{"name": "Ref", "uuid": "ref", "dataAccess": "Function",
        "implementations": {{"Any": {{"type": "AccessMethod"}}}}, "accessMethod": {{"accessInterface": "None",
        "accessMode": "{}", "getNamingRule": "get_$N", "setNamingRule": "set_$N"}}}}]}},
      "codeMapping": {{"defaults": {{"Inputs": {{"storageClass": "ref"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["u"]}}]}})",
                                      mode),
                          Phase::Compiled);
    // The interface is the one of the signal of `u`, to which the Inputs default applies, unlike
    // the empty interface in the test above. This mapping selects the class by its uuid `ref`, not
    // by its name `Ref`.
    return VQCG::isElementMappedToGetSetOrElementWiseAccessFunc(GetCoderDIForSignal(build.block("u"), 0), build.model(),
                                                                "Inputs");
  };
  EXPECT_TRUE(mappedFor("Pointer"));
  // Handed over by value, it is not: only data without functions of its own can take its default's.
  EXPECT_FALSE(mappedFor("Value"));
}

} // namespace
} // namespace test
