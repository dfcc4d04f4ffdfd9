// The prototype and class-interface objects of test models.
#pragma once

#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {

/// One element of "ArgSpecData".
inline std::string argument(std::string_view category, std::string_view objectType, int port, std::string_view name,
                            std::string_view qualifier = "none", std::string_view portName = "") {
  return fmt::format(R"({{"class": "ZVB.ArgSpec", "ArgName": "{}", "Qualifier": "{}", "Category": "{}",
                         "VQObjectType": "{}", "PortNum": {}, "Position": 0, "NormalizedPortName": "{}"}})",
                     name, qualifier, category, objectType, port, portName);
}

/// The model's checksum, as its code descriptor has it.
inline nlohmann::json checksumOf(std::string_view model) {
  return TestBuild(model).descriptor()["checksum"];
}

} // namespace test
