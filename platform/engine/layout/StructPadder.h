// Explicit padding in generated structures, so that their layout does not depend on the compiler.
#pragma once

#include "engine/types/DTypeId.h"

#include <cstdint>
#include <memory>
#include <optional>

class VQRootBD;

/// Aligns each element to its type and to what it asks for, and each structure to `getStructAlignment`.
class VqGenCodeStructPadder {
public:
  VqGenCodeStructPadder(const VQRootBD* root, bool isEnabled, int structAlignment)
      : root_(root), isEnabled_(isEnabled), structAlignment_(structAlignment) {}

  bool isPaddingEnabled() const { return isEnabled_; }
  int getStructAlignment() const { return structAlignment_; }

  /// A synthesized element is aligned to its type alone.
  bool isElemPadNeeded(int alignment, DTypeId type, bool isSynthesized = false) const;
  int getPadBeforeElem(int alignment, DTypeId type, std::int64_t offset, bool isSynthesized = false) const;

  bool isStructTransitionPadNeeded() const { return isEnabled_ && structAlignment_ > 1; }
  int getPadAtStructTransition(std::int64_t offset) const;

  const VQRootBD* getRootBD() const { return root_; }

private:
  int alignmentOf(int alignment, DTypeId type, bool isSynthesized) const;

  const VQRootBD* root_;
  bool isEnabled_;
  int structAlignment_;
};

/// The padder for the model's settings and the parameter-structure alignment in force.
std::unique_ptr<VqGenCodeStructPadder> vqeGetStructPadder(const VQRootBD* root);
/// A padder like `padder` whose structures are also aligned to `alignment`.
std::unique_ptr<VqGenCodeStructPadder> vqeGetAlignmentPadder(const VqGenCodeStructPadder* padder, int alignment);

/// The least common multiple, where anything below 1 counts as 1.
int vqePaddingLCM(int first, int second);
/// The offset rounded up to the alignment of an element of that size; nothing when that no longer fits 32 bits.
std::optional<int> CorrectOffsetForProperAlignment(std::int64_t offset, std::int64_t elementSize);
