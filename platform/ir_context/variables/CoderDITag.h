// The coder data interface of an IR variable.
#pragma once

#include "ir/Var.h"

namespace ZVB_CORE {

class CoderDI;

struct CoderDITag : CG::GenericTagCategory<CoderDITag> {
  /// Null for a null variable and for one without an interface.
  static CoderDI* getCoderDI(const CG::Var* var) {
    const CoderDITag* tag = var ? var->getTag<CoderDITag>() : nullptr;
    return tag ? tag->coderDI : nullptr;
  }
  static void setCoderDI(CG::Var* var, CoderDI* coderDI) { var->getOrCreateTag<CoderDITag>()->coderDI = coderDI; }

  CoderDI* coderDI = nullptr;
};

} // namespace ZVB_CORE
