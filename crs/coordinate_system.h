#pragma once

// The base of every coordinate system and the conversion road between any two of them through
// WGS 84 geographic coordinates (X longitude, Y latitude in radians from Greenwich, Z ellipsoidal
// height in metres; M is carried along untouched).
//
// Identity on the road is the code: two systems with equal codes are the same system, code 0 is
// the unknown system (data without a georeference). A point that does not convert is no
// exception: the failing step sets Error (100 outside the projection's domain or no convergence,
// 101 unusable projection parameters) and leaves 1.7e308 in X and Y.
//
// Registry systems are shared by every thread. Error is kept per thread: a caller reads the
// outcome of its own last conversion, whatever other threads convert through the same system.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "crs/cs_polygon.h"
#include "foundation/point.h"
#include "foundation/thread_error_slot.h"
#include "geodesy/cs_abstract.h"

class TGIS_CSDatum;
class TGIS_CSGeographicCoordinateSystem;

inline constexpr int GIS_CS_ERROR_NONE = 0;
inline constexpr int GIS_CS_ERROR_DOMAIN = 100;
inline constexpr int GIS_CS_ERROR_PARAMETERS = 101;
inline constexpr int GIS_CS_ERROR_EXTENT = 103;

// The coordinate value a failed conversion leaves in X and Y.
inline constexpr double GIS_CS_INVALID_COORDINATE = 1.7e308;

// The WGS 84 world in radians: (-pi, -pi/2, pi, pi/2).
inline constexpr TGIS_Extent GIS_CS_WGS_WORLD = {-3.141592653589793, -1.5707963267948966,
                                                 3.141592653589793, 1.5707963267948966};

class TGIS_CSCoordinateSystem : public TGIS_CSAbstract {
 public:
  TGIS_CSCoordinateSystem(int _epsg, std::string_view _wkt);

  // The outcome of the last step or road that the calling thread ran on this object (0 on
  // success).
  int Error() const { return FError; }
  // The axis-order flag of the definition; stored and copied, never applied to coordinates.
  bool ReversedCoordinates() const { return FReversedCoordinates; }
  void SetReversedCoordinates(bool _value) { FReversedCoordinates = _value; }

  // Copies code and name, and Error and the reversed flag when `_source` is a coordinate system.
  void Assign(const TGIS_CSAbstract& _source) override;

  // Conversions to and from the geographic coordinates of the system's own geographic system;
  // here the point unchanged.
  virtual TGIS_Point ToGeocs(const TGIS_Point& _coords);
  virtual TGIS_Point3D ToGeocs3D(const TGIS_Point3D& _coords);
  virtual TGIS_Point FromGeocs(const TGIS_Point& _coords);
  virtual TGIS_Point3D FromGeocs3D(const TGIS_Point3D& _coords);

  // The two steps of the road, in place: this system -> WGS 84 and back. Here the point is left
  // unchanged.
  virtual void ToWGS3D_Ref(TGIS_Point3D& _coords);
  virtual void FromWGS3D_Ref(TGIS_Point3D& _coords);

  // False for nullptr; otherwise true exactly when the codes are equal.
  bool IsSame(const TGIS_CSCoordinateSystem* _cs) const;
  // False for nullptr; true exactly when both codes are non-zero and differ.
  bool CanConvert(const TGIS_CSCoordinateSystem* _cs) const;
  // IsSame or CanConvert.
  bool CanConvertEx(const TGIS_CSCoordinateSystem* _cs) const;

  // Copies of the point through one step; the result is returned whatever Error says.
  TGIS_Point ToWGS(const TGIS_Point& _coords);
  TGIS_Point3D ToWGS3D(const TGIS_Point3D& _coords);
  TGIS_Point FromWGS(const TGIS_Point& _coords);
  TGIS_Point3D FromWGS3D(const TGIS_Point3D& _coords);

  // `_coords` given in `_cs`, into this system. A source step that fails leaves its code on this
  // system and its result in the point. nullptr stands for the unknown system. Two systems on the
  // same datum meet on that datum: the shift to WGS 84 and back would cancel, so it is not run.
  TGIS_Point FromCS(TGIS_CSCoordinateSystem* _cs, const TGIS_Point& _coords);
  TGIS_Point3D FromCS3D(TGIS_CSCoordinateSystem* _cs, const TGIS_Point3D& _coords);
  // `_coords` given in this system, into `_cs`. The whole road's outcome ends on this system.
  TGIS_Point ToCS(TGIS_CSCoordinateSystem* _cs, const TGIS_Point& _coords);
  TGIS_Point3D ToCS3D(TGIS_CSCoordinateSystem* _cs, const TGIS_Point3D& _coords);
  // Many points at once, in place, each answered as FromCS3D and ToCS3D answer it, its outcome in
  // `_outcomes` (as long as `_coords`), the road chosen once and taken a block at a time. Error
  // ends as the last point's outcome; a road that passes the points through leaves it alone.
  void FromCS3D_Array(TGIS_CSCoordinateSystem* _cs, std::span<TGIS_Point3D> _coords,
                      std::span<int> _outcomes);
  void ToCS3D_Array(TGIS_CSCoordinateSystem* _cs, std::span<TGIS_Point3D> _coords,
                    std::span<int> _outcomes);

