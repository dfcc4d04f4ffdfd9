// The identifiers that a record-file run chooses for blocks, buffers, work vectors, parameters, arguments and the
// functions and data structures of systems.

#include "build/records/RecordRun.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/diagram/BlockIO.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/NameSpace.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace test {
namespace {

// The reference points into the compiled model, so the build must outlive it, and the port must be
// one that has an entry in the block I/O table.
const vqBlockIOBuffer& bufferOf(const TestBuild& build, std::string_view block, int port) {
  return *build.compiled()->blockIO.find(build.block(block)->getOutputPort(port));
}

/// The identifier of the parameter table's element that the block uses.
std::string parameterIdentifier(const TestBuild& build, std::string_view block) {
  // Walks from the table's elements to the blocks that use them. A pooled element lists several
  // blocks, so two blocks can yield the same identifier; for a block with several parameters the
  // first element found counts.
  for (const vqAggParamTableEl& element : build.compiled()->getParamRefTable()->table)
    for (const vqParamRefNode& use : element.bRefList)
      if (use.block == build.block(block))
        return element.identifier;
  // ADD_FAILURE records the problem but does not leave the function, so an empty name is returned
  // for the caller's comparison.
  ADD_FAILURE() << "no element of " << block;
  return {};
}

// Valid while the build lives, and only for a subsystem that has comp info.
const zvbCompInfo& systemOf(const TestBuild& build, std::string_view subsystem) {
  return *build.subsystem(subsystem)->GetSubsystemCompInfo()->getZvbCompInfo();
}

TEST(BlockDataNames, NameWhatTheUserLeftUnnamedAfterItsBlock) {
  // The five work vectors of "Delay" stand for five cases: nothing given, a name, an identifier,
  // an empty name, and an identifier with a storage class of its own. "Chart" has a mask type,
  // which the names of its inner signals and its own identifier depend on.
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "Gain1", "type": "Split", "inputs": ["u"], "outputs": [{}, {}]},
      {"name": "Delay", "type": "UnitDelay", "inputs": [{"block": "Gain1", "port": 1}],
       "dworks": [{}, {"name": "DSTATE"}, {"identifier": "kept"}, {"name": ""},
                  {"identifier": "shared", "storageClass": "ExportedGlobal"}]},
      {"name": "Chart", "type": "SubSystem", "code": "auto", "maskType": "Lumetra", "inputs": ["Delay"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "sp", "type": "Split", "inputs": ["in"], "outputs": [{}, {}]},
        {"name": "f", "type": "SubSystem", "code": "inline", "inputs": ["sp"], "blocks": [
          {"name": "speed", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["speed"]}]},
        {"name": "t", "type": "Terminator", "inputs": [{"block": "sp", "port": 1}]},
        {"name": "out", "type": "Outport", "inputs": ["f"]}]},
      {"name": "s", "type": "Sum", "inputs": ["Chart", "Gain1"]},
      {"name": "k", "type": "Gain", "inputs": ["s"], "outputs": [{"label": "level", "storageClass": "ModelDefault"}]},
      {"name": "y", "type": "Outport", "inputs": ["k"]}])",
                        Phase::Named);
  // Inside a chart, an output that enters one subsystem goes by that subsystem's Inport.
  EXPECT_EQ(bufferOf(build, "Chart/sp", 0).name, "rtb_speed");
  // This output ends in a Terminator and enters no subsystem, so it falls back to the block's name
  // and the port counted from 1: "rtb_" + "sp" + "_o2".
  EXPECT_EQ(bufferOf(build, "Chart/sp", 1).name, "rtb_sp_o2");
  // A signal that keeps its name keeps it as it stands.
  EXPECT_EQ(bufferOf(build, "k", 0).name, "level");
  // Local buffers take the rule "rtb_$N$M".
  EXPECT_EQ(bufferOf(build, "Gain1", 0).name, "rtb_Gain1_o1");
  EXPECT_EQ(bufferOf(build, "Gain1", 1).name, "rtb_Gain1_o2");
  const VQBlock* delay = build.block("Delay");
  // The number is the position counted from 1, so work vector 0 without a name becomes DWORK1 and,
  // further down, work vector 3 becomes DWORK4.
  EXPECT_EQ(delay->getCompDWork(0).identifier, "Delay_DWORK1");
  EXPECT_EQ(delay->getCompDWork(1).identifier, "Delay_DSTATE");
  // An identifier given by the user is not prefixed with the block's name, unlike the name DSTATE
  // before it.
  EXPECT_EQ(delay->getCompDWork(2).identifier, "kept");
  // Without a name, by its position; one of a storage class of its own keeps its identifier outside the system.
  EXPECT_EQ(delay->getCompDWork(3).identifier, "Delay_DWORK4");
  EXPECT_EQ(delay->getCompDWork(4).identifier, "shared");
  // The masked chart gets the prefix "lm_", while an ordinary block such as "u" goes by its bare
  // name.
  EXPECT_EQ(build.block("Chart")->getCompZVBIdentifier(), "lm_Chart");
  EXPECT_EQ(build.block("u")->getCompZVBIdentifier(), "u");
}

TEST(BlockDataNames, BelowAFurtherInstanceOfReusedCodeNoSystemTakesANameOfItsOwn) {
  // a1 and a2 share one function, and so do the systems inside them; those inside a2 are called only from within a2,
  // so none of them takes a name of its own.
  const std::string_view function =
      R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}},
      {{"name": "b", "type": "SubSystem", "code": "reusable", "inputs": ["in"], "blocks": [{{"name": "i", "type": "Inport"}},
        {{"name": "c", "type": "SubSystem", "code": "reusable", "inputs": ["i"], "blocks": [{{"name": "j", "type": "Inport"}},
          {{"name": "k", "type": "Gain", "inputs": ["j"]}}, {{"name": "o", "type": "Outport", "inputs": ["k"]}}]}},
        {{"name": "o", "type": "Outport", "inputs": ["c"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["b"]}}]}})";
  // The braces are unescaped once per call. The inner calls turn the doubled braces of the
  // function into plain JSON, and the outer call inserts that result as an argument, whose braces
  // it does not read again.
  const TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}}, {}, {},
      {{"name": "y1", "type": "Outport", "inputs": ["a1"]}}, {{"name": "y2", "type": "Outport", "inputs": ["a2"]}}])",
                                    fmt::format(fmt::runtime(function), "a1"),
                                    fmt::format(fmt::runtime(function), "a2")),
                        Phase::Named);
  // An empty name means that the system has no identifier of its own. "a2" itself is still named;
  // only what lies below it is not.
  const std::pair<std::string_view, std::string_view> kNames[] = {{"a1", "a1"}, {"a1/b", "b"}, {"a1/b/c", "c"},
                                                                  {"a2", "a2"}, {"a2/b", ""},  {"a2/b/c", ""}};
  for (const auto& [path, name] : kNames)
    EXPECT_EQ(build.block(path)->getCompZVBIdentifier(), name) << path;
}

