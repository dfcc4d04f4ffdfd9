#include "engine/blocks/SubsystemBlock.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Fcn.h"
#include "ir/Tags.h"
#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/modules/SystemFcns.h"
#include "ir_context/variables/VarInfo.h"
#include "support/LibraryModels.h"
#include "support/TestBuild.h"
#include "vqcg_impl/prototypes/VequorFunctionHelper.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace test {
namespace {

using ZVBCG::VqFcnFpcFacadeImpl;

/// A model that defines the function f, with the arguments that `arguments` lists, and calls it once.
std::string definingF(std::string_view arguments, std::string_view more = "", int numInputs = 2) {
  std::vector<std::string> inputs;
  for (int i = 0; i < numInputs; ++i)
    inputs.push_back(fmt::format(R"("in{}")", i));
  std::vector<std::string> inports;
  for (int i = 0; i < numInputs; ++i)
    inports.push_back(fmt::format(R"({{"name": "in{}", "type": "Inport"}})", i));
  return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}}{}, "blocks": [
    {},
    {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "callableFunctionIsGlobal": true, "blocks": [{}]}},
    {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": [{}]}},
    {{"name": "out", "type": "Outport", "inputs": ["call"]}}]}})",
                     more, fmt::join(inports, ", "), arguments, fmt::join(inputs, ", "));
}

/// f(a, b) adds its inputs into y.
const std::string kSum = R"(
  {"name": "a", "type": "ArgIn"}, {"name": "b", "type": "ArgIn"},
  {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
  {"name": "y", "type": "ArgOut", "inputs": ["s"]})";

struct Prototype {
  std::string text;
  std::vector<std::string> argNames;
  int returnArgIdx;
  std::vector<ArgPassBy> passBy;
};

/// The prototype that the build settled on for f, as the engine was told it.
Prototype prototypeOfF(const TestBuild& build) {
  vq::fcncall::CompVequorFunction* function = vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f");
  const ZVBCG::VqFcnFpcFacade* facade = build.model()->getZVBContext()->getVqFcnFpcFacade();
  EXPECT_TRUE(facade->isVqFcnFpcCached(function));
  EXPECT_TRUE(facade->isVqFcnFpcCached("f"));
  Prototype prototype{facade->toString(function), function->getArgNames(), function->getReturnArgIdx(), {}};
  for (const std::string& name : function->getArgNames()) {
    const VqFcnCallCompArgs& arguments = function->getCompArgs();
    const auto inputs = function->getVQArginNames();
    const auto input = std::ranges::find(inputs, name);
    prototype.passBy.push_back(
        input != inputs.end()
            ? arguments.inputs[input - inputs.begin()].passBy
            : arguments.outputs[function->getArgIndexMap().at(name) - static_cast<int>(inputs.size())].passBy);
  }
  return prototype;
}

