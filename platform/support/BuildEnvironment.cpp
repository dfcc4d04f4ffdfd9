#include "support/BuildEnvironment.h"

namespace vq {
namespace {

std::vector<BuildEnvironment*>& liveEnvironments() {
  thread_local std::vector<BuildEnvironment*> environments;
  return environments;
}

} // namespace

BuildEnvironment::BuildEnvironment() {
  liveEnvironments().push_back(this);
}

BuildEnvironment::~BuildEnvironment() {
  // A service may use those made before it.
  while (!services_.empty())
    services_.pop_back();
  std::erase(liveEnvironments(), this);
}

BuildEnvironment& BuildEnvironment::current() {
  if (liveEnvironments().empty()) {
    thread_local BuildEnvironment outsideAnyBuild;
    return outsideAnyBuild;
  }
  return *liveEnvironments().back();
}

} // namespace vq