TEST(BlockDataNames, BelowAFurtherInstanceOfReusedCodeASystemCalledFromBesideItsParentTakesANameOfItsOwn) {
  // gs calls fc beside it. Where the engine lets gs share its code, a1 and a2 share one function; fc's first caller
  // is not a2, through which it is reached, so a2's fc is named, and gs, called by none, is not.
  const auto model = [](std::string_view facts) {
    // Two placeholders: the first is the subsystem's name, the second extra facts for "gs". The
    // facts start with a comma because they follow the "code" member.
    constexpr std::string_view kFunction =
        R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "gs", "type": "SubSystem", "code": "inline"{}, "blocks": [
          {{"name": "gen", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
          {{"name": "o", "type": "Outport", "inputs": ["gen"]}}]}},
        {{"name": "fc", "type": "SubSystem", "code": "inline", "subsystemType": "FunctionCall", "inputs": ["in", "gs"],
         "blocks": [{{"name": "x", "type": "Inport"}}, {{"name": "call", "type": "TriggerPort", "outputs": []}},
          {{"name": "k", "type": "Gain", "inputs": ["x"]}}, {{"name": "y", "type": "Outport", "inputs": ["k"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["fc"]}}]}})";
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}}, {}, {},
        {{"name": "y1", "type": "Outport", "inputs": ["a1"]}}, {{"name": "y2", "type": "Outport", "inputs": ["a2"]}}])",
                       fmt::format(fmt::runtime(kFunction), "a1", facts),
                       fmt::format(fmt::runtime(kFunction), "a2", facts));
  };
  // With "unique" set to false for "gs" in both copies, nothing ties the call generator to its
  // place.
  const TestBuild build(model(R"(, "system": {"unique": false})"), Phase::Named);
  // The names below say something only if "a2" really shares the function of "a1", so this is
  // checked first.
  ASSERT_TRUE(gcg_SubsystemNode(build.subsystem("a2"))->isFurtherInstance());
  // "fc" occurs twice as an identifier, once under each parent, whereas "gs" occurs only under
  // "a1".
  const std::pair<std::string_view, std::string_view> kNames[] = {
      {"a1/gs", "gs"}, {"a1/fc", "fc"}, {"a2/gs", ""}, {"a2/fc", "fc"}};
  for (const auto& [path, name] : kNames)
    EXPECT_EQ(build.block(path)->getCompZVBIdentifier(), name) << path;

  // Otherwise the call ties gs to its place, and each of a1 and a2 has a function of its own.
  const TestBuild tied(model(""), Phase::Compiled);
  EXPECT_TRUE(tied.subsystem("a2/gs")->GetSubsystemCompInfo()->isUnique());
  EXPECT_FALSE(gcg_SubsystemNode(tied.subsystem("a2"))->isFurtherInstance());

  // A callable function shares its code with no other, whatever the file says.
  nlohmann::json callable = nlohmann::json::parse(fmt::format("{{\"name\": \"m\", {}}}", kCallingFBlocks));
  // Block 1 is the callable function, as the path "$.blocks[1]" in the expected message shows. The
  // fact is refused while loading, so no build is made.
  callable["blocks"][1]["system"] = {{"unique", false}};
  EXPECT_THAT(loadErrorOf(callable.dump()),
              testing::HasSubstr("$.blocks[1].system.unique: a callable function shares its code with no other"));
}

TEST(BlockDataNames, OfAModelBlockFollowTheInstanceRuleOfItsModelsSelfGroup) {
  // The argument becomes the single entry in the list of the referenced model's coder groups, and
  // the name is returned by value because the build ends with the call.
  const auto identifierOf = [](std::string_view groups) {
    const TestBuild build(fmt::format(R"("coderGroups": {{"referencedModels": {{"child": [{}]}}}}, "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "mb", "type": "ModelReference", "inputs": ["u"], "referencedModel": {{"name": "child"}}}},
        {{"name": "y", "type": "Outport", "inputs": ["mb"]}}])",
                                      groups),
                          Phase::Named);
    return build.block("mb")->getCompZVBIdentifier();
  };
  // "$N" is the block's name, so "mb" under the rule "$N_inst" gives "mb_inst".
  EXPECT_EQ(identifierOf(R"({"name": "_self", "selfCategory": 4, "instanceNamingRule": "$N_inst"})"), "mb_inst");
  // Without a self group the block is named as any other.
  EXPECT_EQ(identifierOf(R"({"name": "shared", "instanceNamingRule": "$N_inst"})"), "mb");
}

TEST(BlockDataNames, OfConstantBuffersLeaveFourCharactersOfTheLimit) {
  // Both names have 16 characters against a limit of 12. The constant's buffer keeps 12 - 4 = 8 of
  // them, "abcdefgh", and the gain's buffer keeps the full 12.
  const TestBuild build(R"("settings": {"maxIdLength": 12, "localBlockOutputs": false}, "blocks": [
      {"name": "u", "type": "Inport"}, {"name": "abcdefghijklmnop", "type": "Constant", "rate": "constant"},
      {"name": "ABCDEFGHIJKLMNOP", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
      {"name": "s", "type": "Sum", "inputs": ["abcdefghijklmnop", "ABCDEFGHIJKLMNOP"]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}])",
                        Phase::Named);
  // Makes sure that the block really landed in the constant section; otherwise the shorter cut
  // would have no cause that the test knows of.
  EXPECT_EQ(bufferOf(build, "abcdefghijklmnop", 0).section, BufferSection::Constant);
  EXPECT_EQ(bufferOf(build, "abcdefghijklmnop", 0).name, "abcdefgh");
  EXPECT_EQ(bufferOf(build, "ABCDEFGHIJKLMNOP", 0).name, "ABCDEFGHIJKL");
}

