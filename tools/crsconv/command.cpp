/*
 * Picks the mode for one set of arguments: help first, then each mode's own test in a fixed order,
 * where the first match takes the command. Arguments that no mode claims are parsed as options of
 * a plain projection.
 */
#include "tools/crsconv/command.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "tools/crsconv/batch_command.h"
#include "tools/crsconv/grid_command.h"
#include "tools/crsconv/mapinfo_command.h"
#include "tools/crsconv/measure_command.h"
#include "tools/crsconv/options.h"
#include "tools/crsconv/project_command.h"
#include "tools/crsconv/system_command.h"
#include "tools/crsconv/wkt_command.h"

namespace crsconv {

std::string FullUsage() {
  return Usage() + SystemUsage() + WktUsage() + MapInfoUsage() + MeasureUsage() + GridUsage() +
         BatchUsage();
}

int RunCommand(const std::vector<std::string>& _args, std::istream& _in, std::ostream& _out,
               std::ostream& _err) {
  const auto asksHelp = [](const std::string& a) { return a == "-h" || a == "--help"; };
  // Help wins wherever it stands among the arguments and counts as success, on the output stream;
  // an empty command gets the same text as an error.
  if (std::any_of(_args.begin(), _args.end(), asksHelp)) {
    _out << FullUsage();
    return 0;
  }
  if (_args.empty()) {
    _err << "crsconv: no arguments\n" << FullUsage();
    return 2;
  }
  // RunBatch calls back into this function for each command it reads, but refuses a nested
  // --batch, so the recursion stays one level deep.
  if (IsBatchCommand(_args)) return RunBatch(_args, _in, _out, _err);
  if (IsWktCommand(_args)) return RunWktCommand(_args, _out, _err);
  if (IsMapInfoCommand(_args)) return RunMapInfoCommand(_args, _out, _err);
  if (IsMeasureCommand(_args)) return RunMeasureCommand(_args, _in, _out, _err);
  if (IsGridCommand(_args)) return RunGridCommand(_args, _in, _out, _err);
  if (IsSystemCommand(_args)) return RunSystemCommand(_args, _in, _out, _err);
  Options opts;
  try {
    opts = ParseOptions(_args);
  } catch (const std::invalid_argument& e) {
    _err << "crsconv: " << e.what() << '\n' << Usage();
    return 2;
  }
  return RunProjection(opts, _in, _out, _err);
}

}  // namespace crsconv
