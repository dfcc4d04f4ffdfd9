// The signals behind the event service, and how an event is fired. Heavy: for sources only.
#pragma once

#include "engine/events/SignalsManager.h"

#include <boost/signals2/signal.hpp>

#include <map>

namespace vqes {

/// The name of an event type, and the number of one of its events.
using EventKey = std::pair<std::string, std::uint16_t>;

struct SignalTable {
  std::map<EventKey, std::unique_ptr<boost::signals2::signal_base>> signals;
};

namespace meta {

/// Specialised for each event with its `Signature`, its `kName` and the `kTypeName` of its enumeration.
template <auto Event>
struct EventTraits;

template <auto Event>
using SignalType = boost::signals2::signal<typename EventTraits<Event>::Signature,
                                           boost::signals2::optional_last_value<void>, std::string>;

template <auto Event>
const EventKey& eventKey() {
  static const EventKey key(EventTraits<Event>::kTypeName, static_cast<std::uint16_t>(Event));
  return key;
}

} // namespace meta

/// Calls the listeners of an event, if it has any.
template <auto Event, class... Arguments>
void fire(const SignalsManager& manager, Arguments&&... arguments) {
  const auto& signals = manager.table()->signals;
  if (const auto found = signals.find(meta::eventKey<Event>()); found != signals.end())
    static_cast<meta::SignalType<Event>&> (*found->second)(std::forward<Arguments>(arguments)...);
}

} // namespace vqes
