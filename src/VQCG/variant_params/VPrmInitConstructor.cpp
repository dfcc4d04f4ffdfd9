// Builds "vparam_init": an if-chain over the choices of each variant parameter that start-up code activates, and one
// check for each distinct list of choice conditions that no two of them hold at once.
#include "vqcg_impl/modules/VPrmInitConstructor.h"

#include "cgmodel/SystemFcnCodeConstructorHelper.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/VariantVariable.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/DataTypeTable.h"
#include "ir/CodeReplacement.h"
#include "ir/Facade.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/modules/SystemFcns.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/VarTags.h"
#include "support/Assert.h"
#include "symbolic/VCService.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/zvbcg/SymbolicExprId2CGObj.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <set>
#include <variant>

namespace VQCG {
namespace {

using VQ::VCSymbolicExprId;

struct Choice {
  const void* data;
  VCSymbolicExprId condition;
};

/// A variant parameter that start-up code sets.
struct StartupParameter {
  DTypeId dataTypeId;
  CG::Type* storageType;
  CG::Var* var;
  const ZVB_CORE::CoderDI* coderDI;
  /// The preprocessor condition under which the code has the parameter at all.
  VCSymbolicExprId condition;
  std::vector<Choice> choices;
};

/// What start-up code sets a choice's value from: the elements in the layout of the generated code.
const void* choiceData(const VQRootBD* root, const ZVBCG::ZVBContext& ctx, const vqParam* parameter,
                       const variantparameter::VqVariantVariableValue& choice) {
  const void* data = std::visit(
      [](const auto* value) -> const void* {
        if constexpr (std::is_same_v<decltype(value), const krArray*>)
          return ZVBCG::ZVBCGTypeVQ::getKrArrayDataForCG(value);
        else
          return value;
      },
      choice.getData());
  if (!ctx.isRowMajor())
    return data;

  VQ_ASSERT_MSG(data != nullptr, "aOldData != nullptr");
  const VqPrmDataAttribs* attribs = parameter->getPrmDataAttribs();
  const std::size_t elementSize =
      static_cast<std::size_t>(root->getDataTypeTable()->getDataType(attribs->getDataTypeId()).size) *
      (attribs->getComplexity() ? 2 : 1);
  auto* transposed = ctx.GetCGIRContext()->make<std::vector<std::byte>>(
      vqc::matrixTranspose::vqMatrixTransposeUtility(data, elementSize, attribs->getDims()));
  VQ_ASSERT_MSG(!transposed->empty(), "newData->begin() != nullptr");
  return transposed->data();
}

std::optional<StartupParameter> startupParameterOf(const VQCompBD* cbd, const ZVBCG::ZVBContext& ctx,
                                                   VQ::VCService& conditions, const vqParam* parameter) {
  const VqVariantVariable* variant = parameter->getVariantVariable();
  if (!variant || !variant->isStartupTime())
    return std::nullopt;

  const VQRootBD* root = cbd->getRootBD();
  StartupParameter record{
      .dataTypeId = ZVBCGTest::getPrmDataTypeId(parameter, root),
      .storageType = ZVBCG::ZVBCGTypeVQ::getStorageTypeForParam(
          root, parameter, ZVBCG::optionIf<ZVBCG::PreserveDimensions>(parameter->getPreserveDimensions())),
      .var = gsp_cgVar(parameter),
      .coderDI = nullptr,
      .condition = conditions.getIdTRUE(),
      .choices = {},
  };
  VQ_ASSERT_MSG(record.var != nullptr, "gsp_cgVar(prm) != nullptr");
  record.var->setReadOnly(false);
  // The variable carries the interface once var groups are made; before, the parameter's own is the same.
  record.coderDI = ZVB_CORE::CoderDITag::getCoderDI(record.var);
  if (!record.coderDI)
    record.coderDI = GetCoderDIForParam(root, parameter);
  if (BDConfigForCodeVariants(cbd))
    record.condition =
        getVariantCodegenMgr(cbd)->getConditionIdForParameter(parameter).value_or(conditions.getIdTRUE());
  for (const auto& choice : variant->choices)
    record.choices.push_back({choiceData(root, ctx, parameter, *choice), choice->condition.empty()
                                                                             ? conditions.getIdDEFAULT()
                                                                             : conditions.parseC(choice->condition)});
  return record;
}

/// Shorter lists first, then element by element.
using ConditionLists =
    std::set<std::vector<VCSymbolicExprId>,
             decltype([](const auto& a, const auto& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; })>;

class VPrmInitBuilder {
public:
  VPrmInitBuilder(ZVBCG::ZVBContext& ctx, const VQCompBD* cbd, CG::Fcn* fcn)
      : ctx_(ctx), cbd_(cbd), conditions_(VQ::VCService::getInstance()), code_(fcn) {}

