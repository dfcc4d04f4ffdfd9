// What the caller of the population tells it.
#pragma once

#include "cgmodel/VQType.h"

#include <memory>
#include <optional>

class VQRootBD;

namespace VQCG {

class CompiledModelCtx {
public:
  explicit CompiledModelCtx(const VQRootBD* rootBD) : fRootBD(rootBD) {}
  virtual ~CompiledModelCtx() = default;

  const VQRootBD* getRootBD() const { return fRootBD; }
  /// The description of a type of the diagram's table, under `nameOverride` if there is one.
  virtual std::unique_ptr<VQType> getVQType(DTypeId /*id*/, const std::optional<std::string>& /*nameOverride*/) const {
    return std::make_unique<VQType>();
  }

private:
  const VQRootBD* fRootBD;
};

} // namespace VQCG
