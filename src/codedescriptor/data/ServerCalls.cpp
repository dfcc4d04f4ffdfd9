// The server call points of AUTOSAR client blocks. The AUTOSAR support of the numeric environment knows those blocks
// and their operations; where it does not answer, nothing is described.

#include "codedescriptor/common/ModelElementTypes.h"
#include "codedescriptor/data/ZVBDataInterfaceBuilder.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/rates/RateUtils.h"
#include "numeric/Environment.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBDataInterfaceUtils.h"

#include <fmt/format.h>

namespace {

/// What the environment says of a client block, in the order of its answers.
enum ClientResult {
  // The values index the results of the call in `describeServerCall`, so their order must match
  // that of its outputs.
  kClientPort,
  kClientInterface,
  kClientShowsStatus,
  kClientOperation,
  kClientInputNames,
  kClientOutputNames,
  kClientArgumentNames,
  // Must stay last, as it is also the number of outputs requested.
  kNumClientResults,
};

std::string getClientText(const krArrays& results, ClientResult which) {
  VQ_ASSERT_MSG(KestrumStringUtils::isKestrumScalarText(results[which].get()),
                fmt::format("KestrumStringUtils::isKestrumScalarText(results[{}])", static_cast<int>(which)));
  return krArrayToStdString(results[which].get());
}

// Checks and converts each cell in order. The two names serve the assertion messages and do not
// affect the result.
std::vector<std::string> getCellTexts(const krArray* cells, std::string_view cellName, std::string_view elementName) {
  VQ_ASSERT_MSG(krIsCell(cells), fmt::format("krIsCell({})", cellName));
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < cells->getNumberOfElements(); ++i) {
    VQ_ASSERT_MSG(KestrumStringUtils::isKestrumScalarText(cells->getCell(i).get()),
                  fmt::format("KestrumStringUtils::isKestrumScalarText({})", elementName));
    texts.push_back(krArrayToStdString(cells->getCell(i).get()));
  }
  return texts;
}

// Asks the environment for the paths of the client blocks and maps them back to blocks of the
// compiled model. An empty answer means that the model has none.
std::vector<const VQBlock*> findClientBlocks(const VQRootBD& rootBD) {
  const krCallResult found = vqsvCallByName_NoThrow("arblk.findAUTOSARClientBlks",
                                                    {krCreateString(rootBD.getDisplayName())}, /*numOutputs=*/1);
  if (krIsEmpty(found.outputs.front().get()))
    return {};

  // Built once so that each path is a lookup rather than a search through all blocks. `emplace`
  // keeps the first block if a path occurs twice.
  std::unordered_map<std::string, const VQBlock*> blocksByPath;
  for (const VQBlock* block : rootBD.getCompBd()->allBlocks())
    blocksByPath.emplace(block->getFullPath(), block);

  std::vector<const VQBlock*> clients;
  for (const std::string& path : getCellTexts(found.outputs.front().get(), "blks", "aBlk")) {
    // `operator[]` gives null for an unknown path, which the assertion below catches.
    const VQBlock* clientBlk = clients.emplace_back(blocksByPath[path]);
    VQ_ASSERT(clientBlk != nullptr);
  }
  return clients;
}

