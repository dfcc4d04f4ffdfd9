#include "clients/services/ServicePorts.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/elements/ServicePort_Impl.h"

namespace test {
namespace {

constexpr std::string_view kServices = R"(
  "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}],
  "services": [
    {"name": "b", "provider": {"block": "u", "side": "Output", "index": 0}, "requester": {"block": "y"},
     "args": {"inputs": [{"type": "uint8", "passBy": "ReadPointer"}, {"type": "single"}],
              "outputs": [{"type": "uint8", "dims": [3]}]}},
    {"name": "a", "provider": {"block": "u", "side": "Output", "index": 0}, "functionName": "a_fcn"}])";

std::vector<std::unique_ptr<VQCG::ServicePort_Impl>> describePorts(const TestBuild& build) {
  std::vector<std::unique_ptr<VQCG::ServicePort_Impl>> ports;
  for (const vq::CompServicePort* port : vq::VqServiceMgr::get().GetOrderedServicePortMap())
    ports.push_back(std::make_unique<VQCG::ServicePort_Impl>(build.compiled(), port));
  return ports;
}

const VQCG::ServicePort& portOf(const std::vector<std::unique_ptr<VQCG::ServicePort_Impl>>& ports,
                                std::string_view block) {
  const auto found = std::ranges::find_if(ports, [&](const auto& port) { return port->blockPath == block; });
  EXPECT_NE(found, ports.end()) << block;
  return **found;
}

TEST(ServicePort, ListsServicesByNameWithOneArgumentEntryEach) {
  const TestBuild build(kServices, Phase::Prepared);
  const auto ports = describePorts(build);
  const VQCG::ServicePort& provider = portOf(ports, "m/u");

  EXPECT_TRUE(provider.isTopModelRootPort);
  EXPECT_EQ(provider.portType, "Output");
  EXPECT_EQ(provider.portNumber, 0);
  ASSERT_EQ(provider.providedServices.size(), 2U);
  EXPECT_EQ(provider.providedServices[0]->name, "a");
  EXPECT_EQ(provider.providedServices[0]->functionName, "a_fcn");
  EXPECT_EQ(provider.providedServices[0]->numInputs, 0);

  const VQCG::Service& b = *provider.providedServices[1];
  EXPECT_EQ(b.numInputs, 2);
  EXPECT_EQ(b.numOutputs, 1);
  EXPECT_EQ(b.blockQID, provider.blockQID);
  EXPECT_EQ(b.blockPortIndex, 0);
  // Not a model block, so nothing of one.
  EXPECT_EQ(b.modelBlockPortIndex, -1);
  EXPECT_TRUE(b.modelBlockQID.empty());
  // single (1) and uint8 (3), each once; an output is always passed as a written pointer (4).
  EXPECT_THAT(b.args.dataTypeIds, testing::ElementsAre(1, 3));
  EXPECT_THAT(b.args.kinds, testing::ElementsAre(8, 0, 4));
  EXPECT_THAT(b.args.complexities, testing::ElementsAre(0, 0, 0));
  ASSERT_EQ(b.args.typeIndices.size(), 3U);
  ASSERT_EQ(b.args.flatTypeIndices.size(), 3U);
  // The two inputs of different types have different IR types; the uint8 vector output differs from its scalar.
  EXPECT_NE(b.args.typeIndices[0], b.args.typeIndices[1]);
  EXPECT_NE(b.args.typeIndices[0], b.args.typeIndices[2]);

  // Without variables of the class, none is asked for.
  EXPECT_EQ(provider.constructorArgumentIndex, -1);
  EXPECT_TRUE(b.variableName.empty());

  // The requester sees only the service that it requests.
  const VQCG::ServicePort& requester = portOf(ports, "m/y");
  EXPECT_TRUE(requester.providedServices.empty());
  ASSERT_EQ(requester.requestedServices.size(), 1U);
  EXPECT_EQ(requester.requestedServices[0]->name, "b");
}

// A class that reaches its services through variables: a root Outport whose port shares the variable of its scope,
// a referenced model that serves a service of its own, a listener of messages and a service that a subsystem of
// symbolic size defines.
constexpr std::string_view kClassServices = R"(
  "settings": {"cppClass": true, "embeddedTarget": true, "symbolicDimensions": true,
               "nonreusableSubsystemsAsMethods": true},
  "hooks": {"IgnoreICMConstraints": 1}, "irContext": {"serviceVariables": true}, "dimensionSymbols": {"N": 3},
  "types": [{"name": "Service", "kind": "Bus",
             "elements": [{"name": "host", "type": "pointer"}, {"name": "fcn", "type": "pointer"}]}],
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "lis", "type": "Inport", "messages": {"isListener": true, "listenerFunction": "onMsg"},
     "outputs": [{"message": true}]},
    {"name": "ref", "type": "ModelReference", "inputs": ["u"],
     "referencedModel": {"name": "child", "isCppClass": true, "constructorName": "child", "services": ["fromChild"]}},
    {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "blocks": [{"name": "a", "type": "ArgIn", "outputs": [{"dims": [3], "symbolicDims": ["N"]}]},
                {"name": "b", "type": "ArgOut", "inputs": ["a"]}]},
    {"name": "y", "type": "Outport", "inputs": ["ref"], "allowServiceAccess": true,
     "dworks": [{"name": "shared", "type": "Service"}]},
    {"name": "ym", "type": "Outport", "inputs": ["lis"]}],
  "servicePorts": [
    {"key": {"block": "y", "side": "Input"}, "name": "aOut", "interfaceType": "Out", "isFunctionPort": true},
    {"key": {"block": "ref", "side": "Input"}, "name": "refIn"},
    {"key": {"block": "ym", "side": "Input"}, "name": "msgOut"}],
  "services": [
    {"name": "fromChild", "provider": {"block": "ref"}, "isOwnService": false, "providedTypeName": "Child"},
    {"name": "shared", "qualifiedName": "f", "provider": {"block": "y"}, "dwork": 0, "dworkTypeName": "Shared",
     "providedTypeName": "SharedImpl", "hasProvidedImplementation": true},
    {"name": "NotifyAvail", "provider": {"block": "lis", "side": "Output"}, "dworkTypeName": "Avail"}])";

