#include "build/Steps.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/services/LibraryManager.h"
#include "common/Features.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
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
    /// The element whose validator checks the specification of the inport "level".
    std::string_view element = "level";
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
      // A root outport is held to the rules of root ports, other blocks to those of internal data, and a block that
      // behaves as a rate transition to those of data transfers.
      {"Reference", asItIs, ZVB_CORE::IOAccessMode::Reference, "doubled"},
      {"Explicit", asItIs, std::nullopt, "doubled"},
      {"Reference", asItIs, ZVB_CORE::IOAccessMode::Reference, "double"},
      {"Value", asItIs, std::nullopt, "double"},
      {"Value", asItIs, ZVB_CORE::IOAccessMode::Value, "transfer"},
      {"Implicit", asItIs, std::nullopt, "transfer"},
  };
  for (const auto& [mode, validator, refused, element] : cases) {
    nlohmann::json model = nlohmann::json::parse(accessedThrough(mode));
    model["blocks"].push_back(
        {{"name", "transfer"}, {"type", "Gain"}, {"inputs", {"level"}}, {"behavesAsRateTransition", true}});
    TestBuild build(model.dump(), Phase::Compiled);
    const ZVB_CORE::CoderDI* di = GetCoderDIForSignal(build.block("level"), 0);
    const Refusal refusal = refusalOf(validator(build.model(), build.block(element))->validate(di));
    if (!refused) {
      EXPECT_NE(refusal.id, "tavrencat:coder_data_interface:IncorrectAccessMode") << mode << " " << element;
      continue;
    }
    EXPECT_EQ(refusal.id, "tavrencat:coder_data_interface:IncorrectAccessMode") << mode << " " << element;
    EXPECT_THAT(refusal.arguments, testing::ElementsAre(std::string(element), ZVB_CORE::accessMode2String(*refused)))
        << mode << " " << element;
  }
}

