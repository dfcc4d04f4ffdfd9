// Translates a parameter expression of the embedded language into an IR function.
#pragma once

#include "ir/Fwd.h"

#include <string_view>

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace ZVBCG {

/// Every name of model data starts with this. A letter for the kind of data and its indices follow.
inline constexpr std::string_view kEktNamePrefix = "xqzjvz";

/// Finds the variables that an expression names.
class ZVBCGEktApiAdapter {
public:
  virtual ~ZVBCGEktApiAdapter() = default;
  virtual CG::Var* resolve_data_name(std::string_view name, const VqFcnCallMgr::VqCallGraphNode* context) const = 0;
};

namespace ZVBCGEktParse {

/// A function without inputs, in the scope of parameter expressions, whose one output is the expression's value.
CG::Fcn* translate(std::string_view expression, const VqFcnCallMgr::VqCallGraphNode* context,
                   const ZVBCGEktApiAdapter& adapter);

} // namespace ZVBCGEktParse
} // namespace ZVBCG
