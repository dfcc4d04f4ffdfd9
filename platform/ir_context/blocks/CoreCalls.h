// Calls that the template language turns into code.
#pragma once

#include "ir/Fwd.h"

#include <vector>

namespace ZVBCG {

class ZVBContext;

/// Whether the rate with that index has a hit in this step.
CG::Expr* sampleHitExpr(const ZVBContext& ctx, CG::NodeFactory& factory, int rateIndex);

namespace target_util {

/// A call of a system's function, with the description of its call site after the arguments.
CG::Expr* createCoreCallExpr(CG::Fcn* fcn, CG::NodeFactory& factory, std::vector<CG::Expr*> arguments,
                             const std::vector<CG_Obj*>& callSite);

} // namespace target_util
} // namespace ZVBCG