TEST(CallablePrototype, ByDefaultReturnsTheOnlyScalarOutputAndTakesReadOnlyInputs) {
  const TestBuild build(definingF(kSum), Phase::Compiled);
  const Prototype prototype = prototypeOfF(build);
  EXPECT_EQ(prototype.text, "y = f(a,b)");
  EXPECT_EQ(prototype.argNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(prototype.returnArgIdx, 0);
  EXPECT_EQ(prototype.passBy, (std::vector<ArgPassBy>{ArgPassBy::ConstValue, ArgPassBy::ConstValue}));
  EXPECT_TRUE(vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f")->hasSynthesizedPrototype);
}

/// An IR function of the last module that stands for the callable function f, with arguments of type double.
CG::Fcn* declareStandInForF(const TestBuild& build, const std::vector<std::string>& inputs,
                            const std::vector<std::string>& outputs) {
  ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  CG::TypeFactory types(context.GetCGIRContext());
  CG::FcnBuilder builder(context.getModules().back()->getModuleScope(), "f", CG::FcnKind::External);
  for (const std::string& name : inputs)
    builder.createInput(types.doubleType(), name);
  for (const std::string& name : outputs)
    builder.createOutput(types.doubleType(), name);
  CG::Fcn* fcn = builder.create();
  fcn->getOrCreateTag<CG::TagVqFcnFpcCompatible>()->id = "f";
  return fcn;
}

TEST(CallablePrototype, ByDefaultReturnsNothingOfTwoScalarOutputsOrOfAnInOutArgument) {
  const std::string twoOutputs = R"(
    {"name": "a", "type": "ArgIn"}, {"name": "b", "type": "ArgIn"},
    {"name": "y", "type": "ArgOut", "inputs": ["a"]}, {"name": "z", "type": "ArgOut", "inputs": ["b"]})";
  const Prototype prototype = prototypeOfF(TestBuild(definingF(twoOutputs), Phase::Compiled));
  EXPECT_EQ(prototype.text, "f(a,b,*y,*z)");
  EXPECT_EQ(prototype.returnArgIdx, -1);
  EXPECT_EQ(prototype.passBy, (std::vector<ArgPassBy>{ArgPassBy::ConstValue, ArgPassBy::ConstValue,
                                                      ArgPassBy::WrittenPointer, ArgPassBy::WrittenPointer}));
  // An IR function that stands for f keeps every argument in place, the outputs too, as nothing is returned.
  const TestBuild twoOutputsBuild(definingF(twoOutputs), Phase::Compiled);
  ZVBCG::ZVBContext& context = *twoOutputsBuild.model()->getZVBContext();
  const std::optional<ZVBCG::FcnFpcInfo> standIn = context.getVqFcnFpcFacade()->getNonSystemFcnFpcInfo(
      *declareStandInForF(twoOutputsBuild, {"a", "b"}, {"y", "z"}), context.getModules().back());
  ASSERT_TRUE(standIn.has_value());
  EXPECT_EQ(standIn->ioMap, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(standIn->returnArgIdx, -1);

  const std::string inOut = R"(
    {"name": "u", "type": "ArgIn"}, {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "v", "type": "ArgOut", "argumentName": "u", "inputs": ["g"]})";
  const TestBuild build(definingF(inOut, "", 1), Phase::Compiled);
  vq::fcncall::CompVequorFunction* function = vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f");
  EXPECT_FALSE(build.model()->getZVBContext()->getVqFcnFpcFacade()->isVqFcnFpcCached(function));
  EXPECT_EQ(function->getReturnArgIdx(), -1);
  // Without a prototype, an IR function that stands for f has none either.
  EXPECT_FALSE(build.model()
                   ->getZVBContext()
                   ->getVqFcnFpcFacade()
                   ->getNonSystemFcnFpcInfo(*declareStandInForF(build, {"u"}, {"u"}), nullptr)
                   .has_value());
}

TEST(CallablePrototype, UnderTheTestHookReversesTheArgumentsAndVariesTheirPassing) {
  const Prototype prototype =
      prototypeOfF(TestBuild(definingF(kSum, R"(, "hooks": {"TestVQFcnFPCForKVT": 1})"), Phase::Compiled));
  // The only output is listed, so it cannot also be returned.
  EXPECT_EQ(prototype.text, "f(*y,b,const *a)");
  EXPECT_EQ(prototype.returnArgIdx, -1);
  EXPECT_EQ(prototype.passBy,
            (std::vector<ArgPassBy>{ArgPassBy::WrittenPointer, ArgPassBy::ConstValue, ArgPassBy::ReadPointer}));
}

TEST(CallablePrototype, UnderTheTestHookPassesAStructureBehindAPointerAndListsNoTypesWithoutTheirControl) {
  const std::string arguments = R"(
    {"name": "a", "type": "ArgIn"}, {"name": "b", "type": "ArgIn", "outputs": [{"type": "Pair"}]},
    {"name": "g", "type": "Gain", "inputs": ["a"]}, {"name": "t", "type": "Terminator", "inputs": ["b"]},
    {"name": "y", "type": "ArgOut", "inputs": ["g"]})";
  const auto buildWith = [&](int typeControl) {
    return TestBuild(patched(definingF(arguments, fmt::format(R"(, "hooks": {{"TestVQFcnFPCForKVT": 1}},
        "features": {{"VqFcnFPCv2_tqc_kvt": {}}},
        "types": [{{"name": "Pair", "kind": "Bus", "hasObject": true, "headerFile": "pair.h", "dataScope": "Imported",
                   "elements": [{{"name": "p", "type": "double"}}]}}])",
                                                              typeControl)),
                             R"("settings": {"controlsImplementation": true})"),
                     Phase::Compiled);
  };
  // The second input would be passed by value, were it not a structure; its pointer itself may change.
  const Prototype typed = prototypeOfF(buildWith(1));
  EXPECT_EQ(typed.text, "f(*y,const *b,const *a)");
  EXPECT_EQ(typed.passBy,
            (std::vector<ArgPassBy>{ArgPassBy::WrittenPointer, ArgPassBy::PointerToConst, ArgPassBy::ReadPointer}));
  EXPECT_EQ(prototypeOfF(buildWith(0)).argNames, (std::vector<std::string>{"y", "b", "a"}));
}

TEST(CallablePrototype, IsNotMadeUpWhenTheDefaultPrototypeIsSuppressed) {
  // Nor is any prototype made for an element of a composite function, not even under the testing hook.
  for (const std::string_view setting :
       {R"(, "hooks": {"SuppressVqFcnOutputReturnByValueAsDefault": 1})",
        R"(, "features": {"VqFcnOutputReturnByValueAsDefault": 0})",
        R"(, "callableFunctions": {"f": {"compositeElement": true}}, "hooks": {"TestVQFcnFPCForKVT": 1})"}) {
    const TestBuild build(definingF(kSum, setting), Phase::Compiled);
    vq::fcncall::CompVequorFunction* function = vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f");
    EXPECT_FALSE(function->hasSynthesizedPrototype) << setting;
    EXPECT_EQ(function->getReturnArgIdx(), -1) << setting;
    EXPECT_EQ(ZVBCG::isKvtFpcEnabled(build.model(), *function), nullptr) << setting;
  }
}

