#pragma once

// The well-known-text modes of crsconv, and how every mode reads a system argument:
//
//   crsconv --wkt SYSTEM        prints the system's well-known text on one line
//   crsconv --pretty SYSTEM     prints it indented, one element per line
//   crsconv --resolve SYSTEM    prints the code the argument resolves to and the argument
//
// SYSTEM is an EPSG code (4326), any code string or name the factory resolves ("EPSG:4326",
// "urn:ogc:def:crs:EPSG::32631", "AUTO:42001,9001,-100,45", "wgs 84 utm zone 31n"), well-known
// text, or @FILE for a .prj or other file holding well-known text.

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

class TGIS_CSCoordinateSystem;

namespace crsconv {

std::string WktUsage();

bool IsWktCommand(const std::vector<std::string>& _args);

int RunWktCommand(const std::vector<std::string>& _args, std::ostream& _out, std::ostream& _err);

// A system argument the engine refused: a definition no formula can use (a scale factor of 0, a
// semi-minor axis of 0, a parameter that is not finite) or damaged well-known text. It is a bad
// input, exit code 1, not an unknown system; what() is the engine's message.
class RefusedSystem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system a SYSTEM argument denotes; nullptr (with a note on `_err`) for one that resolves to
// nothing or to the unknown system. Raises RefusedSystem for one the engine refused, and
// EGIS_Exception for a file that cannot be read.
TGIS_CSCoordinateSystem* ResolveSystemArgument(const std::string& _arg, std::ostream& _err);

// The exit code of a mode's `_body`: its own, or 1 for a system the engine refused and 2 for any
// other error, with the message on `_err`.
template <class Body>
int ExitCodeOf(std::ostream& _err, Body&& _body) {
  try {
    return _body();
  } catch (const RefusedSystem& e) {
    _err << "crsconv: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    _err << "crsconv: " << e.what() << '\n';
    return 2;
  }
}

}  // namespace crsconv
