#include "build/Steps.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/services/LibraryManager.h"
#include "common/Features.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "support/TestBuild.h"
#include "vq_access_functions/AccessFunctionCoderGroupMappings.h"
#include "vqcg_impl/vq_access_functions/AccessFunctionSpecsValidator.h"
#include "vqcg_impl/vq_access_functions/AccessPointIdentifierNaming.h"
#include "vqcg_impl/vq_access_functions/SimulationAccessFunctions.h"

#include <dlfcn.h>
#include <fmt/format.h>

namespace test {
namespace {

/// The messages example, whose root ports are reached through access functions of the given mode: an interface, or
/// a mode that no interface stands for.
std::string accessedThrough(std::string_view mode) {
  nlohmann::json model = nlohmann::json::parse(example("messages"));
  nlohmann::json& method = model["dictionary"]["storageClasses"][0]["accessMethod"];
  if (mode == "Implicit" || mode == "Explicit") {
    method["accessInterface"] = mode;
  } else {
    method["accessInterface"] = "None";
    method["accessMode"] = mode;
  }
  return model.dump();
}

TEST(AccessFunctionSpecs, RefuseAccessModesThatTheElementCannotHave) {
  const auto asDataTransfer = [](const VQRootBD* bd, const VQBlock* block) {
    return std::make_unique<AccessFunctionSpecsValidatorForDataTransfer>(bd, block);
  };
  const auto asItIs = [](const VQRootBD* bd, const VQBlock* block) {
    return AFSpecsValidatorFactory::CreateValidator(bd, block, /*distinguishDataTransfers=*/true);
  };
  const struct {
    std::string_view mode;
    std::function<std::unique_ptr<AccessFunctionSpecsValidator>(const VQRootBD*, const VQBlock*)> validator;
    std::optional<ZVB_CORE::IOAccessMode> refused;
  } cases[] = {
      // Data that moves between rates is only ever reached through a pointer.
      {"Explicit", asDataTransfer, ZVB_CORE::IOAccessMode::PointerPass},
      {"Value", asDataTransfer, ZVB_CORE::IOAccessMode::Value},
      {"Implicit", asDataTransfer, std::nullopt},
      // A root port can be read by value, through a pointer, or have the pointer passed, but not be a reference.
      {"Explicit", asItIs, std::nullopt},
      {"Value", asItIs, std::nullopt},
      {"Reference", asItIs, ZVB_CORE::IOAccessMode::Reference},
      // Functions without access are not checked at all.
      {"None", asDataTransfer, std::nullopt},
  };
  for (const auto& [mode, validator, refused] : cases) {
    TestBuild build(accessedThrough(mode), Phase::Compiled);
    const VQBlock* level = build.block("level");
    const ZVB_CORE::CoderDI* di = GetCoderDIForSignal(level, 0);
    const Refusal refusal = refusalOf(validator(build.model(), level)->validate(di));
    if (!refused) {
      EXPECT_NE(refusal.id, "tavrencat:coder_data_interface:IncorrectAccessMode") << mode;
      continue;
    }
    EXPECT_EQ(refusal.id, "tavrencat:coder_data_interface:IncorrectAccessMode") << mode;
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("level", ZVB_CORE::accessMode2String(*refused))) << mode;
  }
}

TEST(AccessFunctionSpecs, OfAVariableAreThoseOfInternalData) {
  const TestBuild build(example("gain"), Phase::VarGroupsMade);
  const CG::Var* var = build.compiled()->blockIO.find(build.block("scale")->getOutputPort(0))->cgVar;
  ASSERT_NE(var, nullptr);
  const auto validator = AFSpecsValidatorFactory::CreateValidator(build.model(), var);
  EXPECT_NE(dynamic_cast<const AccessFunctionSpecsValidatorForInternal*>(validator.get()), nullptr);
  EXPECT_NE(dynamic_cast<const AccessFunctionSpecsValidatorForRootInput*>(
                AFSpecsValidatorFactory::CreateValidator(build.model(), build.block("u"), true).get()),
            nullptr);
}

TEST(AccessFunctionSpecs, WithoutANamingRuleAreRefusedButWithoutAFileRuleAreNot) {
  const NamingRuleValidator naming("", "Function", 31, 1, "level", ZVB_CORE::AccessFcnContext::Set);
  const Refusal refusal = refusalOf(naming.validate());
  EXPECT_EQ(refusal.id, "tavrencat:coder_data_interface:EmptyNamingRule");
  EXPECT_THAT(refusal.arguments,
              testing::ElementsAre("level", ZVB_CORE::accessContext2String(ZVB_CORE::AccessFcnContext::Set)));
  EXPECT_EQ(FileNameValidator("", "Header File", 31, 1).validate(), nullptr);
}

TEST(AccessFunctionCoderGroups, AreOfImportedScopeUnlessExportedDataAccessIsSupported) {
  TestBuild build("", Phase::Loaded);
  EXPECT_FALSE(AccessFunctionCoderGroupMappings("_RTB").isImportedScope());
  EXPECT_TRUE(AccessFunctionCoderGroupMappings("_AFREFI").isImportedScope());
  VQFEAT_SupportExportedDataAccess.setValue(1);
  EXPECT_FALSE(AccessFunctionCoderGroupMappings("_AFREFI").isImportedScope());
  VQFEAT_SupportExportedDataAccess.setValue(0);

  EXPECT_THAT(getAccessFunctionCoderGroupKeys(0), testing::IsEmpty());
  EXPECT_THAT(getAccessFunctionCoderGroupKeys(2), testing::ElementsAre("_AFREFI", "_AFREFO", "_AFSCAL"));
}

TEST(AccessPointNames, StayWhatTheyWereFirstForAContextAndGranularity) {
  TestBuild build(example("messages"), Phase::Named);
  const ZVB_CORE::CoderDI* di = GetCoderDIForSignal(build.block("level"), 0);
  const ZVBCG::AccessPointIdentifierNaming naming("level", build.compiled());
  using enum ZVB_CORE::AccessFcnContext;
  const std::string get =
      naming.createFunctionIdentifierName(Get, ZVB_CORE::AccessFcnGranularity::Whole, "level", "get_$N", di);
  EXPECT_EQ(get, "get_level");
  EXPECT_EQ(naming.createFunctionIdentifierName(Get, ZVB_CORE::AccessFcnGranularity::Whole, "other", "read_$N", di),
            get);
  EXPECT_EQ(naming.createFunctionIdentifierName(Set, ZVB_CORE::AccessFcnGranularity::Whole, "level", "put_$N", di),
            "put_level");
  EXPECT_EQ(naming.createFileIdentifierName("", "level", ZVB_CORE::FileType::Header, nullptr), "");
}

TEST(AccessPointFileNames, NameTheModelOnceAndTakeTheirExtensionOnce) {
  TestBuild build(example("messages"), Phase::Named);
  std::string rule = "$R$N_access";
  const std::string header =
      ZVBCG::getFileNameFromNamingRule(rule, "level", "level", ZVB_CORE::FileType::Header, build.compiled(), nullptr);
  EXPECT_EQ(rule, "$N_access");
  EXPECT_EQ(header, "messages_access.h");
  std::string withExtension = "$N.h";
  EXPECT_EQ(
      ZVBCG::getFileNameFromNamingRule(withExtension, "x", "x", ZVB_CORE::FileType::Header, build.compiled(), nullptr),
      "messages.h");
}

/// The hidden buffers of the compiled model, by name, with the block that feeds each.
std::map<std::string, std::string> hiddenBuffers(const TestBuild& build) {
  std::map<std::string, std::string> buffers;
  for (const VQBlock* block : build.compiled()->allBlocks())
    if (block->getBlockType() == VQ_SIGNAL_CONVERSION_BLOCK && block->getName().starts_with("Access_")) {
      const VqeActSrcs sources = vqeGetActSrcs(block, 0);
      buffers[block->getName()] = sources.empty() ? "" : sources.front().getBlock()->getName();
    }
  return buffers;
}

TEST(HiddenBuffers, StandNextToTheRootPortsThatAccessFunctionsServe) {
  const TestBuild build(example("messages"), Phase::Compiled);
  EXPECT_THAT(hiddenBuffers(build), testing::IsSupersetOf(std::map<std::string, std::string>{
                                        {"Access_level", "level"},
                                        {"Access_alarm", "alarm"},
                                        {"Access_doubled", "double"},
                                        {"Access_last alarm", "receive"},
                                    }));
  for (const VQBlock* block : build.compiled()->allBlocks())
    if (block->getName().starts_with("Access_"))
      EXPECT_EQ(block->getBufferRemoval(), BufferRemoval::Never) << block->getName();
  EXPECT_THAT(hiddenBuffers(TestBuild(example("gain"), Phase::Compiled)), testing::IsEmpty());
}

TEST(HiddenBuffers, GoAsCloseToTheirReadersAsSubsystemsAllowThroughDataAndControlPorts) {
  const auto model = [](std::string_view enableBlocks) {
    return fmt::format(R"("settings": {{"embeddedTarget": true}},
      "coderGroups": {{"groups": [{{"name": "g", "accessMethod": "calls"}}], "defaults": {{"GroupRootInputs": "g"}},
                      "accessMethods": {{"calls": {{"namingRule": "get_$N", "latching": "MinLatency"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "on", "type": "Inport", "outputs": [{{"type": "boolean"}}]}},
        {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u", "on"], "blocks": [
          {{"name": "x", "type": "Inport"}}, {}, {{"name": "g", "type": "Gain", "inputs": ["x"]}},
          {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                       enableBlocks);
  };
  // Each buffer by the system it lies in.
  const auto placesOf = [](const TestBuild& build) {
    std::map<std::string, std::string> places;
    for (const VQBlock* block : build.compiled()->allBlocks())
      if (block->getName().starts_with("Access_"))
        places[block->getName()] = block->getParent() ? block->getParent()->getName() : "";
    return places;
  };
  // The enable port's block reads the value inside the subsystem; one without an output reads nothing there.
  const TestBuild shown(model(R"({"name": "enable", "type": "EnablePort", "outputs": [{"type": "boolean"}]},
      {"name": "e", "type": "Outport", "inputs": ["enable"]})"),
                        Phase::Compiled);
  EXPECT_THAT(placesOf(shown), testing::ElementsAre(testing::Pair("Access_on", "s"), testing::Pair("Access_u", "s")));
  const TestBuild hidden(model(R"({"name": "enable", "type": "EnablePort", "outputs": []})"), Phase::Compiled);
  EXPECT_THAT(placesOf(hidden), testing::ElementsAre(testing::Pair("Access_u", "s")));
  EXPECT_EQ(GetCoderDIForSignal(hidden.block("on"), 0)->getAccessLatch(), ZVB_CORE::AccessLatch::None);
}

/// A library that every Linux system has, and two of its functions.
constexpr const char* kLibrary = "libm.so.6";

void* addressOf(const char* symbol) {
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  void* address = dlsym(library, symbol);
  dlclose(library);
  return address;
}

TEST(SimulationAccessFunctions, AreFoundByNameInTheLibrariesThatTheModelNames) {
  // The last item has no partner, and is left out.
  const std::string model = fmt::format(
      R"("settings": {{"outputAccessFunctions": " cos , {0} ,sin,{0}, tan "}},
         "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
      kLibrary);
  TestBuild build(model, Phase::Compiled, {.switches = {.features = {{"SimUsingAccessFcns", 1}}}});
  EXPECT_THAT(build.get<host::SimulationAccessFunctions>().outputs,
              testing::ElementsAre(addressOf("cos"), addressOf("sin")));

  // Without the feature the settings are not even read.
  TestBuild without(model, Phase::Compiled);
  EXPECT_EQ(gbd_OutputAccessFcns(without.model()), "");
}

// Without the setting each root port names its own function; one port without any leaves the whole list empty.
TEST(SimulationAccessFunctions, WithoutTheSettingAreThoseOfTheRootPortsWhenEveryPortHasOne) {
  const std::string model = fmt::format(R"("blocks": [
      {{"name": "u", "type": "Inport", "outputs": [{{"accessFunction": "cos", "accessLibrary": "{0}"}}]}},
      {{"name": "v", "type": "Inport"}},
      {{"name": "y", "type": "Outport", "inputs": [{{"block": "u", "accessFunction": "sin", "accessLibrary": "{0}"}}]}},
      {{"name": "z", "type": "Outport", "inputs": [{{"block": "v", "accessFunction": "tan", "accessLibrary": "{0}"}}]}}])",
                                        kLibrary);
  const TestBuild build(model, Phase::Compiled, {.switches = {.features = {{"SimUsingAccessFcns", 1}}}});
  EXPECT_THAT(build.get<host::SimulationAccessFunctions>().outputs,
              testing::ElementsAre(addressOf("sin"), addressOf("tan")));
  const VQCompBD* compiled = build.compiled();
  EXPECT_THAT(
      gcoderDI_AccessMethods(build.model(), compiled->getCompRoot(), /*inputs=*/true, vqvm::util::libraryManager()),
      testing::IsEmpty());

  // The setting of the inputs is read for the inputs.
  const TestBuild named(fmt::format(R"("settings": {{"inputAccessFunctions": "exp, {}"}}, {})", kLibrary, model),
                        Phase::Compiled, {.switches = {.features = {{"SimUsingAccessFcns", 1}}}});
  EXPECT_THAT(gcoderDI_AccessMethods(named.model(), named.compiled()->getCompRoot(), /*inputs=*/true,
                                     vqvm::util::libraryManager()),
              testing::ElementsAre(addressOf("exp")));
}

TEST(SimulationAccessFunctions, OfInitialisationAndTerminationAreReadOnlyUnderTheFeature) {
  constexpr std::string_view kModel = R"("settings": {"accessFunctionsInitialize": "init_io,libio.so",
      "accessFunctionsTerminate": "term_io,libio.so"}, "blocks": [])";
  const TestBuild with(kModel, Phase::Prepared, {.switches = {.features = {{"SimUsingAccessFcns", 1}}}});
  EXPECT_EQ(gbd_AccessFcnsInitialize(with.model()), "init_io,libio.so");
  EXPECT_EQ(gbd_AccessFcnsTerminate(with.model()), "term_io,libio.so");

  const TestBuild without(kModel, Phase::Prepared);
  EXPECT_EQ(gbd_AccessFcnsInitialize(without.model()), "");
  EXPECT_EQ(gbd_AccessFcnsTerminate(without.model()), "");
}

} // namespace
} // namespace test
