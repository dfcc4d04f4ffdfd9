// The mapping from which the generated code takes the names of a component's runnables and ports.
#pragma once

#include "clients/mappings/VqAutosarClient.h"
#include "engine/Fwd.h"

/// A model has one such mapping: for its class when it generates C++ classes, else for its C code.
inline const VqAutosarModelMappingCodeGen* getActiveModelMappingCodeGen(const VQRootBD*) {
  return VqAutosarModelMappingCodeGen::getInstance();
}
