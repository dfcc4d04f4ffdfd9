/*
 * Resolves what a block input reads to an IR variable. `resolveInputVar` first tries to reuse a
 * variable of the parent or of a source block, and otherwise splits the input into pieces. For a
 * piece, `getVarForSignalType` finds the variable of its storage and `selectBusElement` narrows it
 * to a bus element. Where the result does not fit the input as it is, a new variable is created
 * with a data connector that says where its data comes from. Connectors and expression variables
 * are kept in the shared context, and constant values are attached to source variables along the
 * way.
 */
#include "zvbcg/signals/ZVBCGSignal_Impl.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQContext.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/TypeTools.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/types/TypeQueries.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/variables/ModelingElementVarFacade.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/pgt/BlockFcnUtils.h"
#include "vqcg_impl/signals/DesignRanges.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>

namespace ZVBCG {
namespace {

using VQCG::SignalBase;
using VQCG::SignalTypeEnum;

// A block without a nonvirtual parent counts as not being in simulation code.
bool isInSimulationCode(const VQBlock* block) {
  const SubsystemBlock* parent = block->getNonVirtualParent();
  return parent && parent->isCompSimCG();
}

} // namespace

RangeList getSourceRanges(const SignalBase& signal) {
  return vqcomp::getOutputRange(signal.getBlock(), signal.getPortIdx(), signal.getBusSelElIdx(),
                                signal.getDataTypeId());
}

// Derives the system from the block; use the other constructor if canonical inputs and outputs of
// a particular system are meant.
ZVBCGSignal_Impl::ZVBCGSignal_Impl(const VQBlock* block, int port, VQCG::ExprOutputVarOpt option)
    : ZVBCGSignal_Impl(block, port, VQCG::getNonInlinedSystemForBlock(block), option) {}

ZVBCGSignal_Impl::ZVBCGSignal_Impl(const VQBlock* block, int port, const bdCompInfo* system,
                                   VQCG::ExprOutputVarOpt option)
    : ctx_(block->getGrBlockDiagram()->getZVBContext()), system_(system), block_(block), port_(port), option_(option) {}

// Chooses the place to look by the storage of the signal. Some kinds are found by the signal's
// index, others by the source port. The result may be null, for instance for an output without a
// buffer or a kind not listed, so callers have to check or assert.
CG::Var* ZVBCGSignal_Impl::getVarForSignalType(const SignalBase& signal, const vqPort* source) const {
  const int index = vq::narrowSize(signal.getIdx());
  switch (signal.getSignalType()) {
  case SignalTypeEnum::EXTERNAL_INPUT_SIGNAL: return ctx_->getFlattenedVarForRootInport(source->getBlock());
  case SignalTypeEnum::EXTERNAL_OUTPUT_SIGNAL: return ctx_->getRootOutputVar(index);
  case SignalTypeEnum::GROUND_SIGNAL: return getGroundSourceVar(signal, source);
  case SignalTypeEnum::CONTINUOUS_STATE_SIGNAL:
    VQ_ASSERT(ctx_->getCStateCGVars() != nullptr);
    return ctx_->getCStateCGVars()->getCGVar(static_cast<unsigned>(index));
  case SignalTypeEnum::DWORK_SIGNAL: return ctx_->getModelingElementVarFacade()->getDWorkCGVarByIndex(index);
  case SignalTypeEnum::FUNCTION_SCOPED_SIGNAL:
    // A block that is present in the net list and the IR has an output variable already; for
    // others an expression variable stands in.
    return gcb_InNetListAndIR(source->getBlock())
               ? ctx_->getZVBBlockForVQBlock(source->getBlock())->getOutputVar(source->getIndex())
               : getExprOutputVar(source, /*isFolded=*/false);
  case SignalTypeEnum::CONSTANT_BLOCK_OUTPUT_SIGNAL:
  case SignalTypeEnum::EXTERNAL_BLOCK_OUTPUT_SIGNAL:
  case SignalTypeEnum::GLOBAL_BLOCK_OUTPUT_SIGNAL: return getBlockOutputVar(source);
  case SignalTypeEnum::LOCAL_BLOCK_OUTPUT_SIGNAL:
    return isExpression(source) ? getExprOutputVar(source, ctx_->expressionVariableMode() == 1)
                                : getBlockOutputVar(source);
  // The index counts within the canonical I/O of `system_`, so a resolver built for another system
  // would pick a different variable.
  case SignalTypeEnum::CANONICAL_INPUT_SIGNAL: return system_->getCanonicalIO()->inputs.at(index).var;
  case SignalTypeEnum::CANONICAL_OUTPUT_SIGNAL: return system_->getCanonicalIO()->outputs.at(index).var;
  case SignalTypeEnum::INVALID_SIGNAL:
    VQ_REPORT("getVarForSignalType is called with an invalid SignalType");
    return nullptr;
  default: return nullptr;
  }
}

// Mainly settles which data type the ground gets. It starts from the type of the source port and
// replaces it with that of the block's output or input where the conditions below hold.
CG::Var* ZVBCGSignal_Impl::getGroundSourceVar(const SignalBase& signal, const vqPort* source) const {
  const VQBlock* sourceBlock = source->getBlock();
  DTypeId type = source->getDataType();
  // For a ground or removed block, `port_` is tried as an output port. If there is no such port or
  // it has no type, the type of the signal is used.
  if (block_->getBlockType() == VQ_GROUND_BLOCK || block_->isRemoved()) {
    type = port_ < block_->getGrNumOutputPorts() ? block_->getOutputPort(port_)->getDataType() : VQ_NO_DTYPE_ID;
    if (type == VQ_NO_DTYPE_ID)
      type = signal.getDataTypeId();
  } else if (ZVBCGTest::getBlockGeneratesCode(sourceBlock) && port_ < block_->getGrNumInputPorts() &&
             (sourceBlock->getBlockType() != VQ_GROUND_BLOCK || type == VQ_NO_DTYPE_ID)) {
    // Here the reading input decides the type. A ground block that has a data type of its own does
    // not get here and keeps it.
    const vqPort* input = block_->getInputPort(port_);
    type = input->getDataType();
    // The ground of an element of a bus that has no storage is of the element's type, so it covers what the input
    // reads of that element rather than the bus's own count of elements.
    if (const std::int64_t span = std::max<std::int64_t>(signal.getStartIdx(), 0) + signal.getRegionLen();
        signal.getBusSelElIdx() != -1 && span >= 1 && type >= 0) {
      // The span runs from the start of the element, so a region with start 2 and length 3 needs 5
      // elements; with only 3, its offset would reach past the end. A negative start counts as 0.
      const VqDims dims = VqDims::vector(span);
      return ZVBCGTypeVQ::getGroundVar(sourceBlock->getGrBlockDiagram()->getDataTypeTable(), span, input->isComplex(),
                                       &dims, type);
    }
  }
  return ZVBCGTypeVQ::getGroundBlockVar(sourceBlock, source->getIndex(), type);
}

CG::Var* ZVBCGSignal_Impl::getBlockOutputVar(const vqPort* source) const {
  // The signal of an output is that of the memory it lies in, which a subsystem's output, holding no block I/O of its
  // own, borrows from the memory-layout block that it feeds: such an output has no variable.
  if (source->getBufferIndex() < 0)
    return nullptr;
  return ctx_->getModelingElementVarFacade()->getBlockOutputCGVarByIndex(source->getBufferIndex());
}

// True only if the caller allows expression variables, the port is marked as an expression, and
// the block is the first instance, is not in both the net list and the IR, and is not inlined by
// the compiler. If one of these fails, `getVarForSignalType` takes the block output variable
// instead.
bool ZVBCGSignal_Impl::isExpression(const vqPort* source) const {
  const VQBlock* block = source->getBlock();
  return option_ == VQCG::ExprOutputVarOpt::Allow && !gcb_InNetListAndIR(block) && source->isOutputExpression() &&
         !VQCG::getPGTBlockInlineUsingCompiler(block) && gcg_FirstInstanceBlock(block) == block;
}

CG::Var* ZVBCGSignal_Impl::getExprOutputVar(const vqPort* source, bool isFolded) const {
  // There is one variable per port. The first call creates it, and later calls get the same one
  // whatever they pass for `isFolded`.
  if (CG::Var* kept = ctx_->getVarForExprOutputPort(source))
    return kept;

  const VQBlock* block = source->getBlock();
  const int port = source->getIndex();
  const ZVBCGIndex::ZVBCG_BlockIndex index = ZVBCGIndex::GetZVBBlockIndex(block);
  const bool isLocal = VQCG::getPGTBlockInterfaceV3Enabled(block);
  // System 3, block 7 and port 0 give the name "expr_3_7_0".
  CG::Var* var = cg_var_create(isLocal ? ctx_->getLocalVarScope() : ctx_->getVequorGlobalVarScope(),
                               ZVBCGTypeVQ::getBlockOutputType(block, port, IS_FLAT::Yes),
                               fmt::format("expr_{}_{}_{}", index.systemIdx, index.blockIdx, port));
  const ZvbCgVarTypeEnum expressionKind = isFolded ? ZVB_CG_FOLDED_EXPR_VAR : ZVB_CG_EXPR_VAR;
  // `isFolded` affects the tag of a global variable only; a local one is tagged as local block I/O
  // either way.
  zvbCreateVarTag3(var, isLocal ? ZVB_CG_LOCAL_BLOCKIO_VAR : expressionKind, index.systemIdx, index.blockIdx);
  // Without this entry the next request for the port would create a second variable under the same
  // name.
  ctx_->setVarForExprOutputPort(block->getOutputPort(port), var);
  return var;
}

// Returns the variable to read and its width. If no element is selected, `var` is null or it is
// not a bus, `var` comes back unchanged with the width of the signal. Otherwise a new connector
// variable is made on every call, with the width of the element.
ZVBCGSignal_Impl::Source ZVBCGSignal_Impl::selectBusElement(CG::Var* var, const SignalBase& signal,
                                                            const VQBlock* sourceBlock) {
  const std::int64_t element = signal.getBusSelElIdx();
  if (element == -1 || !var)
    return {var, signal.getWidth()};
  const CG::MatrixType* array = CG::MatrixType::cast(var->type());
  // For an array of buses the structure is the base type of the matrix.
  const CG::StructType* structure = CG::StructType::cast(array ? array->base() : var->type());
  // A complex number may also be represented as a structure, but it has no bus elements to select.
  if (!structure || structure->isComplex())
    return {var, signal.getWidth()};

  const VQRootBD* root = sourceBlock->getGrBlockDiagram();
  ZVBContext* ctx = root->getZVBContext();
  const VQTypeSys::DFSElementAccess bus(root->getDataTypeTable(), signal.getDataTypeId());
  BusElementConnector::Path path;
  // The path holds the name and index of each step from the bus down to the element, which is how
  // the connector finds it inside `var`.
  for (const VQTypeSys::BusPathStep& step : bus.getPath(element, /*isArrayOfBuses=*/array != nullptr))
    path.emplace_back(step.name, step.index);

  // The element type is requested as flat unless the context keeps matrix dimensions.
  CG::Type* type = ZVBCGTypeVQ::getBusDFSElementType(root->getCompBd(), signal.getDataTypeId(), element,
                                                     optionIf<IS_FLAT>(!ctx->keepsMatrixDimensions()));
  CG::Var* elementVar = cg_var_create(ctx->getVequorGlobalVarScope(), type, "");
  ctx->addDataConnector(elementVar, std::make_unique<BusElementConnector>(var, std::move(path)));
  zvbCreateVarTag(elementVar, ZVB_CG_CONNECTOR_VAR);
  return {elementVar, bus.getWidth(element)};
}

// Attaches the constant value of the input to `var`, or to the variable behind it. Does nothing if
// `var` has a value already or the input has no constant value.
void ZVBCGSignal_Impl::setInputConstValue(CG::Var* var) const {
  if (getCGVarCGValue(var))
    return;
  const CG::Value* value = ZVBCGTypeVQ::getBlockInPortCGValue(block_, port_);
  if (!value)
    return;

  const DataConnector* connector = ctx_->getDataConnector(var);
  // A connector that passes on its whole source has the same contents as the source, so the
  // constant goes to the source. With other connectors it stays on `var`, since the source holds
  // more or other data.
  CG::Var* target = connector && connector->getKind() == DataConnector::Kind::Whole ? connector->getSrcVar() : var;
  // In execution based on the VM, a value that the source already has is not overwritten.
  if (!ctx_->vmBasedExecution() || !getCGVarCGValue(target))
    setCGVarCGValue(target, value);
  // A constant needs definite sizes, so symbolic dimensions end in a diagnostic. The port is
  // counted from 1 in the message.
  if (ctx_->useDimensionSymbols() && CG::TypeTools::containsSymbolicDims(target->type()))
    block_->CreateDiagnosticAndThrow(
        Vequor::SymbolicDims::SymbolicSizeForConstBlockInput(block_->getFullPath(), port_ + 1));
  target->setConstant(CG::ConstFactory(target->ctx(), target->scope()).createConst(value));
}

// Ground signals are always considered, outputs of constant blocks only if the context folds
// constant inputs. For other signals nothing happens.
void ZVBCGSignal_Impl::setConstValueForSignal(const SignalBase& signal, CG::Var* var) const {
  if (signal.getSignalType() == SignalTypeEnum::GROUND_SIGNAL ||
      (ctx_->foldsConstantInputs() && signal.getSignalType() == SignalTypeEnum::CONSTANT_BLOCK_OUTPUT_SIGNAL))
    setInputConstValue(var);
}

// Creates the variable of the input and hands the connector over to the context. Without a type
// for the input the result is null and the connector is discarded.
CG::Var* ZVBCGSignal_Impl::createInputVar(std::unique_ptr<DataConnector> connector) const {
  CG::Type* type = ZVBCGTest::getInputPortCGType(block_, port_);
  if (!type)
    return nullptr;
  CG::Var* var =
      isInSimulationCode(block_)
          ? cg_var_create(ctx_->getVequorGlobalVarZVBCGScope(), type,
                          fmt::format("B{}_U{}", gcg_BlockParentNode(block_)->getCompInfo()->positionOf(block_), port_))
          : cg_var_create(ctx_->getZVBCGGlobalDataScope(), type,
                          fmt::format("{}_U{}", getZVBIdentifier(block_), port_));
  zvbCreateVarTag(var, ZVB_CG_CONNECTOR_VAR);
  ctx_->addDataConnector(var, std::move(connector));
  return var;
}

// The order matters: both shortcuts return a variable that exists already, and only if neither
// applies is the signal taken apart and a connector considered.
CG::Var* ZVBCGSignal_Impl::resolveInputVar() const {
  if (isInSimulationCode(block_))
    if (CG::Var* parentInput = VqGrClasses::GetVQContext()->ctx_isInportConnectedToParentInport(block_, port_))
      return parentInput;
  if (const ZVBCGTest::SourceOutput source = ZVBCGTest::bUseBlockOutputVar(block_, port_))
    return resolveDirectOutput(source.block, source.port);

  const VQCG::SourceSignal signal(system_, block_, port_);
  const VQCG::SourceSignal::Pieces& pieces = signal.getSignalList();
  const VqeActSrcs actSrcs = vqeGetActSrcs(block_, port_);
  // Pieces and sources are matched by position. A single piece may be able to use its source
  // variable directly, while several need an `InputConnector` to join them.
  return pieces.size() == 1 ? resolveOnePiece(*pieces.front(), actSrcs.front()) : resolvePieces(pieces, actSrcs);
}

CG::Var* ZVBCGSignal_Impl::resolveDirectOutput(const VQBlock* sourceBlock, int sourcePort) const {
  // From outside, a subsystem of simulation code is a single block.
  if (isInSimulationCode(sourceBlock)) {
    // If the first bounded source is the subsystem around the source block, the subsystem and its
    // port take the place of the inner block, whose own output is not used then.
    const VqeActSrc& bounded = vqeGetBoundedSrcs(block_, port_).front();
    if (bounded.getBlock() == sourceBlock->getNonVirtualParent()) {
      sourceBlock = bounded.getBlock();
      sourcePort = bounded.getPort();
    }
  }
  ZVBBlock* source = ctx_->getZVBBlockForVQBlock(sourceBlock);
  CG::Var* var = source ? source->getOutputVar(sourcePort) : nullptr;
  // Constants are attached on this path only when folding is on, since the signal's kind is not
  // examined here.
  if (var && ctx_->foldsConstantInputs())
    setInputConstValue(var);
  return var;
}

// If the source variable already has the type of the input, it can be used nearly as it is.
// Otherwise the input gets its own variable, connected to the whole source or to a part of it.
CG::Var* ZVBCGSignal_Impl::resolveOnePiece(const SignalBase& piece, const VqeActSrc& actSrc) const {
  CG::Var* mdlVar = getVarForSignalType(piece, actSrc.getOutputPort());
  VQ_ASSERT(nullptr != mdlVar);
  if (cg_type_equals_type(mdlVar->type(), ZVBCGTest::getInputPortCGType(block_, port_))) {
    CG::Var* var = resolveSameType(piece, mdlVar);
    setConstValueForSignal(piece, mdlVar);
    return var;
  }

  const Source source = selectBusElement(mdlVar, piece, actSrc.getBlock());
  // With a source width of 4, start 0 and length 4 read the whole, while start 0 and length 2 read
  // a part. A negative start is treated like 0.
  const bool isWhole = piece.getStartIdx() <= 0 && source.width == piece.getRegionLen();
  CG::Var* var = createInputVar(isWhole ? std::make_unique<DataConnector>(source.var, getSourceRanges(piece))
                                        : connectPart(piece, source.var));
  // The constant belongs to the input. On a source that is read only in part it would describe the
  // wrong extent, so it is set for a whole source or a ground signal.
  if (isWhole || piece.getSignalType() == SignalTypeEnum::GROUND_SIGNAL)
    setConstValueForSignal(piece, source.var);
  return var;
}

/// A connector is only needed to carry the design ranges.
CG::Var* ZVBCGSignal_Impl::resolveSameType(const SignalBase& piece, CG::Var* mdlVar) const {
  if (DataConnector* connector = ctx_->getDataConnector(mdlVar)) {
    // Ranges that the connector already has are kept; a later reader of the same variable does not
    // replace them.
    if (connector->getRanges().empty())
      connector->setRanges(getSourceRanges(piece));
    return mdlVar;
  }
  RangeList ranges = getSourceRanges(piece);
  // Without ranges, or if the input variable cannot be created, the source variable itself is the
  // result.
  CG::Var* var = ranges.empty() ? nullptr : createInputVar(std::make_unique<DataConnector>(mdlVar, std::move(ranges)));
  return var ? var : mdlVar;
}

// Describes a part by plain numbers, or by symbolic sizes if the input has symbolic dimensions. A
// part of at most one element needs no symbolic width.
std::unique_ptr<DataConnector> ZVBCGSignal_Impl::connectPart(const SignalBase& piece, CG::Var* mdlVar) const {
  const int symbolicDimsId = block_->getInputPort(port_)->getSymbolicDimsId();
  if (piece.getRegionLen() <= 1 || !vqcomp::isSymbolicDimsId(symbolicDimsId))
    return std::make_unique<OutputConnector>(mdlVar, vq::narrowSize(piece.getStartIdx()),
                                             vq::narrowSize(piece.getRegionLen()), getSourceRanges(piece));

  VQTypeSys::SymbolicDimsTable* table = block_->getGrBlockDiagram()->getSymbolicDimsTable();
  const VQTypeSys::SymbolicDims start = SymbolicDimsVQSizeValue(table, piece.getStartIdx());
  const VQTypeSys::SymbolicDims width = table->getSymbolicDims(symbolicDimsId).getSize();
  // The last index is inclusive, hence the minus one: start 2 and a symbolic width N give N + 1.
  const VQTypeSys::SymbolicDims last = start + width - SymbolicDimsVQSizeValue(table, 1);
  return std::make_unique<SymbolicOutputConnector>(mdlVar, SymbolicDim2SymbolicSize(start),
                                                   SymbolicDim2SymbolicSize(width), SymbolicDim2SymbolicSize(last),
                                                   getSourceRanges(piece));
}

// Joins the pieces in order into one connector. Elements are filled in by index, so the connector
// is created with the number of pieces up front.
CG::Var* ZVBCGSignal_Impl::resolvePieces(const VQCG::SourceSignal::Pieces& pieces, VqeActSrcs actSrcs) const {
  auto connector = std::make_unique<InputConnector>(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const SignalBase& piece = *pieces[i];
    CG::Var* mdlVar = getVarForSignalType(piece, actSrcs[i].getOutputPort());
    VQ_ASSERT(nullptr != mdlVar);
    // Must come after the assertion, because a null variable would pass through this call
    // unnoticed.
    mdlVar = selectBusElement(mdlVar, piece, actSrcs[i].getBlock()).var;
    setConstValueForSignal(piece, mdlVar);

    // Without an array selection the piece is taken from index 0 with its full size, and its start
    // and length are not used as an offset.
    const bool isPart = piece.hasArraySelection();
    connector->elements[i] = {mdlVar, getSourceRanges(piece), isPart ? vq::narrowSize(piece.getStartIdx()) : 0,
                              isPart ? vq::narrowSize(piece.getRegionLen()) : sizeOfWholePiece(piece, mdlVar)};
  }
  return createInputVar(std::move(connector));
}

// A variable that is not a matrix counts as one element. For a matrix with fixed dimensions the
// region length is used if the context asks for that and the length is not negative; otherwise the
// size comes from the type and may be symbolic.
CG::SymbolicSize ZVBCGSignal_Impl::sizeOfWholePiece(const SignalBase& piece, const CG::Var* mdlVar) const {
  const CG::MatrixType* matrix = CG::MatrixType::cast(mdlVar->type());
  if (!matrix)
    return 1;
  if (!matrix->hasSymbolicDimensions() && ctx_->sizesInputsByRegion() && piece.getRegionLen() >= 0)
    return vq::narrowSize(piece.getRegionLen());
  return matrix->symbolicNumElements();
}

} // namespace ZVBCG
