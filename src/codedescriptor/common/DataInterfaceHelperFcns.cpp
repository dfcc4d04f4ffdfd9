#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/RLSData.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "common/Features.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "symbolic/BlockVariants.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"

namespace VQCG {

ssZVBStorageType DataInterfaceHelperFcns::artificiallyUpdateStorageClassForCodeDescriptor(
    ssZVBStorageType storageClass, const ZVBCG::ZVBContext* context, const CG::Var* var) {
  if (storageClass == ssZVBStorageType::ModelDefault)
    return ssZVBStorageType::Auto;
  if (storageClass != ssZVBStorageType::Custom)
    return storageClass;

  // A dictionary storage class is described through its var group or its access functions, like automatic data.
  const ZVBCG::ZVBCGVarGroup* group = context->GetVarGroupForCGVar(var);
  const bool isDescribedLikeAuto =
      group ? group->getCoderDataGroup() && !group->getCoderDataGroup()->getIsLegacyStorageClass()
            : ZVBCG::isServedByAccessFunctions(var);
  return isDescribedLikeAuto ? ssZVBStorageType::Auto : ssZVBStorageType::Custom;
}

bool DataInterfaceHelperFcns::hasNoAccessFunctionCoderDI(const CG::Var* var) {
  return !ZVBCG::isServedByAccessFunctions(var);
}

void DataInterfaceHelperFcns::setDynamicRegionForAccessFunctionExpr(ZVBCG::ZVBInterfaceContext& interfaceContext,
                                                                    ZVB_CORE::TypedRegion* region, const CG::Var* var) {
  if (var && dynamic_cast<ZVB_CORE::BasicAccessFunctionExpr*>(region) && !region->getDynamicRegion())
    region->setDynamicRegion(
        interfaceContext.getZVBDynamicRegion({var, var}, interfaceContext.getCoderCodeType(var->type())));
}

bool DataInterfaceHelperFcns::generateSubsystemInterfaceForLibraryCodegen(const VQRootBD* rootBD) {
  const CGModel* model = rootBD->getCGModel();
  return model && model->getRLSData()->isCodeGenContextBuild && VQFEAT_SubsystemInterfaceForLibraryCodegen.isOn();
}

bool DataInterfaceHelperFcns::isParameterInfoCollectionEnabled(const VQRootBD* rootBD) {
  return rootBD->getOpCountCollection() == "ParameterMetricsCollection";
}

ssZVBStorageType DataInterfaceHelperFcns::useOldAPIForStorageClassIfBFunctionDWork(ssZVBStorageType storageClass,
                                                                                   const VQBlock* block,
                                                                                   int dworkIndex) {
  if (block->getBlockType() == VQ_B_FUNCTION_BLOCK && storageClass == ssZVBStorageType::Auto)
    return vqGetCompiledDworkFilteredZvbStorageClass(block, dworkIndex);
  return storageClass;
}

int DataInterfaceHelperFcns::getVisibilityFromString(std::string_view text) {
  constexpr std::array<std::string_view, 3> kVisibilities{"public", "protected", "private"};
  const auto found = std::ranges::find(kVisibilities, text);
  return found == kVisibilities.end() ? 0 : static_cast<int>(found - kVisibilities.begin()) + 1;
}

bool DataInterfaceHelperFcns::isRootIONotIndividualArgument(const ZVBCG::DataInterfaceHelperData& settings,
                                                            const ZVBCG::ZVBContext& context, const VQCompBD* compBD,
                                                            const CG::Var* var) {
  if (settings.usesAnyAutosar() || settings.usesPrototypeControl ||
      compBD->getRootBD()->getZVBIOPassedAs() == RootIOPassing::IndividualArguments)
    return false;
  if (context.isModelReferenceTarget() && !ZVBCG::getCoderDIOfVar(var).isMarkedAsModelDefault())
    return false;
  return !ZVBCG::usesCppClassIOArgumentInterface(compBD);
}

bool DataInterfaceHelperFcns::isRootIOBlockInDescriptor(const VQCompBD* compBD, const VQBlock* block) {
  const bool keepsInactivePorts = compBD->getRootBD()->getZVBContext()->rootInParentGroupsFlag() ||
                                  gcg_BlockParentNode(block)->getCompInfo()->keepsInactiveRootPorts();
  if (!keepsInactivePorts && IsAlwaysFalseCGVCE(block))
    return false;
  return !ExcludeServicePortBlockData(block) || compBD->UsesAdaptiveAutosar();
}

bool DataInterfaceHelperFcns::isQidOfFirstBlockInModel(std::string_view modelName, const VQBlock* block) {
  return QIDServiceVQ::getQIDFullString(block) == std::string(modelName) + ":1";
}

} // namespace VQCG
