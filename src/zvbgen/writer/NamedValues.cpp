// The C entry points through which a B-function writes named values and shapes its run-time parameters.

#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "records/NumberText.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Sizes.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/writer/BlockWriters.h"
#include "vqcg_impl/writer/TypedValues.h"

namespace {

/// The two parts of a `dataType` argument.
struct PackedType {
  // Splits the argument by bits: those below `BD_WRITE_COMPLEX` are the type id, which is then
  // resolved through aliases, and the flag itself marks complex data. This works only while the
  // flag is a single bit above all type ids. If it were 16, 19 would mean type 3, complex.
  PackedType(const BdWriteInfo* wrInfo, int dataType)
      : type(DtGetDataTypeIdAliasedThruTo(wrInfo->getCurrentBlock()->getGrBlockDiagram()->getDataTypeTable(),
                                          dataType & (BD_WRITE_COMPLEX - 1))),
        isComplex((dataType & BD_WRITE_COMPLEX) != 0) {}

  // Relies on the numeric order of the kinds. Those before `BD_WRITE_DTYPE_NUM` have no typed
  // form, so they are accepted only with real doubles.
  bool suits(int kind) const {
    return kind >= BD_WRITE_STR && kind <= BD_WRITE_DTYPE_SPLIT_2DMAT &&
           (kind >= BD_WRITE_DTYPE_NUM || (type == VQ_DOUBLE && !isComplex));
  }

  DTypeId type;
  bool isComplex;
};

bool isVectorKind(int kind) {
  return kind == BD_WRITE_VECT || kind == BD_WRITE_DTYPE_VECT || kind == BD_WRITE_DTYPE_SPLIT_VECT;
}

bool isMatrixKind(int kind) {
  return kind == BD_WRITE_2DMAT || kind == BD_WRITE_DTYPE_2DMAT || kind == BD_WRITE_DTYPE_SPLIT_2DMAT;
}

resource_core::BaseMsgID invalidKindMessage(const VQBlock* block) {
  return Vequor::Engine::BdWriteInvBlockParamType(BFcnGetFcnName(block), block->getFullPath());
}

// Throws on a kind or type it cannot write, so it has to run under `catchDiagnostic`. Vectors,
// matrices and numbers return early, which leaves only the text kinds for the end.
void writeNamedValue(BdWriteInfo* wrInfo, int kind, const char* name, const void* value, PackedType packed, int nRows,
                     int nCols) {
  vqs::writer::blockDiagram* wr = wrInfo->getWriter();
  zvb::writer::detail::checkWriterAndParamName(wr);
  if (!packed.suits(kind))
    vq::throwError(invalidKindMessage(wrInfo->getCurrentBlock()));

  // For the split kinds, which come last in the order, `value` points to two pointers, first the
  // real and then the imaginary part. For the others it is the data itself, and `im` stays null.
  const bool isSplit = kind >= BD_WRITE_DTYPE_SPLIT_VECT;
  const void* re = isSplit ? static_cast<const void* const*>(value)[0] : value;
  const void* im = isSplit ? static_cast<const void* const*>(value)[1] : nullptr;
  if (isVectorKind(kind))
    return deprecated::wrDataTypeVectParam(wrInfo, name, re, im, nRows, packed.type, packed.isComplex);
  if (isMatrixKind(kind))
    return deprecated::wrDataType2dMatrix(wrInfo, name, re, im, nRows, nCols, packed.type, packed.isComplex);

  if (kind == BD_WRITE_NUM || kind == BD_WRITE_DTYPE_NUM) {
    // Complex data is accepted for vectors and matrices but refused for a single number.
    if (packed.isComplex)
      vq::throwError(Vequor::Engine::BdWriteParamInvComplexSig(name));
    return wr->wrUnquotedParam(name, BdDataType(value, 0, packed.type, zvb::writer::detail::getCurrentBlock(wrInfo)));
  }

  // From here on `value` must be a null-terminated text.
  const std::string_view text = static_cast<const char*>(value);
  // A string vector arrives as finished text, and `nRows` only states its length.
  if (kind == BD_WRITE_VECT_STR)
    wr->wrVector(name, nRows, text);
  else if (kind == BD_WRITE_QSTR || vqs::writer::NeedsQuotes(text))
    wr->wrStringParam(name, text);
  else
    wr->wrUnquotedParam(name, text);
}

/// Dimensions of the right rank are kept.
vqsvDiagnosticImpl* setRunTimeParamDims(vqParam* rtp, DimsInfo dims) {
  // The flag is set even where the dimensions stay. A 3x2 parameter described as 2x3 remains 3x2,
  // because only a differing rank leads to new ones.
  rtp->getPrmDataAttribs()->outputAsMatrix = dims.numDims() == 2;
  return gsp_dims(rtp).numDims() == dims.numDims() ? nullptr : ssp_dims(rtp, std::move(dims));
}

vqsvDiagnosticImpl* describeRunTimeParam(const VQBlock* block, int index, int kind, const char* paramName,
                                         PackedType packed, int nRows, int nCols) {
  if (!CheckForBuiltInDataType(packed.type))
    return vqsvCreateDiagnostic(Vequor::Engine::BdWriteParamNonBuiltInDType(paramName));
  vqParam* rtPrm = block->getCompRTP(index);
  if (!rtPrm)
    return vqsvCreateDiagnostic(Vequor::Engine::BdWriteNoSuchBlockParam(paramName, block->getFullPath()));

  // The name is set before the kind is checked, so it remains in place even if the call then
  // fails.
  rtPrm->getPrmDataAttribs()->name = paramName;
  // One factor is widened first, so that the product is formed in 64 bits and cannot overflow
  // `int`.
  VQ_ASSERT_MSG(gsp_width(rtPrm) == std::int64_t{nRows} * nCols, "static_cast<int>(gsp_width(rtPrm)) == nRows * nCols");
  // Numbers and texts may be valid kinds for writing, but a run-time parameter can only be
  // described as a vector or matrix.
  if (!packed.suits(kind) || !(isVectorKind(kind) || isMatrixKind(kind)))
    return vqsvCreateDiagnostic(invalidKindMessage(block));
  if (isMatrixKind(kind))
    return setRunTimeParamDims(rtPrm, DimsInfo({vq::widenSize(nRows), vq::widenSize(nCols)}));
  VQ_ASSERT(nCols <= 1);
  return setRunTimeParamDims(rtPrm, DimsInfo::vector(nRows));
}

} // namespace

