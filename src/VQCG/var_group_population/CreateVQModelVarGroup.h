// The element loop that fills the var groups of every kind, and the operations through which each kind takes part in
// it.
#pragma once

#include "cgmodel/coder_groups/CoderGroupKinds.h"
#include "vqcg_impl/var_groups/PopulateVarGroups.h"

#include <optional>
#include <string>
#include <type_traits>

class VQBlock;
class VQCompBD;
class VQRootBD;
class vqParam;

namespace CG {
class Scope;
class Var;
} // namespace CG
namespace ZVB_CORE {
class CoderDI;
}
namespace ZVBCG {
class ZVBContext;
class ZVBCGVarGroup;
} // namespace ZVBCG

/// One datum on its way through the element loop.
struct VarGroupElementData {
  std::string coderGroupName;
  /// The var group that the element joins: its system's of its kind, or its coder data group's.
  ZVBCG::ZVBCGVarGroup* varGroup = nullptr;
  CG::Var* var = nullptr;
  VQCG::CoderDataGroup* group = nullptr;
  const VQBlock* ownerBlock = nullptr;
  vqParam* param = nullptr;
  int varGroupIdx = -1;
  bool isModelArgument = false;
  /// A public parameter, or any parameter of a model whose parameters are all tunable.
  bool isDefaultParameterGroup = false;
  bool isGlobalDataStore = false;
  bool isSharedLocalDataStore = false;
  bool isDeferredDataTransfer = false;
  bool isServiceFunction = false;
  bool isNoGrouping = false;
  bool isGlobalParameter = false;
  bool isModelBlock = false;
  bool hasStorageClass5 = false;
  /// The model is built for code alone, where every datum goes to a coder data group.
  bool isDefaultGrouping = false;
  /// Whether names other than the mapping's may be tried.
  bool allowsFallbackName = true;
  /// The group was named for the element itself.
  bool isSpecifiedGroup = false;
  bool hasOwnStorageClass = false;
  bool isConstantRateModelRefIO = false;
  bool isNewStorageClassAtModelRefIO = false;
  bool isDeepLearning = false;
};

namespace VQCG {

/// What a kind of data answers to the element loop. Stateless; made on the stack where a kind runs.
class CreateVQModelVarGroup {
public:
  virtual ~CreateVQModelVarGroup() = default;

  virtual VarGroupEnum getVarGroupType() const = 0;
  /// Whether the datum belongs in the kind's var groups at all.
  virtual bool isGlobalVarGroupData(const VQCompBD*, int /*dataIdx*/) const { return true; }
  virtual void updateElementData(VarGroupElementData&, PopulateVarGroupsFcnIF&) const {}
  virtual bool shouldGroupElement(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, const VQCompBD* cbd) const;
  /// May throw a diagnostic when the group cannot hold the element.
  virtual void checkElementCoderGroup(VarGroupElementData&, PopulateVarGroupsFcnIF&, CoderGroupImplementation) const {}
  /// The "$N" of the element's naming rules.
  virtual std::optional<std::string> getOriginalDollarNForElement(const VQRootBD*, int /*dataIdx*/, CG::Var*) const {
    return std::nullopt;
  }
  /// The path of the block of a work vector made from a pointer, integer or real work vector.
  virtual std::optional<std::string> getPWorkBlockPathForElement(const VQCompBD*, int /*dataIdx*/) const {
    return std::nullopt;
  }
  virtual bool isVarGroupElemNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var, bool isSharedLocalDataStore) const;
  /// Null when the datum gets no variable.
  virtual CG::Var* createElementVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) const = 0;
  virtual ZVB_CORE::CoderDI* getCoderDIForElement(const VQCompBD*, VarGroupElementData&) const { return nullptr; }
  virtual std::string getMappedCoderGroupName(PopulateVarGroupsFcnIF&, VarGroupElementData&, const VQCompBD*) const {
    return {};
  }
  virtual std::string getTestingCoderGroupName(VarGroupElementData&) const { return {}; }