TEST(CallablePrototype, UnderTheTestHookListsAnInOutArgumentOnce) {
  // Outputs a, u and c, of which u is also the input: u is met as an input before it is met as an output.
  const std::string arguments = R"(
    {"name": "u", "type": "ArgIn"},
    {"name": "a", "type": "ArgOut", "inputs": ["u"]},
    {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "v", "type": "ArgOut", "argumentName": "u", "inputs": ["g"]},
    {"name": "c", "type": "ArgOut", "inputs": ["u"]})";
  const TestBuild build(definingF(arguments, R"(, "hooks": {"TestVQFcnFPCForKVT": 1})", 1), Phase::Compiled);
  EXPECT_EQ(prototypeOfF(build).argNames, (std::vector<std::string>{"c", "u", "a"}));
  EXPECT_EQ(prototypeOfF(build).returnArgIdx, -1);
}

// A complex type or an array whose mapping names no base type holds data of no known type: its element is void.
TEST(CallablePrototype, TakesVoidForTheBaseThatAMappedComplexOrArrayTypeLeavesOut) {
  for (const std::string_view type : {R"({"kind": "Complex"})", R"({"kind": "Matrix", "dims": [2]})"}) {
    SCOPED_TRACE(type);
    const TestBuild build(definingF(kSum, fmt::format(R"(, "codeMapping": {{"functions": [{{"block": "f",
        "prototype": {{"name": "add", "arguments": [{{"name": "b"}}, {{"name": "a", "type": {}}}],
        "returns": {{"name": "1:y"}}}}}}]}})",
                                                      type)),
                          Phase::Compiled);
    const ZVBCG::VqFcnFpcSpec* spec =
        ZVBCG::isKvtFpcEnabled(build.model(), *vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f"));
    ASSERT_NE(spec, nullptr);
    ASSERT_EQ(spec->argTypes.size(), 2u);
    const CG::Type* a = spec->argTypes[1];
    ASSERT_NE(a, nullptr);
    const CG::ComplexType* complex = CG::ComplexType::cast(a);
    const CG::MatrixType* matrix = CG::MatrixType::cast(a);
    ASSERT_TRUE(complex || matrix);
    EXPECT_EQ((complex ? complex->base() : matrix->base())->kind(), CG::TypeKind::Void);
  }
}

TEST(CallablePrototype, FollowsTheMappingAndRefusesAVoidPointerOfAFunctionDefinedHere) {
  const auto mapped = [](std::string_view firstType) {
    return definingF(kSum, fmt::format(R"(, "codeMapping": {{"functions": [{{"block": "f", "prototype": {{
        "name": "add", "arguments": [{{"name": "b"}}, {{"name": "a", "type": {}}}],
        "returns": {{"name": "1:y"}}}}}}]}})",
                                       firstType));
  };
  const TestBuild build(mapped(R"({"kind": "Pointer", "base": {"kind": "Numeric", "isConst": true}})"),
                        Phase::Compiled);
  const Prototype prototype = prototypeOfF(build);
  EXPECT_EQ(prototype.text, "y = f(b,const *a)");
  EXPECT_EQ(prototype.returnArgIdx, 0);
  // The mapping names the C function; the default prototype would leave it as it is.
  const ZVBCG::VqFcnFpcSpec* named =
      ZVBCG::isKvtFpcEnabled(build.model(), *vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->fcnName, "add");
  // The C++ mapping of a class names it the same way; the scope of a model-scoped function names it instead.
  const auto nameOfF = [](const nlohmann::json& model) {
    const TestBuild build(model.dump(), Phase::Compiled);
    const ZVBCG::VqFcnFpcSpec* spec =
        ZVBCG::isKvtFpcEnabled(build.model(), *vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f"));
    return spec ? spec->fcnName : "(none)";
  };
  nlohmann::json inClass = nlohmann::json::parse(mapped(R"({"kind": "Numeric"})"));
  inClass["cppMapping"] = inClass["codeMapping"];
  inClass.erase("codeMapping");
  inClass["settings"]["cppClass"] = true;
  inClass["blocks"][2]["code"] = "reusable";
  EXPECT_EQ(nameOfF(inClass), "add");
  nlohmann::json scoped = nlohmann::json::parse(mapped(R"({"kind": "Numeric"})"));
  scoped["callableFunctions"] = nlohmann::json::parse(R"({"f": {"visibility": "ModelScoped"}})");
  EXPECT_EQ(nameOfF(scoped), "f");
  scoped["callableFunctions"]["f"]["codeName"] = "f_impl";
  EXPECT_EQ(nameOfF(scoped), "f_impl");

  const TestBuild unmapped(definingF(kSum), Phase::Compiled);
  EXPECT_EQ(
      ZVBCG::isKvtFpcEnabled(unmapped.model(), *vq::fcncall::getFunctionCatalog(unmapped.compiled()).getCompFcn("f")),
      nullptr);

  const Refusal refusal = refusalOf(mapped(R"({"kind": "Pointer", "base": {"kind": "Pointer",
                                                  "base": {"kind": "Void"}}})"),
                                    Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Engine:VqFcnFpcUnsupportedVoidPtr");
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"a", "m/f"}));
  // A pointer that names no data is no pointer to void: it is passed as a pointer to data that f writes.
  const TestBuild untyped(mapped(R"({"kind": "Pointer"})"), Phase::Compiled);
  const Prototype untypedPrototype = prototypeOfF(untyped);
  EXPECT_EQ(untypedPrototype.text, "y = f(b,*a)");
  EXPECT_EQ(untypedPrototype.passBy[1], ArgPassBy::WrittenPointer);

  // A value wider than the target's longest integer cannot be returned.
  nlohmann::json wide = nlohmann::json::parse(mapped(R"({"kind": "Numeric"})"));
  wide["types"] = nlohmann::json::parse(R"([{"name": "Wide", "kind": "Fixed", "isSigned": true, "wordLength": 96,
                                             "fractionLength": 0}])");
  wide["blocks"][2]["blocks"][2]["outputs"] = nlohmann::json::parse(R"([{"type": "Wide"}])");
  const Refusal multiword = refusalOf(wide.dump(), Phase::Compiled);
  EXPECT_EQ(multiword.id, "ZVB:codeGen:ReturnArgumentMultiWord");
  EXPECT_EQ(multiword.arguments, (std::vector<std::string>{"y", "add"}));
}

