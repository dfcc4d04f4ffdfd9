/*
 * Messages pass two filters before they are written: the level of the innermost living logger,
 * then that of each handler. Constructing a TheLogger pushes its address on the shared instance's
 * stack and destroying it takes the address off, so log() finds threshold and source at the back.
 */
#include "ir/Logger.h"

#include <algorithm>
#include <iostream>

namespace Quenbrook::System {

void TerminalHandler::write(std::string_view source, std::string_view message) {
  std::cerr << source << ": " << message << '\n';
}

} // namespace Quenbrook::System

namespace CG {

using Quenbrook::System::Handler;
using Quenbrook::System::Level;
using Quenbrook::System::TerminalHandler;

void TheLogger::Instance::addHandler(std::unique_ptr<Handler> handler) {
  const auto isSameTerminal = [&](const std::unique_ptr<Handler>& held) {
    return dynamic_cast<const TerminalHandler*>(held.get()) && dynamic_cast<const TerminalHandler*>(handler.get()) &&
           held->level() == handler->level();
  };
  // Handlers that are not terminal handlers never match here, so they are added on each call.
  if (std::ranges::none_of(handlers_, isSameTerminal))
    handlers_.push_back(std::move(handler));
}

void TheLogger::Instance::log(Level level, std::string_view message) const {
  if (scopes_.empty() || level < scopes_.back()->level_)
    return;
  const MessageId& id = scopes_.back()->id_;
  const std::string source = id.catalog + ":" + id.component;
  for (const std::unique_ptr<Handler>& handler : handlers_)
    if (level >= handler->level())
      handler->write(source, message);
}

TheLogger::TheLogger(MessageId id, Level level) : id_(std::move(id)), level_(level) {
  instance().scopes_.push_back(this);
}

TheLogger::~TheLogger() {
  std::vector<const TheLogger*>& scopes = instance().scopes_;
  // Erasing by address instead of popping the back keeps the stack right when loggers die out of
  // order.
  scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
}

TheLogger::Instance& TheLogger::instance() {
  static Instance logger;
  return logger;
}

} // namespace CG
