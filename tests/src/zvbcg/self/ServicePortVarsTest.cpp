#include "clients/services/ServicePorts.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Ctx.h"
#include "ir/Fcn.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ServicePortMgr.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"
#include "vqcg_impl/data_records/DataHandlers.h"
#include "vqcg_impl/var_groups/ServiceTags.h"

namespace test {
namespace {

// A class whose root ports reach an interface through function ports.
std::string servicePortOn(std::string_view block, std::string_view side, std::string_view features = "{}",
                          std::string_view target = "None") {
  return "\"features\": " + std::string(features) + R"(, "settings": {"cppClass": true, "embeddedTarget": true,
    "modelReferenceTarget": ")" +
         std::string(target) + R"("},
    "hooks": {"IgnoreICMConstraints": 1},
    "blocks": [
      {"name": "u", "type": "Inport", "allowServiceAccess": true},
      {"name": "y", "type": "Outport", "inputs": ["u"], "allowServiceAccess": true}],
    "servicePorts": [{"key": {"block": ")" +
         std::string(block) + R"(", "side": ")" + std::string(side) +
         R"("}, "name": "port", "interfaceType": "Iface", "isFunctionPort": true}])";
}

/// The start of a C++ class model whose Model block `ref`, of the class child, takes its input from the Inport `u` and
/// a service port as its constructor's first argument; the rest of the blocks and the model follow.
std::string delegatingClassModel(std::string_view inport) {
  return R"("settings": {"cppClass": true, "embeddedTarget": true},
      "hooks": {"IgnoreICMConstraints": 1},
      "blocks": [
        )" +
         std::string(inport) + R"(,
        {"name": "ref", "type": "ModelReference", "inputs": ["u"],
         "referencedModel": {"name": "child", "isCppClass": true, "constructorName": "child",
                             "servicePortArguments": [0]}},)";
}

TEST(ServicePortVars, ARootPortServesItsInterfaceThroughAMemberOfTheClass) {
  // Either feature makes the members; without both the class has none, and so has a simulation target of the model,
  // which makes no class.
  constexpr std::string_view kServiceFunctionsOnly = R"({"CompositeFunctionElementsCodegen": 0})";
  constexpr std::string_view kNeither = R"({"CompositeFunctionElementsCodegen": 0, "ServiceFunctions": 0})";
  const struct {
    std::string_view block;
    std::string_view side;
    std::string_view features;
    std::string_view target;
    bool hasVar;
    bool isProvider;
  } kCases[] = {
      {"y", "Input", "{}", "None", true, true},         {"u", "Output", "{}", "None", true, false},
      {"u", "Input", "{}", "None", false, false},       {"y", "Input", kServiceFunctionsOnly, "None", true, true},
      {"y", "Input", kNeither, "None", false, false},   {"y", "Input", "{}", "Code", true, true},
      {"y", "Input", "{}", "Simulation", false, false}, {"u", "Output", "{}", "Simulation", false, false}};
  for (const auto& [block, side, features, target, hasVar, isProvider] : kCases) {
    SCOPED_TRACE(std::string(block) + " " + std::string(side) + " " + std::string(features) + " " +
                 std::string(target));
    const TestBuild build(servicePortOn(block, side, features, target), Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const CG::Var* var = context->getServicePortScopeVar("port");
    if (!hasVar) {
      EXPECT_EQ(var, nullptr);
      continue;
    }
    ASSERT_NE(var, nullptr);
    // The variable is named after the port, whatever the manager would call it.
    EXPECT_EQ(var->name(), "port");
    const auto* tag = var->getTag<VQCG::tag::FcnServiceConstructorTag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->isProvider, isProvider);
    ASSERT_NE(tag->constructor, nullptr);
    ASSERT_NE(tag->argumentVar, nullptr);
    if (isProvider) {
      EXPECT_EQ(tag->interfaceName, "Iface");
      EXPECT_EQ(tag->argumentVar->name(), "this");
    } else {
      EXPECT_EQ(var->type()->kind(), CG::TypeKind::Reference);
      EXPECT_EQ(tag->argumentVar->type(), var->type());
    }
    EXPECT_EQ(context->GetVarGroupForCGVar(var), context->getSelfVarGroup());
  }
}

