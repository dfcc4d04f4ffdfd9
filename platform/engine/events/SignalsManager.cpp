#include "engine/events/SignalsManager.h"

#include "engine/events/SignalTable.h"
#include "support/BuildEnvironment.h"

namespace vqes {

SignalsManager::SignalsManager() : table_(std::make_shared<SignalTable>()) {}

const std::vector<ListenerCall>& listenerCalls() {
  return vq::buildService<std::vector<ListenerCall>>();
}

ScopedEventInstrument::ScopedEventInstrument(std::string_view eventType, std::string_view event,
                                             std::string_view listener) {
  auto& calls = vq::buildService<std::vector<ListenerCall>>();
  if (!calls.empty() && !calls.back().isRunning && calls.back().event == event && calls.back().listener == listener) {
    ++calls.back().count;
    calls.back().isRunning = true;
  } else {
    calls.push_back({eventType, event, std::string(listener)});
  }
  index_ = calls.size() - 1;
}

ScopedEventInstrument::~ScopedEventInstrument() {
  vq::buildService<std::vector<ListenerCall>>()[index_].isRunning = false;
}

} // namespace vqes
