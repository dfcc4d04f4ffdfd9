#include "engine/rates/Rate.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <tuple>

namespace vqexec::sto {

bool task::Task::hasOnlyRatesOfType(RateKind kind) const {
  return !rates_.empty() && std::ranges::all_of(rates_, [kind](const Rate* rate) { return rate->kind() == kind; });
}

namespace rate {

std::vector<const Rate*> Rate::getRunTimeRates() const {
  std::vector<const Rate*> rates;
  for (const Rate* element : elements()) {
    if (!element->isConstant() && !element->isModelWideEvent())
      rates.push_back(element);
  }
  return rates;
}

std::string Rate::toString() const {
  if (isConstant())
    return "constant";
  if (isModelWideEvent())
    return identifier();
  if (kind() == RateKind::Reference)
    return "triggered";
  if (elements().empty())
    return fmt::format("[{}, {}]", period(), offset());

  std::vector<std::string> members;
  for (const Rate* element : elements())
    members.push_back(element->toString());
  return fmt::format("{{{}}}", fmt::join(members, ", "));
}

bool Rate::operator<(const Rate& other) const {
  const auto key = [](const Rate& rate) {
    return std::tuple(rate.isConstant(), rate.tid() < 0, rate.kind() == RateKind::Reference, rate.tid());
  };
  if (key(*this) != key(other))
    return key(*this) < key(other);
  return std::ranges::lexicographical_compare(elements(), other.elements(),
                                              [](const Rate* a, const Rate* b) { return *a < *b; });
}

const Rate* ConstantRate::getInstance() {
  static const Rate constant(
      {.kind = RateKind::Constant, .tid = CONSTANT_TID, .period = std::numeric_limits<double>::infinity()});
  return &constant;
}

const Rate* InheritedRate::getInstance() {
  static const Rate inherited({.kind = RateKind::Inherited});
  return &inherited;
}

} // namespace rate
} // namespace vqexec::sto
