// Steps that the builders of ports, parameters and data stores share.
#pragma once

#include "cgmodel/coder_groups/CoderDI.h"
#include "vqcg_impl/codedescriptor/ZVBDataInterfaceUtils.h"

class VqDataObject;

namespace ZVBCG {

/// The bounds of a root port's signal object, or where it has none those of the block. Null without any.
ZVB_CORE::RangePtr getRootIORange(ZVBInterfaceContext& interfaceContext, const VQBlock* block);
/// Gives a root port that the engine made for a composite port the name and QID that the user knows.
void getSynthesizedRootIONames(const VQBlock* rootBlock, DataInterfaceFields& fields);

/// A variable without an interface of its own has automatic storage.
const ZVB_CORE::CoderDI& getCoderDIOfVar(const CG::Var* var);
bool isServedByAccessFunctions(const CG::Var* var);
/// Exported global, imported extern or imported extern pointer.
bool isBuiltinExternalStorage(ssZVBStorageType storageClass);
/// Whether the variable's var group stands for a storage class of a package.
bool isVarInLegacyCustomStorageGroup(const CG::Var* var, const ZVBContext& context);
/// The outermost of `group` and the structures that it is nested in.
const ZVBCGVarGroup* getOutermostStructGroup(const ZVBCGVarGroup* group);

struct StorageOptions {
  bool isFrameData = false;
  TypeQualifiers qualifiers;
  /// Takes the variable's var group into account.
  bool usesVarGroup = false;
};

ZVB_CORE::TypedRegionPtr getZVBImplementationForStorageClass(ssZVBStorageType storageClass, DescribedVar var,
                                                             ZVBInterfaceContext& interfaceContext,
                                                             const StorageOptions& options);
/// Says that the model's own files declare and define `region`, if it is a variable.
void setOwnerAndFilesForVariable(ssZVBStorageType storageClass, const VQRootBD* rootBD, ZVB_CORE::TypedRegion* region);

/// Both do nothing for an IR type that stands for no data type of the model; the second also unless it is a structure.
void setTypeChecksumFromModelType(coder::types::Type& type, const CG::Type* irType, const VQRootBD* rootBD);
void setStructChecksumFromModelType(coder::types::Type* type, const CG::Type* irType, const VQRootBD* rootBD);

/// Null unless the work vector has an AUTOSAR signal object. Without one the questions below answer false.
const VqDataObject* getAutosarSignalObjectOfDWork(const VQBlock* block, int dwork);
bool isDWorkNotArTypedPerInstanceMemory(const VQBlock* block, int dwork);
bool dworkNeedsNVRAMAccess(const VQBlock* block, int dwork);
bool isDWorkPerInstanceMemory(const VQBlock* block, int dwork);

} // namespace ZVBCG