TEST(AccessFunctionSpecs, AreNotCheckedUnderTheAccessFunctionModeOrWithoutTheValidatorOrAnInterface) {
  TestBuild build(accessedThrough("Reference"), Phase::Compiled);
  const VQBlock* level = build.block("level");
  const ZVB_CORE::CoderDI* di = GetCoderDIForSignal(level, 0);
  const auto validator = AFSpecsValidatorFactory::CreateValidator(build.model(), level, true);
  ASSERT_NE(validator->validate(di), nullptr);
  EXPECT_EQ(validator->validate(nullptr), nullptr);
  {
    const vq::ScopedSwitch mode(VQFEAT_AccessFunctionMode, 1);
    EXPECT_EQ(validator->validate(di), nullptr);
  }
  const vq::ScopedSwitch off(VQFEAT_EnableAccessFunctionValidator, 0);
  EXPECT_EQ(validator->validate(di), nullptr);
  // The default validator of an element that is to be ignored finds nothing.
  EXPECT_EQ(DefaultAccessFunctionSpecsValidator(build.model(), level, /*ignore=*/true).validate(di), nullptr);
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

// A file rule may use neither the method nor the mangle token, which a naming rule may; every finding comes back in
// the order of the rules.
TEST(AccessFunctionSpecs, FileRulesRefuseMoreTokensThanNamingRules) {
  const auto findingsOf = [](vqsvDiagnosticImpl* diagnostic) {
    std::vector<std::string> tokens;
    if (diagnostic)
      for (const vqsvDiagnosticImpl::Item& item : diagnostic->items)
        tokens.push_back(std::get<std::string>(item.message.arguments.back()));
    return tokens;
  };
  EXPECT_THAT(findingsOf(FileNameValidator("$N$F$M", "Header File", 31, 1).validate()),
              testing::ElementsAre("$F", "$M"));
  EXPECT_THAT(
      findingsOf(NamingRuleValidator("$N$F$M", "Function", 31, 1, "level", ZVB_CORE::AccessFcnContext::Set).validate()),
      testing::IsEmpty());
  EXPECT_THAT(
      findingsOf(NamingRuleValidator("$N$A$C", "Function", 31, 1, "level", ZVB_CORE::AccessFcnContext::Get).validate()),
      testing::ElementsAre("$A", "$C"));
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
  // With it, the source files go by the model's source file, which may have a rule of its own.
  TestBuild renamed(example("messages", R"("settings": {"sourceFileRule": "src_$R"})"), Phase::Named);
  std::string controlled = "$N_get";
  EXPECT_EQ(ZVBCG::getFileNameFromNamingRule(controlled, "level", "level", ZVB_CORE::FileType::Source,
                                             renamed.compiled(), nullptr),
            "src_messages_get.c");
  // Without control of the source file names the model's own name is the base.
  const vq::ScopedSwitch uncontrolled(VQFEAT_ControlSourceFileNaming, 0);
  std::string source = "$N_get";
  EXPECT_EQ(
      ZVBCG::getFileNameFromNamingRule(source, "level", "level", ZVB_CORE::FileType::Source, build.compiled(), nullptr),
      "messages_get.c");
}

TEST(AccessPointFileNames, OfDataInACoderGroupAreThoseOfTheGroupWhenTheyFollowItsRules) {
  TestBuild build(example("messages"), Phase::VarGroupsMade);
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  const CG::Var* level = context.getFlattenedVarForRootInport(build.block("level"));
  const ZVBCG::ZVBCGVarGroup* group = context.GetVarGroupForCGVar(level);
  ASSERT_TRUE(group && group->getCategory() == VQCG::tCoderDataGroup);
  const ZVBCG::AccessPointIdentifierNaming naming("level", build.compiled());
  EXPECT_EQ(naming.createFileIdentifierName("$R_access.h", "level", ZVB_CORE::FileType::Header, level),
            "messages_access.h");
  EXPECT_EQ(naming.createFileIdentifierName("$R_access.c", "level", ZVB_CORE::FileType::Source, level),
            "messages_access.c");
  // A rule of its own names a file after the model's.
  EXPECT_EQ(naming.createFileIdentifierName("$N_io", "level", ZVB_CORE::FileType::Header, level), "messages_io.h");
}

// The header of a global function is public, so the data of its access functions is declared in its private header;
// a ZDX target may name the owner of its headers.
TEST(AccessPointFileNames, OfAGlobalFunctionGoIntoItsPrivateHeaderAndOfAZDXTargetAfterItsOwner) {
  TestBuild build(R"("settings": {"embeddedTarget": true}, )" + std::string(kCallingFBlocks), Phase::Named);
  const bdCompInfo* function = build.subsystem("f")->GetSubsystemCompInfo();
  std::string rule = "$N";
  EXPECT_EQ(ZVBCG::getFileNameFromNamingRule(rule, "x", "x", ZVB_CORE::FileType::Header, build.compiled(), function),
            function->headerFileName + "_private.h");
  // A function that the catalog publishes is global though its block does not say so.
  std::string published(kCallingFBlocks);
  constexpr std::string_view isGlobal = R"("callableFunctionIsGlobal": true, )";
  published.erase(published.find(isGlobal), isGlobal.size());
  TestBuild catalogued(
      R"("settings": {"embeddedTarget": true}, "callableFunctions": {"f": {"visibility": "Global"}}, )" + published,
      Phase::Named);
  const bdCompInfo* listed = catalogued.subsystem("f")->GetSubsystemCompInfo();
  rule = "$N";
  EXPECT_EQ(ZVBCG::getFileNameFromNamingRule(rule, "x", "x", ZVB_CORE::FileType::Header, catalogued.compiled(), listed),
            listed->headerFileName + "_private.h");

  TestBuild zdx(R"("settings": {"zdxTarget": true, "zdxOwner": "owner"}, )" + std::string(kPassThroughBlocks),
                Phase::Named);
  std::string header = "$N_x";
  EXPECT_EQ(ZVBCG::getFileNameFromNamingRule(header, "x", "x", ZVB_CORE::FileType::Header, zdx.compiled(), nullptr),
            "owner_x.h");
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
      "coderGroups": {{"groups": [{{"name": "g", "accessMethod": "calls"}}], "defaults": {{"GroupRootInputs": "g", "GroupRootOutputs": "g"}},
                      "accessMethods": {{"calls": {{"namingRule": "get_$N", "latching": "MinLatency"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "on", "type": "Inport", "outputs": [{{"type": "boolean"}}]}},
        {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u", "on"], "blocks": [
          {{"name": "x", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["x"]}},
          {{"name": "y", "type": "Outport", "inputs": ["g"]}}, {}]}},
        {{"name": "y", "type": "Outport", "inputs": ["s"]}},
        {{"name": "w", "type": "Inport"}}, {{"name": "copy", "type": "SignalConversion", "inputs": ["w"], "conversion": "BusCopy"}},
        {{"name": "v", "type": "Outport", "inputs": ["copy"]}},
        {{"name": "two", "type": "Inport"}}, {{"name": "a", "type": "Gain", "inputs": ["two"]}},
        {{"name": "b", "type": "Gain", "inputs": ["two"]}}, {{"name": "idle", "type": "Inport"}},
        {{"name": "both", "type": "Mux", "virtual": true, "inputs": ["a", "b"], "outputs": [{{"dims": [2]}}]}},
        {{"name": "z", "type": "Outport", "inputs": ["both"]}}])",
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
  // The enable port's block reads the value inside the subsystem; one without an output reads nothing there. The
  // outport's buffer goes before the Outport block inside the subsystem that writes it, and a copy that the ports
  // have already is their buffer.
  const TestBuild shown(model(R"({"name": "enable", "type": "EnablePort", "outputs": [{"type": "boolean"}]},
      {"name": "e", "type": "Outport", "inputs": ["enable"]})"),
                        Phase::Compiled);
  // An inport read twice, and an outport written by two blocks, keep their buffers beside them at the root, and an
  // inport that nothing reads has none.
  EXPECT_THAT(placesOf(shown), testing::ElementsAre(testing::Pair("Access_on", "s"), testing::Pair("Access_two", ""),
                                                    testing::Pair("Access_u", "s"), testing::Pair("Access_y", "s"),
                                                    testing::Pair("Access_z", "")));
  const TestBuild hidden(model(R"({"name": "enable", "type": "EnablePort", "outputs": []})"), Phase::Compiled);
  EXPECT_THAT(placesOf(hidden), testing::ElementsAre(testing::Pair("Access_two", ""), testing::Pair("Access_u", "s"),
                                                     testing::Pair("Access_y", "s"), testing::Pair("Access_z", "")));
  EXPECT_EQ(GetCoderDIForSignal(hidden.block("on"), 0)->getAccessLatch(), ZVB_CORE::AccessLatch::None);
}

// A model block whose port has a storage class of its own reaches the data by itself, so such ports have no place for
// a buffer.
constexpr std::string_view kModelBlockPorts = R"("settings": {"embeddedTarget": true},
    "coderGroups": {"groups": [{"name": "g", "accessMethod": "calls"}],
                    "defaults": {"GroupRootInputs": "g", "GroupRootOutputs": "g"},
                    "accessMethods": {"calls": {"namingRule": "get_$N", "latching": "MinLatency"}}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "inputs": ["u"],
       "referencedModel": {"name": "child", "inputs": [{"storageClass": "ExportedGlobal"}],
                           "outputs": [{"storageClass": "ExportedGlobal"}]}},
      {"name": "y", "type": "Outport", "inputs": ["ref"]}])";

