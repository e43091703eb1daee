/*
 * Answers --mapinfo: the single argument is resolved to a coordinate system and its clause is
 * written as one line; a wrong argument count or an unresolved system gives exit code 2.
 */
#include "tools/crsconv/mapinfo_command.h"

#include <exception>
#include <ostream>

#include "crs/coordinate_system.h"
#include "crs/mapinfo_clause.h"
#include "tools/crsconv/wkt_command.h"

namespace crsconv {

std::string MapInfoUsage() {
  return "       crsconv --mapinfo SYSTEM\n"
         "  prints the MapInfo CoordSys clause of a system\n";
}

bool IsMapInfoCommand(const std::vector<std::string>& _args) {
  return !_args.empty() && _args[0] == "--mapinfo";
}

int RunMapInfoCommand(const std::vector<std::string>& _args, std::ostream& _out,
                      std::ostream& _err) {
  // The mode word itself is _args[0], so two entries mean one system.
  if (_args.size() != 2) {
    _err << "crsconv: --mapinfo takes one system\n";
    return 2;
  }
  return ExitCodeOf(_err, [&] {
    TGIS_CSCoordinateSystem* cs = ResolveSystemArgument(_args[1], _err);
    if (!cs) return 2;
    _out << GisCSToMapInfoCoordSys(*cs) << '\n';
    return 0;
  });
}

}  // namespace crsconv