// Ports of one scope share the variable of the first; a block that does not let code reach its services gets none.
TEST(ServicePortVars, APortWhoseScopeHasAVariableOrWhoseBlockIsClosedGetsNone) {
  const TestBuild build(R"("settings": {"cppClass": true, "embeddedTarget": true},
    "hooks": {"IgnoreICMConstraints": 1},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["u"], "allowServiceAccess": true}],
    "servicePorts": [
      {"key": {"block": "y", "side": "Input"}, "name": "aPort", "interfaceType": "Iface", "isFunctionPort": true},
      {"key": {"block": "y", "side": "Input", "index": 1}, "name": "bPort", "scope": "aPort", "interfaceType": "Iface",
       "isFunctionPort": true},
      {"key": {"block": "u", "side": "Output"}, "name": "closed", "interfaceType": "Iface", "isFunctionPort": true}])",
                        Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const CG::Var* shared = context->getServicePortScopeVar("aPort");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->name(), "aPort");
  EXPECT_EQ(context->getServicePortScopeVar("bPort"), nullptr);
  EXPECT_EQ(context->getServicePortScopeVar("closed"), nullptr);
  // One member in the class for the scope.
  EXPECT_EQ(std::ranges::count_if(context->getVarGroupVars(),
                                  [&](const CG::Var* var) { return var->name() == "aPort" || var->name() == "bPort"; }),
            1);
}

// A class whose services reach two referenced models, "ref" and "ref2", directly and by delegation. Ports are taken
// in name order: the root ports ("aIn", "aOut", "aOut2") before the model blocks' ("helperIn", "helperOut", "refIn",
// "refIn2", "refIn3", "refIn4").
constexpr std::string_view kDelegation = R"("settings": {"cppClass": true, "embeddedTarget": true},
  "hooks": {"IgnoreICMConstraints": 1},
  "types": [{"name": "Service", "kind": "Bus",
             "elements": [{"name": "host", "type": "pointer"}, {"name": "fcn", "type": "pointer"}]}],
  "blocks": [
    {"name": "u", "type": "Inport", "allowServiceAccess": true},
    {"name": "ref", "type": "ModelReference", "inputs": ["u"],
     "referencedModel": {"name": "child", "isCppClass": true, "constructorName": "child",
                         "services": ["fromChild", "lent", "shared", "viaRoot", "served"],
                         "servicePortArguments": [3, 4, 6]}},
    {"name": "ref2", "type": "ModelReference", "inputs": ["u"],
     "referencedModel": {"name": "helper", "isCppClass": true, "constructorName": "helper",
                         "services": ["lent", "askChild", "fwdTarget"], "servicePortArguments": [5]}},
    {"name": "y", "type": "Outport", "inputs": ["ref"], "allowServiceAccess": true,
     "dworks": [{"name": "shared", "type": "Service"}, {"name": "fwd", "type": "uint8"},
                {"name": "ask", "type": "Service"}, {"name": "served", "type": "Service"}]}],
  "servicePorts": [
    {"key": {"block": "u", "side": "Output"}, "name": "aIn", "interfaceType": "In", "isFunctionPort": true},
    {"key": {"block": "y", "side": "Input"}, "name": "aOut", "interfaceType": "Out", "isFunctionPort": true},
    {"key": {"block": "y", "side": "Input", "index": 1}, "name": "aOut2", "interfaceType": "Out2",
     "isFunctionPort": true},
    {"key": {"block": "u", "side": "Output", "index": 1}, "name": "uSide", "interfaceType": "Side"},
    {"key": {"block": "ref2", "side": "Input"}, "name": "helperIn"},
    {"key": {"block": "ref2", "side": "Output"}, "name": "helperOut", "isFunctionPort": true},
    {"key": {"block": "ref", "side": "Input"}, "name": "refIn", "isFunctionPort": true},
    {"key": {"block": "ref", "side": "Input", "index": 1}, "name": "refIn2", "isFunctionPort": true},
    {"key": {"block": "ref", "side": "Input", "index": 2}, "name": "refIn3", "isFunctionPort": true},
    {"key": {"block": "ref", "side": "Input", "index": 3}, "name": "refIn4", "isFunctionPort": true}],
  "services": [
    {"name": "lent", "provider": {"block": "ref2", "side": "Output"}, "hasProvidedImplementation": true,
     "providedTypeName": "Lent"},
    {"name": "askChild", "requester": {"block": "ref2"}},
    {"name": "fwdTarget", "provider": {"block": "ref2", "side": "Output"}},
    {"name": "rootSide", "provider": {"block": "u", "side": "Output", "index": 1}},
    {"name": "fromChild", "provider": {"block": "ref"}, "isOwnService": false, "providedTypeName": "Child"},
    {"name": "lent", "provider": {"block": "ref"}, "providedDelegate": 0, "providerDelegates": true},
    {"name": "shared", "provider": {"block": "y"}, "requester": {"block": "ref"}, "dwork": 0,
     "dworkTypeName": "Shared", "providedTypeName": "SharedImpl", "hasProvidedImplementation": true},
    {"name": "ask", "provider": {"block": "y"}, "requester": {"block": "u", "side": "Output"}, "dwork": 2,
     "dworkTypeName": "Ask", "requiredDelegate": 1, "requesterDelegates": true},
    {"name": "fwd", "provider": {"block": "y"}, "dwork": 1, "dworkTypeName": "Fwd", "providedDelegate": 2,
     "providerDelegates": true},
    {"name": "viaRoot", "provider": {"block": "ref", "index": 1}, "providedDelegate": 3, "providerDelegates": true},
    {"name": "served", "provider": {"block": "y", "index": 1}, "dwork": 3, "dworkTypeName": "Served",
     "providedTypeName": "ServedImpl", "hasProvidedImplementation": true},
    {"name": "toRoot", "provider": {"block": "ref", "index": 2}, "providedDelegate": 10},
    {"name": "elsewhere", "provider": {"block": "ref", "index": 3}, "providerDelegates": true}])";

