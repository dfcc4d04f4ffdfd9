// Building the aggregate parameter table, and the questions asked of it.
#pragma once

#include "engine/Fwd.h"
#include "engine/parameters/AggParamTable.h"

namespace VQTypeSys {
class DataTypeTable;
}

/// Collects, orders and lays out the parameters. The table stays installed even when that fails.
[[nodiscard]] vqsvDiagnosticImpl* vqBuildAndInitAggParamTable(VQCompBD* cbd);
/// Raises the alignments to those of the parameters' IR variables and pads again. Returns the largest, 0 for none.
int vqUpdateAggParamTable(VQCompBD* cbd);

/// Builds the table unless there is one, and destroys what it built.
class VqAggParamTableScopedPtr {
public:
  explicit VqAggParamTableScopedPtr(VQCompBD* cbd);
  ~VqAggParamTableScopedPtr();
  VqAggParamTableScopedPtr(const VqAggParamTableScopedPtr&) = delete;
  VqAggParamTableScopedPtr& operator=(const VqAggParamTableScopedPtr&) = delete;

  /// Why the build failed, or null.
  vqsvDiagnosticImpl* getDiagnostic() const { return _diagnostic; }

private:
  VQCompBD* _cbd;
  bool _ownsTable = false;
  vqsvDiagnosticImpl* _diagnostic = nullptr;
};

struct AggTableSectionInfo {
  std::span<vqAggParamTableEl> elements;
  /// The index at which the section starts, also when it is empty.
  int start = 0;
  int count = 0;
};
AggTableSectionInfo GetRunTimeParamTblSectionInfo(const VQCompBD* cbd, AggTableSection section);

/// A cell for each run-time parameter of the block, with the index and name of the elements behind it. Null without a
/// table.
std::shared_ptr<krArray> get_runTimeParamAggTblEls(const VQBlock* block);
bool gpt_IsModelArgument(const vqAggParamTableEl* element, const VQCompBD* cbd);
/// Null for a parameter without one.
krArray* getParamObject(const vqParam* prm);
bool ParamIsRealZero(const VQTypeSys::DataTypeTable* types, const vqParam* prm);

/// Notes a virtual subsystem of a first instance, so that its counterparts in other instances can find it.
void vqRecordFirstInstanceVirtualSSBlock(const vqAggParamTable* table, const VQBlock* virtualSSBlock);
/// The owner of a run-time or tunable collapsed parameter, in the first instance of the code around it.
const VQBlock* vqFindFirstInstanceOwningBlock(const vqAggParamTableEl* element);

/// The parameter lives outside the model's parameter structure.
bool isParamUnstructured(const vqParam* prm, const VQCompBD* cbd);

namespace VarProperties {
/// The variable is part of the constant block I/O structure.
bool isMemberOfConstantVargroup(const CG::Var* var, const VQRootBD* bd);
} // namespace VarProperties

namespace VQCG {
/// The dimensions of the data that a field of a structure parameter points to; empty when they are not known.
std::vector<std::int64_t> getDimensionsForStructParamWithPointerField(const VQCompBD* cbd, int paramIdx, int fieldIdx);
} // namespace VQCG
