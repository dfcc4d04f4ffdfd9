/*
 * Turns the IR into text by recursion: the public toString() overloads and print() call local
 * helpers, which call back into them for nested types, values and variables. Expressions are
 * spelled by two functions that call each other, exprText() for a value and placeText() for what
 * stands at a place. StatementPrinter gathers indented lines around them, and functionText() and
 * scopeText() put whole functions and scopes together from those pieces.
 */
#include "ir/Printer.h"

#include "ir/Fcn.h"
#include "ir/Node.h"
#include "ir/Type.h"
#include "ir/Value.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>
#include <span>

namespace CG {
namespace {

/// Longer matrices are cut, so that a dump stays readable.
constexpr std::int64_t kMaxPrintedElements = 32;

// The separator starts empty and std::exchange swaps in the comma after its first use, so two
// items give "a, b", one gives "a" and an empty range gives an empty string.
template <class Range, class Print>
std::string commaList(const Range& items, Print print) {
  std::string text;
  const char* separator = "";
  for (const auto& item : items)
    text += std::exchange(separator, ", ") + print(item);
  return text;
}

std::string matrixTypeText(const MatrixType* matrix) {
  const MatrixType::Shape& shape = matrix->shape();
  std::string text = toString(matrix->base());
  for (std::size_t i = 0; i < shape.dims.size(); ++i) {
    // The list of flags may be shorter than the list of dimensions; a dimension without a flag
    // counts as fixed. A real_T matrix of 2 by 3 whose second dimension is variable reads
    // "real_T[2][:3]".
    bool isVariable = i < shape.isVariable.size() && shape.isVariable[i];
    text += fmt::format("[{}{}]", isVariable ? ":" : "", shape.dims[i].toString());
  }
  if (matrix->isRowMajor())
    text += " row-major";
  if (shape.container == MatrixType::ContainerType::None)
    return text;
  return (shape.container == MatrixType::ContainerType::StdArray ? "array<" : "vector<") + text + ">";
}

std::string structureOf(const Type* type) {
  auto typeText = [](const Type* part) { return toString(part); };

  if (const auto* matrix = MatrixType::cast(type))
    return matrixTypeText(matrix);
  // References are held as PointerType too, so the kind has to choose between "&" and "*".
  if (const auto* pointer = PointerType::cast(type))
    return toString(pointer->base()) + (type->kind() == TypeKind::Reference ? "&" : "*");
  if (const auto* complex = ComplexType::cast(type))
    return "complex<" + toString(complex->base()) + ">";
  if (const auto* string = VQStringType::cast(type))
    return fmt::format("string<{}{}>", string->isDynamic() ? ":" : "", string->maxLength());
  if (const auto* image = ImageType::cast(type))
    return "image<" + toString(image->dataType()) + ">";
  if (const auto* fixpt = FixptType::cast(type)) {
    const FixptProperties& format = fixpt->properties();
    return fmt::format("fixed<{}{}, {}*2^{}, {}>", format.isSigned ? "s" : "u", format.wordLength,
                       format.slopeAdjustment, format.fixedExponent, format.bias);
  }
  if (const auto* enumeration = EnumType::cast(type))
    return "enum {" +
           commaList(enumeration->definition().elements,
                     [](const auto& element) { return fmt::format("{} = {}", element.name, element.value); }) +
           "}";
  if (const auto* structure = StructType::cast(type))
    return "struct {" +
           commaList(structure->fields(),
                     [](const StructType::Field& field) {
                       // A width of zero or less means an ordinary field, which gets no suffix; a
                       // width of 3 adds " : 3".
                       return toString(field.type) + " " + field.name +
                              (field.bitWidth > 0 ? fmt::format(" : {}", field.bitWidth) : "");
                     }) +
           "}";
  if (const auto* function = FcnType::cast(type))
    return fmt::format("({}) -> ({})", commaList(function->signature().inputs, typeText),
                       commaList(function->signature().outputs, typeText));
  return type->origin()->name().empty() ? "unknown" : type->origin()->name();
}

std::string qualifyTypeText(const Type* type, const std::string& text) {
  // Qualifiers of an unnamed pointer belong after the star, since in front they would seem to
  // qualify what it points to: "int32_T* const" is a constant pointer, "const int32_T*" a pointer
  // to a constant. A pointer type with a name takes them in front like any other type.
  if (PointerType::isa(type) && type->name().empty())
    return text + (type->isReadOnly() ? " const" : "") + (type->isVolatile() ? " volatile" : "");
  return (type->isReadOnly() ? "const " : "") + std::string(type->isVolatile() ? "volatile " : "") + text;
}

std::string scalarText(const ScalarValue* scalar) {
  const ScalarType* type = ScalarType::cast(scalar->type());
  if (type->kind() == TypeKind::Bool)
    return scalar->toInt64() ? "true" : "false";
  // Narrowing to float first gives the short spelling: a single 0.1 prints as "0.1", whereas its
  // double value would print as 0.10000000149011612.
  if (type->kind() == TypeKind::Single)
    return fmt::format("{}", static_cast<float>(scalar->toDouble()));
  // Integers wider than 64 bits go through double as well, because toInt64() cannot hold their
  // full range; large ones may therefore print rounded.
  if (type->isFloatingPoint() || type->wordLength() > 64)
    return fmt::format("{}", scalar->toDouble());
  if (type->isSigned())
    return std::to_string(scalar->toInt64());
  // The cast undoes the sign that a large unsigned value takes on as a signed one: -1 prints as
  // 18446744073709551615.
  return std::to_string(static_cast<std::uint64_t>(scalar->toInt64()));
}

std::string nameOfSymbol(const Symbol* symbol) {
  return symbol->name().empty() ? "<unnamed>" : symbol->name();
}

std::string constantText(const Const* constant) {
  // A function can stand as a constant. It is tested first so that it shows by name and not by a
  // value.
  if (Fcn::isa(constant))
    return nameOfSymbol(constant);
  if (constant->isString())
    return '"' + constant->text() + '"';
  return constant->value() ? toString(constant->value()) : "null";
}

std::string tagsText(const CG_Obj* object) {
  std::string text;
  for (const GenericTag* tag = object->firstTag(); tag; tag = tag->next()) {
    std::string shown = tag->toPrettyPrintString();
    // The break marker at the end has to go before the inner ones are replaced, or the text would
    // end in a stray comma. An InputIndexTag with index 2 thus shows as " {InputIndexTagType: 2}".
    if (shown.ends_with("<br>"))
      shown.resize(shown.size() - 4);
    for (std::size_t at; (at = shown.find("<br>")) != std::string::npos;)
      shown.replace(at, 4, ", ");
    // Tags whose text is empty leave no braces behind.
    if (!shown.empty())
      text += " {" + shown + "}";
  }
  return text;
}

// Null means that the kind is not a binary operator. operandText() and exprText() use this as
// their test, so a kind added here must have two operands.
const char* operatorOf(NodeKind kind) {
  switch (kind) {
  case NodeKind::Equal: return "==";
  case NodeKind::NotEqual: return "!=";
  case NodeKind::LessEqual: return "<=";
  case NodeKind::LogicalAnd: return "&&";
  case NodeKind::LogicalOr: return "||";
  case NodeKind::Add: return "+";
  case NodeKind::Subtract: return "-";
  case NodeKind::Multiply: return "*";
  case NodeKind::Divide: return "/";
  case NodeKind::Range: return "..";
  default: return nullptr;
  }
}

std::string exprText(const Node* node);

std::string operandText(const Node* node) {
  // Operands that are binary operations themselves are put in parentheses whatever their
  // precedence, so the shape of the tree stays visible: a sum with a product on its right reads "a
  // + (b * c)".
  return operatorOf(node->kind()) ? "(" + exprText(node) + ")" : exprText(node);
}

/// What stands at a place or behind a pointer.
std::string placeText(const Node* place) {
  std::span operands = place->operands();
  switch (place->kind()) {
  case NodeKind::Var: return nameOfSymbol(Symbol::cast(place->object()));
  case NodeKind::Member: return placeText(operands[0]) + "." + place->text();
  case NodeKind::Index: return placeText(operands[0]) + "[" + commaList(operands.subspan(1), exprText) + "]";
  case NodeKind::Const:
  case NodeKind::Reshape: return exprText(place);
  // Any other node is taken as a pointer value, and the place is what it points to. Reading
  // through a pointer variable p is a Deref of a Deref of p: the inner one reads p, and this line
  // makes it "(*p)".
  default: return "(*" + operandText(place) + ")";
  }
}

std::string exprText(const Node* node) {
  // A null subscript or argument keeps its position in the list as "_".
  if (!node)
    return "_";
  std::span operands = node->operands();
  if (const char* spelling = operatorOf(node->kind()))
    return fmt::format("{} {} {}", operandText(operands[0]), spelling, operandText(operands[1]));

  switch (node->kind()) {
  case NodeKind::Const: return constantText(Const::cast(node->object()));
  case NodeKind::NullPointer: return "null";
  case NodeKind::Symbolic: return node->text();
  // Reading a place shows just the place, so a Deref of the variable x is "x".
  case NodeKind::Deref: return placeText(operands[0]);
  case NodeKind::LogicalNot: return "!" + operandText(operands[0]);
  case NodeKind::Cast: return "(" + toString(node->type()) + ")" + operandText(operands[0]);
  case NodeKind::Reshape: return fmt::format("reshape<{}>({})", toString(node->type()), exprText(operands[0]));
  case NodeKind::Sizeof: return "sizeof(" + toString(Type::cast(node->object())) + ")";
  case NodeKind::Call: return exprText(operands[0]) + "(" + commaList(operands.subspan(1), exprText) + ")";
  // What remains, such as Var, Member and Index, is a place that nothing reads here, so its
  // address is meant: the bare variable x prints as "&x".
  default: return "&" + placeText(node);
  }
}

class StatementPrinter {
public:
  explicit StatementPrinter(int depth) : depth_(depth) {}

