// The var groups of a model and their elements, and the operations that rearrange them.
#pragma once

#include "ir_context/var_groups/VarGroup.h"
#include "ir_context/var_groups/VarGroupEnum.h"
#include "ir_context/variables/VarSet.h"

#include <cstdint>
#include <string>

namespace VqFcnCallMgr {
class VqCallGraphNode;
}
namespace VQCG {
class CoderDataGroup;
enum class GroupContains;
} // namespace VQCG

namespace ZVBCG {

class ZVBCGModule;
class ZVBCGVarGroup;
class ZVBContext;

/// One variable of a var group, with the model data that it stands for.
class VarGroupElement : public CG::VarGroupSingle {
public:
  VarGroupElement(int recordIndex, CG::Var* var) : VarGroupSingle(var), recordIndex_(recordIndex) {}

  int getRecordIndex() const { return recordIndex_; }
  ZVBCGVarGroup* getParentVarGroup() const;

  virtual VQCG::VarGroupEnum getVarGroupElementType() const = 0;
  virtual bool isBitField() const { return false; }
  /// Negative when the size is unknown.
  virtual int64_t getBitSize() const;
  virtual bool isElemAlignNeeded() const { return true; }
  /// Bytes of padding before the element at that byte offset; -1 leaves it to the compiler.
  virtual int getPadBeforeElement(int /*offset*/) const { return -1; }
  virtual int getFirstInstanceTaskID() const { return -1; }
  virtual ZVBCGVarGroup* getReferenceVarGroup() const { return nullptr; }
  virtual bool isReferencedToVarGroup(const ZVBCGVarGroup*) const { return false; }
  virtual bool isMarkedAsModelDefault() const { return false; }
  virtual bool isModelReferenceDWork() const { return false; }
  virtual bool isNonInlinedBFcnParam() const { return false; }

private:
  int recordIndex_;
};

class ZVBCGVarGroup : public CG::VarGroup {
public:
  /// The names that a coder data group's naming rules give.
  struct Names {
    std::string structureTypeName;
    std::string structureInstanceName;
    std::string structureArgumentName;
    std::string structureReferenceName;
    std::string structureExportedPointerImplName;
    std::string selfStructureTypeName;
    std::string selfStructureInstanceName;
    std::string selfStructureArgumentName;
    std::string selfStructureReferenceName;
  };

  ZVBCGVarGroup(ZVBContext* context, int index, std::string name);

  ZVBContext* getZVBContext() const { return context_; }
  /// The position in the context's global var group table.
  int getIndex() const { return index_; }
  ZVBCGVarGroup* getParentVarGroup() const { return static_cast<ZVBCGVarGroup*>(parentGroup()); }
  ZVBCGVarGroup* getInstanceVarGroup(int index) const { return static_cast<ZVBCGVarGroup*>(getInstance(index)); }
  /// The members that are variables, without the nested groups.
  std::vector<VarGroupElement*> getElements() const;
  /// Only the groups of coder data groups and the further instances of a system's groups have names of their own.
  const Names& names() const;
  Names& editNames() { return names_.own(kNoNames); }

  // What the group is.
  virtual VQCG::VarGroupEnum getCategory() const = 0;
  const char* getCategoryString() const { return VQCG::VarGroup::getStringforCategory(getCategory()); }
  virtual VQCG::CoderDataGroup* getCoderDataGroup() const { return nullptr; }
  virtual bool predefined() const { return true; }
  virtual bool isHierarchical() const = 0;
  virtual bool isPerInstanceData() const = 0;
  virtual bool isSharedByAllInstances() const { return false; }
  virtual bool isAccessedThroughPointer() const = 0;
  virtual bool trackAsFcnArgument() const { return true; }
  virtual bool enforceElementAlign() const { return false; }
  virtual bool isOpaque() const { return false; }
  virtual bool getIsSelf() const { return false; }
  virtual bool getIsReadOnly() const { return false; }
  virtual bool getIsVolatile() const { return false; }

  // The system that it belongs to.
  virtual const VqFcnCallMgr::VqCallGraphNode* getCallGraphNode() const { return nullptr; }
  virtual int getSystemIdx() const = 0;
  virtual int getCallGraphInstanceIdx() const = 0;
  virtual ZVBCGModule* getParentModule() const = 0;
  virtual bool isMultiInstance() const = 0;
  virtual bool isReusableLibrarySubsystem() const = 0;
  virtual bool getTreatAsStandalone() const = 0;
  virtual bool isBuildSubsystemNode() const = 0;

