/*
 * Shifts points between a source datum and WGS 84 by six EPSG methods, and keeps the process-wide
 * registry of such shifts. A definition goes through createTransform to a concrete class, whose
 * constructor sets the method code and derives working values from the ten parameters. The public
 * shift calls then pick the object that computes, either this one or the replacement left by
 * Assign, and run its virtual shift. Geocentric methods go by way of earth-centred coordinates on
 * two ellipsoids, while offset methods add angles directly. The registry loads its rows late:
 * BuildEarly can serve a single code before FinishFill registers the tables.
 */
#include "geodesy/datum_transform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <span>
#include <typeinfo>

#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "registry/geodetic/epsg_transform_rows.h"

namespace {

// Used for A to C, except the angular A and B of geographic offsets.
constexpr double kTranslationTolerance = 1e-4;  // metres
constexpr double kParameterTolerance = 1e-10;   // radians, scale, and pivot metres

// The comparison is strict, so a difference equal to the tolerance does not match. A NaN on either
// side gives false, so a definition holding one matches nothing.
bool near(double _x, double _y, double _tolerance) { return std::fabs(_x - _y) < _tolerance; }

// P' = transpose(_m) * P.
void multiplyTransposed(const TGIS_Matrix& _m, double& _x, double& _y, double& _z) {
  // The results go to locals first because the parameters are both input and output: writing _x
  // early would spoil the sums for y and z.
  const double x = _m[0][0] * _x + _m[1][0] * _y + _m[2][0] * _z;
  const double y = _m[0][1] * _x + _m[1][1] * _y + _m[2][1] * _z;
  const double z = _m[0][2] * _x + _m[1][2] * _y + _m[2][2] * _z;
  _x = x;
  _y = y;
  _z = z;
}

// P' = _scale * transpose(_m) * P + (_ox, _oy, _oz).
void rotateScaleTranslate(const TGIS_Matrix& _m, double _scale, double _ox, double _oy, double _oz,
                          double& _x, double& _y, double& _z) {
  // The offset is added after scaling and is therefore not scaled itself.
  multiplyTransposed(_m, _x, _y, _z);
  _x = _scale * _x + _ox;
  _y = _scale * _y + _oy;
  _z = _scale * _z + _oz;
}

// Rows (1, rZ, -rY), (-rZ, 1, rX), (rY, -rX, 1).
TGIS_Matrix positionVectorMatrix(double _rx, double _ry, double _rz) {
  // Small-angle form, with the angles standing in for their sines and the cosines taken as 1.
  // Since callers multiply by the transpose, the effect on a point is x' = x - rZ*y + rY*z, so
  // rows and columns must not be swapped here alone.
  return {{{1, _rz, -_ry}, {-_rz, 1, _rx}, {_ry, -_rx, 1}}};
}

// For these two codes A is a latitude and B a longitude in radians, not metres.
bool isGeographicOffsets(int _method) { return _method == 9618 || _method == 9619; }

// Geographic offsets hold angles in A and B: metre tolerances would accept shifts hundreds of
// metres apart, so they are compared as angles.
double toleranceOfAB(int _method) {
  // On a radius of about 6378 km, 1e-4 rad is some 640 m on the ground, while 1e-10 rad is under a
  // millimetre.
  return isGeographicOffsets(_method) ? kParameterTolerance : kTranslationTolerance;
}

// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values, which bytes above 127 can be.
bool containsNoCase(std::string_view _text, std::string_view _part) {
  return std::search(_text.begin(), _text.end(), _part.begin(), _part.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         }) != _text.end();
}

