// Read access to the entries of a data dictionary.
#pragma once

#include <string>

class VQRootBD;
class krArray;

namespace vqdd {

class DDConnection {
public:
  /// A file that the model file does not describe gives a connection without entries.
  DDConnection(const VQRootBD* root, const std::string& file);

  /// Null when there is no such entry.
  const krArray* getEntryValue(const std::string& entry) const;

private:
  const VQRootBD* root_;
  std::string file_;
};

} // namespace vqdd
