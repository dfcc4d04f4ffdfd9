// The writing context of a record file, and what a block's own writer can ask of it.

#include "vqcg_impl/writer/BdWriteInfo.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/VqArray.h"
#include "engine/parameters/vqParam.h"
#include "numeric/Array.h"
#include "records/DataRefTable.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/writer/BlockWriters.h"
#include "vqcg_impl/writer/DataReferences.h"
#include "vqcg_impl/writer/TypedValues.h"
#include "zvbgen/systems/CodeGenWriter.h"

namespace {

class VqZVBDataRefWriter final : public vqsZVBDataRefWriter {
public:
  explicit VqZVBDataRefWriter(const VQRootBD* bd) : bd_(bd) { VQ_ASSERT(bd != nullptr); }

  // A missing array, a diagram that writes no data references, and values neither finite numeric
  // nor logical are ruled out first. After that more than two dimensions suffice: a 2x2x2 array
  // becomes a reference whatever its size, a 10x10 one just if its 100 elements and its type pass
  // the diagram's test.
  bool shouldWriteAsDataRef(const krArray* value) const override {
    if (!value || !vqeWriteDataRefsZVBFile(bd_) || !(krIsFiniteNumericArray(value) || krIsLogical(value)))
      return false;
    return value->getDimensions().size() > 2 ||
           vqeWriteThisDataRefToZVBFile(bd_, value->getNumberOfElements(),
                                        utGetDTypeIdFromKrArray_BuiltinAnd64Bit(value, bd_));
  }

  // To be called just for a value that shouldWriteAsDataRef() accepts.
  int addDataRef(const krArray* value) override {
    VQ_ASSERT(shouldWriteAsDataRef(value));
    return vqeAddSharedBdWriteKrArrayDataRef(bd_, value);
  }

private:
  const VQRootBD* bd_;
};

DWorkOrigin workVectorNamed(const std::string& vectorName) {
  VQ_ASSERT(vectorName == "IWork" || vectorName == "RWork" || vectorName == "PWork");
  // PWork is what remains after the two comparisons, which relies on the assertion above.
  return vectorName == "IWork" ? DWorkOrigin::IWork : vectorName == "RWork" ? DWorkOrigin::RWork : DWorkOrigin::PWork;
}

vqsvDiagnosticImpl* writeASTLeafNode(vqs::writer::blockDiagram* writer, std::string_view op, const vqParam* prm) {
  return vq::catchDiagnostic([&] {
    writer->wrElement("ASTNode", [&] {
      writer->wrUnquotedParam("IsNonTerminal", vqs::writer::BoolToString::OneZero(false));
      writer->wrUnquotedParam("Op", op);
      writer->wrIntegerParam("ModelParameterIdx", vqGetParamTableIdx(prm));
    });
  });
}

// Marks the block as writing its own record for the lifetime of the object. The earlier state is
// put back, not simply false, so a nested scope on the same block does not clear the mark of the
// outer one.
class OwnRecordScope {
public:
  explicit OwnRecordScope(VQBlock* block) : block_(block), wasWriting_(block->isWritingOwnRecord()) {
    block->setWritingOwnRecord(true);
  }
  ~OwnRecordScope() { block_->setWritingOwnRecord(wasWriting_); }

private:
  VQBlock* block_;
  bool wasWriting_;
};

} // namespace

void BdWriteInfo::openZVBFile(const VQRootBD* bd, std::ostream& out) {
  mWriter = vqs::writer::blockDiagram::createZVB(out, std::make_unique<VqZVBDataRefWriter>(bd));
  mRootBD = bd;
}

vqs::writer::blockDiagram* BdWriteInfo::getWriter() const {
  VQ_ASSERT(mWriter != nullptr);
  return mWriter.get();
}

void BdWriteInfo::writeTypedVectorParam(std::string_view name, const void* data, int width, DTypeId type) {
  deprecated::wrDataTypeVectParam(this, name, data, /*im=*/nullptr, width, type);
}

