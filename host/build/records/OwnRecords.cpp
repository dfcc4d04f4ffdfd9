// Plays the code by which a block writes part of its own record.

#include "build/records/RecordRun.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "numeric/Array.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/writer/BlockWriters.h"
#include "vqcg_impl/writer/TypedValues.h"

namespace host {
namespace {

// The complex flag is or-ed onto the id, so both travel in one int. This works only while no id
// has the flag's bit set itself.
int packType(DTypeId type, bool isComplex) {
  return type | (isComplex ? BD_WRITE_COMPLEX : 0);
}

/// As a B-function would: through the C entry points, where they can express the value.
void writeSetting(BdWriteInfo& context, const std::string& name, const krArray* value) {
  // The tests run from special to general: text, then values with no matching type id or due to be
  // written as a data reference, then a single real number, then vectors, and matrices for the
  // rest. A complex scalar fails the single-number test and falls through to the last two.
  const DTypeId type = utGetDTypeIdFromKrArray_BuiltinAnd64Bit(value, context.getRootBD());
  if (KestrumStringUtils::isKestrumScalarText(value)) {
    ExportedBdWriteNameValuePair(&context, BD_WRITE_STR, name.c_str(), krArrayToStdString(value).c_str(), VQ_DOUBLE, 1,
                                 1);
  } else if (type == VQ_INVALID_DTYPE_ID || context.getWriter()->getDataRefWriter()->shouldWriteAsDataRef(value)) {
    context.getWriter()->wrListParam(name, value);
  } else if (value->getNumberOfElements() == 1 && !value->isComplex()) {
    ExportedBdWriteNameValuePair(&context, BD_WRITE_DTYPE_NUM, name.c_str(), krGetData(value), type, 1, 1);
  } else if (value->isVector()) {
    zvb::writer::vector(&context, name, value);
  } else {
    zvb::writer::matrix(&context, name, value);
  }
}

void nameRunTimeParameter(BdWriteInfo& context, const std::string& name) {
  const VQBlock* block = context.getCurrentBlock();
  // The parameter is picked by the context's current index, not by the name. A null one is
  // described as a real double vector of width 1.
  const vqParam* prm = block->getCompRTP(context.mRunTimeParamIndex);
  const bool isMatrix = prm && gsp_outputAsMatrix(prm);
  const std::int64_t width = prm ? gsp_width(prm) : 1;
  // A 2-by-3 matrix has width 6, giving 2 rows and 6 / 2 = 3 columns; a vector of width 6 gives 6
  // rows and 1 column. Width 0 gives 0 rows, and the column count is then set to 1 to avoid
  // dividing by zero.
  const std::int64_t rows = isMatrix && width != 0 ? gsp_dims(prm).dims.front() : width;
  if (!ExportedBdWriteBlockParam(&context, isMatrix ? BD_WRITE_DTYPE_2DMAT : BD_WRITE_DTYPE_VECT, name.c_str(), "",
                                 nullptr, prm ? packType(gsp_dataTypeId(prm), gsp_complexSignal(prm)) : VQ_DOUBLE,
                                 vq::narrowSize(rows), vq::narrowSize(rows == 0 ? 1 : width / rows)))
    block->CreateDiagnosticAndThrow(Vequor::Engine::BdWriteNoSuchBlockParam(name, block->getFullPath()));
}

// The cast throws std::bad_cast for any other kind of writer. The own record is dereferenced
// unchecked, which holds because installOwnRecordWriter sets this function only on blocks that
// have one.
void writeOwnRecord(ZVBWriter& writer) {
  auto& context = dynamic_cast<BdWriteInfo&>(writer);
  const OwnRecord& record = *context.getCurrentBlock()->getOwnRecord();
  for (const std::string& name : record.parameterNames)
    nameRunTimeParameter(context, name);
  for (const auto& [vector, defines] : record.workVectors)
    writer.writeWorkVectorDefines(vector, defines);
  // Returns before the settings record is opened, so a block without settings gets no empty one
  // and startParamSettings stays paired with endRecord.
  if (record.settings.empty())
    return;
  writer.startParamSettings();
  for (const auto& [name, value] : record.settings)
    writeSetting(context, name, value.get());
  writer.endRecord();
}

} // namespace

// A block without an own record is left as it was.
void installOwnRecordWriter(VQBlock& block) {
  if (block.getOwnRecord())
    block.setOwnRecordWriter(writeOwnRecord);
}

} // namespace host