// Single place that maps a method code to its class, used by Add, Fix, Assign and BuildEarly. An
// unknown code gives nullptr without looking at the ellipsoid; a known code with an unregistered
// ellipsoid throws from the constructor. A new method needs a case here as well as its class.
std::unique_ptr<TGIS_CSTransformAbstract> createTransform(int _epsg, std::string_view _wkt,
                                                          int _method, int _ellipsoid, int _number,
                                                          int _area, double _a, double _b,
                                                          double _c, double _d, double _e,
                                                          double _f, double _g, double _h,
                                                          double _i, double _j) {
  switch (_method) {
    case 9603:
      return std::make_unique<TGIS_CSTransformGeocentricTranslations>(
          _epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f, _g, _h, _i, _j);
    case 9606:
      return std::make_unique<TGIS_CSTransformPositionVector7Params>(
          _epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f, _g, _h, _i, _j);
    case 9607:
      return std::make_unique<TGIS_CSTransformCoordinateFrameRotation>(
          _epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f, _g, _h, _i, _j);
    case 9618:
      return std::make_unique<TGIS_CSTransformGeographicalAndHighOffsets>(
          _epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f, _g, _h, _i, _j);
    case 9619:
      return std::make_unique<TGIS_CSTransformGeographicalOffsets>(
          _epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f, _g, _h, _i, _j);
    case 9636:
      return std::make_unique<TGIS_CSTransformMolodenskiBadekas>(
          _epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f, _g, _h, _i, _j);
    default:
      return nullptr;
  }
}

}  // namespace

TGIS_Matrix GisInverseMatrix(const TGIS_Matrix& _m) {
  // The indices wrap modulo 3, which builds the alternating sign into the product order. For r =
  // 0, c = 1 this gives m[1][2]*m[2][0] - m[1][0]*m[2][2], already the negated minor, so no extra
  // sign may be applied.
  const auto cofactor = [&](int r, int c) {
    const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
    return _m[r1][c1] * _m[r2][c2] - _m[r1][c2] * _m[r2][c1];
  };
  // Expansion along the first column.
  const double det = _m[0][0] * cofactor(0, 0) + _m[1][0] * cofactor(1, 0) +
                     _m[2][0] * cofactor(2, 0);
  TGIS_Matrix inv{};
  // An exact test: a nearly singular matrix still goes on to the division.
  if (det == 0) return inv;
  // Row and column are swapped in the cofactor call because the inverse uses the transposed
  // cofactor matrix.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv[r][c] = cofactor(c, r) / det;
  return inv;
}

// ---------------------------------------------------------------------------------------------
// TGIS_CSTransformAbstract

TGIS_CSTransformAbstract::TGIS_CSTransformAbstract(int _epsg, std::string_view _wkt,
                                                   int _ellipsoid, int _number, int _area,
                                                   double _a, double _b, double _c, double _d,
                                                   double _e, double _f, double _g, double _h,
                                                   double _i, double _j)
    : TGIS_CSAbstract(_epsg, _wkt), FEllipsoid(_ellipsoid), FNumber(_number), FArea(_area),
      FA(_a), FB(_b), FC(_c), FD(_d), FE(_e), FF(_f), FG(_g), FH(_h), FI(_i), FJ(_j) {
  // Derive is not called here: during this constructor a virtual call cannot reach the concrete
  // class. Each concrete constructor sets FMethod and calls Derive itself.
  TGIS_CSEllipsoidList* ellipsoids = GisCSEllipsoidList();
  oEllipsoid = ellipsoids->ByEPSG(_ellipsoid);
  if (!oEllipsoid)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_ELLIPSOID_NOEXIST), "", _ellipsoid);
  // 7030 is the EPSG code of the WGS 84 ellipsoid, the target side of the geocentric shifts.
  oEllipsoidWGS = ellipsoids->ByEPSG(7030);
}

// Redefines this object in place, so pointers held to it stay valid. A source that is not a
// transformation passes on just what the base class copies.
void TGIS_CSTransformAbstract::Assign(const TGIS_CSAbstract& _source) {
  TGIS_CSAbstract::Assign(_source);
  const auto* src = dynamic_cast<const TGIS_CSTransformAbstract*>(&_source);
  if (!src) return;
  FEllipsoid = src->FEllipsoid;
  FNumber = src->FNumber;
  FArea = src->FArea;
  FA = src->FA, FB = src->FB, FC = src->FC, FD = src->FD, FE = src->FE;
  FF = src->FF, FG = src->FG, FH = src->FH, FI = src->FI, FJ = src->FJ;
  oEllipsoid = src->oEllipsoid;
  oEllipsoidWGS = src->oEllipsoidWGS;
  // Taken over even when the source is of another class, so Method and IsEquivalent describe the
  // new definition although this object's class stays the same.
  FMethod = src->FMethod;
  // Must follow the copy of FA to FJ; otherwise the cached offsets and matrices would still belong
  // to the previous definition.
  Derive();
  // An earlier replacement holds the previous definition's values, so it goes before the class
  // check decides whether a new one is needed.
  oMethodReplacement.reset();
  // An object's class cannot change, so a 9603 object given a 9606 definition gets a 9606 object
  // to compute for it. It is built from the fields just copied, which is why this step comes last.
  if (typeid(*src) != typeid(*this))
    oMethodReplacement =
        createTransform(FEPSG, FWKT, src->FMethod, FEllipsoid, FNumber, FArea, FA, FB, FC, FD, FE,
                        FF, FG, FH, FI, FJ);
}

