#pragma once

// A projected coordinate system: plane coordinates made by a map projection from a geographic
// system, in a linear unit. The longitude parameters are kept counted from Greenwich (the prime
// meridian of the geographic system is added at construction), so the projection works in
// Greenwich longitudes and the steps need no meridian step of their own.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "crs/coordinate_system.h"
#include "geodesy/projection_parameters.h"

class TGIS_CSGeographicCoordinateSystem;
class TGIS_CSProjAbstract;
class TGIS_CSUnits;

namespace crs {

// The parameters counted from the prime meridian in a definition, from Greenwich once stored.
inline constexpr TGIS_CSProjParameter kLongitudeParameters[] = {
    gppCentralMeridian, gppLongitudeOfCenter, gppLongitudeOfPoint_1, gppLongitudeOfPoint_2};

}  // namespace crs

class TGIS_CSProjectedCoordinateSystem : public TGIS_CSCoordinateSystem {
 public:
  // Axes not reversed, no area of use.
  TGIS_CSProjectedCoordinateSystem(int _epsg, std::string_view _wkt, int _geogcs, int _units,
                                   int _projection, const TGIS_CSProjParameters& _parameters);
  // Raises EGIS_Exception ("0204 Geocs", "0205 Projection", "0201 Units ... not found.") for a
  // code that its registry does not hold. NaN (or 0) in `_parameters` leaves a parameter out.
  // `_area` is accepted and not kept.
  TGIS_CSProjectedCoordinateSystem(int _epsg, std::string_view _wkt, int _geogcs, int _units,
                                   int _projection, const TGIS_CSProjParameters& _parameters,
                                   bool _reversed, int _area);
  // Tag of the constructor below.
  struct DeferredProjectionCheck {};
  // As above, except that a projection code the projection registry does not hold is kept: the
  // system then has an empty parameter set, matches no definition, and its first use raises
  // "0205 Projection ... not found." (built-in rows whose method this build lacks).
  TGIS_CSProjectedCoordinateSystem(int _epsg, std::string_view _wkt, DeferredProjectionCheck,
                                   int _geogcs, int _units, int _projection,
                                   const TGIS_CSProjParameters& _parameters, bool _reversed,
                                   int _area);
  ~TGIS_CSProjectedCoordinateSystem() override;

  TGIS_CSGeographicCoordinateSystem* Geocs() const { return FGeocs; }
  const TGIS_CSUnits* Units() const { return FUnits; }
  // The system's own projection, built and prepared once, on first use from any thread, from the
  // stored parameters and the datum of Geocs. Raises EGIS_Exception ("0205 Projection ... not found.") only when the projection
  // registry no longer holds ProjectionEPSG.
  TGIS_CSProjAbstract* Projection();
  const TGIS_CSProjParametersInternal& ProjectionParams() const { return FProjectionParams; }
  TGIS_CSProjParameterSet ProjectionParamsSet() const { return FProjectionParamsSet; }
  int ProjectionEPSG() const { return FProjectionEPSG; }

  // Takes the definition of a projected `_source`; the projection is built again on first use.
  // Not to be called while other threads convert through this system.
  void Assign(const TGIS_CSAbstract& _source) override;

  // WGS 84 latitude and longitude (from Greenwich) in the angular unit of Geocs, and back; Z and
  // M are not scaled. A point the projection refuses leaves Error set and 1.7e308 in X and Y.
  TGIS_Point ToGeocs(const TGIS_Point& _coords) override;
  TGIS_Point3D ToGeocs3D(const TGIS_Point3D& _coords) override;
  TGIS_Point FromGeocs(const TGIS_Point& _coords) override;
  TGIS_Point3D FromGeocs3D(const TGIS_Point3D& _coords) override;

  void ToWGS3D_Ref(TGIS_Point3D& _coords) override;
  void FromWGS3D_Ref(TGIS_Point3D& _coords) override;

