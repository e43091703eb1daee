#include "tools/crsconv/system_command.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  std::optional<std::string> info;
  std::optional<NumberFormat> format;
  // Lines are extents "XMin YMin XMax YMax", converted as extents.
  bool extents = false;
};

// The options of these modes; each takes one value but the flags. A new option is one more row.
struct SystemOption {
  std::string_view name;
  bool selectsMode;  // its presence means that the command line asks for these modes
  bool isFlag;       // takes no value
  void (*take)(SystemOptions&, const std::string&);
};

constexpr SystemOption kSystemOptions[] = {
    {"--from", true, false, [](SystemOptions& o, const std::string& v) { o.from = v; }},
    {"--to", true, false, [](SystemOptions& o, const std::string& v) { o.to = v; }},
    {"--info", true, false, [](SystemOptions& o, const std::string& v) { o.info = v; }},
    {"--extent", false, true, [](SystemOptions& o, const std::string&) { o.extents = true; }},
    {"-f", false, false,
     [](SystemOptions& o, const std::string& v) {
       o.format = ParseNumberFormat(v);
       if (!o.format) throw std::invalid_argument("unsupported format: " + v);
     }},
};

const SystemOption* findOption(std::string_view _name) {
  for (const SystemOption& option : kSystemOptions)
    if (option.name == _name) return &option;
  return nullptr;
}

SystemOptions parseSystemOptions(const std::vector<std::string>& _args) {
  SystemOptions opts;
  for (std::size_t i = 0; i < _args.size(); ++i) {
    const SystemOption* option = findOption(_args[i]);
    if (!option) throw std::invalid_argument("unexpected argument: " + _args[i]);
    if (option->isFlag) {
      option->take(opts, {});
      continue;
    }
    if (i + 1 >= _args.size()) throw std::invalid_argument(_args[i] + " needs a value");
    option->take(opts, _args[++i]);
  }
  if (opts.info) {
    if (opts.from || opts.to || opts.extents)
      throw std::invalid_argument("--info goes without --from, --to and --extent");
  } else if (!opts.from) {
    throw std::invalid_argument("missing --from");
  } else if (!opts.to) {
    throw std::invalid_argument("missing --to");
  }
  return opts;
}

// Degrees on the command line, the system's angular unit inside (exact for degree systems).
double degreesToUnit(double _degrees, const TGIS_CSUnits& _units) {
  return _units.Factor() == kDegToRad ? _degrees : _degrees * kDegToRad / _units.Factor();
}

double unitToDegrees(double _value, const TGIS_CSUnits& _units) {
  return _units.Factor() == kDegToRad ? _value : _value * _units.Factor() / kDegToRad;
}

// "x y [z]": two or three numbers; in degrees for a geographic system, where a latitude beyond
// the poles or a longitude beyond a full turn is no point.
bool readPoint(std::string_view _line, bool _geographic, TGIS_Point3D& _p) {
  double values[3] = {0, 0, 0};
  const int count = ReadNumbers(_line, values, 3);
  if (count < 2) return false;
  if (_geographic && (std::fabs(values[0]) > 360 || std::fabs(values[1]) > 90)) return false;
  _p = GisMakePoint3D(values[0], values[1], values[2]);
  return true;
}

// A line that does not convert writes `_refused` and is named on `_err` with the reason.
void refuseLine(std::ostream& _err, LineWriter& _writer, std::string_view _refused,
                const std::string& _why, const std::string& _line) {
  _writer.Field(_refused);
  _writer.EndLine();
  _err << "crsconv: " << _why << ": " << _line << '\n';
}

// The loop of the extent conversions: `_convertLine` writes a line's numbers and returns
// nothing, or returns why the line does not convert. 0 when every line converted, 1 otherwise.
template <typename ConvertLine>
int convertLines(std::istream& _in, std::ostream& _err, LineWriter& _writer,
                 std::string_view _refused, ConvertLine _convertLine) {
  int status = 0;
  std::string line;
  while (std::getline(_in, line)) {
    if (const std::optional<std::string> why = _convertLine(line)) {
      refuseLine(_err, _writer, _refused, *why, line);
      status = 1;
    }
  }
  return status;
}

// The output format: the option's, or fixed with 10 decimals for degrees and 4 for other units.
NumberFormat formatFor(const SystemOptions& _opts, bool _geographic) {
  return _opts.format.value_or(NumberFormat{NumberFormat::Style::Fixed, _geographic ? 10 : 4});
}

