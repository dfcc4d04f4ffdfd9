// The steps that finish a code-generation run. Each stands alone; the engine chooses their order.
#pragma once

struct ZVBInfo;
struct vqsvDiagnosticImpl;

namespace VQCG {

class DoZVBGenHelper {
public:
  explicit DoZVBGenHelper(ZVBInfo* info) : info_(info) {}

  void createModelClassType() const;
  /// Also saves the code-generation model when parameter metrics are collected.
  void finalizeCodeDescriptor() const;
  void serializeSharedTypes() const;
  void emitMessageTypes() const;
  void emitDataTypes() const;
  void emitModelClassDefinition() const;
  void emitSystemHierarchyComments() const;
  /// A diagnostic when one coder data group would become both a single-instance and a multi-instance structure.
  [[nodiscard]] vqsvDiagnosticImpl* checkRootVarGroupsLeadToSingleAndMultiInstanceStructs() const;
  void finalizeFilePackaging() const;

private:
  ZVBInfo* info_;
};

} // namespace VQCG