int ExportedBdWriteStr(void* wrInfo, const char* text) {
  const auto* context = static_cast<BdWriteInfo*>(wrInfo);
  // Returns 1 for success and 0 for failure. With `mDontWrite` set, nothing is written and the
  // call counts as successful.
  return context->mDontWrite || !vq::catchDiagnostic([&] { vqs::writer::wrString(context->getWriter(), text); });
}

int ExportedBdWriteNameValuePair(void* wrInfo, int kind, const char* name, const void* value, int dataType, int nRows,
                                 int nCols) {
  auto* context = static_cast<BdWriteInfo*>(wrInfo);
  // The type is unpacked before `mDontWrite` is looked at, so a current block is needed even when
  // nothing is written.
  const PackedType packed(context, dataType);
  if (context->mDontWrite)
    return 1;
  // Errors are thrown further down and stopped here, since callers of this C interface expect a
  // return code. The failure is reported as a warning and the result is 0.
  vqsvDiagnosticImpl* failure =
      vq::catchDiagnostic([&] { writeNamedValue(context, kind, name, value, packed, nRows, nCols); });
  vqsvReportAsWarning(failure);
  return !failure;
}

int ExportedBdWriteBlockParam(void* wrInfo, int kind, const char* paramName, const char*, const void*, int dataType,
                              int nRows, int nCols) {
  auto* context = static_cast<BdWriteInfo*>(wrInfo);
  // The index advances with every call, also a failing one. Calls must therefore come in the order
  // of the block's run-time parameters, one for each.
  return !describeRunTimeParam(context->getCurrentBlock(), context->mRunTimeParamIndex++, kind, paramName,
                               PackedType(context, dataType), nRows, nCols);
}
