#include "vqcg_impl/blocks/OpaqueBlk.h"

#include "engine/rates/RateUtils.h"
#include "records/RecordWriter.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

namespace {

void writeHasMethod(vqs::writer::blockDiagram* writer, std::string_view method, bool exists) {
  writer->wrUnquotedParam("Has" + std::string(method), vqs::writer::BoolToString::OneZero(exists));
}

std::string_view templateFunctionName(int kind) {
  return ZVBCG::getPGTBlockFcnName(static_cast<VQCG::SystemFcnEnum>(kind));
}

} // namespace

OpaqueBlk::OpaqueBlk() : VQBlock(VQ_OPAQUE_BLOCK, "Opaque") {}

std::unique_ptr<OpaqueBlk> OpaqueBlk::CreateCoreDefaultOpaqueBlk() {
  std::unique_ptr<OpaqueBlk> block(new OpaqueBlk);
  block->setGrName("Opaque");
  return block;
}

std::unique_ptr<OpaqueBlk> OpaqueBlk::Clone() const {
  std::unique_ptr<OpaqueBlk> clone(new OpaqueBlk);
  clone->setGrName(getName());
  clone->record_ = std::make_unique<Record>();
  return clone;
}

OpaqueBlk::Record& OpaqueBlk::record(const VQBlock* block) {
  VQ_ASSERT(block->getBlockType() == VQ_OPAQUE_BLOCK);
  const auto* opaque = dynamic_cast<const OpaqueBlk*>(block);
  Record* opaqueRec = opaque ? opaque->record_.get() : nullptr;
  VQ_ASSERT(opaqueRec != nullptr);
  return *opaqueRec;
}

OpaqueBlk::Entry& OpaqueBlk::contState(const VQBlock* block, int csIdx) {
  VQ_ASSERT_MSG(csIdx > -1 && csIdx < GetNumContStates(block), "csIdx > -1 && csIdx < opaqueRec->numContStates");
  return record(block).contStates[csIdx];
}

OpaqueBlk::Entry& OpaqueBlk::nonSampledZC(const VQBlock* block, int zcIdx) {
  VQ_ASSERT_MSG(zcIdx > -1 && zcIdx < GetNumNSZCs(block), "zcIdx > -1 && zcIdx < opaqueRec->numNSZCs");
  return record(block).nonSampledZCs[zcIdx];
}

OpaqueBlk::Entry& OpaqueBlk::zcEvent(const VQBlock* block, int zcIdx) {
  VQ_ASSERT_MSG(zcIdx > -1 && zcIdx < GetNumZCEs(block), "zcIdx > -1 && zcIdx < opaqueRec->numZCEs");
  return record(block).zcEvents[zcIdx];
}

OpaqueBlk::Entry& OpaqueBlk::blockZcRecord(const VQBlock* block, int BlkZcRecIdx) {
  VQ_ASSERT_MSG(BlkZcRecIdx > -1 && BlkZcRecIdx < GetNumBlkZcRecs(block),
                "BlkZcRecIdx > -1 && BlkZcRecIdx < opaqueRec->numBlkZcRecs");
  return record(block).blockZcRecords[BlkZcRecIdx];
}

vqsvDiagnosticImpl* OpaqueBlk::resize(std::vector<Entry>& entries, int count) {
  entries.clear();
  try {
    entries.resize(std::max(count, 0));
  } catch (const std::bad_alloc&) {
    return vqsvCreateOutOfMemoryDiagnostic();
  }
  return nullptr;
}

vqsvDiagnosticImpl* OpaqueBlk::SetNumContStates(const VQBlock* block, int count) {
  return resize(record(block).contStates, count);
}

vqsvDiagnosticImpl* OpaqueBlk::SetNumNSZCs(const VQBlock* block, int count) {
  return resize(record(block).nonSampledZCs, count);
}

vqsvDiagnosticImpl* OpaqueBlk::SetNumZCEs(const VQBlock* block, int count) {
  return resize(record(block).zcEvents, count);
}

vqsvDiagnosticImpl* OpaqueBlk::SetNumBlkZcRecs(const VQBlock* block, int count) {
  return resize(record(block).blockZcRecords, count);
}

void OpaqueBlk::SetBlockMethodeExists(const VQBlock* block, int fcnType) {
  Record& opaqueRec = record(block);
  VQ_ASSERT_MSG(fcnType >= 0 && fcnType < VQCG::NUM_SYSTEM_FCNS,
                "fcnType > VQCG::INVALID_FCN && fcnType < VQCG::NUM_SYSFCN_TYPES");
  opaqueRec.methods.set(fcnType);
}

void OpaqueBlk::ZVB(BdWriteInfo* wrInfo) const {
  const Record& opaqueRec = record(this);
  VQ_ASSERT_MSG(opaqueRec.functionName.has_value(), "opaqueRec->functionName != nullptr");
  vq::throwIfError(vq::catchDiagnostic([&] {
    vqs::writer::blockDiagram* writer = wrInfo->getWriter();
    writer->wrStringParam("PGTFileName", *opaqueRec.functionName);
    writer->wrElement("OpaqueBlockMethode", [&] {
      if (opaqueRec.hasInstanceSetup)
        writer->wrUnquotedParam("HasInstanceSetup", vqs::writer::BoolToString::OneZero(true));
      for (int kind = 0; kind < VQCG::NUM_SYSTEM_FCNS; ++kind) {
        if (opaqueRec.methods[kind])
          writeHasMethod(writer, templateFunctionName(kind), true);
      }
    });
  }));
}

vqsvDiagnosticImpl* OpaqueBlk::WriteRecDefaults(BdWriteInfo* wrInfo) {
  return vq::catchDiagnostic([&] {
    vqs::writer::blockDiagram* writer = wrInfo->getWriter();
    writer->wrElement("OpaqueBlockMethodeDefaults", [&] {
      writer->wrUnquotedParam("HasInstanceSetup", vqs::writer::BoolToString::OneZero(false));
      for (int kind = 0; kind < VQCG::NUM_SYSTEM_FCNS; ++kind)
        writeHasMethod(writer, templateFunctionName(kind), false);
    });
  });
}

void OpaqueBlk::buildSortedRateList() {
  using vqexec::sto::util::getReferenceRate;
  const Rate* rate = getBlockRate();
  if (!rate->isComposite()) {
    sortedRates_ = {getReferenceRate(rate)};
    return;
  }

  sortedRates_.clear();
  const Rate* constant = nullptr;
  for (const Rate* element : rate->elements()) {
    if (element->isConstant())
      constant = element;
    else
      sortedRates_.push_back(getReferenceRate(element));
  }
  std::ranges::sort(sortedRates_, [](const Rate* a, const Rate* b) { return a != b && (!a || (b && *a < *b)); });
  sortedRates_.erase(std::unique(sortedRates_.begin(), sortedRates_.end()), sortedRates_.end());
  if (constant)
    sortedRates_.push_back(constant);
}
