// The pieces of a geographic picture's source plane: cut where the viewer's world of longitudes
// ends and where its map is cut, each with the turn that takes it into that world. A mesh cell
// across a cut would join places on opposite sides of the map; a picture reaching past the
// world (longitudes 0 to 360) is read a turn back where the viewer asks for it.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "formats/raster/longitude_turn.h"
#include "formats/raster/trans_class.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/units.h"
#include "viewer/layers/layer_transform.h"
#include "viewer/viewer.h"

namespace {

// A picture spanning more turns than this is cut nowhere: no map shows it whole.
constexpr double kMostTurns = 4;
// Cuts closer than this share of a turn are one.
constexpr double kSameCut = 1e-9;

}  // namespace

void T_TransClass::FindCuts() {
  lonTurn = 0;
  TGIS_Viewer* viewer = player.Viewer();
  const TGIS_Transform* transform = player.Transform();
  if (!viewer || baseRotation || (transform && transform->Active()) ||
      !player.CS()->CanConvert(viewer->CS()))
    return;
  const auto* geographic = dynamic_cast<const TGIS_CSGeographicCoordinateSystem*>(player.CS());
  const double turnUnits = raster::LongitudeTurn(player.CS());
  if (!geographic || !geographic->PrimeMeridian() || !(turnUnits > 0)) return;
  const double factor = geographic->Units()->Factor();
  const double meridian = geographic->PrimeMeridian()->Longitude() / factor;
  if (!std::isfinite(meridian)) return;
  lonTurn = turnUnits;
  worldWest = -turnUnits / 2 - meridian;
  seams = {std::nan(""), std::nan("")};
  // A projection cuts its map half a turn from its centre; which parameter names the centre
  // depends on the projection, and a cut where the map is whole costs nothing.
  if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(viewer->CS()))
    if (const TGIS_CSProjAbstract* projection = projected->Projection()) {
      const double centres[2] = {projection->CentralMeridian(), projection->LongitudeOfCenter()};
      for (int k = 0; k < 2; ++k)
        if (std::isfinite(centres[k]) && centres[k] != 0)
          seams[k] = centres[k] / factor + turnUnits / 2 - meridian;
    }
}

std::vector<T_TransPiece> T_TransClass::Pieces(const TGIS_Extent& _extent) const {
  const double x0 = _extent.XMin, x1 = _extent.XMax;
  if (!(lonTurn > 0) || !(x0 <= x1) || !(x1 - x0 <= kMostTurns * lonTurn))
    return {T_TransPiece{_extent}};
  const double same = kSameCut * lonTurn;
  std::vector<double> cuts;
  for (const double origin : {worldWest, seams[0], seams[1]}) {
    if (!std::isfinite(origin)) continue;
    for (double c = origin + std::ceil((x0 - same - origin) / lonTurn) * lonTurn; c <= x1 + same;
         c += lonTurn)
      cuts.push_back(c);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end(),
                         [&](double _a, double _b) { return _b - _a <= same; }),
             cuts.end());
  // The extent's own edges, unless a cut lies on them (which then bounds the mesh there).
  std::vector<double> edges;
  const bool westOnCut = !cuts.empty() && std::abs(cuts.front() - x0) <= same;
  const bool eastOnCut = !cuts.empty() && std::abs(cuts.back() - x1) <= same;
  edges.push_back(x0);
  for (const double c : cuts)
    if (c - x0 > same && x1 - c > same) edges.push_back(c);
  edges.push_back(x1);
  std::vector<T_TransPiece> result;
  const size_t last = edges.size() - 2;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    T_TransPiece piece;
    piece.area = {edges[i], _extent.YMin, edges[i + 1], _extent.YMax};
    if (i > 0 || westOnCut) piece.westCut = edges[i];
    if (i < last || eastOnCut) piece.eastCut = edges[i + 1];
    const double middle = (edges[i] + edges[i + 1]) / 2;
    piece.turn = -std::floor((middle - worldWest) / lonTurn) * lonTurn;
    result.push_back(piece);
  }
  return result;
}

std::vector<T_TransPiece> T_TransClass::RequestPieces(const TGIS_Extent& _area) const {
  const TGIS_Extent& e = player.Extent();
  if (!(lonTurn > 0)) return {T_TransPiece{GisExtentIntersection(e, _area)}};
  const double y0 = std::max(_area.YMin, e.YMin), y1 = std::min(_area.YMax, e.YMax);
  if (!(y0 <= y1) || !(_area.XMin <= _area.XMax)) return {};
  // The area is in the viewer's world of longitudes; the picture's pieces are taken there by
  // their turns, and each longitude the area asks for is read once, a turn either way.
  const bool whole = _area.XMax - _area.XMin >= lonTurn;
  std::vector<T_TransPiece> result;
  for (const T_TransPiece& piece : Pieces(e)) {
    const double f0 = piece.area.XMin + piece.turn, f1 = piece.area.XMax + piece.turn;
    for (const double shift : {-lonTurn, 0.0, lonTurn}) {
      const double a = whole ? f0 : std::max(f0, _area.XMin + shift);
      const double b = whole ? f1 : std::min(f1, _area.XMax + shift);
      if (a < b) {
        T_TransPiece part = piece;
        part.area = {a - piece.turn, y0, b - piece.turn, y1};
        result.push_back(part);
      }
      if (whole) break;
    }
  }
  return result;
}
