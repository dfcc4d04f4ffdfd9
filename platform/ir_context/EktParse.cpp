/*
 * Parses an expression into a tree, then builds an IR function that assigns the tree's value to
 * its single output. Two mutually recursive methods walk the tree: one yields values, the other
 * the places that hold data, and a value read from a place is wrapped in one dereference. Names
 * are resolved through the caller's adapter, in the call graph node that the caller passes. The
 * new function lands in the parameter expression scope of that node's block diagram.
 */
#include "ir_context/EktParse.h"

#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/Expression.h"
#include "engine/systems/CallGraphNode.h"
#include "ir/Facade.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"

#include <charconv>

namespace ZVBCG {
namespace {

class ExpressionTranslator {
public:
  ExpressionTranslator(CG::NodeFactory& factory, const VqCallGraphNode* context, const ZVBCGEktApiAdapter& adapter)
      : factory_(factory), context_(context), adapter_(adapter) {}

  CG::Expr* valueOf(const AST& node) {
    // Translates a child on demand; the bounds-checked access throws if the node has fewer
    // children than its operator needs.
    const auto operand = [&](std::size_t i) { return valueOf(node.children.at(i)); };
    switch (node.op) {
    case AST::Op::Number: return number(valueOfLiteral(node.text));
    case AST::Op::Add: return factory_.addExpr(operand(0), operand(1));
    case AST::Op::Subtract: return factory_.subtractExpr(operand(0), operand(1));
    case AST::Op::Multiply: return factory_.multiplyExpr(operand(0), operand(1));
    case AST::Op::Divide: return factory_.divideExpr(operand(0), operand(1));
    // Negation is built as a product with -1, so -x becomes x * -1.
    case AST::Op::Negate: return factory_.multiplyExpr(operand(0), number(-1));
    // Names, fields and indexed data end here. The dereference goes around the whole place, so
    // s.a(2) gets one for the complete reference and none for s or s.a; the index is a value in
    // its own right.
    default: return factory_.derefExpr(placeOf(node));
    }
  }

private:
  /// Read as the expression's parser reads it, so that a literal it takes, however close to zero, has its value.
  static double valueOfLiteral(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: for "12x" the conversion stops before the x and the
    // assertion fails, where a check of the error code alone would accept 12.
    VQ_ASSERT(error == std::errc() && end == text.data() + text.size());
    return value;
  }

  // Literals are always double constants, including the -1 and 1 that the translation adds itself.
  CG::Expr* number(double value) {
    return factory_.constExpr(factory_.constants().numericConst(factory_.types().doubleType(), value));
  }

  CG::Expr* placeOf(const AST& node) {
    if (node.op == AST::Op::Field)
      return factory_.structMemberReferenceExpr(placeOf(node.children.front()), node.text);
    if (node.op == AST::Op::Index) {
      // The language counts from 1, the IR from 0.
      std::vector<CG::Expr*> indices;
      // Child 0 is the indexed data and the indices start at child 1. For A(2,3) the children are
      // A, 2 and 3, and the IR indices are 2 - 1 and 3 - 1.
      for (std::size_t i = 1; i < node.children.size(); ++i)
        indices.push_back(factory_.subtractExpr(valueOf(node.children[i]), number(1)));
      return factory_.matrixReferenceExpr(placeOf(node.children.front()), indices);
    }
    // Any node that is neither a field nor an index is taken as a name, and its text goes to the
    // adapter.
    CG::Var* var = adapter_.resolve_data_name(node.text, context_);
    VQ_ASSERT_MSG(var != nullptr, "a parameter expression names data that has no variable");
    return factory_.varExpr(var);
  }

  CG::NodeFactory& factory_;
  const VqCallGraphNode* context_;
  const ZVBCGEktApiAdapter& adapter_;
};

} // namespace

// The expression must parse, as the tree is dereferenced right after the assertion.
CG::Fcn* ZVBCGEktParse::translate(std::string_view expression, const VqCallGraphNode* context,
                                  const ZVBCGEktApiAdapter& adapter) {
  const std::optional<AST> tree = parseParameterExpression(expression);
  VQ_ASSERT(tree.has_value());

  CG::Scope* scope = context->getRootBD()->getZVBContext()->getBlkPrmExprScope();
  // The number of symbols already in the scope goes into the name: with 4 symbols there, the
  // function is called expression4.
  CG::FcnBuilder builder(scope, "expression" + std::to_string(scope->symbols().size()));
  // Double is only a provisional type. The output has to exist before the function is created,
  // while the type of the value is known only after the translation, which needs that function's
  // facade.
  CG::Var* result = builder.createOutput(CG::TypeFactory(scope->ctx()).doubleType(), "value");
  CG::Fcn* fcn = builder.create();

  CG::CoreConstructionFacade facade(fcn);
  CG::Expr* value = ExpressionTranslator(facade, context, adapter).valueOf(*tree);
  // Set before the assignment is built, so that both of its sides have the same type.
  result->setType(value->type());
  facade.append(facade.assignStmt(facade.varExpr(result), value));
  return fcn;
}

} // namespace ZVBCG
