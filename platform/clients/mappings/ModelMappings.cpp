#include "clients/mappings/ModelMappings.h"

#include "support/BuildEnvironment.h"
#include "support/EnumNames.h"
#include "support/Sizes.h"

#include <algorithm>

std::string_view CodeSpecifications::toString(ModelElementType type) {
  return vq::enumName(type);
}

const std::string* findProperty(const MappingProperties& properties, std::string_view name) {
  const auto found = std::ranges::find(properties, name, &MappingProperty::name);
  return found == properties.end() ? nullptr : &found->value;
}

namespace mapping {

void FunctionMappings::index() {
  for (std::size_t i = 0; i < stepArguments.size(); ++i) {
    CodeSpecifications::ArgSpec& argument = stepArguments[i];
    argument.position = static_cast<int>(i);
    argumentByPort.emplace(std::pair(argument.objectType, argument.portNum), i);
  }
  for (std::size_t i = 0; i < functions.size(); ++i)
    functionByBlock.emplace(functions[i].block, i);
}

void AutosarMapping::index() {
  for (std::size_t i = 0; i < ports.size(); ++i)
    portByBlock.emplace(ports[i].block, i);
}

void Deployment::index() {
  for (int id = 0; id < vq::count(partitions); ++id)
    for (const VQBlock* block : partitions[id].blocks)
      partitionOfBlock.emplace(BlockElement(block, -1), id);
}

ModelMappings& modelMappings() {
  return vq::buildService<ModelMappings>();
}

} // namespace mapping
