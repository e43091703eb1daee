/*
 * Measures the line between two points for each input line. RunMeasureCommand parses the
 * arguments, resolves the system and hands four numbers at a time to measure(), which takes the
 * distance from the system itself and the azimuth from the ellipsoid, once measuringRadians() has
 * brought both ends to radians. A line without an answer gets a placeholder and a message and
 * turns the exit code to 1, but reading goes on.
 */
#include "tools/crsconv/measure_command.h"

#include <cmath>
#include <exception>
#include <istream>
#include <optional>
#include <ostream>

#include "crs/coordinate_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/geodesic.h"
#include "geodesy/units.h"
#include "tools/crsconv/line_io.h"
#include "tools/crsconv/options.h"
#include "tools/crsconv/wkt_command.h"

namespace crsconv {
namespace {

// A point of the system as longitude and latitude in radians on its measuring datum.
std::optional<TGIS_Point> measuringRadians(TGIS_CSCoordinateSystem& _cs,
                                           TGIS_CSGeographicCoordinateSystem& _geographic,
                                           const TGIS_Point& _p) {
  // A failed conversion shows in the error state of _geographic, so that state is read here,
  // before the other end of the line is converted with the same object.
  const TGIS_Point q = _geographic.FromCS(&_cs, _p);
  if (_geographic.Error() != GIS_CS_ERROR_NONE || !std::isfinite(q.X) || !std::isfinite(q.Y))
    return std::nullopt;
  const TGIS_CSUnits& units = *_geographic.Units();
  return GisMakePoint(units.ToBase(q.X), units.ToBase(q.Y));
}

// Distance and azimuth of one line, or nothing when the system cannot measure it.
std::optional<std::pair<double, double>> measure(TGIS_CSCoordinateSystem& _cs, const double* _v) {
  TGIS_Point a = GisMakePoint(_v[0], _v[1]), b = GisMakePoint(_v[2], _v[3]);
  if (auto* geographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(&_cs)) {
    const TGIS_CSUnits& units = *geographic->Units();
    // Input is in degrees whatever the system's angular unit: in a system counted in gons, 90
    // becomes pi/2 radians and then 100.
    for (TGIS_Point* p : {&a, &b}) {
      // Any longitude names a meridian, as GeodSolve reads it; a latitude beyond a pole none.
      if (!std::isfinite(p->X) || !(std::fabs(p->Y) <= 90)) return std::nullopt;
      // Degrees stay as given in a degree system, so that poles and meridians stay exact.
      if (units.Factor() != kDegToRad)
        *p = GisMakePoint(units.FromBase(p->X * kDegToRad), units.FromBase(p->Y * kDegToRad));
    }
  }
  const double metres = _cs.Distance(a, b);
  // A negative, NaN or infinite distance counts as no answer even when no error is reported.
  if (_cs.Error() != GIS_CS_ERROR_NONE || !(metres >= 0) || !std::isfinite(metres))
    return std::nullopt;
  // The chart measures on the system's own datum: a geographic system's, a projected one's base.
  TGIS_CSGeographicCoordinateSystem* measuring =
      dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(&_cs);
  if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(&_cs))
    measuring = projected->Geocs();
  // A system that is neither geographic nor projected leaves measuring null, so it gives no answer
  // even when Distance() succeeded.
  if (!measuring || !measuring->Datum() || !measuring->Datum()->Ellipsoid()) return std::nullopt;
  const std::optional<TGIS_Point> from = measuringRadians(_cs, *measuring, a);
  const std::optional<TGIS_Point> to = measuringRadians(_cs, *measuring, b);
  if (!from || !to) return std::nullopt;
  const double azimuth = GeodesicAzimuth(*measuring->Datum()->Ellipsoid(), *from, *to);
  return std::pair{metres, azimuth / kDegToRad};
}

}  // namespace

std::string MeasureUsage() {
  return "       crsconv --distance SYSTEM [-f FORMAT]\n"
         "  reads \"x1 y1 x2 y2\" lines (degrees for a geographic system, its unit otherwise)\n"
         "  and prints \"DISTANCE AZIMUTH\": metres on the system's ellipsoid and the geodesic's\n"
         "  initial azimuth in degrees from north (%.4f and %.10f unless -f), or \"* *\"\n";
}

bool IsMeasureCommand(const std::vector<std::string>& _args) {
  return !_args.empty() && _args[0] == "--distance";
}

int RunMeasureCommand(const std::vector<std::string>& _args, std::istream& _in, std::ostream& _out,
                      std::ostream& _err) {
  // The system and an optional -f FORMAT, in either order.
  std::optional<NumberFormat> format;
  std::optional<std::string> system;
  bool usable = true;
  // Starts past the mode word. A second -f or a second system fails the checks on format and
  // system and ends in the last branch, as does a trailing -f with no value after it.
  for (std::size_t i = 1; i < _args.size() && usable; ++i) {
    if (_args[i] == "-f" && !format && i + 1 < _args.size())
      usable = (format = ParseNumberFormat(_args[++i])).has_value();
    else if (!system && !_args[i].starts_with('-'))
      system = _args[i];
    else
      usable = false;
  }
  if (!usable || !system) {
    _err << "crsconv: --distance takes one system and an optional -f FORMAT\n";
    return 2;
  }
  return ExitCodeOf(_err, [&] {
    TGIS_CSCoordinateSystem* cs = ResolveSystemArgument(*system, _err);
    if (!cs) return 2;
    // A given format serves both columns; only the defaults differ between metres and degrees.
    const NumberFormat metresFormat = format.value_or(NumberFormat{NumberFormat::Style::Fixed, 4});
    const NumberFormat degreesFormat =
        format.value_or(NumberFormat{NumberFormat::Style::Fixed, 10});
    LineWriter writer(_out);
    int status = 0;
    std::string line;
    while (std::getline(_in, line)) {
      // v is left unset because measure() runs only after four numbers were read; a line with
      // three gives 3, one with five gives -1, and neither gets there.
      double v[4];
      const std::optional<std::pair<double, double>> answer =
          ReadNumbers(line, v, 4) == 4 ? measure(*cs, v) : std::nullopt;
      if (!answer) {
        writer.Field("* *");
        writer.EndLine();
        _err << "crsconv: cannot measure: " << line << '\n';
        status = 1;
        continue;
      }
      writer.Number(answer->first, metresFormat);
      writer.Number(answer->second, degreesFormat);
      writer.EndLine();
    }
    return status;
  });
}

}  // namespace crsconv
