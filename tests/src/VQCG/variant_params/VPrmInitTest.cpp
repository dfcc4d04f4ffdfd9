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
  const TestBuild build(model, Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();

  // A referenced model's code is that of its hidden subsystem, whose module comes before the model's last one.
  const ZVBCG::ZVBCGModule* module = context->getBaseSystemModule();
  const CG::Fcn* fcn = CG::Fcn::cast(module->getModuleScope()->findConst("vparam_init"));
  const VQCG::SystemFcns* fcns = module->getRootFcnConst();
  const CG::Fcn* caller = fcns->getFcnFromIdx(fcns->getFcnIdxFromTaskIdx(VQCG::VARIANT_PARAM_INIT_FCN, 0));
  // The caller's name is the module's business; here it only matters that it calls the function.
  std::string callerText = caller ? CG::toString(caller) : "";
  if (caller)
    callerText.replace(0, caller->name().size(), "caller");
  return (fcn ? CG::toString(fcn) : "") + callerText;
}

std::string gainModel(std::string_view workspace) {
  return fmt::format(R"("workspace": {},
    "blocks": [{{"name": "u", "type": "Inport"}},
               {{"name": "scale", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
               {{"name": "y", "type": "Outport", "inputs": ["scale"]}}])",
                     workspace);
}

TEST(VPrmInit, BuildsAnEmptyFunctionWithoutStartupParametersAndNoneWithTheFeatureOff) {
  EXPECT_EQ(constructVPrmInit(gainModel(R"({"K": {"value": 2}})")),
            "vparam_init() {\n}\ncaller() {\n  vparam_init();\n}\n");
  EXPECT_EQ(constructVPrmInit(R"("features": {"VariantParametersStartup": 0}, )" + gainModel(R"({"K": {"value": 2}})")),
            "");
  EXPECT_EQ(
      constructVPrmInit(R"("settings": {"modelReferenceTarget": "Code"}, )" + gainModel(R"({"K": {"value": 2}})")),
      "vparam_init() {\n}\ncaller() {\n  vparam_init();\n}\n");
}

TEST(VPrmInit, ChoosesTheActiveValueAndChecksThatOneChoiceHolds) {
  struct Case {
    std::string_view name, choices, storageClass, body;
  };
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
      {"imported: checked, but set elsewhere",
       R"([{"condition": "MODE == 1", "value": 2}, {"condition": "MODE == 2", "value": 3}])", "ImportedExtern",
       "  utAssert(((int32_T)(MODE == 1) + (int32_T)(MODE == 2)) == 1);\n"},
  };
  for (const Case& c : cases) {
    const std::string workspace = fmt::format(
        R"({{"MODE": {{"value": 1, "type": "int32"}}, "K": {{"activation": "Startup", "storageClass": "{}", "choices": {}}}}})",
        c.storageClass, c.choices);
    EXPECT_EQ(constructVPrmInit(gainModel(workspace)),
              "vparam_init() {\n  // Variant Parameters startup activation time\n" + std::string(c.body) +
                  "}\ncaller() {\n  vparam_init();\n}\n")
        << c.name;
  }
}

} // namespace
} // namespace test
