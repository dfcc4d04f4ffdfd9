/*
 * Keeps the build's log of listener calls. A ScopedEventInstrument finds or adds the entry for its
 * event and listener, counts the call, and takes it off the running ones when destroyed.
 */
#include "engine/events/SignalsManager.h"

#include "engine/events/SignalTable.h"
#include "support/BuildEnvironment.h"

#include <algorithm>

namespace vqes {

SignalsManager::SignalsManager() : table_(std::make_shared<SignalTable>()) {}

const std::vector<ListenerCall>& listenerCalls() {
  return vq::buildService<std::vector<ListenerCall>>();
}

ScopedEventInstrument::ScopedEventInstrument(std::string_view eventType, std::string_view event,
                                             std::string_view listener) {
  auto& calls = vq::buildService<std::vector<ListenerCall>>();
  const auto isThisCall = [&](const ListenerCall& call) { return call.event == event && call.listener == listener; };
  // Most often the listener that ran last runs again.
  auto found = std::find_if(calls.rbegin(), calls.rend(), isThisCall);
  if (found == calls.rend()) {
    calls.push_back({eventType, event, std::string(listener)});
    found = calls.rbegin();
  }
  ++found->count;
  ++found->running;
  // With three entries and the last one found, `rend() - found` is 3 and the index 2. Unlike an
  // iterator, the index survives growth of the vector during a nested call.
  index_ = static_cast<std::size_t>(calls.rend() - found) - 1;
}

ScopedEventInstrument::~ScopedEventInstrument() {
  --vq::buildService<std::vector<ListenerCall>>()[index_].running;
}

} // namespace vqes
