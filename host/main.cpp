#include "command/Command.h"

#include <iostream>

int main(int argc, char** argv) {
  host::runCommandAndExit({argv + 1, argv + argc}, std::cout, std::cerr);
}