TEST(BlockDataNames, OfAnAutosarModelAreTheOnesItsMappingGives) {
  nlohmann::json model = nlohmann::json::parse(example("autosar"));
  // The entries are edited by index: the example's first mapped signal belongs to "error" and its
  // first mapped state to "integral", the blocks read back below.
  model["autosarMapping"]["signals"][0]["identifier"] = "arError";
  model["autosarMapping"]["states"][0]["identifier"] = "arIntegral";
  const TestBuild build(model.dump(), Phase::Named);
  EXPECT_EQ(build.compiled()->blockIO.find(build.block("error")->getOutputPort(0))->name, "arError");
  EXPECT_EQ(build.block("integral")->getCompDWork(0).identifier, "arIntegral");
}

/// A data store that the engine made for a model variable is mapped through that variable; one whose variable the
/// model does not have is mapped by nothing and keeps its own name.
TEST(BlockDataNames, OfASynthesizedDataStoreAreMappedThroughItsVariable) {
  // Both data stores have the same synthesized reason. They differ in the workspace, which has a
  // variable "kept" but none called "orphan", and only "kept" has an entry in the mapping.
  const TestBuild build(R"("settings": {"autosar": true, "embeddedTarget": true},
    "workspace": {"kept": {"value": 0}},
    "autosarMapping": {"synthesizedDataStores": {"kept": {"identifier": "arKept"}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "kept", "type": "DataStoreMemory", "synthesizedReason": 3},
      {"name": "orphan", "type": "DataStoreMemory", "synthesizedReason": 3},
      {"name": "w", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "kept"}},
      {"name": "v", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "orphan"}},
      {"name": "r", "type": "DataStoreRead", "dataStore": {"memory": "kept"}},
      {"name": "q", "type": "DataStoreRead", "dataStore": {"memory": "orphan"}},
      {"name": "y", "type": "Outport", "inputs": ["r"]}, {"name": "z", "type": "Outport", "inputs": ["q"]}])",
                        Phase::Named);
  // The mapping's identifier replaces the store's name because the variable "kept" leads to the
  // entry.
  EXPECT_EQ(build.block("kept")->getCompDWork(0).identifier, "arKept");
  EXPECT_EQ(build.block("orphan")->getCompDWork(0).identifier, "orphan");
}

TEST(ParameterNames, ComeFromTheBlockTheirPoolOrTheirPosition) {
  // Seven gains in a chain with the values 3, 3, 4, 4, 5, 6 and 7: two pairs that can be pooled
  // and three values that occur once. The placeholder at the end takes the settings of a case.
  constexpr std::string_view kGains = R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 3}}}}}},
      {{"name": "b", "type": "Gain", "inputs": ["a"], "parameters": {{"Gain": {{"value": 3}}}}}},
      {{"name": "c", "type": "Gain", "inputs": ["b"], "parameters": {{"Gain": {{"value": 4}}}}}},
      {{"name": "d", "type": "Gain", "inputs": ["c"], "parameters": {{"Gain": {{"value": 4}}}}}},
      {{"name": "Amp_", "type": "Gain", "inputs": ["d"], "parameters": {{"Gain": {{"value": 5}}}}}},
      {{"name": "e", "type": "Gain", "inputs": ["Amp_"], "parameters": {{"Gain": {{"value": 6, "codeName": "K",
        "identity": {{"explicitIdentifier": "eGain"}}}}}}}},
      {{"name": "f", "type": "Gain", "inputs": ["e"], "parameters": {{"Gain": {{"value": 7, "codeName": " "}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["f"]}}], {})";
  // The identifiers stand in the order of the chain. "a" and "Gain" join as "a_Gain", but "Amp_"
  // already ends in an underscore and gives "Amp_Gain". The gain "f" has a blank code name, so its
  // place in the block, counted from 0, makes "f__p0".
  const struct {
    std::string_view settings;
    std::vector<std::string> identifiers;
  } cases[] = {
      // A parameter's name in code stands for its name; a blank one for its place in the block.
      {R"("settings": {})", {"a_Gain", "b_Gain", "c_Gain", "d_Gain", "Amp_Gain", "e_K", "f__p0"}},
      // Equal values pool; the run counts its pools.
      {R"("settings": {"parameterTuning": "Inlined"})",
       {"pooled1", "pooled1", "pooled2", "pooled2", "Amp_Gain", "e_K", "f__p0"}},
      {R"("recordFile": {"useAcceleratorIds": true})", {"P_0", "P_1", "P_2", "P_3", "P_4", "P_5", "P_6"}},
      // Where the user may name block parameters, the identifier given replaces the one made from the block.
      {R"("features": {"InstSharedBlockParam": 1})",
       {"a_Gain", "b_Gain", "c_Gain", "d_Gain", "Amp_Gain", "eGain", "f__p0"}},
  };
  for (const auto& [settings, identifiers] : cases) {
    const TestBuild build(fmt::format(kGains, settings), Phase::Named);
    // Collects the names of the whole chain before comparing, so that a mismatch shows the full
    // list and not just the first difference.
    std::vector<std::string> named;
    for (const std::string_view block : {"a", "b", "c", "d", "Amp_", "e", "f"})
      named.push_back(parameterIdentifier(build, block));
    EXPECT_EQ(named, identifiers) << settings;
  }
}

TEST(ArgumentNames, ComeFromThePortsAndMaskOfTheFunction) {
  // "$I" becomes "u" for an input and "y" for an output, and "$N" is the port's name, which gives
  // "u_in" and "y_out".
  const TestBuild build(R"("settings": {"argumentRule": "$I_$N"}, "blocks": [{"name": "u", "type": "Inport"},
      {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "parameters": {"K": {"value": 2}},
       "blocks": [{"name": "in", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "K"}}},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["r"]}])",
                        Phase::Named);
  const bdCompInfo* system = build.subsystem("r")->GetSubsystemCompInfo();
  const compCanonicalIO& io = *system->getCanonicalIO();
  // The sizes are asserted before the elements are read, because indexing an empty list would be
  // undefined.
  ASSERT_EQ(io.inputs.size(), 1u);
  ASSERT_EQ(io.outputs.size(), 1u);
  EXPECT_EQ(io.inputs[0].identifier, "u_in");
  EXPECT_EQ(io.outputs[0].identifier, "y_out");
  ASSERT_NE(system->canonicalPrm, nullptr);
  // The gain inside refers to the mask parameter K and not to a value, so K itself becomes the
  // argument, with "rtp_" in front.
  EXPECT_EQ(system->canonicalPrm->getArgDefs().at(0).identifier, "rtp_K");
}

