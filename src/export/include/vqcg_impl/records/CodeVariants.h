// The record "CodeVariants": the variant subsystems decided by the preprocessor, the variant objects in the order of
// their definitions, the conditions of tasks, the groups of conditions that generated code must check, and the values
// of the plain variant controls.
#pragma once

#include "engine/Fwd.h"
#include "symbolic/VariantCodegenMgr.h"

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ErrorCheckGroupImpl;

class VqCodeVariantWriter {
public:
  using ControlIterator = VariantControlTable::const_Iterator;

  explicit VqCodeVariantWriter(ZVBInfo* info);
  ~VqCodeVariantWriter();
  VqCodeVariantWriter(const VqCodeVariantWriter&) = delete;
  VqCodeVariantWriter& operator=(const VqCodeVariantWriter&) = delete;

  /// Writes nothing for a model without variants that the preprocessor or start-up code decides. A second call adds
  /// the error-check groups of the first one to its own.
  [[nodiscard]] vqsvDiagnosticImpl* write();

  /// The variant objects that are not for start-up, each after those that its condition uses.
  std::vector<ControlIterator> GetVariantObjectsInDependencyOrder(vqsvDiagnosticImpl*& diag) const;

private:
  /// A depth-first walk over the variant objects: the objects ordered so far, and the path to the current one.
  struct DependencyWalk {
    std::vector<ControlIterator> out;
    std::set<std::string, std::less<>> ordered;
    std::vector<ControlIterator> path;
    std::set<std::string, std::less<>> onPath;
  };

  void WriteCodeVariantGroup(const VQBlock* vss, const std::vector<const VQBlock*>& choices);
  [[nodiscard]] vqsvDiagnosticImpl* WriteVariantControlDependencyOrder() const;
  void AppendVariantObjectToList(ControlIterator control, DependencyWalk& walk, vqsvDiagnosticImpl*& diag) const;
  [[nodiscard]] vqsvDiagnosticImpl* WriteVariantControl() const;
  bool IsVequorVariantUsedInStartup(ControlIterator control) const;
  void WriteTasksWithCGVCEConditions() const;
  void WriteNonZeroVariantControlInfoForIV();
  void collectVariantCondsForVariantParams();
  [[nodiscard]] vqsvDiagnosticImpl* WriteNormalVariantControlVars() const;

  ZVBInfo* info_;
  VQCompBD* cbd_;
  VQRootBD* bd_;
  VariantCodegenMgr* mgr_;
  /// Both null unless the preprocessor or start-up code decides some variants.
  const VariantConditionTable* conditions_ = nullptr;
  const VariantControlTable* fVCtrls = nullptr;
  std::unique_ptr<ErrorCheckGroupImpl> errorChecks_;
};
