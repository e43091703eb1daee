#pragma once

// Datum transformations: shifts of geographic points (radians, metres) from a source datum to
// WGS 84 and back, one class per EPSG method, and their registry.

#include <memory>
#include <span>
#include <string_view>

#include "foundation/point.h"
#include "foundation/shared_types.h"
#include "geodesy/cs_abstract.h"
#include "geodesy/ellipsoid.h"

// The inverse by cofactors over the determinant; a singular matrix gives all zeros.
TGIS_Matrix GisInverseMatrix(const TGIS_Matrix& _m);

class TGIS_CSTransformAbstract : public TGIS_CSAbstract {
 public:
  // Raises EGIS_Exception (ellipsoid not found) when `_ellipsoid` is not registered. Parameters
  // are ready for computation: A..C translations (m) or, for geographic offsets, A latitude and
  // B longitude (rad) and C height (m); D..F rotations (rad); G scale difference; H..J pivot (m).
  TGIS_CSTransformAbstract(int _epsg, std::string_view _wkt, int _ellipsoid, int _number,
                           int _area, double _a, double _b, double _c, double _d, double _e,
                           double _f, double _g, double _h, double _i, double _j);

  int Method() const { return FMethod; }
  int EllipsoidEPSG() const { return FEllipsoid; }
  int Number() const { return FNumber; }
  int AreaEPSG() const { return FArea; }
  double A() const { return FA; }
  double B() const { return FB; }
  double C() const { return FC; }
  double D() const { return FD; }
  double E() const { return FE; }
  double F() const { return FF; }
  double G() const { return FG; }
  double H() const { return FH; }
  double I() const { return FI; }
  double J() const { return FJ; }
  const TGIS_CSEllipsoid* Ellipsoid() const { return oEllipsoid; }

  // Copies the definition (codes, method, the ten values, the ellipsoids) and recomputes the
  // working values. A source of another method is kept as the computing object, since the
  // method is this object's class and datums keep pointing at this object.
  void Assign(const TGIS_CSAbstract& _source) override;

  // X longitude, Y latitude (rad), Z ellipsoidal height (m), in place; M is left alone.
  void ToWGS3D_Ref(TGIS_Point3D& _ptg) const;
  void FromWGS3D_Ref(TGIS_Point3D& _ptg) const;
  // The same over many points (every one a place on the globe).
  void ToWGS3D_Array(std::span<TGIS_Point3D> _ptg) const;
  void FromWGS3D_Array(std::span<TGIS_Point3D> _ptg) const;
  TGIS_Point3D ToWGS3D(const TGIS_Point3D& _ptg) const;
  TGIS_Point3D FromWGS3D(const TGIS_Point3D& _ptg) const;
  // The point with height 0.
  TGIS_Point ToWGS(const TGIS_Point& _ptg) const;
  TGIS_Point FromWGS(const TGIS_Point& _ptg) const;

  // True when this transformation and the definition (method `_method`, source ellipsoid, the ten
  // values) describe the same shift: translations within 1e-4 m, the other values (and the
  // angular offsets of 9618/9619) within 1e-10;
  // 9603 matches 9606/9607 without rotations and scale; 9606 matches 9607 with the rotations
  // negated. `_area` is compared only when `_with_area`.
  bool IsEquivalent(int _method, int _ellipsoid, bool _with_area, int _area, double _a, double _b,
                    double _c, double _d, double _e, double _f, double _g, double _h, double _i,
                    double _j) const;
  // True when this transformation leaves every place as it is: all ten values zero and the
  // source ellipsoid WGS 84's size, where going through geocentric coordinates and back would
  // only add its rounding. A zero shift between different ellipsoids still moves places.
  bool LeavesPlaces() const;
  // True when the definition (method `_method`, the ten values) shifts by nothing, within the
  // tolerances of IsEquivalent: a datum without a transformation is equivalent to it.
  static bool IsNullShift(int _method, double _a, double _b, double _c, double _d, double _e,
                          double _f, double _g, double _h, double _i, double _j);

 protected:
  // Derives the method's working values from A..J.
  virtual void Derive() = 0;
  // The method's own computation of ToWGS3D_Ref and FromWGS3D_Ref.
  virtual void ShiftToWGS(TGIS_Point3D& _ptg) const = 0;
  virtual void ShiftFromWGS(TGIS_Point3D& _ptg) const = 0;
  // Over many points: here one at a time.
  virtual void ShiftToWGS_Array(std::span<TGIS_Point3D> _ptg) const;
  virtual void ShiftFromWGS_Array(std::span<TGIS_Point3D> _ptg) const;

