// What the model says about its parameters by name: the look-up of a parameter of a block or of the model.

#include "engine/parameters/Identities.h"

namespace vqid {

const AbstractParameter* Block::findParameter(std::string_view name) const {
  if (byName_) {
    const auto found = byName_->find(name);
    return found == byName_->end() ? nullptr : found->second;
  }
  const auto found = parameters_.find(name);
  return found == parameters_.end() ? nullptr : &found->second;
}

void Block::setParameter(const std::string& name, AbstractParameter parameter) {
  const auto [place, isNew] = parameters_.insert_or_assign(name, std::move(parameter));
  if (byName_ && isNew)
    byName_->emplace(place->first, &place->second);
  else if (!byName_ && parameters_.size() >= kHashedFrom) {
    byName_ = std::make_unique<std::unordered_map<std::string_view, AbstractParameter*>>();
    for (auto& [key, entered] : parameters_)
      byName_->emplace(key, &entered);
  }
}

} // namespace vqid
