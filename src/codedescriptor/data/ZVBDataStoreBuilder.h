// The entries of the data stores that can be seen from outside their Data Store Memory block.
#pragma once

#include "codedescriptor/data/DataBuilderBase.h"
#include "engine/blocks/data/DataStores.h"

namespace ZVBCG {

class ZVBDataStoreBuilder final : public DataBuilderBase {
public:
  using DataBuilderBase::DataBuilderBase;

  void add(ZVB_CORE::ComponentInterface& component);
  void addImplementation(ZVB_CORE::ComponentInterface& component, std::string& templateText) const;

private:
  struct DataStore {
    /// In the diagram's table of work vectors.
    int recordIndex;
    /// The kind of memory that an AUTOSAR mapping gives the store, if it maps it.
    std::optional<std::string> autosarMapping;
  };

  void selectDataStores();
  std::optional<std::string> getAutosarMappingName(const VQBlock* block) const;
  bool isPerInstanceMemory(const vqDWorkMap& dwork) const;
  ZVB_CORE::DataInterfacePtr describeDataStore(const DataStore& store) const;
  std::vector<ZVB_CORE::TimingInterfacePtr> getAccessTimings(const VQBlock* block,
                                                             vqcomp::dsm::DataStoreAccess access) const;
  void addHierarchyDataStores(ZVB_CORE::ComponentInterface& component) const;

  const CG::Var* createUnflatVar(const vqDWorkMap& dwork, CG::Scope* scope) const;
  ZVB_CORE::TypedRegionPtr describeAutosarMemory(const DataStore& store) const;
  ZVB_CORE::TypedRegionPtr describeGroupedDataStore(const vqDWorkMap& dwork) const;

  /// By descriptor position.
  std::vector<DataStore> dataStores_;
};

} // namespace ZVBCG
