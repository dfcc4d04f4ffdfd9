// Turns the C code of a template block function into a whole function, checks that it parses, and builds it in the IR.
#pragma once

#include "ir/Fwd.h"

#include <map>
#include <string>
#include <vector>

namespace VQCG {

struct EDGParserOptions {
  std::vector<std::string> includePaths;
  bool acceptsExtensions = true;
};

/// One argument of a block function: what the caller passes, and the name by which the code refers to it.
struct PGTBlockFcnArgDef {
  CG_Obj* arg = nullptr;
  const char* name = nullptr;
  bool isInput = false;
};

class PGTBlockConstructor {
public:
  PGTBlockConstructor(const EDGParserOptions& options, CG::Scope* scope);

  /// The types that arguments may have; a pointer to one of them is written as such.
  void registerTypes(std::vector<CG::Type*> types) { types_ = std::move(types); }
  /// The text of a function of that name whose body is the code, with one parameter for each argument.
  std::string getPGTBlockFcnCode(const std::string& functionName, const std::string& code,
                                 const std::vector<PGTBlockFcnArgDef>& args);
  /// False, with a message for each fault, when brackets, strings or comments of the text do not close.
  bool parseCode(const std::string& text, std::vector<std::string>& errors) const;
  /// Declares, in the scope, the function that `getPGTBlockFcnCode` made the text of.
  void construct(const std::string& text);

private:
  struct Composed {
    std::string functionName;
    std::string code;
    std::vector<PGTBlockFcnArgDef> args;
  };

  EDGParserOptions options_;
  CG::Scope* scope_;
  std::vector<CG::Type*> types_;
  std::map<std::string, Composed> composed_;
};

} // namespace VQCG
