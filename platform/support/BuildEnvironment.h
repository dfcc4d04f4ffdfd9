// The owner of everything that would otherwise be global: flag values, diagnostics, statistics, installed clients.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vq {

/// The state of one build. It is the thread's current environment from its construction to its destruction.
class BuildEnvironment {
public:
  BuildEnvironment();
  ~BuildEnvironment();
  BuildEnvironment(const BuildEnvironment&) = delete;
  BuildEnvironment& operator=(const BuildEnvironment&) = delete;

  /// The newest live environment of this thread; outside any build, one that lasts as long as the thread.
  static BuildEnvironment& current();

  /// This build's one `Service`, default-constructed on first use.
  template <class Service>
  Service& get() {
    void*& slot = byType_[typeid(Service)];
    if (!slot)
      slot = services_.emplace_back(std::make_shared<Service>()).get();
    return *static_cast<Service*>(slot);
  }

private:
  std::unordered_map<std::type_index, void*> byType_;
  std::vector<std::shared_ptr<void>> services_;
};

/// The current build's one `Service`.
template <class Service>
Service& buildService() {
  return BuildEnvironment::current().get<Service>();
}

} // namespace vq
