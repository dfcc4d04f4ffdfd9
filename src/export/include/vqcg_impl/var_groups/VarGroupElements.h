// The members of var groups, as the caller of the population makes them.
#pragma once

#include "ir_context/var_groups/VarGroupEnum.h"

namespace CG {
class Var;
}

namespace ZVBCG {

class ZVBCGVarGroup;

/// Makes the element of model record `index` in `parent`, of the class that the kind calls for. `indexingGroup` is the
/// var group of the record's system, which gives the element its record index.
void CreateVarGroupElement(VQCG::VarGroupEnum kind, int index, ZVBCGVarGroup* parent, ZVBCGVarGroup* indexingGroup,
                           CG::Var* var);

} // namespace ZVBCG
