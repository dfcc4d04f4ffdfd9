// What the engine and the IR construction library answer to those who build the code descriptor.
#pragma once

#include "descriptor/InterfaceContext.h"
#include "engine/types/StorageClass.h"

class VQCompBD;

namespace vqexec::sto::rate {
class Rate;
}

/// Whether the compile can have a code descriptor.
bool canGenerateCodeInfo(const VQCompBD* compBD);

/// For automatic data in the var group of a built-in legacy storage class, that class; otherwise `storageClass`.
ssZVBStorageType resolveToBuiltInLegacySCForAuto(ssZVBStorageType storageClass, const CG::Var* var,
                                                 const ZVBCG::ZVBContext& context);

namespace vqcomp {

/// The timing of a rate. In a model whose timing is inherited, only constant rates and events have one of their own.
ZVB_CORE::TimingInterfacePtr GetTimingInterface(const vqexec::sto::rate::Rate* rate, const VQCompBD& compBD,
                                                ZVBCG::ZVBInterfaceContext& interfaceContext, bool isTimingInherited);

} // namespace vqcomp

namespace ZVBCG {

/// Whether the data of `group`, which may be null, is defined outside the generated code.
bool isImportedCoderGroup(const ZVBCGVarGroup* group);
/// Whether the generated code defines the region's data and the descriptor does not say where yet.
bool isTypedRegionUndefinedAndNotImported(const ZVB_CORE::TypedRegion* region, const ZVBCGVarGroup* group);
/// Adds the qualifiers that `group`, which may be null, gives its members. A test point is never constant.
TypeQualifiers updateQualifierBasedOnVargroup(TypeQualifiers qualifiers, const ZVBCGVarGroup* group, bool isTestPoint);

} // namespace ZVBCG
