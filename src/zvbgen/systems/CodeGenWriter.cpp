// Forwards the pieces of an expression tree to the record writer.

#include "zvbgen/systems/CodeGenWriter.h"

#include "engine/parameters/vqParam.h"
#include "records/RecordWriter.h"
#include "support/Diagnostics.h"

namespace VQCG {

vqsvDiagnosticImpl* CodeGenWriter::writeString(const std::string& text) {
  // The write runs inside catchDiagnostic, and the caller receives its result as the return value.
  return vq::catchDiagnostic([&] { vqs::writer::wrString(writer_, text); });
}

vqsvDiagnosticImpl* CodeGenWriter::writeParam(const std::string& name, const std::string& value, ValueKind kind) {
  return vq::catchDiagnostic([&] {
    // A String value is quoted whatever its text. Other kinds are quoted when NeedsQuotes says
    // that the text requires it.
    if (kind == ValueKind::String || vqs::writer::NeedsQuotes(value))
      writer_->wrStringParam(name, value);
    else
      writer_->wrUnquotedParam(name, value);
  });
}

int CodeGenWriter::getParamTableIdx(const vqParam* parameter) const {
  return vqGetParamTableIdx(parameter);
}

} // namespace VQCG