/// The name of the class that a reference refers to.
std::string referredName(const CG::Type* type) {
  const auto* reference = CG::PointerType::cast(type);
  return reference && type->kind() == CG::TypeKind::Reference ? reference->base()->name() : std::string();
}

const CG::Fcn* methodOf(const CG::Var* instance, std::string_view name) {
  const auto* type = CG::ClassType::cast(instance->type());
  if (!type)
    return nullptr;
  const auto found = std::ranges::find_if(type->methods(), [&](const CG::Fcn* fcn) { return fcn->name() == name; });
  return found == type->methods().end() ? nullptr : *found;
}

TEST(ServicePortVars, ServicesOfReferencedModelsBecomeMembersAndAccessorsOfTheClass) {
  const TestBuild build(kDelegation, Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const auto& services = vq::VqServiceMgr::get().services();
  const auto serviceVarOf = [&](int position) { return services.at(position)->serviceVar; };
  const auto registered = [&](std::string_view port) {
    const auto& ports = vq::VqServiceMgr::get().GetOrderedServicePortMap();
    const auto found = std::ranges::find_if(ports, [&](const vq::CompServicePort* p) { return p->name == port; });
    EXPECT_NE(found, ports.end()) << port;
    return context->getServicePortMgr()->getRegisteredTypeName(*found);
  };
  // An accessor that the class hands to a model block is an extern function of the getter's name.
  const auto hasAccessor = [&](const std::string& name) {
    return context->getVequorGlobalVarScope()->findConst(name) != nullptr;
  };
  const CG::Var* helper = context->getModelBlockInstanceVar(build.block("ref2"));
  ASSERT_NE(helper, nullptr);
  ASSERT_NE(CG::ClassType::cast(helper->type()), nullptr);
  EXPECT_EQ(helper->type()->name(), "helper");

  // A service that the referenced model holds for this one: a provider member, which the block reaches by its getter.
  const CG::Var* fromChild = serviceVarOf(4);
  ASSERT_NE(fromChild, nullptr);
  EXPECT_EQ(fromChild->name(), "refIn_fromChild");
  EXPECT_EQ(fromChild->type()->name(), "ChildT_Provider");
  EXPECT_EQ(services[4]->getterName, "get_refInfromChild");
  EXPECT_EQ(context->GetVarGroupForCGVar(fromChild), context->getSelfVarGroup());
  EXPECT_EQ(fromChild->getTag<VQCG::tag::FcnServiceConstructorTag>()->interfaceName, "get_refInfromChild");
  EXPECT_TRUE(hasAccessor("get_refInfromChild"));

  // A provided service of "ref" that "ref2" implements: the provider member is made for the delegate, and "ref" gets
  // the delegate's getter from the object of "ref2", for the port and for the service.
  EXPECT_EQ(serviceVarOf(5), nullptr);
  const CG::Var* lent = serviceVarOf(0);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(lent->name(), "refIn_lent");
  EXPECT_EQ(lent->type()->name(), "LentT_Provider");
  EXPECT_EQ(context->getServicePortBlockVar(build.block("ref")), lent);
  EXPECT_NE(methodOf(helper, "get_helperOut5"), nullptr);
  EXPECT_NE(methodOf(helper, "get_lent"), nullptr);

  // A root provider that a model block requests: the block's accessor returns the provider member.
  const CG::Var* shared = serviceVarOf(6);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->type()->name(), "SharedImplT_Provider");
  EXPECT_EQ(services[6]->getterName, "get_aOutshared");
  EXPECT_TRUE(hasAccessor("get_aOutshared"));
  EXPECT_EQ(registered("refIn"), "SharedT");

  // A service that a root Inport requests and "ref2" answers in its stead: a requester member at each root port,
  // bound to a constructor argument, and the getter of the first is handed on to "ref2".
  const CG::Var* ask = serviceVarOf(7);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->name(), "aOut_ask");
  EXPECT_EQ(referredName(ask->type()), "AskT_Requester");
  const auto* askTag = ask->getTag<VQCG::tag::FcnServiceConstructorTag>();
  ASSERT_NE(askTag, nullptr);
  EXPECT_FALSE(askTag->isProvider);
  EXPECT_EQ(askTag->argumentVar->name(), "aOut_ask_arg");
  EXPECT_TRUE(hasAccessor("get_aIn_ask"));
  EXPECT_EQ(registered("aIn"), "AskT");

  // A root provider that delegates to "ref2": a requester bound to the object of "ref2", with its getter.
  const CG::Var* fwd = serviceVarOf(8);
  ASSERT_NE(fwd, nullptr);
  EXPECT_EQ(referredName(fwd->type()), "FwdT_Requester");
  const auto* fwdTag = fwd->getTag<VQCG::tag::FcnServiceConstructorTag>();
  ASSERT_NE(fwdTag, nullptr);
  EXPECT_FALSE(fwdTag->isProvider);
  EXPECT_EQ(fwdTag->argumentVar, helper);
  EXPECT_NE(fwdTag->getter, nullptr);
  EXPECT_NE(methodOf(helper, "get_fwdTarget"), nullptr);

  // A port of "ref" delegated to a root port without a variable: that port gets its requester member first.
  const CG::Var* side = context->getServicePortScopeVar("uSide");
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->name(), "uSide");
  EXPECT_EQ(context->GetVarGroupForCGVar(side), context->getSelfVarGroup());
  EXPECT_TRUE(hasAccessor("get_uSide"));

  // A port of "ref" whose service has a delegate but does not delegate: the block gets the getter of the variable of
  // the delegate's port, and the service's accessor reaches the delegate's member.
  EXPECT_TRUE(hasAccessor("get_aOut2"));
  EXPECT_EQ(registered("refIn3"), "ServedT");
  EXPECT_TRUE(hasAccessor("get_aOut2served"));
  // A port whose service delegates out of this model: nothing to make.
  EXPECT_EQ(registered("refIn4"), "");
}

