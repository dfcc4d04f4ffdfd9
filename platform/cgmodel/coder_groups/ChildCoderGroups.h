// The coder data groups of referenced models, as their parent model sees them.
#pragma once

#include "cgmodel/coder_groups/CoderGroupKinds.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class VQBlock;

namespace VQCG {

struct ChildCoderDataGroup {
  std::string name;
  AsStructure asStructure = AsStructure::InParent;
  GroupContains groupContains = GroupContains::Nothing;
  bool containsInstanceSpecificParameter = false;
  /// The structure type that the referenced model declares for the group, and where.
  std::string typeName;
  std::string headerFile;
  /// How the parent names the variable or member that holds one model block's instance.
  std::string instanceNamingRule = "$N$M";
  /// Set for the referenced model's self group.
  std::optional<coder::descriptor::ModelSelfCategoryEnum> selfCategory;
  bool isModelSelfInstantiated = true;

  bool getSynthesized() const { return name.starts_with('_'); }

  VQ_KEYS(name, asStructure, groupContains, containsInstanceSpecificParameter, typeName, headerFile, instanceNamingRule,
          selfCategory, isModelSelfInstantiated)
};

/// One model block's instance of a child group.
class ChildCoderGroupVarInfo {
public:
  ChildCoderGroupVarInfo(VQBlock* modelBlock, const ChildCoderDataGroup& group, std::string varName)
      : fModelBlock(modelBlock), fGroup(&group), fVarName(std::move(varName)) {}

  VQBlock* getModelBlock() const { return fModelBlock; }
  const std::string& getTypeName() const { return fGroup->typeName; }
  const std::string& getHeaderFileName() const { return fGroup->headerFile; }
  const std::string& getVarName() const { return fVarName; }

private:
  VQBlock* fModelBlock;
  const ChildCoderDataGroup* fGroup;
  std::string fVarName;
};

class ChildCoderGroupMgr {
public:
  /// `groups` are those of the block's referenced model, and must outlive the manager.
  void addModelBlock(VQBlock* block, const std::string& modelName, const std::vector<ChildCoderDataGroup>& groups);

  /// Empty when the referenced model has no self group.
  std::string getChildSelfGroupName(std::string_view modelName) const;
  /// Null when the referenced model has no such group.
  const ChildCoderDataGroup* getChildCoderGroup(std::string_view modelName, std::string_view groupName) const;
  /// The model blocks' instances that belong in the parent's group of this name.
  const std::vector<ChildCoderGroupVarInfo>& getVarInfoForGroup(std::string_view groupName) const;

private:
  std::map<std::string, const std::vector<ChildCoderDataGroup>*, std::less<>> fGroupsByModel;
  std::map<std::string, std::vector<ChildCoderGroupVarInfo>, std::less<>> fVarsByGroup;
};

} // namespace VQCG
