#include "codedescriptor/common/TemplateFunctions.h"

#include <fmt/format.h>

namespace ZVBCG {
namespace {

constexpr std::string_view kLineContinuation = "...\n";
constexpr std::size_t kIndicesPerLine = 15;
constexpr std::size_t kPairsPerLine = 5;

void appendValueFunction(std::string& templateText, std::string_view name, std::string_view value) {
  templateText +=
      fmt::format("%function {}() void\n%assign tmpIdx = {}\n%return tmpIdx \n%endfunction\n\n", name, value);
}

} // namespace

void appendNumberFunction(std::string& templateText, std::string_view name, int value) {
  appendValueFunction(templateText, name, std::to_string(value));
}

void appendIndexListFunction(std::string& templateText, std::string_view name, const std::vector<int>& indices) {
  std::string list = "[";
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i > 0)
      list += ", ";
    if ((i + 1) % kIndicesPerLine == 0)
      list += kLineContinuation;
    list += std::to_string(indices[i]);
  }
  appendValueFunction(templateText, name, list + "]");
}

void appendIndexPairsFunction(std::string& templateText, std::string_view name, const IndexPairs& pairs) {
  std::string matrix = pairs.empty() ? "[" : fmt::format("Matrix({},2)[", pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if ((i + 1) % kPairsPerLine == 0)
      matrix += kLineContinuation;
    matrix += fmt::format("[{}, {}]; ", pairs[i].first, pairs[i].second);
  }
  appendValueFunction(templateText, name, matrix + "]");
}

} // namespace ZVBCG
