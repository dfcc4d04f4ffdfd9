#include "command/Command.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

namespace {

/// A large model makes millions of small objects, and a build spends a sixth of its time faulting in their pages one
/// by one. The C library can back its heap with huge pages instead, but it reads that setting only when a process
/// starts: so the command starts itself again with it, unless its caller chose the library's settings already.
void startWithHugePages(char** argv) {
  constexpr const char* kTunables = "GLIBC_TUNABLES";
  if (std::getenv(kTunables) || ::setenv(kTunables, "glibc.malloc.hugetlb=1", /*overwrite=*/0) != 0)
    return;
  ::execv("/proc/self/exe", argv);
  // Where the command cannot start itself again it runs as it is.
  ::unsetenv(kTunables);
}

} // namespace

int main(int argc, char** argv) {
  startWithHugePages(argv);
  host::runCommandAndExit({argv + 1, argv + argc}, std::cout, std::cerr);
}