  void build() {
    std::vector<StartupParameter> parameters;
    if (const vqAggParamTable* table = cbd_->getParamRefTable())
      for (const vqAggParamTableEl& element : table->table)
        if (std::optional<StartupParameter> record = startupParameterOf(cbd_, ctx_, conditions_, element.paramLink))
          parameters.push_back(std::move(*record));
    if (parameters.empty())
      return;

    code_.append(code_.commentStmt("Variant Parameters startup activation time"));
    ConditionLists conditionLists;
    for (const StartupParameter& parameter : parameters) {
      emitParameter(parameter);
      std::vector<VCSymbolicExprId> list;
      for (const Choice& choice : parameter.choices)
        list.push_back(choice.condition);
      conditionLists.insert(std::move(list));
    }
    emitChecks(conditionLists);
  }

private:
  CG::Expr* conditionExpr(VCSymbolicExprId condition) {
    return code_.symbolicExpr(conditions_.printCExpr(condition), code_.types().boolType());
  }

  /// A choice's condition, which start-up code evaluates, as an IR expression over the controls' variables.
  CG::Expr* choiceGuardExpr(VCSymbolicExprId condition) {
    CG::Node* guard = ZVBCG::SymbolicExprId2CGObj(ctx_.GetCGIRContext(), conditions_.getSymbolicExprTable(),
                                                  getVariantCodegenMgr(cbd_), &code_, false, false)(condition);
    VQ_ASSERT_MSG(CG::Expr::isa(guard), "Cast failed");
    return CG::Expr::cast(guard);
  }

  void emitParameter(const StartupParameter& parameter) {
    VQ_ASSERT_MSG(parameter.coderDI != nullptr, "paramCoderDI != nullptr");
    // The code that defines an imported variable sets it.
    if (parameter.coderDI->isImported())
      return;

    CG::Node* variantIf = nullptr;
    if (parameter.condition != conditions_.getIdTRUE())
      variantIf = openVariantIf(parameter.condition);
    const int numChoices = vq::count(parameter.choices);
    // A default that is the only choice always applies: its value is set without a guard.
    const bool isDefaultOnly = numChoices == 1 && parameter.choices.front().condition == conditions_.getIdDEFAULT();
    for (int index = 0; index < numChoices && !isDefaultOnly; ++index) {
      const Choice& choice = parameter.choices[index];
      if (choice.condition == conditions_.getIdDEFAULT()) {
        VQ_ASSERT_MSG(index != 0, "aCurrChoiceIdx != 0");
        VQ_ASSERT_MSG(index == numChoices - 1, "aCurrChoiceIdx == aNumChoices - 1");
        code_.beginElse();
      } else if (index == 0) {
        code_.beginIf(choiceGuardExpr(choice.condition));
      } else {
        code_.beginElseIf(choiceGuardExpr(choice.condition));
      }
      assignChoice(parameter, choice);
    }
    if (isDefaultOnly)
      assignChoice(parameter, parameter.choices.front());
    else if (numChoices > 0)
      code_.endIf();
    if (variantIf)
      code_.append(code_.stmt(CG::NodeKind::VariantEndIf, {}));
  }

  void assignChoice(const StartupParameter& parameter, const Choice& choice) {
    CG::Value* value =
        createCGValueFromVQData(cbd_->getRootBD(), parameter.dataTypeId, choice.data, parameter.storageType);
    code_.append(code_.assignStmt(code_.varExpr(parameter.var), code_.constExpr(code_.constants().createConst(value))));
  }

