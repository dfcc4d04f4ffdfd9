// The client that answers from a model's AUTOSAR mapping. Without a mapping every answer is empty or false.
#pragma once

#include "clients/mappings/ModelMappings.h"

#include <set>

class vqChecksumInfoRec;

/// The part of the mapping that names functions and ports in the generated code.
class VqAutosarModelMappingCodeGen {
public:
  /// Empty when no runnable belongs to this root Inport block.
  std::string getRunnableSymbolFromMapping(const VQBlock* inport) const;
  /// An empty port for a block that is not mapped.
  const mapping::AutosarPort& getPortMapping(const VQBlock* rootPort) const;
  /// Reserves the runnables' symbols as identifiers of the model.
  void registerNames(const VQRootBD*) const;

  static const VqAutosarModelMappingCodeGen* getInstance();
};

class VqAutosarClient {
public:
  virtual ~VqAutosarClient() = default;

  /// The client of the current build; null until one is installed.
  static VqAutosarClient* getInstance();
  static void setInstance(std::unique_ptr<VqAutosarClient>);

  bool isActive() const { return autosarMapping() != nullptr; }
  std::string getSWComponentName() const { return settings().componentName; }
  bool isSubComponent() const { return settings().isSubComponent; }
  std::string getDefaultInternalData() const { return isActive() ? settings().defaultInternalData : ""; }

  bool supportsIdentifierCustomization() const { return !settings().className.empty(); }
  virtual std::string getAdaptiveClassName() const { return settings().className; }
  virtual std::string getAdaptiveNamespace() const { return settings().classNamespace; }

  /// An element's `identifier` is its name in the generated code. Classic and adaptive data stores are mapped alike.
  const ElementMapping& getModelLevelSettings(CodeSpecifications::ModelElementType) const;
  const ElementMapping& getSignalMapping(const VQBlock*, int port) const;
  const ElementMapping& getStateMapping(const VQBlock*, int dwork) const;
  const ElementMapping& getDataStoreMapping(const VQBlock*) const;
  const ElementMapping& getSynthesizedDataStoreMapping(const std::string& variable) const;
  /// A port parameter has the properties "Port" and "DataElement".
  const ElementMapping& getParameterMapping(const std::string& parameter) const;
  bool needsNVRAMAccessForDSM(const VQBlock*) const;

  /// The mapped elements.
  const std::vector<mapping::BlockElement>& getSignalMappings() const { return settings().signals.keys(); }
  const std::vector<mapping::BlockElement>& getStateMappings() const { return settings().states.keys(); }
  const std::vector<const VQBlock*>& getDataStoreMappings() const { return settings().dataStores.keys(); }
  const std::vector<std::string>& getParameterMappings() const { return settings().parameters.keys(); }
  const std::vector<std::string>& getAllSynthesizedDSUUIDs() const;

  /// What a parameter of the model is mapped to by name, or else by the default of local parameters: "SharedParameter",
  /// "PerInstanceParameter", "PortParameter"...
  const ElementMapping& getEffectiveParameterMapping(const VQRootBD*, std::string_view name) const;

  struct RunnableSwAddrMethods {
    std::set<std::string> code;
    std::set<std::string> internalData;
  };
  RunnableSwAddrMethods getUniqueSwAddrMethodsOnRunnable() const;
  void computeTaskIdMap();
  /// The SwAddrMethod of the internal data of a task's runnable; empty for none. Needs `computeTaskIdMap`.
  std::string getInternalDataMemorySection(int task) const;

  const std::vector<mapping::InterRunnableVariable>& getInterRunnableVariables() const {
    return settings().interRunnableVariables;
  }

  bool isFunctionCallerInModelMapping(const VQBlock*) const;
  bool vqFcnHasSideIO(const VQBlock* subsystem) const;
  /// The block is a root port that the mapping ties to an AUTOSAR port.
  bool isAutosarIoBlock(const VQBlock*) const;
  void AddAdaptiveMappedToChecksum(vqChecksumInfoRec&) const;

protected:
  virtual mapping::AutosarMapping* autosarMapping() const { return mapping::modelMappings().autosar.get(); }

private:
  const mapping::AutosarMapping& settings() const;
};
