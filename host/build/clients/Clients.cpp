// Installs the clients through which the library reads the model's dictionary and mappings.
#include "build/Steps.h"
#include "clients/dictionary/CoderDictionary.h"
#include "vqcg_impl/vq_access_functions/NullMappingClients.h"

namespace host {

void createClients(Build&) {
  if (!tavrencat::VqCoderDataClient::getInstance())
    tavrencat::VqCoderDataClient::setInstance(
        std::make_unique<tavrencat::VqCoderDataClient>(tavrencat::CoderDictionary()));
  if (mapping::modelMappings().c)
    VqCoderMappingClient::setInstance(std::make_unique<VqCoderMappingClient>());
  if (mapping::modelMappings().autosar)
    VqAutosarClient::setInstance(std::make_unique<VqAutosarClient>());

  MockVqCoderMappingClient::createVqCoderMappingClient();
  MockVqAutosarClient::createVqAutosarClient();
}

} // namespace host
