// JSON text to a tree, refusing what the parser itself would let through.
#pragma once

#include "load/Json.h"

#include <string_view>

namespace host {

/// Lists and objects nest at most this deep, which bounds every recursion over a model.
inline constexpr std::size_t kMaxJsonDepth = 256;

/// Throws `ModelError` for text that is not JSON, repeats a key or nests too deep.
JsonDocument parseJson(std::string_view text);

} // namespace host
