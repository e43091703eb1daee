// geomop: answers geometry questions read line by line (see operations.h), for holding the
// engine's answers against other engines and for reporting a failing shape as one line.

#include <exception>
#include <iostream>
#include <string>

#include "geometry/install_shape_operations.h"
#include "tools/geomop/operations.h"
#include "tools/geomop/request.h"

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
    std::cout << geomop::Usage();
    return 0;
  }
  if (argc > 1) {
    std::cerr << "geomop: unexpected argument " << argv[1] << '\n' << geomop::Usage();
    return 2;
  }
  geometry::InstallShapeOperations();
  std::string line;
  std::string output;
  long number = 0;
  bool refused = false;
  while (std::getline(std::cin, line)) {
    ++number;
    try {
      output += geomop::Answer(geomop::SplitRequest(line));
    } catch (const std::exception& e) {
      std::cerr << "geomop: line " << number << ": " << e.what() << '\n';
      output += "* * *";
      refused = true;
    }
    output += '\n';
    if (output.size() >= kBlockSize) {
      std::cout << output;
      output.clear();
    }
  }
  std::cout << output;
  return refused ? 1 : 0;
}