// The code of a reusable function serves every instance, so a store of the model that it reads reaches it as an
// argument, named after what the blocks inside call the store, or else after the store's variable; a store in exported
// storage is reached by its own name. The record of the function's definition lists the argument.
TEST(ArgumentNames, OfAStoreOutsideAReusableFunctionComeFromItsNameInsideOrItsVariable) {
  // The alias is raw JSON with its own leading comma, inserted behind the subsystem's inputs; the
  // empty text runs the same model without one.
  for (const std::string_view alias : {"", R"(, "dataStoreAliases": {"A": "level"})"}) {
    TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "store", "type": "DataStoreMemory", "dataStore": {{"name": "A"}},
         "dworks": [{{"name": "DSM", "type": "double", "width": 1}}], "parameters": {{"InitialValue": {{"value": 1}}}}}},
        {{"name": "shared", "type": "DataStoreMemory", "parameters": {{"InitialValue": {{"value": 2}}}},
         "dworks": [{{"name": "DSM", "type": "double", "width": 1, "storageClass": "ExportedGlobal"}}]}},
        {{"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"]{}, "blocks": [
          {{"name": "x", "type": "Inport"}},
          {{"name": "read", "type": "DataStoreRead", "dataStore": {{"memory": "store"}}}},
          {{"name": "other", "type": "DataStoreRead", "dataStore": {{"memory": "shared"}}}},
          {{"name": "s", "type": "Sum", "inputs": ["x", "read", "other"]}},
          {{"name": "write", "type": "DataStoreWrite", "inputs": ["s"], "outputs": [], "dataStore": {{"memory": "store"}}}},
          {{"name": "y", "type": "Outport", "inputs": ["s"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["r"]}}])",
                                alias));
    const bdCompInfo* system = build.subsystem("r")->GetSubsystemCompInfo();
    // The store is both read and written inside the function but counts once. "shared", in
    // exported storage, is read there too and does not appear.
    ASSERT_EQ(system->getNumDWorksCrossSysBound(), 1) << alias;
    EXPECT_EQ(system->getDWorksCrossSysBound()[0].block, build.block("store"));
    // The variable of the store is "A"; with the alias the blocks inside call it "level", and that
    // name wins.
    const std::string name = alias.empty() ? "rtd_A" : "rtd_level";

    // The argument is looked up again in the written records, under the system's path, so the
    // model in memory and its record are both checked.
    const std::vector<const Record*> arguments =
        build.records().find("System", "Name", "<Root>/r").descendants("CanonicalDWorkArgDef");
    ASSERT_EQ(arguments.size(), 1u);
    const Record& argument = *arguments.front();
    EXPECT_EQ(argument["ArgSrc"], "D0");
    EXPECT_EQ(argument["Identifier"], name);
    // The record points back to the store by the index of its work vector's record, not by name.
    EXPECT_EQ(argument["FirstSignalSrc"], std::to_string(build.block("store")->getCompDWorkRecordIndex(0)));
  }
}

// A function that cannot be reused is named before the model's own data, so a store whose work vector has no
// identifier reaches it by the work vector's name, and without a name either by the name of any work vector.
TEST(ArgumentNames, OfAStoreWithoutANameOfItsOwnAreThoseOfAnyWorkVector) {
  // The pairs hold the work vector's name and the argument expected for it. The empty name falls
  // back to the general "DWORK".
  const std::pair<std::string_view, std::string_view> kCases[] = {{"", "rtd_DWORK"}, {"level", "rtd_level"}};
  for (const auto& [dworkName, identifier] : kCases) {
    // The identifier of the work vector is a blank, so it offers no usable name, and
    // "cannotBeReused" brings the function into the early naming that the case is about.
    const TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "store", "type": "DataStoreMemory", "parameters": {{"InitialValue": {{"value": 1}}}},
         "dworks": [{{"name": "{}", "identifier": " ", "type": "double", "width": 1}}]}},
        {{"name": "r", "type": "SubSystem", "code": "reusable", "system": {{"cannotBeReused": true}}, "inputs": ["u"],
         "blocks": [{{"name": "x", "type": "Inport"}},
          {{"name": "read", "type": "DataStoreRead", "dataStore": {{"memory": "store"}}}},
          {{"name": "s", "type": "Sum", "inputs": ["x", "read"]}}, {{"name": "y", "type": "Outport", "inputs": ["s"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["r"]}}])",
                                      dworkName),
                          Phase::Named);
    // ElementsAre also fixes the number of entries: the function has this one work-vector argument
    // and no other.
    EXPECT_THAT(build.subsystem("r")->GetSubsystemCompInfo()->getDworkIdRec(), testing::ElementsAre(identifier))
        << dworkName;
  }
}

