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

/// The model with its first root input, "setpoint", carrying messages, as a service port of the model.
inline std::string withMessageInput(std::string_view model) {
  nlohmann::json json = nlohmann::json::parse(model);
  json["blocks"][0]["outputs"] = nlohmann::json::parse(R"([{"message": true}])");
  json["servicePorts"] = nlohmann::json::parse(R"([{"key": {"block": "setpoint"}}])");
  return json.dump();
}

/// The model with its root output "command" carrying the messages of its source, as a service port of the model.
inline std::string withMessageOutput(std::string_view model) {
  nlohmann::json json = nlohmann::json::parse(model);
  for (nlohmann::json& block : json["blocks"])
    if (block["name"] == "command")
      for (nlohmann::json& source : json["blocks"])
        if (source["name"] == block["inputs"][0])
          source["outputs"] = nlohmann::json::parse(R"([{"message": true}])");
  json["servicePorts"] = nlohmann::json::parse(R"([{"key": {"block": "command"}}])");
  return json.dump();
}

/// The model with its first root input, "setpoint", turning messages into a signal, as a service port of the model.
inline std::string withMessagesTransportedByInput(std::string_view model) {
  nlohmann::json json = nlohmann::json::parse(model);
  json["blocks"][0]["transportsMessages"] = true;
  json["servicePorts"] = nlohmann::json::parse(R"([{"key": {"block": "setpoint"}}])");
  return json.dump();
}

} // namespace test
