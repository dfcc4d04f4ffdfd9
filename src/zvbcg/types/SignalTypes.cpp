// The IR types of ports, bus elements and work vectors.
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DFSElementAccess.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <optional>

namespace ZVBCG {
namespace {

/// What the type of a signal is made from. The dimensions belong to the port or bus element that it describes.
struct SignalShape {
  // VQ_NO_DTYPE_ID here makes getBlockOutputType and getBlockInputType return null before a type
  // is built.
  DTypeId id;
  // Held by reference, so the port or bus element it came from must outlive the shape. A shape
  // made from a temporary element is good only until the end of that full expression.
  const VqDims& dims;
  // May name no symbolic dimensions at all, so it goes through isSymbolicDimsId before it is used
  // as an id.
  int symbolicDimsId;
  bool complex;
  bool isVariable;
};

SignalShape shapeOfPort(const vqPort* port) {
  return {port->getDataType(), port->getDims(), port->getSymbolicDimsId(), port->isComplex(), port->isVariableSize()};
}

// The element comes back by value. Whoever builds a SignalShape from it has to keep that copy
// alive, because the shape refers to its dimensions.
VQTypeSys::StructElement busElementOf(const VQRootBD* root, DTypeId busId, std::int64_t dfsIndex) {
  return VQTypeSys::DFSElementAccess(root->getDataTypeTable(), busId).getElement(dfsIndex);
}

SignalShape shapeOfBusElement(const VQTypeSys::StructElement& element) {
  return {element.type, element.dims, element.symbolicDimsId, element.complex, element.variableSize};
}

// Always overrides the component's setting, while Yes asks for symbols only where the component
// has dimension symbols turned on. Any other value leads to numeric dimensions.
bool wantsSymbolicDims(const VQRootBD* root, CreateSymbolicDims symbolic) {
  return symbolic == CreateSymbolicDims::Always ||
         (symbolic == CreateSymbolicDims::Yes && root->getCompBd()->useDimensionSymbolInCoder());
}

/// The symbolic dimensions of the first input that takes the whole output and has any; the output's own without one.
int symbolicDimsFromDestinations(const VQBlock* block, int port, const SignalShape& output) {
  VQTypeSys::SymbolicDimsTable* symbols = block->getGrBlockDiagram()->getSymbolicDimsTable();
  // The width is the yardstick for "whole": with an output of 6, a destination counts if it starts
  // at 0, takes 6 elements and its input is 6 wide. An input of 8 that gets these 6 as a part is
  // passed over, since its symbols describe more than this signal.
  const std::int64_t width = output.dims.width();
  for (const VqeActDst& destination : vqeGetActDsts(block, port)) {
    const vqPort* input = destination.getInputPort();
    const int id = input->getSymbolicDimsId();
    if (destination.getStartEl() != 0 || destination.getRegionLen() != width || input->getCompDimsWidth() != width ||
        !vqcomp::isSymbolicDimsId(id))
      continue;

    // The relation is recorded before the numeric comparison below, so the table learns of it even
    // when the sizes turn out not to agree.
    if (vqcomp::isSymbolicDimsId(output.symbolicDimsId))
      symbols->addEqualRelation(output.symbolicDimsId, id, block);
    // The symbols table takes sizes as int, so each 64-bit size is narrowed first.
    std::vector<int> sizes;
    for (const std::int64_t size : output.dims.dims)
      sizes.push_back(vq::narrowSize(size));
    // The first destination that qualifies decides, and later ones are not looked at. If its
    // symbols contradict the output's numeric sizes the result is 0, which stands for no symbolic
    // dimensions, rather than the output's own id.
    return symbols->compareSymbDimsAndNumericDims(id, sizes) ? symbols->amendSymbolicDims(id, sizes) : 0;
  }
  return output.symbolicDimsId;
}

// Tries the most descriptive form first: symbolic dimensions, then a bare width for a composite
// signal, then the numeric dimensions. The composite test has to come before the last call, whose
// view of the dimensions asserts that they are not composite.
CG::Type* typeOfPortSignal(const VQRootBD* root, const SignalShape& signal, bool useSymbols, IS_FLAT flat,
                           KeepAllDims keepAllDims, PreserveDimensions preserve) {
  const auto isVarDims = optionIf<IsVarDims>(signal.isVariable);
  if (useSymbols && vqcomp::isSymbolicDimsId(signal.symbolicDimsId))
    return ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(root, signal.id, signal.symbolicDimsId, signal.complex,
                                                              isVarDims, flat, preserve);
  // Pieces that lie apart have no shape in common.
  if (signal.dims.isComposite)
    return createCGTypeFromVQTypeAndWidth(root, signal.id, signal.dims.width(), signal.complex, flat);

  // With this feature on, the caller's wish to preserve dimensions is dropped for numeric
  // dimensions. The symbolic return above has already passed it on unchanged.
  if (VQFEAT_NdIndexingSupport.value() != 0)
    preserve = PreserveDimensions::No;
  return ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(root, signal.id, signal.dims, signal.complex, isVarDims, flat,
                                                        keepAllDims, preserve);
}

/// A work vector marks an unbounded dimension with -1 and an unknown one with -2.
VqDims toSignalDims(DimsInfo::Sizes sizes) {
  // Both markers are replaced in one expression, so the -1 made from a -2 is not taken for
  // unbounded afterwards. Sizes {-1, -2, 3} become {kUnboundedSize, -1, 3}.
  for (std::int64_t& size : sizes)
    size = size == -1 ? vq::kUnboundedSize : size == -2 ? -1 : size;
  return VqDims(std::move(sizes));
}

// Work vectors are typed with their own record's data type and complexity but with dimensions
// chosen by the caller, and are not marked as variable-size.
CG::Type* typeOfDWork(const VQBlock* block, const vqDWorkRec& record, const VqDims& dims, IS_FLAT flat,
                      PreserveDimensions preserve) {
  return ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(block->getGrBlockDiagram(), record.dataType, dims,
                                                        record.isComplex, IsVarDims::No, flat, KeepAllDims::No,
                                                        preserve);
}

} // namespace

// Reads the shape from the port, or from one bus element if busElement is not the default index,
// then corrects its complexity and symbolic dimensions before typeOfPortSignal builds the type.
// Returns null for a signal without a data type.
CG::Type* ZVBCGTypeVQ::getBlockOutputType(const VQBlock* block, int port, IS_FLAT flat, std::int64_t busElement,
                                          KeepAllDims keepAllDims, CreateSymbolicDims symbolic,
                                          UseDestinationDims useDestinationDims, PreserveDimensions preserve) {
  const VQRootBD* root = block->getGrBlockDiagram();
  const vqPort* output = block->getOutputPort(port);
  const bool isWhole = busElement == VqeActSrcAttributes::DEFAULT_BUSELIDX;
  // Kept in a local for the whole function because signal.dims refers into it.
  const std::optional<VQTypeSys::StructElement> element =
      isWhole ? std::nullopt : std::optional(busElementOf(root, output->getDataType(), busElement));
  SignalShape signal = isWhole ? shapeOfPort(output) : shapeOfBusElement(*element);
  if (signal.id == VQ_NO_DTYPE_ID)
    return nullptr;
  // For a dynamic matrix the flag on the port or element is replaced by that of the contained
  // data, looked up behind any alias.
  if (const DataTypeTable* table = root->getDataTypeTable(); DtIsDynamicMatrixType(table, signal.id))
    signal.complex = table->getDataTypeAliasedThruTo(signal.id).contained.complex;

  const bool useSymbols = wantsSymbolicDims(root, symbolic);
  if (useSymbols) {
    // An id alone is not enough: it may name dimensions that are all plain numbers. Those, like a
    // missing id, send the search on to the destinations.
    const bool hasSymbols = vqcomp::isSymbolicDimsId(signal.symbolicDimsId) &&
                            root->getSymbolicDimsTable()->getSymbolicDims(signal.symbolicDimsId).hasSymbols();
    // UseDestinationDims::Yes prefers the destinations even if the output has symbols of its own;
    // these remain the fallback if no destination qualifies.
    if (useDestinationDims == UseDestinationDims::Yes || !hasSymbols)
      signal.symbolicDimsId = symbolicDimsFromDestinations(block, port, signal);
  }
  return typeOfPortSignal(root, signal, useSymbols, flat, keepAllDims, preserve);
}

CG::Type* ZVBCGTypeVQ::getBlockInputType(const VQBlock* block, int port, IS_FLAT flat, KeepAllDims keepAllDims,
                                         CreateSymbolicDims symbolic, PreserveDimensions preserve) {
  const VQRootBD* root = block->getGrBlockDiagram();
  // An inport block has its signal on output port 0, so the port argument is ignored for it.
  const vqPort* input = block->getBlockType() == VQ_INPORT_BLOCK ? block->getOutputPort(0) : block->getInputPort(port);
  const SignalShape signal = shapeOfPort(input);
  // Null also covers an input whose complexity is not settled yet, so callers have to expect it
  // before propagation is complete.
  if (signal.id == VQ_NO_DTYPE_ID || input->isComplexityUnsettled())
    return nullptr;
  return typeOfPortSignal(root, signal, wantsSymbolicDims(root, symbolic), flat, keepAllDims, preserve);
}

CG::Type* ZVBCGTypeVQ::getBusDFSElementType(const VQCompBD* cbd, DTypeId busId, std::int64_t dfsIndex, IS_FLAT flat,
                                            CreateSymbolicDims symbolic) {
  const VQRootBD* root = cbd->getRootBD();
  // The element is a temporary that lasts until this full expression ends, which is long enough
  // for the shape that refers to it. Splitting the statement would need a named element.
  return typeOfPortSignal(root, shapeOfBusElement(busElementOf(root, busId, dfsIndex)),
                          wantsSymbolicDims(root, symbolic), flat, KeepAllDims::No, PreserveDimensions::No);
}

CG::Type* ZVBCGTypeVQ::getBlockDWorkType(const VQBlock* block, int dwork, IS_FLAT flat) {
  // Whether dimensions are preserved depends on the work vector itself; the helper takes the
  // answer as an argument, so other callers can decide differently.
  return getBlockDWorkTypeHelper(block, dwork, flat,
                                 optionIf<PreserveDimensions>(VQCG::NdIndexingBlockUtils::isDWorkND(block, dwork)));
}

// Sources of the dimensions are tried in order: symbolic dimensions, the contained data of a
// dynamic matrix, the record's own or stored dimensions, and at last the bare width.
CG::Type* ZVBCGTypeVQ::getBlockDWorkTypeHelper(const VQBlock* block, int dwork, IS_FLAT flat,
                                               PreserveDimensions preserve) {
  const VQRootBD* root = block->getGrBlockDiagram();
  const vqDWorkRec& record = block->getCompDWork(dwork);
  if (root->getCompBd()->useDimensionSymbolInCoder() && vqcomp::isSymbolicDimsId(record.symbolicDimsId))
    return createCGTypeFromVQTypeAndSymbolicDims(root, record.dataType, record.symbolicDimsId, record.isComplex,
                                                 IsVarDims::No, flat, preserve);

  if (const DataTypeTable* table = root->getDataTypeTable(); DtIsDynamicMatrixType(table, record.dataType)) {
    // These sizes belong to the data type, not to the record, so they do not go through
    // toSignalDims.
    const std::vector<std::int64_t>& sizes = table->getDataTypeAliasedThruTo(record.dataType).contained.dims;
    return typeOfDWork(block, record, sizes.empty() ? VqDims() : VqDims(sizes), flat, preserve);
  }

  // Stored dimensions step in only when the record has none of its own and the caller wants
  // dimensions preserved.
  const bool usesStoredDims = record.dims.dims.empty() && preserve == PreserveDimensions::Yes;
  const VqDims dims = toSignalDims(usesStoredDims ? DimsInfo::Sizes(record.storedDims.begin(), record.storedDims.end())
                                                  : record.dims.dims);
  // The record's width is the authority. Dimensions of 2 by 3 for a record 12 wide do not fit, so
  // the type is made from the width 12 alone.
  if (dims.numDims() == 0 || dims.width() != record.width)
    return createCGTypeFromVQTypeAndWidth(root, record.dataType, record.width, record.isComplex, flat);
  return typeOfDWork(block, record, dims, flat, preserve);
}

// Gives the type with the stored dimensions even when the record has others. Without stored
// dimensions, or for symbolic dimensions and dynamic matrices, it is the ordinary non-flat type. A
// symbolic id is enough for that fallback, whether or not the component uses dimension symbols.
CG::Type* ZVBCGTypeVQ::getBlockDWorkStoredType(const VQBlock* block, int dwork) {
  const vqDWorkRec& record = block->getCompDWork(dwork);
  if (record.storedDims.empty() || vqcomp::isSymbolicDimsId(record.symbolicDimsId) ||
      DtIsDynamicMatrixType(block->getGrBlockDiagram()->getDataTypeTable(), record.dataType))
    return getBlockDWorkType(block, dwork, IS_FLAT::No);
  return typeOfDWork(block, record, toSignalDims({record.storedDims.begin(), record.storedDims.end()}), IS_FLAT::No,
                     PreserveDimensions::No);
}

} // namespace ZVBCG
