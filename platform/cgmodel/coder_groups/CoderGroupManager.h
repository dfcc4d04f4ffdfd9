// The registry of a model's coder data groups, and the checks on what is placed in them.
#pragma once

#include "cgmodel/coder_groups/CoderDataGroup.h"

#include <array>
#include <map>
#include <vector>

struct vqsvDiagnosticImpl;

namespace VQCG {

/// Each check returns a diagnostic, or null when the group suits.
class CoderGroupErrorHandler {
public:
  /// For any datum that joins `group`.
  [[nodiscard]] vqsvDiagnosticImpl* checkElement(const CoderDataGroup& group, bool isGlobalDataStore,
                                                 bool isSharedLocalDataStore, bool isPublicParameter,
                                                 bool isGlobalParameter) const;
  /// Whether the settings of a group that receives data agree with each other.
  [[nodiscard]] vqsvDiagnosticImpl* checkGroup(const CoderDataGroup& group) const;
  /// For a block output or a work vector.
  [[nodiscard]] vqsvDiagnosticImpl* checkInternalData(const CoderDataGroup& group, bool isGlobalDataStore,
                                                      bool isSharedLocalDataStore, bool hasExportedSymbolicDims,
                                                      std::string_view defaultInternalDataGroup) const;
  /// For a var group of `group`, once it is filled.
  [[nodiscard]] vqsvDiagnosticImpl* checkContents(const CoderDataGroup& group, GroupContains contents) const;
  [[nodiscard]] vqsvDiagnosticImpl* checkModelRefRootIO(std::string_view inputsGroup, std::string_view outputsGroup,
                                                        bool isCodeTarget, bool areInputsStructured,
                                                        bool areOutputsStructured) const;

  [[nodiscard]] vqsvDiagnosticImpl* getPendingDiagnostic() const { return fPending; }

private:
  vqsvDiagnosticImpl* fPending = nullptr;
};

class CoderGroupManager {
public:
  /// Registers `group` under the name it was made with and `implementation`, and under the UUID of its dictionary
  /// entry if it has one. When that place is taken, the earlier group stays. Returns the registered group.
  CoderDataGroup* addCoderDataGroup(std::unique_ptr<CoderDataGroup> group,
                                    CoderGroupImplementation implementation = CoderGroupImplementation::ModelBased,
                                    std::string_view uuid = {});

  /// Every group, in the order of addition, which is that of the group indices.
  const std::vector<CoderDataGroup*>& getCoderDataGroups() const { return fOrder; }
  int getNumCoderDataGroups() const { return static_cast<int>(fOrder.size()); }
  int getNumNonLegacyCoderDataGroups() const;
  CoderDataGroup* getCoderDataGroup(int index) const { return fOrder.at(static_cast<std::size_t>(index)); }

  /// Null for no such group. Asked for the model-based one, a name with variants gives the model-level variant.
  CoderDataGroup* getCoderDataGroup(std::string_view name,
                                    CoderGroupImplementation = CoderGroupImplementation::ModelBased) const;
  bool getIsGroupPolymorphic(std::string_view name) const;
  /// Empty when no group was registered with this UUID.
  std::string getCoderGroupUserProvidedNameByUUID(std::string_view uuid) const;
  /// The group of the model's self structure, or null.
  CoderDataGroup* getSelfCoderDataGroup() const { return fSelfGroup; }

  CoderGroupErrorHandler& getCoderGroupErrorHandler() { return fErrorHandler; }
  const CoderGroupErrorHandler& getCoderGroupErrorHandler() const { return fErrorHandler; }

private:
  /// By implementation.
  using Variants = std::array<std::unique_ptr<CoderDataGroup>, 3>;
  template <class T>
  using ByText = std::map<std::string, T, std::less<>>;

  ByText<Variants> fGroups;
  ByText<CoderDataGroup*> fByUniqueName;
  ByText<CoderDataGroup*> fByUuid;
  std::vector<CoderDataGroup*> fOrder;
  CoderDataGroup* fSelfGroup = nullptr;
  CoderGroupErrorHandler fErrorHandler;
};

} // namespace VQCG
