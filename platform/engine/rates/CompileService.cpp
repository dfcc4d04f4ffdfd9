#include "engine/rates/CompileService.h"

namespace vqexec::sto::reg {

task::Task& Registry::addTask(std::string name, bool isExplicit) {
  return tasks_.emplace_back(tasks_.size(), std::move(name), isExplicit);
}

const Rate* Registry::addRate(Rate::Spec spec) {
  spec.tid = table_.size();
  const Rate* rate = &rates_.emplace_back(std::move(spec));
  table_.insert(rate);
  if (rate->isBoundToATask())
    rate->task()->addRate(rate);
  return rate;
}

const Rate* Registry::combine(const RateTable& rates) {
  if (rates.empty()) {
    return rates.hasConstant() ? ConstantRate::getInstance() : InheritedRate::getInstance();
  }
  if (rates.size() == 1)
    return rates[0];
  return composite({rates.begin(), rates.end()});
}

const Rate* Registry::composite(std::vector<const Rate*> members) {
  return derive(RateKind::Composite, MULTI_RATE_TID, std::move(members));
}

const Rate* Registry::referenceTo(const Rate* trigger) {
  if (trigger->kind() == RateKind::Reference)
    return trigger;
  return derive(RateKind::Reference, INHERITED_TID, {trigger});
}

const Rate* Registry::derive(RateKind kind, int tid, std::vector<const Rate*> elements) {
  const Rate*& rate = derivedRates_[{kind, elements}];
  if (rate == nullptr) {
    rate = &rates_.emplace_back(Rate::Spec{.kind = kind, .tid = tid, .offset = -1, .elements = std::move(elements)});
  }
  return rate;
}

} // namespace vqexec::sto::reg

namespace vqengcls::sto {

bool CompileService::isMultiTasking() const {
  return solver_.multiTasking && rootTsTable().getNumTimedRates() > (tid01Eq() ? 2 : 1);
}

bool CompileService::tid01Eq() const {
  const vqRootGraphTsTable& rates = rootTsTable();
  return !isVariableStep() && rates.size() > 1 && rates[0]->kind() == RateKind::Continuous &&
         rates[1]->isPeriodicDiscrete() && rates[1]->offset() == 0;
}

} // namespace vqengcls::sto
