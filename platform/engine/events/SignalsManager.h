// The event service of a compiled diagram: one signal per event, to which listeners connect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vqes {

/// Defined in SignalTable.h, with the signals library.
struct SignalTable;

class SignalsManager {
public:
  SignalsManager();

  /// Shared, so that a listener's handle can tell when the manager has gone.
  const std::shared_ptr<SignalTable>& table() const { return table_; }

private:
  std::shared_ptr<SignalTable> table_;
};

/// The calls of a listener for an event in the current build.
struct ListenerCall {
  std::string_view eventType;
  std::string_view event;
  std::string listener;
  int count = 0;
  /// The calls that have started and not yet ended.
  int running = 0;

  bool isRunning() const { return running > 0; }
};

/// One entry for each event and listener, in the order of their first calls. A large model fires some events once
/// per block, so the log stays as small as the list of listeners.
const std::vector<ListenerCall>& listenerCalls();

/// Records a listener's call for as long as it lives. The two names must outlive the build.
class ScopedEventInstrument {
public:
  ScopedEventInstrument(std::string_view eventType, std::string_view event, std::string_view listener);
  ~ScopedEventInstrument();
  ScopedEventInstrument(const ScopedEventInstrument&) = delete;
  ScopedEventInstrument& operator=(const ScopedEventInstrument&) = delete;

private:
  std::size_t index_;
};

} // namespace vqes