TEST(CallablePrototype, OfAReferencedModelIsTheDefaultOnlyWhereThatModelOrTheEngineSaysSo) {
  const auto calling = [](std::string_view referenced, std::string_view facts) {
    return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}}, "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "ref", "type": "ModelReference", "referencedModel": {{{}}}}},
      {{"name": "t", "type": "Terminator", "inputs": ["ref"]}},
      {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["u"]}},
      {{"name": "y", "type": "Outport", "inputs": ["call"]}}],
      "callableFunctions": {{"f": {{"block": "ref", "definition": "ReferencedModel", "visibility": "Global",
                                   "inputs": [{{"name": "u"}}], "outputs": [{{"name": "y"}}] {}}}}}}})",
                       referenced, facts);
  };
  const struct {
    std::string model;
    bool isDefault;
  } cases[] = {
      {calling(R"("functionsWithDefaultPrototype": ["f"])", ""), true},
      {calling(R"("functionsWithDefaultPrototype": ["g"])", ""), false},
      {calling("", R"(, "markedForDefaultPrototype": true)"), true},
  };
  for (const auto& [model, isDefault] : cases) {
    const TestBuild build(model, Phase::Compiled);
    const vq::fcncall::CompVequorFunction* function = vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f");
    EXPECT_EQ(VqFcnFpcFacadeImpl::needsSynthesizedFPC(build.model(), *function), isDefault) << model;
    EXPECT_EQ(function->hasSynthesizedPrototype, isDefault) << model;
  }
}

TEST(CallablePrototype, MapsCanonicalPositionsAfterAnInstanceArgumentInOrder) {
  const TestBuild build(definingF(kSum), Phase::Compiled);
  const vq::fcncall::CompVequorFunction& function = *vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f");
  // The instance, then a, b and y in canonical order, then one more that the prototype does not name; y is returned.
  std::vector<int> ioMap(5, -1);
  VqFcnFpcFacadeImpl::remap(ioMap, /*numLeading=*/1, function, {"b", "a"});
  EXPECT_EQ(ioMap, (std::vector<int>{0, 2, 1, 3, -1}));

  std::vector<int> withoutInstance(3, -1);
  VqFcnFpcFacadeImpl::remap(withoutInstance, /*numLeading=*/0, function, {"b", "a"});
  EXPECT_EQ(withoutInstance, (std::vector<int>{1, 0, -1}));
}

/// The AUTOSAR example, with f defined and called and linked (or not) to a runnable whose arguments `arguments` lists.
std::string autosarDefiningF(std::string_view arguments, std::string_view more = "", bool isLinked = true) {
  nlohmann::json model = nlohmann::json::parse(example("autosar"));
  const nlohmann::json defining = nlohmann::json::parse(definingF(kSum));
  for (const nlohmann::json& block : defining["blocks"])
    if (block["name"] != "out")
      model["blocks"].push_back(block);
  model["blocks"].push_back(nlohmann::json::parse(R"({"name": "fOut", "type": "Outport", "inputs": ["call"]})"));
  model["callableFunctions"] = nlohmann::json::parse(
      fmt::format(R"({{"f": {{"linkedToRunnable": {}, "runnable": {{"name": "Run_f", "arguments": [{}]}}}}}})",
                  isLinked, arguments));
  model.merge_patch(nlohmann::json::parse(fmt::format("{{{}}}", more)));
  return model.dump();
}

