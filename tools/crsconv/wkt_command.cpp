/*
 * Turns a system argument into a coordinate system and prints its text or code.
 * ResolveSystemArgument picks the reader by the argument's form and separates an argument that
 * resolves to nothing, noted and returned as null, from one the engine refused, thrown as
 * RefusedSystem. RunWktCommand maps those outcomes to exit codes, and they differ between
 * --resolve and the two printing modes.
 */
#include "tools/crsconv/wkt_command.h"

#include <charconv>
#include <ostream>

#include "crs/cs_factory.h"

namespace crsconv {
namespace {

// The whole text must be digits with an optional minus: "4326" passes, while "4326x", "+4326", "
// 4326" and a number too large for int fail and are then read as text.
bool isInteger(const std::string& _text, int& _code) {
  const auto [end, ec] = std::from_chars(_text.data(), _text.data() + _text.size(), _code);
  return ec == std::errc() && end == _text.data() + _text.size() && !_text.empty();
}

// The text on standard output ends its lines with LF, as every other mode does.
std::string withLineFeeds(const std::string& _text) {
  std::string out;
  out.reserve(_text.size());
  for (char ch : _text)
    if (ch != '\r') out += ch;
  return out;
}

}  // namespace

std::string WktUsage() {
  return "       crsconv --wkt SYSTEM | --pretty SYSTEM | --resolve SYSTEM\n"
         "  prints the well-known text of a system (one line or indented), or the code a\n"
         "  system argument resolves to; SYSTEM (here and for --from/--to) is an EPSG code, a\n"
         "  code string (EPSG:4326, urn:ogc:def:crs:EPSG::32631, AUTO:42001,9001,-100,45), a\n"
         "  registered name, well-known text, or @FILE for a .prj file\n";
}

bool IsWktCommand(const std::vector<std::string>& _args) {
  return !_args.empty() &&
         (_args[0] == "--wkt" || _args[0] == "--pretty" || _args[0] == "--resolve");
}

TGIS_CSCoordinateSystem* ResolveSystemArgument(const std::string& _arg, std::ostream& _err) {
  TGIS_CSCoordinateSystem* cs = nullptr;
  int code = 0;
  if (isInteger(_arg, code))
    cs = TGIS_CSFactory::ByEPSG(code);
  else if (_arg.starts_with("@"))
    cs = TGIS_CSFactory::ByWKTFile(_arg.substr(1));
  else
    cs = TGIS_CSFactory::ByWKT(_arg);
  // The unknown system (code 0) is never what a user means by a system argument.
  if (cs && cs->EPSG() != 0) return cs;
  // Only a null result from text or a file is asked for a refusal; a bare code, or a system with
  // code 0, goes straight to the plain note.
  if (!cs && !isInteger(_arg, code)) {
    const std::string refusal = _arg.starts_with("@")
                                    ? TGIS_CSFactory::RefusalOfFile(_arg.substr(1))
                                    : TGIS_CSFactory::Refusal(_arg);
    if (!refusal.empty()) throw RefusedSystem(refusal);
  }
  _err << "crsconv: no coordinate system " << _arg << '\n';
  return nullptr;
}

int RunWktCommand(const std::vector<std::string>& _args, std::ostream& _out, std::ostream& _err) {
  if (_args.size() != 2) {
    _err << "crsconv: " << _args[0] << " takes one system\n";
    return 2;
  }
  const std::string& mode = _args[0];
  const std::string& arg = _args[1];
  try {
    TGIS_CSCoordinateSystem* cs = ResolveSystemArgument(arg, _err);
    // An unresolved argument still gets its output line, "0 ARG", with exit code 1; the printing
    // modes write nothing to standard output and return 2.
    if (mode == "--resolve") {
      _out << (cs ? cs->EPSG() : 0) << ' ' << arg << '\n';
      return cs ? 0 : 1;
    }
    if (!cs) return 2;
    _out << (mode == "--wkt" ? cs->FullWKT() : withLineFeeds(cs->PrettyWKT())) << '\n';
    return 0;
  } catch (const RefusedSystem& e) {
    // A refusal leaves ResolveSystemArgument by exception and so skips the line above; it is
    // written here to keep one answer for the argument.
    if (mode == "--resolve") _out << 0 << ' ' << arg << '\n';
    _err << "crsconv: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    _err << "crsconv: " << e.what() << '\n';
    return 2;
  }
}

}  // namespace crsconv