// What a callable function's reader takes beside an argument is an input of the function too, named after the Inport
// that its whole signal comes from, else after the nearest signal name or Inport on the way up through virtual blocks,
// else by its position.
TEST(ArgumentNames, OfAnInputFromInsideAFunctionComeFromItsInportOrTheSignalNameUpstream) {
  // The Mux "all" gathers seven signals, and its input order is the order of the function's inputs
  // in the expectations. Six of them come from blocks other than the argument "a". The placeholder
  // adds facts to "f".
  constexpr std::string_view kModel =
      R"("blocks": [{{"name": "in0", "type": "Inport"}}, {{"name": "in1", "type": "Inport"}},
      {{"name": "in2", "type": "Inport", "outputs": [{{"dims": [2]}}]}},
      {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
       "callableFunctionIsGlobal": true, "inputs": ["in1", "in2"]{}, "blocks": [
        {{"name": "p", "type": "Inport"}}, {{"name": "q", "type": "Inport", "outputs": [{{"dims": [2]}}]}},
        {{"name": "a", "type": "ArgIn", "argumentName": "x", "outputs": [{{"label": "level"}}]}},
        {{"name": "c", "type": "Constant"}},
        {{"name": "vs", "type": "SubSystem", "inputs": ["a"], "blocks": [{{"name": "i", "type": "Inport"}},
          {{"name": "o", "type": "Outport", "inputs": ["i"]}}]}},
        {{"name": "up", "type": "Gain", "inputs": ["vs"]}},
        {{"name": "fromPort", "type": "Gain", "inputs": ["p"]}},
        {{"name": "cut", "type": "Demux", "virtual": true, "inputs": ["q"], "outputs": [{{"dims": [1]}}, {{"dims": [1]}}]}},
        {{"name": "half", "type": "Gain", "inputs": ["cut"]}},
        {{"name": "bare", "type": "Gain", "inputs": ["c"]}},
        {{"name": "at", "type": "SubSystem", "code": "inline", "inputs": ["p"], "blocks": [{{"name": "ai", "type": "Inport"}},
          {{"name": "ag", "type": "Gain", "inputs": ["ai"]}}, {{"name": "ao", "type": "Outport", "inputs": ["ag"]}}]}},
        {{"name": "past", "type": "Gain", "inputs": ["at"]}},
        {{"name": "all", "type": "Mux", "virtual": true, "inputs": ["a", "up", "fromPort", "half", "bare", "past", "at"],
         "outputs": [{{"dims": [7]}}]}},
        {{"name": "t", "type": "Gain", "inputs": ["all"], "outputs": [{{"dims": [7]}}]}},
        {{"name": "y", "type": "ArgOut", "argumentName": "w", "inputs": ["t"]}}]}},
      {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"], "outputs": [{{"dims": [7]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["call"]}}])";
  // In the first case "a" gives its argument name x. "up" finds the label "level" behind the
  // virtual subsystem, "fromPort" takes the whole of p, and "half" finds q behind the Demux.
  // "bare" is fed by a constant and has no name upstream, so its position, counted from 0, makes
  // "rtu_4".
  const std::pair<std::string_view, std::vector<std::string>> kCases[] = {
      // Half of q is no whole signal of it, but q is the nearest name upstream. The walk stops at the edge of the
      // atomic subsystem, from outside at its output and from inside at its Inport, so p beyond that edge names
      // neither.
      {"", {"rtu_x", "rtu_level", "rtu_p", "rtu_q", "rtu_4", "rtu_5", "rtu_6"}},
      // Numbered names leave out all that lies inside.
      {R"(, "numberedInputNames": true)", {"rtu_x", "rtu_1", "rtu_2", "rtu_3", "rtu_4", "rtu_5", "rtu_6"}}};
  // Sources and identifiers are collected separately, since the facts may change the names but
  // must leave the sources and their order as they are.
  for (const auto& [facts, expected] : kCases) {
    const TestBuild build(fmt::format(fmt::runtime(kModel), facts), Phase::Named);
    std::vector<std::string> sources;
    std::vector<std::string> identifiers;
    for (const compCanonicalIO::Input& input : build.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO()->inputs) {
      sources.push_back(input.source.getBlock()->getName());
      identifiers.push_back(input.identifier);
    }
    // The last source is "ag", the gain inside the atomic subsystem, although the Mux is connected
    // to "at": the signal is traced to the block that computes it.
    EXPECT_THAT(sources, testing::ElementsAre("a", "up", "fromPort", "half", "bare", "past", "ag")) << facts;
    EXPECT_EQ(identifiers, expected) << facts;
  }
}

TEST(SystemFcnNames, AFunctionOfALibraryBlockAlreadyNamedGoesByItsOwnBlock) {
  // The placeholders are numbered, {0} for the name and {1} for the gain. The differing gains give
  // each copy its own function, while both refer to the same library block.
  constexpr std::string_view kFilter = R"({{"name": "{0}", "type": "SubSystem", "code": "reusable",
      "referenceBlock": "lib/filt", "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"value": {1}}}}}}},
        {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}})";
  // The function rule consists of "$N" alone, so it adds nothing that could tell two functions
  // with the same name apart.
  const TestBuild build(fmt::format(R"("settings": {{"functionRule": "$N"}}, "blocks": [
      {{"name": "u", "type": "Inport"}}, {}, {},
      {{"name": "y", "type": "Outport", "inputs": ["r1"]}}, {{"name": "z", "type": "Outport", "inputs": ["r2"]}}])",
                                    fmt::format(kFilter, "r1", 2), fmt::format(kFilter, "r2", 3)),
                        Phase::Named);
  // The first copy takes the last part of "lib/filt". The second finds "filt" in use and goes by
  // its own block, "r2".
  EXPECT_EQ(systemOf(build, "r1").functionName, "filt");
  EXPECT_EQ(systemOf(build, "r2").functionName, "r2");
}

TEST(SystemFcnNames, ATakenUserNameOfAForEachFunctionIsRefusedOnlyForRowMajorModels) {
  // Both subsystems ask for the function name "f" but multiply by different values, so one
  // function cannot serve both.
  constexpr std::string_view kForEach = R"({{"name": "{0}", "type": "SubSystem", "code": "reusable",
      "functionNameOption": "UserSpecified", "functionName": "f", "inputs": ["u"],
      "forEach": {{"iterations": 4, "partitionedInputs": [0]}}, "outputs": [{{"dims": [4]}}], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"value": {1}}}}}}},
        {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}})";
  const std::string blocks = fmt::format(R"("blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
      {}, {}, {{"name": "y", "type": "Outport", "inputs": ["a"]}}, {{"name": "z", "type": "Outport", "inputs": ["b"]}}])",
                                         fmt::format(kForEach, "a", 2), fmt::format(kForEach, "b", 3));
  // The row-major fact is put in front of the same blocks, which makes it the only difference
  // between the two builds.
  const Refusal rowMajor = refusalOf(R"("irContext": {"rowMajor": true}, )" + blocks, Phase::Named);
  EXPECT_EQ(rowMajor.id, "Vequor:Engine:RowMajorReusableFcnUnsupported");
  // The second subsystem is reported, since "a" has already taken the name.
  EXPECT_THAT(rowMajor.arguments, testing::ElementsAre("m/b", "f"));
  // Without the row-major fact the clash is still refused, but under the general id.
  EXPECT_EQ(refusalOf(blocks, Phase::Named).id, "Vequor:Engine:MultSysGenSameFcn");
}

TEST(SystemFcnNames, AReferencedModelsFunctionHasTheModelsBareNameUnlessARuleNamesIt) {
  // Each patch turns the decoration off, and the later ones add a rule. With the last one,
  // "$R_exec" makes "modelref_exec" out of the model's name.
  const struct {
    std::string_view patch;
    std::string_view name;
  } cases[] = {
      {R"("features": {"NoModelRefDecorator": 1})", "modelref"},
      // The entry rule "$R[U_]$U[U]": model name and user token in upper case, joined by "_".
      {R"("features": {"NoModelRefDecorator": 1, "ModelEntryNamingRule": 3},
          "settings": {"modelReferenceTarget": "Code", "embeddedTarget": true, "userToken": "v2"})",
       "MODELREF_V2"},
      {R"("features": {"NoModelRefDecorator": 1},
          "codeMapping": {"defaults": {"ExecutionFunctions": {"namingRule": "$R_exec"}}})",
       "modelref_exec"},
  };
  for (const auto& [patch, name] : cases) {
    const TestBuild build(example("modelref", patch), Phase::Named);
    // The function of a referenced model belongs to its hidden root subsystem, so the name is read
    // there and not from a block of the diagram.
    EXPECT_EQ(build.compiled()->getHiddenRootSubsystem()->GetSubsystemCompInfo()->getZvbCompInfo()->functionName, name)
        << patch;
  }
  // The counterpart with decoration on. Only the difference from the bare name is checked, because
  // the decorated form is not fixed here.
  const TestBuild decorated(example("modelref", R"("features": {"NoModelRefDecorator": 0})"), Phase::Named);
  EXPECT_NE(decorated.compiled()->getHiddenRootSubsystem()->GetSubsystemCompInfo()->getZvbCompInfo()->functionName,
            "modelref");
}

