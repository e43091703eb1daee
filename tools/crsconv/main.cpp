// crsconv: a small command-line driver of the coordinate engine (see command.h).

#include <iostream>
#include <string>
#include <vector>

#include "tools/crsconv/command.h"

int main(int argc, char** argv) {
  // Lines are read and written in blocks: the streams neither follow stdio nor flush the output
  // before each read.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return crsconv::RunCommand(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                             std::cerr);
}