TEST(ServicePort, InAClassNamesTheVariablesOfItsPortsAndServices) {
  const TestBuild build(kClassServices, Phase::VarGroupsMade);
  const auto ports = describePorts(build);

  // The Outport's port shares the variable of its scope, whose constructor tag names the interface.
  const VQCG::ServicePort& outport = portOf(ports, "m/y");
  EXPECT_EQ(outport.constructorArgumentName, "Out");
  ASSERT_EQ(outport.providedServices.size(), 1U);
  const VQCG::Service& shared = *outport.providedServices[0];
  const vq::CompService& sharedService = *vq::VqServiceMgr::get().services().at(1);
  ASSERT_NE(sharedService.serviceVar, nullptr);
  EXPECT_EQ(shared.variableName, sharedService.serviceVar->name());
  // The arguments are those of the function that the subsystem defines: its input is of the symbolic size N.
  EXPECT_EQ(shared.numInputs, 1);
  EXPECT_EQ(shared.numOutputs, 1);
  const CG::Type* input = build.model()->getZVBTypeContext()->getCGTypeForIndex(shared.args.typeIndices.at(0));
  const auto* matrix = CG::MatrixType::cast(input);
  ASSERT_NE(matrix, nullptr);
  EXPECT_TRUE(matrix->hasSymbolicDimensions());

  // A model block's service carries the block's QID and port as those of a model block too.
  const VQCG::ServicePort& model = portOf(ports, "m/ref");
  ASSERT_EQ(model.providedServices.size(), 1U);
  const VQCG::Service& fromChild = *model.providedServices[0];
  EXPECT_EQ(fromChild.modelBlockArgumentIndex, 0);
  EXPECT_EQ(fromChild.modelBlockPortIndex, 0);
  EXPECT_EQ(fromChild.modelBlockQID, model.blockQID);
  EXPECT_FALSE(fromChild.variableName.empty());

  // A listener names no block; its function is the one the Inport names.
  const VQCG::ServicePort& listener = portOf(ports, "m/lis");
  ASSERT_EQ(listener.providedServices.size(), 1U);
  const VQCG::Service& notify = *listener.providedServices[0];
  EXPECT_EQ(notify.name, "NotifyAvail");
  EXPECT_EQ(notify.functionName, "onMsg");
  EXPECT_EQ(notify.typeName, "Avail");
  EXPECT_TRUE(notify.blockQID.empty());
  EXPECT_EQ(notify.blockPortIndex, -1);
  EXPECT_EQ(notify.dworkIndex, -1);
  EXPECT_EQ(listener.constructorArgumentIndex, -1);
  // A port of messages has no variable of its own.
  EXPECT_TRUE(portOf(ports, "m/ym").constructorArgumentName.empty());
}

} // namespace
} // namespace test
