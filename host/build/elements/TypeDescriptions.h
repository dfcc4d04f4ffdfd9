// Describes the model's data types to the population of the persistent model.
#pragma once

#include "vqcg_impl/population/CompiledModelCtx.h"

namespace host {

class ModelTypeDescriptions : public VQCG::CompiledModelCtx {
public:
  using CompiledModelCtx::CompiledModelCtx;

  std::unique_ptr<VQCG::VQType> getVQType(DTypeId id, const std::optional<std::string>& nameOverride) const override;
};

} // namespace host
