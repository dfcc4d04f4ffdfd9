// The IR types, constants and ground variables of a model's data. All results belong to the IR context.
#pragma once

#include "engine/Fwd.h"
#include "engine/parameters/PreserveDimensions.h"
#include "ir/Fwd.h"

#include <span>

class krArray;
class vqParam;

namespace VQTypeSys {
class DataTypeTable;
}

namespace ZVBCG {

/// A vector of the datum's width in place of a matrix of its dimensions.
enum class IS_FLAT { No = 0, Yes = 1 };
/// Dimensions of extent 1 stay.
enum class KeepAllDims { No = 0, Yes = 1 };
/// `Yes` uses symbolic dimensions in a model whose code uses them.
enum class CreateSymbolicDims { No = 0, Yes = 1, Always = 2 };
/// An output may take the symbolic dimensions of an input that it feeds.
enum class UseDestinationDims { No = 0, Yes = 1 };
/// Structures get fields for their padding.
enum class Padd { No = 0, Yes = 1 };
/// A fixed-point type keeps its scaling; without it, it is the integer that it is stored as.
enum class UseContainer { No = 0, Yes = 1 };
enum class IsVarDims { No = 0, Yes = 1 };
enum class HighOrLowTypeEnum { High = 0, Low = 1 };
using vqprmeng::PreserveDimensions;

/// `optionIf<IS_FLAT>(isFlat)`.
template <class Option>
constexpr Option optionIf(bool isOn) {
  return isOn ? Option::Yes : Option::No;
}

class ZVBCGTypeVQ {
public:
  static CG::Type* createCGTypeFromVQTypeAndDimsInfo(const VQRootBD* root, DTypeId id, const VqDims& dims, bool complex,
                                                     IsVarDims isVarDims, IS_FLAT flat,
                                                     KeepAllDims keepAllDims = KeepAllDims::No,
                                                     PreserveDimensions preserve = PreserveDimensions::No);
  static CG::Type* createCGTypeFromVQTypeAndSymbolicDims(const VQRootBD* root, DTypeId id, int symbolicDimsId,
                                                         bool complex, IsVarDims isVarDims, IS_FLAT flat,
                                                         PreserveDimensions preserve = PreserveDimensions::No);
  /// Whether two data types have equal IR types.
  static bool getVQTypesEqual(const VQRootBD* root, DTypeId a, DTypeId b, IS_FLAT flat, UseContainer useContainer);
  static CG::Type* getStructElementType(const VQRootBD* root, DTypeId structId, int element, IS_FLAT flat,
                                        KeepAllDims keepAllDims = KeepAllDims::No,
                                        PreserveDimensions preserve = PreserveDimensions::No);

  /// Null for a port without a data type. `busElement` is a depth-first index, or -1 for the whole signal.
  static CG::Type* getBlockOutputType(const VQBlock* block, int port, IS_FLAT flat, std::int64_t busElement = -1,
                                      KeepAllDims keepAllDims = KeepAllDims::No,
                                      CreateSymbolicDims symbolic = CreateSymbolicDims::Yes,
                                      UseDestinationDims useDestinationDims = UseDestinationDims::No,
                                      PreserveDimensions preserve = PreserveDimensions::No);
  static CG::Type* getBlockInputType(const VQBlock* block, int port, IS_FLAT flat,
                                     KeepAllDims keepAllDims = KeepAllDims::No,
                                     CreateSymbolicDims symbolic = CreateSymbolicDims::Yes,
                                     PreserveDimensions preserve = PreserveDimensions::No);
  static CG::Type* getBusDFSElementType(const VQCompBD* cbd, DTypeId busId, std::int64_t dfsIndex, IS_FLAT flat,
                                        CreateSymbolicDims symbolic = CreateSymbolicDims::Yes);

  /// Keeps the dimensions of a work vector that is indexed by them.
  static CG::Type* getBlockDWorkType(const VQBlock* block, int dwork, IS_FLAT flat);
  static CG::Type* getBlockDWorkTypeHelper(const VQBlock* block, int dwork, IS_FLAT flat, PreserveDimensions preserve);
  static CG::Type* getBlockDWorkStoredType(const VQBlock* block, int dwork);

