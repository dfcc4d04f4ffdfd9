// The settings and the stateless queries that the builders of the code descriptor and the model data records share.
#pragma once

#include "cgmodel/CppEncapConfig.h"
#include "descriptor/Element.h"
#include "engine/types/StorageClass.h"

class VQBlock;
class VQCompBD;
class VQRootBD;

namespace CG {
class Var;
}

namespace ZVBCG {

class ZVBContext;
class ZVBInterfaceContext;

/// What kind of interface the model's code has.
struct DataInterfaceHelperData {
  bool isTimingInherited = false;
  bool usesAutosar = false;
  bool usesAdaptiveAutosar = false;
  bool usesPrototypeControl = false;
  /// The model's own class interface object makes the root ports arguments of the step method.
  bool usesOwnCppClassArgs = false;
  VQCG::CppEncapConfig config;
  std::string sourceExtension;
  std::string headerExtension;

  bool usesAnyAutosar() const { return usesAutosar || usesAdaptiveAutosar; }
};

/// For C++ class code this also hands the encapsulation configuration to the code-generation model.
DataInterfaceHelperData makeDataInterfaceHelperData(ZVBContext& context, const VQCompBD& compBD);

/// Whether the model's code runs at whatever rate its caller gives it.
bool isModelTimingInherited(const ZVBContext& context, const VQCompBD& compBD);

} // namespace ZVBCG

namespace VQCG {

class DataInterfaceHelperFcns {
public:
  /// The storage class that the descriptor shows for `var`, which may be null.
  static ssZVBStorageType artificiallyUpdateStorageClassForCodeDescriptor(ssZVBStorageType storageClass,
                                                                          const ZVBCG::ZVBContext* context,
                                                                          const CG::Var* var);
  /// True for null too.
  static bool hasNoAccessFunctionCoderDI(const CG::Var* var);
  /// Gives an access function expression without a dynamic region that of `var`. Either may be null.
  static void setDynamicRegionForAccessFunctionExpr(ZVBCG::ZVBInterfaceContext& interfaceContext,
                                                    ZVB_CORE::TypedRegion* region, const CG::Var* var);
  static bool generateSubsystemInterfaceForLibraryCodegen(const VQRootBD* rootBD);
  static bool isParameterInfoCollectionEnabled(const VQRootBD* rootBD);
  /// A B-Function's work vector keeps its storage class in the engine, not in its coder data interface.
  static ssZVBStorageType useOldAPIForStorageClassIfBFunctionDWork(ssZVBStorageType storageClass, const VQBlock* block,
                                                                   int dworkIndex);
  /// 1 for "public", 2 for "protected", 3 for "private", else 0.
  static int getVisibilityFromString(std::string_view text);
  /// Whether a root port's variable, which may be null, is reached through its var group.
  static bool isRootIONotIndividualArgument(const ZVBCG::DataInterfaceHelperData& settings,
                                            const ZVBCG::ZVBContext& context, const VQCompBD* compBD,
                                            const CG::Var* var);
  static bool isRootIOBlockInDescriptor(const VQCompBD* compBD, const VQBlock* block);
  static bool isQidOfFirstBlockInModel(std::string_view modelName, const VQBlock* block);
};

} // namespace VQCG
