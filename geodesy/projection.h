#pragma once

// The base of every map projection: the shared forward and inverse frame (preparation, prologue,
// epilogue, error protocol), the parameter properties and the numerical routines the projection
// formulas share. A projection turns geographic coordinates of its own datum (X longitude, Y
// latitude, radians) into easting and northing in the unit of the ellipsoid's semi-major axis
// (metres) and, when it is revertible, back. Per-point failures set Error (100 outside the domain
// or no convergence, 101 unusable parameters) and give 1.7e308 in X and Y.
//
// Error is kept per thread, so a prepared projection may serve several threads at once; setting
// parameters or the datum is for one thread, before the projection is shared.

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/point.h"
#include "foundation/thread_error_slot.h"
#include "geodesy/cs_abstract.h"
#include "geodesy/projection_parameters.h"

class TGIS_CSDatum;
class TGIS_CSEllipsoid;

enum TGIS_CSProjType {
  gisProjectionTypeMiscellanous,
  gisProjectionTypeAzimuthal,
  gisProjectionTypeAzimuthalModified,
  gisProjectionTypeConic,
  gisProjectionTypeCylindrical,
  gisProjectionTypePseudoCylindrical,
};

using TGIS_DoubleArray = std::vector<double>;

// The coordinate value that marks a failed point.
inline constexpr double GIS_PROJ_INVALID = 1.7e308;

inline constexpr int GIS_PROJ_ERROR_NONE = 0;
inline constexpr int GIS_PROJ_ERROR_DOMAIN = 100;
inline constexpr int GIS_PROJ_ERROR_PARAMETERS = 101;

// Angles used by the validity extents of many classes, in radians.
inline constexpr double GIS_DEG_179_99 = 3.141418120664594;
inline constexpr double GIS_DEG_159_99 = 2.7923522702657277;
inline constexpr double GIS_DEG_89_99 = 1.570621793869697;
inline constexpr double GIS_DEG_86_99 = 1.5182619163098672;
inline constexpr double GIS_DEG_84_99 = 1.4833553312699803;
inline constexpr double GIS_DEG_79_99 = 1.3960888686702642;
inline constexpr double GIS_DEG_59_99 = 1.0470230182713982;

namespace geodesy {

// The figures a class's formulas handle.
enum class Figures { EllipsoidAndSphere, EllipsoidOnly, SphereOnly };

}  // namespace geodesy

class TGIS_CSProjAbstract : public TGIS_CSAbstract {
 public:
  // Takes datum 6030 (the WGS 84 ellipsoid without a transformation), an empty parameter store
  // and a world validity extent; does not prepare. Concrete constructors prepare last.
  TGIS_CSProjAbstract(int _epsg, std::string_view _wkt);
  ~TGIS_CSProjAbstract() override;

  // A new object of the same class with the same code and name and the class defaults (not the
  // parameters, datum or state of this one); the caller owns it.
  virtual std::unique_ptr<TGIS_CSProjAbstract> CreateCopy() const = 0;