TEST(SystemDataNames, TheInternalIdentifierSettingChoosesTheTokenOfEachStructure) {
  // The type rule "$I_$N" makes the token visible: "rtB" or "B" stands for "$I" and the system's
  // name "r" for "$N". The dictionary case supplies the token "Sig" itself.
  const struct {
    std::string_view settings;
    std::string_view blockIOType, constTag;
  } cases[] = {
      {R"("internalIdentifiers": "Classic")", "rtB_r", ""},
      {R"("internalIdentifiers": "Shortened")", "B_r", ""},
      {R"("internalIdentifiers": "Shortened", "targetLang": "Cpp")", "B_r", "tag_ConstB_r"},
      {R"("internalIdentifiers": "Dictionary", "internalIdentifierFile": "ids.dd",
          "dataDictionaries": {"ids.dd": {"Internal.tsysBlockIOType": "Sig"}})",
       "Sig_r", ""},
  };
  for (const auto& [settings, blockIOType, constTag] : cases) {
    // The settings of a case are added behind the type rule in the same object, so they carry no
    // braces of their own.
    const TestBuild build(fmt::format(R"("settings": {{"typeRule": "$I_$N", {}}}, "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
          {{"name": "in", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"value": 2}}}}}},
          {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["r"]}}])",
                                      settings),
                          Phase::Named);
    const zvbCompInfo& system = systemOf(build, "r");
    EXPECT_EQ(system.namesOf(SystemData::BlockIO).typeName, blockIOType) << settings;
    // Of these cases only the one for C++ has a tag for the constant block I/O type; the others
    // expect it to stay empty.
    EXPECT_EQ(system.constBlockIOTypeTag, constTag) << settings;
  }
}

TEST(SystemDataNames, OfASingleInstanceReferencedModelTakeOverGlobalNames) {
  // Three combinations are enough: both styles with mangling required, and one style without,
  // where the names come from the global table and not from the style.
  const struct {
    std::string_view style;
    int noMangleRequired;
  } cases[] = {{"Classic", 0}, {"Shortened", 0}, {"Classic", 1}};
  for (const auto& [style, noMangleRequired] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", style, noMangleRequired));
    // "instancesAllowed": 1 makes the referenced model a single instance, the condition for taking
    // over global names. The rules leave out "$M", so the expected names can be written in full.
    const TestBuild build(example("modelref", fmt::format(R"("features": {{"NoMangleRequired": {}}},
        "settings": {{"modelReferenceTarget": "Code", "embeddedTarget": true, "instancesAllowed": 1,
                      "globalVariableRule": "$I_$N", "typeRule": "$I_$N_T", "internalIdentifiers": "{}"}})",
                                                          noMangleRequired, style)),
                          Phase::Named);
    const SubsystemBlock* hiddenRoot = build.compiled()->getHiddenRootSubsystem();
    const zvbCompInfo& system = *hiddenRoot->GetSubsystemCompInfo()->getZvbCompInfo();
    const std::string& name = hiddenRoot->getName();
    // The table belongs to the record run, so the expected names are looked up in it instead of
    // being spelled out.
    const GlobalVariableNames& globals = *build.get<host::RecordRun>().info.globalVariableNames;
    // The real-time model is always the global one; the other structures only when no mangle is required.
    EXPECT_EQ(system.namesOf(SystemData::RTM).variableName, globals.lookupIdentifier("tRTM").value());
    // The real-time model was checked before the branch, because it follows the global table in
    // both cases.
    if (noMangleRequired == 1) {
      EXPECT_EQ(system.namesOf(SystemData::BlockIO).variableName, globals.lookupIdentifier("tBlockIO").value());
      EXPECT_EQ(system.namesOf(SystemData::BlockIO).typeName, globals.lookupIdentifier("tBlockIOType").value());
    } else {
      // With mangling required the name comes from the rule "$I_$N", and both styles have "B" as
      // the token of this variable.
      EXPECT_EQ(system.namesOf(SystemData::BlockIO).variableName, "B_" + name);
    }
    // The work vector of a model reference keeps its local name in all three cases, so it is
    // checked outside the branch.
    const zvbCompInfo::DataNames& dwork = system.namesOf(SystemData::ModelRefDWork);
    EXPECT_EQ(dwork.variableName, (style == "Classic" ? "MdlrefDWork_" : "MdlrefDW_") + name);
    // In the classic style the type has an "rt" in front that the variable lacks; in the shortened
    // style the two differ only by the "_T" of the type rule.
    EXPECT_EQ(dwork.typeName, (style == "Classic" ? "rtMdlrefDWork_" : "MdlrefDW_") + name + "_T");
    // The compiled model repeats the type's name in its model reference info, and the two must
    // agree.
    EXPECT_EQ(build.compiled()->modelReferenceInfo.dworkTypeName, dwork.typeName);
  }
}

