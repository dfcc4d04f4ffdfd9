#include "vqcg_impl/vq_access_functions/NullMappingClients.h"

void MockVqAutosarClient::createVqAutosarClient() {
  if (!getInstance())
    setInstance(std::make_unique<MockVqAutosarClient>());
}

void MockVqCoderMappingClient::createVqCoderMappingClient() {
  if (!getInstance())
    setInstance(std::make_unique<MockVqCoderMappingClient>());
}
