// IR types from a data type and dimensions. Each function chooses the builder, its options and the view of the
// dimensions.
#include "cgmodel/packaging/PackagingHandlers.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/TypeTools.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeBuilderVQ.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>

namespace ZVBCG {
namespace {

/// Flat types describe memory, so they have their padding.
ZVBCGTypeBuilder::Options builderOptions(IS_FLAT flat, UseContainer useContainer = UseContainer::Yes,
                                         CG::Scope* scope = nullptr) {
  // Flat and padded are set from the same argument, so callers that need them to differ must fill
  // in the options themselves.
  return {.flat = flat == IS_FLAT::Yes,
          .padded = flat == IS_FLAT::Yes,
          .useContainer = useContainer == UseContainer::Yes,
          .scope = scope};
}

// The one gate through which numeric dimensions reach the builders. The caller's name is passed in
// so that a failed assertion names the public function. The view keeps a pointer to dims, which
// must therefore outlive it.
ZVBCGMatrixDimsVQ viewOfDims(const char* caller, const VqDims& dims, IsVarDims isVarDims, IS_FLAT flat) {
  VQ_ASSERT_MSG(dims.numDims() > 0, fmt::format("In {}: Cannot handle dynamically sized arrays ", caller));
  VQ_ASSERT_MSG(!dims.isComposite, fmt::format("In {}: Cannot handle discontiguous signals", caller));
  // A flat type loses the variable-size mark: isVarDims Yes with flat Yes gives the same view as
  // isVarDims No.
  return {&dims, isVarDims == IsVarDims::Yes && flat == IS_FLAT::No};
}

// Builds in a context that the caller supplies, which need not be that of the table's diagram.
// Settings are still read from the diagram's own context.
CG::Type* createTypeInForeignContext(const DataTypeTable* table, CG::Ctx* ctx, DTypeId id, const ZVBCGDimsInfo& dims,
                                     bool complex, bool flat, CG::Scope* scope) {
  // Aliases have to be resolved before the test below, or an alias of a plain numeric type would
  // miss the shared scope.
  if (ZVBCGTypeBuilderVQ::getZVBCtx(table)->resolvesAliasTypes())
    id = DtGetDataTypeIdAliasedThruTo(table, id);
  // The plain numeric types are shared by everything in a context.
  if (scope && (id < VQ_FCN_CALL || id == VQ_INTEGER))
    scope = scope->ctx()->globalScope();

  CGJNTypeBuilderVQ builder(table, ctx, builderOptions(optionIf<IS_FLAT>(flat), UseContainer::Yes, scope));
  return builder.getCGTypeFromVQTypeAndDimsInfo(id, dims, complex, /*keepAllDims=*/false, /*preserveDims=*/false);
}

} // namespace

CG::Type* ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(const VQRootBD* root, DTypeId id, const VqDims& dims,
                                                         bool complex, IsVarDims isVarDims, IS_FLAT flat,
                                                         KeepAllDims keepAllDims, PreserveDimensions preserve) {
  // Checked before a builder exists: empty or composite dimensions stop here, so callers with a
  // composite signal must use createCGTypeFromVQTypeAndWidth.
  const ZVBCGMatrixDimsVQ view = viewOfDims(__func__, dims, isVarDims, flat);
  return ZVBCGTypeBuilderVQ(root, builderOptions(flat))
      .getCGTypeFromVQTypeAndDimsInfo(id, view, complex, keepAllDims == KeepAllDims::Yes,
                                      preserve == PreserveDimensions::Yes);
}

CG::Type* ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(const VQRootBD* root, DTypeId id, int symbolicDimsId,
                                                             bool complex, IsVarDims isVarDims, IS_FLAT flat,
                                                             PreserveDimensions preserve) {
  // The sizes come from the table under symbolicDimsId, which the caller must have checked;
  // nothing here tests it.
  VQTypeSys::SymbolicDimsTable* symbols = root->getSymbolicDimsTable();
  // Unlike viewOfDims, this view keeps the variable-size mark for flat types too.
  const ZVBCGSymbolicDims view(symbols, symbolicDimsId, isVarDims == IsVarDims::Yes);
  CG::Type* type = ZVBCGTypeBuilderVQ(root, builderOptions(flat))
                       .getCGTypeFromVQTypeAndDimsInfo(id, view, complex, /*keepAllDims=*/false,
                                                       preserve == PreserveDimensions::Yes);

  // The cast gives null for a type that is not a matrix, and there may be no packaging handler, so
  // each is tested before the symbols are handed over.
  const auto* matrix = CG::MatrixType::cast(type);
  VQCG::FilePackagingTypesHandler* packaging = root->getZVBContext()->getFilePackagingTypesHandler();
  // Tells file packaging which symbols the matrix type depends on. This is done here because the
  // type and the id of its dimensions are both at hand.
  if (matrix && matrix->hasSymbolicDimensions() && packaging)
    packaging->updateSymbolicDimsSymbols(matrix, symbols->getSymbolicDimsSymbols(symbolicDimsId));
  return type;
}

// The answer depends on the options as well as on the two ids, since the builder compares them
// under the given flat and container settings.
bool ZVBCGTypeVQ::getVQTypesEqual(const VQRootBD* root, DTypeId a, DTypeId b, IS_FLAT flat, UseContainer useContainer) {
  return ZVBCGTypeBuilderVQ(root, builderOptions(flat, useContainer)).getVQTypesEqual(a, b);
}

CG::Type* ZVBCGTypeVQ::getStructElementType(const VQRootBD* root, DTypeId structId, int element, IS_FLAT flat,
                                            KeepAllDims keepAllDims, PreserveDimensions preserve) {
  // Either side can ask for preservation: a caller that passes No still gets it if the struct type
  // itself demands it.
  const bool preserveDims = preserve == PreserveDimensions::Yes ||
                            DtGetDataTypeShouldPreserveElemDimensions(root->getDataTypeTable(), structId);
  // The replacement builder is used so that an element whose struct type has a bus registered for
  // it is typed as that bus.
  return VQReplacementTypeBuilder(root, builderOptions(flat))
      .getStructElementCGType(structId, element, keepAllDims == KeepAllDims::Yes, preserveDims);
}

} // namespace ZVBCG

