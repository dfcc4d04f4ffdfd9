// The coder data interface of an IR variable.
#pragma once

#include "ir/Var.h"

namespace ZVB_CORE {

class CoderDI;

/// Reads and writes the interface, which the variable keeps itself rather than in a tag: most variables have one.
struct CoderDITag {
  /// Null for a null variable and for one without an interface.
  static CoderDI* getCoderDI(const CG::Var* var) { return var ? var->coderDI() : nullptr; }
  static void setCoderDI(CG::Var* var, CoderDI* coderDI) { var->setCoderDI(coderDI); }
};

} // namespace ZVB_CORE
