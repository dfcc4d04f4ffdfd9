// Looks up what a test build's code descriptor and its template functions say.
#pragma once

#include "support/TestBuild.h"

namespace test {

/// The members of a model whose gains take an exported variable K, an automatic variable L and a value of their own.
inline constexpr std::string_view kThreeKindsOfParameters = R"(
    "workspace": {"K": {"value": 2, "storageClass": "ExportedGlobal"}, "L": {"value": 3}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {"Gain": {"variable": "L"}}},
      {"name": "c", "type": "Gain", "inputs": ["h"], "parameters": {"Gain": {"value": 4}}},
      {"name": "y", "type": "Outport", "inputs": ["c"]}])";

/// The value that a template function of the descriptor without output returns, as written; "<none>" when the
/// function is missing.
inline std::string templateValue(const TestBuild& build, std::string_view function) {
  const std::string& text = build.output(".pgt");
  const std::size_t header = text.find("%function " + std::string(function) + "() void\n");
  if (header == std::string::npos)
    return "<none>";
  const std::string assign = "%assign tmpIdx = ";
  const std::size_t start = text.find(assign, header) + assign.size();
  return text.substr(start, text.find("\n%return", start) - start);
}

/// The entry of that graphical name; null when there is none.
inline nlohmann::json entryNamed(const nlohmann::json& entries, std::string_view name) {
  for (const nlohmann::json& entry : entries)
    if (entry["graphicalName"] == name)
      return entry;
  return nullptr;
}

} // namespace test