  // A rectangle is no rectangle in the other system and may leave the projection's domain: it
  // is converted by its corners when it has no width or height or a side lies on the validity
  // origin's meridian or parallel, by 72 rays traced outward from that origin when the
  // rectangle holds it, and otherwise by its densified outline clipped with the validity
  // polygon. No point converted: Error 103 and the inverted extent.
  TGIS_Extent ExtentFromWGS(const TGIS_Extent& _extent) override;
  TGIS_Extent ExtentToWGS(const TGIS_Extent& _extent) override;
  // The outline traced by the 72 rays from the validity origin (at most 72 vertices, closed).
  std::unique_ptr<crs::CsPolygon> GetValidityPolygon(bool _wgs) override;

 protected:
  std::string GetFullWKT() override;
  TGIS_CSGeographicCoordinateSystem* MeasuringGeocs() override { return FGeocs; }
  const TGIS_CSDatum* RoadDatum() const override;
  void ToDatum3D_Ref(TGIS_Point3D& _coords) override;
  void FromDatum3D_Ref(TGIS_Point3D& _coords) override;
  void ToDatum3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes) override;
  void FromDatum3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes) override;
  TGIS_Extent ExtentToDatum(const TGIS_Extent& _extent) override;
  TGIS_Extent ExtentFromDatum(const TGIS_Extent& _extent) override;
  // The projection's validity extent.
  TGIS_Extent GetValidityExtentWGS() override;

 private:
  // The constructors' common part; `_require_projection` false keeps an unknown projection code.
  void define(int _geogcs, int _units, int _projection, const TGIS_CSProjParameters& _parameters,
              bool _reversed, bool _require_projection);
  // The extent steps and the validity outline on the road to WGS 84 (`_on_datum` false) or to
  // geographic radians on the system's own datum.
  TGIS_Extent extentFromGeographic(const TGIS_Extent& _extent, bool _on_datum);
  TGIS_Extent extentToGeographic(const TGIS_Extent& _extent, bool _on_datum);
  crs::CsPolygon validityOutline(bool _geographic, bool _on_datum);
  // The area the projection converts, in geographic radians as the forward window lies (not cut
  // to one world): nullopt when the window's whole outline converts (the window is the
  // domain), else the outline the rays from the validity origin trace in the window.
  std::optional<crs::CsPolygon> domainOutline(bool _on_datum);
  // A plane point's geographic point (longitude within [-pi, pi]) when it converts, lands in
  // the forward window and converts back to itself; the test of every point of a plane extent.
  std::optional<TGIS_Point> invertsInDomain(const TGIS_Point& _point, double _tolerance,
                                            bool _on_datum);
  // One point through one step, leaving its outcome in Error.
  TGIS_Point stepFromGeographic(const TGIS_Point& _point, bool _on_datum);
  TGIS_Point stepToGeographic(const TGIS_Point& _point, bool _on_datum);
  // The trial test of a ray: `_point` (geographic radians) lies in `_clip`, its place on the
  // datum in `_window` when one is given, and it converts into the plane and back; gives the
  // plane point. A failure of the way back is a bad point even when it raises.
  std::optional<TGIS_Point> convertsBothWays(const TGIS_Point& _point, const TGIS_Extent& _clip,
                                             bool _on_datum, const TGIS_Extent* _window = nullptr);
  TGIS_CSProjAbstract& projection() {
    TGIS_CSProjAbstract* built = FProjectionBuilt.load(std::memory_order_acquire);
    return built ? *built : *Projection();
  }

  TGIS_CSGeographicCoordinateSystem* FGeocs = nullptr;
  const TGIS_CSUnits* FUnits = nullptr;
  // Built under the lock and published through FProjectionBuilt only once prepared.
  std::unique_ptr<TGIS_CSProjAbstract> FProjection;
  std::atomic<TGIS_CSProjAbstract*> FProjectionBuilt{nullptr};
  std::mutex FProjectionLock;
  TGIS_CSProjParametersInternal FProjectionParams;
  TGIS_CSProjParameterSet FProjectionParamsSet;
  int FProjectionEPSG = 0;
};
