// Which values the record file holds by reference, and how they get into the table of such values.
#pragma once

#include "engine/Fwd.h"
#include "engine/parameters/vqParam.h"
#include "records/DataRefTable.h"

bool vqeWriteDataRefsZVBFile(const VQRootBD* bd);
/// Structures always go by reference, enumerations never, and other values when they are large enough.
bool vqeWriteThisDataRefToZVBFile(const VQRootBD* bd, std::uint64_t numElements, DTypeId type);

namespace ZVBGenDataRefTableUtils {

[[nodiscard]] vqsvDiagnosticImpl* vqeCreateZVBDataRefTable(VQRootBD* bd);
void vqeFleshOutZVBDataRefTable(VQRootBD* bd);
void vqeDestroyZVBDataRefTable(VQRootBD* bd);
const ZVBGenDataRef* zvbgenDataRefGet(const ZVBGenDataRefTable* table, int index);

// Each returns the index of the new entry. The table must exist.
int addTableElem(ZVBGenDataRef entry);
/// A value with the type and shape of a parameter.
int addTableElem(const vqParam* prm, vqprmeng::PreserveDimensions mode, const void* data, vqPrmDataFormat format);
/// The parameter's own value.
int addTableElem(const vqParam* prm, vqprmeng::PreserveDimensions mode);

/// "VQData(index)".
std::string referenceText(int index);

} // namespace ZVBGenDataRefTableUtils
