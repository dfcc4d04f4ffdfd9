// Decides whether some values of its variables make a condition true.
#pragma once

#include "symbolic/SymbolicExpr.h"

namespace VQ {

/// Exact for logical combinations of comparisons with integers and enumerators; any other term counts as an
/// unknown number of its own. False is always certain: a search that grows too large answers true.
bool isSatisfiable(const SymbolicExprTable& table, SymbolicExprId condition);

} // namespace VQ
