// The names that a model brings into the generated code unchanged, which the engine claims before any is generated.
#pragma once

#include "identifiers/ModelInfo.h"

class VqDataObject;

/// Both concern the types that a data-type object defines.
[[nodiscard]] vqsvDiagnosticImpl* CheckDataTypesForReservedIdentifiers(const VQCompBD* cbd);
namespace vqprmeng {
[[nodiscard]] vqsvDiagnosticImpl* RegisterDataTypeIds(const VQCompBD* cbd);
}

/// Claims the names of the shared constants that earlier builds have generated.
[[nodiscard]] vqsvDiagnosticImpl* registerSharedConstants(const VQCompBD* cbd);

/// Claims the name of the structure that a custom storage class packs the datum into. The datum's own name is then no
/// global one, and `isGlobalName` is cleared.
[[nodiscard]] vqsvDiagnosticImpl* addCscIdsToZvbIdList(const VqDataObject& object, const VQRootBD* bd,
                                                       bool& isGlobalName);
