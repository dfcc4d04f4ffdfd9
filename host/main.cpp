#include "command/Command.h"

#include <iostream>

int main(int argc, char** argv) {
  return static_cast<int>(host::runCommand({argv + 1, argv + argc}, std::cout, std::cerr));
}
