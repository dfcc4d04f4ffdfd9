// Holds the engine context of a build.

#include "engine/diagram/VQContext.h"

#include "support/BuildEnvironment.h"

namespace VqGrClasses {
namespace {

struct InstalledContext {
  std::unique_ptr<VQContext> context = std::make_unique<VQContext>();
};

} // namespace

VQContext* GetVQContext() {
  return vq::buildService<InstalledContext>().context.get();
}

void SetVQContext(std::unique_ptr<VQContext> context) {
  vq::buildService<InstalledContext>().context = std::move(context);
}

} // namespace VqGrClasses
