// Which kind module answers each operation of the element loop, kind by kind.
#include "VQCG/var_group_population/KindCreators.h"

#include "VQCG/var_group_population/KindModules.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"

#include <array>

namespace VQCG {
namespace {

constexpr bool isContainerKind(VarGroupEnum kind) {
  return kind >= tContState && kind <= tPrevZCState;
}

constexpr ZVBCG::ZvbCgVarTypeEnum containerVarType(VarGroupEnum kind) {
  constexpr std::array<ZVBCG::ZvbCgVarTypeEnum, 8> kTypes{ZVBCG::ZVB_CG_CSTATE_CGVAR,
                                                          ZVBCG::ZVB_CG_CSTATE_DISABLED_CGVAR,
                                                          ZVBCG::ZVB_CG_DERIVATIVE_CGVAR,
                                                          ZVBCG::ZVB_CG_CSTATE_ABSOLUTE_TOLERANCE_CGVAR,
                                                          ZVBCG::ZVB_CG_CSTATE_PERTURB_MIN_CGVAR,
                                                          ZVBCG::ZVB_CG_CSTATE_PERTURB_MAX_CGVAR,
                                                          ZVBCG::ZVB_CG_NSZC_VAR,
                                                          ZVBCG::ZVB_CG_ZCE_VAR};
  return kTypes[kind - tContState];
}

/// The kinds whose elements go to a coder data group by default when the model is built for code alone.
constexpr bool groupsByDefault(VarGroupEnum kind) {
  return kind == tBlockIO || kind == tDWork || kind == tParameters || (isContainerKind(kind) && kind != tZCSignalValue);
}

} // namespace

template <VarGroupEnum N>
bool CreateVQModelVarGroupImpl<N>::isGlobalVarGroupData(const VQCompBD* cbd, int dataIdx) const {
  if constexpr (N == tInput)
    return ExternalInputs::isInGroup(cbd, dataIdx);
  else if constexpr (N == tOutput)
    return ExternalOutputs::isInGroup(cbd, dataIdx);
  else if constexpr (N == tInputSize || N == tOutputSize)
    return PortSizes::isInGroup(N, cbd, dataIdx);
  else if constexpr (N == tBlockIO)
    return BlockIO::isInGroup(cbd, dataIdx);
  else if constexpr (N == tConstBlockIOStruct)
    return ConstBlockIO::isInGroup(cbd, dataIdx);
  else if constexpr (N == tDWork)
    return DWorks::isInGroup(cbd, dataIdx);
  else
    return CreateVQModelVarGroup::isGlobalVarGroupData(cbd, dataIdx);
}

template <VarGroupEnum N>
void CreateVQModelVarGroupImpl<N>::updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi) const {
  if constexpr (N == tInput)
    ExternalInputs::updateElementData(data, vgi);
  else if constexpr (N == tBlockIO)
    BlockIO::updateElementData(data, vgi);
  else if constexpr (N == tDWork)
    DWorks::updateElementData(data, vgi);
  else if constexpr (N == tParameters)
    Parameters::updateElementData(data, vgi);
}

template <VarGroupEnum N>
bool CreateVQModelVarGroupImpl<N>::shouldGroupElement(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi,
                                                      const VQCompBD* cbd) const {
  if (const std::optional<bool> common = shouldGroupElementCommon(data, cbd))
    return *common;
  if constexpr (N == tInput)
    return ExternalInputs::shouldGroup(data, vgi, cbd);
  else if constexpr (N == tOutput)
    return ExternalOutputs::shouldGroup(data, vgi, cbd);
  else
    return groupsByDefault(N) && data.isDefaultGrouping;
}

template <VarGroupEnum N>
void CreateVQModelVarGroupImpl<N>::checkElementCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi,
                                                          CoderGroupImplementation implementation) const {
  if constexpr (N == tInput)
    ExternalInputs::checkCoderGroup(data, vgi, implementation);
  else if constexpr (N == tOutput)
    ExternalOutputs::checkCoderGroup(data, vgi, implementation);
  else if constexpr (N == tBlockIO || N == tDWork)
    BlockIO::checkCoderGroup(data, vgi, implementation);
  else if constexpr (N == tParameters)
    Parameters::checkCoderGroup(data, vgi, implementation);
  else if constexpr (N == tPrevZCState)
    checkPrevZCStateCoderGroup(data, vgi, implementation);
}