// Lays the named parts of one work vector end to end. Widths 2, 3 and 1 give the start indexes 0,
// 2 and 5; the sum, 6, must equal the width the current block has for that vector. BlockZVB() sets
// that block, so the call belongs within a block's own writer.
void BdWriteInfo::writeWorkVectorDefines(const std::string& vectorName, const std::vector<WorkVectorDefine>& defines) {
  const DWorkOrigin vector = workVectorNamed(vectorName);
  vqs::writer::blockDiagram* writer = getWriter();
  writer->wrIntegerParam("Num" + vectorName + "Defines", defines.size());

  std::int64_t startIndex = 0;
  for (const WorkVectorDefine& define : defines) {
    writer->wrElement(vectorName + "Define", [&] {
      writer->wrStringParam("Name", define.name);
      writer->wrIntegerParam("Width", define.width);
      writer->wrIntegerParam("StartIndex", startIndex);
    });
    startIndex += define.width;
  }
  VQ_ASSERT_MSG(startIndex == mCurrentBlock->getCompWorkVectorWidth(vector),
                R"((vectorName == "RWork" && startIndex == block->getCompNumRWork()) || )"
                R"((vectorName == "IWork" && startIndex == block->getCompNumIWork()) || )"
                R"((vectorName == "PWork" && startIndex == block->getCompNumPWork()))");
}

void zvb::writer::detail::checkWriterAndParamName(const vqs::writer::blockDiagram* wr) {
  VQ_ASSERT(wr->getIsZVB());
}

const VQRootBD* zvb::writer::detail::getCurrentBlock(const BdWriteInfo* wrInfo) {
  VQ_ASSERT(wrInfo != nullptr);
  return wrInfo->getCurrentBlock() ? wrInfo->getCurrentBlock()->getGrBlockDiagram() : nullptr;
}

bool HasZVBFcn(const VQBlock* block) {
  return static_cast<bool>(block->getOwnRecordWriter());
}

// mCurrentBlock has to be set before the writers run, as writeWorkVectorDefines() and BdWriteAST()
// read it, and it stays set afterwards. An error thrown by either writer comes back as a
// diagnostic, and the scope restores the block's mark in that case too.
vqsvDiagnosticImpl* BlockZVB(VQBlock* block, BdWriteInfo* wrInfo) {
  wrInfo->mCurrentBlock = block;
  const OwnRecordScope scope(block);
  // A block of the library's own classes writes through its override; an engine block through the writer it has.
  return vq::catchDiagnostic([&] {
    block->ZVB(wrInfo);
    if (HasZVBFcn(block))
      block->getOwnRecordWriter()(*wrInfo);
  });
}

vqsvDiagnosticImpl* BdWriteAST(BdWriteInfo* wrInfo, const vqParam* prm) {
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  VQ_ASSERT(wrInfo->getCurrentBlock() != nullptr);
  const PrmTuningMode mode = gbd_PrmTuningMode(wrInfo->getCurrentBlock()->getGrBlockDiagram());
  // Comes before the look at the mode: a calculated parameter is a VQ_CALCULATED leaf in every
  // tuning mode.
  if (prm->getBfcnSizesPrm() || gsp_isCalculated(prm))
    return writeASTLeafNode(writer, "VQ_CALCULATED", prm);
  // With DialogOnly the leaf is VQ_NOT_INLINED even if the parameter maps to interfaced variables.
  // In the other modes a parameter without that mapping becomes a leaf, and one that has it goes
  // on to the tree below.
  if (mode == PrmTuningMode::DialogOnly || !prm->getMapsToInterfacedVars())
    return writeASTLeafNode(writer, mode == PrmTuningMode::Inlined ? "VQ_INLINED" : "VQ_NOT_INLINED", prm);

  VQCG::CodeGenWriter treeWriter(writer);
  return BdWriteASTInlinePrmsON(treeWriter, vqGetEvaledDlgParamFromRTParam(prm)->getEDPParamMap());
}
