// What the engine and the IR construction library answer to those who build the code descriptor.
#pragma once

#include "descriptor/InterfaceContext.h"
#include "engine/types/StorageClass.h"
#include "ir_context/var_groups/VarGroupEnum.h"
#include "support/Checksum.h"

class VQBlock;
class VQCompBD;

namespace vqexec::sto::rate {
class Rate;
}

/// Whether the compile can have a code descriptor.
bool canGenerateCodeInfo(const VQCompBD* compBD);

/// Changes with the structure of the diagram.
vqChecksumValue getModelChecksum(const VQCompBD& compBD);

/// The built-in storage class that a legacy coder data group of this name replaces; otherwise `Custom`.
ssZVBStorageType getLegacyStorageClassOfGroupName(std::string_view name);

/// For automatic data in the var group of a built-in legacy storage class, that class; otherwise `storageClass`.
ssZVBStorageType resolveToBuiltInLegacySCForAuto(ssZVBStorageType storageClass, const CG::Var* var,
                                                 const ZVBCG::ZVBContext& context);

namespace vqcomp {

/// The timing of a rate. In a model whose timing is inherited, only constant rates and events have one of their own.
ZVB_CORE::TimingInterfacePtr GetTimingInterface(const vqexec::sto::rate::Rate* rate, const VQCompBD& compBD,
                                                ZVBCG::ZVBInterfaceContext& interfaceContext, bool isTimingInherited);

} // namespace vqcomp

namespace VQCG {

/// Both without extension.
struct VarGroupFiles {
  std::string declarationFile;
  std::string definitionFile;
};
/// The files of a var group of the model's own module.
VarGroupFiles getPredefinedVarGroupFiles(VarGroupEnum kind, const VQCompBD& compBD);

/// The index in the parameter table of a root outport's initial value; -1 for none.
int getRootIOVarInitCondValueIndex(const VQBlock* outport);

/// The type of the argument through which a function takes a var group.
CG::Type* updateVargroupTypeAfterSysFcnDeletion(const ZVBCG::ZVBCGVarGroup* group);

} // namespace VQCG

namespace ZVBCG {

/// How the variable of an AUTOSAR port or inter-runnable variable is accessed, as a `mapping::AutosarAccessMode`.
int getAutosarIOCategory(const ZVBContext& context, const CG::Var* var);

/// Whether the data of `group`, which may be null, is defined outside the generated code.
bool isImportedCoderGroup(const ZVBCGVarGroup* group);
/// Whether the generated code defines the region's data and the descriptor does not say where yet.
bool isTypedRegionUndefinedAndNotImported(const ZVB_CORE::TypedRegion* region, const ZVBCGVarGroup* group);
/// Adds the qualifiers that `group`, which may be null, gives its members. A test point is never constant.
TypeQualifiers updateQualifierBasedOnVargroup(TypeQualifiers qualifiers, const ZVBCGVarGroup* group, bool isTestPoint);

} // namespace ZVBCG