  int FMethod = 0;
  int FEllipsoid = 0;
  int FNumber = 0;
  int FArea = 0;
  double FA, FB, FC, FD, FE, FF, FG, FH, FI, FJ;
  const TGIS_CSEllipsoid* oEllipsoid = nullptr;
  const TGIS_CSEllipsoid* oEllipsoidWGS = nullptr;

 private:
  // The object that computes since a correction changed the method; none before.
  std::unique_ptr<TGIS_CSTransformAbstract> oMethodReplacement;
};

// The methods that shift geocentric coordinates: geodetic -> geocentric on the source ellipsoid,
// the shift, geocentric -> geodetic on WGS 84 (and the reverse).
class TGIS_CSTransformGeocentric : public TGIS_CSTransformAbstract {
 public:
  using TGIS_CSTransformAbstract::TGIS_CSTransformAbstract;
  void ShiftToWGS(TGIS_Point3D& _ptg) const override;
  void ShiftFromWGS(TGIS_Point3D& _ptg) const override;
  // The geodetic step of many points at once (Ellipsoid::ToGeodetic_Array).
  void ShiftToWGS_Array(std::span<TGIS_Point3D> _ptg) const override;
  void ShiftFromWGS_Array(std::span<TGIS_Point3D> _ptg) const override;

 protected:
  virtual void ShiftForward(double& _x, double& _y, double& _z) const = 0;
  virtual void ShiftInverse(double& _x, double& _y, double& _z) const = 0;
};

// EPSG 9603.
class TGIS_CSTransformGeocentricTranslations : public TGIS_CSTransformGeocentric {
 public:
  TGIS_CSTransformGeocentricTranslations(int _epsg, std::string_view _wkt, int _ellipsoid,
                                         int _number, int _area, double _a, double _b, double _c,
                                         double _d, double _e, double _f, double _g, double _h,
                                         double _i, double _j);

 protected:
  void Derive() override;
  void ShiftForward(double& _x, double& _y, double& _z) const override;
  void ShiftInverse(double& _x, double& _y, double& _z) const override;

 private:
  double dX = 0, dY = 0, dZ = 0;
};

// EPSG 9606: seven parameters, position-vector rotations; the inverse is exact.
class TGIS_CSTransformPositionVector7Params : public TGIS_CSTransformGeocentric {
 public:
  TGIS_CSTransformPositionVector7Params(int _epsg, std::string_view _wkt, int _ellipsoid,
                                        int _number, int _area, double _a, double _b, double _c,
                                        double _d, double _e, double _f, double _g, double _h,
                                        double _i, double _j);

 protected:
  // Builds the matrices; `_sign` +1 for position-vector, -1 for coordinate-frame rotations.
  void DeriveRotation(double _sign);
  void Derive() override;
  void ShiftForward(double& _x, double& _y, double& _z) const override;
  void ShiftInverse(double& _x, double& _y, double& _z) const override;

  double dX = 0, dY = 0, dZ = 0, rX = 0, rY = 0, rZ = 0, dM = 1;
  TGIS_Matrix arFwd{};
  TGIS_Matrix arInv{};
};

// EPSG 9607: as 9606 with coordinate-frame rotations.
class TGIS_CSTransformCoordinateFrameRotation : public TGIS_CSTransformPositionVector7Params {
 public:
  TGIS_CSTransformCoordinateFrameRotation(int _epsg, std::string_view _wkt, int _ellipsoid,
                                          int _number, int _area, double _a, double _b, double _c,
                                          double _d, double _e, double _f, double _g, double _h,
                                          double _i, double _j);

 protected:
  void Derive() override;
};

// EPSG 9636: coordinate-frame rotations and scale about a pivot point. The inverse is the
// first-order reversal (rotations and scale negated), not an exact inverse.
class TGIS_CSTransformMolodenskiBadekas : public TGIS_CSTransformGeocentric {
 public:
  TGIS_CSTransformMolodenskiBadekas(int _epsg, std::string_view _wkt, int _ellipsoid,
                                    int _number, int _area, double _a, double _b, double _c,
                                    double _d, double _e, double _f, double _g, double _h,
                                    double _i, double _j);