// Here flatness and padding are chosen separately, which builderOptions does not allow. Options
// not named keep their own defaults.
CG::Type* createCGTypeFromVQType(const VQRootBD* root, DTypeId id, bool complex, ZVBCG::IS_FLAT flat,
                                 ZVBCG::Padd padded) {
  return ZVBCG::ZVBCGTypeBuilderVQ(root, {.flat = flat == ZVBCG::IS_FLAT::Yes, .padded = padded == ZVBCG::Padd::Yes})
      .getCGTypeFromVQType(id, complex);
}

// Padding follows flatness, as it does in builderOptions.
CG::Type* createCGTypeFromVQType(const VQBlock* block, DTypeId id, bool complex, ZVBCG::IS_FLAT flat) {
  return createCGTypeFromVQType(block->getGrBlockDiagram(), id, complex, flat,
                                ZVBCG::optionIf<ZVBCG::Padd>(flat == ZVBCG::IS_FLAT::Yes));
}

// Describes the signal by its element count alone, so it also serves composite signals and work
// vectors whose dimensions do not match their width. There is no shape to keep, hence the two
// false arguments.
CG::Type* createCGTypeFromVQTypeAndWidth(const VQRootBD* root, DTypeId id, std::int64_t width, bool complex,
                                         ZVBCG::IS_FLAT flat, ZVBCG::UseContainer useContainer) {
  return ZVBCG::ZVBCGTypeBuilderVQ(root, ZVBCG::builderOptions(flat, useContainer))
      .getCGTypeFromVQTypeAndDimsInfo(id, ZVBCG::ZVBCGFlatDims(width), complex, /*keepAllDims=*/false,
                                      /*preserveDims=*/false);
}

// Starts from an IR type instead of a data type id, so the context's type table has to be told
// about the types involved.
CG::Type* createCGTypeFromCGTypeAndDimsInfo(const VQRootBD* root, CG::Type* element, const VqDims& dims,
                                            ZVBCG::IsVarDims isVarDims, ZVBCG::IS_FLAT flat,
                                            ZVBCG::KeepAllDims keepAllDims, ZVBCG::PreserveDimensions preserve) {
  const ZVBCG::ZVBCGMatrixDimsVQ view = ZVBCG::viewOfDims(__func__, dims, isVarDims, flat);
  ZVBCG::ZVBTypeContext* types = root->getZVBTypeContext();
  // For a matrix element it is the base type that is registered, not the matrix. This happens
  // before the build; the finished type is added after it.
  types->addCGType(CG::MatrixType::isa(element) ? CG::TypeTools::baseType(element) : element);
  CG::Type* type = ZVBCG::ZVBCGTypeBuilderVQ(root, ZVBCG::builderOptions(flat))
                       .getCGTypeFromTypeAndDimsInfo(element, view, keepAllDims == ZVBCG::KeepAllDims::Yes,
                                                     preserve == ZVBCG::PreserveDimensions::Yes);
  types->addCGType(type);
  return type;
}

CG::Type* createCGTypeFromVQDataTypeAndWidthForCGJN(const DataTypeTable* table, CG::Ctx* ctx, DTypeId id, int width,
                                                    bool complex, bool flat, CG::Scope* scope) {
  // The dimension views work with 64-bit sizes, so the int width is converted first.
  return ZVBCG::createTypeInForeignContext(table, ctx, id, ZVBCG::ZVBCGFlatDims(vq::widenSize(width)), complex, flat,
                                           scope);
}

CG::Type* createCGTypeFromVQTypeAndDimsInfoForCGJN(const DataTypeTable* table, CG::Ctx* ctx, DTypeId id,
                                                   const VqDims& dims, bool complex, bool isVarDims, bool flat,
                                                   CG::Scope* scope) {
  // Going through viewOfDims keeps its rules for this entry point as well: dimensions must be
  // present and contiguous, and a flat type is not variable-size.
  const ZVBCG::ZVBCGMatrixDimsVQ view = ZVBCG::viewOfDims(__func__, dims, ZVBCG::optionIf<ZVBCG::IsVarDims>(isVarDims),
                                                          ZVBCG::optionIf<ZVBCG::IS_FLAT>(flat));
  return ZVBCG::createTypeInForeignContext(table, ctx, id, view, complex, flat, scope);
}