  // The system as well-known text with ESRI-style names, rebuilt on every call; "UNKNOWN" for a
  // system that is neither geographic nor projected. A projected system may build its projection.
  std::string FullWKT() { return GetFullWKT(); }
  // FullWKT laid out one element per line, indented by nesting, lines ended by CR LF.
  std::string PrettyWKT();
  // Write FullWKT or PrettyWKT to `_path` as lines each ended by CR LF. The new text goes to a
  // temporary file beside the target, which replaces the target only once complete; a failure
  // raises EGIS_Exception and leaves any earlier file as it was.
  void SaveAsWKTFile(const std::string& _path);
  void SaveAsPrettyWKTFile(const std::string& _path);

  // Extents between systems, through WGS 84 (or, for two systems on one datum, through that
  // datum). `_extent` given in `_cs`, into this system; equal codes or an unknown side give it
  // back unchanged, the whole-range extent gives this system's image of the WGS 84 world. A
  // source step that fails leaves its Error on this system and the result means nothing; an
  // extent with a NaN bound converts nothing: Error 103 and the inverted extent
  // (1.7e308, 1.7e308, -1.7e308, -1.7e308).
  TGIS_Extent ExtentFromCS(TGIS_CSCoordinateSystem* _cs, const TGIS_Extent& _extent);
  // `_extent` given in this system, into `_cs`; Error ends as `_cs`'s after its step.
  TGIS_Extent ExtentToCS(TGIS_CSCoordinateSystem* _cs, const TGIS_Extent& _extent);
  // One step of the extent road: WGS 84 radians into this system and back. Here the extent is
  // returned unchanged. A projected system that converts no point of the extent sets Error 103
  // and returns the inverted extent.
  virtual TGIS_Extent ExtentFromWGS(const TGIS_Extent& _extent);
  virtual TGIS_Extent ExtentToWGS(const TGIS_Extent& _extent);

  // Where the system can be used, in WGS 84 radians (the world here) and in its own coordinates.
  TGIS_Extent ValidityExtentWGS() { return GetValidityExtentWGS(); }
  TGIS_Extent ValidityExtent() { return GetValidityExtent(); }
  // The validity area as a polygon, in WGS 84 radians (`_wgs` true) or in the system's own
  // coordinates; nullptr when the system has none (this class and the unknown system).
  virtual std::unique_ptr<crs::CsPolygon> GetValidityPolygon(bool _wgs);
  // The area where this system and `_cs` are both valid, in this system's coordinates; nullptr
  // when either has no validity polygon, the two do not meet, or no polygon intersection is
  // installed (crs/polygon_intersection.h).
  virtual std::unique_ptr<crs::CsPolygon> BoundingPolygon(TGIS_CSCoordinateSystem* _cs);

  // The ellipsoidal distance between two points of this system, measured on the datum of its
  // geographic system, in the unit of that ellipsoid's semi-major axis.
  double Distance(const TGIS_Point& _from, const TGIS_Point& _to);
  // The same for two points given each in its own system: -1 when a system is missing or
  // unknown (or this system has no geographic system to measure in), 1.7e308 with Error set
  // when a point does not convert.
  double DistanceFromCS(TGIS_CSCoordinateSystem* _from_cs, const TGIS_Point& _from,
                        TGIS_CSCoordinateSystem* _to_cs, const TGIS_Point& _to);

 protected:
  virtual std::string GetFullWKT();

  // The geographic system in which distances are measured: itself for a geographic system, its
  // base for a projected one, nullptr otherwise.
  virtual TGIS_CSGeographicCoordinateSystem* MeasuringGeocs();

  // The datum under the system's coordinates (nullptr for none), and the two steps between the
  // system and geographic radians on that datum: ToWGS3D_Ref and FromWGS3D_Ref without the datum
  // shift. Errors as in the full steps.
  virtual const TGIS_CSDatum* RoadDatum() const;
  virtual void ToDatum3D_Ref(TGIS_Point3D& _coords);
  virtual void FromDatum3D_Ref(TGIS_Point3D& _coords);
  // The same steps over many points: a point whose entry in `_outcomes` is not 0 is passed
  // over, every other one gets its step's outcome there. Error ends as the last entry.
  virtual void ToDatum3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes);
  virtual void FromDatum3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes);
  // The extent steps between the system and geographic radians on RoadDatum: ExtentToWGS and
  // ExtentFromWGS without the datum shift.
  virtual TGIS_Extent ExtentToDatum(const TGIS_Extent& _extent);
  virtual TGIS_Extent ExtentFromDatum(const TGIS_Extent& _extent);

  virtual TGIS_Extent GetValidityExtentWGS();
  TGIS_Extent GetValidityExtent();

  foundation::ThreadErrorSlot FError;
  bool FReversedCoordinates = false;

 private:
  friend class TGIS_CSConverter;

  // Both systems stand on one datum object.
  static bool SharedDatum(const TGIS_CSCoordinateSystem& _a, const TGIS_CSCoordinateSystem& _b);
};

// The system of data without a georeference: code 0, every conversion passes the point through.
// Its extents are taken as degrees, so its validity extent is (-180, -90, 180, 90).
class TGIS_CSUnknownCoordinateSystem : public TGIS_CSCoordinateSystem {
 public:
  using TGIS_CSCoordinateSystem::TGIS_CSCoordinateSystem;

  // Degrees from and to radians; Error is left alone.
  TGIS_Extent ExtentFromWGS(const TGIS_Extent& _extent) override;
  TGIS_Extent ExtentToWGS(const TGIS_Extent& _extent) override;
};

// The process-wide unknown system (code 0, name "UNKNOWN"); in no registry.
TGIS_CSUnknownCoordinateSystem* GisCSUnknownCoordinateSystem();
