/*
 * Works out the padding bytes that a generated structure needs and keeps the padder that answers
 * for them. Alignments are combined by least common multiple, and each pad is the distance from an
 * offset to the next multiple of the result. `SharedCompLinkBDData` builds the model's padder on
 * the first request and keeps it until it is released or replaced, so `structAlignment` has to be
 * set before that request to count.
 */
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/parameters/AggParamTable.h"

#include <numeric>

namespace {

/// No built-in type needs more.
constexpr int kLargestNaturalAlignment = 8;

// `alignment` must be at least 1, because it divides. The outer remainder turns a full step into
// none: at alignment 8, offset 12 gives 4 and offset 16 gives 0, not 8.
int padToAlignment(std::int64_t offset, int alignment) {
  return static_cast<int>((alignment - offset % alignment) % alignment);
}

} // namespace

int VqGenCodeStructPadder::alignmentOf(int alignment, DTypeId type, bool isSynthesized) const {
  const int natural = DtGetDataTypeAlignment(root_->getDataTypeTable(), DtIdOrDouble(type));
  return vqePaddingLCM(natural, isSynthesized ? 1 : alignment);
}

bool VqGenCodeStructPadder::isElemPadNeeded(int alignment, DTypeId type, bool isSynthesized) const {
  return isEnabled_ && alignmentOf(alignment, type, isSynthesized) > 1;
}

// Does not look at `isEnabled_`, so the caller has to ask `isElemPadNeeded` first.
int VqGenCodeStructPadder::getPadBeforeElem(int alignment, DTypeId type, std::int64_t offset,
                                            bool isSynthesized) const {
  return padToAlignment(offset, alignmentOf(alignment, type, isSynthesized));
}

int VqGenCodeStructPadder::getPadAtStructTransition(std::int64_t offset) const {
  return padToAlignment(offset, structAlignment_);
}

std::unique_ptr<VqGenCodeStructPadder> vqeGetStructPadder(const VQRootBD* root) {
  // Read once, when the padder is made. With 0 the structures align to 8, with 16 to 16 and with
  // 12 to 24.
  const int alignmentInForce = root->getCompBd()->getSharedCompLinkBDData()->structAlignment;
  return std::make_unique<VqGenCodeStructPadder>(root, root->getPadStructures(),
                                                 vqePaddingLCM(kLargestNaturalAlignment, alignmentInForce));
}

std::unique_ptr<VqGenCodeStructPadder> vqeGetAlignmentPadder(const VqGenCodeStructPadder* padder, int alignment) {
  return std::make_unique<VqGenCodeStructPadder>(padder->getRootBD(), /*isEnabled=*/true,
                                                 vqePaddingLCM(padder->getStructAlignment(), alignment));
}

int vqePaddingLCM(int first, int second) {
  const std::int64_t multiple = std::lcm<std::int64_t, std::int64_t>(std::max(first, 1), std::max(second, 1));
  return static_cast<int>(std::min<std::int64_t>(multiple, vq::kUnboundedSize32));
}

std::optional<int> CorrectOffsetForProperAlignment(std::int64_t offset, std::int64_t elementSize) {
  // A size of 12 aligns to 4, one of 3 to 1, and none to more than 8. Offset 10 for size 4 becomes
  // 12.
  const int alignment = static_cast<int>(std::gcd<std::int64_t>(elementSize, kLargestNaturalAlignment));
  const std::int64_t aligned = offset + padToAlignment(offset, alignment);
  return aligned <= std::numeric_limits<int>::max() ? std::optional(static_cast<int>(aligned)) : std::nullopt;
}

SharedCompLinkBDData::SharedCompLinkBDData(const VQRootBD* root) : root_(root) {}
SharedCompLinkBDData::~SharedCompLinkBDData() = default;

void SharedCompLinkBDData::setParamRefTable(std::unique_ptr<vqAggParamTable> table) {
  table_ = std::move(table);
}

VqGenCodeStructPadder* SharedCompLinkBDData::getPadder() {
  if (!padder_)
    padder_ = vqeGetStructPadder(root_);
  return padder_.get();
}

std::unique_ptr<VqGenCodeStructPadder> SharedCompLinkBDData::releasePadder() {
  // Makes a padder if there is none yet, so the result is not null. The move empties the member,
  // and the next `getPadder` builds a new one.
  getPadder();
  return std::move(padder_);
}

void SharedCompLinkBDData::setPadder(std::unique_ptr<VqGenCodeStructPadder> padder) {
  padder_ = std::move(padder);
}

SharedCompLinkBDData* VQCompBD::getSharedCompLinkBDData() const {
  if (!sharedLinkData_)
    sharedLinkData_ = std::make_unique<SharedCompLinkBDData>(root_);
  return sharedLinkData_.get();
}

vqAggParamTable* VQCompBD::getParamRefTable() const {
  return getSharedCompLinkBDData()->getParamRefTable();
}
