// The `vqcg` command.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace host {

enum class ExitStatus {
  Built = 0,
  /// The library refused the model with a diagnostic.
  Refused = 1,
  /// A bad command line or model file, or an output that cannot be written.
  BadInput = 2,
  InternalError = 3,
};

/// `arguments` leaves out the program's name.
ExitStatus runCommand(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace host
