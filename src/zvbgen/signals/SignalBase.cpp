// What all signals share: the bus selection and the text forms.
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "vqcg_impl/signals/Signal.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>

#include <iterator>

namespace VQCG {
namespace {

std::string enclosed(char open, const SignalBase& signal, void (SignalBase::*addTo)(std::string&) const, char close) {
  std::string out(1, open);
  (signal.*addTo)(out);
  out += close;
  return out;
}

} // namespace

DTypeId SignalBase::getDataTypeId() const {
  // Only a canonical input may have a negative type here, as one fed by a Ground block can keep
  // it.
  if (getSignalType() != SignalTypeEnum::CANONICAL_INPUT_SIGNAL)
    VQ_ASSERT(-1 < fDTypeID);
  return fDTypeID;
}

bool SignalBase::hasArraySelection() const {
  // Any nonzero start counts as a selection, including the -1 of a start that is not known at
  // compile time.
  if (fStartIdx != 0)
    return true;
  // Without a bus selection, a region of 3 in a signal of width 8 is a selection, while a region
  // of 8 is the whole signal.
  if (fBusSelElIdx == VqeActSrcAttributes::DEFAULT_BUSELIDX)
    return fRegionLen < getWidth();

  // Indices run on through an array of buses, so with 4 elements per bus index 9 is looked up as
  // element 1. The test for zero elements must stay first, as it guards the modulo.
  const VQTypeSys::DFSElementAccess bus(fBlock->getGrBlockDiagram()->getDataTypeTable(), fDTypeID);
  return bus.getNumElements() > 0 && bus.getWidth(fBusSelElIdx % bus.getNumElements()) > fRegionLen;
}

void SignalBase::cacheElementPath(const DataTypeTable* table, DTypeId busType, std::int64_t busElIdx, bool isArray) {
  fBusSelElIdx = busElIdx;
  // A signal can take a bus selection only once; a second attempt on the same object fails here.
  VQ_ASSERT(fBusSelElPath.empty());
  fBusSelElPath = DtGetDataTypeDFSElementZVBPathFromIdx(table, busType, busElIdx, isArray);
  VQ_ASSERT(!fBusSelElPath.empty());
}

void SignalBase::cacheBusSelection(const VQBlock* block, int outputPort, std::int64_t busElIdx) {
  if (busElIdx == VqeActSrcAttributes::DEFAULT_BUSELIDX)
    return;

  const VQRootBD* root = block->getGrBlockDiagram();
  const vqPort* port = block->getOutputPort(outputPort);
  const DataTypeTable* table = root->getDataTypeTable();
  const DTypeId busType = port->getDataType();
  VQ_ASSERT(DtGetDataTypeIsBus(table, busType));
  cacheElementPath(table, busType, busElIdx, /*isArray=*/port->getCompDimsWidth() > 1);

  // addToChecksumStr() does not use the type id, so a signal made for a checksum skips the lookup
  // and needs no type context here.
  if (!fForChecksum)
    fBusSelElCGTypeId = root->getZVBTypeContext()->getCGIndexForCGType(
        ZVBCG::ZVBCGTypeVQ::getBlockOutputType(block, outputPort, ZVBCG::IS_FLAT::No, busElIdx));
}

void SignalBase::cacheRelativeBusSelection(const VqeActSrc* actSrc, std::int64_t busElIdx) {
  if (busElIdx == VqeActSrcAttributes::DEFAULT_BUSELIDX)
    return;

  const VQRootBD* root = actSrc->getBlock()->getGrBlockDiagram();
  const DataTypeTable* table = root->getDataTypeTable();
  // Type, length and complexity are those of the argument, not of the source's whole output,
  // because busElIdx counts within the argument.
  const DTypeId dID = actSrc->getDataTypeId();
  VQ_ASSERT(DtGetDataTypeIsBus(table, dID));
  cacheElementPath(table, dID, busElIdx, /*isArray=*/actSrc->getRegionLen() > 1);

  if (!fForChecksum)
    fBusSelElCGTypeId = root->getZVBTypeContext()->getCGIndexForCGType(createCGTypeFromVQTypeAndWidth(
        root, dID, actSrc->getRegionLen(), actSrc->isComplexSignal(), ZVBCG::IS_FLAT::No, ZVBCG::UseContainer::Yes));
}

void SignalBase::addRegionLen(std::string& out) const {
  if (fRegionLen > 1)
    fmt::format_to(std::back_inserter(out), "@{}", fRegionLen);
}

// Letter B, index 3 and a region of 4 give B3@4, or just B3 if fAddRegionLen is off or the region
// is 1.
void SignalBase::addToSignalStr(std::string& out) const {
  fmt::format_to(std::back_inserter(out), "{}{}", getSignalTypeID(), static_cast<int>(getIdx()));
  if (fAddRegionLen)
    addRegionLen(out);
}

// Both ends are inclusive: start 2 with length 4 gives 2:5, and with length 1 just 2.
void SignalBase::addToOffsetStr(std::string& out) const {
  fmt::format_to(std::back_inserter(out), "{}", fStartIdx);
  if (fRegionLen > 1)
    fmt::format_to(std::back_inserter(out), ":{}", fStartIdx + (fRegionLen - 1));
}

// A step can have a name, an index or both, where -1 means no index: a step a with index 2
// followed by b without one gives .a[2].b.
void SignalBase::toElementPath(std::string& out) const {
  for (const VQTypeSys::BusPathStep& step : fBusSelElPath) {
    if (!step.name.empty())
      out.append(".").append(step.name);
    if (step.index != -1)
      fmt::format_to(std::back_inserter(out), "[{}]", step.index);
  }
}

// The length follows the closing quote and, unlike in addToSignalStr(), does not depend on
// fAddRegionLen.
void SignalBase::addToBusSelElOffsetStr(std::string& out) const {
  out += '"';
  toElementPath(out);
  out += '"';
  addRegionLen(out);
}

void SignalBase::addToBusSelElCGTypeIdStr(std::string& out) const {
  fmt::format_to(std::back_inserter(out), "{}", fBusSelElCGTypeId);
  addRegionLen(out);
}

// Region length and type id do not enter this text, and the start does so only if positive. Letter
// B, index 3, path .a and start 2 make toChecksumStr() return {B3.a[2]}.
void SignalBase::addToChecksumStr(std::string& out) const {
  fmt::format_to(std::back_inserter(out), "{}{}", getSignalTypeID(), static_cast<int>(getIdx()));
  toElementPath(out);
  if (fStartIdx > 0)
    fmt::format_to(std::back_inserter(out), "[{}]", fStartIdx);
}

std::string SignalBase::toSignalStr() const {
  return enclosed('[', *this, &SignalBase::addToSignalStr, ']');
}

std::string SignalBase::toOffsetStr() const {
  return enclosed('[', *this, &SignalBase::addToOffsetStr, ']');
}

std::string SignalBase::toBusSelElOffsetStr() const {
  return enclosed('[', *this, &SignalBase::addToBusSelElOffsetStr, ']');
}

std::string SignalBase::toBusSelElCGTypeIdStr() const {
  return enclosed('[', *this, &SignalBase::addToBusSelElCGTypeIdStr, ']');
}

std::string SignalBase::toChecksumStr() const {
  return enclosed('{', *this, &SignalBase::addToChecksumStr, '}');
}

} // namespace VQCG
