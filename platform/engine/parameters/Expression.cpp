/*
 * Parses parameter expressions into `AST` trees, answers questions about the references in them,
 * and turns them back into text or model-file records. A parsed tree holds operators, names and
 * literal text; the later functions also read the links from its identifiers to arguments and
 * workspace parameters. Where a workspace parameter is pooled, table indices are taken from the
 * parameter it is pooled into. The parser reports bad text as an empty optional, while the record
 * writer throws internally and returns a diagnostic at its entry point.
 */
#include "engine/parameters/Expression.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"

#include <fmt/format.h>

#include <charconv>

namespace {

// A recursive-descent parser with one method for each level of precedence: sum, product, factor,
// reference. `isValid_` only ever goes from true to false. After that `accept` matches nothing, so
// every loop ends and the partial tree is discarded in `parse`.
class ParameterExpressionParser {
public:
  explicit ParameterExpressionParser(std::string_view text) : rest_(text) {}

  std::optional<AST> parse() {
    Parsed parsed = parseSum();
    skipBlanks();
    // Text left over is an error too: "a b" stops after "a" and gives nothing.
    return isValid_ && rest_.empty() ? std::optional(std::move(parsed.tree)) : std::nullopt;
  }

private:
  /// The parser's own recursion into parentheses, negations and subscripts is bounded too. The text that
  /// `vqConvertASTToExpressionForEKTApi` makes of a tree is parsed again: it puts an operation that is an operand in
  /// parentheses, after its minus for a negation, so it nests up to twice as deep as the tree.
  static constexpr int kMaxNesting = 2 * kMaxExpressionDepth;

  /// A tree and the number of its levels.
  struct Parsed {
    AST tree;
    int depth = 1;
  };

  Parsed combine(AST::Op op, Parsed first) {
    Parsed node{{op}, 1};
    addOperand(node, std::move(first));
    return node;
  }

  void addOperand(Parsed& node, Parsed operand) {
    // A leaf has depth 1, so "a + b * c" has depth 3. A chain deepens to the left with each
    // operator, so "a + b + c + d" has depth 4 without any parentheses.
    node.depth = std::max(node.depth, operand.depth + 1);
    isValid_ = isValid_ && node.depth <= kMaxExpressionDepth;
    node.tree.children.push_back(std::move(operand.tree));
  }

  /// An operand within parentheses, a negation or subscripts.
  Parsed parseNested(Parsed (ParameterExpressionParser::*parse)()) {
    isValid_ = isValid_ && ++nesting_ <= kMaxNesting;
    // Past the limit the operand is not parsed at all, which is what stops the recursion.
    Parsed inner = isValid_ ? (this->*parse)() : Parsed{};
    --nesting_;
    return inner;
  }

  void skipBlanks() { rest_.remove_prefix(std::min(rest_.find_first_not_of(' '), rest_.size())); }

  bool accept(char token) {
    // Blanks are skipped before a token, not after it: "s .x" is valid, but "s. x" is not, because
    // `takeName` then finds an empty name.
    skipBlanks();
    if (!isValid_ || !rest_.starts_with(token))
      return false;
    rest_.remove_prefix(1);
    return true;
  }