  // Forward and inverse in place; Z and M pass through. A class without an inverse reports
  // Error 100 and 1.7e308.
  virtual void Project3D_Ref(TGIS_Point3D& _coords);
  virtual void Unproject3D_Ref(TGIS_Point3D& _coords);
  // Forward and inverse of many points, each as Project3D_Ref and Unproject3D_Ref take it: a
  // point whose entry in `_outcomes` (as many as the points) is not 0 is passed over, every other
  // one gets its outcome there (0 or its Error). Error ends as the last entry.
  virtual void Project3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes);
  virtual void Unproject3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes);
  TGIS_Point Project(const TGIS_Point& _coords);
  TGIS_Point Unproject(const TGIS_Point& _coords);
  TGIS_Point3D Project3D(const TGIS_Point3D& _coords);
  TGIS_Point3D Unproject3D(const TGIS_Point3D& _coords);

  int Error() const { return FError; }
  TGIS_CSProjType Subtype() const { return FSubtype; }
  TGIS_CSProjParameterSet ParametersSet() const { return FParametersSet; }
  bool IsRevertible() const { return FIsRevertible; }
  bool IsEllipsoid() const { return FIsEllipsoid; }
  bool IsSpheroid() const { return FIsSpheroid; }
  bool IsGrid() const { return FIsGrid; }
  bool IsXYZ() const { return FIsXYZ; }
  bool IsStandard() const { return FIsRevertible && !FIsGrid && !FIsXYZ; }
  const TGIS_Extent& ValidityExtentWGS() const { return FValidityExtentWGS; }
  const TGIS_Point& ValidityOriginWGS() const { return FValidityOriginWGS; }
  // Where the forward projection takes a point as it lies rather than clamping it (WGS84
  // radians): longitudes as they lie from the central meridian's frame, so the window may
  // reach past the antimeridian; unlike ValidityExtentWGS it is not cut to one world. Extents
  // are met with it. A map set by ProjectBeyondWindow takes points beyond it as they lie too.
  TGIS_Extent ForwardWindowWGS() const { return {FClampXMin, FClampYMin, FClampXMax, FClampYMax}; }
  // Points beyond the forward window are projected where they lie too (ProjectBeyondWindow).
  bool ProjectsBeyondWindow() const { return bProjectBeyondWindow; }
  const TGIS_CSDatum* Datum() const { return FDatum; }
  // Stores the datum (referenced, not owned) and prepares at once.
  void SetDatum(const TGIS_CSDatum* _datum);
  const TGIS_CSEllipsoid* Ellipsoid() const { return FEllipsoid; }

  // The whole record: values of the parameters outside ParametersSet read NaN (Zone 0) and are
  // ignored on write. Writing marks the projection for preparation before its next point.
  TGIS_CSProjParameters Parameters() const;
  void SetParameters(const TGIS_CSProjParameters& _params);

  // One parameter: NaN (Zone 0) outside ParametersSet; the write is ignored there.
  double Parameter(TGIS_CSProjParameter _p) const;
  void SetParameter(TGIS_CSProjParameter _p, double _value);

  double CentralMeridian() const { return Parameter(gppCentralMeridian); }
  double LatitudeOfOrigin() const { return Parameter(gppLatitudeOfOrigin); }
  double FalseEasting() const { return Parameter(gppFalseEasting); }
  double FalseNorthing() const { return Parameter(gppFalseNorthing); }
  double StandardParallel_1() const { return Parameter(gppStandardParallel_1); }
  double StandardParallel_2() const { return Parameter(gppStandardParallel_2); }
  double PseudoStandardParallel_1() const { return Parameter(gppPseudoStandardParallel_1); }
  int32_t Zone() const { return static_cast<int32_t>(Parameter(gppZone)); }
  double ScaleFactor() const { return Parameter(gppScaleFactor); }
  double LongitudeOfCenter() const { return Parameter(gppLongitudeOfCenter); }
  double LatitudeOfCenter() const { return Parameter(gppLatitudeOfCenter); }
  double Azimuth() const { return Parameter(gppAzimuth); }
  double LongitudeOfPoint_1() const { return Parameter(gppLongitudeOfPoint_1); }
  double LatitudeOfPoint_1() const { return Parameter(gppLatitudeOfPoint_1); }
  double LongitudeOfPoint_2() const { return Parameter(gppLongitudeOfPoint_2); }
  double LatitudeOfPoint_2() const { return Parameter(gppLatitudeOfPoint_2); }
  double XScale() const { return Parameter(gppXScale); }
  double YScale() const { return Parameter(gppYScale); }
  double XYPlaneRotation() const { return Parameter(gppXYPlaneRotation); }

  void SetCentralMeridian(double _v) { SetParameter(gppCentralMeridian, _v); }
  void SetLatitudeOfOrigin(double _v) { SetParameter(gppLatitudeOfOrigin, _v); }
  void SetFalseEasting(double _v) { SetParameter(gppFalseEasting, _v); }
  void SetFalseNorthing(double _v) { SetParameter(gppFalseNorthing, _v); }
  void SetStandardParallel_1(double _v) { SetParameter(gppStandardParallel_1, _v); }
  void SetStandardParallel_2(double _v) { SetParameter(gppStandardParallel_2, _v); }
  void SetPseudoStandardParallel_1(double _v) { SetParameter(gppPseudoStandardParallel_1, _v); }
  void SetZone(int32_t _v) { SetParameter(gppZone, _v); }
  void SetScaleFactor(double _v) { SetParameter(gppScaleFactor, _v); }
  void SetLongitudeOfCenter(double _v) { SetParameter(gppLongitudeOfCenter, _v); }
  void SetLatitudeOfCenter(double _v) { SetParameter(gppLatitudeOfCenter, _v); }
  void SetAzimuth(double _v) { SetParameter(gppAzimuth, _v); }
  void SetLongitudeOfPoint_1(double _v) { SetParameter(gppLongitudeOfPoint_1, _v); }
  void SetLatitudeOfPoint_1(double _v) { SetParameter(gppLatitudeOfPoint_1, _v); }
  void SetLongitudeOfPoint_2(double _v) { SetParameter(gppLongitudeOfPoint_2, _v); }
  void SetLatitudeOfPoint_2(double _v) { SetParameter(gppLatitudeOfPoint_2, _v); }
  void SetXScale(double _v) { SetParameter(gppXScale, _v); }
  void SetYScale(double _v) { SetParameter(gppYScale, _v); }
  void SetXYPlaneRotation(double _v) { SetParameter(gppXYPlaneRotation, _v); }

  // Shared numerical routines. They never fail: they clamp, or return 1.7e308 or the last
  // iterate and set Error 100 where stated.
  static double AdjustLongitude(double _lam);
  static double AuthalicQ(double _sinphi, double _e, double _one_es);
  // qp - q(phi), the authalic q's gap below its value at the north pole, from the colatitude:
  // it keeps the digits q itself loses next to the pole (q's gap below the south pole's value is
  // that of -phi).
  static double AuthalicQGap(double _phi, double _e, double _one_es);
  static TGIS_DoubleArray MeridianCoefficients(double _es);
  static double MeridianDistance(double _phi, double _sinphi, double _cosphi,
                                 const TGIS_DoubleArray& _en);
  static double ParallelRadiusFactor(double _sinphi, double _cosphi, double _es);
  static double ConformalFactorT(double _phi, double _sinphi, double _e);
  static double SafeSqrt(double _v);
  static double SafeArcTan2(double _y, double _x);
  static TGIS_DoubleArray AuthalicCoefficients(double _es);
  static double LatitudeFromAuthalic(double _beta, const TGIS_DoubleArray& _apa);
  // 1.7e308 when |q| exceeds its value at the poles beyond rounding; Error is left to the caller.
  static double LatitudeFromAuthalicQ(double _q, double _e, double _one_es);
  // The same for q = ±(qp - `_gap`) (the sign of `_sign`) given by its gap from the pole's q,
  // which keeps the digits q itself loses next to the pole; a gap past qp reaches into the other
  // hemisphere, up to 2 qp at the other pole.
  static double LatitudeFromAuthalicGap(double _sign, double _gap, double _e, double _one_es);
  // z*(C[0] + C[1]*z + ... + C[n]*z^n) with complex numbers as (X real, Y imaginary).
  static TGIS_Point ComplexPolynomial(const TGIS_Point& _z, const TGIS_DoubleArray& _c, int _n);
  // The same value, and its derivative in `_der`.
  static TGIS_Point ComplexPolynomialDerivative(const TGIS_Point& _z, const TGIS_DoubleArray& _c,
                                                int _n, TGIS_Point& _der);
  // The same with complex coefficients.
  static TGIS_Point ComplexPolynomial(const TGIS_Point& _z, const std::vector<TGIS_Point>& _c,
                                      int _n);
  static TGIS_Point ComplexPolynomialDerivative(const TGIS_Point& _z,
                                                const std::vector<TGIS_Point>& _c, int _n,
                                                TGIS_Point& _der);
  // Clamped to +-pi/2 (0 or pi for SafeArcCos) when |v| >= 1; Error 100 beyond 1 + 1e-14.
  double SafeArcSin(double _v);
  // As SafeArcSin, for the latitude's sine on a map whose poles are lines: within a few roundings
  // of +-1 it is the pole (see geodesy::PoleLineArcSin).
  double PoleLineLatitude(double _sinphi);
  double SafeArcCos(double _v);
  // Error 100 and the last iterate after 15 steps without convergence.
  double InverseMeridianDistance(double _m, double _es, const TGIS_DoubleArray& _en);
  // Error 100 and 1.7e308 after 15 steps without convergence.
  double LatitudeFromConformalT(double _t, double _e);

 protected:
  // Recomputes the working constants; every override calls the inherited one first. A class
  // that finds its parameters unusable calls RejectParameters.
  virtual void PrepareParams();
  // What the class is, set once by its constructor; revertible unless the class says otherwise.
  void SetTraits(TGIS_CSProjType _subtype, TGIS_CSProjParameterSet _parameters,
                 geodesy::Figures _figures = geodesy::Figures::EllipsoidAndSphere,
                 std::string_view _description = {});
  // Mirrors the axes about the false origin: -1 makes eastings grow to the west (X) or
  // northings to the south (Y). The frame applies it both ways, so formulas never see it.
  void SetAxisSigns(double _x, double _y);
  // Takes the figure the formulas work on and its constants (P_a, P_es, P_e, P_ra, P_one_es
  // and P_rone_es).
  void UseEllipsoid(const TGIS_CSEllipsoid* _ellipsoid);

  // Error 101 that stays (every forward and inverse gives 101 and 1.7e308) until a preparation
  // succeeds. The working constants are left as they were.
  void RejectParameters();
  // The two standard parallels of a conic; false (and the parameters rejected) when they are
  // opposite, which leaves the cone no apex.
  bool TakeConeParallels(double& _phi1, double& _phi2);

  // The frame every formula runs in. A prologue that returns false has already written the
  // failure (Error set, 1.7e308 in X and Y): the formula is skipped.
  bool ForwardPrologue(TGIS_Point3D& _coords, double& _lam, double& _phi);
  void ForwardEpilogue(TGIS_Point3D& _coords, double _x, double _y);
  bool InversePrologue(TGIS_Point3D& _coords, double& _x, double& _y);
  void InverseEpilogue(TGIS_Point3D& _coords, double _lam, double _phi);
  // The frame's steps as outcomes (0: go on), for a caller that runs many points through one
  // step before the next: they leave Error alone, and a step that fails leaves the point as it
  // was (the prologues and epilogues above are these, Fail and Error). The frames expect the
  // parameters prepared.
  int ForwardFrame(const TGIS_Point3D& _coords, double& _lam, double& _phi) const;
  // ForwardFrame for a point off the usual path: outside the window, off the earth, not finite,
  // or with the parameters unusable.
  int ForwardFrameBeyondWindow(const TGIS_Point3D& _coords, double& _lam, double& _phi) const;
  int ForwardPlace(TGIS_Point3D& _coords, double _x, double _y) const;
  int InverseFrame(const TGIS_Point3D& _coords, double& _x, double& _y) const;
  int InversePlace(TGIS_Point3D& _coords, double _lam, double _phi) const;
  // Whether an inverse's longitude and latitude name a place of the earth.
  static bool OnEarth(double _lam, double _phi);
  // Prepares the parameters if they changed since.
  void PrepareIfModified() {
    if (bParamsModified) PrepareParams();
  }
  void Fail(TGIS_Point3D& _coords, int _error);
  // For an inverse through an auxiliary angle: false, with the point failed, when the angle
  // lies past its value at the poles. The plane point is then beyond the map's pole line, where
  // the periodic formulas that follow would name some other place.
  bool WithinPoleLines(TGIS_Point3D& _coords, double _theta, double _theta_at_pole);

  // The same meridian nearest the validity origin.
  double FramedLongitude(double _lam) const;

  // Called after the validity setter. The formulas hold only inside the window: a point beyond
  // it is refused, not moved to its edge where it would be given another point's place.
  void RefuseOutsideWindow() { bRefuseOutsideWindow = true; }
  // Called after ProjectBeyondValidity: the whole turn of longitude between these latitudes
  // (radians) is taken and a point beyond them refused.
  void RefuseBeyondLatitudes(double _lat_min, double _lat_max);

  void SetValidity(double _lon0, double _dlon, double _lat0, double _dlat);
  void SetValidityLatitudeBounded(double _lon0, double _dlon, double _lat0, double _dlat,
                                  double _lat_min, double _lat_max);
  void SetValidityBounded(double _lon0, double _dlon, double _lon_min, double _lon_max,
                          double _lat0, double _dlat, double _lat_min, double _lat_max);
  // For a formula that holds over the whole globe but for the points it refuses itself: the
  // validity extent stays where the map is drawn, and a point beyond it is projected where it
  // lies instead of being moved to the extent's edge (which puts many places on one spot).
  // Called after the validity setter; the latitude bounds are where the formula stays in the
  // plane.
  void ProjectBeyondValidity(double _lat_min = -std::numbers::pi / 2,
                             double _lat_max = std::numbers::pi / 2);
  // For a formula that holds over the whole globe but round points inside it that it refuses
  // itself (the transverse Mercator's two points of the equator a quarter turn from its central
  // meridian): every point is projected where it lies, while the forward window, which extents
  // are met with, stops at those points' meridians, _dlon (radians) either side of the validity
  // origin, pole to pole. The edge of what the map takes round them then lies on the window's
  // outline, where extents trace it; a window round the whole globe would hold them inside,
  // unseen by an outline that meets the map only at its far meridian and poles.
  void ProjectBeyondWindow(double _dlon);

  std::string GetDescription() const override;

  foundation::ThreadErrorSlot FError;  // per thread: a projection is shared by its system's callers
  TGIS_CSProjType FSubtype = gisProjectionTypeMiscellanous;
  TGIS_CSProjParameterSet FParametersSet;
  TGIS_CSProjParametersInternal FParameters;
  bool FIsRevertible = true;
  bool FIsEllipsoid = true;
  bool FIsSpheroid = true;
  bool FIsGrid = false;
  bool FIsXYZ = false;
  std::string FDescription;
  const TGIS_CSDatum* FDatum = nullptr;
  const TGIS_CSEllipsoid* FEllipsoid = nullptr;
  TGIS_Extent FValidityExtentWGS{-std::numbers::pi, -std::numbers::pi / 2, std::numbers::pi,
                                 std::numbers::pi / 2};
  TGIS_Point FValidityOriginWGS;
  // The longitude window the forward clamps into: the extent's, except that bounds at the
  // antimeridian or 179.99 degrees either side of the central meridian (which only keep the
  // published extent inside one world) are not applied, so a point just across them is
  // projected where it lies.
  double FClampXMin = -std::numbers::pi;
  double FClampXMax = std::numbers::pi;
  // The latitude window the forward clamps into: the extent's, except that an extent reaching
  // 0.01 degree short of a pole reaches the pole itself, so a point at or next to it is
  // projected where it lies.
  double FClampYMin = -std::numbers::pi / 2;
  double FClampYMax = std::numbers::pi / 2;
  // A true cylinder (x proportional to the longitude): its plane repeats every turn, so a point
  // past the side edge names the place one turn on, as the map drawn again beside itself shows it.
  bool FRepeatsEachTurn = false;
  bool bParamsModified = false;
  // Set by RejectParameters, cleared by the base preparation.
  bool bParamsUnusable = false;
  // Set by RefuseOutsideWindow, cleared by the validity setters.
  bool bRefuseOutsideWindow = false;
  // Set by ProjectBeyondWindow, cleared by the validity setters.
  bool bProjectBeyondWindow = false;

  double P_a = 0;
  double P_e = 0;
  double P_es = 0;
  double P_ra = 0;
  double P_one_es = 0;
  double P_rone_es = 0;
  double P_lam0 = 0;
  double P_phi0 = 0;
  double P_x0 = 0;
  double P_y0 = 0;
  double P_k0 = 1;

  // No projection puts a place of the earth a thousand earth radii from its origin: such a
  // point is off the map, not at its edge where a formula would clamp it.
  static constexpr double kFarthestPlane = 1e10;

 private:
  double axisSignX = 1;
  double axisSignY = 1;
};

