// What the coder group mapping informations of all targets answer alike.
#pragma once

#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"

#include <map>

namespace VQCG {

class CoderGroupMappingInfoBase : public CoderGroupMappingInfo {
public:
  const std::string& getDefaultCoderGroupName(ModelElementType) const final;
  bool getIsPolymorphicGroup(std::string_view name) const final;
  bool getIsInternalDataCoderGroupVarGroup(const ZVBCG::ZVBCGVarGroup*) const final;

  std::string getRootInputCoderGroupName(const VQBlock*) const override;
  std::string getRootOutputCoderGroupName(const VQBlock*) const override;
  std::string getBlockIOCoderGroupName(const VQBlock*, int port) const final;
  std::string getStateCoderGroupName(const VQBlock*, int dwork) const final;
  std::string getDSMCoderGroupName(const VQBlock*) const override;

protected:
  CoderGroupMappingInfoBase(const VQRootBD* bd, bool hasClient);

  /// Asked once for each category.
  virtual std::string computeDefaultCoderGroupName(ModelElementType) const = 0;
  /// Asked for as long as a category has no default, since a synthesized group may be made late.
  virtual std::string getSynthesizedDefaultName(ModelElementType) const = 0;

  /// The target's mapping client exists, and groups are driven from the dictionary.
  const bool fUsesDictionary;

private:
  mutable std::map<ModelElementType, std::string> fDefaultNames;
  mutable std::set<std::string, std::less<>> fPolymorphicGroups;
};

} // namespace VQCG
