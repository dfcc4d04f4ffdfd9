// The coder data groups of a test build, and the mapping information that names them.
#pragma once

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "support/TestBuild.h"

namespace test {

inline const VQCG::CoderGroupManager& groupsOf(const TestBuild& build) {
  return *build.model()->getCGModel()->getCoderGroupManager();
}

inline const VQCG::CoderGroupMappingInfo& mappingsOf(const TestBuild& build) {
  return *build.compiled()->getCoderGroupMappingInfo();
}

/// By name, of the model-based implementation.
inline const VQCG::CoderDataGroup* groupOf(const TestBuild& build, std::string_view name) {
  return groupsOf(build).getCoderDataGroup(name);
}

} // namespace test
