// An option of the functions that find the IR variable of a signal.
#pragma once

namespace VQCG {

/// Whether a local block output that is folded into an expression may answer with an expression variable.
enum class ExprOutputVarOpt { Disallow = 0, Allow = 1 };

} // namespace VQCG