  // Its records in the model-wide table of its kind.
  virtual int getGlobalOffset() const = 0;
  virtual int VarHStructStartIdx() const = 0;
  virtual int VarHStructEndIdx() const = 0;
  /// The record index that the element of a model-wide record gets.
  virtual unsigned getVarGroupElementIdx(int index, const CG::Var* var) const = 0;

  // Its names.
  virtual std::string getTypeNameKey() const = 0;
  virtual std::string getSubsystemType() const { return {}; }
  virtual bool useRootNameForCPPMdlRefNode() const { return false; }
  virtual void computeTypeName() = 0;
  /// What a reusable function calls its pointer to the group.
  virtual std::string getLocalName() const { return {}; }
  virtual std::string getNonreusedName() const { return {}; }
  const std::string& getSelfArgumentName() const { return names().selfStructureArgumentName; }
  /// What a self structure calls its pointer to the group.
  const std::string& getSelfMemberName() const { return names().structureReferenceName; }
  virtual std::string getVariantExistsMacro() const = 0;
  virtual std::string getHeaderFileFromNamingRule() const { return {}; }
  virtual std::string getDefinitionFileFromNamingRule() const { return {}; }
  virtual void registerAndSetTypeName() {}
  virtual void registerInstanceNameAndSetVarGroupName() {}
  /// Whether the name is still to be registered. That waits until the group is known to be needed.
  bool getRegisterTypeName() const { return registerTypeName_; }
  void setRegisterTypeName(bool pending) { registerTypeName_ = pending; }
  bool getRegisterInstanceName() const { return registerInstanceName_; }
  void setRegisterInstanceName(bool pending) { registerInstanceName_ = pending; }
  /// Makes the names of the members of a structure distinct.
  void renameVarGroupElements();

  // Its place in the self structure.
  bool getIsSelfVarGroupMember() const { return isSelfVarGroupMember_; }
  void setIsSelfVarGroupMember(bool value) { isSelfVarGroupMember_ = value; }
  bool getIsSubsystemSelf() const { return isSubsystemSelf_; }
  void setIsSubsystemSelf(bool value) { isSubsystemSelf_ = value; }
  bool getIsEligibleMoveToSelf() const { return isEligibleMoveToSelf_; }
  void setIsEligibleMoveToSelf(bool value) { isEligibleMoveToSelf_ = value; }
  /// The groups that hold a pointer to this one.
  std::vector<ZVBCGVarGroup*>& getReferencingVarGroups() { return referencingGroups_; }

  /// Whether the group holds signals, parameters, both or nothing.
  VQCG::GroupContains computeVarGroupContains() const;
  virtual void addBusPointerFieldElements() = 0;
  /// Writes the fields that the kind adds to the group's record.
  virtual void WriteExtraInfoToZVBFile(ZVBContext*) const {}

protected:
  int getPaddingBefore(const CG::VarGroupBase* member) const override;
  int getBitFieldWidth(const CG::VarGroupBase* member) const override;

private:
  friend void FinalizeVarGroup(ZVBCGVarGroup* group, int alignment);
  /// Settles the padding at and below this group, and returns the group's size in bytes.
  std::int64_t layOut(int alignment);

  static const Names kNoNames;

  ZVBContext* context_;
  int index_;
  vq::SparseFact<Names> names_;
  bool registerTypeName_ = false;
  bool registerInstanceName_ = false;
  bool isSelfVarGroupMember_ = false;
  bool isSubsystemSelf_ = false;
  bool isEligibleMoveToSelf_ = false;
  std::vector<ZVBCGVarGroup*> referencingGroups_;
  /// The members with padding before them. Most structures have none.
  vq::SparseFact<std::unordered_map<const CG::VarGroupBase*, int>> padding_;
};

/// Makes `group` a member of `parent`, unless it is one already.
void MoveVarGroup(ZVBCGVarGroup* group, ZVBCGVarGroup* parent);
/// Moves the variables of `from` to the front of `into`.
void CombineVarGroups(ZVBCGVarGroup* from, ZVBCGVarGroup* into);
/// Whether two instances of a group have the same members, so that one type describes both. With
/// a context, variables that it has removed from the code do not count.
bool DiffVarGroups(const ZVBCGVarGroup* first, const ZVBCGVarGroup* other, const ZVBContext* context);
void RemoveVarsFromVarGroups(ZVBCGVarGroup* group, const VarSet& vars);
/// The largest alignment that a variable at or below the group asks for.
int GetVarGroupStructAlignment(const ZVBCGVarGroup* group);
/// Settles the names of the members and the padding between them. Nested structures start at
/// multiples of `alignment` bytes.
void FinalizeVarGroup(ZVBCGVarGroup* group, int alignment);

} // namespace ZVBCG