TEST(SystemDataNames, OfACoderGroupFollowItsRulesAndLeaveTheTypeToBeRegisteredLater) {
  // "$G" is the group and "$N" the system, so group "abc" and system "r" give the type "abc_r_T"
  // and the instance "abc_r".
  const std::string_view model = R"("settings": {"embeddedTarget": true},
      "coderGroups": {"groups": [{"name": "abc", "structureTypeName": "$G_$N_T", "structureInstanceName": "$G_$N"}]},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "r", "type": "SubSystem", "code": "reusable", "standalone": true, "inputs": ["u"], "blocks": [
          {"name": "in", "type": "Inport"},
          {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 2}}},
          {"name": "out", "type": "Outport", "inputs": ["g"]}]},
        {"name": "y", "type": "Outport", "inputs": ["r"]}])";
  const TestBuild build(model, Phase::Named);
  const zvbCompInfo& system = systemOf(build, "r");
  EXPECT_THAT(system.coderGroupTypeNames, testing::Contains("abc_r_T"));
  EXPECT_THAT(system.coderGroupVariableNames, testing::Contains("abc_r"));
  const ZVBCG::ZVBCGNameSpaceC& names = ZVBCG::getNameSpace(build.model());
  // At this phase the instance's name is already taken in the code environment, while the type's
  // name is chosen but not yet registered.
  EXPECT_TRUE(names.containsKey(ZVBCG_ENV_CODE, "abc_r"));
  EXPECT_FALSE(names.containsKey(ZVBCG_ENV_CODE, "abc_r_T"));
  ASSERT_EQ(system.deferredCoderGroupTypes.size(), 1u);
  // The key of the deferred entry is the position in the list of type names, which ties the
  // pending registration to its group.
  const std::size_t position = system.deferredCoderGroupTypes.begin()->first;
  EXPECT_EQ(system.coderGroupTypeNames.at(position), "abc_r_T");

  // The group's var group in the standalone system takes its type name and the name of its structure from the
  // system's list of type names, and registers no name of its instance.
  const TestBuild grouped(model, Phase::VarGroupsMade);
  const ZVBCG::ZVBCGVarGroup* varGroup = nullptr;
  // The list can hold empty entries and groups without a coder group or a call graph node, so each
  // pointer is tested before use. The group has to match both the name "abc" and the system "r".
  for (const ZVBCG::ZVBCGVarGroup* candidate : grouped.model()->getZVBContext()->getVequorGlobalVarGroups())
    if (candidate && candidate->getCoderDataGroup() && candidate->getCoderDataGroup()->userProvidedName == "abc" &&
        candidate->getCallGraphNode() && candidate->getCallGraphNode()->getSubsystemBlock() == grouped.block("r"))
      varGroup = candidate;
  // Guards the lines below, which read through the pointer.
  ASSERT_NE(varGroup, nullptr);
  EXPECT_EQ(varGroup->names().structureTypeName, "abc_r_T");
  EXPECT_EQ(varGroup->names().structureInstanceName, "abc_r");
  // The name "abc_r" was registered with the system's data, as the first build shows, so the var
  // group must not register it again.
  EXPECT_FALSE(varGroup->getRegisterInstanceName());

  // A type whose rule gives it its instance's name is named again, after that name.
  std::string same(model);
  // Replaces the seven characters of the type rule, the first match in the text. Type and instance
  // then share the rule "$G_$N" and both ask for "abc_r".
  same.replace(same.find("$G_$N_T"), 7, "$G_$N");
  const TestBuild clashing(same, Phase::VarGroupsMade);
  const ZVBCG::ZVBCGVarGroup* clashed = nullptr;
  for (const ZVBCG::ZVBCGVarGroup* candidate : clashing.model()->getZVBContext()->getVequorGlobalVarGroups())
    if (candidate && candidate->getCoderDataGroup() && candidate->getCoderDataGroup()->userProvidedName == "abc" &&
        candidate->getCallGraphNode() && candidate->getCallGraphNode()->getSubsystemBlock() == clashing.block("r"))
      clashed = candidate;
  ASSERT_NE(clashed, nullptr);
  // The instance wins the contested name. The type only has to differ from it and still begin with
  // it, since what is added is not fixed.
  EXPECT_EQ(clashed->names().structureInstanceName, "abc_r");
  EXPECT_NE(clashed->names().structureTypeName, "abc_r");
  EXPECT_THAT(clashed->names().structureTypeName, testing::StartsWith("abc_r"));
}

TEST(SystemDataNames, KeepAPlaceForACoderGroupOfALegacyStorageClassThatTheyDoNotName) {
  // The root ports default to a legacy class, whose groups are the model's only ones: a reusable function, a
  // standalone one and the function of a referenced model still have a var group of each, and the model builds.
  constexpr std::string_view kLegacyPorts = R"("dictionary": {"storageClasses": [{"name": "Held", "uuid": "held",
      "isLegacy": true, "package": "VequorBuiltin", "className": "BuiltinExportedGlobal"}]},
    "codeMapping": {"defaults": {"Inputs": {"storageClass": "held"}, "Outputs": {"storageClass": "held"}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "s", "type": "SubSystem", "code": "function", "standalone": true, "inputs": ["r"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}])";
  // The targets are raw JSON, so the second can bring in "instancesAllowed" behind its own value.
  for (const std::string_view target : {R"("None")", R"("Code", "instancesAllowed": 1)"}) {
    SCOPED_TRACE(target);
    // Not const, because the build is taken further at the end of the loop.
    TestBuild build(
        fmt::format(R"("settings": {{"embeddedTarget": true, "modelReferenceTarget": {}}}, {})", target, kLegacyPorts),
        Phase::VarGroupsMade);
    const VQCG::CoderGroupManager& groups = *build.model()->getCGModel()->getCoderGroupManager();
    // With no groups the loop below would pass without checking anything.
    ASSERT_GT(groups.getNumCoderDataGroups(), 0);
    for (const VQCG::CoderDataGroup* group : groups.getCoderDataGroups())
      EXPECT_TRUE(group->getIsLegacyStorageClass()) << group->getName();
    for (const std::string_view system : {"r", "s"}) {
      const zvbCompInfo& names = systemOf(build, system);
      // The lists are indexed by group, as the tests of the other groups show with
      // getGroupIndex(). A group left without a name must still have its place, or the groups
      // behind it would move up.
      EXPECT_EQ(vq::count(names.coderGroupTypeNames), groups.getNumCoderDataGroups()) << system;
      EXPECT_EQ(vq::count(names.coderGroupVariableNames), groups.getNumCoderDataGroups()) << system;
    }
    // The rest of the phases must also run with these lists in place.
    build.runThrough(Phase::Finished);
  }
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST(BlockDataNames, OfTheIntegerTypeTakeTheAcronymOfInt32) {
  // The rule contains "$A", the acronym of the type. "a" is of type integer, "b" of int32, and "c"
  // has no type given.
  const TestBuild build(R"("settings": {"localBlockOutputRule": "rtb_$N$A$M"}, "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "a", "type": "Gain", "inputs": ["u"], "outputs": [{"type": "integer"}]},
      {"name": "b", "type": "Gain", "inputs": ["a"], "outputs": [{"type": "int32"}]},
      {"name": "c", "type": "Gain", "inputs": ["b"]},
      {"name": "y", "type": "Outport", "inputs": ["c"]}])",
                        Phase::Named);
  // The acronym is taken from the name of "b" by cutting off the five characters of "rtb_b", so
  // the test does not depend on its spelling.
  const std::string acronym = bufferOf(build, "b", 0).name.substr(std::string_view("rtb_b").size());
  EXPECT_EQ(bufferOf(build, "a", 0).name, "rtb_a" + acronym);
  EXPECT_NE(bufferOf(build, "c", 0).name, "rtb_c" + acronym);
  // An empty acronym would make the comparison of "a" and "b" say nothing about their types.
  EXPECT_FALSE(acronym.empty());
}

