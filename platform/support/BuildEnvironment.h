// The owner of everything that would otherwise be global: flag values, diagnostics, statistics, installed clients.
#pragma once

#include <memory>
#include <typeinfo>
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
    // Some services are asked for per block and port, so the type is looked up once per library, not per call.
    static const std::size_t slot = slotOf(typeid(Service));
    if (slot >= bySlot_.size())
      bySlot_.resize(slot + 1);
    void*& service = bySlot_[slot];
    if (!service)
      service = services_.emplace_back(std::make_shared<Service>()).get();
    return *static_cast<Service*>(service);
  }

private:
  /// A number of its own for each type, the same in every library of the process.
  static std::size_t slotOf(const std::type_info& type);

  std::vector<void*> bySlot_;
  std::vector<std::shared_ptr<void>> services_;
};

/// The current build's one `Service`.
template <class Service>
Service& buildService() {
  return BuildEnvironment::current().get<Service>();
}

} // namespace vq
