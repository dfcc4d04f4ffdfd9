#include "engine/rates/RateTable.h"

#include <algorithm>

namespace {

template <typename Predicate>
int countRates(const RateTable& table, Predicate predicate) {
  return static_cast<int>(std::count_if(table.begin(), table.end(), predicate));
}

} // namespace

void RateTable::insert(const Rate* rate) {
  if (rate->isComposite() || rate->kind() == RateKind::Reference) {
    for (const Rate* element : rate->elements())
      insert(element);
    return;
  }
  hasConstant_ |= rate->isConstant();
  if (rate->tid() < 0)
    return;

  const auto place = std::ranges::lower_bound(rates_, rate->tid(), {}, &Rate::tid);
  if (place == rates_.end() || *place != rate)
    rates_.insert(place, rate);
}

int RateTable::nMWERates() const {
  return countRates(*this, [](const Rate* rate) { return rate->isModelWideEvent(); });
}

namespace vqexec::vqstor::table {

int vqGraphTsTable::getNumAsyncTs() const {
  return countRates(*this, [](const Rate* rate) { return rate->kind() == RateKind::Async || rate->isUnion(); });
}

int vqGraphTsTable::getNumVarTs() const {
  return countRates(*this, [](const Rate* rate) { return rate->kind() == RateKind::Variable; });
}

int vqGraphTsTable::getNumExplicitTaskingRates() const {
  return countRates(*this, [](const Rate* rate) {
    return rate->isBoundToExplicitTask() && rate->kind() != RateKind::Async && !rate->isModelWideEvent();
  });
}

int vqGraphTsTable::getNumRuntimeExportedRates() const {
  return getNumTimedRates();
}

bool vqGraphTsTable::hasContinuous() const {
  return std::any_of(begin(), end(), [](const Rate* rate) { return rate->kind() == RateKind::Continuous; });
}

int vqRootGraphTsTable::getTaskIdx(const Rate* rate) const {
  if (rate->kind() == RateKind::Reference)
    return getTaskIdx(rate->getElement(0));
  return rate->isBoundToATask() ? static_cast<int>(rate->task()->tNum()) : -1;
}

} // namespace vqexec::vqstor::table
