#include "engine/connectivity/Regions.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DFSElementAccess.h"

#include <cmath>

namespace {

/// Nothing when the whole signal is meant. Element 0 is the bus itself.
std::optional<VQTypeSys::StructElement> selectedElement(const VQBlock* block, int port, std::int64_t busElement) {
  if (busElement == VqeActSrcAttributes::DEFAULT_BUSELIDX)
    return std::nullopt;
  const DataTypeTable* types = block->getGrBlockDiagram()->getDataTypeTable();
  return VQTypeSys::DFSElementAccess(types, block->getOutputPort(port)->getDataType()).getElement(busElement);
}

std::optional<double> finiteBound(double bound) {
  return std::isfinite(bound) ? std::optional(bound) : std::nullopt;
}

} // namespace

namespace VqeActSrcAttributes {

DTypeId getDataTypeId(const VQBlock* block, int port, std::int64_t busElement) {
  const auto element = selectedElement(block, port, busElement);
  return element ? element->type : block->getOutputPort(port)->getDataType();
}

std::int64_t getSourceWidth(const VQBlock* block, int port, std::int64_t busElement) {
  const auto element = selectedElement(block, port, busElement);
  return element ? element->width() : block->getOutputPort(port)->getCompDimsWidth();
}

DimsInfo getSourceDimensions(const VQBlock* block, int port, std::int64_t busElement) {
  const auto element = selectedElement(block, port, busElement);
  return element ? element->dims : block->getOutputPort(port)->getDims();
}

bool isComplexSignal(const VQBlock* block, int port, std::int64_t busElement) {
  const auto element = selectedElement(block, port, busElement);
  return element ? element->complex : block->getOutputPort(port)->isComplex();
}

std::optional<double> getDesignMin(const VQBlock* block, int port, std::int64_t busElement) {
  const auto element = selectedElement(block, port, busElement);
  return element ? finiteBound(element->min) : block->getOutputPort(port)->getDesignMin();
}

std::optional<double> getDesignMax(const VQBlock* block, int port, std::int64_t busElement) {
  const auto element = selectedElement(block, port, busElement);
  return element ? finiteBound(element->max) : block->getOutputPort(port)->getDesignMax();
}

} // namespace VqeActSrcAttributes

VQBlock* VqePortRegion::getBlock() const {
  return port_->getBlock();
}

int VqePortRegion::getPort() const {
  return port_->getIndex();
}

VqeActSrc::VqeActSrc(vqPort* output) : VqePortRegion(output, 0, output->getCompDimsWidth()) {}

bool VqeActSrc::doesRegionMapFullyToPort() const {
  return !hasBusSelection() && start_ == 0 && length_ == port_->getCompDimsWidth();
}

DTypeId VqeActSrc::getDataTypeId() const {
  return VqeActSrcAttributes::getDataTypeId(getBlock(), getPort(), busElement_);
}

std::int64_t VqeActSrc::getSourceWidth() const {
  return VqeActSrcAttributes::getSourceWidth(getBlock(), getPort(), busElement_);
}

DimsInfo VqeActSrc::getSourceDimensions() const {
  return VqeActSrcAttributes::getSourceDimensions(getBlock(), getPort(), busElement_);
}

bool VqeActSrc::isComplexSignal() const {
  return VqeActSrcAttributes::isComplexSignal(getBlock(), getPort(), busElement_);
}

std::optional<double> VqeActSrc::getDesignMin() const {
  return VqeActSrcAttributes::getDesignMin(getBlock(), getPort(), busElement_);
}

std::optional<double> VqeActSrc::getDesignMax() const {
  return VqeActSrcAttributes::getDesignMax(getBlock(), getPort(), busElement_);
}

bool VqeActSrc::hasVarDimsElements() const {
  const auto element = selectedElement(getBlock(), getPort(), busElement_);
  return (element ? element->variableSize : port_->isVariableSize()) ||
         DtDoesBusHaveVariableSizeElement(getBlock()->getGrBlockDiagram()->getDataTypeTable(), getDataTypeId());
}