// The replacement's ShiftToWGS is called directly: it comes fresh from createTransform and has no
// replacement of its own.
void TGIS_CSTransformAbstract::ToWGS3D_Ref(TGIS_Point3D& _ptg) const {
  if (oMethodReplacement)
    oMethodReplacement->ShiftToWGS(_ptg);
  else
    ShiftToWGS(_ptg);
}

void TGIS_CSTransformAbstract::FromWGS3D_Ref(TGIS_Point3D& _ptg) const {
  if (oMethodReplacement)
    oMethodReplacement->ShiftFromWGS(_ptg);
  else
    ShiftFromWGS(_ptg);
}

// The computing object is chosen once for the whole span, then its array method does the work,
// which lets geocentric classes convert in bulk.
void TGIS_CSTransformAbstract::ToWGS3D_Array(std::span<TGIS_Point3D> _ptg) const {
  (oMethodReplacement ? *oMethodReplacement : *this).ShiftToWGS_Array(_ptg);
}

void TGIS_CSTransformAbstract::FromWGS3D_Array(std::span<TGIS_Point3D> _ptg) const {
  (oMethodReplacement ? *oMethodReplacement : *this).ShiftFromWGS_Array(_ptg);
}

// Fallback that the geographic offset classes inherit; the geocentric classes override it.
void TGIS_CSTransformAbstract::ShiftToWGS_Array(std::span<TGIS_Point3D> _ptg) const {
  for (TGIS_Point3D& p : _ptg) ShiftToWGS(p);
}

void TGIS_CSTransformAbstract::ShiftFromWGS_Array(std::span<TGIS_Point3D> _ptg) const {
  for (TGIS_Point3D& p : _ptg) ShiftFromWGS(p);
}

// Goes through ToWGS3D_Ref rather than ShiftToWGS, so a replacement is honoured here too.
TGIS_Point3D TGIS_CSTransformAbstract::ToWGS3D(const TGIS_Point3D& _ptg) const {
  return GisApplyToCopy(_ptg, [this](TGIS_Point3D& p) { ToWGS3D_Ref(p); });
}

TGIS_Point3D TGIS_CSTransformAbstract::FromWGS3D(const TGIS_Point3D& _ptg) const {
  return GisApplyToCopy(_ptg, [this](TGIS_Point3D& p) { FromWGS3D_Ref(p); });
}

// The shift runs on a 3D point, but the result type has no height, so any height the shift
// produces is dropped.
TGIS_Point TGIS_CSTransformAbstract::ToWGS(const TGIS_Point& _ptg) const {
  return GisApplyToCopy(_ptg, [this](TGIS_Point3D& p) { ToWGS3D_Ref(p); });
}

TGIS_Point TGIS_CSTransformAbstract::FromWGS(const TGIS_Point& _ptg) const {
  return GisApplyToCopy(_ptg, [this](TGIS_Point3D& p) { FromWGS3D_Ref(p); });
}

