// crsconv: a small command-line driver of the coordinate engine (see options.h).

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
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    std::cout << crsconv::Usage() << crsconv::SystemUsage() << crsconv::WktUsage()
              << crsconv::MapInfoUsage();
    return args.empty() ? 2 : 0;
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
