// Connects a listener to an event of the engine's event service.
#pragma once

#include "engine/events/SignalTable.h"

namespace vqes {

/// The handle of one connection. It keeps nothing alive, and the listener stays connected when the handle goes.
class ListenerRegistration {
public:
  using IsSignalUnused = bool (*)(const boost::signals2::signal_base&);

  ListenerRegistration(const SignalsManager& manager, EventKey key, boost::signals2::connection connection,
                       IsSignalUnused isSignalUnused)
      : table_(manager.table()), key_(std::move(key)), connection_(std::move(connection)),
        isSignalUnused_(isSignalUnused) {}

  /// Disconnects the listener. The event's signal goes with its last listener.
  void unregister();

  bool isConnected() const { return !isManagerExpired() && connection_.connected(); }
  /// Both are true once the handle has been released.
  bool isBlocked() const { return connection_.blocked(); }
  bool isManagerExpired() const { return table_.expired(); }

private:
  std::weak_ptr<SignalTable> table_;
  EventKey key_;
  boost::signals2::connection connection_;
  IsSignalUnused isSignalUnused_;
};

/// Groups run in the order of their names, and the listeners of a group in the order of their registration.
template <auto Event>
ListenerRegistration registerListener(const SignalsManager& manager,
                                      const typename meta::SignalType<Event>::slot_type& slot,
                                      const std::string& group) {
  using Traits = meta::EventTraits<Event>;
  using Signal = meta::SignalType<Event>;

  auto& signal = manager.table()->signals[meta::eventKey<Event>()];
  if (!signal)
    signal = std::make_unique<Signal>();

  // The connection tracks nothing, so a listener whose objects have gone stays connected and refuses each call.
  const auto instrumented = [slot, group](auto&&... arguments) {
    const ScopedEventInstrument scope(Traits::kTypeName, Traits::kName, group);
    const auto lockedObjects = slot.lock();
    slot.slot_function()(std::forward<decltype(arguments)>(arguments)...);
  };
  return {manager, meta::eventKey<Event>(), static_cast<Signal&>(*signal).connect(group, instrumented),
          [](const boost::signals2::signal_base& base) { return static_cast<const Signal&>(base).empty(); }};
}

} // namespace vqes