TEST(CallablePrototype, OfAnAutosarFunctionIsItsRunnableWhenTheRunnableMatchesIt) {
  constexpr std::string_view kNumeric = R"("type": {"kind": "Numeric"})";
  const std::string matching =
      fmt::format(R"({{"name": "a", {0}}}, {{"name": "b", {0}}}, {{"name": "y", {0}}})", kNumeric);
  const Prototype prototype = prototypeOfF(TestBuild(autosarDefiningF(matching), Phase::Compiled));
  EXPECT_EQ(prototype.argNames, (std::vector<std::string>{"a", "b", "y"}));
  // Scalars keep the default passing, unless the testing hook names their position.
  EXPECT_EQ(prototype.passBy, (std::vector<ArgPassBy>(3, ArgPassBy::Value)));
  const Prototype hooked = prototypeOfF(
      TestBuild(autosarDefiningF(matching, R"("hooks": {"TestScalarPassByPointerForAutosar": 2})"), Phase::Compiled));
  EXPECT_EQ(hooked.passBy, (std::vector<ArgPassBy>{ArgPassBy::Value, ArgPassBy::PointerToConst, ArgPassBy::Value}));

  const Refusal refusal = refusalOf(autosarDefiningF(R"({"name": "b"}, {"name": "a"}, {"name": "y"})"));
  EXPECT_EQ(refusal.id, "ZVB:autosar:blkRunnableBfunFPCNotSupported");
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"f", "autosar/f"}));
  // Unlinked, a function defined here is checked only at a caller that is no Function Caller block: f has none.
  const Prototype unchecked = prototypeOfF(TestBuild(
      autosarDefiningF(R"({"name": "b"}, {"name": "a"}, {"name": "y"})", "", /*isLinked=*/false), Phase::Compiled));
  EXPECT_EQ(unchecked.argNames, (std::vector<std::string>{"b", "a", "y"}));
  // A B-Function that calls it is such a caller.
  nlohmann::json called =
      nlohmann::json::parse(autosarDefiningF(R"({"name": "b"}, {"name": "a"}, {"name": "y"})", "", /*isLinked=*/false));
  called["blocks"].push_back(
      nlohmann::json::parse(R"({"name": "user", "type": "B-Function", "calls": "f", "inputs": ["in0", "in1"]})"));
  called["blocks"].push_back(nlohmann::json::parse(R"({"name": "userOut", "type": "Outport", "inputs": ["user"]})"));
  const Refusal atCaller = refusalOf(called.dump());
  EXPECT_EQ(atCaller.id, "ZVB:autosar:blkRunnableBfunFPCNotSupported");
  EXPECT_EQ(atCaller.arguments, (std::vector<std::string>{"f", "autosar/user"}));
}

VqFcnFpcFacadeImpl& facadeOf(const TestBuild& build) {
  return dynamic_cast<VqFcnFpcFacadeImpl&>(*build.model()->getZVBContext()->getVqFcnFpcFacade());
}

/// The module whose root system belongs to the subsystem at `path`; null when there is none.
ZVBCG::ZVBCGModule* moduleOf(const TestBuild& build, std::string_view path) {
  for (ZVBCG::ZVBCGModule* module : build.model()->getZVBContext()->getModules())
    if (module->getRootFcnConst()->ownerBlock == build.block(path))
      return module;
  return nullptr;
}

TEST(CallablePrototype, OrdersTheArgumentsOfAnIRFunctionThatStandsForIt) {
  const TestBuild build(definingF(kSum), Phase::Compiled);
  ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  ZVBCG::ZVBCGModule* module = context.getModules().back();
  CG::TypeFactory types(context.GetCGIRContext());

  const auto declare = [&](bool withInstance, CG::FcnKind kind = CG::FcnKind::External) {
    CG::FcnBuilder builder(module->getModuleScope(), "f", kind);
    if (withInstance)
      ZVBCG::zvbCreateVarTag(builder.createInput(types.pointerType(types.doubleType()), "self"),
                             ZVBCG::ZVB_CG_BLKSTRUCT_ARG_VAR);
    builder.createInput(types.doubleType(), "a");
    builder.createInput(types.doubleType(), "b");
    builder.createOutput(types.doubleType(), "y");
    CG::Fcn* fcn = builder.create();
    fcn->getOrCreateTag<CG::TagVqFcnFpcCompatible>()->id = "f";
    return fcn;
  };

  // y is returned, so it has no position in the prototype.
  const std::optional<ZVBCG::FcnFpcInfo> plain = facadeOf(build).getNonSystemFcnFpcInfo(*declare(false), module);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->ioMap, (std::vector<int>{0, 1, -1}));
  EXPECT_EQ(plain->returnArgIdx, 0);
  ASSERT_EQ(plain->types.size(), 2u);
  EXPECT_TRUE(plain->types[0]->isReadOnly());

  const std::optional<ZVBCG::FcnFpcInfo> method = facadeOf(build).getNonSystemFcnFpcInfo(*declare(true), module);
  ASSERT_TRUE(method.has_value());
  EXPECT_EQ(method->ioMap, (std::vector<int>{0, 1, 2, -1}));
  ASSERT_EQ(method->types.size(), 3u);
  EXPECT_EQ(method->types[0], nullptr);

  // A function that names its callable function by identity is found by that, whatever its own name.
  CG::FcnBuilder named(module->getModuleScope(), "f_impl", CG::FcnKind::External);
  named.createInput(types.doubleType(), "a");
  named.createInput(types.doubleType(), "b");
  named.createOutput(types.doubleType(), "y");
  CG::Fcn* byIdentity = named.create();
  auto* identity = byIdentity->getOrCreateTag<CG::TagVqFcnFpcCompatible>();
  identity->hasIdentity = true;
  identity->id = "f";
  const std::optional<ZVBCG::FcnFpcInfo> found = facadeOf(build).getNonSystemFcnFpcInfo(*byIdentity, module);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->ioMap, plain->ioMap);

  // The body of f, which its subsystem defines here, gets its prototype as a system.
  EXPECT_FALSE(facadeOf(build).getNonSystemFcnFpcInfo(*declare(false, CG::FcnKind::Defined), module).has_value());
  // Another function of f's own module has none: a callable function's system lends its prototype to nothing else.
  ZVBCG::ZVBCGModule* ofF = moduleOf(build, "f");
  ASSERT_NE(ofF, nullptr);
  CG::FcnBuilder helper(ofF->getModuleScope(), "helper", CG::FcnKind::External);
  EXPECT_FALSE(facadeOf(build).getNonSystemFcnFpcInfo(*helper.create(), ofF).has_value());
}

