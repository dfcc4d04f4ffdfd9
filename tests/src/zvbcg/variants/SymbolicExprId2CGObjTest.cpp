/*
 * Converts variant conditions written as C text into CG nodes and checks the printed form, node
 * kinds, types, tags and callees of the result. The Conversion fixture compiles a model and
 * creates one function in its IR, into which conditions are converted. A condition is parsed by
 * the VCService singleton, and the id it returns is looked up through the symbolic expression
 * table given to a converter made for that conversion. Where an internal error is expected, the
 * assertion text is read back from the same build.
 */
#include "vqcg_impl/zvbcg/SymbolicExprId2CGObj.h"

#include "engine/diagram/VQCompBD.h"
#include "ir/Ctx.h"
#include "ir/Facade.h"
#include "ir/Fcn.h"
#include "ir/Printer.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/TestBuild.h"
#include "symbolic/VCService.h"
#include "symbolic/VariantCodegenMgr.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

// The model offers three kinds of identifier: startup controls A and B, an alias of B, and the
// variant object Fast, whose own condition reads A.
constexpr std::string_view kModel = R"("settings": {"variantControls": {
      "A": {"startup": true}, "B": {"startup": true}, "Alias": {"aliasOf": "B"}, "Fast": {"condition": "A == 2"}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])";

/// Converts conditions in a function of the build's IR.
class Conversion {
public:
  // The order matters: the context comes from the compiled model, the function needs the context,
  // and the facade needs the function. Because body_ is declared after build_, it is destroyed
  // while the build still exists.
  explicit Conversion(std::string_view model = kModel) : build_(model, Phase::Compiled) {
    ctx_ = build_.model()->getZVBContext()->GetCGIRContext();
    fcn_ = CG::FcnBuilder(ctx_->globalScope(), "f").create();
    body_ = std::make_unique<CG::CoreConstructionFacade>(fcn_);
  }

  VariantCodegenMgr* manager() const { return getVariantCodegenMgr(build_.compiled()); }
  CG::Ctx* ctx() const { return ctx_; }
  CG::Fcn* fcn() const { return fcn_; }
  TestBuild& build() { return build_; }

  // The flags and info hold for one conversion, since the converter is local, while the nodes of
  // successive calls share one function body. A null manager is a valid input and changes how
  // identifiers are resolved.
  CG::Node* convert(std::string_view condition, VariantCodegenMgr* manager, bool autosar = false,
                    bool objectsAsVars = false, const ZVBCG::VequorVariantInfo* info = nullptr) {
    VQ::VCService& service = VQ::VCService::getInstance();
    ZVBCG::SymbolicExprId2CGObj converter(ctx_, service.getSymbolicExprTable(), manager, body_.get(), autosar,
                                          objectsAsVars);
    converter.initializeVequorVariantInfo(info);
    // The id is stored before the converter runs, so lastId() refers to the newest condition even
    // when the conversion throws.
    lastId_ = service.parseC(condition);
    return converter(lastId_);
  }
  VQ::SymbolicExprId lastId() const { return lastId_; }

private:
  TestBuild build_;
  CG::Ctx* ctx_;
  CG::Fcn* fcn_;
  std::unique_ptr<CG::CoreConstructionFacade> body_;
  VQ::SymbolicExprId lastId_ = 0;
};

// A missing tag yields the largest 64-bit value rather than 0, which is the initial value of
// lastId_.
std::uint64_t expressionIdOf(const CG_Obj* object) {
  const auto* tag = object->getTag<CG::VariantIfExprToVQSymbolicExprTag>();
  return tag ? tag->expressionId : ~0ULL;
}

TEST(SymbolicExprId2CGObj, ComparisonsAndLogicalOperatorsReadTheStartupControlsInTheOrderWritten) {
  Conversion conversion;
  struct Case {
    std::string_view condition, printed;
  };
  const Case cases[] = {
      {"A == 1", "A == 1"},
      {"A == 1 || B != 2", "(A == 1) || (B != 2)"},
      {"!(A == 1)", "!(A == 1)"},
      {"A == 1 && B == 3", "(A == 1) && (B == 3)"},
      // An alias reads the parameter that it names.
      {"Alias == 4", "B == 4"},
  };
  for (const Case& c : cases) {
    CG::Node* node = conversion.convert(c.condition, conversion.manager());
    ASSERT_TRUE(CG::Expr::isa(node)) << c.condition;
    EXPECT_EQ(CG::toString(node), c.printed) << c.condition;
    // lastId() changes with the next conversion, so the tag has to be compared inside the loop.
    EXPECT_EQ(expressionIdOf(node), conversion.lastId()) << c.condition;
  }
  // Text alone would not show which variable is read, so the left operand is followed through its
  // dereference to the variable that the manager keeps for A.
  CG::Node* equality = conversion.convert("A == 1", conversion.manager());
  EXPECT_EQ(equality->kind(), CG::NodeKind::Equal);
  EXPECT_EQ(equality->operands()[0]->kind(), CG::NodeKind::Deref);
  EXPECT_EQ(CG::Var::cast(equality->operands()[0]->operands()[0]->object()),
            conversion.manager()->getCGVarForStartupVCSymbol("A"));
  EXPECT_EQ(CG::toString(equality->operands()[1]->type()), "int32_T");
}

