/*
 * Keeps a stack of live environments for each thread, and one process-wide numbering of service
 * types that their slot tables share.
 */
#include "support/BuildEnvironment.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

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

std::size_t BuildEnvironment::slotOf(const std::type_info& type) {
  static std::mutex guard;
  static std::unordered_map<std::type_index, std::size_t> slots;
  const std::scoped_lock lock(guard);
  // The size is taken before the insertion, so new types get 0, 1, 2 and a known type keeps its
  // number.
  return slots.try_emplace(type, slots.size()).first->second;
}

BuildEnvironment& BuildEnvironment::current() {
  if (liveEnvironments().empty()) {
    // Its constructor puts it on the list, so later calls find it there, beneath any newer build.
    thread_local BuildEnvironment outsideAnyBuild;
    return outsideAnyBuild;
  }
  return *liveEnvironments().back();
}

} // namespace vq
