/*
 * Builds small models from JSON text and checks which identifiers the naming queries give for
 * them. A test runs its model to a phase with TestBuild and then asks a query about the model or
 * one of its blocks. Most go on to Phase::Named; the question about the prefix is put at
 * Phase::Prepared. Where several sources of a name compete, their names differ, so a result also
 * shows which rule won. Each build is local to its test or loop pass, so no case depends on
 * another.
 */
#include "vqcg_impl/identifiers/NamingQueries.h"

#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "identifiers/SFSConfig.h"
#include "numeric/Array.h"
#include "support/TestBuild.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace test {
namespace {

// An empty list gives a cell array without cells, which the chart test uses for a chart without
// functions.
krArrayPtr cellOf(std::vector<std::string_view> texts) {
  std::vector<krArrayPtr> cells;
  for (const std::string_view text : texts)
    cells.push_back(krCreateString(text));
  return krCreateCellArray(std::move(cells));
}

std::vector<std::string> textsOf(const krArray* cell) {
  std::vector<std::string> texts;
  for (std::size_t index = 0; index < cell->getNumberOfElements(); ++index)
    texts.push_back(krArrayToStdString(cell->getCell(index).get()));
  return texts;
}

TEST(ChartSymbols, AreReplacedByTheirIdentifiersFunctionsFirst) {
  // Functions and defines get the same rule, so equal names lead to equal candidates and one of
  // them has to give way.
  const TestBuild build(
      R"("settings": {"functionRule": "$N$M", "macroRule": "$N$M"}, )" + std::string(kPassThroughBlocks), Phase::Named);
  const auto computed = [&](std::vector<std::string_view> functions, std::vector<std::string_view> defines) {
    const krArrayPtr symbols = krCreateStructMatrix(1, 1, {"functions", "defines"});
    symbols->setField(0, "functions", cellOf(std::move(functions)));
    symbols->setField(0, "defines", cellOf(std::move(defines)));
    // The call replaces the texts inside symbols, so the results are read back from the same two
    // fields. That is why each use of the lambda makes a new structure.
    vqeComputeLumetraSymbolName(build.model(), "m/chart", symbols.get());
    return std::pair(textsOf(symbols->getField(0, "functions").get()), textsOf(symbols->getField(0, "defines").get()));
  };
  EXPECT_EQ(computed({}, {"ON", "OFF"}), std::pair(std::vector<std::string>{}, std::vector<std::string>{"ON", "OFF"}));
  // A define that a function of the chart has taken is mangled.
  const auto [functions, defines] = computed({"tick"}, {"tick"});
  EXPECT_THAT(functions, testing::ElementsAre("tick"));
  // Only the kept start and the difference are checked, so the test does not depend on the text
  // that mangling adds.
  EXPECT_THAT(defines, testing::ElementsAre(testing::AllOf(testing::StartsWith("tick"), testing::Ne("tick"))));
}

TEST(ProtectedModels, AskTheRunForTheIdentifierOfAParameterThatTheyHide) {
  // The text goes through fmt::format, so the braces of the JSON are doubled and the one plain
  // pair takes the value of protected. K and Kx differ in keepWhenProtected, and the mask of s
  // defines both names again.
  constexpr std::string_view kModel =
      R"({{"name": "m", "settings": {{"protected": {}}}, "irContext": {{"protectedWithCodeGenSupport": true}},
    "workspace": {{"K": {{"value": 2, "object": {{"class": "Vequor.Parameter"}}}},
      "Kx": {{"value": 3, "object": {{"class": "Vequor.Parameter"}}, "keepWhenProtected": true,
              "storageClass": "ExportedGlobal"}}}},
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
      {{"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {{"Gain": {{"variable": "Kx"}}}}}},
      {{"name": "s", "type": "SubSystem", "code": "function", "masked": true, "inputs": ["h"],
       "parameters": {{"K": {{"value": 4}}, "Kx": {{"value": 5}}}}, "blocks": [{{"name": "i", "type": "Inport"}},
         {{"name": "k", "type": "Gain", "inputs": ["i"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
         {{"name": "kx", "type": "Gain", "inputs": ["k"], "parameters": {{"Gain": {{"variable": "Kx"}}}}}},
         {{"name": "o", "type": "Outport", "inputs": ["kx"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["s"]}}]}})";
  for (const bool isProtected : {false, true}) {
    const TestBuild build(fmt::format(kModel, isProtected), Phase::Named);
    const auto identifierOf = [&](const std::string& name) {
      // The request starts with a name that no parameter has, so getting "other" back means that
      // the request decided and not the table.
      SFSConfig request{.kind = SFS_FIELD, .name = "other"};
      return VQCG::getIdentifier(build.model(), name, request);
    };
    // A hidden parameter has the identifier that the run registered for it; any other name is the request's. The
    // mask's variables of the same names are no variables of the model's workspace: they are not what is asked.
    for (const vqAggParamTableEl& element : build.compiled()->getParamRefTable()->table) {
      const std::string& name = gsp_name(element.paramLink);
      // The name cannot tell the two kinds apart, since K and Kx exist both in the workspace and
      // in the mask; the owning block can.
      const bool isMasks = gsp_vqBlockOwner(element.paramLink) == build.block("s");
      EXPECT_EQ(findParamVariable(element.paramLink, build.model()),
                isMasks ? nullptr : build.model()->parameters.workspace->findVariable(name))
          << name;
      // Of the four combinations one gives the registered identifier: K in the protected model. Kx
      // is kept visible there, so it yields "other", as both names do in the unprotected model.
      if (!isMasks)
        EXPECT_EQ(identifierOf(name), isProtected && name == "K" ? element.identifier : "other");
    }
  }
}

TEST(NamingQueries, AUserNamedCallableFunctionGoesByTheNameInItsPrototype) {
  // The second placeholder follows the settings object directly, so text put there must begin with
  // its own comma, and an empty text leaves valid JSON.
  constexpr std::string_view kModel = R"({{"name": "m", "settings": {{"embeddedTarget": {}}}{}, "blocks": [
    {{"name": "in0", "type": "Inport"}},
    {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "callableFunctionIsGlobal": true, "functionNameOption": "UserSpecified", "functionName": "ff", "blocks": [
       {{"name": "a", "type": "ArgIn"}}, {{"name": "g", "type": "Gain", "inputs": ["a"]}},
       {{"name": "y", "type": "ArgOut", "inputs": ["g"]}}]}},
    {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"]}},
    {{"name": "out", "type": "Outport", "inputs": ["call"]}}]}})";
  constexpr std::string_view kMapping =
      R"(, "codeMapping": {"functions": [{"block": "f", "prototype": {"name": "add", "arguments": [{"name": "a"}],
         "returns": {"name": "1:y"}}}]})";
  // The block is f, its user-given name ff and its prototype's name add, so the result shows where
  // it came from. The last case sets a hook but no mapping, and ff remains.
  const struct {
    bool isEmbedded;
    std::string_view more;
    std::string_view name;
  } kCases[] = {
      {true, "", "ff"},
      {true, kMapping, "add"},
      // Without prototype control the prototype is not asked, and a function without a prototype has no name in one.
      {false, kMapping, "ff"},
      {true, R"(, "hooks": {"SuppressVqFcnOutputReturnByValueAsDefault": 1})", "ff"},
  };
  for (const auto& [isEmbedded, more, name] : kCases) {
    const TestBuild build(fmt::format(kModel, isEmbedded, more), Phase::Named);
    EXPECT_EQ(getSystemFcnName(build.model()->getZVBInfo(), build.subsystem("f")), name) << isEmbedded << more;
    // Only a Data Store Memory block has a data store's identifier.
    EXPECT_EQ(getDataStoreMemoryIdentifier(build.model(), build.block("call"), "f"), "");
  }
}