// Decides whether Prepare may reuse this object. The cheap code comparisons come first, then A to
// C, and last the rules for D to J, which depend on the pair of methods.
bool TGIS_CSTransformAbstract::IsEquivalent(int _method, int _ellipsoid, bool _with_area,
                                            int _area, double _a, double _b, double _c,
                                            double _d, double _e, double _f, double _g,
                                            double _h, double _i, double _j) const {
  if (FEllipsoid != _ellipsoid || (_with_area && FArea != _area)) return false;
  // Taken from the stored method alone. This is enough, because a geographic offset method paired
  // with any different method ends in the final return false.
  const double toleranceAB = toleranceOfAB(FMethod);
  // C is compared for 9619 as well, although that method does not use it in its shift.
  if (!near(FA, _a, toleranceAB) || !near(FB, _b, toleranceAB) ||
      !near(FC, _c, kTranslationTolerance))
    return false;

  // The pivot coordinates H to J are in metres but are held to this tight tolerance too.
  const auto nearAll = [](std::initializer_list<std::pair<double, double>> _pairs) {
    return std::all_of(_pairs.begin(), _pairs.end(),
                       [](const auto& p) { return near(p.first, p.second, kParameterTolerance); });
  };
  const bool isSeven = FMethod == 9606 || FMethod == 9607;
  const bool wantsSeven = _method == 9606 || _method == 9607;

  // For 9618, 9619 and 9636 this is the one way to match.
  if (FMethod == _method)
    return nearAll({{FD, _d}, {FE, _e}, {FF, _f}, {FG, _g}, {FH, _h}, {FI, _i}, {FJ, _j}});
  // A pure translation equals a seven-parameter shift whose remaining values vanish. The stored D
  // to J are not consulted, since 9603 ignores them.
  if (FMethod == 9603 && wantsSeven)
    return nearAll({{0, _d}, {0, _e}, {0, _f}, {0, _g}, {0, _h}, {0, _i}, {0, _j}});
  // The mirror case: here the stored values must vanish, and the requested D to J are ignored.
  if (isSeven && _method == 9603)
    return nearAll({{FD, 0}, {FE, 0}, {FF, 0}, {FG, 0}, {FH, 0}, {FI, 0}, {FJ, 0}});
  // Equal methods have returned above, so here one is 9606 and the other 9607. A stored D of 2e-6
  // matches a requested -2e-6, while the scale G must agree in sign.
  if (isSeven && wantsSeven)  // the two conventions differ in the sign of the rotations
    return nearAll({{FD, -_d}, {FE, -_e}, {FF, -_f}, {FG, _g}, {FH, _h}, {FI, _i}, {FJ, _j}});
  return false;
}

bool TGIS_CSTransformAbstract::LeavesPlaces() const {
  const std::initializer_list<double> values = {FA, FB, FC, FD, FE, FF, FG, FH, FI, FJ};
  // Exact zeros are asked for, unlike in IsNullShift: a translation of 5e-5 m counts as null there
  // but still moves a point. The ellipsoids are compared by their axes, not their codes, so a
  // differently coded one of the same size qualifies.
  return std::all_of(values.begin(), values.end(), [](double v) { return v == 0; }) &&
         oEllipsoid->SemiMajor() == oEllipsoidWGS->SemiMajor() &&
         oEllipsoid->SemiMinor() == oEllipsoidWGS->SemiMinor();
}

// Static and without an ellipsoid argument, so a true result speaks of the parameters alone and
// does not promise that places stay put.
bool TGIS_CSTransformAbstract::IsNullShift(int _method, double _a, double _b, double _c,
                                           double _d, double _e, double _f, double _g, double _h,
                                           double _i, double _j) {
  const double toleranceAB = toleranceOfAB(_method);
  const std::initializer_list<double> others = {_d, _e, _f, _g, _h, _i, _j};
  return near(_a, 0, toleranceAB) && near(_b, 0, toleranceAB) &&
         near(_c, 0, kTranslationTolerance) &&
         std::all_of(others.begin(), others.end(),
                     [](double v) { return near(v, 0, kParameterTolerance); });
}

// ---------------------------------------------------------------------------------------------
// Geocentric methods

void TGIS_CSTransformGeocentric::ShiftToWGS(TGIS_Point3D& _ptg) const {
  // The same three fields change meaning on the way: longitude, latitude and height become
  // geocentric metres, are shifted, and turn back into angles and height. The source ellipsoid
  // must serve the first step and WGS 84 the last.
  oEllipsoid->ToGeocentric_Ref(_ptg);
  ShiftForward(_ptg.X, _ptg.Y, _ptg.Z);
  oEllipsoidWGS->ToGeodetic_Ref(_ptg);
}

