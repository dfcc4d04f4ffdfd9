/*
 * Disconnects a listener first, so that the test for an unused signal no longer counts it.
 */
#include "events/ListenerRegistration.h"

void vqes::ListenerRegistration::unregister() {
  if (isConnected()) {
    connection_.disconnect();
    auto& signals = table_.lock()->signals;
    if (const auto found = signals.find(key_); found != signals.end() && isSignalUnused_(*found->second))
      signals.erase(found);
  }
  table_.reset();
  connection_ = {};
}