// Collects the arguments by name from the block's inputs and outputs, then adds them to the
// prototype in the order of the operation's signature, which may mix the two directions.
void addOperationArguments(coder::types::FunctionPrototype& prototype, const VQBlock& client, const krArrays& results,
                           ZVBCG::ZVBInterfaceContext& interfaceContext) {
  // `emplace` keeps the first argument of a name, so a name found among both inputs and outputs
  // stays an input and counts once in the size check below.
  std::map<std::string, coder::types::FunctionArgumentPtr> nameToArgumentMap;
  const auto addArgument = [&](const std::string& name, coder::types::IOType direction, const vqPort* port) {
    nameToArgumentMap.emplace(name,
                              std::make_shared<coder::types::FunctionArgument>(
                                  name, direction, interfaceContext.getCoderType(ZVBCG::getUnflatPortType(port))));
  };

  const std::vector<std::string> inputs = getCellTexts(results[kClientInputNames].get(), "inArgStrs", "inArg");
  // Names are matched to ports by position, so a differing count would pair a name with the wrong
  // port.
  VQ_ASSERT_MSG(vq::count(inputs) == client.getGrNumInputPorts(),
                "krGetNumberOfElements(inArgStrs) == (size_t)numIPorts");
  for (int port = 0; port < vq::count(inputs); ++port)
    addArgument(inputs[port], coder::types::IOType::Input, client.getInputPort(port));

  // The status of the call is the block's last output, and no argument.
  const std::vector<std::string> outputs = getCellTexts(results[kClientOutputNames].get(), "outArgStrs", "outArg");
  // With the status shown, a block with three outputs must give two names. The loop below runs
  // over the names and so does not reach the status port.
  if (getClientText(results, kClientShowsStatus) == "on")
    VQ_ASSERT_MSG(vq::count(outputs) == client.getGrNumOutputPorts() - 1,
                  "krGetNumberOfElements(outArgStrs) == (size_t)(numOPorts - 1)");
  else
    VQ_ASSERT_MSG(vq::count(outputs) == client.getGrNumOutputPorts(),
                  "krGetNumberOfElements(outArgStrs) == (size_t)numOPorts");
  for (int port = 0; port < vq::count(outputs); ++port)
    addArgument(outputs[port], coder::types::IOType::Output, client.getOutputPort(port));

  const std::vector<std::string> order = getCellTexts(results[kClientArgumentNames].get(), "inOutArgStrs", "inOutArg");
  // Together with the lookup by name below, this checks the signature against the arguments found
  // at the ports.
  VQ_ASSERT_MSG(order.size() == nameToArgumentMap.size(), "numArgs == nameToArgumentMap.size()");
  for (const std::string& name : order)
    if (const auto argument = nameToArgumentMap.find(name); argument != nameToArgumentMap.end())
      prototype.addArgument(argument->second);
}

} // namespace

void ZVBDataInterfaceBuilder::addServerCalls(ZVB_CORE::ComponentInterface& component) {
  // The result is added even when it is null, so the list gets one element for each client block.
  for (const VQBlock* client : findClientBlocks(*rootBD_))
    component.getServerCallPoints().push_back(describeServerCall(client));
}

/// Null when the environment does not answer for the block.
ZVB_CORE::FunctionInterfacePtr ZVBDataInterfaceBuilder::describeServerCall(const VQBlock* client) {
  const auto [results, failure] = vqsvCallByName_NoThrow(
      "bfun_autosar_clientop_blk_cpp", {krCreateDoubleScalar(client->getHandle())}, kNumClientResults);
  // Must come before the results are read, because the text helpers assert on what they find.
  if (failure)
    return nullptr;
  const std::string port = getClientText(results, kClientPort);
  const std::string interfacePath = getClientText(results, kClientInterface);
  const std::string operation = getClientText(results, kClientOperation);

  // Calls of the same operation through the same port share a prototype: port "Rp" and operation
  // "Get" give "Rp_Get".
  const std::string key = port + "_" + operation;
  // Asked before the prototype is fetched, since the fetch yields one for an unknown key too.
  // Filling a known prototype again would add its arguments a second time.
  const bool isKnown = interfaceContext_->hasZVBImplementation(key);
  const coder::types::FunctionPrototypePtr prototype = interfaceContext_->getZVBImplementation(key);
  if (!isKnown) {
    prototype->setName(operation);
    addOperationArguments(*prototype, *client, results, *interfaceContext_);
  }

  // Each block gets its own call object, even where the prototype is shared, with the timing of
  // the container that triggers the block.
  const auto call =
      std::make_shared<ZVB_CORE::AutosarClientCall>(prototype, getTiming(vqstor::BlockGetTrigSigContainerTs(client)));
  call->setQID(QIDServiceVQ::getQIDFullString(client));
  call->setPortName(port);
  call->setInterfacePath(interfacePath);
  call->setVariantInfo(ZVBCG::getVariantInfo(client, *interfaceContext_));
  return call;
}
