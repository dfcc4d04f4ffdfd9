// The var groups that the library makes: one class per kind of model data, and one for the data of a coder data group.
#pragma once

#include "ir_context/var_groups/ZVBCGVarGroup.h"

#include <memory>
#include <string>

struct SFSConfig;
struct zvbCompInfo;
class SubsystemBlock;
class VQCompBD;
class bdCompInfo;

namespace VQCG {

class CoderDataGroup;

/// The longest name that a system's compile information gives a structure.
inline constexpr std::size_t kStructureNameLimit = 256;

namespace VarGroupHelper {

/// What a var group asks of the call-graph node whose data it holds.
class CallGraphInterface {
public:
  explicit CallGraphInterface(const VqFcnCallMgr::VqCallGraphNode* node) : node_(node) {}

  const VqFcnCallMgr::VqCallGraphNode* getCg() const { return node_; }
  bool isRootNode() const;
  bool isModelRefNode() const;
  /// The first instance's system index; a further instance of a reused system has none of its own.
  int getSystemIdx() const;
  /// -1 for the root.
  int getNodeInstanceIdx() const;
  int getReuseCode() const;
  SubsystemBlock* getSubsystemBlock() const;
  int getModuleIdx() const;
  bool hasOwnDataScope() const;
  bdCompInfo* getCompInfo() const;
  /// The first block-I/O record of the first instance's system.
  int getBlockIOStartIdx() const;
  bool hasNonreusedHierarchy() const;

private:
  const VqFcnCallMgr::VqCallGraphNode* node_;
};

} // namespace VarGroupHelper

/// The base of the library's var groups. Everything it knows of the model it asks, when asked, of its node.
class VarGroupImpl : public ZVBCG::ZVBCGVarGroup {
public:
  VarGroupImpl(std::unique_ptr<VarGroupHelper::CallGraphInterface> cg, ZVBCG::ZVBContext* context, int index,
               std::string name);

  const VarGroupHelper::CallGraphInterface& cg() const { return *fCg; }
  const VqFcnCallMgr::VqCallGraphNode* getCallGraphNode() const override { return fCg->getCg(); }
  const VQCompBD* getCompBD() const;

  CG::Type* createType(CG::TypeFactory* factory) override;
  int getSystemIdx() const override { return fCg->getSystemIdx(); }
  int getCallGraphInstanceIdx() const override;
  ZVBCG::ZVBCGModule* getParentModule() const override;
  bool isMultiInstance() const override;
  bool isReusableLibrarySubsystem() const override;
  bool getTreatAsStandalone() const override;
  bool isAccessedThroughPointer() const override;
  bool isBuildSubsystemNode() const override;
  void computeTypeName() override;
  unsigned getVarGroupElementIdx(int index, const CG::Var* var) const override;
  std::string getVariantExistsMacro() const override;
  void addBusPointerFieldElements() override;

  /// The compile information of the first instance of the group's system, which holds its names and ranges.
  const zvbCompInfo& getFirstInstanceCompInfo() const;
  /// The name that the model's identifier table holds for a key; empty when there is none.
  std::string lookupGlobalName(const std::string& key) const;

private:
  std::unique_ptr<VarGroupHelper::CallGraphInterface> fCg;
  bool fBusPointerFieldsAdded = false;
};

class HierarchicalVarGroup : public VarGroupImpl {
public:
  using VarGroupImpl::VarGroupImpl;
  bool isHierarchical() const final { return true; }
};

class FlatVarGroup : public VarGroupImpl {
public:
  using VarGroupImpl::VarGroupImpl;
  bool isHierarchical() const final { return false; }
};

/// The data of one coder data group in one system.
class HierarchicalCoderDataGroupVarGroup final : public HierarchicalVarGroup {
public:
  HierarchicalCoderDataGroupVarGroup(std::unique_ptr<VarGroupHelper::CallGraphInterface> cg, ZVBCG::ZVBContext* context,
                                     int index, std::string name, CoderDataGroup* group);

  VarGroupEnum getCategory() const override { return tCoderDataGroup; }
  CoderDataGroup* getCoderDataGroup() const override { return fGroup; }
  bool predefined() const override { return false; }
  bool isPerInstanceData() const override { return true; }
  bool isSharedByAllInstances() const override;
  bool isAccessedThroughPointer() const override;
  bool enforceElementAlign() const override { return true; }
  bool isOpaque() const override;
  bool getIsSelf() const override { return fIsModelSelf; }
  void setIsModelSelfCoderGroupVarGroup(bool value) { fIsModelSelf = value; }
  bool getIsReadOnly() const override;
  bool getIsVolatile() const override;

  int getGlobalOffset() const override { return -1; }
  int VarHStructStartIdx() const override { return -1; }
  int VarHStructEndIdx() const override { return -1; }

  std::string getTypeNameKey() const override;
  std::string getSubsystemType() const override;
  void computeTypeName() override;
  std::string getLocalName() const override;
  std::string getNonreusedName() const override;
  std::string getHeaderFileFromNamingRule() const override;
  std::string getDefinitionFileFromNamingRule() const override;
  void registerAndSetTypeName() override;
  void registerInstanceNameAndSetVarGroupName() override;
  void WriteExtraInfoToZVBFile(ZVBCG::ZVBContext* context) const override;

private:
  /// The request that the system's naming kept for the group's type; null where it made none.
  const SFSConfig* storedTypeRequest() const;
  std::string registerName(std::string name, std::string rule) const;

  CoderDataGroup* fGroup;
  bool fIsModelSelf = false;
};

} // namespace VQCG

namespace ZVBCG {

/// A new var group of a predefined kind, entered in the slot of its module instance; null for the self structure.
std::unique_ptr<ZVBCGVarGroup> GenerateVarGroup(VQCG::VarGroupEnum kind, ZVBContext* context, int identifier,
                                                std::string name, const VqFcnCallMgr::VqCallGraphNode* node,
                                                bool useFirstInstance);
/// A new var group of a coder data group's data in one system.
std::unique_ptr<ZVBCGVarGroup> GenerateVarGroup(int identifier, std::string name,
                                                const VqFcnCallMgr::VqCallGraphNode* node, ZVBContext* context,
                                                VQCG::CoderDataGroup* group, bool useFirstInstance, int coderGroupIdx);

} // namespace ZVBCG