// Referenced models whose interfaces take none of the services or ports as arguments: nothing is handed to their
// blocks, and a service that a block answers for a root port in its stead is reported.
TEST(ServicePortVars, AReferencedModelThatTakesNoneOfTheServicesGetsNoAccessors) {
  nlohmann::json model = nlohmann::json::parse(std::string(R"({"name": "m", )") + std::string(kDelegation) + "}");
  for (nlohmann::json& block : model["blocks"])
    if (block.contains("referencedModel")) {
      block["referencedModel"]["services"] = nlohmann::json::array();
      block["referencedModel"]["servicePortArguments"] = nlohmann::json::array();
    }
  TestBuild build(model.dump(), Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const auto hasAccessor = [&](const std::string& name) {
    return context->getVequorGlobalVarScope()->findConst(name) != nullptr;
  };
  const CG::Var* helper = context->getModelBlockInstanceVar(build.block("ref2"));
  ASSERT_NE(helper, nullptr);
  // The services that a referenced model holds for this one are not made.
  EXPECT_EQ(vq::VqServiceMgr::get().services().at(4)->serviceVar, nullptr);
  // The root's members are made all the same, but no block reaches them.
  EXPECT_NE(vq::VqServiceMgr::get().services().at(6)->serviceVar, nullptr);
  for (const std::string name : {"get_aOutshared", "get_aIn_ask", "get_uSide", "get_aOut2", "get_aOut2served"})
    EXPECT_FALSE(hasAccessor(name)) << name;
  for (const std::string name : {"get_helperOut5", "get_helperOut-1", "get_lent"})
    EXPECT_EQ(methodOf(helper, name), nullptr) << name;
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("portArgIdx >= 0")));
}

// A block inside the model that asks for a root provider's service in the stead of "ref2": once the provider has its
// member, "ref2" reaches it through the provider's getter. Asked before the provider has one, or of a provider without
// a work vector, which has none, nothing is handed on.
TEST(ServicePortVars, ABlockThatRequestsARootServiceForAReferencedModelHandsItTheProvidersGetter) {
  const struct {
    std::string_view port;
    bool hasDWork;
    std::string_view change;
    bool handsOn;
  } kCases[] = {{"zIn", true, "", true},
                {"Ain", true, "", false},
                {"zIn", false, "", false},
                {"zIn", true, "removed", false},
                {"zIn", true, "no delegate", false}};
  for (const auto& [port, hasDWork, change, handsOn] : kCases) {
    SCOPED_TRACE(std::string(port) + (hasDWork ? " with " : " without ") + std::string(change));
    nlohmann::json model = nlohmann::json::parse(std::string(R"({"name": "m", )") + std::string(kDelegation) + "}");
    model["blocks"].push_back(nlohmann::json::parse(R"({"name": "g", "type": "Gain", "inputs": ["u"]})"));
    if (change == "removed")
      model["blocks"].back()["removed"] = true;
    model["blocks"].push_back(nlohmann::json::parse(R"({"name": "w", "type": "Outport", "inputs": ["g"]})"));
    for (nlohmann::json& block : model["blocks"])
      if (block["name"] == "y")
        block["dworks"].push_back(nlohmann::json::parse(R"({"name": "relay", "type": "Service"})"));
    model["servicePorts"].push_back(
        {{"key", {{"block", "g"}, {"side", "Input"}}}, {"name", port}, {"isFunctionPort", true}});
    nlohmann::json relay = nlohmann::json::parse(R"({"name": "relay", "provider": {"block": "y"},
        "requester": {"block": "g"}, "dwork": 4, "dworkTypeName": "Relay", "providedTypeName": "RelayImpl",
        "hasProvidedImplementation": true, "requiredDelegate": 1, "requesterDelegates": true})");
    if (!hasDWork)
      relay.erase("dwork");
    if (change == "no delegate")
      relay.erase("requiredDelegate");
    model["services"].push_back(relay);
    const TestBuild build(model.dump(), Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const CG::Var* member = vq::VqServiceMgr::get().services().back()->serviceVar;
    EXPECT_EQ(member != nullptr, hasDWork);
    if (member)
      EXPECT_EQ(member->type()->name(), "RelayImplT_Provider");
    EXPECT_EQ(context->getVequorGlobalVarScope()->findConst("get_aOutrelay") != nullptr, handsOn);
  }
}