// The two halves of the frame are on the path of every point; they stay inline.

inline double TGIS_CSProjAbstract::AdjustLongitude(double _lam) {
  constexpr double pi = std::numbers::pi;
  if (std::fabs(_lam) - pi <= 1e-6) return _lam;
  // The floor stays a float: a huge or non-finite value is never converted to an integer.
  double t = _lam + pi;
  t -= std::floor(t / (2 * pi)) * (2 * pi);
  const double wrapped = t - pi;
  // Far out (beyond about 1e15) the subtraction keeps only rounding errors, of any size when the
  // compiler fuses it with the product; the exact remainder is always within [-pi, pi].
  return std::fabs(wrapped) <= pi ? wrapped : std::remainder(_lam, 2 * pi);
}

inline void TGIS_CSProjAbstract::Fail(TGIS_Point3D& _coords, int _error) {
  FError = _error;
  _coords.X = GIS_PROJ_INVALID;
  _coords.Y = GIS_PROJ_INVALID;
}

inline bool TGIS_CSProjAbstract::WithinPoleLines(TGIS_Point3D& _coords, double _theta,
                                                 double _theta_at_pole) {
  if (std::fabs(_theta) - _theta_at_pole <= 1e-9) return true;
  Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
  return false;
}

inline bool TGIS_CSProjAbstract::ForwardPrologue(TGIS_Point3D& _coords, double& _lam,
                                                 double& _phi) {
  PrepareIfModified();
  if (const int outcome = ForwardFrame(_coords, _lam, _phi)) {
    Fail(_coords, outcome);
    return false;
  }
  FError = GIS_PROJ_ERROR_NONE;
  return true;
}

