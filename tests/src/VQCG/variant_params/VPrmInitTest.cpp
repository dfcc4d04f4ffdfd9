/*
 * Checks the function vparam_init, which gives each parameter with startup activation the value of
 * the choice whose condition holds, and then asserts that the conditions fit together. One helper
 * builds a model, finds this function and its caller in the module of the base system and prints
 * both as text. The tests compare that text in whole or in part, so their expected strings also
 * depend on the printer's layout, down to blanks and line breaks.
 */
#include "ir/Fcn.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/modules/SystemFcns.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// "vparam_init" and the model's function that calls it, as printed after the build has made them.
std::string constructVPrmInit(std::string_view model) {
  // The module and the functions are reached through this build, so they have to be printed before
  // it goes out of scope. The returned string no longer depends on it.
  const TestBuild build(model, Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();

  // A referenced model's code is that of its hidden subsystem, whose module comes before the model's last one.
  const ZVBCG::ZVBCGModule* module = context->getBaseSystemModule();
  // With the feature off there is no such function. The pointer is therefore tested before
  // printing, and this part of the text stays empty.
  const CG::Fcn* fcn = CG::Fcn::cast(module->getModuleScope()->findConst("vparam_init"));
  const VQCG::SystemFcns* fcns = module->getRootFcnConst();
  // The caller is found in two steps: the kind of function and task 0 give an index, and the index
  // gives the function. The result may be null as well.
  const CG::Fcn* caller = fcns->getFcnFromIdx(fcns->getFcnIdxFromTaskIdx(VQCG::VARIANT_PARAM_INIT_FCN, 0));
  // The caller's name is the module's business; here it only matters that it calls the function.
  std::string callerText = caller ? CG::toString(caller) : "";
  // This relies on the printed text beginning with the function's name: as many characters as the
  // name has are replaced, so that abc() { would become caller() {. Without a caller there is no
  // name to measure.
  if (caller)
    callerText.replace(0, caller->name().size(), "caller");
  return (fcn ? CG::toString(fcn) : "") + callerText;
}

// The text has no outer braces, so a test can put further members such as settings or features in
// front of it. The gain takes its value from K, which the workspace therefore has to define.
std::string gainModel(std::string_view workspace) {
  return fmt::format(R"("workspace": {},
    "blocks": [{{"name": "u", "type": "Inport"}},
               {{"name": "scale", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
               {{"name": "y", "type": "Outport", "inputs": ["scale"]}}])",
                     workspace);
}

TEST(VPrmInit, BuildsAnEmptyFunctionWithoutStartupParametersAndNoneWithTheFeatureOff) {
  // K has a plain value and no startup activation, so nothing is set or checked. The function and
  // the call are still made.
  EXPECT_EQ(constructVPrmInit(gainModel(R"({"K": {"value": 2}})")),
            "vparam_init() {\n}\ncaller() {\n  vparam_init();\n}\n");
  // With the feature at 0 both parts are missing, the caller too, which gives an empty text.
  EXPECT_EQ(constructVPrmInit(R"("features": {"VariantParametersStartup": 0}, )" + gainModel(R"({"K": {"value": 2}})")),
            "");
  EXPECT_EQ(
      constructVPrmInit(R"("settings": {"modelReferenceTarget": "Code"}, )" + gainModel(R"({"K": {"value": 2}})")),
      "vparam_init() {\n}\ncaller() {\n  vparam_init();\n}\n");
}

TEST(VPrmInit, ChoosesTheActiveValueAndChecksThatOneChoiceHolds) {
  struct Case {
    std::string_view name, choices, storageClass, body;
    // This text is placed inside the object of K right after the choices, so it has to begin with
    // a comma when it is not empty.
    std::string_view facts = "";
  };
  // The check adds up the conditions as integers. With MODE at 2 the sum is 0 + 1 = 1, and both
  // forms hold. With MODE at 3 it is 0: == 1 fails because no choice applies, while <= 1 holds
  // because the default takes over. A lone default has no condition to add, which leaves 0 <= 1.
  const Case cases[] = {
      {"two choices: exactly one holds",
       R"([{"condition": "MODE == 1", "value": 2}, {"condition": "MODE == 2", "value": 3}])", "ExportedGlobal",
       "  if (MODE == 1) {\n    K = 2;\n  } else if (MODE == 2) {\n    K = 3;\n  }\n"
       "  utAssert(((int32_T)(MODE == 1) + (int32_T)(MODE == 2)) == 1);\n"},
      {"a default: at most one of the others holds",
       R"([{"condition": "MODE == 1", "value": 2}, {"condition": "MODE == 2", "value": 3}, {"condition": "", "value": 0}])",
       "ExportedGlobal",
       "  if (MODE == 1) {\n    K = 2;\n  } else if (MODE == 2) {\n    K = 3;\n  } else {\n    K = 0;\n  }\n"
       "  utAssert(((int32_T)(MODE == 1) + (int32_T)(MODE == 2)) <= 1);\n"},
      {"only a default: always set", R"([{"condition": "", "value": 2}])", "ExportedGlobal",
       "  K = 2;\n  utAssert(0 <= 1);\n"},
      // The literal keeps its value, as the check beside it does.
      {"a literal beyond 32 bits",
       R"([{"condition": "MODE == 3000000000", "value": 2}, {"condition": "MODE != -3000000000", "value": 3}])",
       "ExportedGlobal",
       "  if (MODE == 3000000000) {\n    K = 2;\n  } else if (MODE != -3000000000) {\n    K = 3;\n  }\n"
       "  utAssert(((int32_T)(MODE == 3000000000) + (int32_T)(MODE != -3000000000)) == 1);\n"},
      {"imported: checked, but set elsewhere",
       R"([{"condition": "MODE == 1", "value": 2}, {"condition": "MODE == 2", "value": 3}])", "ImportedExtern",
       "  utAssert(((int32_T)(MODE == 1) + (int32_T)(MODE == 2)) == 1);\n"},
      // No parameter object names the interface, so the parameter's own does: its storage is not imported.
      {"a custom class on a lookup table object: set as an exported one is",
       R"([{"condition": "MODE == 1", "value": 2}, {"condition": "MODE == 2", "value": 3}])", "Custom",
       "  if (MODE == 1) {\n    K = 2;\n  } else if (MODE == 2) {\n    K = 3;\n  }\n"
       "  utAssert(((int32_T)(MODE == 1) + (int32_T)(MODE == 2)) == 1);\n",
       R"(, "object": {"class": "Vequor.LookupTable"})"},
      {"held as an array: the values of its choices too",
       R"([{"condition": "MODE == 1", "value": 2}, {"condition": "MODE == 2", "value": 3}])", "ExportedGlobal",
       "  if (MODE == 1) {\n    K = 2;\n  } else if (MODE == 2) {\n    K = 3;\n  }\n"
       "  utAssert(((int32_T)(MODE == 1) + (int32_T)(MODE == 2)) == 1);\n",
       R"(, "asArray": true)"},
  };
  for (const Case& c : cases) {
    const std::string workspace = fmt::format(
        R"({{"MODE": {{"value": 1, "type": "int32"}}, "K": {{"activation": "Startup", "storageClass": "{}", "choices": {}{}}}}})",
        c.storageClass, c.choices, c.facts);
    // The line about startup activation is expected in every case, even for the imported
    // parameter, whose body has the check but no assignment.
    EXPECT_EQ(constructVPrmInit(gainModel(workspace)),
              "vparam_init() {\n  // Variant Parameters startup activation time\n" + std::string(c.body) +
                  "}\ncaller() {\n  vparam_init();\n}\n")
        << c.name;
  }
}

TEST(VPrmInit, ChecksEachListOfConditionsOnceAndTransposesRowMajorValues) {
  constexpr std::string_view kModeOneTwo =
      R"([{"condition": "MODE == 1", "value": 2}, {"condition": "MODE == 2", "value": 3}])";
  // Three parameters have only two different lists of conditions: K and L use the same text, M a
  // single condition of its own.
  const std::string threeGains = fmt::format(R"("workspace": {{"MODE": {{"value": 1, "type": "int32"}},
      "K": {{"activation": "Startup", "storageClass": "ExportedGlobal", "choices": {}}},
      "L": {{"activation": "Startup", "storageClass": "ExportedGlobal", "choices": {}}},
      "M": {{"activation": "Startup", "storageClass": "ExportedGlobal", "choices": [{{"condition": "MODE == 3", "value": 4}}]}}}},
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "k", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
      {{"name": "l", "type": "Gain", "inputs": ["k"], "parameters": {{"Gain": {{"variable": "L"}}}}}},
      {{"name": "n", "type": "Gain", "inputs": ["l"], "parameters": {{"Gain": {{"variable": "M"}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["n"]}}])",
                                             kModeOneTwo, kModeOneTwo);
  // Each parameter keeps its own chain, in the order K, L, M, even where the conditions are the
  // same. Only the checks are merged.
  constexpr std::string_view kChains = "  if (MODE == 1) {\n    K = 2;\n  } else if (MODE == 2) {\n    K = 3;\n  }\n"
                                       "  if (MODE == 1) {\n    L = 2;\n  } else if (MODE == 2) {\n    L = 3;\n  }\n"
                                       "  if (MODE == 3) {\n    M = 4;\n  }\n";
  // K and L share their check; the shorter list comes first.
  EXPECT_EQ(constructVPrmInit(threeGains),
            fmt::format("vparam_init() {{\n  // Variant Parameters startup activation time\n{}"
                        "  utAssert((int32_T)(MODE == 3) == 1);\n"
                        "  utAssert(((int32_T)(MODE == 1) + (int32_T)(MODE == 2)) == 1);\n"
                        "}}\ncaller() {{\n  vparam_init();\n}}\n",
                        kChains));
  // Without an assertion function there are no checks.
  EXPECT_EQ(
      constructVPrmInit(R"("settings": {"codeReplacement": {"name": "lib", "assertFunction": ""}}, )" + threeGains),
      fmt::format("vparam_init() {{\n  // Variant Parameters startup activation time\n{}"
                  "}}\ncaller() {{\n  vparam_init();\n}}\n",
                  kChains));

  // Values are stored by columns; row-major code takes them by rows.
  const std::string matrix = R"("irContext": {"rowMajor": true}, "workspace": {"MODE": {"value": 1, "type": "int32"},
      "K": {"activation": "Startup", "storageClass": "ExportedGlobal", "value": [1, 2, 3, 4], "dims": [2, 2],
            "choices": [{"condition": "MODE == 1", "value": [1, 2, 3, 4]}, {"condition": "", "value": [5, 6, 7, 8]}]}},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [2, 2]}]},
               {"name": "k", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2, 2]}],
                "parameters": {"Gain": {"variable": "K"}}},
               {"name": "y", "type": "Outport", "inputs": ["k"]}])";
  // Stored by columns, 1, 2, 3, 4 is the matrix with the rows 1 3 and 2 4, so taken by rows it
  // reads 1, 3, 2, 4. In the same way 5, 6, 7, 8 becomes 5, 7, 6, 8. The default's values are
  // reordered like those of the other choice.
  EXPECT_THAT(
      constructVPrmInit(matrix),
      testing::HasSubstr("  if (MODE == 1) {\n    K = [1, 3, 2, 4];\n  } else {\n    K = [5, 7, 6, 8];\n  }\n"));
}

TEST(VPrmInit, AParameterThatTheCodeHasOnlyUnderAConditionIsSetUnderIt) {
  const std::string model = R"("settings": {"codeVariants": true}, "workspace": {"MODE": {"value": 1, "type": "int32"},
      "K": {"activation": "Startup", "storageClass": "ExportedGlobal", "codeVariantCondition": "V == 1",
            "choices": [{"condition": "MODE == 1", "value": 2}, {"condition": "MODE == 2", "value": 3}]}},
    "blocks": [{"name": "u", "type": "Inport"},
               {"name": "k", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
               {"name": "y", "type": "Outport", "inputs": ["k"]}])";
  const std::string text = constructVPrmInit(model);
  EXPECT_THAT(text, testing::HasSubstr("  #if V == 1 "));
  // The #endif has to come before the check. The assignments name K, which exists only where V ==
  // 1 holds, while the check reads only MODE and so can stay outside the condition.
  EXPECT_THAT(text, testing::HasSubstr("    K = 3;\n  }\n  #endif\n  utAssert("));
}

} // namespace
} // namespace test