// A function port of "ref" whose one service asks in the stead of the referenced model needs no accessor of its own;
// a service of "ref" handed on to a delegate that another model provides gets no member for it, since the delegate has
// no port here, and a function port of "ref" that has it for a delegate, or delegates to it, gets no accessor.
TEST(ServicePortVars, APortThatOnlyAsksForItsModelAndADelegateProvidedElsewhereMakeNothing) {
  nlohmann::json model = nlohmann::json::parse(std::string(R"({"name": "m", )") + std::string(kDelegation) + "}");
  model["servicePorts"].push_back(nlohmann::json::parse(
      R"({"key": {"block": "ref", "side": "Input", "index": 4}, "name": "refIn5", "isFunctionPort": true})"));
  model["servicePorts"].push_back(nlohmann::json::parse(
      R"({"key": {"block": "ref", "side": "Input", "index": 5}, "name": "refIn6", "isFunctionPort": true})"));
  model["servicePorts"].push_back(nlohmann::json::parse(
      R"({"key": {"block": "ref", "side": "Input", "index": 6}, "name": "refIn7", "isFunctionPort": true})"));
  for (const std::string_view service :
       {R"({"name": "far", "requester": {"block": "u", "side": "Output"}, "hasProvidedImplementation": true,
            "providedTypeName": "Far"})",
        R"({"name": "near", "provider": {"block": "ref", "index": 4}, "providedDelegate": 13})",
        R"({"name": "asks", "requester": {"block": "ref", "index": 5}, "requesterDelegates": true})",
        R"({"name": "passed", "provider": {"block": "ref", "index": 6}, "providedDelegate": 13,
            "providerDelegates": true})"})
    model["services"].push_back(nlohmann::json::parse(service));
  TestBuild build(model.dump(), Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const auto& services = vq::VqServiceMgr::get().services();
  ASSERT_EQ(services.size(), 17u);
  EXPECT_EQ(services[13]->serviceVar, nullptr);
  EXPECT_EQ(services[14]->serviceVar, nullptr);
  EXPECT_EQ(services[16]->serviceVar, nullptr);
  const auto& ports = vq::VqServiceMgr::get().GetOrderedServicePortMap();
  for (const std::string_view name : {"refIn5", "refIn6", "refIn7"}) {
    const auto port = std::ranges::find(ports, name, &vq::CompServicePort::name);
    ASSERT_NE(port, ports.end());
    EXPECT_EQ(context->getServicePortMgr()->getRegisteredTypeName(*port), "") << name;
    EXPECT_EQ(context->getServicePortScopeVar((*port)->scope), nullptr) << name;
  }
}

// A function port of a Model block that hands its service to a root Outport reaches the Outport's member, whichever of
// the two ports comes first by name.
TEST(ServicePortVars, AModelBlockReachesTheMemberOfARootPortWhicheverComesFirst) {
  for (const std::string_view outport : {"aOut", "zOut"}) {
    SCOPED_TRACE(outport);
    const TestBuild build(delegatingClassModel(R"({"name": "u", "type": "Inport"})") + R"(
        {"name": "y", "type": "Outport", "inputs": ["ref"], "allowServiceAccess": true}],
      "servicePorts": [
        {"key": {"block": "y", "side": "Input"}, "name": ")" +
                              std::string(outport) + R"(", "interfaceType": "Out", "isFunctionPort": true},
        {"key": {"block": "ref", "side": "Input"}, "name": "refIn", "isFunctionPort": true}],
      "services": [{"name": "s", "provider": {"block": "y"}},
                   {"name": "s", "provider": {"block": "ref"}, "providedDelegate": 0}])",
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const CG::Var* member = context->getServicePortScopeVar(outport);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(context->GetVarGroupForCGVar(member), context->getSelfVarGroup());
    EXPECT_NE(context->getVequorGlobalVarScope()->findConst("get_" + std::string(outport)), nullptr);
  }
}