template <VarGroupEnum N>
std::optional<std::string> CreateVQModelVarGroupImpl<N>::getOriginalDollarNForElement(const VQRootBD* root, int dataIdx,
                                                                                      CG::Var* var) const {
  if constexpr (N == tInput)
    return ExternalInputs::dollarN(root, dataIdx, var);
  else if constexpr (N == tOutput)
    return ExternalOutputs::dollarN(root, dataIdx, var);
  else if constexpr (N == tBlockIO)
    return BlockIO::dollarN(root, dataIdx);
  else if constexpr (N == tDWork)
    return DWorks::dollarN(root, dataIdx);
  else
    return std::nullopt;
}

template <VarGroupEnum N>
std::optional<std::string> CreateVQModelVarGroupImpl<N>::getPWorkBlockPathForElement(const VQCompBD* cbd,
                                                                                     int dataIdx) const {
  if constexpr (N == tDWork)
    return DWorks::pworkBlockPath(cbd, dataIdx);
  return std::nullopt;
}

template <VarGroupEnum N>
bool CreateVQModelVarGroupImpl<N>::isVarGroupElemNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var,
                                                        bool isSharedLocalDataStore) const {
  if constexpr (N == tInput)
    return ExternalInputs::isNeeded(cbd, dataIdx, var);
  else if constexpr (N == tOutput)
    return ExternalOutputs::isNeeded(cbd, dataIdx, var);
  else if constexpr (N == tBlockIO)
    return BlockIO::isNeeded(cbd, dataIdx, var);
  else if constexpr (N == tDWork)
    return DWorks::isNeeded(cbd, dataIdx, var, isSharedLocalDataStore);
  else if constexpr (N == tParameters)
    return Parameters::isNeeded(cbd, dataIdx, var);
  else
    return CreateVQModelVarGroup::isVarGroupElemNeeded(cbd, dataIdx, var, isSharedLocalDataStore);
}

template <VarGroupEnum N>
CG::Var* CreateVQModelVarGroupImpl<N>::createElementVar(PopulateVarGroupsFcnIF& vgi, int dataIdx,
                                                        CG::Scope* scope) const {
  if constexpr (N == tInput)
    return ExternalInputs::createVar(vgi, dataIdx, scope);
  else if constexpr (N == tOutput)
    return ExternalOutputs::createVar(vgi, dataIdx, scope);
  else if constexpr (N == tInputSize || N == tOutputSize)
    return PortSizes::createVar(N, vgi, dataIdx, scope);
  else if constexpr (N == tBlockIO)
    return BlockIO::createVar(vgi, dataIdx, scope);
  else if constexpr (N == tConstBlockIOStruct)
    return ConstBlockIO::createVar(vgi, dataIdx, scope);
  else if constexpr (N == tDWork)
    return DWorks::createVar(vgi, dataIdx, scope);
  else if constexpr (N == tParameters || N == tConstParamStruct || N == tConstParamWithInitStruct)
    return Parameters::createVar(vgi, dataIdx, scope);
  else
    return createVarContainerRecordVar(vgi, containerVarType(N), dataIdx, scope);
}

template <VarGroupEnum N>
ZVB_CORE::CoderDI* CreateVQModelVarGroupImpl<N>::getCoderDIForElement(const VQCompBD* cbd,
                                                                      VarGroupElementData& data) const {
  if constexpr (N == tInput)
    return ExternalInputs::coderDI(cbd, data);
  else if constexpr (N == tOutput)
    return ExternalOutputs::coderDI(cbd, data);
  else if constexpr (N == tBlockIO)
    return BlockIO::coderDI(cbd, data);
  else if constexpr (N == tDWork)
    return DWorks::coderDI(cbd, data);
  else if constexpr (N == tParameters)
    return Parameters::coderDI(cbd, data);
  else
    return nullptr;
}

