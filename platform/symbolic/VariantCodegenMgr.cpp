// The variant controls of a model, and the forms that its conditions take in generated code.

#include "symbolic/VariantCodegenMgr.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/BlockParameters.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "symbolic/BlockVariants.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::string_view kSystemConstantPrefix = "Rte_SysCon_";
constexpr std::string_view kPostBuildCriterionPrefix = "Rte_PbCon_";

std::set<std::string> variablesOfControl(std::string_view numericCondition) {
  VQ::VCService& service = VQ::VCService::getInstance();
  const VQ::VCSymbolicExprId condition = service.parseM(numericCondition);
  return condition == service.getIdDEFAULT() ? std::set<std::string>()
                                             : service.getSymbolicExprTable().getVariables(condition);
}

/// The C condition with `prefix` before each variable that `isSelected` accepts.
std::string prefixVariables(std::string_view condition, std::string_view prefix,
                            const std::function<bool(const std::string&)>& isSelected) {
  VQ::VCService& service = VQ::VCService::getInstance();
  VQ::SymbolicExprTable& table = service.getSymbolicExprTable();
  const VQ::VCSymbolicExprId parsed = service.parseC(condition);
  std::map<std::string, VQ::SymbolicExprId> replacements;
  for (const std::string& name : table.getVariables(parsed))
    if (isSelected(name))
      replacements.emplace(name, table.identifier(std::string(prefix) + name));
  return replacements.empty() ? std::string(condition) : service.printCExpr(table.substitute(parsed, replacements));
}

} // namespace

VariantControlTable::VariantControlTable(VariantControls controls) : controls_(std::move(controls)) {
  for (const bool startup : {false, true})
    for (const auto& [name, control] : controls_)
      if (control.startup == startup)
        ordinals_.emplace(name, vq::count(ordinals_) + 1);
}

VariantConditionTable::VariantConditionTable(const VariantControlTable& controls) {
  VQ::VCService& service = VQ::VCService::getInstance();
  for (const auto& [name, control] : controls) {
    if (!control.condition)
      continue;
    Condition& condition = conditions_[*control.condition];
    condition.cExpr = service.getSymbolicExprTable().printC(service.parseM(*control.condition));
    for (const std::string& used : variablesOfControl(*control.condition))
      if (const auto found = controls.find(used); found != controls.end() && controls.isVariantObject(found))
        condition.variantObjects.insert(used);
  }
}

const VariantConditionTable::Condition* VariantConditionTable::findCondition(std::string_view text) const {
  const auto found = conditions_.find(text);
  return found == conditions_.end() ? nullptr : &found->second;
}

VariantCodegenMgr::VariantCodegenMgr(const VQCompBD* cbd)
    : cbd_(cbd), controls_(cbd->getRootBD()->getVariantControls()), conditions_(controls_) {
  for (const auto& [name, control] : controls_)
    (control.startup ? hasStartupVariants_ : hasCodeCompileVariants_) = true;

  for (const VQBlock* block : cbd->allBlocks()) {
    const BlockVariant& variant = block->getVariant();
    if (variant.condition.empty())
      continue;
    (variant.startup ? hasStartupVariants_ : hasCodeCompileVariants_) = true;
    (variant.startup ? startupControlNames_ : codeCompileControlNames_).merge(variablesOfControl(variant.condition));
  }
  hasVariantParameters_ = std::ranges::any_of(cbd->getRootBD()->parameters.wsParams, [](const auto& parameter) {
    return gsp_IsVariantVariable(parameter.get());
  });
}

std::optional<VQ::VCSymbolicExprId> VariantCodegenMgr::getConditionIdForParameter(const vqParam* parameter) const {
  const VqVariable* variable = parameter->getVariable();
  if (!variable || variable->getCodeVariantCondition().empty())
    return std::nullopt;
  return VQ::VCService::getInstance().parseC(variable->getCodeVariantCondition());
}

bool VariantCodegenMgr::getConditionForParameterIsActive(const vqParam* parameter) const {
  const VqVariable* variable = parameter->getVariable();
  return !variable || variable->isCodeVariantConditionActive();
}

bool VariantCodegenMgr::GetIsAUTOSARVariant() const {
  return isActive() && cbd_->UsesAutosar();
}

bool VariantCodegenMgr::IsVequorVariantObject(std::string_view name) const {
  const auto control = controls_.find(name);
  return control != controls_.end() && controls_.isVariantObject(control);
}

std::string VariantCodegenMgr::getParamFromAlias(std::string_view name) const {
  const auto control = controls_.find(name);
  return control == controls_.end() ? std::string() : control->second.aliasOf;
}

VQ::VCSymbolicExprId VariantCodegenMgr::replaceVequorVariantObjNoRecur(VQ::VCSymbolicExprId condition) const {
  VQ::VCService& service = VQ::VCService::getInstance();
  std::map<std::string, VQ::SymbolicExprId> replacements;
  for (const std::string& name : service.getSymbolicExprTable().getVariables(condition))
    if (IsVequorVariantObject(name))
      replacements.emplace(name, service.parseM(controls_.conditionMExpr(controls_.find(name))));
  return service.getSymbolicExprTable().substitute(condition, replacements);
}