// A Model block that hands its port and its service on to a referenced model that is no class, or to one whose object
// the model does not hold (it lives in the block's work vector): there is no object of a class whose getter it could
// reach, so the block gets no accessor for either.
TEST(ServicePortVars, ADelegateModelThatIsNoClassOrIsNotHeldHandsNothingOn) {
  const struct {
    std::string_view hooks;
    std::string_view helper;
    bool hasObject;
  } kCases[] = {
      {R"({"IgnoreICMConstraints": 1})", R"({"name": "helper")", true},
      {"{}", R"({"name": "helper", "isCppClass": true, "constructorName": "helper", "isClassAllocatedInDWork": true)",
       false},
  };
  for (const auto& [hooks, helper, hasObject] : kCases) {
    SCOPED_TRACE(helper);
    const TestBuild build(std::string(R"("settings": {"cppClass": true, "embeddedTarget": true}, "hooks": )") +
                              std::string(hooks) + R"(,
      "blocks": [
        {"name": "u", "type": "Inport"},
        {"name": "ref", "type": "ModelReference", "inputs": ["u"],
         "referencedModel": {"name": "child", "isCppClass": true, "constructorName": "child", "services": ["s"],
                             "servicePortArguments": [0]}},
        {"name": "ref2", "type": "ModelReference", "inputs": ["u"],
         "referencedModel": )" +
                              std::string(helper) +
                              R"(, "services": ["s"], "servicePortArguments": [0]}},
        {"name": "y", "type": "Outport", "inputs": ["ref"]},
        {"name": "y2", "type": "Outport", "inputs": ["ref2"]}],
      "servicePorts": [
        {"key": {"block": "ref", "side": "Input"}, "name": "refIn", "isFunctionPort": true},
        {"key": {"block": "ref2", "side": "Input"}, "name": "helperIn", "isFunctionPort": true}],
      "services": [{"name": "s", "provider": {"block": "ref2"}},
                   {"name": "s", "provider": {"block": "ref"}, "providedDelegate": 0, "providerDelegates": true}])",
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const CG::Var* object = context->getModelBlockInstanceVar(build.block("ref2"));
    if (hasObject) {
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(CG::ClassType::cast(object->type()), nullptr);
    } else {
      EXPECT_EQ(object, nullptr);
    }
    for (const std::string name : {"get_helperIn0", "get_s"})
      EXPECT_EQ(context->getVequorGlobalVarScope()->findConst(name), nullptr) << name;
  }
}

