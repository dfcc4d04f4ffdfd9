// The IR as text, for dumps and tests. It reads like C without being meant for a compiler.
#pragma once

#include "ir/Fwd.h"

#include <iosfwd>
#include <string>

namespace CG {

/// A named type by its name, any other by its structure: "const real_T[2][3]", "int32_T*".
std::string toString(const Type* type);
/// With the fields of a structure or the elements of an enumeration spelled out.
std::string definitionOf(const Type* type);
/// "2.5", "[1, 2]", "{a = 1, b = Red}".
std::string toString(const Value* value);
/// "real_T x", with its constant and its tags.
std::string toString(const Var* var);
/// An expression on one line; statements each on a line of their own.
std::string toString(const Node* node);
/// The signature, the local variables and the body.
std::string toString(const Fcn* fcn);
/// Everything declared in the scope and below it; empty scopes are left out.
void print(std::ostream& out, const Scope* scope);

} // namespace CG
