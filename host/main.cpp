#include "command/Command.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

namespace {

/// A large model makes millions of small objects, and a build spends a sixth of its time faulting in their pages one
/// by one. The C library can back its heap with huge pages instead, and keep what a build frees for its next
/// allocations: blocks of up to 32 MiB (a growing table, a file's text) then come from the heap rather than from fresh
/// mappings that are handed back when freed and faulted in again, and the heap is never trimmed. It reads these
/// settings only when a process starts: so the command starts itself again with them, unless its caller chose the
/// library's settings already or preloads a library. A preloaded library, as memory checkers and heap profilers use,
/// replaces or watches the heap; and under a checker that runs the command itself, such as valgrind, the process's
/// own file is the checker's, which a new start would run in place of the command.
void startWithHeapSettings(char** argv) {
  constexpr const char* kTunables = "GLIBC_TUNABLES";
  constexpr const char* kHeapSettings =
      "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=4294967295";
  const char* preloaded = std::getenv("LD_PRELOAD");
  if ((preloaded && *preloaded) || std::getenv(kTunables) || ::setenv(kTunables, kHeapSettings, /*overwrite=*/0) != 0)
    return;
  ::execv("/proc/self/exe", argv);
  // Where the command cannot start itself again it runs as it is.
  ::unsetenv(kTunables);
}

} // namespace

int main(int argc, char** argv) {
  startWithHeapSettings(argv);
  host::runCommandAndExit({argv + 1, argv + argc}, std::cout, std::cerr);
}