void TGIS_CSTransformGeocentric::ShiftFromWGS(TGIS_Point3D& _ptg) const {
  // The ellipsoids trade places compared with ShiftToWGS.
  oEllipsoidWGS->ToGeocentric_Ref(_ptg);
  ShiftInverse(_ptg.X, _ptg.Y, _ptg.Z);
  oEllipsoid->ToGeodetic_Ref(_ptg);
}

void TGIS_CSTransformGeocentric::ShiftToWGS_Array(std::span<TGIS_Point3D> _ptg) const {
  // After this loop the span holds shifted geocentric metres, not angles, until the bulk call
  // below converts it.
  for (TGIS_Point3D& p : _ptg) {
    oEllipsoid->ToGeocentric_Ref(p);
    ShiftForward(p.X, p.Y, p.Z);
  }
  oEllipsoidWGS->ToGeodetic_Array(_ptg);
}

void TGIS_CSTransformGeocentric::ShiftFromWGS_Array(std::span<TGIS_Point3D> _ptg) const {
  // Same two stages as the forward direction, starting from the WGS 84 ellipsoid.
  for (TGIS_Point3D& p : _ptg) {
    oEllipsoidWGS->ToGeocentric_Ref(p);
    ShiftInverse(p.X, p.Y, p.Z);
  }
  oEllipsoid->ToGeodetic_Array(_ptg);
}

TGIS_CSTransformGeocentricTranslations::TGIS_CSTransformGeocentricTranslations(
    int _epsg, std::string_view _wkt, int _ellipsoid, int _number, int _area, double _a,
    double _b, double _c, double _d, double _e, double _f, double _g, double _h, double _i,
    double _j)
    : TGIS_CSTransformGeocentric(_epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f,
                                 _g, _h, _i, _j) {
  // Set here because the base class leaves FMethod at 0, and IsEquivalent and Assign rely on it.
  FMethod = 9603;
  Derive();
}

// D to J stay stored but have no influence on this method.
void TGIS_CSTransformGeocentricTranslations::Derive() {
  dX = FA;
  dY = FB;
  dZ = FC;
}

void TGIS_CSTransformGeocentricTranslations::ShiftForward(double& _x, double& _y,
                                                          double& _z) const {
  _x += dX;
  _y += dY;
  _z += dZ;
}

void TGIS_CSTransformGeocentricTranslations::ShiftInverse(double& _x, double& _y,
                                                          double& _z) const {
  _x -= dX;
  _y -= dY;
  _z -= dZ;
}

TGIS_CSTransformPositionVector7Params::TGIS_CSTransformPositionVector7Params(
    int _epsg, std::string_view _wkt, int _ellipsoid, int _number, int _area, double _a,
    double _b, double _c, double _d, double _e, double _f, double _g, double _h, double _i,
    double _j)
    : TGIS_CSTransformGeocentric(_epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f,
                                 _g, _h, _i, _j) {
  FMethod = 9606;
  Derive();
}

// Shared by 9606 and 9607. The sign goes into the matrix only; rX to rZ keep the angles as given.
void TGIS_CSTransformPositionVector7Params::DeriveRotation(double _sign) {
  dX = FA;
  dY = FB;
  dZ = FC;
  rX = FD;
  rY = FE;
  rZ = FF;
  // G is a plain ratio, not parts per million: 0.000002 gives a factor of 1.000002.
  dM = 1 + FG;
  arFwd = positionVectorMatrix(_sign * rX, _sign * rY, _sign * rZ);
  // The transpose would not do as inverse, since the small-angle matrix is not exactly orthogonal.
  // Its determinant is 1 + rX² + rY² + rZ², at least 1, so the singular case does not arise for
  // finite angles.
  arInv = GisInverseMatrix(arFwd);
}

void TGIS_CSTransformPositionVector7Params::Derive() { DeriveRotation(1); }

void TGIS_CSTransformPositionVector7Params::ShiftForward(double& _x, double& _y,
                                                         double& _z) const {
  rotateScaleTranslate(arFwd, dM, dX, dY, dZ, _x, _y, _z);
}