// A root Outport's service that delegates at its provider's side is requested from its delegate: without a delegate
// there is nothing to request and no member; a delegate without a port of its own leaves the requester bound to no
// object, without a getter and without an argument of the class's constructor.
TEST(ServicePortVars, ARootProviderThatDelegatesWithoutADelegatesPortBindsToNoObject) {
  for (const bool hasDelegate : {false, true}) {
    SCOPED_TRACE(hasDelegate ? "a delegate without a port" : "no delegate");
    const TestBuild build(std::string(R"("settings": {"cppClass": true, "embeddedTarget": true},
      "hooks": {"IgnoreICMConstraints": 1},
      "blocks": [
        {"name": "u", "type": "Inport"},
        {"name": "y", "type": "Outport", "inputs": ["u"], "allowServiceAccess": true,
         "dworks": [{"name": "fwd", "type": "uint8"}]}],
      "services": [{"name": "far", "requester": {"block": "u", "side": "Output"}},
                   {"name": "fwd", "provider": {"block": "y"}, "dwork": 0, "dworkTypeName": "Fwd",
                    "providerDelegates": true)") +
                          (hasDelegate ? R"(, "providedDelegate": 0)" : "") + "}]");
    const CG::Var* var = vq::VqServiceMgr::get().services().at(1)->serviceVar;
    if (!hasDelegate) {
      EXPECT_EQ(var, nullptr);
      continue;
    }
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(referredName(var->type()), "FwdT_Requester");
    const auto* tag = var->getTag<VQCG::tag::FcnServiceConstructorTag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_FALSE(tag->isProvider);
    EXPECT_EQ(tag->argumentVar, nullptr);
    EXPECT_EQ(tag->getter, nullptr);
    // The constructor of the class takes nothing for it, and its description passes nothing.
    EXPECT_EQ(tag->argumentIndex, -1);
    const nlohmann::json constructor = build.descriptor().at("constructor");
    EXPECT_FALSE(constructor.at("prototype").contains("arguments"));
    EXPECT_FALSE(constructor.contains("actualArgs"));
  }
}

// A function port of a Model block whose service is handed to a port that the class does not serve, or serves through
// no member of its own, reaches nothing: neither that port nor the block gets a member or an accessor.
TEST(ServicePortVars, AModelBlockWhoseDelegatesPortHasNoMemberReachesNothing) {
  const struct {
    std::string_view why;
    std::string_view block;
    bool isFunctionPort;
  } kCases[] = {{"closed to service access", "y", true},
                {"no function port", "open", false},
                {"a port of another Model block", "ref2", true},
                {"a port block of a subsystem", "s/out", true}};
  for (const auto& [why, block, isFunctionPort] : kCases) {
    SCOPED_TRACE(why);
    const TestBuild build(delegatingClassModel(R"({"name": "u", "type": "Inport"})") + R"(
        {"name": "ref2", "type": "ModelReference", "inputs": ["u"],
         "referencedModel": {"name": "other", "isCppClass": true, "constructorName": "other",
                             "servicePortArguments": [0]}},
        {"name": "s", "type": "SubSystem", "inputs": ["u"], "blocks": [
          {"name": "in", "type": "Inport"},
          {"name": "out", "type": "Outport", "inputs": ["in"], "allowServiceAccess": true}]},
        {"name": "y", "type": "Outport", "inputs": ["ref"]},
        {"name": "open", "type": "Outport", "inputs": ["s"], "allowServiceAccess": true},
        {"name": "y2", "type": "Outport", "inputs": ["ref2"]}],
      "servicePorts": [
        {"key": {"block": ")" +
                              std::string(block) + R"(", "side": "Input"}, "name": "aOut", "interfaceType": "Out",
         "isFunctionPort": )" +
                              (isFunctionPort ? "true" : "false") +
                              R"(},
        {"key": {"block": "ref", "side": "Input"}, "name": "refIn", "isFunctionPort": true}],
      "services": [{"name": "s", "provider": {"block": ")" +
                              std::string(block) + R"("}},
                   {"name": "s", "provider": {"block": "ref"}, "providedDelegate": 0}])",
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    EXPECT_EQ(context->getServicePortScopeVar("aOut"), nullptr);
    EXPECT_EQ(context->getVequorGlobalVarScope()->findConst("get_aOut"), nullptr);
    EXPECT_TRUE(context->getSelfVarGroup()->getElements().empty());
  }
}

// A function port of a Model block that hands its service on through a root Inport's port reaches the one member of
// that port, whichever of the two ports comes first by name: the class asks its constructor for the service once.
TEST(ServicePortVars, AModelBlockThatDelegatesThroughARootInportSharesItsOneMember) {
  for (const std::string_view inport : {"aIn", "zIn"}) {
    SCOPED_TRACE(inport);
    const TestBuild build(delegatingClassModel(R"({"name": "u", "type": "Inport", "allowServiceAccess": true})") + R"(
        {"name": "y", "type": "Outport", "inputs": ["ref"]}],
      "servicePorts": [
        {"key": {"block": "u", "side": "Output"}, "name": ")" +
                              std::string(inport) + R"(", "interfaceType": "In", "isFunctionPort": true},
        {"key": {"block": "ref", "side": "Input"}, "name": "refIn", "isFunctionPort": true}],
      "services": [{"name": "s", "provider": {"block": "u", "side": "Output"}},
                   {"name": "s", "provider": {"block": "ref"}, "providedDelegate": 0, "providerDelegates": true}])",
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const CG::Var* member = context->getServicePortScopeVar(inport);
    ASSERT_NE(member, nullptr);
    std::vector<const CG::Var*> members;
    for (const ZVBCG::VarGroupElement* element : context->getSelfVarGroup()->getElements())
      members.push_back(element->var());
    EXPECT_THAT(members, testing::ElementsAre(member));
    EXPECT_EQ(member->name(), inport);
    EXPECT_NE(context->getVequorGlobalVarScope()->findConst("get_" + std::string(inport)), nullptr);
  }
}

// A port block inside a subsystem provides its service to the class as a root one does.
TEST(ServicePortVars, AnOutportAtAnyLevelProvidesItsServiceThroughAMemberOfTheClass) {
  for (const std::string_view provider : {"y", "s/out"}) {
    SCOPED_TRACE(provider);
    const TestBuild build(R"("settings": {"cppClass": true, "embeddedTarget": true},
      "hooks": {"IgnoreICMConstraints": 1},
      "types": [{"name": "Service", "kind": "Bus",
                 "elements": [{"name": "host", "type": "pointer"}, {"name": "fcn", "type": "pointer"}]}],
      "blocks": [
        {"name": "u", "type": "Inport"},
        {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
          {"name": "in", "type": "Inport"},
          {"name": "out", "type": "Outport", "inputs": ["in"], "dworks": [{"name": "served", "type": "Service"}]}]},
        {"name": "y", "type": "Outport", "inputs": ["s"], "dworks": [{"name": "served", "type": "Service"}]}],
      "services": [{"name": "served", "provider": {"block": ")" +
                              std::string(provider) + R"("}, "dwork": 0, "dworkTypeName": "Served",
        "providedTypeName": "ServedImpl", "hasProvidedImplementation": true}])",
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const CG::Var* var = vq::VqServiceMgr::get().services().at(0)->serviceVar;
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->name(), std::string(provider.substr(provider.rfind('/') + 1)) + "_in0_served");
    EXPECT_EQ(var->type()->name(), "ServedImplT_Provider");
    EXPECT_EQ(context->GetVarGroupForCGVar(var), context->getSelfVarGroup());
    EXPECT_EQ(context->getServicePortBlockVar(build.block(provider)), var);
  }
}

