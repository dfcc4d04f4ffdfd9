// The answers that most handlers of model data share, and two questions about such data.
#include "vqcg_impl/elements/ModelDataRecordHandler.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "cgmodel/packaging/Emitters.h"
#include "clients/dictionary/CoderDictionary.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"

namespace VQCG {

// Answers questions about a block's model data: which block identifies and names it, whether its
// storage is reached through a global structure, and whether it is initialized apart from the
// variable groups. Identity and name come from the enclosing chart when there is one, so data
// inside a chart is attributed to the chart. The storage answers rest on the storage class, the
// flat variable and the C++ class mode, and some of them assert what they need first. The two free
// functions at the end work without a handler.
std::string ModelDataRecordHandler::getQID() const {
  const VQBlock* chart = BlockGetParentLumetraChart(getBlock());
  return QIDServiceVQ::getQIDFullString(chart ? chart : getBlock()->getGrTrueOrigBlockFromSynthBlockInfo());
}

bool ModelDataRecordHandler::useGlobalStructToAccessData() const {
  VQ_ASSERT_MSG(getStorageClass() == ssZVBStorageType::Auto, "getStorageClass() == ZVB_STORAGE_AUTO");
  if (!fContext->getCGModel()->getCPPConfig().isCPPClassGenMode())
    return true;
  // Only C++ class generation gets this far. A group that goes into the model class is reached
  // through the object, so the global structure serves just the groups left out of it.
  const ZVBCG::ZVBCGVarGroup* vg = fContext->GetVarGroupForCGVar(getFlatVar());
  VQ_ASSERT(vg);
  return !fContext->getModelClassTypeEmitter()->shouldIncludeVargroupInModelClass(vg);
}

std::string ModelDataRecordHandler::getDataInterfaceName() const {
  const VQBlock* chart = BlockGetParentLumetraChart(getBlock());
  // Falls back to the block itself, unlike getQID, so a synthesized block outside a chart gives
  // its own name but the identity of its original.
  return (chart ? chart : getBlock())->getName();
}

bool ModelDataRecordHandler::initializeOutsideOfVarGroups() const {
  // The null test guards the helper: Auto storage without a flat variable answers false.
  return getStorageClass() != ssZVBStorageType::Auto ||
         (getFlatVar() && !DataInterfaceHelperFcns::hasNoAccessFunctionCoderDI(getFlatVar()));
}

int ModelDataRecordHandler::getClassMemberVisibility(const CGModel* cgModel) const {
  VQ_ASSERT(cgModel->getCPPConfig().isCPPClassGenMode());
  return cgModel->getCPPConfig().getInternalMemberVisibility();
}

bool getModelRefBlockOutputPortIsState(const VQBlock* block, int port) {
  return block->getBlockType() == VQ_MODELREF_BLOCK && mdlref::isOutputState(block, port);
}

bool isElementMappedToGetSetOrElementWiseAccessFunc(const ZVB_CORE::CoderDI* coderDI, const VQRootBD* bd,
                                                    std::string_view elementTypeName) {
  const ZVB_CORE::IOAccessMode mode = coderDI->getAccessMode();
  // Pointer access without a latch qualifies whatever the element type is, so the type name is not
  // even converted.
  if (mode == ZVB_CORE::IOAccessMode::Pointer && coderDI->getAccessLatch() == ZVB_CORE::AccessLatch::None)
    return true;
  const CodeSpecifications::ModelElementType elementType = convertModelElementTypeStringToEnum(elementTypeName);
  // Past this point the mode is None and the element type has a default storage class, which alone
  // can still give true.
  if (mode != ZVB_CORE::IOAccessMode::None || getDefaultStorageClassNameForModelElementType(bd, elementType).empty())
    return false;

  const std::string uuid = bd->getCompBd()
                               ->getCoderGroupMappingInfo()
                               ->getDefaultGroupPropertiesFromDictionaryModelMapping(elementType)
                               .groupUuid.value_or("");
  // An absent uuid has become an empty string above, so an unmapped element type ends here, before
  // the dictionary is searched.
  if (uuid.empty())
    return false;
  const tavrencat::CoderDataReference storageClass = tavrencat::VqCoderDataClient::getInstance()->findEntryByUUID(uuid);
  return storageClass.isLegacy() && storageClass->packaging == "AccessFunction";
}

} // namespace VQCG