TEST(HiddenBuffers, AreNotPutBesideModelBlocksThatReachTheDataThemselves) {
  const TestBuild build(kModelBlockPorts, Phase::Compiled);
  EXPECT_THAT(hiddenBuffers(build), testing::IsEmpty());
  EXPECT_EQ(GetCoderDIForSignal(build.block("u"), 0)->getAccessLatch(), ZVB_CORE::AccessLatch::None);
  EXPECT_EQ(GetCoderDIForSignal(build.block("y"), 0)->getAccessLatch(), ZVB_CORE::AccessLatch::None);

  // A caller that passes the address of the buffer needs one, so without a place for it the specification is refused.
  nlohmann::json passed = nlohmann::json::parse(R"({"name": "m", )" + std::string(kModelBlockPorts) + "}");
  passed["coderGroups"]["accessMethods"]["calls"]["accessMode"] = "PointerPass";
  const TestBuild passing(passed.dump(), Phase::Compiled);
  const VQBlock* u = passing.block("u");
  const Refusal refusal = refusalOf(
      AFSpecsValidatorFactory::CreateValidator(passing.model(), u, true)->validate(GetCoderDIForSignal(u, 0)));
  EXPECT_EQ(refusal.id, "tavrencat:coder_data_interface:IncorrectLatch");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("u", "PointerPass", "None"));
}