protected:
  /// The var type that a needed element of the kind has, for the kinds that ask nothing more.
  virtual int getElementVarType() const { return -1; }
};

/// Which systems have a var group of a kind.
class CreateVQModelVarGroupWrapper {
public:
  virtual ~CreateVQModelVarGroupWrapper() = default;
  /// `subsystem` is null for the model's own system.
  virtual bool shouldCreateForSystem(const VQBlock* subsystem) const = 0;
  virtual VarGroupEnum getVarGroupType() const = 0;
};

/// A flat kind: the model's system alone.
class ShouldCreateVQModelVarGroupNonTrivialImpl : public CreateVQModelVarGroupWrapper {
public:
  bool shouldCreateForSystem(const VQBlock* subsystem) const final { return subsystem == nullptr; }
};

/// A hierarchical kind: every system with its own data scope.
class ShouldCreateVQModelVarGroupTrivialImpl : public CreateVQModelVarGroupWrapper {
public:
  bool shouldCreateForSystem(const VQBlock*) const final { return true; }
};

/// The filter of a kind that is known only when the program runs.
class KindSystemFilter final : public CreateVQModelVarGroupWrapper {
public:
  explicit KindSystemFilter(VarGroupEnum kind) : fKind(kind) {}
  bool shouldCreateForSystem(const VQBlock* subsystem) const override {
    return ZVBCG::isHierarchicalVarGroup(fKind) || subsystem == nullptr;
  }
  VarGroupEnum getVarGroupType() const override { return fKind; }

private:
  VarGroupEnum fKind;
};

template <VarGroupEnum N>
class ShouldCreateVQModelVarGroupImpl final
    : public std::conditional_t<ZVBCG::isHierarchicalVarGroup(N), ShouldCreateVQModelVarGroupTrivialImpl,
                                ShouldCreateVQModelVarGroupNonTrivialImpl> {
public:
  VarGroupEnum getVarGroupType() const override { return N; }
};

void createVarGroupElementsInHStructOrder(const CreateVQModelVarGroupWrapper& filter, PopulateVarGroupsFcnIF& vgi,
                                          const CreateVQModelVarGroup& creator);
void createVarGroupElementsForNode(const CreateVQModelVarGroup& creator, PopulateVarGroupsFcnIF& vgi,
                                   const VqFcnCallMgr::VqCallGraphNode* node);
/// The rules that hold for every kind; none when the kind decides.
std::optional<bool> shouldGroupElementCommon(const VarGroupElementData& data, const VQCompBD* cbd);
bool isSimulationBuild(const VQCompBD* cbd);
bool holdsSymbolicDimsInExportedScope(const CoderDataGroup& group, const CG::Var* var);
bool hasStorageClass5(const CG::Var* var);
bool isDeepLearningDataType(int dataTypeId, const PopulateVarGroupsFcnIF& vgi);

// The element's coder data group.
void resolveElementCoderGroupName(const CreateVQModelVarGroup& creator, VarGroupElementData& data,
                                  PopulateVarGroupsFcnIF& vgi, const VqFcnCallMgr::VqCallGraphNode* node, int dataIdx);
void dropLegacyGroupForPWork(const CreateVQModelVarGroup& creator, VarGroupElementData& data,
                             PopulateVarGroupsFcnIF& vgi, int dataIdx);
/// Moves the element into the var group of its coder data group for the node's system.
void addElementToCoderDataGroup(const CreateVQModelVarGroup& creator, VarGroupElementData& data,
                                PopulateVarGroupsFcnIF& vgi, const VqFcnCallMgr::VqCallGraphNode* node);
/// The subsystem block of the reusable function that holds the node; null outside one.
const VQBlock* getReusableSSBlock(const VqFcnCallMgr::VqCallGraphNode* node);

} // namespace VQCG
