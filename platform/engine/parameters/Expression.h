// The syntax tree of a parameter expression, with each identifier linked to what it stands for.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CanPrmArgDef;
class VQBlock;
class VqVariable;
class vqParam;
struct vqsvDiagnosticImpl;

enum class PrmLinkType {
  /// The value is built into the code.
  None = 0,
  WSParam = 1,
  /// An argument of the enclosing function.
  SysArg = 2,
};

enum class CollapseReason { None = 0, InconsistentUsageInReusedSystem = 22 };

struct AST {
  enum class Op { Identifier, Number, Add, Subtract, Multiply, Divide, Negate, Field, Index };

  Op op = Op::Identifier;
  /// The identifier, the number or the field name.
  std::string text;
  /// The operands. `Field` has the structure; `Index` has the array, then the subscripts.
  std::vector<AST> children;

  PrmLinkType linkType = PrmLinkType::None;
  VqVariable* variable = nullptr;
  vqParam* wsParam = nullptr;
  CanPrmArgDef* argDef = nullptr;
  bool isCollapsePending = false;
  CollapseReason collapseReason = CollapseReason::None;
};

/// Every walk over a tree recurses into the operands, so a tree has at most this many levels: a chain of operators
/// such as `a + b + c` takes one for each.
inline constexpr int kMaxExpressionDepth = 40;

/// The unlinked tree of names, numbers, + - * /, parentheses, `a.b` and `a(i, j)`; nothing for any other text, nor
/// for one that nests deeper than `kMaxExpressionDepth`.
std::optional<AST> parseParameterExpression(std::string_view text);

inline bool gast_IsTerm(const AST* node) {
  return node->children.empty();
}
inline bool gast_TermIsID(const AST* term) {
  return term->op == AST::Op::Identifier;
}
inline const std::string& gast_TermID(const AST* term) {
  return term->text;
}
inline bool gast_TermIsVariable(const AST* term) {
  return term->variable != nullptr;
}
inline PrmLinkType gast_TermPrmLinkType(const AST* term) {
  return term->linkType;
}
inline VqVariable* gast_TermVar(const AST* term) {
  return term->variable;
}
inline CanPrmArgDef* gast_TermSysArgDef(const AST* term) {
  return term->argDef;
}
inline vqParam* gast_TermWSParam(const AST* term) {
  return term->wsParam;
}
/// The workspace parameter, or the one into which it was pooled.
vqParam* gast_TermWSParamForZVB(const AST* term);
/// The terminal that a chain of field accesses and subscripts starts from; the node itself if it is no such chain.
const AST* gast_ReferencedVarNode(const AST* node);
/// The field names of `a.b.c`, outermost structure first; nothing unless the node is an identifier or such a path.
std::optional<std::vector<std::string>> gast_FieldPath(const AST* node);

inline void sast_CollapsePending(AST* node, bool isPending) {
  node->isCollapsePending = isPending;
}
inline void sast_CollapseReason(AST* node, CollapseReason reason) {
  node->collapseReason = reason;
}

/// Visits the identifiers of a tree, constant or not, depth first. The visit may replace the terminal.
template <class Tree>
void forEachIdentifier(Tree& tree, const auto& visit) {
  if (tree.op == AST::Op::Identifier)
    return visit(tree);
  for (Tree& child : tree.children)
    forEachIdentifier(child, visit);
}

/// The workspace parameter of each terminal that has one, depth first.
std::vector<vqParam*> GetWSParams(const AST* tree);

/// Calls `visit(identifier, reference)` for each identifier, where the reference includes the fields and subscripts
/// applied to it. A true result stops the walk.
bool vqProcessElementReferences(const AST* tree, const std::function<bool(const AST*, const AST*)>& visit);

/// The tree with every function argument replaced by what the caller passes for it.
AST vqCollapseCanPrmAST(const AST* tree);

/// The expression with each name in the mangled form that the IR's data-name resolver takes.
std::string vqConvertASTToExpressionForEKTApi(const AST* tree);

/// Warns of each variable of the tree that the user asked to be tunable and that `block` has to build in.
void WarnForLossOfTunabilityRootAST(const AST* tree, const VQBlock* block, std::string_view parameterName);

/// Where `BdWriteASTInlinePrmsON` sends a tree.
class ASTWriter {
public:
  enum class ValueKind { Token = 0, String = 1 };

  virtual ~ASTWriter() = default;
  [[nodiscard]] virtual vqsvDiagnosticImpl* writeString(const std::string& text) = 0;
  [[nodiscard]] virtual vqsvDiagnosticImpl* writeParam(const std::string& name, const std::string& value,
                                                       ValueKind kind) = 0;
  virtual int getParamTableIdx(const vqParam* parameter) const = 0;
};

/// Writes the tree as nested "ASTNode" records.
[[nodiscard]] vqsvDiagnosticImpl* BdWriteASTInlinePrmsON(ASTWriter& writer, const AST* tree);
