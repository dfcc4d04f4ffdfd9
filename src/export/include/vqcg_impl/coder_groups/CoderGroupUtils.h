// What every part of the library asks about a model's coder data groups and its coder dictionary.
#pragma once

#include "clients/mappings/MappingTypes.h"
#include "engine/Fwd.h"

namespace VQCG {

class CoderGroupMappingInfo;

/// Null when the compile has none.
CGModel* getCastedCGModel(const VQRootBD*);

inline bool isDefaultGroupName(std::string_view name) {
  return name == "<default>";
}

bool hasLVTMapping(const VQRootBD*);
/// Whether the build ignores custom storage classes.
bool isIgnoreCSC(const VQRootBD*);
/// Whether the build may consult the coder dictionary.
bool canAccessTavrencat(const VQRootBD*);

CodeSpecifications::ModelElementType convertModelElementTypeStringToEnum(std::string_view name);
/// The default group of ports, parameters, internal data or data stores; empty for none.
std::string getDefaultStorageClassNameForModelElementType(const VQRootBD*, CodeSpecifications::ModelElementType);

/// The mapping as the model states it, before custom storage classes are ignored. Null for null.
const CoderGroupMappingInfo* getNoFilterInstance(const CoderGroupMappingInfo*);

} // namespace VQCG
