// The creation objects of the predefined kinds: what each kind answers to the element loop.
#pragma once

#include "VQCG/var_group_population/CreateVQModelVarGroup.h"

namespace VQCG {

class PopulateVarGroupsImpl;

/// The element operations of a predefined kind; which kind module answers each is in the source.
template <VarGroupEnum N>
class CreateVQModelVarGroupImpl final : public CreateVQModelVarGroup {
public:
  VarGroupEnum getVarGroupType() const override { return N; }
  bool isGlobalVarGroupData(const VQCompBD* cbd, int dataIdx) const override;
  void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi) const override;
  bool shouldGroupElement(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, const VQCompBD* cbd) const override;
  void checkElementCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi,
                              CoderGroupImplementation implementation) const override;
  std::optional<std::string> getOriginalDollarNForElement(const VQRootBD* root, int dataIdx,
                                                          CG::Var* var) const override;
  std::optional<std::string> getPWorkBlockPathForElement(const VQCompBD* cbd, int dataIdx) const override;
  bool isVarGroupElemNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var, bool isSharedLocalDataStore) const override;
  CG::Var* createElementVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) const override;
  ZVB_CORE::CoderDI* getCoderDIForElement(const VQCompBD* cbd, VarGroupElementData& data) const override;
  std::string getMappedCoderGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data,
                                      const VQCompBD* cbd) const override;
  std::string getTestingCoderGroupName(VarGroupElementData& data) const override;

protected:
  int getElementVarType() const override;
};

/// The kind's creation object; kinds 0 to 17 have one.
const CreateVQModelVarGroup& getKindCreator(VarGroupEnum kind);

// The kinds that make some of their variables before the element loop, and finish after it.
void createBlockIOVarGroupElements(PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl& run);
void createDWorkVarGroupElements(PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl& run);
void createParameterVarGroupElements(PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl& run);

/// The variable of one record of a continuous-state or zero-crossing var container; null for none.
CG::Var* createVarContainerRecordVar(PopulateVarGroupsFcnIF& vgi, ZVBCG::ZvbCgVarTypeEnum varType, int recIdx,
                                     CG::Scope* scope);
/// Makes the var containers of the continuous states and zero crossings, and hands them to the caller.
void createVarContainers(PopulateVarGroupsFcnIF& vgi);

} // namespace VQCG