// Undoes ShiftForward in reverse: the translation was added last and must come off first. Rotation
// and uniform scale can be undone in either order.
void TGIS_CSTransformPositionVector7Params::ShiftInverse(double& _x, double& _y,
                                                         double& _z) const {
  _x -= dX;
  _y -= dY;
  _z -= dZ;
  // The transpose of the inverse equals the inverse of the transpose, so the same helper undoes
  // the forward rotation.
  multiplyTransposed(arInv, _x, _y, _z);
  _x /= dM;
  _y /= dM;
  _z /= dM;
}

TGIS_CSTransformCoordinateFrameRotation::TGIS_CSTransformCoordinateFrameRotation(
    int _epsg, std::string_view _wkt, int _ellipsoid, int _number, int _area, double _a,
    double _b, double _c, double _d, double _e, double _f, double _g, double _h, double _i,
    double _j)
    : TGIS_CSTransformPositionVector7Params(_epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c,
                                            _d, _e, _f, _g, _h, _i, _j) {
  // The parent constructor has already set 9606 and derived matrices with sign +1, because its
  // Derive call resolves to its own version. Both steps must be repeated here, or this object
  // would rotate the wrong way.
  FMethod = 9607;
  Derive();
}

// The matrices carry the whole difference from 9606, so both shift methods are inherited
// unchanged.
void TGIS_CSTransformCoordinateFrameRotation::Derive() { DeriveRotation(-1); }

TGIS_CSTransformMolodenskiBadekas::TGIS_CSTransformMolodenskiBadekas(
    int _epsg, std::string_view _wkt, int _ellipsoid, int _number, int _area, double _a,
    double _b, double _c, double _d, double _e, double _f, double _g, double _h, double _i,
    double _j)
    : TGIS_CSTransformGeocentric(_epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f,
                                 _g, _h, _i, _j) {
  FMethod = 9636;
  Derive();
}

void TGIS_CSTransformMolodenskiBadekas::Derive() {
  dX = FA;
  dY = FB;
  dZ = FC;
  rX = FD;
  rY = FE;
  rZ = FF;
  dM = 1 + FG;
  pX = FH;
  pY = FI;
  pZ = FJ;
  // Negated angles give the coordinate-frame sense, as in 9607.
  arFwd = positionVectorMatrix(-rX, -rY, -rZ);
  // Not the reciprocal of dM: with G = 1e-5 the two factors multiply to 0.9999999999, which leaves
  // about 0.1 mm at 1000 km from the pivot after a round trip.
  dMInv = 1 - FG;
  arInv = positionVectorMatrix(rX, rY, rZ);
}

void TGIS_CSTransformMolodenskiBadekas::ShiftForward(double& _x, double& _y, double& _z) const {
  // Rotation and scale act on the distance from the pivot, so a point lying on the pivot moves by
  // the translation alone.
  _x -= pX;
  _y -= pY;
  _z -= pZ;
  // Puts the pivot back and adds the translation in one offset.
  rotateScaleTranslate(arFwd, dM, pX + dX, pY + dY, pZ + dZ, _x, _y, _z);
}

void TGIS_CSTransformMolodenskiBadekas::ShiftInverse(double& _x, double& _y, double& _z) const {
  // Takes off the same combined offset that ShiftForward added; the pivot alone is then restored
  // after the reverse rotation.
  _x -= pX + dX;
  _y -= pY + dY;
  _z -= pZ + dZ;
  rotateScaleTranslate(arInv, dMInv, pX, pY, pZ, _x, _y, _z);
}

// ---------------------------------------------------------------------------------------------
// Geographic offsets

TGIS_CSTransformGeographicalAndHighOffsets::TGIS_CSTransformGeographicalAndHighOffsets(
    int _epsg, std::string_view _wkt, int _ellipsoid, int _number, int _area, double _a,
    double _b, double _c, double _d, double _e, double _f, double _g, double _h, double _i,
    double _j)
    : TGIS_CSTransformAbstract(_epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f,
                               _g, _h, _i, _j) {
  FMethod = 9618;
  Derive();
}

void TGIS_CSTransformGeographicalAndHighOffsets::Derive() {
  // The order is crossed on purpose of the axes: A is latitude and goes to Y, B is longitude and
  // goes to X.
  dX = FB;
  dY = FA;
  dZ = FC;
}