template <VarGroupEnum N>
std::string CreateVQModelVarGroupImpl<N>::getMappedCoderGroupName(PopulateVarGroupsFcnIF& vgi,
                                                                  VarGroupElementData& data,
                                                                  const VQCompBD* cbd) const {
  if constexpr (N == tInput)
    return ExternalInputs::mappedGroupName(vgi, data, cbd);
  else if constexpr (N == tOutput)
    return ExternalOutputs::mappedGroupName(vgi, data, cbd);
  else if constexpr (N == tBlockIO)
    return BlockIO::mappedGroupName(vgi, data, cbd);
  else if constexpr (N == tDWork)
    return DWorks::mappedGroupName(vgi, data, cbd);
  else if constexpr (N == tParameters)
    return Parameters::mappedGroupName(vgi, data, cbd);
  else if constexpr (N == tPrevZCState) {
    // Zero-crossing states have no mapping of their own; they go with the model's internal data.
    data.hasOwnStorageClass = false;
    return cbd->getCoderGroupMappingInfo()->getDefaultInternalDataCoderGroupName();
  } else
    return {};
}

template <VarGroupEnum N>
std::string CreateVQModelVarGroupImpl<N>::getTestingCoderGroupName(VarGroupElementData& data) const {
  switch (N) {
  case tBlockIO: return "_myBIO";
  case tDWork: return data.isGlobalDataStore || data.isSharedLocalDataStore ? "" : "_myDW";
  case tParameters: return "_myP";
  case tPrevZCState: return "_myZCE";
  default: return {};
  }
}

template <VarGroupEnum N>
int CreateVQModelVarGroupImpl<N>::getElementVarType() const {
  switch (N) {
  case tInputSize: return ZVBCG::ZVB_CG_ROOT_INPUT_SIZE_VAR;
  case tConstBlockIOStruct: return ZVBCG::ZVB_CG_CONST_BLOCKIO_VAR;
  case tOutputSize: return ZVBCG::ZVB_CG_ROOT_OUTPUT_SIZE_VAR;
  case tConstParamStruct: return ZVBCG::ZVB_CG_CONST_PARAM_VAR;
  case tConstParamWithInitStruct: return ZVBCG::ZVB_CG_CONST_PARAM_WITH_INIT_VAR;
  default: return isContainerKind(N) ? containerVarType(N) : -1;
  }
}

const CreateVQModelVarGroup& getKindCreator(VarGroupEnum kind) {
  static const CreateVQModelVarGroupImpl<tInput> input;
  static const CreateVQModelVarGroupImpl<tOutput> output;
  static const CreateVQModelVarGroupImpl<tInputSize> inputSize;
  static const CreateVQModelVarGroupImpl<tBlockIO> blockIO;
  static const CreateVQModelVarGroupImpl<tConstBlockIOStruct> constBlockIO;
  static const CreateVQModelVarGroupImpl<tDWork> dwork;
  static const CreateVQModelVarGroupImpl<tOutputSize> outputSize;
  static const CreateVQModelVarGroupImpl<tParameters> parameters;
  static const CreateVQModelVarGroupImpl<tConstParamStruct> constParameters;
  static const CreateVQModelVarGroupImpl<tConstParamWithInitStruct> constParametersWithInit;
  static const CreateVQModelVarGroupImpl<tContState> contStates;
  static const CreateVQModelVarGroupImpl<tXdis> disabledStates;
  static const CreateVQModelVarGroupImpl<tXdot> derivatives;
  static const CreateVQModelVarGroupImpl<tXAbsTol> absoluteTolerances;
  static const CreateVQModelVarGroupImpl<tXPerturbMin> perturbMin;
  static const CreateVQModelVarGroupImpl<tXPerturbMax> perturbMax;
  static const CreateVQModelVarGroupImpl<tZCSignalValue> zcSignalValues;
  static const CreateVQModelVarGroupImpl<tPrevZCState> prevZCStates;
  static const std::array<const CreateVQModelVarGroup*, tMachineLocalData> kCreators{
      &input,           &output,
      &inputSize,       &blockIO,
      &constBlockIO,    &dwork,
      &outputSize,      &parameters,
      &constParameters, &constParametersWithInit,
      &contStates,      &disabledStates,
      &derivatives,     &absoluteTolerances,
      &perturbMin,      &perturbMax,
      &zcSignalValues,  &prevZCStates};
  VQ_ASSERT_MSG(kind < tMachineLocalData, "varGroupType < VQCG::tMachineLocalData");
  return *kCreators[kind];
}

} // namespace VQCG