TEST(ServicePortVars, ASideThatDelegatesNeedsItsPort) {
  for (const std::string_view side : {"provider", "requester"}) {
    const std::string other = side == "provider" ? "requester" : "provider";
    EXPECT_THAT(loadErrorOf(std::string(kPassThroughBlocks) + R"(, "services": [{"name": "s", ")" + other +
                            R"(": {"block": "u"}, ")" + std::string(side) + R"(Delegates": true}])"),
                testing::HasSubstr("$.services[0]: a side that delegates needs its port"));
  }
}

TEST(ServicePortVars, DelegationToAModelBlockCreatedWithOperatorNewIsRefused) {
  const Refusal refusal = refusalOf(patched(std::string(R"({"name": "m", )") + std::string(kDelegation) + "}",
                                            R"("settings": {"operatorNewForModelBlocks": true})"),
                                    Phase::VarGroupsMade);
  EXPECT_EQ(refusal.id, "Vequor:Engine:MessageServiceDelegationOpNew");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "refIn"));
}

// AUTOSAR code reaches the services of its root ports through the platform, not through members of the class.
TEST(ServicePortVars, AnAutosarClassMakesItsRootPortsServiceVariablesWithoutMembers) {
  const TestBuild build(patched(std::string(R"({"name": "m", )") + std::string(kDelegation) + "}",
                                R"("settings": {"adaptiveAutosar": true})"),
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const ZVBCG::ZVBCGVarGroup* self = context->getSelfVarGroup();
  // The root port's own variable keeps its construction, but stays out of the class.
  const CG::Var* port = context->getServicePortScopeVar("aOut");
  ASSERT_NE(port, nullptr);
  EXPECT_NE(port->getTag<VQCG::tag::FcnServiceConstructorTag>(), nullptr);
  EXPECT_EQ(context->GetVarGroupForCGVar(port), nullptr);
  // A service of a root port keeps its variable, which has no construction and is no member.
  const CG::Var* shared = vq::VqServiceMgr::get().services().at(6)->serviceVar;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->getTag<VQCG::tag::FcnServiceConstructorTag>(), nullptr);
  EXPECT_EQ(context->GetVarGroupForCGVar(shared), nullptr);
  EXPECT_NE(context->getServicePortBlockVar(build.block("y")), shared);
  // A service of a model block is a member all the same.
  const CG::Var* fromChild = vq::VqServiceMgr::get().services().at(4)->serviceVar;
  ASSERT_NE(fromChild, nullptr);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(context->GetVarGroupForCGVar(fromChild), self);
}

// A root Inport that listens for messages, and a root Outport that bundles its services: the work vectors that
// their services hold are left out of the generated data, since the class's members take their place.
TEST(ServicePortVars, TheWorkVectorsOfAListenerAndOfACompositePortAreRemoved) {
  const TestBuild build(R"("settings": {"cppClass": true, "embeddedTarget": true},
    "hooks": {"IgnoreICMConstraints": 1},
    "blocks": [
      {"name": "u", "type": "Inport", "allowServiceAccess": true, "messages": {"isListener": true},
       "dworks": [{"name": "listen", "type": "uint8"}]},
      {"name": "y", "type": "Outport", "inputs": ["u"], "allowServiceAccess": true, "compositeServicePort": true,
       "dworks": [{"name": "bundle", "type": "uint8"}]}],
    "services": [
      {"name": "NotifyAvail", "provider": {"block": "u", "side": "Output"}, "dwork": 0},
      {"name": "bundled", "provider": {"block": "y"}, "dwork": 0}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  for (const std::string_view block : {"u", "y"}) {
    SCOPED_TRACE(block);
    const CG::Var* dwork = ZVBUtil::GetBlockDWorkCGVar(build.block(block), 0);
    ASSERT_NE(dwork, nullptr);
    EXPECT_TRUE(context->getRemovedVariables().contains(dwork));
    // Nor does a data interface describe the work vector.
    const VQBlock* owner = build.block(block);
    const VQCG::DWorkDataHandler handler(context, std::make_unique<VQCG::BlockImpl>(owner),
                                         std::make_shared<VQCG::DWorkMapImpl>(&build.compiled()->dworkMap),
                                         owner->getCompDWork(0).recordIndex, /*noInterface=*/false);
    EXPECT_FALSE(handler.shouldCreateDataInterface());
  }
}

} // namespace
} // namespace test
