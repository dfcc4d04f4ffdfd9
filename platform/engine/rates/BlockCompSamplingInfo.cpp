#include "engine/rates/BlockCompSamplingInfo.h"

int BlockCompSamplingInfo::getNumTs() const {
  return blockRate_->isComposite() ? static_cast<int>(blockRate_->elements().size()) : 1;
}

const Rate* BlockCompSamplingInfo::getLocalRate(int index) const {
  return blockRate_->isComposite() ? blockRate_->getElement(static_cast<std::size_t>(index)) : blockRate_;
}

const Rate* BlockCompSamplingInfo::portRate(const std::vector<const Rate*>& rates, int port) const {
  const auto index = static_cast<std::size_t>(port);
  return index < rates.size() && rates[index] != nullptr ? rates[index] : blockRate_;
}

void BlockCompSamplingInfo::setPortRate(std::vector<const Rate*>& rates, int port, const Rate* rate) {
  const auto index = static_cast<std::size_t>(port);
  if (rates.size() <= index)
    rates.resize(index + 1);
  rates[index] = rate;
}