TEST(SubsystemPrototype, UnderTheTestHookReversesTheArgumentsOfASystem) {
  const TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true}, "hooks": {"TestSubsysFcnFPC": 1},
    "blocks": [
      {"name": "u", "type": "Inport"}, {"name": "v", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u", "v"], "blocks": [
        {"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
        {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
        {"name": "c", "type": "Outport", "inputs": ["s"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}]})",
                        Phase::VarGroupsMade);
  ZVBCG::ZVBCGModule* module = moduleOf(build, "f");
  ASSERT_NE(module, nullptr);
  const VQCG::SystemFcns* system = module->getRootFcnConst();
  ASSERT_EQ(system->getInputArgVars().size(), 2u);

  // Canonically a, b, c; the prototype is c, b, a, and a system with inputs returns nothing.
  const std::optional<VqFcnFpcFacadeImpl::SystemFpcInfo> info = facadeOf(build).getFpcInfo(system, 3);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->ioMap, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(info->returnArgIdx, -1);
  const ZVBCG::VqFcnFpcSpec* spec =
      VqFcnFpcFacadeImpl::getFpcInfo(system, build.model(), *build.model()->getZVBContext());
  EXPECT_EQ(VqFcnFpcFacadeImpl::getFpcInfo(system, build.model(), *build.model()->getZVBContext()), spec);

  // Of the IR functions of its module, only the periodic output function has the system's prototype, and only when
  // the module is asked. The IR builds that function with the system's arguments in their canonical order.
  VQCG::SystemFcns& functions = *module->getRootFcnConst();
  CG::TypeFactory types(build.model()->getZVBContext()->GetCGIRContext());
  CG::FcnBuilder periodic(module->getModuleScope(), "f_output", CG::FcnKind::External);
  periodic.createInput(types.doubleType(), "a");
  periodic.createInput(types.doubleType(), "b");
  periodic.createOutput(types.doubleType(), "c");
  CG::Fcn* output = functions.getEntry(functions.getFcnIdxFromTaskIdx(VQCG::OUTPUT_FCN, 0)).fcn = periodic.create();
  const std::optional<ZVBCG::FcnFpcInfo> laidOver = facadeOf(build).getNonSystemFcnFpcInfo(*output, module);
  ASSERT_TRUE(laidOver.has_value());
  EXPECT_EQ(laidOver->ioMap, (std::vector<int>{2, 1, 0}));
  EXPECT_FALSE(facadeOf(build).getNonSystemFcnFpcInfo(*output, nullptr).has_value());

  CG::FcnBuilder helper(module->getModuleScope(), "helper", CG::FcnKind::External);
  CG::Fcn* other = helper.create();
  EXPECT_FALSE(facadeOf(build).getNonSystemFcnFpcInfo(*other, module).has_value());
  EXPECT_FALSE(facadeOf(build).getNonSystemFcnFpcInfo(*other, nullptr).has_value());
}

TEST(SubsystemPrototype, OfAReusableSubsystemInItsLibraryIsThatOfTheMappedStepFunction) {
  const TestBuild build(
      std::string(R"({"name": "filters", "settings": {"embeddedTarget": true, "sharedFunctions": true},
    "libraryCode": {"isLibrary": true}, "features": {"LibraryCodeGenFPC": 1},
    "codeMapping": {"entryPoints": [{"kind": "Step", "namingRule": "lowpass_step"}],
      "stepArguments": [{"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "y"},
                        {"category": "Pointer", "objectType": "Inport", "portNum": 0, "argName": "u"}]},
    )") + std::string(kLowpassLibraryBlocks) +
          "}",
      Phase::VarGroupsMade);
  const ZVBCG::ZVBCGModule* module = moduleOf(build, "lowpass");
  ASSERT_NE(module, nullptr);
  const VQCG::SystemFcns* system = module->getRootFcnConst();

  // The instance leads, then the step function's arguments in their order; the output passed by value is returned.
  const ZVBCG::VqFcnFpcSpec* spec =
      VqFcnFpcFacadeImpl::getFpcInfo(system, build.model(), *build.model()->getZVBContext());
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->argNames, (std::vector<std::string>{"%<::tBlkStruct>", "rty_smooth", "rtu_raw"}));
  EXPECT_EQ(spec->returnArgIdx, 0);
  // Canonically the instance, the input and the output.
  EXPECT_EQ(facadeOf(build).getFpcInfo(system, 3)->ioMap, (std::vector<int>{0, 2, 1}));
}

