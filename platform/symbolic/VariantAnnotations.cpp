#include "symbolic/VariantAnnotations.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "symbolic/BlockVariants.h"
#include "symbolic/VCService.h"
#include "symbolic/VariantCodegenMgr.h"

namespace {

void collectEqualityTerms(const VQ::SymbolicExprTable& table, VQ::SymbolicExprId id,
                          std::set<std::pair<std::string, int>>& terms) {
  const VQ::SymbolicExpr& expr = table.getExpr(id);
  if (getSpelling(expr.kind) == "==") {
    const VQ::SymbolicExpr& left = table.getExpr(expr.operands[0]);
    const VQ::SymbolicExpr& right = table.getExpr(expr.operands[1]);
    const bool isNameFirst = left.kind == VQ::SymbolicExprKind::Identifier;
    terms.emplace((isNameFirst ? left : right).text, static_cast<int>((isNameFirst ? right : left).value));
    return;
  }
  for (const VQ::SymbolicExprId operand : expr.operands)
    collectEqualityTerms(table, operand, terms);
}

} // namespace

VariantAnnotations::VariantAnnotations(const VQCompBD* compBD) {
  VQ::VCService& service = VQ::VCService::getInstance();
  const VariantCodegenMgr& manager = *getVariantCodegenMgr(compBD);
  for (const auto& [name, control] : manager.getVariantControlTable()) {
    if (!control.condition)
      continue;
    const VQ::VCSymbolicExprId condition = service.parseM(*control.condition);
    if (control.startup) {
      postBuild[name] = manager.GetPostBuildConditionWithARVariants(service.printCExpr(condition));
      collectEqualityTerms(service.getSymbolicExprTable(), condition, postBuildTerms[name]);
    } else {
      codeCompile[name] = manager.GetCodeCompileConditionWithARVariants(service.printCExpr(condition));
    }
  }

  if (!manager.IsBDConfigForStartupVariants())
    return;
  for (const VQBlock* block : compBD->allBlocks())
    if (const VQ::VCSymbolicExprId condition = getNetCondition(block, VariantActivation::Startup);
        condition != service.getIdTRUE())
      startupExprsAndSymbols[service.printCExpr(condition)] = service.getSymbolicExprTable().getVariables(condition);
}