// A copy that only drives a subsystem's enable or trigger port belongs to that subsystem, so the Inport still gets a
// buffer of its own; a copy that feeds a data input is the Inport's buffer already.
TEST(HiddenBuffers, AreStillPutBesideAnInportWhoseCopyOnlyEnablesOrTriggersASubsystem) {
  const struct {
    std::string_view port;
    bool buffered;
  } kCases[] = {
      {R"({"name": "enable", "type": "EnablePort", "outputs": []})", true},
      {R"({"name": "call", "type": "TriggerPort", "outputs": []})", true},
      {R"({"name": "x2", "type": "Inport"})", false},
  };
  for (const auto& [port, buffered] : kCases) {
    SCOPED_TRACE(port);
    const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}},
    "coderGroups": {{"groups": [{{"name": "g", "accessMethod": "calls"}}],
                    "defaults": {{"GroupRootInputs": "g", "GroupRootOutputs": "g"}},
                    "accessMethods": {{"calls": {{"namingRule": "get_$N", "latching": "MinLatency"}}}}}},
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "gate", "type": "Inport", "outputs": [{{"type": "boolean"}}]}},
      {{"name": "copy", "type": "SignalConversion", "inputs": ["gate"], "conversion": "BusCopy",
       "outputs": [{{"type": "boolean"}}]}},
      {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u", "copy"], "blocks": [
        {{"name": "x", "type": "Inport"}}, {},
        {{"name": "k", "type": "Gain", "inputs": ["x"]}}, {{"name": "y", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                                      port),
                          Phase::Compiled);
    const std::map<std::string, std::string> buffers = hiddenBuffers(build);
    if (buffered)
      EXPECT_THAT(buffers, testing::Contains(testing::Pair("Access_gate", "gate")));
    else
      EXPECT_FALSE(buffers.contains("Access_gate"));
  }
}

TEST(HiddenBuffers, OfAnExportFunctionModelServeItsInportsButNotItsOutports) {
  const TestBuild build(example("exportfcn", R"(
    "coderGroups": {"groups": [{"name": "g", "accessMethod": "calls"}],
                    "defaults": {"GroupRootInputs": "g", "GroupRootOutputs": "g"},
                    "accessMethods": {"calls": {"namingRule": "get_$N", "latching": "MinLatency"}}})"),
                        Phase::Compiled);
  EXPECT_THAT(hiddenBuffers(build), testing::ElementsAre(testing::Pair("Access_level", "level")));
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
  EXPECT_THAT(gcoderDI_AccessMethods(without.model(), without.compiled()->getCompRoot(), /*inputs=*/false,
                                     vqvm::util::libraryManager()),
              testing::IsEmpty());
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
