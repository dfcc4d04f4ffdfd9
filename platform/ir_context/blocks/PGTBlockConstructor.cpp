/*
 * Carries a piece of C code from bare body to IR function. `getPGTBlockFcnCode` wraps the body in
 * a signature and remembers the parts under the function's name; `construct` takes that text,
 * reads the name back out of it and builds the function from the remembered parts. It therefore
 * needs an earlier composition of that name on the same object. `parseCode` stands apart: it scans
 * whatever text it gets and touches none of that state.
 */
#include "ir_context/blocks/PGTBlockConstructor.h"

#include "ir/Facade.h"
#include "ir/Fcn.h"
#include "ir/Node.h"
#include "ir/TypeFactory.h"
#include "support/Assert.h"

#include <fmt/format.h>

namespace VQCG {
namespace {

/// The C text of an argument's parameter: a pointer to the variable, or the constant's value type.
std::string parameterText(const PGTBlockFcnArgDef& arg) {
  // An input variable named u becomes "const double *u", while a constant k that is not an input
  // becomes "double k".
  const bool isVar = arg.arg && arg.arg->objKind() == CG_Obj::Kind::Var;
  return fmt::format("{}double {}{}", arg.isInput ? "const " : "", isVar ? "*" : "", arg.name ? arg.name : "");
}

} // namespace

PGTBlockConstructor::PGTBlockConstructor(const EDGParserOptions& options, CG::Scope* scope)
    : options_(options), scope_(scope) {}

std::string PGTBlockConstructor::getPGTBlockFcnCode(const std::string& functionName, const std::string& code,
                                                    const std::vector<PGTBlockFcnArgDef>& args) {
  std::vector<std::string> parameters;
  for (const PGTBlockFcnArgDef& arg : args)
    parameters.push_back(parameterText(arg));
  // Composing the same name again replaces the entry. The stored arguments keep the caller's
  // `name` pointers, so those strings must live until `construct` has run.
  composed_[functionName] = {functionName, code, args};
  return fmt::format("void {}({})\n{{\n{}\n}}\n", functionName,
                     parameters.empty() ? "void" : fmt::format("{}", fmt::join(parameters, ", ")), code);
}

bool PGTBlockConstructor::parseCode(const std::string& text, std::vector<std::string>& errors) const {
  // Holds the closing brackets still awaited, innermost last.
  std::vector<char> open;
  const std::size_t before = errors.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) {
        errors.push_back(fmt::format("comment opened at {} does not close; ", i));
        break;
      }
      i = end + 1;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '"' || c == '\'') {
      std::size_t end = i + 1;
      // A backslash skips the character after it, so an escaped quote does not end the literal.
      // The skip can pass the end of the text, hence the bounds test before the next read.
      while (end < text.size() && text[end] != c && text[end] != '\n')
        end += text[end] == '\\' ? 2 : 1;
      if (end >= text.size() || text[end] != c) {
        errors.push_back(fmt::format("literal opened at {} does not close; ", i));
        break;
      }
      i = end;
    } else if (c == '(' || c == '[' || c == '{') {
      open.push_back(c == '(' ? ')' : c == '[' ? ']' : '}');
    } else if (c == ')' || c == ']' || c == '}') {
      // A mismatch leaves the stack alone, so "(]" yields two messages: the unexpected ']' and the
      // missing ')'.
      if (open.empty() || open.back() != c)
        errors.push_back(fmt::format("unexpected '{}' at {}; ", c, i));
      else
        open.pop_back();
    }
  }
  for (const char missing : open)
    errors.push_back(fmt::format("missing '{}'; ", missing));
  // Messages that were in `errors` beforehand do not affect the result.
  return errors.size() == before;
}

void PGTBlockConstructor::construct(const std::string& text) {
  // Relies on the composed layout: in "void f(" the space is at 4, the name starts at 5 and ends
  // before the parenthesis at 6.
  const std::size_t start = text.find(' ') + 1;
  const auto composed = composed_.find(text.substr(start, text.find('(') - start));
  VQ_ASSERT_MSG(composed != composed_.end(), "the text was composed by getPGTBlockFcnCode");
  const Composed& function = composed->second;
  CG::TypeFactory types(scope_->ctx());
  CG::FcnBuilder builder(scope_, function.functionName, CG::FcnKind::Defined);
  for (const PGTBlockFcnArgDef& arg : function.args) {
    CG::Type* type = arg.arg && arg.arg->type() ? arg.arg->type() : types.doubleType();
    if (arg.arg && arg.arg->objKind() == CG_Obj::Kind::Var)
      type = types.pointerType(type);
    CG::Var* input = builder.createInput(type, arg.name ? arg.name : "");
    input->setReadOnly(arg.isInput);
  }
  CG::Fcn* fcn = builder.create();
  fcn->setIsPgt(true);
  // The body goes in as literal text and is not broken down into IR statements.
  fcn->cfg()->appendStmt(CG::NodeFactory(fcn->cfg()).literalTextStmt(function.code));
}

} // namespace VQCG
