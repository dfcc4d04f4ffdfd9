// Whether the IR may build the code of a block, and whether the target can represent the block's data types.
#pragma once

#include "engine/Fwd.h"

#include <optional>

namespace ZVBCGTest {

class BlockTransformTest {
public:
  explicit BlockTransformTest(const VQRootBD* root) : root_(root) {}

  /// Records the answer, with the reason for a refusal, on the block.
  bool isTransformable(VQBlock* block) const;
  /// The part of the test that does not depend on what the model is translated for.
  bool isTransformablePrivate(VQBlock* block) const;

private:
  bool isTransformableForVerification(VQBlock* block, bool isSupported) const;
  bool refuseUnsupportedParameters(VQBlock* block) const;

  const VQRootBD* root_;
};

bool isBlkTransformable(const VQRootBD* root, VQBlock* block);

/// Each check answers the diagnostic of the first datum that fails it, or null.
class BlockTypeValidation {
public:
  explicit BlockTypeValidation(const VQCompBD* cbd);

  /// The word length of a type that is wider than the target's integers.
  std::optional<int> isDataTypeMultiword(DTypeId id) const;

  // Widths.
  bool needCheckBlockDataTypesForCodeGen() const;
  [[nodiscard]] vqsvDiagnosticImpl* checkDataTypeSizeForCodeGen(const VQBlock* block, int bits,
                                                                const std::string& typeName, int maxBits) const;
  [[nodiscard]] vqsvDiagnosticImpl* CheckValidDataTypeForCodeGen(const VQBlock* block, DTypeId id) const;
  /// These two throw the diagnostic.
  bool isValidDataTypeForCodeGen(const VQBlock* block, DTypeId id) const;
  void CheckValidBlockDataTypesForCodeGen(const VQBlock* block) const;
  /// For a target that has no multiword arithmetic.
  [[nodiscard]] vqsvDiagnosticImpl* CheckValidDataTypeForOptOutZVB33Plus(const VQBlock* block, DTypeId id) const;
  [[nodiscard]] vqsvDiagnosticImpl* checkValidBlockDataTypesForOptOutZVB33Plus(const VQBlock* block) const;

  // Multiword data cannot have a custom storage class.
  [[nodiscard]] vqsvDiagnosticImpl* checkValidBlockOutputDataTypesForCSC(const VQBlock* block) const;
  [[nodiscard]] vqsvDiagnosticImpl* checkValidBlockDworkDataTypesForCSC(const VQBlock* block) const;
  [[nodiscard]] vqsvDiagnosticImpl* checkValidBlockRtParamsDataTypesForCSC(const VQBlock* block) const;
  [[nodiscard]] vqsvDiagnosticImpl* checkValidBlockDataTypesForCSC(const VQBlock* block) const;
  [[nodiscard]] vqsvDiagnosticImpl* checkValidDataTypesForCSC(const vqGraph* graph) const;
  [[nodiscard]] vqsvDiagnosticImpl* checkValidDataTypesForCSC() const;
  [[nodiscard]] vqsvDiagnosticImpl* checkValidDataTypesForCSC(const vqAggParamTable* table) const;

private:
  /// What the message about a multiword datum advises.
  struct Advice {
    int width;
    const char* suggestion;
  };
  Advice adviseOnMultiword(int bits, int widthWithoutFix) const;
  [[nodiscard]] vqsvDiagnosticImpl* checkValidRootOutportDataTypeForCSC(const VQBlock* block) const;

  const VQRootBD* root_;
  const VQCompBD* cbd_;
  bool longLongMode_;
  int bitsPerLong_;
  int bitsPerLongLong_;
  int maxAllowedBits_;
};

/// Null unless the build asks for this check.
[[nodiscard]] vqsvDiagnosticImpl* CheckValidBlockDataTypesForOptOutZVB33Plus(const VQBlock* block);

} // namespace ZVBCGTest

namespace vqcomp {

/// Puts every block through the transform test and marks the systems that are wholly in the IR. Runs once.
[[nodiscard]] vqsvDiagnosticImpl* CompZVBCGIRCompability(VQCompBD* cbd);
[[nodiscard]] vqsvDiagnosticImpl* vqeCheckValidDataTypeSizeForCodeGen(const VQCompBD* cbd);

} // namespace vqcomp