inline int TGIS_CSProjAbstract::ForwardFrame(const TGIS_Point3D& _coords, double& _lam,
                                             double& _phi) const {
  const double lam = _coords.X;
  const double phi = _coords.Y;
  // The usual point, inside the window and on the earth (NaN fails every comparison), is taken
  // as it lies; the others are framed out of line.
  if ((lam >= FClampXMin) & (lam <= FClampXMax) & (phi >= FClampYMin) & (phi <= FClampYMax) &
      (std::fabs(phi) <= std::numbers::pi / 2) & (std::fabs(lam) <= 10) & !bParamsUnusable) {
    _lam = AdjustLongitude(lam - P_lam0);
    _phi = phi;
    return GIS_PROJ_ERROR_NONE;
  }
  return ForwardFrameBeyondWindow(_coords, _lam, _phi);
}

inline void TGIS_CSProjAbstract::ForwardEpilogue(TGIS_Point3D& _coords, double _x, double _y) {
  if (FError != GIS_PROJ_ERROR_NONE) {
    Fail(_coords, FError);
    return;
  }
  if (const int outcome = ForwardPlace(_coords, _x, _y)) Fail(_coords, outcome);
}

inline int TGIS_CSProjAbstract::ForwardPlace(TGIS_Point3D& _coords, double _x, double _y) const {
  // A point the formula sends that far (next to the pole or centre a map cannot show) has no
  // place on it, and the inverse would refuse it.
  if (!(std::fabs(_x) <= kFarthestPlane) || !(std::fabs(_y) <= kFarthestPlane))
    return GIS_PROJ_ERROR_DOMAIN;
  const double x = axisSignX * P_a * _x + P_x0;
  const double y = axisSignY * P_a * _y + P_y0;
  if (!std::isfinite(x) || !std::isfinite(y)) return GIS_PROJ_ERROR_DOMAIN;
  _coords.X = x;
  _coords.Y = y;
  return GIS_PROJ_ERROR_NONE;
}

