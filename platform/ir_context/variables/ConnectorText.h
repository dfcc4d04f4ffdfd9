// Data connectors as text, for dumps and tests.
#pragma once

#include "ir/Fwd.h"

#include <string>

namespace ZVBCG {

class ZVBContext;

/// Such as "sum_U0 = u[2, 3]" for three elements from the third on; only the name for a variable without a connector.
std::string describeConnection(const ZVBContext& ctx, const CG::Var* var);

} // namespace ZVBCG
