// The tags and registrations that the element variables of every var group kind share: naming, source location,
// interface role, variant condition, file logging and a user-requested alignment.
#pragma once

#include "engine/types/StorageClass.h"
#include "ir/Tags.h"

#include <cstdint>
#include <memory>
#include <string>

class VQBlock;
class VQCompBD;
class krArray;
class vqPort;

namespace CG {
class Type;
class Var;
} // namespace CG

namespace ZVB_CORE {
class CoderDI;
}

namespace ZVBCG {
class ZVBContext;
class TflCGInterface;
using TflCGInterfaceZvbImpl = TflCGInterface;

/// What kind of model element a source-location tag points at.
enum class ModelElementType { RootPort = 0, BlockOutput = 3 };
} // namespace ZVBCG

namespace VQCG {

class PopulateVarGroupsFcnIF;

/// The storage classes as the IR's storage-class tag numbers them.
enum class StorageClassType {
  Auto = 0,
  ExportedGlobal = 1,
  ModelDefault = 2,
  ImportedExtern = 3,
  ImportedExternPointer = 4,
  Custom = 5,
  Other = 6
};

/// Registers the naming tag's category on the build's IR before the first element variable is made.
void ensureNameConfigTagCategory(PopulateVarGroupsFcnIF& vgi);
/// What the naming pass names the variable after; the pass then names it.
void setNameConfigTag(CG::Var* var, std::string sourceName, int portIndex, const VQBlock* block, int varType);

/// Records the block, and which of its elements, the variable comes from. A virtual subsystem leaves no trace.
void createZVBCGSrcLocTagForVar(CG::Var* var, ZVBCG::ZVBContext* context, const VQBlock* block,
                                ZVBCG::ModelElementType elementType, std::uint16_t elementIndex);
/// The role of the variable in the interface of the functions that use it.
void putTagHandler(CG::Var* var, CG::TagVequor::VequorTagValue value);
/// For a variable of an opaque type made by a construct function: the variant condition under which it exists.
void tagNetVariantCondition(CG::Var* var, const VQBlock* block);
void tagNetVariantCondition(CG::Var* var, const vqPort* port);
/// A row-major matrix logged to a data file keeps its dimensions for the logging code.
void attachKrfFileLoggingPreprocessingFunctionTag(CG::Var* var, CG::Type* type);

/// Tells the access functions of the interface's datum what tells them the model instance. An interface without access
/// functions has nothing to tell.
void registerInstanceHandleForAccessFunctions(const ZVBCG::ZVBContext* context, const ZVB_CORE::CoderDI* coderDI);

/// Whether the variable's storage can give it the alignment that its data object asks for. Throws
/// "DataAlignUnsupportedCSC" where a custom storage class cannot, as the feature "CscDataAlignmentDiagnostic" rules.
bool isPresetAlignmentSupported(CG::Var* var, int alignment, const std::string& name, ssZVBStorageType storageClass,
                                const krArray* dataObject, const VQCompBD* cbd,
                                ZVBCG::TflCGInterfaceZvbImpl* tflInterface);
/// Registers the alignment that a block output asks for with the code replacement interface, where it is supported.
bool tagPresetAlignment(CG::Var* var, const VQBlock* block, int outputPort, const std::string& name,
                        const VQCompBD* cbd, ZVBCG::TflCGInterfaceZvbImpl* tflInterface);

} // namespace VQCG