  std::string take(std::size_t length) {
    isValid_ = isValid_ && length > 0;
    const std::string token(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return token;
  }

  std::string takeName() {
    return take(std::ranges::find_if_not(rest_, [](char c) { return vq::isIdentifierChar(c); }) - rest_.begin());
  }

  Parsed parseChain(Parsed (ParameterExpressionParser::*parseOperand)(), std::pair<char, AST::Op> first,
                    std::pair<char, AST::Op> second) {
    Parsed left = (this->*parseOperand)();
    // Each round makes the tree so far the first operand of the next operator, so "a - b - c"
    // means "(a - b) - c".
    for (bool isFirst; (isFirst = accept(first.first)) || accept(second.first);) {
      left = combine(isFirst ? first.second : second.second, std::move(left));
      addOperand(left, (this->*parseOperand)());
    }
    return left;
  }

  Parsed parseSum() {
    return parseChain(&ParameterExpressionParser::parseProduct, {'+', AST::Op::Add}, {'-', AST::Op::Subtract});
  }

  Parsed parseProduct() {
    return parseChain(&ParameterExpressionParser::parseFactor, {'*', AST::Op::Multiply}, {'/', AST::Op::Divide});
  }

  Parsed parseFactor() {
    if (accept('-'))
      return combine(AST::Op::Negate, parseNested(&ParameterExpressionParser::parseFactor));
    if (accept('(')) {
      // Parentheses leave no node behind; only the shape of the tree keeps the grouping.
      Parsed inner = parseNested(&ParameterExpressionParser::parseSum);
      isValid_ = accept(')') && isValid_;
      return inner;
    }
    if (rest_.empty() || rest_.front() < '0' || rest_.front() > '9')
      return parseReference();
    double number = 0;
    // The conversion finds the end of the literal and checks its range. The node keeps the text as
    // typed, so "2.50" stays "2.50".
    const auto [end, error] = std::from_chars(rest_.begin(), rest_.end(), number);
    // Beyond the range of a double a literal has no value.
    isValid_ = isValid_ && error == std::errc();
    return {{AST::Op::Number, take(end - rest_.begin())}};
  }

  Parsed parseReference() {
    Parsed reference{{AST::Op::Identifier, takeName()}};
    while (true) {
      if (accept('.')) {
        reference = combine(AST::Op::Field, std::move(reference));
        reference.tree.text = takeName();
      } else if (accept('(')) {
        reference = combine(AST::Op::Index, std::move(reference));
        // At least one subscript is required, since "a()" fails on the empty name. Child 0 of an
        // index is what it applies to, and the subscripts follow.
        do
          addOperand(reference, parseNested(&ParameterExpressionParser::parseSum));
        while (accept(','));
        isValid_ = accept(')') && isValid_;
      } else {
        return reference;
      }
    }
  }

  std::string_view rest_;
  int nesting_ = 0;
  bool isValid_ = true;
};

std::string_view operatorText(AST::Op op) {
  // Indexed by the value of `AST::Op`, so the order has to match that enumeration.
  constexpr std::string_view kTexts[] = {"", "", "+", "-", "*", "/", "-", ".", "()"};
  return kTexts[static_cast<int>(op)];
}

std::string mangledDataName(const AST& term) {
  constexpr std::string_view kPrefix = "xqzjvz";
  // The links are tested before the variable. Argument 2 becomes "xqzjvzC2"; a partitioned mask
  // variable with owner index 3 in system 5 becomes "xqzjvzP3S5". A name with neither stays as it
  // is.
  if (term.linkType == PrmLinkType::SysArg)
    return fmt::format("{}C{}", kPrefix, term.argDef->getIndex());
  if (term.linkType == PrmLinkType::WSParam)
    return fmt::format("{}M{}", kPrefix, vqGetParamTableIdx(gast_TermWSParamForZVB(&term)));
  if (!term.variable || !term.variable->isPartitionedMaskVariable())
    return term.text;
  const vqParam* mask = term.variable->parameter;
  const bdCompInfo* system = gcg_SubsystemNode(gsp_vqBlockOwner(mask))->getCompInfo();
  return fmt::format("{}P{}S{}", kPrefix, mask->getOwnerIdx(), system->getSystemNumber());
}

/// The expression with each name in its mangled form.
std::string mangledExpressionText(const AST& node, bool isOperand = false) {
  // An operation in operand position gets parentheses whatever its precedence: "a + b * c" becomes
  // "a + (b * c)". The subscripts below do without, as commas and the index's own parentheses
  // already delimit them.
  const auto operand = [&](int index) { return mangledExpressionText(node.children[index], /*isOperand=*/true); };
  switch (node.op) {
  case AST::Op::Identifier: return mangledDataName(node);
  case AST::Op::Number: return node.text;
  case AST::Op::Field: return operand(0) + '.' + node.text;
  case AST::Op::Index: {
    std::vector<std::string> subscripts;
    for (const AST& subscript : std::span(node.children).subspan(1))
      subscripts.push_back(mangledExpressionText(subscript));
    return fmt::format("{}({})", operand(0), fmt::join(subscripts, ", "));
  }
  default:
    const std::string text = node.op == AST::Op::Negate
                                 ? '-' + operand(0)
                                 : fmt::format("{} {} {}", operand(0), operatorText(node.op), operand(1));
    return isOperand ? '(' + text + ')' : text;
  }
}

void writeExpressionNode(ASTWriter& writer, const AST& node) {
  // Throws on a failed write, which spares the recursion from passing a diagnostic up through each
  // level.
  const auto field = [&](const std::string& name, std::string_view value,
                         ASTWriter::ValueKind kind = ASTWriter::ValueKind::Token) {
    vq::throwIfError(writer.writeParam(name, std::string(value), kind));
  };
  vq::throwIfError(writer.writeString("ASTNode {"));
  field("IsNonTerminal", gast_IsTerm(&node) ? "0" : "1");
  if (!gast_IsTerm(&node)) {
    field("Op", operatorText(node.op), ASTWriter::ValueKind::String);
    if (node.op == AST::Op::Field)
      field("Field", node.text, ASTWriter::ValueKind::String);
    field("NumChildren", std::to_string(node.children.size()));
    for (const AST& child : node.children)
      writeExpressionNode(writer, child);
  } else if (node.linkType == PrmLinkType::SysArg) {
    field("Op", "VQ_CANONICAL");
    field("CanonicalPrmArgDefIdx", std::to_string(node.argDef->getIndex()));
  } else if (node.linkType == PrmLinkType::WSParam) {
    field("Op", "VQ_NOT_INLINED");
    field("ModelParameterIdx", std::to_string(writer.getParamTableIdx(gast_TermWSParamForZVB(&node))));
  } else {
    // Numbers end up here, and so do names that are linked to neither an argument nor a workspace
    // parameter.
    field("Op", "VQ_LITERAL");
    field("Value", node.text);
  }
  vq::throwIfError(writer.writeString("}"));
}

} // namespace

std::optional<AST> parseParameterExpression(std::string_view text) {
  return ParameterExpressionParser(text).parse();
}

vqParam* gast_TermWSParamForZVB(const AST* term) {
  // Follows one step of pooling, and gives null for a term without a workspace parameter.
  return term->wsParam && term->wsParam->getWSPPooledDstPrm() ? term->wsParam->getWSPPooledDstPrm() : term->wsParam;
}

const AST* gast_ReferencedVarNode(const AST* node) {
  while (node->op == AST::Op::Field || node->op == AST::Op::Index)
    node = &node->children.front();
  return node;
}

std::optional<std::vector<std::string>> gast_FieldPath(const AST* node) {
  // The walk goes from the last field to the first, hence the insertion at the front: "s.a.b"
  // gives {a, b}. A plain name gives an empty path, while a subscript on the way gives no path at
  // all.
  std::vector<std::string> path;
  for (; node->op == AST::Op::Field; node = &node->children.front())
    path.insert(path.begin(), node->text);
  return gast_TermIsID(node) ? std::optional(path) : std::nullopt;
}

std::vector<vqParam*> GetWSParams(const AST* tree) {
  std::vector<vqParam*> parameters;
  if (tree)
    forEachIdentifier(*tree, [&](const AST& term) {
      if (term.wsParam)
        parameters.push_back(gast_TermWSParamForZVB(&term));
    });
  return parameters;
}

bool vqProcessElementReferences(const AST* tree, const std::function<bool(const AST*, const AST*)>& visit) {
  const auto visitAll = [&](std::span<const AST> nodes) {
    return std::ranges::any_of(nodes, [&](const AST& node) { return vqProcessElementReferences(&node, visit); });
  };
  // A chain of fields and subscripts is one reference. For "s.a(k)" the visitor gets `s` with the
  // whole chain, then `k` on its own from the subscripts. The first visit that returns true ends
  // the walk.
  const AST* base = gast_ReferencedVarNode(tree);
  if (gast_TermIsID(base) ? visit(base, tree) : visitAll(base->children))
    return true;
  for (const AST* step = tree; step != base; step = &step->children.front())
    if (visitAll(std::span(step->children).subspan(1)))
      return true;
  return false;
}

AST vqCollapseCanPrmAST(const AST* tree) {
  AST collapsed = *tree;
  forEachIdentifier(collapsed, [](AST& term) {
    // Only the first caller counts, and there must be one. The recursion resolves arguments within
    // its expression: if g is passed "2 * h" and h is passed "K", g becomes "2 * K".
    if (term.linkType == PrmLinkType::SysArg)
      term = vqCollapseCanPrmAST(&term.argDef->callSites.front());
  });
  return collapsed;
}

std::string vqConvertASTToExpressionForEKTApi(const AST* tree) {
  return mangledExpressionText(*tree);
}

void WarnForLossOfTunabilityRootAST(const AST* tree, const VQBlock* block, std::string_view parameterName) {
  forEachIdentifier(*tree, [&](const AST& term) {
    if (term.wsParam && term.wsParam->getStorageClass() != ssZVBStorageType::Auto)
      vq::warn(Vequor::Parameters::LossOfTunability(term.text, parameterName, block->getFullPath()));
  });
}

vqsvDiagnosticImpl* BdWriteASTInlinePrmsON(ASTWriter& writer, const AST* tree) {
  // The exceptions of the recursive writer end here and become the returned diagnostic.
  return vq::catchDiagnostic([&] { writeExpressionNode(writer, *tree); });
}
