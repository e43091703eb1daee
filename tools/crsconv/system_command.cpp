#include "tools/crsconv/system_command.h"

#include <charconv>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "foundation/exception.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/units.h"
#include "tools/crsconv/line_io.h"
#include "tools/crsconv/options.h"
#include "tools/crsconv/wkt_command.h"

namespace crsconv {
namespace {

struct SystemOptions {
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::optional<int> info;
  std::optional<NumberFormat> format;
};

int parseCode(const std::string& _text) {
  int code = 0;
  const auto [end, ec] = std::from_chars(_text.data(), _text.data() + _text.size(), code);
  if (ec != std::errc() || end != _text.data() + _text.size())
    throw std::invalid_argument("not a system code: " + _text);
  return code;
}

SystemOptions parseSystemOptions(const std::vector<std::string>& _args) {
  SystemOptions opts;
  for (std::size_t i = 0; i < _args.size(); ++i) {
    const std::string& arg = _args[i];
    if (i + 1 >= _args.size()) throw std::invalid_argument(arg + " needs a value");
    const std::string& value = _args[++i];
    if (arg == "--from") {
      opts.from = value;
    } else if (arg == "--to") {
      opts.to = value;
    } else if (arg == "--info") {
      opts.info = parseCode(value);
    } else if (arg == "-f") {
      opts.format = ParseNumberFormat(value);
      if (!opts.format) throw std::invalid_argument("unsupported format: " + value);
    } else {
      throw std::invalid_argument("unexpected argument: " + arg);
    }
  }
  if (opts.info ? (opts.from || opts.to) : !(opts.from && opts.to))
    throw std::invalid_argument("give --from and --to, or --info alone");
  return opts;
}

// The system registered under `_code`, projected first; the unknown system (points pass
// unchanged) for a code that no registry holds, with a note.
TGIS_CSCoordinateSystem* systemByCode(int _code, std::ostream& _err) {
  if (_code == 0) return GisCSUnknownCoordinateSystem();
  if (auto* projected = GisCSProjectedCoordinateSystemList()->ByEPSG(_code)) return projected;
  if (auto* geographic = GisCSGeographicCoordinateSystemList()->ByEPSG(_code)) return geographic;
  _err << "crsconv: no system " << _code << ", points pass unchanged\n";
  return GisCSUnknownCoordinateSystem();
}

// Degrees on the command line, the system's angular unit inside (exact for degree systems).
double degreesToUnit(double _degrees, const TGIS_CSUnits& _units) {
  return _units.Factor() == kDegToRad ? _degrees : _degrees * kDegToRad / _units.Factor();
}

double unitToDegrees(double _value, const TGIS_CSUnits& _units) {
  return _units.Factor() == kDegToRad ? _value : _value * _units.Factor() / kDegToRad;
}

// "x y [z]" with blanks, tabs or commas between the numbers; false unless two or three finite
// numbers lead the line.
bool readPoint(const std::string& _line, TGIS_Point3D& _p) {
  double values[3] = {0, 0, 0};
  if (ReadNumbers(_line, values, 3) < 2) return false;
  _p = GisMakePoint3D(values[0], values[1], values[2]);
  return true;
}

int convert(const SystemOptions& _opts, std::istream& _in, std::ostream& _out, std::ostream& _err) {
  TGIS_CSCoordinateSystem* source = ResolveSystemArgument(*_opts.from, _err);
  TGIS_CSCoordinateSystem* target = ResolveSystemArgument(*_opts.to, _err);
  const auto* sourceGeographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(source);
  const auto* targetGeographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(target);
  const NumberFormat fmt =
      _opts.format.value_or(NumberFormat{NumberFormat::Style::Fixed, targetGeographic ? 10 : 4});

  int status = 0;
  std::string line;
  while (std::getline(_in, line)) {
    TGIS_Point3D p;
    if (!readPoint(line, p)) {
      if (!IsBlankLine(line)) {
        _err << "crsconv: not a point: " << line << '\n';
        status = 1;
      }
      continue;
    }
    if (sourceGeographic) {
      p.X = degreesToUnit(p.X, *sourceGeographic->Units());
      p.Y = degreesToUnit(p.Y, *sourceGeographic->Units());
    }
    TGIS_Point3D q = source->ToCS3D(target, p);
    if (source->Error() != 0) {
      _out << "* * *\n";
      _err << "crsconv: error " << source->Error() << " for: " << line << '\n';
      status = 1;
      continue;
    }
    if (targetGeographic) {
      q.X = unitToDegrees(q.X, *targetGeographic->Units());
      q.Y = unitToDegrees(q.Y, *targetGeographic->Units());
    }
    _out << FormatNumber(q.X, fmt) << ' ' << FormatNumber(q.Y, fmt) << ' ' << FormatNumber(q.Z, fmt) << '\n';
  }
  return status;
}

void printItem(std::ostream& _out, std::string_view _label, const TGIS_CSAbstract* _item) {
  _out << _label << ": ";
  if (_item)
    _out << _item->EPSG() << ' ' << _item->WKT() << '\n';
  else
    _out << "none\n";
}

void printGeographicBase(std::ostream& _out, const TGIS_CSGeographicCoordinateSystem& _cs) {
  printItem(_out, "datum", _cs.Datum());
  printItem(_out, "ellipsoid", _cs.Datum()->Ellipsoid());
  printItem(_out, "datum transformation", _cs.Datum()->Transform());
  printItem(_out, "prime meridian", _cs.PrimeMeridian());
  printItem(_out, "angular units", _cs.Units());
}

int info(int _code, std::ostream& _out, std::ostream& _err) {
  TGIS_CSCoordinateSystem* cs = systemByCode(_code, _err);
  _out << cs->EPSG() << ' ' << cs->WKT() << '\n';
  if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(cs)) {
    _out << "kind: projected\n";
    printItem(_out, "geographic", projected->Geocs());
    printGeographicBase(_out, *projected->Geocs());
    printItem(_out, "projection", projected->Projection());
    printItem(_out, "units", projected->Units());
  } else if (auto* geographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(cs)) {
    _out << "kind: geographic\n";
    printGeographicBase(_out, *geographic);
  } else {
    _out << "kind: unknown\n";
  }
  // An alternative code gives its master; only a code that no registry holds fails.
  return cs->EPSG() == 0 && _code != 0 ? 1 : 0;
}

}  // namespace

std::string SystemUsage() {
  return "       crsconv --from CODE --to CODE [-f FORMAT]\n"
         "  reads \"x y [z]\" lines (degrees for a geographic system, its unit otherwise) and\n"
         "  prints them converted through WGS 84\n"
         "       crsconv --info CODE\n"
         "  prints the system's name, kind and the codes it is built on\n";
}

bool IsSystemCommand(const std::vector<std::string>& _args) {
  for (const std::string& a : _args)
    if (a == "--from" || a == "--to" || a == "--info") return true;
  return false;
}

int RunSystemCommand(const std::vector<std::string>& _args, std::istream& _in, std::ostream& _out,
                     std::ostream& _err) {
  SystemOptions opts;
  try {
    opts = parseSystemOptions(_args);
  } catch (const std::invalid_argument& e) {
    _err << "crsconv: " << e.what() << '\n';
    return 2;
  }
  try {
    return opts.info ? info(*opts.info, _out, _err) : convert(opts, _in, _out, _err);
  } catch (const std::exception& e) {
    _err << "crsconv: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace crsconv