void TGIS_CSTransformGeographicalAndHighOffsets::ShiftToWGS(TGIS_Point3D& _ptg) const {
  // The sum is not wrapped, so a longitude just below pi can come out above it.
  _ptg.X += dX;
  _ptg.Y += dY;
  _ptg.Z += dZ;
}

void TGIS_CSTransformGeographicalAndHighOffsets::ShiftFromWGS(TGIS_Point3D& _ptg) const {
  _ptg.X -= dX;
  _ptg.Y -= dY;
  _ptg.Z -= dZ;
}

TGIS_CSTransformGeographicalOffsets::TGIS_CSTransformGeographicalOffsets(
    int _epsg, std::string_view _wkt, int _ellipsoid, int _number, int _area, double _a,
    double _b, double _c, double _d, double _e, double _f, double _g, double _h, double _i,
    double _j)
    : TGIS_CSTransformAbstract(_epsg, _wkt, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f,
                               _g, _h, _i, _j) {
  FMethod = 9619;
  Derive();
}

// C is not read, which is why the height stays as it is.
void TGIS_CSTransformGeographicalOffsets::Derive() {
  dX = FB;
  dY = FA;
}

void TGIS_CSTransformGeographicalOffsets::ShiftToWGS(TGIS_Point3D& _ptg) const {
  _ptg.X += dX;
  _ptg.Y += dY;
}

void TGIS_CSTransformGeographicalOffsets::ShiftFromWGS(TGIS_Point3D& _ptg) const {
  _ptg.X -= dX;
  _ptg.Y -= dY;
}

// ---------------------------------------------------------------------------------------------
// TGIS_CSTransformList

TGIS_CSTransformList* GisCSTransformList() {
  // Initialisation of a local static is thread-safe and happens once. Init runs inside it, so
  // nothing called from there may come back to this function. Plain new is used because
  // std::make_unique cannot reach the private constructor, while this friend can.
  static const std::unique_ptr<TGIS_CSTransformList> list(
      new TGIS_CSTransformList(TGIS_CSTransformList::OwnerTag{}));
  return list.get();
}

// Attaches to the shared registry and does not call Init, so making a view triggers no second
// fill.
TGIS_CSTransformList::TGIS_CSTransformList()
    : TGIS_CSAbstractList(GisCSTransformList(), true, true) {}

TGIS_CSTransformList::TGIS_CSTransformList(OwnerTag) : TGIS_CSAbstractList(nullptr, true, true) {
  Init();
}

TGIS_CSTransformAbstract* TGIS_CSTransformList::Add(int _epsg, std::string_view _wkt, int _method,
                                                    int _ellipsoid, int _number, int _area,
                                                    double _a, double _b, double _c, double _d,
                                                    double _e, double _f, double _g, double _h,
                                                    double _i, double _j) {
  // Choosing a unique name and registering under it share one Locked block, so another thread
  // cannot take the name in between.
  return Locked([&]() -> TGIS_CSTransformAbstract* {
    auto transform = createTransform(_epsg, UniqueName(_epsg, _wkt), _method, _ellipsoid,
                                     _number, _area, _a, _b, _c, _d, _e, _f, _g, _h, _i, _j);
    if (!transform) return nullptr;
    // The pointer is released only after registration, so an exception from Add still frees the
    // object.
    Add(transform.get());
    return transform.release();
  });
}

TGIS_CSTransformAbstract* TGIS_CSTransformList::Fix(int _epsg, std::string_view _wkt, int _method,
                                                    int _ellipsoid, int _number, int _area,
                                                    double _a, double _b, double _c, double _d,
                                                    double _e, double _f, double _g, double _h,
                                                    double _i, double _j) {
  return Locked([&]() -> TGIS_CSTransformAbstract* {
    // A temporary that carries the new definition and dies with this block; the pointer returned
    // comes from the base class's Fix.
    const auto fixed = createTransform(_epsg, UniqueName(_epsg, _wkt), _method, _ellipsoid,
                                       _number, _area, _a, _b, _c, _d, _e, _f, _g, _h, _i, _j);
    if (!fixed) return nullptr;
    // The static_cast relies on this registry holding nothing but transformations.
    return static_cast<TGIS_CSTransformAbstract*>(Fix(*fixed));
  });
}

