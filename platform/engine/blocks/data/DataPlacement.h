// Where the engine puts the data of ports and work vectors: in the model's structures, or in variables of its own.
#pragma once

#include "engine/Fwd.h"
#include "engine/types/StorageClass.h"

class VqPrmDataAttribs;
class VqSignal;

#include <cstddef>
#include <memory>
#include <vector>

/// Code that runs inside the simulation exports no data, whatever its storage class.
bool ForceDataToNonExportedStorageClass(const VQCompBD* cbd);

/// A root Inport that delivers function calls.
bool IsRootInportFcnCall(const VQBlock* block);
/// The root Outport has no variable in the code: that of its source, which has a storage class, stands for it.
bool RootOutportIsVirtualInZVB(const VQBlock* outport);
/// A port block through which services are provided or requested.
bool isServicePortBlock(const VQBlock* block);
/// The services of such a root port take the place of its data.
inline bool ExcludeServicePortBlockData(const VQBlock* block) {
  return isServicePortBlock(block);
}
bool rootInportHasVarDimsAndNotReduced(const VQBlock* inport);
bool HasSigobjInitialValueForOutputPort(const VQBlock* block, int port);
/// What the execution diagram's buffer of block outputs holds for an output before the first step: the elements, column
/// by column in the storage type of its data type with the parts of a complex element side by side. They are its signal
/// object's initial value, a single value standing for every element, and zero without one; a bus takes the fields of
/// a structure into its elements of those names, and its ground into the others.
std::vector<std::byte> getExecBlockOutputStart(const VQBlock* block, int port);
/// A signal object's initial value as data of the port: its own dimensions and complexity, the port's data type, and
/// the elements column by column in that type's storage type. Null when the object's initial value states no numbers,
/// logicals or structure.
std::unique_ptr<VqPrmDataAttribs> vqGetSignalObjectInitialValueDataAttribs(const VqSignal* signal, const vqPort* port);

/// The storage class that a work vector, or its signal object, states and that takes it out of the model's structures.
/// One that only a mapping gives it does not count.
ssZVBStorageType vqGetCompiledDworkFilteredZvbStorageClass(const VQBlock* block, int dwork);

namespace vqcomp {

/// These count a mapping to a legacy storage class too. Exactly one of the first three holds, or none for a local work
/// vector.
bool BlockDWorkInHStruct(const VQBlock* block, int dwork);
bool BlockDWorkCSC(const VQBlock* block, int dwork);
bool BlockDWorkSimpleVar(const VQBlock* block, int dwork);
bool BlockDWorkPointer(const VQBlock* block, int dwork);

} // namespace vqcomp