inline bool TGIS_CSProjAbstract::InversePrologue(TGIS_Point3D& _coords, double& _x, double& _y) {
  PrepareIfModified();
  if (const int outcome = InverseFrame(_coords, _x, _y)) {
    Fail(_coords, outcome);
    return false;
  }
  FError = GIS_PROJ_ERROR_NONE;
  return true;
}

inline int TGIS_CSProjAbstract::InverseFrame(const TGIS_Point3D& _coords, double& _x,
                                             double& _y) const {
  if (bParamsUnusable) return GIS_PROJ_ERROR_PARAMETERS;
  const double x = _coords.X;
  const double y = _coords.Y;
  if (x == GIS_PROJ_INVALID || y == GIS_PROJ_INVALID || !std::isfinite(x) || !std::isfinite(y))
    return GIS_PROJ_ERROR_DOMAIN;
  const double planeX = axisSignX * (x - P_x0) * P_ra;
  const double planeY = axisSignY * (y - P_y0) * P_ra;
  if (!(std::fabs(planeX) <= kFarthestPlane) || !(std::fabs(planeY) <= kFarthestPlane))
    return GIS_PROJ_ERROR_DOMAIN;
  _x = planeX;
  _y = planeY;
  return GIS_PROJ_ERROR_NONE;
}