TGIS_CSTransformAbstract* TGIS_CSTransformList::Prepare(int _epsg, std::string_view _wkt,
                                                        int _method, int _ellipsoid, int _number,
                                                        int _area, double _a, double _b,
                                                        double _c, double _d, double _e,
                                                        double _f, double _g, double _h,
                                                        double _i, double _j) {
  const std::string name = GisNormalizeWKTName(_wkt);
  return FindOrCreate<TGIS_CSTransformAbstract>(
      _epsg, name,
      [&](const TGIS_CSTransformAbstract& t) {
        // The area must agree too, so equal parameters for another area lead to a separate entry.
        return t.IsEquivalent(_method, _ellipsoid, true, _area, _a, _b, _c, _d, _e, _f, _g, _h,
                              _i, _j);
      },
      [&] {
        std::string newName = name.empty() ? "Custom_Transformation" : name;
        // A contained match in any letter case is enough: "Foo" becomes "Foo_to_WGS_84", an empty
        // name "Custom_Transformation_to_WGS_84", and "Foo_TO_wgs_84" stays unchanged.
        if (!containsNoCase(newName, "_to_WGS_84")) newName += "_to_WGS_84";
        // The new entry is added with -1, not with the requested _epsg.
        return Add(-1, newName, _method, _ellipsoid, _number, _area, _a, _b, _c, _d, _e, _f, _g,
                   _h, _i, _j);
      });
}

TGIS_CSTransformAbstract* TGIS_CSTransformList::ByEPSG(int _epsg) {
  // The cast keeps nullptr as nullptr, so a code that is not found needs no check here.
  return dynamic_cast<TGIS_CSTransformAbstract*>(TGIS_CSAbstractList::ByEPSG(_epsg));
}

TGIS_CSTransformAbstract* TGIS_CSTransformList::ByWKT(std::string_view _wkt) {
  return dynamic_cast<TGIS_CSTransformAbstract*>(TGIS_CSAbstractList::ByWKT(_wkt));
}

TGIS_CSTransformAbstract* TGIS_CSTransformList::getDatumTransform(int _idx) {
  return dynamic_cast<TGIS_CSTransformAbstract*>(getWKTObject(_idx));
}

// The transformation rows draw no fresh codes; the ellipsoid registry they read is created first,
// as the first row would create it, so that it sets its codes aside in the order of a fill at once.
void TGIS_CSTransformList::Init() {
  Locked([&] {
    Clear();
    GisCSEllipsoidList();
    DeferFill(0);
  });
}

void TGIS_CSTransformList::FinishFill() {
  if (!TakeDeferredFill()) return;
  // EPSG rows go in before ESRI rows, the same order in which BuildEarly searches the tables.
  AddEpsgTransforms();
  AddEsriTransforms();
}

std::unique_ptr<TGIS_CSAbstract> TGIS_CSTransformList::BuildEarly(int _epsg) {
  for (const auto rows : {registry::kEpsgTransformRows, registry::kEsriTransformRows}) {
    // The binary search needs both tables sorted by ascending code; a row out of order could be
    // missed here. It yields the first row not below the code, hence the equality test after it.
    const auto r = std::ranges::lower_bound(rows, _epsg, {}, &registry::TransformRow::epsg);
    if (r != rows.end() && r->epsg == _epsg)
      return createTransform(r->epsg, r->wkt, r->method, r->ellipsoid, r->number, r->area, r->a,
                             r->b, r->c, r->d, r->e, r->f, r->g, r->h, r->i, r->j);
  }
  // Reached when neither table has the code.
  return nullptr;
}

// An object that ByEPSG has already handed out is adopted instead of built again, so pointers to
// it remain the registered ones.
void TGIS_CSTransformList::addRows(std::span<const registry::TransformRow> _rows) {
  for (const registry::TransformRow& r : _rows)
    if (!AdoptEarly(r.epsg))
      Add(r.epsg, r.wkt, r.method, r.ellipsoid, r.number, r.area, r.a, r.b, r.c, r.d, r.e, r.f, r.g,
          r.h, r.i, r.j);
}

void TGIS_CSTransformList::AddEpsgTransforms() { addRows(registry::kEpsgTransformRows); }

void TGIS_CSTransformList::AddEsriTransforms() { addRows(registry::kEsriTransformRows); }
