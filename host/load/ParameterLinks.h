// Links the identifiers of parameter expressions to variables, mask parameters and function arguments.
#pragma once

#include "engine/parameters/vqParam.h"
#include "load/Reader.h"

class SubsystemBlock;

namespace host {

/// Gives each identifier the variable that it names as seen from `block`. A mask parameter stands for its expression.
void resolveNames(const Node& source, const VQBlock& block, AST& expression);

/// Whether the generated code has to compute a resolved expression of `block` instead of holding its value.
bool dependsOnInterfacedVariables(const VQBlock& block, const AST& expression);

/// Links the names of the model's variables in the expression of the mask parameter behind `maskVariable` to their
/// parameters, and those of arguments to the arguments of the function around the mask, as the engine links the names
/// of a mask's own expression. Names of other masks stay as they are.
void linkWorkspaceNames(const VqVariable& maskVariable);

/// Records that `user`, a run-time parameter of `block`, is computed from a resolved expression. Reusable subsystems on
/// the way to each variable get an argument for it.
void linkUses(VQBlock& block, vqParam& user, AST& expression);

/// Makes a variable an argument of a referenced model.
void addModelArgument(VQRootBD& model, VqVariable& variable);

} // namespace host