TEST(CallablePrototype, OfTheSystemOfACallableFunctionIsThatFunctionsPrototype) {
  const std::string twoOutputs = R"(
    {"name": "a", "type": "ArgIn"}, {"name": "b", "type": "ArgIn"},
    {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
    {"name": "y", "type": "ArgOut", "inputs": ["s"]}, {"name": "z", "type": "ArgOut", "inputs": ["a"]})";
  const TestBuild build(definingF(twoOutputs, R"(, "codeMapping": {"functions": [{"block": "f", "prototype": {
      "name": "add", "arguments": [{"name": "b"}, {"name": "a"}, {"name": "z"}], "returns": {"name": "1:y"}}}]})"),
                        Phase::VarGroupsMade);
  const VQCG::SystemFcns* ofF = nullptr;
  const VQCG::SystemFcns* ofRoot = nullptr;
  for (const ZVBCG::ZVBCGModule* module : build.model()->getZVBContext()->getModules()) {
    const VQCG::SystemFcns* system = module->getRootFcnConst();
    (system->ownerBlock == build.block("f") ? ofF : ofRoot) = system;
  }
  ASSERT_TRUE(ofF && ofRoot);

  // Canonically a, b, y, z: y is returned and has no position, z comes third.
  const std::optional<VqFcnFpcFacadeImpl::SystemFpcInfo> info = facadeOf(build).getFpcInfo(ofF, 4);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->ioMap, (std::vector<int>{1, 0, -1, 2}));
  EXPECT_EQ(info->returnArgIdx, 0);
  EXPECT_EQ(info->fcnName, "add");
  EXPECT_EQ(info->passByType.size(), 3u);
  // A system that is no function and has no prototype of its own has none.
  EXPECT_FALSE(facadeOf(build).getFpcInfo(ofRoot, 2).has_value());
  EXPECT_EQ(facadeOf(build).getVqFcnOrNull(ofRoot), nullptr);
  EXPECT_EQ(facadeOf(build).getVqFcnOrNull(ofF), vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f"));

  // Nor has the system of a function without a prototype.
  const TestBuild suppressed(definingF(kSum, R"(, "hooks": {"SuppressVqFcnOutputReturnByValueAsDefault": 1})"),
                             Phase::VarGroupsMade);
  const ZVBCG::ZVBCGModule* module = moduleOf(suppressed, "f");
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(facadeOf(suppressed).getFpcInfo(module->getRootFcnConst(), 3).has_value());
}

TEST(CallablePrototype, OfAFunctionThatTheModelOnlyCallsIsLookedUpAtItsFirstFunctionCaller) {
  // A language function calls f first; g is described, but nothing here defines or calls it.
  const TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true}, "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "referencedModel": {}},
      {"name": "t", "type": "Terminator", "inputs": ["ref"]},
      {"name": "kf", "type": "KestrumFcn", "calls": "f", "inputs": ["u"]},
      {"name": "t2", "type": "Terminator", "inputs": ["kf"]},
      {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["u"]},
      {"name": "y", "type": "Outport", "inputs": ["call"]},
      {"name": "callH", "type": "FunctionCaller", "calls": "h", "inputs": ["u"]},
      {"name": "z", "type": "Outport", "inputs": ["callH"]}],
      "callableFunctions": {"f": {"block": "ref", "definition": "ReferencedModel", "visibility": "Global",
                                 "inputs": [{"name": "u"}], "outputs": [{"name": "y"}]},
                            "g": {"inputs": [{"name": "u"}], "outputs": [{"name": "y"}]},
                            "h": {"block": "ref", "definition": "ReferencedModel", "visibility": "Global",
                                 "inputs": [{"name": "u"}], "outputs": [{"name": "y"}]}}})",
                        Phase::Compiled);
  const vq::fcncall::CompVequorFunction* function = facadeOf(build).getVqFcnOrNull("f", "");
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(VqFcnFpcFacadeImpl::getVqFcnBlockForFpcLookup(*function), build.block("call"));
  // A function that a Function Caller block calls first is looked up there.
  const vq::fcncall::CompVequorFunction* calledFirstByACaller = facadeOf(build).getVqFcnOrNull("h", "");
  ASSERT_NE(calledFirstByACaller, nullptr);
  EXPECT_EQ(VqFcnFpcFacadeImpl::getVqFcnBlockForFpcLookup(*calledFirstByACaller), build.block("callH"));
  EXPECT_EQ(facadeOf(build).getVqFcnOrNull("g", ""), nullptr);
  vq::fcncall::CompVequorFunction* g = vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("g");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(VqFcnFpcFacadeImpl::getVqFcnBlockForFpcLookup(*g), nullptr);
  // Nor does the update of the functions' prototypes give g one.
  EXPECT_FALSE(facadeOf(build).isVqFcnFpcCached(g));

  // A function that the model defines and nobody calls is looked up at its defining block.
  const TestBuild uncalled(R"({"name": "m", "settings": {"embeddedTarget": true}, "blocks": [
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
       "callableFunctionIsGlobal": true, "blocks": [)" +
                               kSum + R"(]}]})",
                           Phase::Compiled);
  const vq::fcncall::CompVequorFunction* defined = facadeOf(uncalled).getVqFcnOrNull("f", "");
  ASSERT_NE(defined, nullptr);
  EXPECT_EQ(VqFcnFpcFacadeImpl::getVqFcnBlockForFpcLookup(*defined), uncalled.block("f"));
}

