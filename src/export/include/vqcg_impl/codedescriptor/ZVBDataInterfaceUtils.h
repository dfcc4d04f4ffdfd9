// Steps that everyone who adds entries to the code descriptor needs.
#pragma once

#include "descriptor/InterfaceContext.h"

class VQBlock;
class VQRootBD;
class vqPort;

namespace ZVBCG {

/// Null when the block exists in every variant.
ZVB_CORE::VariantInfoPtr getVariantInfo(const VQBlock* block, ZVBInterfaceContext& interfaceContext);
ZVB_CORE::VariantInfoPtr getVariantInfo(const std::vector<const vqPort*>& ports, ZVBInterfaceContext& interfaceContext);

ZVB_CORE::DataInterfacePtr getZVBDataInterfaceOrMessage(ZVBInterfaceContext& interfaceContext,
                                                        DataInterfaceFields fields, bool isMessage,
                                                        unsigned queueCapacity);

/// A pointer variable when `group`, which may be null, is reached through a pointer; else a plain variable.
ZVB_CORE::VariablePtr getZVBVariableForVarGroup(const ZVBCGVarGroup* group, ZVBInterfaceContext& interfaceContext,
                                                DescribedVar var, TypeQualifiers qualifiers);

bool hasConstQualifier(std::string_view qualifier);
bool hasVolatileQualifier(std::string_view qualifier);
inline TypeQualifiers parseTypeQualifiers(std::string_view qualifier) {
  return {.isConst = hasConstQualifier(qualifier), .isVolatile = hasVolatileQualifier(qualifier)};
}

/// The extension of the model's source files: ".c" or ".cpp".
std::string getSourceFileExtension(const VQRootBD* rootBD);

} // namespace ZVBCG

namespace VQCG::StructMetadataFcns {

/// Writes the descriptions, ranges and units of a bus's elements into the types of `entry`. Does nothing unless the
/// data type is a bus.
void setStructMetadata(const VQRootBD* rootBD, ZVB_CORE::DataInterface* entry, int dataTypeId);

} // namespace VQCG::StructMetadataFcns
