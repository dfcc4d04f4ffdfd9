#include "clients/mappings/VqAutosarClient.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/IdentifierRegistry.h"
#include "support/BuildEnvironment.h"
#include "support/Checksum.h"

#include <algorithm>

namespace {

struct InstalledAutosarClient {
  std::unique_ptr<VqAutosarClient> client;
};

const mapping::AutosarMapping& orEmpty(const mapping::AutosarMapping* mapping) {
  static const mapping::AutosarMapping empty;
  return mapping ? *mapping : empty;
}

const mapping::AutosarMapping& modelAutosarMapping() {
  return orEmpty(mapping::modelMappings().autosar.get());
}

} // namespace

const VqAutosarModelMappingCodeGen* VqAutosarModelMappingCodeGen::getInstance() {
  return &vq::buildService<VqAutosarModelMappingCodeGen>();
}

std::string VqAutosarModelMappingCodeGen::getRunnableSymbolFromMapping(const VQBlock* inport) const {
  const auto& runnables = modelAutosarMapping().runnables;
  const auto found = std::ranges::find(runnables, inport, &mapping::AutosarRunnable::block);
  return found == runnables.end() ? "" : found->symbol;
}

const mapping::AutosarPort& VqAutosarModelMappingCodeGen::getPortMapping(const VQBlock* rootPort) const {
  static const mapping::AutosarPort unmapped;
  const mapping::AutosarMapping& mapping = modelAutosarMapping();
  const auto found = mapping.portByBlock.find(rootPort);
  return found == mapping.portByBlock.end() ? unmapped : mapping.ports[found->second];
}

void VqAutosarModelMappingCodeGen::registerNames(const VQRootBD* model) const {
  for (const mapping::AutosarRunnable& runnable : modelAutosarMapping().runnables)
    if (!runnable.symbol.empty())
      registerId(model->getCompBd(), {.isFixed = true, .scopeKind = SFSScopeKind::Global, .name = runnable.symbol});
}

VqAutosarClient* VqAutosarClient::getInstance() {
  return vq::buildService<InstalledAutosarClient>().client.get();
}

void VqAutosarClient::setInstance(std::unique_ptr<VqAutosarClient> client) {
  vq::buildService<InstalledAutosarClient>().client = std::move(client);
}

const mapping::AutosarMapping& VqAutosarClient::settings() const {
  return orEmpty(autosarMapping());
}

const ElementMapping& VqAutosarClient::getModelLevelSettings(CodeSpecifications::ModelElementType type) const {
  return settings().defaults[type];
}

const ElementMapping& VqAutosarClient::getSignalMapping(const VQBlock* block, int port) const {
  return settings().signals[{block, port}];
}

const ElementMapping& VqAutosarClient::getStateMapping(const VQBlock* block, int dwork) const {
  return settings().states[{block, dwork}];
}

const ElementMapping& VqAutosarClient::getDataStoreMapping(const VQBlock* block) const {
  return settings().dataStores[block];
}

const ElementMapping& VqAutosarClient::getSynthesizedDataStoreMapping(const std::string& variable) const {
  return settings().synthesizedDataStores[variable];
}

const ElementMapping& VqAutosarClient::getParameterMapping(const std::string& parameter) const {
  return settings().parameters[parameter];
}

bool VqAutosarClient::needsNVRAMAccessForDSM(const VQBlock* block) const {
  const std::string* needs = findProperty(getDataStoreMapping(block).properties, "NeedsNVRAMAccess");
  return needs && *needs == "true";
}

const std::vector<std::string>& VqAutosarClient::getAllSynthesizedDSUUIDs() const {
  return settings().synthesizedDataStores.keys();
}

const ElementMapping& VqAutosarClient::getEffectiveParameterMapping(const VQRootBD* model,
                                                                    std::string_view name) const {
  if (const vqid::AbstractParameter* parameter = model->parameters.identity.findParameter(name))
    if (const ElementMapping& own = getParameterMapping(parameter->getUuid());
        !own.mappedTo.empty() && own.mappedTo != "Auto")
      return own;
  return getModelLevelSettings(CodeSpecifications::ModelElementType::Parameters);
}

VqAutosarClient::RunnableSwAddrMethods VqAutosarClient::getUniqueSwAddrMethodsOnRunnable() const {
  RunnableSwAddrMethods methods;
  for (const mapping::AutosarRunnable& runnable : settings().runnables) {
    methods.code.insert(runnable.swAddrMethod);
    methods.internalData.insert(runnable.internalDataSwAddrMethod);
  }
  methods.code.erase("");
  methods.internalData.erase("");
  return methods;
}

void VqAutosarClient::computeTaskIdMap() {
  if (mapping::AutosarMapping* mapping = autosarMapping())
    for (std::size_t i = 0; i < mapping->runnables.size(); ++i)
      mapping->runnableByTask.emplace(mapping->runnables[i].task, i);
}

std::string VqAutosarClient::getInternalDataMemorySection(int task) const {
  const auto found = settings().runnableByTask.find(task);
  return found == settings().runnableByTask.end() ? "" : settings().runnables[found->second].internalDataSwAddrMethod;
}

bool VqAutosarClient::isFunctionCallerInModelMapping(const VQBlock* block) const {
  return std::ranges::count(settings().functionCallers, block) > 0;
}

bool VqAutosarClient::vqFcnHasSideIO(const VQBlock* subsystem) const {
  return std::ranges::count(settings().functionsWithSideIO, subsystem) > 0;
}

bool VqAutosarClient::isAutosarIoBlock(const VQBlock* block) const {
  return settings().portByBlock.contains(block);
}

void VqAutosarClient::AddAdaptiveMappedToChecksum(vqChecksumInfoRec& checksum) const {
  const mapping::AutosarMapping& mapping = settings();
  checksum.addDelimited(mapping.className);
  checksum.addDelimited(mapping.classNamespace);
  for (const mapping::AutosarPort& port : mapping.ports)
    for (const std::string* text : {&port.port, &port.element, &port.interfaceName, &port.interfaceNamespace})
      checksum.addDelimited(*text);
  for (const VQBlock* store : mapping.dataStores.keys()) {
    checksum.addDelimited(store->getFullPath());
    checksum.addDelimited(mapping.dataStores[store].mappedTo);
  }
}