  CG::Node* openVariantIf(VCSymbolicExprId condition) {
    VariantCodegenMgr* variants = getVariantCodegenMgr(cbd_);
    const int groupIndex = variants ? variants->getVariantGroupIndex() : 1;
    const int numChoices = variants ? variants->GetNumChoicesForGroupIndex(groupIndex) : 1;
    CG::Node* variantIf = code_.stmt(
        CG::NodeKind::VariantIf, {conditionExpr(condition), code_.constExpr(code_.constants().pgtIntConst(groupIndex)),
                                  code_.constExpr(code_.constants().boolConst(false))});
    variantIf->getOrCreateTag<ZVBCG::VariantIf2BlockTag>();
    auto* attributes = variantIf->getOrCreateTag<VariantIfAttributes>();
    attributes->groupIndex = groupIndex;
    attributes->numChoices = numChoices;
    attributes->isDefaultChoice = false;
    code_.append(variantIf);
    return variantIf;
  }

  /// At most one choice may hold, and exactly one where there is no default.
  void emitChecks(const ConditionLists& conditionLists) {
    CG::CoreTflFacade* tfl = ctx_.GetCGIRContext()->tflFacade();
    VQ_ASSERT_MSG(tfl != nullptr, "tfl != nullptr");
    CG::Fcn* check = tfl->lookupAssertFunction();
    if (!check)
      return;

    CG::Type* sint32 = code_.types().sint32Type();
    for (const std::vector<VCSymbolicExprId>& list : conditionLists) {
      const bool endsWithDefault = !list.empty() && list.back() == conditions_.getIdDEFAULT();
      CG::Expr* count = nullptr;
      for (std::size_t index = 0; index < list.size() - (endsWithDefault ? 1 : 0); ++index) {
        // A condition counts 1 when it holds.
        CG::Expr* term = code_.castExpr(
            code_.symbolicExpr("(" + conditions_.printCExpr(list[index]) + ")", code_.types().boolType()), sint32);
        count = count ? code_.addExpr(count, term) : term;
      }
      if (!count)
        count = code_.sint32Expr(0);
      CG::Expr* one = code_.sint32Expr(1);
      code_.append(
          code_.callExpr(check, {endsWithDefault ? code_.lessEqualExpr(count, one) : code_.equalExpr(count, one)}));
    }
  }

  ZVBCG::ZVBContext& ctx_;
  const VQCompBD* cbd_;
  VQ::VCService& conditions_;
  CG::CoreConstructionFacade code_;
};

} // namespace

VPrmInitConstructor::VPrmInitConstructor(ZVBCG::ZVBContext* ctx, const SystemFcnCodeConstructorHelper* helper,
                                         const VQCompBD* cbd)
    : ctx_(ctx), cbd_(cbd), moduleIdx_(helper->getRootModuleIdx()) {}

bool VPrmInitConstructor::shouldConstructSystemFcn() const {
  return VQFEAT_VariantParametersStartup.value() > 0;
}

void VPrmInitConstructor::construct() {
  if (!shouldConstructSystemFcn())
    return;
  const ZVBCG::ZVBCGModule* module = ctx_->getModule(moduleIdx_);
  CG::Fcn* fcn = CG::FcnBuilder(module->getModuleScope(), "vparam_init").create();
  fcn->setPreferInline(false);
  VPrmInitBuilder(*ctx_, cbd_, fcn).build();

  // The model's own function of this kind calls it, even when it is empty.
  SystemFcns* fcns = module->getRootFcnConst();
  if (!fcns->getFcnFromIdx(fcns->getFcnIdxFromTaskIdx(kind(), 0)))
    fcns->createFcns(kind());
  CG::CoreConstructionFacade caller(fcns->getFcnFromIdx(fcns->getFcnIdxFromTaskIdx(kind(), 0)));
  caller.append(caller.callExpr(fcn));
}

} // namespace VQCG
