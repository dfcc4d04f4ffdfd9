// The log of the IR library: what goes wrong while types and variables are built, told to the handlers of the one
// logger instance.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quenbrook::System {

/// How severe a message is. A handler passes on the messages at or above its own level.
enum class Level : int { Debug = 32, Info = 64, Warning = 128, Error = 192 };

class Handler {
public:
  explicit Handler(Level level) : level_(level) {}
  virtual ~Handler() = default;

  Level level() const { return level_; }
  /// `source` names where the message comes from, such as "CGEL:Parser".
  virtual void write(std::string_view source, std::string_view message) = 0;

private:
  Level level_;
};

/// Writes each message as a line of its own on standard error.
class TerminalHandler final : public Handler {
public:
  using Handler::Handler;
  void write(std::string_view source, std::string_view message) override;
};

} // namespace Quenbrook::System

namespace CG {

struct MessageId {
  std::string catalog;
  std::string component;
  std::string subcomponent;
  int number = 0;
};

/// While a logger lives, the instance's messages come from its message identifier, and those below its level are
/// dropped. Loggers nest; the innermost one rules.
class TheLogger {
public:
  class Instance {
  public:
    /// A terminal handler of a level that the instance already has is not added again, so that a message is shown
    /// once however many runs have added one.
    void addHandler(std::unique_ptr<Quenbrook::System::Handler> handler);
    /// Without a living logger the message is dropped.
    void log(Quenbrook::System::Level level, std::string_view message) const;

  private:
    friend class TheLogger;
    std::vector<std::unique_ptr<Quenbrook::System::Handler>> handlers_;
    std::vector<const TheLogger*> scopes_;
  };

  TheLogger(MessageId id, Quenbrook::System::Level level);
  ~TheLogger();
  TheLogger(const TheLogger&) = delete;
  TheLogger& operator=(const TheLogger&) = delete;

  static Instance& instance();

private:
  MessageId id_;
  Quenbrook::System::Level level_;
};

} // namespace CG