TEST(NamingQueries, AUserNamedCallableFunctionOfAnAutosarModelGoesByItsRunnableOnlyWithPrototypeControl) {
  // f is linked to a runnable that matches it, so with prototype control its name is the runnable's.
  for (const auto& [prototypeControl, name] : {std::pair<int, std::string_view>{0, "ff"}, {1, "Run_f"}}) {
    // Each pass parses the example again, because the lines below change it.
    nlohmann::json model = nlohmann::json::parse(example("autosar"));
    model["features"]["VqFcnFPCv2_autosar"] = prototypeControl;
    model["callableFunctions"] = nlohmann::json::parse(R"({"f": {"linkedToRunnable": true,
      "runnable": {"name": "Run_f", "arguments": [{"name": "a"}, {"name": "y"}]}}})");
    model["blocks"].push_back(nlohmann::json::parse(R"({"name": "f", "type": "SubSystem", "code": "function",
      "callableFunction": true, "callableFunctionName": "f", "callableFunctionIsGlobal": true,
      "functionNameOption": "UserSpecified", "functionName": "ff", "blocks": [{"name": "a", "type": "ArgIn"},
        {"name": "g", "type": "Gain", "inputs": ["a"]}, {"name": "y", "type": "ArgOut", "inputs": ["g"]}]})"));
    const TestBuild build(model.dump(), Phase::Named);
    EXPECT_EQ(getSystemFcnName(build.model()->getZVBInfo(), build.subsystem("f")), name) << prototypeControl;
  }
}

TEST(NamingQueries, ADataStoreWithoutAGroupOfItsOwnTakesThatOfTheSynthesizedStoreOfTheNameAsked) {
  // The store's own work vector names no synthesized store; "shared" names one, in the group of its storage class.
  const TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Calls", "uuid": "calls", "dataAccess": "Function",
      "accessMethod": {"accessInterface": "Explicit", "getNamingRule": "read_$N", "setNamingRule": "write_$N"},
      "implementations": {"Any": {"type": "Unstructured", "headerFile": "calls.h", "scope": "Imported"}}}]},
    "codeMapping": {"synthesizedDataStores": {"shared": {"storageClass": "calls"}, "plain": {}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "store", "type": "DataStoreMemory", "dworks": [{"name": "DSTATE", "identifier": "other"}]},
      {"name": "y", "type": "Outport", "inputs": ["u"]}]})",
                        Phase::Named);
  // The answer is the name of the storage class, Calls, and neither its uuid "calls" nor the work
  // vector's identifier "other".
  EXPECT_EQ(getDataStoreMemoryIdentifier(build.model(), build.block("store"), "shared"), "Calls");
  // A synthesized store without a storage class gives an empty name, as does a name that has no
  // entry at all.
  EXPECT_EQ(getDataStoreMemoryIdentifier(build.model(), build.block("store"), "plain"), "");
  EXPECT_EQ(getDataStoreMemoryIdentifier(build.model(), build.block("store"), "none"), "");
}

TEST(NamingQueries, OnlyTheSettingTwoForbidsThePrefixRt) {
  for (const auto& [setting, allowed] : {std::pair(0, true), std::pair(1, true), std::pair(2, false)}) {
    // The blocks are passed as an argument and not as part of the format, so their braces need no
    // doubling.
    const TestBuild build(fmt::format(R"("settings": {{"rtPrefix": {}}}, {})", setting, kPassThroughBlocks),
                          Phase::Prepared);
    EXPECT_EQ(isRTPrefixAllowed(build.model()), allowed) << setting;
  }
}

} // namespace
} // namespace test
