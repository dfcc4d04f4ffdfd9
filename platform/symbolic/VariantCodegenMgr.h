// What code generation knows of a model's variants: its controls, the conditions of systems and tasks, and the IR
// variables that stand for conditions.
#pragma once

#include "symbolic/VCService.h"
#include "symbolic/VariantFacts.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class VQBlock;
class VQCompBD;
class vqParam;

namespace CG {
class Var;
}

/// The variant controls of a model, in the order of their names.
class VariantControlTable {
public:
  using const_Iterator = VariantControls::const_iterator;

  VariantControlTable() = default;
  explicit VariantControlTable(VariantControls controls);

  const_Iterator begin() const { return controls_.begin(); }
  const_Iterator end() const { return controls_.end(); }
  const_Iterator find(std::string_view name) const { return controls_.find(std::string(name)); }
  int size() const { return static_cast<int>(controls_.size()); }

  bool isVariantObject(const_Iterator control) const { return control->second.condition.has_value(); }
  /// Empty for a plain variable.
  std::string conditionMExpr(const_Iterator control) const { return control->second.condition.value_or(""); }
  /// The position, from 1, among the controls that are not for start-up; those follow them.
  int variantControlOrdinalPos(const_Iterator control) const { return ordinals_.at(control->first); }
  bool IsVequorVariantUsedInStartup(const_Iterator control) const { return control->second.startup; }

private:
  VariantControls controls_;
  std::map<std::string, int> ordinals_;
};

/// The conditions of the variant objects, by their text.
class VariantConditionTable {
public:
  struct Condition {
    std::string cExpr;
    /// The variant objects that it uses.
    std::set<std::string> variantObjects;
  };

  VariantConditionTable() = default;
  explicit VariantConditionTable(const VariantControlTable& controls);

  /// Null when no variant object has this condition.
  const Condition* findCondition(std::string_view text) const;

private:
  std::map<std::string, Condition, std::less<>> conditions_;
};

/// The condition under which a task exists.
struct TaskVariantInfo {
  std::string netCGVCE;
  std::string netCGVCEPoundIf;
  std::string emvce;
  bool netSVCE = true;
};

class VariantCodegenMgr {
public:
  /// Reads the conditions of the diagram's blocks and variant objects.
  explicit VariantCodegenMgr(const VQCompBD* cbd);

  const VQCompBD* getCompBd() const { return cbd_; }
  /// Whether the preprocessor, or the start-up code, decides some of the model's variants.
  bool IsBDConfigForCodeVariants() const { return hasCodeCompileVariants_; }
  bool IsBDConfigForStartupVariants() const { return hasStartupVariants_; }
  bool isActive() const { return hasCodeCompileVariants_ || hasStartupVariants_; }
  bool GetIsAUTOSARVariant() const;
  /// Whether some parameter of the model takes one of several values, each under a variant condition.
  bool hasVariantParameters() const { return hasVariantParameters_; }

  /// The parameter condition holder: the condition under which the code has the parameter, none when it has it
  /// always.
  std::optional<VQ::VCSymbolicExprId> getConditionIdForParameter(const vqParam* parameter) const;
  /// Whether that condition holds under the values that the controls had at compile time.
  bool getConditionForParameterIsActive(const vqParam* parameter) const;

  const VariantControlTable& getVariantControlTable() const { return controls_; }
  const VariantConditionTable& getVariantConditionTable() const { return conditions_; }
  const std::set<std::string>& getStartupVariantControlNames() const { return startupControlNames_; }
  bool IsVequorVariantObject(std::string_view name) const;
  /// Empty when the name is no alias.
  std::string getParamFromAlias(std::string_view name) const;
  /// Replaces each variant object by its condition, one level deep.
  VQ::VCSymbolicExprId replaceVequorVariantObjNoRecur(VQ::VCSymbolicExprId condition) const;
  /// Throws when an enumerator has the name of a variant control that the preprocessor reads.
  void CheckVariantControlConflictWithEnums(std::string_view typeName, const std::string& enumerator) const;
  /// Throws when a parameter of `block` uses a variant control that the preprocessor reads.
  void CheckVariantControlConflictWithOtherParams(std::string_view name, const VQBlock* block) const;

  /// The conditions that the preprocessor decides. A null block stands for the model, which always exists.
  VQ::VCSymbolicExprId getRelativeInlineVariantSymbolicExpr(const VQBlock* block) const;
  VQ::VCSymbolicExprId getNetInlineVariantSymbolicExpr(const VQBlock* block) const;
  std::string getNetInlineVariantPreprocessorCondition(const VQBlock* block) const;

  /// A C condition that reads its variables as AUTOSAR system constants, or post-build criteria.
  std::string GetCodeCompileConditionWithARVariants(std::string_view condition) const;
  std::string GetPostBuildConditionWithARVariants(std::string_view condition) const;

  /// Gives the task with this key the net condition of `block`.
  void setPropagatedCGVCEInfoForTask(const std::string& key, const VQBlock* block);
  const TaskVariantInfo* getPropagatedCGVCEInfoForTask(const std::string& key) const;

  /// The Boolean IR variable that stands for a preprocessor condition; one per condition text, named by it.
  CG::Var* getCGVar(const std::string& condition);
  /// The IR variable of a control that start-up code reads: a signed 32-bit integer, since conditions compare
  /// controls with integer literals. One per name; the parameter code defines it.
  CG::Var* getCGVarForStartupVCSymbol(const std::string& name);
  /// The variant controls, read by conditions that start-up code evaluates, whose values a variable holds.
  void addVariantControlSymbol(const CG::Var* var, const std::string& name) { controlSymbols_[var].insert(name); }
  /// Empty for a variable that holds no variant control.
  const std::set<std::string>& getVariantControlSymbols(const CG::Var* var) const;
  /// The variant objects that need a condition function.
  std::set<std::string>& getVariantObjectNamesUsedInIR() { return objectNamesUsedInIR_; }

  /// Opens a new group of variant choices in the IR and returns its index, from 1.
  int getVariantGroupIndex(int numChoices = 1);
  int GetNumChoicesForGroupIndex(int index) const { return groupSizes_.at(static_cast<std::size_t>(index) - 1); }

private:
  const VQCompBD* cbd_;
  bool hasCodeCompileVariants_ = false;
  bool hasStartupVariants_ = false;
  bool hasVariantParameters_ = false;
  VariantControlTable controls_;
  VariantConditionTable conditions_;
  std::set<std::string> startupControlNames_;
  std::set<std::string> codeCompileControlNames_;
  std::map<std::string, TaskVariantInfo> taskInfos_;
  std::map<std::string, CG::Var*> conditionVars_;
  std::map<std::string, CG::Var*> startupVars_;
  std::set<std::string> objectNamesUsedInIR_;
  std::map<const CG::Var*, std::set<std::string>> controlSymbols_;
  std::vector<int> groupSizes_;
};

/// The manager of a compiled diagram, made on first use. Never null.
VariantCodegenMgr* getVariantCodegenMgr(const VQCompBD* cbd);

bool IsBDConfigForCodeVariants(const VQCompBD* cbd);

namespace vqcomp::InlineVariantUtils {

/// The C condition that holds when any of these does.
std::string FormCondition(const std::set<std::string>& conditions);

/// The C condition with every system constant read through its macro.
std::string fixVariantConditionForSystemConst(const VQCompBD* cbd, std::string_view condition);

} // namespace vqcomp::InlineVariantUtils
