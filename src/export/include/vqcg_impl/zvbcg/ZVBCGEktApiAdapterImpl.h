// Finds the model data behind the mangled names in embedded-language code.
#pragma once

#include "ir_context/EktParse.h"

namespace ZVBCG {

class ZVBCGEktApiAdapterImpl final : public ZVBCGEktApiAdapter {
public:
  /// Null for a name that is not mangled, or that names nothing in the system of `context`.
  CG::Var* resolve_data_name(std::string_view name, const VqFcnCallMgr::VqCallGraphNode* context) const override;
};

} // namespace ZVBCG