  void line(const std::string& text) { out_ += std::string(2 * depth_, ' ') + text + "\n"; }
  const std::string& text() const { return out_; }

  void statement(const Node* node) {
    std::span operands = node->operands();
    switch (node->kind()) {
    case NodeKind::Region:
      // A region adds neither braces nor depth; whoever prints the enclosing statement does that
      // through nested().
      for (const Node* child : operands)
        statement(child);
      return;
    case NodeKind::If: return ifChain(node, "if");
    case NodeKind::For:
      line(fmt::format("for {} from {} below {} {{", placeText(operands[0]), exprText(operands[1]),
                       exprText(operands[2])));
      nested(operands[3]);
      return line("}");
    case NodeKind::Assign: return line(placeText(operands[0]) + " = " + exprText(operands[1]) + ";");
    case NodeKind::VirtualAssign: return line("written(" + placeText(operands[0]) + ");");
    case NodeKind::Comment: return line("// " + node->text());
    case NodeKind::LiteralText: return line(node->text());
    case NodeKind::VariantIf: return line("#if " + exprText(operands[0]) + tagsText(node));
    case NodeKind::VariantEndIf: return line("#endif");
    // An expression that stands as a statement ends here, with its tags after the semicolon, where
    // they don't break up the expression.
    default: return line(exprText(node) + ";" + tagsText(node));
    }
  }

private:
  void nested(const Node* node) {
    ++depth_;
    statement(node);
    --depth_;
  }

