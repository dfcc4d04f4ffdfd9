// Describes one work vector to the code descriptor, and decides which are left out of it.

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/packaging/Emitters.h"
#include "common/Features.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "numeric/DataObject.h"
#include "support/Strings.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"
#include "vqcg_impl/data_records/DataHandlers.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <stdexcept>

namespace VQCG {

// Runs the filtered class through three adjustments, each fed by the one before. The first depends
// on the block and the work vector, the other two on the variable and its group.
ssZVBStorageType DWorkDataHandler::getCodeDescriptorStorageClassForDWork(const VQBlock* block, int dwork,
                                                                         const CG::Var* var) {
  const ZVBCG::ZVBContext* context = block->getGrBlockDiagram()->getZVBContext();
  ssZVBStorageType storageClass = GetCoderDIForDWork(block, dwork)->filteredStorageClass();
  storageClass = DataInterfaceHelperFcns::useOldAPIForStorageClassIfBFunctionDWork(storageClass, block, dwork);
  storageClass = DataInterfaceHelperFcns::artificiallyUpdateStorageClassForCodeDescriptor(storageClass, context, var);
  return ZVBSubsystemInterfaceBuilder::updateStorageClassForDefaultMapping(context->GetVarGroupForCGVar(var),
                                                                           storageClass);
}

bool DWorkDataHandler::shouldSkipDataInterfaceCreationDueToAutosarPIM(const VQBlock* block, int dwork) {
  const krArray* signalObject = block->getCompDWork(dwork).signalObject.get();
  // Both the kind of signal object and the custom storage class must match; a work vector without
  // a signal object is never skipped here.
  if (!signalObject || !krIsA(signalObject, "AUTOSAR.Signal"))
    return false;
  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForDWork(block, dwork);
  return coderDI->isCustomStorageClassSpecified() && coderDI->getCustomStorageClassName() == "PerInstanceMemory";
}

// Decides for a data store. It must be neither global nor shared, end up with Auto storage and not
// owe another class to the model default.
bool DWorkDataHandler::shouldCreateDataInterfaceForDSM(const VQBlock* block, int dwork, ssZVBStorageType storageClass) {
  if (!block)
    throw std::invalid_argument("BPI is nullptr");
  if (shouldSkipDataInterfaceCreationDueToAutosarPIM(block, dwork))
    return false;

  const vqDWorkRec& store = block->getCompDWork(dwork);
  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForDWork(block, dwork);
  // Looks at the class before the adjustments of getCodeDescriptorStorageClassForDWork. The
  // storageClass argument may have become Auto on the way, and a store that the model default
  // places elsewhere would then pass for automatic data.
  const bool isPlacedByDefault =
      coderDI->filteredStorageClass() != ssZVBStorageType::Auto && coderDI->isMarkedAsModelDefault();
  return !store.isGlobalDSM && !store.isSharedLocalDSM && !store.isSharedLocalDSMForSubmodel &&
         storageClass == ssZVBStorageType::Auto && !isPlacedByDefault;
}

bool DWorkDataHandler::isModelRefClassCodegenInstanceDWork() const {
  if (!fContext->classSelf())
    return false;
  const ModelClassTypeEmitter* emitter = fContext->getModelClassTypeEmitter();
  const ZVBCG::ZVBCGVarGroup* group = fContext->GetVarGroupForCGVar(getFlatVar());
  // This comes before the check for non-class references, so a group that the emitter keeps out of
  // the model class counts as instance data even when such references exist.
  if (group && !emitter->shouldIncludeVargroupInModelClass(group))
    return true;
  if (cppConfig().getCPPEncapConfig().hasNonClassModelReference)
    return false;
  // The emitter learns which work vectors hold instances of referenced models only where it emits the class itself;
  // otherwise none is taken for one.
  return emitter->isModelRefInstanceData && emitter->isModelRefInstanceData(fRecordIndex);
}

CG::Type* DWorkDataHandler::getUnflatType() const {
  return ZVBCG::ZVBCGTypeVQ::getBlockDWorkType(getBlock(), fDWork, ZVBCG::IS_FLAT::No);
}

int DWorkDataHandler::getSymbolicDimsID() const {
  return record().symbolicDimsId;
}

std::vector<std::int64_t> DWorkDataHandler::getDims() const {
  // A record without dimensions is described as a vector of its width: a width of 4 gives {4}.
  return record().dims.dims.empty() ? std::vector{record().width} : record().dims.sizes();
}

std::string DWorkDataHandler::getMethodNameForDataAccess() const {
  return classConfig().getDWorkGetMethodName();
}

ssZVBStorageType DWorkDataHandler::getStorageClass() const {
  // The static function reads the block's diagram at once, so a missing block has to be stopped
  // here.
  if (!getBlock())
    throw std::invalid_argument("VQBlock is nullptr");
  return getCodeDescriptorStorageClassForDWork(getBlock(), fDWork, getFlatVar());
}

std::string DWorkDataHandler::getDataInterfaceName() const {
  // The feature switch decides which of the record's two names is published, so turning it changes
  // the names in the descriptor.
  const std::string& name = VQFEAT_CAPIEmitMethod.isOn() ? record().identifier : record().name;
  return vqsvIsWhitespaceString(name) ? "" : name;
}

bool DWorkDataHandler::initializeOutsideOfVarGroups() const {
  // Three things must hold: the work vector does not hold the variable dimensions of a block
  // output, it has a flat variable, and the general rule agrees.
  return GetVarDimsBlockOutputIdxOfDWork(getBlock(), fDWork) < 0 && getFlatVar() &&
         ModelDataRecordHandler::initializeOutsideOfVarGroups();
}

// Rules out by origin first, then by what became of the variable, then by class membership. Only a
// data store memory block goes on to the storage class, so for other blocks that class is not
// worked out here.
bool DWorkDataHandler::shouldCreateDataInterface() const {
  const DWorkOrigin origin = fBlock->getCompDWorkOrigin(fDWork);
  if (origin == DWorkOrigin::PWork && !VQFEAT_PWorkInCodeDescriptor.isOn())
    return false;
  if (origin == DWorkOrigin::RWork || origin == DWorkOrigin::IWork || fNoInterface)
    return false;
  // A work vector without a flat variable is not taken for a removed one and goes on to the next
  // checks.
  if (getFlatVar() && ZVBCGTest::isVarRemovedInIR(fContext, getFlatVar()))
    return false;
  if (isModelRefClassCodegenInstanceDWork())
    return false;
  return fBlock->getBlockType() != VQ_DATA_STORE_MEMORY_BLOCK ||
         shouldCreateDataInterfaceForDSM(getBlock(), fDWork, getStorageClass());
}

std::string DWorkDataHandler::getUnit() const {
  const VqDataObject* object = getDataObject();
  // Work vectors take their unit from the signal object, and without one the unit is empty. Block
  // outputs differ: they use the diagram's unit table.
  return object ? object->getUnit() : "";
}

const VqDataObject* DWorkDataHandler::getDataObject() const {
  return vqGetSignalObjectFromKrArray(record().signalObject.get());
}

} // namespace VQCG