TEST(CallablePrototype, MovesTheMarkOfTheReturnedOutput) {
  const std::string twoOutputs = R"(
    {"name": "a", "type": "ArgIn"}, {"name": "b", "type": "ArgIn"},
    {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
    {"name": "y", "type": "ArgOut", "inputs": ["s"]}, {"name": "z", "type": "ArgOut", "inputs": ["a"]})";
  // The chart also defines a function g.
  nlohmann::json model = nlohmann::json::parse(definingF(twoOutputs, R"(, "codeMapping": {"functions": [{"block": "f",
      "prototype": {"name": "add", "arguments": [{"name": "b"}, {"name": "a"}, {"name": "z"}],
      "returns": {"name": "1:y"}}}]}, "callableFunctions": {"g": {"block": "chart", "definition": "Chart"}})"));
  model["blocks"].push_back(nlohmann::json::parse(
      R"({"name": "chart", "type": "B-Function", "inputs": ["in0"], "chartFunction": {"exportsFunctions": true}})"));
  const TestBuild build(model.dump());
  const std::vector<compCanonicalIO::Output>& outputs =
      build.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO()->outputs;
  ASSERT_EQ(outputs.size(), 2u);
  const auto isMarked = [](const compCanonicalIO::Output& output) {
    const auto* tag = output.var->getTag<CG::TagVequor>();
    return tag && tag->value == CG::TagVequor::VequorTagValue::ReturnValue;
  };

  facadeOf(build).updateCanonicalIO("f", 0);
  EXPECT_TRUE(isMarked(outputs[0]));
  // The function returns y, so y loses its mark when z takes one.
  facadeOf(build).updateCanonicalIO("f", 1);
  EXPECT_FALSE(isMarked(outputs[0]));
  EXPECT_TRUE(isMarked(outputs[1]));
  // No function, no index, an index past the outputs, or a function that no subsystem defines: nothing changes.
  facadeOf(build).updateCanonicalIO("h", 0);
  facadeOf(build).updateCanonicalIO("f", -1);
  facadeOf(build).updateCanonicalIO("f", 2);
  facadeOf(build).updateCanonicalIO("g", 0);
  EXPECT_FALSE(isMarked(outputs[0]));
  EXPECT_TRUE(isMarked(outputs[1]));

  // Before the IR has variables for the arguments there is nothing to mark.
  const TestBuild compiled(definingF(kSum), Phase::Compiled);
  ASSERT_EQ(compiled.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO()->outputs.at(0).var, nullptr);
  facadeOf(compiled).updateCanonicalIO("f", 0);
}

TEST(CallableFunctionHelper, AnswersForTheFunctionBehindIt) {
  const TestBuild build(definingF(kSum), Phase::Compiled);
  const vq::fcncall::CompVequorFunction* function = vq::fcncall::getFunctionCatalog(build.compiled()).getCompFcn("f");
  const VQCG::VequorFunctionHelper helper(function);
  EXPECT_TRUE(helper.isDefinedInThisModel());
  EXPECT_TRUE(helper.isCalledInThisModel());
  EXPECT_EQ(helper.getCodeName(), "f");
  EXPECT_EQ(helper.getFullPath(), "m/f");
  EXPECT_FALSE(helper.getIsMultiInstance());
  // Only a function behind a port of the model can run at the constant rate.
  EXPECT_FALSE(helper.isConstantRateFunction());
  for (const std::string_view rate : {"", R"(, "rate": "constant")"}) {
    constexpr std::string_view kGlobal = R"("callableFunctionIsGlobal": true)";
    std::string blocks(kCallingFBlocks);
    blocks.insert(blocks.find(kGlobal) + kGlobal.size(), rate);
    const TestBuild port(fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}},
      "callableFunctions": {{"f": {{"visibility": "Port"}}}}, {}}})",
                                     blocks),
                         Phase::Compiled);
    EXPECT_EQ(VQCG::VequorFunctionHelper(vq::fcncall::getFunctionCatalog(port.compiled()).getCompFcn("f"))
                  .isConstantRateFunction(),
              !rate.empty())
        << rate;
  }

  const TestBuild several(definingF(kSum, R"(, "callableFunctions": {"f": {"multiInstance": true}})"), Phase::Loaded);
  EXPECT_TRUE(VQCG::VequorFunctionHelper(vq::fcncall::getFunctionCatalog(several.compiled()).getCompFcn("f"))
                  .getIsMultiInstance());
}

} // namespace
} // namespace test
