// Rates: when a block or a port runs, and the task that runs it.
// A rate belongs to the model's registry and is handed around as a `const Rate*`.
#pragma once

#include "support/Facts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

enum class RateKind : int {
  Continuous = 0,
  FixedInMinorStep = 1,
  Inherited = 2,
  Periodic = 3,
  Aperiodic = 4,
  Variable = 5,
  Controllable = 6,
  Unspecified = 7,
  Async = 8,
  /// The rates of a block that runs at several.
  Composite = 9,
  /// Runs whenever one of its members does, and has a task identifier of its own.
  Union = 10,
  PowerUpEvent = 12,
  ExplicitEvent = 13,
  ResetEvent = 14,
  PowerDownEvent = 15,
  ResetWithInitEvent = 16,
  Constant = 17,
  /// Runs when another rate triggers it.
  Reference = 18,
};
VQ_ENUM_KEYS(RateKind, Continuous, FixedInMinorStep, Periodic, Aperiodic, Variable, Controllable, Unspecified, Async,
             Union, PowerUpEvent, ExplicitEvent, ResetEvent, PowerDownEvent, ResetWithInitEvent)

/// Task identifiers of the rates that have no entry in the model's rate table.
inline constexpr int INHERITED_TID = -1;
inline constexpr int CONSTANT_TID = -2;
inline constexpr int MULTI_RATE_TID = -5;

namespace vqexec::sto::clock {

enum class EventType : int { EXTERNAL_RUNTIME_EVENT = 0, INTERNAL_EVENT = 1 };

} // namespace vqexec::sto::clock

namespace vqexec::sto::rate {
class Rate;
}

namespace vqexec::sto::task {

/// A thread of execution of the generated code.
class Task {
public:
  Task(std::size_t number, std::string name, bool isExplicit)
      : number_(number), name_(std::move(name)), isExplicit_(isExplicit) {}

  std::size_t tNum() const { return number_; }
  const std::string& name() const { return name_; }

  /// The model names this task itself; the others follow from its periodic rates.
  bool isExplicit() const { return isExplicit_; }

  /// The generated function that runs the task; empty until someone names it.
  const std::u16string& functionName() const { return functionName_; }
  void setFunctionName(std::u16string name) { functionName_ = std::move(name); }

  const rate::Rate* rate(std::size_t index) const { return rates_.at(index); }
  void addRate(const rate::Rate* rate) { rates_.push_back(rate); }
  bool hasOnlyRatesOfType(RateKind kind) const;

private:
  std::size_t number_;
  std::string name_;
  bool isExplicit_;
  std::u16string functionName_;
  std::vector<const rate::Rate*> rates_;
};

} // namespace vqexec::sto::task

namespace vqexec::sto::rate {

class Rate {
public:
  struct Spec {
    RateKind kind = RateKind::Periodic;
    int tid = INHERITED_TID;
    double period = -1;
    double offset = 0;
    std::optional<int> priority{};
    /// Null when no task runs the rate.
    task::Task* task = nullptr;
    /// The members of a composite or a union; the trigger of a reference rate.
    std::vector<const Rate*> elements{};
    std::optional<clock::EventType> scheduledBy{};
    /// The name of a model-wide event.
    std::string identifier{};
    std::string clockIdentifier{};
    std::string partitionName{};
    bool isService = false;
    bool isQuandrel = false;
  };

  explicit Rate(Spec spec) : spec_(std::move(spec)) {}

  RateKind kind() const { return spec_.kind; }
  /// The position in the model's rate table, or one of the negative identifiers above.
  int tid() const { return spec_.tid; }
  double period() const { return spec_.period; }
  double offset() const { return spec_.offset; }
  std::optional<int> priority() const { return spec_.priority; }
  task::Task* task() const { return spec_.task; }
  const std::string& identifier() const { return spec_.identifier; }
  /// Empty when the rate has no clock.
  const std::string& clockIdentifier() const { return spec_.clockIdentifier; }
  const std::string& partitionName() const { return spec_.partitionName; }

  bool isConstant() const { return kind() == RateKind::Constant; }
  bool isComposite() const { return kind() == RateKind::Composite; }
  bool isUnion() const { return kind() == RateKind::Union; }
  bool isPeriodicDiscrete() const { return kind() == RateKind::Periodic; }
  bool isModelWideEvent() const { return kind() >= RateKind::PowerUpEvent && kind() <= RateKind::ResetWithInitEvent; }
  bool isService() const { return spec_.isService; }
  bool isQuandrel() const { return spec_.isQuandrel; }
  bool isBoundToATask() const { return task() != nullptr; }
  bool isBoundToExplicitTask() const { return task() != nullptr && task()->isExplicit(); }
  bool scheduledByEventOfType(clock::EventType type) const { return spec_.scheduledBy == type; }

  const std::vector<const Rate*>& elements() const { return spec_.elements; }
  const Rate* getElement(std::size_t index) const { return spec_.elements.at(index); }
  /// The members that run while the model does: all but the constant rate and the events.
  std::vector<const Rate*> getRunTimeRates() const;

  /// As shown to users: "[0.1, 0]", "constant".
  std::string toString() const;

  /// The order of the rate table; rates without an entry follow, the constant rate last.
  bool operator<(const Rate& other) const;

private:
  Spec spec_;
};

struct ConstantRate {
  static const Rate* getInstance();
};

struct InheritedRate {
  static const Rate* getInstance();
};

} // namespace vqexec::sto::rate

using vqexec::sto::rate::ConstantRate;
using vqexec::sto::rate::InheritedRate;
using vqexec::sto::rate::Rate;