// Point lines are read a block at a time and the block's points converted together, the road
// taken once for them; each line is then answered in its turn, as if converted alone.
int convert(const SystemOptions& _opts, TGIS_CSCoordinateSystem& _source,
            TGIS_CSCoordinateSystem& _target, std::istream& _in, std::ostream& _out,
            std::ostream& _err) {
  const auto* sourceGeographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(&_source);
  const auto* targetGeographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(&_target);
  const NumberFormat fmt = formatFor(_opts, targetGeographic != nullptr);
  LineWriter writer(_out);
  constexpr std::size_t kBlock = 256;
  std::vector<std::string> lines;
  // For each line its place among the block's points; none for a line that is no point.
  std::vector<std::optional<std::size_t>> places;
  std::vector<TGIS_Point3D> points;
  std::vector<int> outcomes;
  int status = 0;
  for (bool more = true; more;) {
    lines.clear();
    std::string line;
    while (lines.size() < kBlock && std::getline(_in, line)) lines.push_back(std::move(line));
    more = lines.size() == kBlock;
    places.assign(lines.size(), std::nullopt);
    points.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      TGIS_Point3D p;
      if (!readPoint(lines[i], sourceGeographic != nullptr, p)) continue;
      if (sourceGeographic) {
        p.X = degreesToUnit(p.X, *sourceGeographic->Units());
        p.Y = degreesToUnit(p.Y, *sourceGeographic->Units());
      }
      places[i] = points.size();
      points.push_back(p);
    }
    // A road that passes the points through reports nothing: every outcome stays 0.
    outcomes.assign(points.size(), 0);
    _source.ToCS3D_Array(&_target, points, outcomes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!places[i]) {
        refuseLine(_err, writer, "* * *", "not a point", lines[i]);
        status = 1;
        continue;
      }
      if (const int error = outcomes[*places[i]]; error != 0) {
        refuseLine(_err, writer, "* * *", "error " + std::to_string(error), lines[i]);
        status = 1;
        continue;
      }
      TGIS_Point3D q = points[*places[i]];
      if (targetGeographic) {
        q.X = unitToDegrees(q.X, *targetGeographic->Units());
        q.Y = unitToDegrees(q.Y, *targetGeographic->Units());
      }
      for (const double value : {q.X, q.Y, q.Z}) writer.Number(value, fmt);
      writer.EndLine();
    }
  }
  return status;
}

// "XMin YMin XMax YMax" lines converted with the target's ExtentFromCS, the road a layer's
// search and its extent on the map take; degrees for a geographic system. A geographic extent
// that reaches beyond the world is the world's, as the road reads it.
int convertExtents(const SystemOptions& _opts, TGIS_CSCoordinateSystem& _source,
                   TGIS_CSCoordinateSystem& _target, std::istream& _in, std::ostream& _out,
                   std::ostream& _err) {
  const auto* sourceGeographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(&_source);
  const auto* targetGeographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(&_target);
  const NumberFormat fmt = formatFor(_opts, targetGeographic != nullptr);
  LineWriter writer(_out);
  return convertLines(_in, _err, writer, "* * * *",
                      [&](const std::string& _line) -> std::optional<std::string> {
    double v[4] = {0, 0, 0, 0};
    if (ReadNumbers(_line, v, 4) != 4 || !std::isfinite(v[0] + v[1] + v[2] + v[3]) ||
        v[0] > v[2] || v[1] > v[3])
      return "not an extent";
    if (sourceGeographic)
      for (double& value : v) value = degreesToUnit(value, *sourceGeographic->Units());
    TGIS_Extent e = _target.ExtentFromCS(&_source, {v[0], v[1], v[2], v[3]});
    if (const int error = _target.Error(); error != 0) return "error " + std::to_string(error);
    if (targetGeographic) {
      e = {unitToDegrees(e.XMin, *targetGeographic->Units()),
           unitToDegrees(e.YMin, *targetGeographic->Units()),
           unitToDegrees(e.XMax, *targetGeographic->Units()),
           unitToDegrees(e.YMax, *targetGeographic->Units())};
    }
    for (const double value : {e.XMin, e.YMin, e.XMax, e.YMax}) writer.Number(value, fmt);
    writer.EndLine();
    return std::nullopt;
  });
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

void info(TGIS_CSCoordinateSystem& _cs, std::ostream& _out) {
  _out << _cs.EPSG() << ' ' << _cs.WKT() << '\n';
  if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(&_cs)) {
    _out << "kind: projected\n";
    printItem(_out, "geographic", projected->Geocs());
    printGeographicBase(_out, *projected->Geocs());
    printItem(_out, "projection", projected->Projection());
    printItem(_out, "units", projected->Units());
  } else if (auto* geographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(&_cs)) {
    _out << "kind: geographic\n";
    printGeographicBase(_out, *geographic);
  }
}

}  // namespace

std::string SystemUsage() {
  return "       crsconv --from CODE --to CODE [-f FORMAT]\n"
         "  reads \"x y [z]\" lines (degrees for a geographic system, its unit otherwise) and\n"
         "  prints one line for each, converted through WGS 84, or \"* * *\" when it fails\n"
         "       crsconv --from CODE --to CODE --extent [-f FORMAT]\n"
         "  reads \"XMin YMin XMax YMax\" lines and prints the extent each covers in the target,\n"
         "  or \"* * * *\" when none of it converts\n"
         "       crsconv --info CODE\n"
         "  prints the system's name, kind and the codes it is built on\n";
}

bool IsSystemCommand(const std::vector<std::string>& _args) {
  for (const std::string& a : _args)
    if (const SystemOption* option = findOption(a); option && option->selectsMode) return true;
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
    TGIS_CSCoordinateSystem* systems[2] = {};
    const std::string* args[2] = {opts.info ? &*opts.info : &*opts.from, opts.info ? nullptr : &*opts.to};
    for (int i = 0; i < (opts.info ? 1 : 2); ++i) {
      systems[i] = ResolveSystemArgument(*args[i], _err);
      if (!systems[i]) return 2;
    }
    if (opts.info) {
      info(*systems[0], _out);
      return 0;
    }
    if (opts.extents) return convertExtents(opts, *systems[0], *systems[1], _in, _out, _err);
    return convert(opts, *systems[0], *systems[1], _in, _out, _err);
  } catch (const std::exception& e) {
    _err << "crsconv: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace crsconv
