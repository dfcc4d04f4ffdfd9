// The template-language functions through which the code emitter learns what the descriptor builders decided.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZVBCG {

using IndexPairs = std::vector<std::pair<int, int>>;

/// Each appends a function without output that returns its last argument.
void appendNumberFunction(std::string& templateText, std::string_view name, int value);
void appendIndexListFunction(std::string& templateText, std::string_view name, const std::vector<int>& indices);
void appendIndexPairsFunction(std::string& templateText, std::string_view name, const IndexPairs& pairs);

} // namespace ZVBCG
