// crsconv: a small command-line driver of the coordinate engine (see command.h).

#include <ext/stdio_filebuf.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/crsconv/command.h"

int main(int argc, char** argv) {
  // Lines are read and written in blocks through buffers of their own on the standard input and
  // output: the streams neither follow stdio nor flush the output before each read. Unsyncing
  // the standard streams instead would give all six of them buffers (120 KiB with the wide ones)
  // at every start.
  __gnu_cxx::stdio_filebuf<char> input(stdin, std::ios::in);
  __gnu_cxx::stdio_filebuf<char> output(stdout, std::ios::out);
  std::istream in(&input);
  std::ostream out(&output);
  return crsconv::RunCommand(std::vector<std::string>(argv + 1, argv + argc), in, out, std::cerr);
}
