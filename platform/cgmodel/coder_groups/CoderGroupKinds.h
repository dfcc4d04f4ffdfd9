// The enumerations in which the settings of coder data groups are stated.
#pragma once

#include "support/Facts.h"

#include <string_view>
#include <utility>

namespace VQCG {

/// A polymorphic group has a single-instance and a multi-instance variant; any other group is model based.
enum class CoderGroupImplementation { SingleInstance = 0, MultiInstance = 1, ModelBased = 2 };
VQ_ENUM_KEYS(CoderGroupImplementation, SingleInstance, MultiInstance, ModelBased)

enum class AsStructure { InParent = 0, InSelf = 1, Standalone = 2, None = 3 };
VQ_ENUM_KEYS(AsStructure, InParent, InSelf, Standalone, None)

enum class DataInstantiation { PerInstance = 0, Shared = 1, Local = 2 };
VQ_ENUM_KEYS(DataInstantiation, PerInstance, Shared, Local)

enum class DataInit { Auto = 0, Dynamic = 1, Static = 2, None = 3 };
VQ_ENUM_KEYS(DataInit, Auto, Dynamic, Static, None)

/// What has been placed in a coder data group or a var group.
enum class GroupContains { Signals = 0, Parameters = 1, Mixed = 2, Nothing = 3 };
VQ_ENUM_KEYS(GroupContains, Signals, Parameters, Mixed, Nothing)

enum class SynthesizedReason {
#define VQ_SYNTHESIZED_REASON(name, value, prefix) name = value,
#include "cgmodel/coder_groups/SynthesizedReasons.def"
#undef VQ_SYNTHESIZED_REASON
};

std::string_view toString(CoderGroupImplementation);
std::string_view toString(AsStructure);
std::string_view toString(DataInstantiation);
std::string_view toString(DataInit);
std::string_view toString(GroupContains);

/// What a group holds once it has received both `a` and `b`.
constexpr GroupContains merge(GroupContains a, GroupContains b) {
  if (a == b || b == GroupContains::Nothing)
    return a;
  return a == GroupContains::Nothing ? b : GroupContains::Mixed;
}

} // namespace VQCG

namespace coder::descriptor {

/// Why a model has a self structure.
enum class ModelSelfCategoryEnum {
  ForcedForTesting = 1,
  ClassWithCoderGroups = 2,
  ClassWithCustomInterface = 3,
  ClassWithServices = 4,
  PluggableInterface = 5,
  MultiInstancePrototypeControl = 6,
  MultiInstanceFunction = 7,
  ChildWithPrototypeControl = 9,
  ChildWithMultiInstanceFunction = 10,
  MessageServices = 11,
  UserDefined = 12,
  ClassWithDeepLearning = 13,
};

} // namespace coder::descriptor
