// crsconv: a small command-line driver of the coordinate engine (see options.h).

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/crsconv/mapinfo_command.h"
#include "tools/crsconv/options.h"
#include "tools/crsconv/project_command.h"
#include "tools/crsconv/system_command.h"
#include "tools/crsconv/wkt_command.h"

int main(int argc, char** argv) {
  // Lines are read and written in blocks: the streams neither follow stdio nor flush the output
  // before each read.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);

  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto asksHelp = [](const std::string& a) { return a == "-h" || a == "--help"; };
  if (std::any_of(args.begin(), args.end(), asksHelp)) {
    std::cout << crsconv::Usage() << crsconv::SystemUsage() << crsconv::WktUsage()
              << crsconv::MapInfoUsage();
    return 0;
  }
  if (args.empty()) {
    std::cerr << "crsconv: no arguments\n" << crsconv::Usage() << crsconv::SystemUsage() << crsconv::WktUsage()
              << crsconv::MapInfoUsage();
    return 2;
  }
  if (crsconv::IsWktCommand(args)) return crsconv::RunWktCommand(args, std::cout, std::cerr);
  if (crsconv::IsMapInfoCommand(args))
    return crsconv::RunMapInfoCommand(args, std::cout, std::cerr);
  if (crsconv::IsSystemCommand(args))
    return crsconv::RunSystemCommand(args, std::cin, std::cout, std::cerr);
  crsconv::Options opts;
  try {
    opts = crsconv::ParseOptions(args);
  } catch (const std::invalid_argument& e) {
    std::cerr << "crsconv: " << e.what() << '\n' << crsconv::Usage();
    return 2;
  }
  return crsconv::RunProjection(opts, std::cin, std::cout, std::cerr);
}
