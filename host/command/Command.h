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

/// As `runCommand`, in a process that ends with it. A build that succeeds is not taken apart object by object, which
/// would cost a tenth of its time: the process ends and its memory goes back to the system whole.
[[noreturn]] void runCommandAndExit(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace host