  /// The type that data has in memory. `dims` is only needed to preserve the dimensions.
  static CG::Type* getStorageTypeFromVQType(const VQRootBD* root, DTypeId id, bool complex, std::int64_t width,
                                            const VqDims* dims = nullptr,
                                            PreserveDimensions preserve = PreserveDimensions::No);
  static CG::Type* getStorageTypeForParam(const VQRootBD* root, const vqParam* parameter, PreserveDimensions preserve);

  static CG::Type* getDialogParamType(const VQBlock* block, int dialogIndex);
  /// The type under which the code descriptor records a parameter.
  static CG::Type* getVQParamTypeForCodeInfo(const VQCompBD* cbd, const vqParam* parameter, DTypeId id,
                                             HighOrLowTypeEnum level);
  /// Of a run-time parameter. Throws when it has symbolic dimensions that its block does not support.
  static CG::Type* getBlockParamType(const VQBlock* block, int index, IS_FLAT flat, KeepAllDims keepAllDims);

  // By index into the aggregate parameter table.
  static bool getIsParamShared(const VQCompBD* cbd, int index);
  static bool getIsParamRLSConstant(const VQCompBD* cbd, int index);
  static std::string getSharedParamCheckSumName(const VQCompBD* cbd, int index);

  /// A new variable that holds the ground value of a data type. `dims` may be null for width 1.
  static CG::Var* getGroundVar(const VQTypeSys::DataTypeTable* table, std::int64_t width, bool complex,
                               const VqDims* dims, DTypeId id);
  static CG::Var* getGroundBlockVar(const VQBlock* block, int port, DTypeId id);

  // Constants; null where the value is not known when the code is generated.
  static CG::Value* getBlockInPortCGValue(const VQBlock* block, int port);
  static CG::Value* getInputCGValueFromOneOfActSrcs(const VQBlock* block, const VqeActSrc* source);
  static CG::Value* getBlockParamValue(const VQBlock* block, int index);
  static CG::Value* getModelParamValue(const VQCompBD* cbd, int index, bool skipTunable, PreserveDimensions preserve);
  static CG::Value* createCGValueFromEnumOrdinalValues(const VQRootBD* root, DTypeId id, std::span<const int> ordinals);
  /// The elements of an array, laid out for a constant.
  static const void* getKrArrayDataForCG(const krArray* array);
};

/// `createCGValueFromVQData` for a caller that has its own IR context.
CG::Value* createDirectCGValueForParam(const void* data, const VQTypeSys::DataTypeTable* table, CG::Ctx* ctx,
                                       bool compareByValue, DTypeId id, CG::Type* type);

} // namespace ZVBCG

CG::Type* createCGTypeFromVQType(const VQRootBD* root, DTypeId id, bool complex, ZVBCG::IS_FLAT flat,
                                 ZVBCG::Padd padded);
/// Padded when flat.
CG::Type* createCGTypeFromVQType(const VQBlock* block, DTypeId id, bool complex, ZVBCG::IS_FLAT flat);
CG::Type* createCGTypeFromVQTypeAndWidth(const VQRootBD* root, DTypeId id, std::int64_t width, bool complex,
                                         ZVBCG::IS_FLAT flat,
                                         ZVBCG::UseContainer useContainer = ZVBCG::UseContainer::Yes);
CG::Type* createCGTypeFromCGTypeAndDimsInfo(const VQRootBD* root, CG::Type* element, const VqDims& dims,
                                            ZVBCG::IsVarDims isVarDims, ZVBCG::IS_FLAT flat,
                                            ZVBCG::KeepAllDims keepAllDims = ZVBCG::KeepAllDims::No,
                                            ZVBCG::PreserveDimensions preserve = ZVBCG::PreserveDimensions::No);

/// These two build in the caller's IR context and record nothing in the model. `scope` may be null.
CG::Type* createCGTypeFromVQDataTypeAndWidthForCGJN(const VQTypeSys::DataTypeTable* table, CG::Ctx* ctx, DTypeId id,
                                                    int width, bool complex, bool flat, CG::Scope* scope);
CG::Type* createCGTypeFromVQTypeAndDimsInfoForCGJN(const VQTypeSys::DataTypeTable* table, CG::Ctx* ctx, DTypeId id,
                                                   const VqDims& dims, bool complex, bool isVarDims, bool flat,
                                                   CG::Scope* scope);

/// A constant of `type` that reads `data` in place, so the data must last for the build. Null for a type without
/// values.
CG::Value* createCGValueFromVQData(const VQRootBD* root, DTypeId id, const void* data, CG::Type* type);
