/*
 * Answers yes-or-no questions about a model's target, array layout and bus types from settings
 * read afresh through the root diagram, and keeps no state; the one check that throws does so when
 * the model is not row-major.
 */
#include "engine/types/NdIndexing.h"

#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/ZVBContext.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"

namespace vqprmeng::NdIndexingParamUtils {

bool isNdTarget(const VQRootBD* root) {
  return root->getIsKVTTarget() && !root->getCompBd()->compileSupportsAcceleration() &&
         root->getMdlRefTgtType() != MdlRefTgtType::Simulation;
}

bool isAutosarNdIndexingEnabled(const VQRootBD* root) {
  return root->getCompBd()->UsesAutosar() && root->getZVBContext()->isRowMajor();
}

bool areDimsScalarOrVector(std::span<const std::int64_t> dims) {
  // At most one size may differ from 1: {1, 5, 1} passes and {2, 3} does not. An empty list
  // passes, as 0 >= -1 in signed arithmetic.
  return std::ranges::count(dims, 1) >= std::ssize(dims) - 1;
}

bool isBusTypePreserveDimensions(const VQRootBD* root, DTypeId type) {
  return root->getPreserveBusDimensions() && DtGetDataTypeIsBus(root->getDataTypeTable(), type);
}

void checkRowMajorUse(const VQRootBD* root, const std::string& blockPath) {
  if (!root->getZVBContext()->isRowMajor())
    vq::throwError(Vequor::Data::NdIndexingNeedsRowMajor(blockPath, root->getDisplayName()));
}

} // namespace vqprmeng::NdIndexingParamUtils