TEST(SymbolicExprId2CGObj, OperatorsOutsideTheConditionLanguageAreInternalErrors) {
  Conversion conversion;
  // The second field is the spelling used in the message: a literal is reported as "double value"
  // and a call as "f(..)". In "A + 1 == 2" the equality is convertible, and the sum below it is
  // what gets reported.
  for (const auto& [condition, spelling] : {std::pair{"A < 1", "<"},
                                            {"A + 1 == 2", "+"},
                                            {"A == 1.5", "double value"},
                                            {"A & 1", "&"},
                                            {"f(A) == 1", "f(..)"}}) {
    EXPECT_THROW(conversion.convert(condition, conversion.manager()), vq::InternalError) << condition;
    EXPECT_THAT(conversion.build().expectAssertions(),
                testing::Contains(testing::HasSubstr(fmt::format(
                    "In reportUnhandledExpr: The operator '{}' cannot be converted to a cg::node.", spelling))))
        << condition;
  }
}

TEST(SymbolicExprId2CGObj, AVariantObjectBecomesACallOfOneConditionFunctionPerScope) {
  Conversion conversion;
  CG::Node* first = conversion.convert("Fast", conversion.manager());
  // A second converter meets Fast again as the left operand of the disjunction and must find the
  // existing function instead of creating another.
  CG::Node* second = conversion.convert("Fast || A == 3", conversion.manager());
  CG::Fcn* condition = CG::Expr::cast(first)->calleeFcn();
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(CG::Expr::cast(second->operands()[0])->calleeFcn(), condition);
  EXPECT_EQ(CG::toString(first), "Fast()");
  EXPECT_EQ(expressionIdOf(condition), expressionIdOf(first));
  EXPECT_EQ(CG::toString(condition), "Fast() -> boolean_T {\n  <unnamed> = A == 2;\n}\n");
  EXPECT_FALSE(condition->flags().isPure);
  EXPECT_EQ(condition->flags().inlining, CG::FcnFlags::Inlining::NotPreferred);
  // With a manager the function's name is protected from renaming; a function made from
  // caller-supplied info is not.
  EXPECT_TRUE(conversion.build().model()->getZVBContext()->isNoRenameSymbol(condition));
  EXPECT_TRUE(conversion.manager()->getVariantObjectNamesUsedInIR().contains("Fast"));

  // As variables, the object is a Boolean read like any other.
  CG::Node* asVar = conversion.convert("Fast", conversion.manager(), false, /*objectsAsVars=*/true);
  EXPECT_EQ(CG::toString(asVar->type()), "boolean_T");
  EXPECT_EQ(asVar->kind(), CG::NodeKind::Deref);
}

TEST(SymbolicExprId2CGObj, WithoutAManagerIdentifiersAreNewDoublesOrTheCallerVariantObjects) {
  Conversion conversion;
  // Without a manager there is no shared variable for A: two conversions of the same text read two
  // different objects, typed real_T instead of int32_T.
  CG::Node* a = conversion.convert("A == 1", nullptr);
  CG::Node* again = conversion.convert("A == 1", nullptr);
  EXPECT_EQ(CG::toString(a->operands()[0]->type()), "real_T");
  EXPECT_NE(a->operands()[0]->operands()[0]->object(), again->operands()[0]->operands()[0]->object());

  VQ::VCService& service = VQ::VCService::getInstance();
  // The ids in info must come from the same service whose table the converter reads.
  const ZVBCG::VequorVariantInfo info{{"Slow", service.parseC("A != 0")}};
  CG::Node* call = conversion.convert("Slow", nullptr, false, false, &info);
  ASSERT_NE(CG::Expr::cast(call)->calleeFcn(), nullptr);
  EXPECT_FALSE(conversion.build().model()->getZVBContext()->isNoRenameSymbol(CG::Expr::cast(call)->calleeFcn()));
}

TEST(SymbolicExprId2CGObj, AnAutosarConditionCallIsAPureBooleanFunctionAndTwoPendingNamesAreAnError) {
  Conversion conversion;
  // The call is accepted because autosar is set; without it, a call such as f(A) is rejected as an
  // operator that cannot be converted.
  CG::Node* call = conversion.convert("Rte_PbCon()", conversion.manager(), /*autosar=*/true);
  const CG::Fcn* callee = CG::Expr::cast(call)->calleeFcn();
  ASSERT_NE(callee, nullptr);
  EXPECT_EQ(callee->name(), "Rte_PbCon");
  EXPECT_EQ(callee->kind(), CG::FcnKind::External);
  EXPECT_TRUE(callee->flags().isPure);
  EXPECT_EQ(CG::toString(callee->outputVar(0)->type()), "boolean_T");

  EXPECT_THROW(conversion.convert("A == B", conversion.manager(), /*autosar=*/true), vq::InternalError);
  EXPECT_THAT(conversion.build().expectAssertions(), testing::Contains(testing::HasSubstr("fPbCons.size() == 0")));
}

} // namespace
} // namespace test