TEST(BlockDataNames, AWorkVectorThatKeepsItsNameAsGivenTakesItUnderNoRule) {
  // The field rule starts with "$R", the model's name "m", so a name that went through the rule
  // can be told by its beginning.
  const TestBuild build(R"("settings": {"fieldRule": "$R$N$M"}, "blocks": [{"name": "u", "type": "Inport"},
      {"name": "Delay", "type": "UnitDelay", "inputs": ["u"],
       "dworks": [{"identifier": "plain"}, {"identifier": "held", "storageClass": "ModelDefault"},
                  {"name": "DSTATE", "storageClass": "ModelDefault"}]},
      {"name": "y", "type": "Outport", "inputs": ["Delay"]}])",
                        Phase::Named);
  const VQBlock* delay = build.block("Delay");
  // In default handling even a given identifier passes through the rule: it begins with "m" and
  // ends in "plain".
  EXPECT_THAT(delay->getCompDWork(0).identifier, testing::AllOf(testing::StartsWith("m"), testing::EndsWith("plain")));
  // With the class "ModelDefault" the given identifier stays untouched by the rule.
  EXPECT_EQ(delay->getCompDWork(1).identifier, "held");
  // The same storage class with a name instead of an identifier: the block's name goes in front,
  // but the rule's "m" does not.
  EXPECT_EQ(delay->getCompDWork(2).identifier, "Delay_DSTATE");
}

TEST(BlockDataNames, TheSignalOfARootOutputInTheModelsDefaultStorageKeepsNoNameOfItsReservation) {
  // Runs the same model with and without the storage class in the mapping entry, and the outcome
  // has to be the same.
  for (const bool isModelDefault : {false, true}) {
    const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}},
      "codeMapping": {{"signals": [{{"block": "y", "identifier": "yOut"{}}}]}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["u"]}},
        {{"name": "y", "type": "Outport", "inputs": ["k"]}}])",
                                      isModelDefault ? R"(, "storageClass": "Model default")" : ""),
                          Phase::Named);
    // Establishes that the signal did receive the mapped name; without this the empty lookup below
    // could simply mean that the mapping was not applied.
    ASSERT_EQ(build.block("y")->getInputPort(0)->getZVBSignalIdentifier(), "yOut");
    // A null value means that the code environment holds no entry for "yOut", even though the
    // signal goes by that name.
    EXPECT_EQ(ZVBCG::getNameSpace(build.model()).getValueInEnv(ZVBCG_ENV_CODE, "yOut"), nullptr) << isModelDefault;
  }
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST(SystemDataNames, OfAnAutosarGroupAreMadeValidAutosarIdentifiers) {
  // The type rule doubles the underscore that joins the group's name to the system's, which AUTOSAR forbids.
  nlohmann::json model = nlohmann::json::parse(example("autosar"));
  // The rule has two underscores in a row, and the group's name "_PIM" starts with one, so both
  // have to be dealt with in the result.
  model["settings"]["typeRule"] = "$N__$R$M_T";
  model["blocks"].push_back(nlohmann::json::parse(R"({"name": "r", "type": "SubSystem", "code": "reusable",
    "inputs": ["setpoint"], "blocks": [{"name": "in", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 2}}},
      {"name": "out", "type": "Outport", "inputs": ["g"]}]})"));
  // Gives the output of "r" a consumer, so that the added function does not end in an open signal.
  model["blocks"].push_back(nlohmann::json::parse(R"({"name": "t", "type": "Terminator", "inputs": ["r"]})"));
  const TestBuild build(model.dump(), Phase::Named);
  const VQCG::CoderDataGroup* group = build.model()->getCGModel()->getCoderGroupManager()->getCoderDataGroup("_PIM");
  // The group must exist and be one that follows the AUTOSAR naming standard; otherwise the name
  // below would test an ordinary group.
  ASSERT_TRUE(group && group->isGroupFollowingArNamingStd());
  // In "PIM_r_autosar_T" the leading underscore is gone and the doubled one has become single.
  EXPECT_EQ(systemOf(build, "r").coderGroupTypeNames.at(group->getGroupIndex()), "PIM_r_autosar_T");
}

TEST(SystemDataNames, OfAGroupThatTheGeneratorNamesTakeTheSystemsVariableRule) {
  // Grouped by function, the model's internal data has a synthesized group per function, "_FuncGroup0" among them.
  const auto variableOfFunctionGroup = [](std::string_view naming) {
    // The placeholder behind the inputs takes the facts that name the function; with an empty text
    // the system is named by rule.
    const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true, "groupInternalDataByFunction": true}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "r", "type": "SubSystem", "code": "reusable", "standalone": true, "inputs": ["u"]{}, "blocks": [
          {{"name": "in", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"value": 2}}}}}},
          {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["r"]}}])",
                                      naming),
                          Phase::Named);
    const VQCG::CoderDataGroup* group =
        build.model()->getCGModel()->getCoderGroupManager()->getCoderDataGroup("_FuncGroup0");
    // Confirms that the group is one that the generator names. A failure here does not end the
    // lambda, which is why the next statement tests the pointer again.
    EXPECT_TRUE(group && group->getSynthesizedReason() == VQCG::SynthesizedReason::NamedByGenerator);
    // The group's index selects its entry in the system's list, and the result is a copy that
    // outlives the build.
    return group ? systemOf(build, "r").coderGroupVariableNames.at(group->getGroupIndex()) : "";
  };
  // The group's name, without its underscore, is the argument of the system variables' rule "$R$N$I$M"; a system
  // whose function the user named follows "$N$I$M".
  EXPECT_EQ(variableOfFunctionGroup(""), "m_r_FuncGroup0");
  EXPECT_EQ(variableOfFunctionGroup(R"(, "functionNameOption": "UserSpecified", "functionName": "rf")"),
            "rf_FuncGroup0");
}

} // namespace
} // namespace test