 protected:
  void Derive() override;
  void ShiftForward(double& _x, double& _y, double& _z) const override;
  void ShiftInverse(double& _x, double& _y, double& _z) const override;

 private:
  double dX = 0, dY = 0, dZ = 0, rX = 0, rY = 0, rZ = 0, dM = 1, pX = 0, pY = 0, pZ = 0;
  TGIS_Matrix arFwd{};
  double dMInv = 1;
  TGIS_Matrix arInv{};
};

// EPSG 9618: latitude, longitude and height offsets, no ellipsoid involved.
class TGIS_CSTransformGeographicalAndHighOffsets : public TGIS_CSTransformAbstract {
 public:
  TGIS_CSTransformGeographicalAndHighOffsets(int _epsg, std::string_view _wkt, int _ellipsoid,
                                             int _number, int _area, double _a, double _b,
                                             double _c, double _d, double _e, double _f,
                                             double _g, double _h, double _i, double _j);
  void ShiftToWGS(TGIS_Point3D& _ptg) const override;
  void ShiftFromWGS(TGIS_Point3D& _ptg) const override;

 protected:
  void Derive() override;

 private:
  double dX = 0, dY = 0, dZ = 0;
};

// EPSG 9619: latitude and longitude offsets; the height is not changed.
class TGIS_CSTransformGeographicalOffsets : public TGIS_CSTransformAbstract {
 public:
  TGIS_CSTransformGeographicalOffsets(int _epsg, std::string_view _wkt, int _ellipsoid,
                                      int _number, int _area, double _a, double _b, double _c,
                                      double _d, double _e, double _f, double _g, double _h,
                                      double _i, double _j);
  void ShiftToWGS(TGIS_Point3D& _ptg) const override;
  void ShiftFromWGS(TGIS_Point3D& _ptg) const override;

 protected:
  void Derive() override;

 private:
  double dX = 0, dY = 0;
};

namespace registry {
struct TransformRow;
}

class TGIS_CSTransformList : public TGIS_CSAbstractList {
 public:
  // A view on the process-wide registry (created on first use).
  TGIS_CSTransformList();

  // A method other than 9603, 9606, 9607, 9618, 9619, 9636 registers nothing and gives nullptr.
  virtual TGIS_CSTransformAbstract* Add(int _epsg, std::string_view _wkt, int _method,
                                        int _ellipsoid, int _number, int _area, double _a,
                                        double _b, double _c, double _d, double _e, double _f,
                                        double _g, double _h, double _i, double _j);
  virtual TGIS_CSTransformAbstract* Fix(int _epsg, std::string_view _wkt, int _method,
                                        int _ellipsoid, int _number, int _area, double _a,
                                        double _b, double _c, double _d, double _e, double _f,
                                        double _g, double _h, double _i, double _j);
  // Find-or-create; a new transformation's name ends in "_to_WGS_84" ("Custom_Transformation"
  // when the name is empty).
  virtual TGIS_CSTransformAbstract* Prepare(int _epsg, std::string_view _wkt, int _method,
                                            int _ellipsoid, int _number, int _area, double _a,
                                            double _b, double _c, double _d, double _e,
                                            double _f, double _g, double _h, double _i,
                                            double _j);
  TGIS_CSTransformAbstract* ByEPSG(int _epsg) override;
  TGIS_CSTransformAbstract* ByWKT(std::string_view _wkt) override;
  TGIS_CSTransformAbstract* getDatumTransform(int _idx);

  using TGIS_CSAbstractList::Add;
  using TGIS_CSAbstractList::Fix;

 protected:
  // Sets the built-in rows aside for FinishFill; ByEPSG builds a row's transformation on first
  // use.
  void Init() override;
  void FinishFill() override;
  std::unique_ptr<TGIS_CSAbstract> BuildEarly(int _epsg) override;

 private:
  void AddEpsgTransforms();
  void AddEsriTransforms();
  // Registers the rows in their order, each as Add does unless ByEPSG built it already.
  void addRows(std::span<const registry::TransformRow> _rows);

  struct OwnerTag {};
  explicit TGIS_CSTransformList(OwnerTag);
  friend TGIS_CSTransformList* GisCSTransformList();
};

// The process-wide transformation registry, created and filled on first use.
TGIS_CSTransformList* GisCSTransformList();