void VariantCodegenMgr::CheckVariantControlConflictWithEnums(std::string_view typeName,
                                                             const std::string& enumerator) const {
  if (codeCompileControlNames_.contains(enumerator))
    vq::throwError(Vequor::Variants::VariantControlConflictsWithEnum(enumerator, typeName));
}

void VariantCodegenMgr::CheckVariantControlConflictWithOtherParams(std::string_view name, const VQBlock* block) const {
  if (codeCompileControlNames_.contains(std::string(name)))
    block->CreateDiagnosticAndThrow(Vequor::Variants::VariantControlUsedAsParameter(name, block->getFullPath()));
}

VQ::VCSymbolicExprId VariantCodegenMgr::getRelativeInlineVariantSymbolicExpr(const VQBlock* block) const {
  return getConditionWithinSystem(block, VariantActivation::CodeCompile);
}

VQ::VCSymbolicExprId VariantCodegenMgr::getNetInlineVariantSymbolicExpr(const VQBlock* block) const {
  return getNetCondition(block, VariantActivation::CodeCompile);
}

std::string VariantCodegenMgr::getNetInlineVariantPreprocessorCondition(const VQBlock* block) const {
  return VQ::VCService::getInstance().printCExpr(getNetInlineVariantSymbolicExpr(block));
}

std::string VariantCodegenMgr::GetCodeCompileConditionWithARVariants(std::string_view condition) const {
  return prefixVariables(condition, kSystemConstantPrefix,
                         [&](const std::string& name) { return !IsVequorVariantObject(name); });
}

std::string VariantCodegenMgr::GetPostBuildConditionWithARVariants(std::string_view condition) const {
  return prefixVariables(condition, kPostBuildCriterionPrefix,
                         [&](const std::string& name) { return !IsVequorVariantObject(name); });
}

void VariantCodegenMgr::setPropagatedCGVCEInfoForTask(const std::string& key, const VQBlock* block) {
  const VariantConditionTuple tuple = BlockEMVCE(block).getEMVCEasTuple();
  taskInfos_[key] = {.netCGVCE = tuple.condition,
                     .netCGVCEPoundIf = tuple.codeCompileCondition,
                     .emvce = block ? block->getVariant().condition : "",
                     .netSVCE = tuple.isActive};
}

const TaskVariantInfo* VariantCodegenMgr::getPropagatedCGVCEInfoForTask(const std::string& key) const {
  const auto found = taskInfos_.find(key);
  return found == taskInfos_.end() ? nullptr : &found->second;
}

namespace {

/// The scope of the variables that stand for conditions: the global one of the build's IR.
/// The imported global that stands for `name` in the condition code, made once per manager.
CG::Var* importedConditionVar(const VQCompBD* cbd, std::map<std::string, CG::Var*>& vars, const std::string& name,
                              CG::ScalarType* (CG::TypeFactory::*type)()) {
  CG::Var*& var = vars[name];
  if (!var) {
    const ZVBCG::ZVBContext* ctx = cbd->getRootBD()->getZVBContext();
    VQ_ASSERT(ctx != nullptr);
    CG::Scope* scope = ctx->GetCGIRContext()->globalScope();
    CG::TypeFactory types(scope->ctx());
    var = cg_var_create(scope, (types.*type)(), name);
    var->setIsImported(true);
  }
  return var;
}

} // namespace

CG::Var* VariantCodegenMgr::getCGVar(const std::string& condition) {
  return importedConditionVar(cbd_, conditionVars_, condition, &CG::TypeFactory::boolType);
}

CG::Var* VariantCodegenMgr::getCGVarForStartupVCSymbol(const std::string& name) {
  return importedConditionVar(cbd_, startupVars_, name, &CG::TypeFactory::sint32Type);
}

const std::set<std::string>& VariantCodegenMgr::getVariantControlSymbols(const CG::Var* var) const {
  static const std::set<std::string> kNone;
  const auto found = controlSymbols_.find(var);
  return found == controlSymbols_.end() ? kNone : found->second;
}

int VariantCodegenMgr::getVariantGroupIndex(int numChoices) {
  groupSizes_.push_back(numChoices);
  return vq::count(groupSizes_);
}

VariantCodegenMgr* getVariantCodegenMgr(const VQCompBD* cbd) {
  vq::Owned<VariantCodegenMgr>& manager = cbd->getRootBD()->getCompBd()->variantCodegenMgr;
  if (!manager)
    manager = std::make_unique<VariantCodegenMgr>(cbd);
  return manager.get();
}

bool IsBDConfigForCodeVariants(const VQCompBD* cbd) {
  return getVariantCodegenMgr(cbd)->IsBDConfigForCodeVariants();
}

namespace vqcomp::InlineVariantUtils {

std::string FormCondition(const std::set<std::string>& conditions) {
  VQ::VCService& service = VQ::VCService::getInstance();
  VQ::VCSymbolicExprId any = service.getIdFALSE();
  for (const std::string& condition : conditions)
    any = service.OR(any, service.parseC(condition), /*simplifyResult=*/false);
  return service.printCExpr(any);
}

std::string fixVariantConditionForSystemConst(const VQCompBD* cbd, std::string_view condition) {
  const VariantControls& controls = cbd->getRootBD()->getVariantControls();
  return prefixVariables(condition, kSystemConstantPrefix, [&](const std::string& name) {
    const auto control = controls.find(name);
    return control != controls.end() && control->second.systemConstant;
  });
}

} // namespace vqcomp::InlineVariantUtils
