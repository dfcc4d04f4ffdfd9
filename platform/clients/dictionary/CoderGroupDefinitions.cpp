#include "clients/dictionary/CoderGroupDefinitions.h"

#include "support/BuildEnvironment.h"

#include <algorithm>

namespace VQCG {

std::vector<std::string> CoderGroupDefinitions::getCoderGroupNames() const {
  std::vector<std::string> names;
  for (const CoderGroupDefinition& group : groups)
    names.push_back(group.name);
  return names;
}

const CoderGroupDefinition* CoderGroupDefinitions::getCoderGroup(std::string_view name) const {
  const auto found = std::ranges::find(groups, name, &CoderGroupDefinition::name);
  return found == groups.end() ? nullptr : &*found;
}

const CoderGroupDefinition* CoderGroupDefinitions::getCoderGroup(std::string_view name,
                                                                 CoderGroupImplementation implementation) const {
  for (const CoderGroupImplementation wanted : {implementation, CoderGroupImplementation::ModelBased})
    for (const CoderGroupDefinition& group : groups)
      if (group.name == name && group.implementation == wanted)
        return &group;
  return nullptr;
}

CoderGroupDefinitions& coderGroupDefinitions() {
  return vq::buildService<CoderGroupDefinitions>();
}

} // namespace VQCG
