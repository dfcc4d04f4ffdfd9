// The IR variables of the inputs and outputs of a block.
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/events/CompileEvents.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/TypeTools.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/signals/DesignRanges.h"
#include "vqcg_impl/writer/RunData.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"
#include "zvbcg/signals/ZVBCGSignal_Impl.h"

#include <fmt/format.h>

namespace ZVBCG {
namespace {

/// One source region of an input.
struct InputRegion {
  const vqPort* input;
  // A reference, like `piece`: both point into lists held by the function that builds the region,
  // so a region must not be kept after that function returns.
  const VqeActSrc& actSrc;
  const VQCG::SignalBase& piece;
  // Position among the pieces of the input. It becomes the `_R` suffix of the variable's name and
  // so tells the regions of one input apart.
  int index;
};

// Combines two sources of information: the element type comes from the data type of the source,
// the dimensions from `sourceVar` if that is a matrix. A null element type is handed back as null,
// which the assertion in `createRegionVar` catches.
CG::Type* typeOfWholeSource(const VQBlock* block, const VqeActSrc& actSrc, const CG::Var* sourceVar) {
  const DataTypeTable* table = block->getGrBlockDiagram()->getDataTypeTable();
  DTypeId id = actSrc.getDataTypeId();
  // For a dynamic matrix the contained type is the one that describes an element; the shape is
  // taken from `sourceVar` further down.
  if (DtIsDynamicMatrixType(table, id))
    id = DtGetContainedDataType(table, id);
  CG::Type* element = createCGTypeFromVQType(block, id, actSrc.isComplexSignal(), IS_FLAT::No);
  // The characters of a string are no elements of the signal.
  if (element && element->kind() != CG::TypeKind::String && CG::MatrixType::isa(sourceVar->type()))
    return CG::TypeTools::replaceBase(sourceVar->type(), element);
  return element;
}

// Keeps the shape of the source if the region covers all of it, and otherwise builds a new type
// from the region's length. With a width of 4, start 0 and length 4 keep the shape, while start 1
// and length 2 give a type of width 2.
CG::Type* typeOfRegion(const InputRegion& region, const CG::Var* sourceVar) {
  const VQBlock* block = region.input->getBlock();
  const VQCG::SignalBase& piece = region.piece;
  const bool hasType = region.actSrc.getDataTypeId() != VQ_NO_DTYPE_ID;
  if (hasType && piece.getBusSelElIdx() == -1 && piece.getStartIdx() == 0 && piece.getRegionLen() == piece.getWidth())
    return typeOfWholeSource(block, region.actSrc, sourceVar);

  // A source without a data type leaves the input port to supply it. Complexity is taken from the
  // same side as the data type, so that the two belong together.
  const DTypeId id = hasType ? region.actSrc.getDataTypeId() : DTypeId(region.input->getDataType());
  VQ_ASSERT_MSG(id != VQ_NO_DTYPE_ID, "VQ_DAUTO != dtId");
  return createCGTypeFromVQTypeAndWidth(block->getGrBlockDiagram(), id, piece.getRegionLen(),
                                        hasType ? region.actSrc.isComplexSignal() : region.input->isComplex(),
                                        IS_FLAT::No);
}

// Ties the run-time sizes of the region to the variable that holds the sizes of the source output.
// Without such a variable the region is left as it is.
void linkSizes(CG::Var* regionVar, const InputRegion& region) {
  CG::Var* dworkVar = getVarDimsDWorkVar(region.input->getBlock(), region.actSrc.getBlock(), region.actSrc.getPort());
  if (!dworkVar)
    return;
  const CG::Type* regionType = regionVar->type();
  // The sizes of a structure must be linked to a structure and those of a plain signal to a plain
  // variable, so the two types have to agree on this.
  VQ_VERIFY(CG::StructType::isa(regionType) == CG::StructType::isa(dworkVar->type()));
  setCGVarDimSizeVar(regionVar, dworkVar);
}

/// Null for a region without a source variable.
CG::Var* createRegionVar(const ZVBCGSignal_Impl& resolver, const InputRegion& region) {
  const VQCG::SignalBase& piece = region.piece;
  CG::Var* sourceVar = resolver.getVarForSignalType(piece, region.actSrc.getOutputPort());
  if (!sourceVar)
    return nullptr;

  const VQBlock* block = region.input->getBlock();
  const VQBlock* sourceBlock = region.actSrc.getBlock();
  ZVBContext* ctx = block->getGrBlockDiagram()->getZVBContext();
  CG::Type* regionType = typeOfRegion(region, sourceVar);
  VQ_ASSERT(nullptr != regionType);
  // The layout has to be settled before the variable is created, because the type is fixed at that
  // point. Types other than matrices need no permutation.
  if (const CG::MatrixType* matrix = CG::MatrixType::cast(regionType); matrix && ctx->isRowMajor())
    regionType = CG::transform::MajorityLoweringTools::lowerMajorityType(
        CG::TypeTools::permuteMatrixType(matrix, CG::MatrixType::Majority::Row));

  CG::Var* var =
      cg_var_create(ctx->getZVBCGGlobalDataScope(), regionType,
                    fmt::format("{}_U{}_R{}", getZVBIdentifier(block), region.input->getIndex(), region.index));
  zvbCreateVarTag(var, ZVB_CG_CONNECTOR_VAR);
  // A removed source block is left out even if its output has variable dimensions, so no sizes are
  // looked up for it.
  if (region.actSrc.hasVarDimsElements() && !sourceBlock->isRemoved())
    linkSizes(var, region);

  // From here on the variable and the width are those of the selected bus element, if there is
  // one. The test for a partial region below must compare with this width and not with that of the
  // whole bus.
  const ZVBCGSignal_Impl::Source source = ZVBCGSignal_Impl::selectBusElement(sourceVar, piece, sourceBlock);
  // With a source width of 6, start 2 and length 3 give an `OutputConnector` with that offset and
  // length. Start 0 and length 6 give a plain `DataConnector`, which also carries the design
  // ranges.
  if (piece.getStartIdx() > 0 || piece.getRegionLen() != source.width)
    ctx->addDataConnector(var, std::make_unique<OutputConnector>(source.var, vq::narrowSize(piece.getStartIdx()),
                                                                 vq::narrowSize(piece.getRegionLen())));
  else
    ctx->addDataConnector(var, std::make_unique<DataConnector>(
                                   source.var, vqcomp::getOutputRange(sourceBlock, region.actSrc.getPort(),
                                                                      piece.getBusSelElIdx(), piece.getDataTypeId())));
  return var;
}

// Calls `makeVar` for the pieces of the input in order and collects the results. Nulls are stored
// too, so a position in the result is also the position of the piece.
template <class MakeVar>
std::vector<CG::Var*> varOfEachRegion(const VQBlock* block, int port, const MakeVar& makeVar) {
  const VQCG::SourceSignal signal(block, port);
  const VqeActSrcs actSrcs = vqeGetActSrcs(block, port);
  std::vector<CG::Var*> vars;
  // The size of `vars` before the push serves as the index, both into `actSrcs` and for the
  // region. Skipping a null result would pair later pieces with the wrong source.
  for (const auto& piece : signal.getSignalList())
    vars.push_back(makeVar(InputRegion{block->getInputPort(port), actSrcs[vars.size()], *piece, vq::count(vars)}));
  return vars;
}

} // namespace

const std::string& getZVBIdentifier(const VQBlock* block) {
  if (const std::string& identifier = gcb_ZVBIdentifier(block); !identifier.empty())
    return identifier;
  // A block of a further instance of a reused system is named in the records by its counterpart.
  const std::string& identifier = gcb_ZVBIdentifier(gcg_FirstInstanceBlock(block));
  VQ_ASSERT_MSG(!identifier.empty(), "nullptr != blk->getBPI()->getCompZVBData()");
  return identifier;
}

// A variable that has no `VarInfo` counts as not being one.
bool isVarGroupVar(const CG::Var* var) {
  const VarInfo* varInfo = findVarInfo(var);
  return varInfo && varInfo->varType == ZVB_CG_VARGROUP_VAR;
}

bool isVarGroupVar(const vqBlockIOBuffer* buffer) {
  return isVarGroupVar(buffer->cgVar);
}

// Callers have to check with `isVarGroupVar` first: a null variable, one without `VarInfo` or one
// of another kind fails an assertion here.
int getVarGroupVarIdx(const CG::Var* var) {
  VQ_ASSERT_MSG(var != nullptr, "aVar != nullptr");
  const VarInfo* varInfo = findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  VQ_ASSERT_MSG(varInfo->varType == ZVB_CG_VARGROUP_VAR, "getZVBCGVarObjectType(aVar) == ZVB_CG_VARGROUP_VAR");
  return varInfo->index;
}

int getVarGroupVarIdx(const vqBlockIOBuffer* buffer) {
  return getVarGroupVarIdx(buffer->cgVar);
}

// First goes from the given output to the block and port that own it, since the sizes are recorded
// there. The result can be null, which `linkSizes` relies on to skip outputs without such a
// variable.
CG::Var* getVarDimsDWorkVar(const VQBlock* block, const VQBlock* sourceBlock, int sourcePort) {
  const VQBlock* owner = getOwnerBlockForOutput(sourceBlock, sourcePort);
  const int ownerPort = getOwnerPortForOutput(sourceBlock, sourcePort);
  // An argument through which `block` reaches the shared DWork takes precedence over the DWork
  // variable itself. A negative index means there is nothing to look up and goes straight to the
  // fallback.
  if (const int dwork = GetVarDimsDWorkIdxOfBlockOutput(owner, ownerPort); dwork >= 0)
    if (CG::Var* argument = ZVBCGTest::sharedDWorkArgVar(block, owner, dwork))
      return argument;
  return getDWorkVarForBlockOutput(owner, ownerPort);
}

CG::Var* getBlockInputPortVar(const VQBlock* block, int port) {
  return ZVBCGSignal_Impl(block, port, VQCG::ExprOutputVarOpt::Allow).resolveInputVar();
}

// The system given here replaces the one derived from the block. It decides whose canonical inputs
// and outputs the signal indices refer to.
CG::Var* getBlockInputPortVar(const bdCompInfo* system, const VQBlock* block, int port) {
  return ZVBCGSignal_Impl(block, port, system, VQCG::ExprOutputVarOpt::Allow).resolveInputVar();
}

// If the input can use a block output directly, the result is that single variable and no
// connector is made. Otherwise there is one entry per region, null where the region has no source
// variable.
std::vector<CG::Var*> getBlockInputVars(const VQBlock* block, int port) {
  if (const ZVBCGTest::SourceOutput source = ZVBCGTest::bUseBlockOutputVar(block, port))
    return {
        block->getGrBlockDiagram()->getZVBContext()->getZVBBlockForVQBlock(source.block)->getOutputVar(source.port)};

  const ZVBCGSignal_Impl resolver(block, port, VQCG::ExprOutputVarOpt::Allow);
  return varOfEachRegion(block, port, [&](const InputRegion& region) { return createRegionVar(resolver, region); });
}

// Gives the variables that the regions read from, without creating a variable for the region
// itself. The offset and length of a region are therefore not expressed in the result; only the
// choice of a bus element is.
std::vector<CG::Var*> getBlockInputModelVars(const VQBlock* block, int port, VQCG::ExprOutputVarOpt option) {
  const ZVBCGSignal_Impl resolver(block, port, option);
  return varOfEachRegion(block, port, [&](const InputRegion& region) -> CG::Var* {
    // Tested before resolving, because resolving a ground signal would ask for a ground variable
    // that is not wanted here.
    if (region.piece.getSignalType() == VQCG::SignalTypeEnum::GROUND_SIGNAL)
      return nullptr;
    CG::Var* var = resolver.getVarForSignalType(region.piece, region.actSrc.getOutputPort());
    return ZVBCGSignal_Impl::selectBusElement(var, region.piece, region.actSrc.getBlock()).var;
  });
}

// Resolves one given source rather than all those of the input. The first piece of its signal is
// used with index 0, so the variable's name ends in `_R0`; `*result` may be set to null.
void getBlockInputVarForActSrc(const VQBlock* block, int port, const VqeActSrc* aActSrc, CG::Var** result,
                               VQCG::ExprOutputVarOpt option) {
  VQ_ASSERT(nullptr != aActSrc);
  // Kept in a named variable because the region below refers to a piece inside its list.
  const VQCG::SourceSignal signal(block, port, aActSrc);
  *result = createRegionVar(ZVBCGSignal_Impl(block, port, option),
                            {block->getInputPort(port), *aActSrc, *signal.getSignalList().front(), 0});
}

// Passes the request on as a compile event, with `result` as the place for the answer. An
// `IException` is turned into a diagnostic and thrown again from that; other exceptions are passed
// to the error report as diagnostics.
void fireBlockInputVarForActSrc(const VQBlock* block, int port, const VqeActSrc* source, CG::Var** result,
                                VQCG::ExprOutputVarOpt option) {
  try {
    fireCompileEvent<VQCGImplEvent::COMP_INP_VAR_FOR_ACTSRC>(block->getCompBd(), block, port, source, result, option);
  } catch (const vq::IException& exception) {
    vqsvThrowIExceptionFromDiagnostic(vqsvCreateDiagnosticFromIException(exception));
  } catch (...) {
    vqsvReportAsError(vqsvCreateDiagnosticFromCatchClause());
  }
}

CG::Var* getBlockOutputPortModelVar(const VQBlock* block, int port, VQCG::ExprOutputVarOpt option) {
  // Canonical outputs belong to the function that the block's node has as its canonical I/O
  // parent, so the lookup and the resolver below both use that system.
  const bdCompInfo* function = gcg_BlockParentNode(block)->getCanIOParent()->getCompInfo();
  const vqPort* output = block->getOutputPort(port);
  if (output->isCanonicalOutput() && function->getCanonicalIO())
    if (const std::optional<ZVB::CanOutputRegion> region = ZVB::findCanOutput(output, function))
      return function->getCanonicalIO()->outputs.at(region->index).var;
  // The output is its own source here, and `port` is an output index. The ground case of the
  // resolver reads it as such for a ground or removed block.
  return ZVBCGSignal_Impl(block, port, function, option).getVarForSignalType(VQCG::ScopedSignal(output), output);
}

} // namespace ZVBCG
