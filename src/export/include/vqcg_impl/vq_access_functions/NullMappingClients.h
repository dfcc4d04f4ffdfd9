// Mapping clients that answer as for a model without a mapping, for a build in which no real client is installed.
#pragma once

#include "clients/mappings/VqAutosarClient.h"
#include "clients/mappings/VqCoderMappingClient.h"

class MockVqAutosarClient final : public VqAutosarClient {
public:
  /// Installs one, unless a client is installed already.
  static void createVqAutosarClient();

  std::string getAdaptiveClassName() const override { return "MockClassName"; }
  std::string getAdaptiveNamespace() const override { return "MockNamespace"; }

private:
  mapping::AutosarMapping* autosarMapping() const override { return nullptr; }
};

class MockVqCoderMappingClient final : public VqCoderMappingClient {
public:
  /// Installs one, unless a client is installed already.
  static void createVqCoderMappingClient();

private:
  mapping::CMapping* cMapping() const override { return nullptr; }
};