// The negated comparisons also catch NaN. A latitude past a pole is no place of the earth: a
// formula that gives one was handed a point beyond the map's pole line (one that clamps its
// arcsine, or divides it by a constant, still returns a number there).
inline bool TGIS_CSProjAbstract::OnEarth(double _lam, double _phi) {
  return std::fabs(_lam) <= 100 && std::fabs(_phi) - std::numbers::pi / 2 <= 1e-7;
}

inline void TGIS_CSProjAbstract::InverseEpilogue(TGIS_Point3D& _coords, double _lam, double _phi) {
  if (FError != GIS_PROJ_ERROR_NONE) {
    Fail(_coords, OnEarth(_lam, _phi) ? FError.Get() : GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  if (const int outcome = InversePlace(_coords, _lam, _phi)) Fail(_coords, outcome);
}

inline int TGIS_CSProjAbstract::InversePlace(TGIS_Point3D& _coords, double _lam,
                                             double _phi) const {
  if (!OnEarth(_lam, _phi)) return GIS_PROJ_ERROR_DOMAIN;
  // Only a latitude past a pole, by no more than 1e-7 radian (the farther ones were refused
  // above), is the pole: one short of it keeps its place, as the forward keeps it.
  constexpr double half_pi = std::numbers::pi / 2;
  if (std::fabs(_phi) > half_pi) _phi = std::copysign(half_pi, _phi);
  // A world map of the cylindrical kinds spans one turn about its central meridian: a longitude
  // past half a turn comes from a plane point beyond the map's side edge, which would otherwise
  // wrap onto a place whose image is elsewhere (a true cylinder repeats instead: the wrapped
  // place is the one drawn there when the map is laid beside itself).
  constexpr double pi = std::numbers::pi;
  const bool one_turn_map =
      !FRepeatsEachTurn &&
      (FSubtype == gisProjectionTypeCylindrical || FSubtype == gisProjectionTypePseudoCylindrical) &&
      FClampXMax - FClampXMin >= 2 * pi - 1e-9;
  // Past the edge by 1e-7 radian on the ground (0.6 m), not in longitude: next to a pole a
  // longitude is the quotient of two vanishing numbers and carries their rounding (1e-5 radian at
  // 1e-11 degree from a pole), and a place on the edge there came back refused.
  const double ground = std::fabs(_phi) < half_pi ? std::cos(_phi) : 1;
  if (one_turn_map && (std::fabs(_lam) - pi) * ground > 1e-7) return GIS_PROJ_ERROR_DOMAIN;
  // A non-finite central meridian (a hostile parameter) would otherwise turn into a NaN result.
  const double lon = AdjustLongitude(_lam + P_lam0);
  if (!std::isfinite(lon)) return GIS_PROJ_ERROR_DOMAIN;
  _coords.X = lon;
  _coords.Y = _phi;
  return GIS_PROJ_ERROR_NONE;
}
