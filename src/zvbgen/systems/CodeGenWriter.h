// Writes the syntax tree of a parameter expression into the record file.
#pragma once

#include "engine/parameters/Expression.h"

namespace vqs::writer {
class blockDiagram;
}

namespace VQCG {

class CodeGenWriter : public ASTWriter {
public:
  explicit CodeGenWriter(vqs::writer::blockDiagram* writer) : writer_(writer) {}

  vqsvDiagnosticImpl* writeString(const std::string& text) override;
  vqsvDiagnosticImpl* writeParam(const std::string& name, const std::string& value, ValueKind kind) override;
  int getParamTableIdx(const vqParam* parameter) const override;

private:
  vqs::writer::blockDiagram* writer_;
};

} // namespace VQCG
