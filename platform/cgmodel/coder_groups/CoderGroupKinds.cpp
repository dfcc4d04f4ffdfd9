/*
 * Turns group settings, and the data scope of ZVB_CORE, into text. Each overload passes its value
 * straight to vq::enumName, so no spelling is kept here and callers receive a view, not an owned
 * string.
 */
#include "cgmodel/coder_groups/CoderGroupKinds.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "support/EnumNames.h"

namespace VQCG {

std::string_view toString(CoderGroupImplementation value) {
  return vq::enumName(value);
}

std::string_view toString(AsStructure value) {
  return vq::enumName(value);
}

std::string_view toString(DataInstantiation value) {
  return vq::enumName(value);
}

std::string_view toString(DataInit value) {
  return vq::enumName(value);
}

std::string_view toString(GroupContains value) {
  return vq::enumName(value);
}

} // namespace VQCG

std::string_view ZVB_CORE::toString(DataScope scope) {
  return vq::enumName(scope);
}
