#pragma once

// Where a line of a chart crosses the chart's cut. A cylindrical or pseudo-cylindrical chart (and
// a geographic one) is cut along the meridian half a turn from its central one: a segment between
// two places a short way apart across that meridian joins points at the chart's two edges, and a
// straight line between them would run across the whole chart. Such a segment is drawn as two
// pieces, each from its end to the edge where it leaves the chart. Charts whose far meridian is
// no cut (transverse and azimuthal ones: both sides of it meet) have no crossings.

#include <optional>
#include <vector>

#include "foundation/point.h"

class TGIS_CSCoordinateSystem;

namespace crs {

// The two points where a segment meets the chart's edges: the first on the edge of its start's
// side, the second on the edge of its end's side.
struct CutCrossing {
  TGIS_Point leaving;
  TGIS_Point entering;
};

class AntimeridianCut {
 public:
  // For a chart in `_cs` (nullptr or the unknown system: no cut).
  explicit AntimeridianCut(TGIS_CSCoordinateSystem* _cs);
  // The cut of a chart in `_cs`, made once per system and thread: drawing asks it of every shape.
  static const AntimeridianCut& Of(TGIS_CSCoordinateSystem* _cs);

  // Whether any segment may cross: false for a chart with no cut.
  bool Active() const { return FActive; }
  // Whether a figure this wide (chart units) may hold a crossing segment: a crossing joins the
  // chart's two edges, so a narrower figure holds none.
  bool MayCross(double _width) const { return FActive && _width > FShortest; }
  // Where the segment from `_a` to `_b` (chart coordinates) crosses the cut; nothing when it
  // does not, or when either end has no place.
  std::optional<CutCrossing> Crossing(const TGIS_Point& _a, const TGIS_Point& _b) const;

  // A line as the pieces it falls into: one piece (the line itself) when no segment crosses.
  std::vector<std::vector<TGIS_Point>> CutLine(const std::vector<TGIS_Point>& _line) const;
  // A ring (its last point may repeat its first) as rings each closed along the edge it meets,
  // so that an area across the cut fills its two sides alone. A ring crossing an odd number of
  // times (round a pole) comes back whole: its sides could close only round the chart.
  std::vector<std::vector<TGIS_Point>> CutRing(const std::vector<TGIS_Point>& _ring) const;

 private:
  // The chart's point of a place given in the chart's geographic frame, longitudes wrapped into
  // the chart's turn; nothing when the place has no point.
  std::optional<TGIS_Point> Image(double _lon, double _lat) const;

  TGIS_CSCoordinateSystem* FCS = nullptr;
  bool FGeographic = false;
  bool FActive = false;
  // Half a turn in the geographic frame's angular unit.
  double FHalfTurn = 0;
  // Segments shorter than this in the chart cannot cross: a crossing joins the two edges.
  double FShortest = 0;
};

}  // namespace crs