  void ifChain(const Node* node, const std::string& keyword) {
    std::span operands = node->operands();
    line(fmt::format("{} ({}) {{", keyword, exprText(operands[0])));
    nested(operands[1]);
    if (operands.size() > 2) {
      std::span otherwise = operands[2]->operands();
      // An else region that holds nothing but one if carries on the chain as "} else if". The
      // recursive call then prints the closing brace for the whole chain, which is why this one
      // returns at once. With a second statement in the region, a plain else block is needed.
      if (otherwise.size() == 1 && otherwise[0]->kind() == NodeKind::If)
        return ifChain(otherwise[0], "} else if");
      line("} else {");
      nested(operands[2]);
    }
    line("}");
  }

  int depth_;
  std::string out_;
};

std::string functionText(const Fcn* fcn, int depth) {
  auto argumentText = [](const Var* var) {
    return (var->isConstInC() ? "const " : "") + toString(var->type()) + (var->name().empty() ? "" : " " + var->name());
  };
  std::string head =
      fmt::format("{}{}({}{})", fcn->ownerClass() ? fcn->ownerClass()->name() + "::" : "", nameOfSymbol(fcn),
                  commaList(fcn->inputs(), argumentText), fcn->isVariadic() ? "..." : "");
  if (!fcn->outputs().empty())
    head += " -> " + commaList(fcn->outputs(), argumentText);

  StatementPrinter outer(depth);
  // A function without a control flow graph has no body to print, so it ends as an extern
  // declaration before its local scope is looked at.
  if (!fcn->cfg()) {
    outer.line("extern " + head + ";");
    return outer.text();
  }

  StatementPrinter inner(depth + 1);
  std::vector<Var*> arguments = fcn->ioVars();
  // Arguments are already in the head, so they are left out of the list of locals, as is the this
  // variable.
  for (const Symbol* symbol : fcn->localScope()->symbols())
    if (Var::isa(symbol) && symbol != fcn->thisVar() && !std::ranges::count(arguments, symbol))
      inner.line(toString(Var::cast(symbol)) + ";");
  inner.statement(fcn->cfg()->body());

  std::string indent(2 * depth, ' ');
  return indent + head + " {\n" + inner.text() + indent + "}\n";
}

std::string scopeText(const Scope* scope, int depth) {
  std::string indent(2 * depth, ' ');
  // The contents are gathered before the heading is written, so that an empty scope can return
  // nothing. As children do the same, a scope that holds only empty scopes vanishes too.
  std::string contents;
  for (const Symbol* symbol : scope->symbols()) {
    if (const auto* fcn = Fcn::cast(symbol))
      contents += functionText(fcn, depth + 1);
    else
      contents += indent + "  " + toString(Var::cast(symbol)) + ";\n";
  }
  for (const Scope* child : scope->children())
    contents += scopeText(child, depth + 1);
  if (contents.empty())
    return {};
  return indent + "scope " + scope->name() + " {\n" + contents + indent + "}\n";
}

} // namespace

std::string toString(const Type* type) {
  if (!type)
    return "<no type>";
  // Stopping at the name also ends the recursion for a named structure with a field that points
  // back to it. definitionOf() spells out just the outermost type, and its parts come through here
  // again.
  return qualifyTypeText(type, type->name().empty() ? structureOf(type) : type->name());
}

std::string definitionOf(const Type* type) {
  return type ? qualifyTypeText(type, structureOf(type)) : toString(type);
}

std::string toString(const Value* value) {
  if (!value)
    return "<no value>";
  if (const auto* scalar = ScalarValue::cast(value))
    return scalarText(scalar);
  if (const auto* enumerated = EnumValue::cast(value))
    return enumerated->element().name;
  if (const auto* complex = ComplexValue::cast(value))
    return "(" + toString(complex->real()) + ", " + toString(complex->imag()) + ")";

  std::vector<std::string> parts;
  if (const auto* matrix = StaticMatrixValue::cast(value)) {
    std::int64_t count = matrix->numElements().value();
    // A matrix of 40 elements shows the first 32, followed by "...".
    for (std::int64_t i = 0; i < std::min(count, kMaxPrintedElements); ++i)
      parts.push_back(toString(matrix->elementReference(i).get()));
    if (count > kMaxPrintedElements)
      parts.emplace_back("...");
    return "[" + commaList(parts, std::identity()) + "]";
  }

  // Whatever gets this far must be a structure value, as the result of the cast is used untested.
  // Another kind of value needs its own branch above.
  const auto* structure = StructValue::cast(value);
  for (int i = 0; i < structure->numFields(); ++i)
    if (ValueRef field = structure->fieldReference(i))
      parts.push_back(structure->structType()->fieldName(i) + " = " + toString(field.get()));
  return "{" + commaList(parts, std::identity()) + "}";
}

std::string toString(const Var* var) {
  if (!var)
    return "<no variable>";
  return fmt::format("{}{}{} {}{}{}", var->isReadOnly() ? "readonly " : "", var->isVolatile() ? "volatile " : "",
                     toString(var->type()), nameOfSymbol(var),
                     var->constant() ? " = " + constantText(var->constant()) : "", tagsText(var));
}

std::string toString(const Node* node) {
  // Null goes to exprText() as well and gives "_". Expressions come back without a line end, while
  // each printed statement line ends in one.
  if (!node || Expr::isa(node))
    return exprText(node);
  StatementPrinter printer(/*depth=*/0);
  printer.statement(node);
  return printer.text();
}

std::string toString(const Fcn* fcn) {
  return functionText(fcn, /*depth=*/0);
}

void print(std::ostream& out, const Scope* scope) {
  out << scopeText(scope, /*depth=*/0);
}

} // namespace CG
