// How IR construction reads the global identifiers of a build.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZVBCG {

class GlobalVariableNamesBase {
public:
  virtual ~GlobalVariableNamesBase() = default;

  /// The identifier registered under a key such as "tBlockIO".
  virtual std::optional<std::string> lookupIdentifier(std::string_view key) const = 0;
  virtual std::optional<std::string> lookupKey(std::string_view identifier) const = 0;
  /// Gives a key another identifier; false when there is no such key.
  virtual bool updateIDMangled(std::string_view key, std::string_view identifier) = 0;
  virtual std::vector<std::string> getRegisteredSubsystemMethodNames() const = 0;
};

} // namespace ZVBCG
