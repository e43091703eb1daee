#pragma once

// Geodetic datums: an ellipsoid and a default shift to WGS 84, and the datum registry with its
// two find-or-create operations.

#include <memory>
#include <span>
#include <string_view>

#include "foundation/point.h"
#include "geodesy/cs_abstract.h"
#include "geodesy/datum_transform.h"
#include "geodesy/ellipsoid.h"

class TGIS_CSDatum : public TGIS_CSAbstract {
 public:
  // Raises EGIS_Exception (ellipsoid not found) when `_ellipsoid` is not registered; a
  // `_transform` that is 0, negative or not registered leaves the datum without a shift.
  TGIS_CSDatum(int _epsg, std::string_view _wkt, int _ellipsoid, int _transform);

  const TGIS_CSEllipsoid* Ellipsoid() const { return FEllipsoid; }
  // nullptr when the datum coincides with WGS 84.
  const TGIS_CSTransformAbstract* Transform() const { return FTransform; }

  void Assign(const TGIS_CSAbstract& _source) override;

  // Shift in place (X longitude, Y latitude in radians, Z height in m), anywhere on the globe;
  // the longitude comes back within +-180 deg. A point that is no place (not finite, beyond a
  // pole, a longitude beyond +-10 rad) passes unshifted, and so does every point when the
  // transformation leaves places as they are (TGIS_CSTransformAbstract::LeavesPlaces).
  void ToWGS3D_Ref(TGIS_Point3D& _ptg) const;
  void FromWGS3D_Ref(TGIS_Point3D& _ptg) const;
  // The same over many points, passing over those whose entry in `_outcomes` is not 0 (a shift
  // refuses no point).
  void ToWGS3D_Array(std::span<TGIS_Point3D> _ptg, std::span<const int> _outcomes) const;
  void FromWGS3D_Array(std::span<TGIS_Point3D> _ptg, std::span<const int> _outcomes) const;
  TGIS_Point3D ToWGS3D(const TGIS_Point3D& _ptg) const;
  TGIS_Point3D FromWGS3D(const TGIS_Point3D& _ptg) const;
  // The point with height 0.
  TGIS_Point ToWGS(const TGIS_Point& _ptg) const;
  TGIS_Point FromWGS(const TGIS_Point& _ptg) const;

 private:
  // A transformation that moves places: none when the datum has none or a zero one on WGS 84's
  // ellipsoid (asked each time, since a registry fix may redefine the transformation in place).
  const TGIS_CSTransformAbstract* moving() const;

  const TGIS_CSEllipsoid* FEllipsoid = nullptr;
  const TGIS_CSTransformAbstract* FTransform = nullptr;
  const TGIS_CSEllipsoid* oEllipsoidWGS = nullptr;
};

namespace registry {
struct DatumRow;
}

class TGIS_CSDatumList : public TGIS_CSAbstractList {
 public:
  // A view on the process-wide registry (created on first use).
  TGIS_CSDatumList();

  virtual TGIS_CSDatum* Add(int _epsg, std::string_view _wkt, int _ellipsoid, int _transform);
  virtual TGIS_CSDatum* Fix(int _epsg, std::string_view _wkt, int _ellipsoid, int _transform);
  // Find-or-create from an ellipsoid and a transformation code (-1: any transformation).
  virtual TGIS_CSDatum* Prepare(int _epsg, std::string_view _wkt, int _ellipsoid, int _transform);
  // Find-or-create from a shift definition (method and ten parameters ready for computation);
  // may register a new transformation and a new datum.
  virtual TGIS_CSDatum* PrepareEx(int _epsg, std::string_view _wkt, int _ellipsoid, int _method,
                                  int _area, double _a, double _b, double _c, double _d,
                                  double _e, double _f, double _g, double _h, double _i,
                                  double _j);
  TGIS_CSDatum* ByEPSG(int _epsg) override;
  TGIS_CSDatum* ByWKT(std::string_view _wkt) override;
  TGIS_CSDatum* getDatum(int _idx);

  using TGIS_CSAbstractList::Add;
  using TGIS_CSAbstractList::Fix;

 protected:
  // Sets the built-in rows aside for FinishFill; ByEPSG builds a row's datum on first use.
  void Init() override;
  void FinishFill() override;
  std::unique_ptr<TGIS_CSAbstract> BuildEarly(int _epsg) override;

 private:
  void AddEpsgDatums();
  void AddEsriAliasNames();
  void AddEsriDatums();
  // Registers the rows in their order; an item ByEPSG built already takes its row's place.
  void applyRows(std::span<const registry::DatumRow> _rows);

  struct OwnerTag {};
  explicit TGIS_CSDatumList(OwnerTag);
  friend TGIS_CSDatumList* GisCSDatumList();
};

// The process-wide datum registry, created and filled on first use (with the ellipsoid and
// transformation registries it needs).
TGIS_CSDatumList* GisCSDatumList();
