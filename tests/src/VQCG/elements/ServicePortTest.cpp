#include "clients/services/ServicePorts.h"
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

} // namespace
} // namespace test
