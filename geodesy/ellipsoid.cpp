#include "geodesy/ellipsoid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>

#include "geodesy/angle_constants.h"
#include "geodesy/definition_checks.h"
#include "geodesy/geodesic.h"
#include "foundation/processor_features.h"

namespace {

struct EllipsoidRow {
  int code;
  const char* name;
  double semiMajor;      // metres
  double invFlattening;  // 0: a sphere
  const char* aliases[2];
};

constexpr EllipsoidRow kEpsgEllipsoids[] = {
    {1024, "CGCS2000", 6378137.0, 298.257222101, {}},
    {7001, "Airy_1830", 6377563.396, 299.3249646, {}},
    {7002, "Airy_Modified", 6377340.189, 299.3249646, {}},
    {7003, "Australian", 6378160.0, 298.25, {"ANS", "Australian_National_Spheroid"}},
    {7004, "Bessel_1841", 6377397.155, 299.1528128, {}},
    {7005, "Bessel_Modified", 6377492.018, 299.1528128, {}},
    {7007, "Clarke_1858", 6378293.645208759, 294.260676369261, {}},
    {7008, "Clarke_1866", 6378206.4, 294.9786982, {}},
    {7009, "Clarke_1866_Michigan", 6378450.047, 294.978684677, {}},
    {7010, "Clarke_1880_Benoit", 6378300.789, 293.466315538981, {}},
    {7011, "Clarke_1880_IGN", 6378249.2, 293.46602, {}},
    {7012, "Clarke_1880_RGS", 6378249.145, 293.465, {"Clarke_Modified_1880"}},
    {7013, "Clarke_1880_Arc", 6378249.145, 293.4663077,
     {"Clarke 1880_Cape", "Modified_Clarke_1880_South_Africa"}},
    {7014, "Clarke_1880_SGA", 6378249.2, 293.46598, {}},
    {7015, "Everest_Adjustment_1937", 6377276.345, 300.8017, {"Everest_Definition_1937"}},
    {7016, "Everest_Definition_1967", 6377298.556, 300.8017, {}},
    {7018, "Everest_1830_Modified", 6377304.063, 300.8017, {}},
    {7019, "GRS_1980", 6378137.0, 298.257222101, {"International_1979"}},
    {7020, "Helmert_1906", 6378200.0, 298.3, {}},
    {7021, "Indonesian", 6378160.0, 298.247, {}},
    {7022, "International_1924", 6378388.0, 297.0, {"Hayford_1909"}},
    {7023, "International_1967", 6378160.0, 298.25, {}},
    {7024, "Krasovsky_1940", 6378245.0, 298.3, {}},
    {7025, "WGS_1966", 6378145.0, 298.25, {"NWL_9D"}},
    {7027, "Plessis_1817", 6376523.0, 308.64, {}},
    {7028, "Struve_1860", 6378298.3, 294.73, {}},
    {7029, "War_Office", 6378300.0, 296.0, {"McCaw_1924"}},
    {7030, "WGS_1984", 6378137.0, 298.257223563, {"WGS_84", "WGS84"}},
    {7031, "GEM_10C", 6378137.0, 298.257223563, {}},
    {7032, "OSU_86F", 6378136.2, 298.257223563, {}},
    {7033, "OSU_91A", 6378136.3, 298.257223563, {}},
    {7034, "Clarke_1880", 6378249.138, 293.4663077, {}},
    {7035, "Sphere", 6371000.0, 0, {}},
    {7036, "GRS_1967", 6378160.0, 298.247167427, {}},
    {7041, "ATS_1977", 6378135.0, 298.257, {}},
    {7042, "Everest_1830", 6377299.36, 300.8017, {}},
    {7043, "WGS_1972", 6378135.0, 298.26, {"NWL_10D"}},
    {7044, "Everest_Definition_1962", 6377301.243, 300.8017255, {}},
    {7045, "Everest_Definition_1975", 6377299.151, 300.8017255, {}},
    {7046, "Bessel_Namibia_GLM", 6377483.865, 299.1528128, {"Bessel_Namibia"}},
    {7048, "GRS_1980_Authalic_Sphere", 6371007.0, 0, {"GRS_1980_Sphere"}},
    {7049, "Xian_1980", 6378140.0, 298.257, {}},
    {7050, "GRS_1967_Modified", 6378160.0, 298.25, {"GRS_1967_Truncated", "GRS_1967_SAD69"}},
    {7051, "Danish_1876", 6377019.27, 300.0, {}},
    {7052, "Clarke_1866_Authalic_Sphere", 6370997.0, 0, {"Sphere_ARC_INFO"}},
    {7053, "Hough_1960", 6378270.0, 297.0, {}},
    {7055, "Clarke_1880_International_Foot", 6378306.3696, 293.4663077, {}},
    {7054, "PS_90", 6378136.0, 298.257839303, {}},
    {7056, "Everest_1830_RSO_1969", 6377295.664, 300.8017, {}},
    {7057, "Internationa_1924_Authalic_Sphere", 6371228.0, 0, {}},
    {7058, "Hughes_1980", 6378273.0, 298.27941, {}},
    {7059, "Popular_Visualisation_Sphere", 6378137.0, 0, {}},
};

constexpr EllipsoidRow kEsriEllipsoids[] = {
    {905002, "Fischer_1960", 6378166.0, 298.3, {}},
    {905003, "Fischer_1968", 6378150.0, 298.3, {}},
    {905004, "Fischer_Modified", 6378155.0, 298.3, {}},
    {905005, "Walbeck", 6376896.0, 302.78, {}},
};

// Ellipsoids that are registered under their own code but stand for another one.
constexpr int kAliasCodes[][2] = {{1024, 7019}, {7031, 7030}, {7003, 7050}, {7023, 7050}};

}  // namespace

TGIS_CSEllipsoid::TGIS_CSEllipsoid(int _epsg, std::string_view _wkt, double _semi_major,
                                   double _inv_flattering)
    : TGIS_CSAbstract(_epsg, _wkt), FSemiMajor(_semi_major) {
  if (_epsg == 0) return;
  geodesy::CheckEllipsoidFigure(_semi_major, _inv_flattering);
  const double a = _semi_major;
  FInverseFlattering = _inv_flattering;
  FFlattering = _inv_flattering == 0 ? 0 : 1 / _inv_flattering;
  FSemiMinor = a - FFlattering * a;
  FSemiMajorSq = a * a;
  FSemiMinorSq = FSemiMinor * FSemiMinor;
  FEcntrMajor = (FSemiMajorSq - FSemiMinorSq) / FSemiMajorSq;
  FEcntrMajorSqrt = std::sqrt(FEcntrMajor);
  FEcntrMinor = FSemiMinorSq == 0 ? 0 : (FSemiMajorSq - FSemiMinorSq) / FSemiMinorSq;
  FEcntrMinorSqrt = std::sqrt(FEcntrMinor);
}

void TGIS_CSEllipsoid::Assign(const TGIS_CSAbstract& _source) {
  TGIS_CSAbstract::Assign(_source);
  if (const auto* src = dynamic_cast<const TGIS_CSEllipsoid*>(&_source)) {
    FSemiMajor = src->FSemiMajor;
    FSemiMinor = src->FSemiMinor;
    FFlattering = src->FFlattering;
    FInverseFlattering = src->FInverseFlattering;
    FSemiMajorSq = src->FSemiMajorSq;
    FSemiMinorSq = src->FSemiMinorSq;
    FEcntrMajor = src->FEcntrMajor;
    FEcntrMajorSqrt = src->FEcntrMajorSqrt;
    FEcntrMinor = src->FEcntrMinor;
    FEcntrMinorSqrt = src->FEcntrMinorSqrt;
  }
}

void TGIS_CSEllipsoid::ToGeocentric_Ref(TGIS_Point3D& _ptg) const {
  _ptg.Y = std::clamp(_ptg.Y, -kHalfPi, kHalfPi);
  // A longitude just past the antimeridian (an inverse projection gives such on it) is the
  // meridian on the other side, not the antimeridian itself: it is wrapped, only an infinite
  // one is clamped.
  if (std::isfinite(_ptg.X) && std::fabs(_ptg.X) > std::numbers::pi)
    _ptg.X = std::remainder(_ptg.X, 2 * std::numbers::pi);
  _ptg.X = std::clamp(_ptg.X, -std::numbers::pi, std::numbers::pi);
  const double lon = _ptg.X;
  const double lat = _ptg.Y;
  const double h = _ptg.Z;
  const double sinLat = std::sin(lat);
  const double cosLat = std::cos(lat);
  const double n = FSemiMajor / std::sqrt(1 - FEcntrMajor * sinLat * sinLat);
  _ptg.X = (n + h) * cosLat * std::cos(lon);
  _ptg.Y = (n + h) * cosLat * std::sin(lon);
  _ptg.Z = (n * (1 - FEcntrMajor) + h) * sinLat;
}

namespace {

// Bowring's formula iterated on the parametric latitude beta, from earth-centred w (the distance
// from the polar axis) and z. Angles are carried as directions, so a step costs one square root
// and no trigonometry: the normal to the ellipsoid at beta points along (w - e^2 a cos^3 beta,
// z + e'^2 b sin^3 beta), and tan beta = (1 - f) tan lat. Outside the ellipsoid's evolute each
// step leaves an error of about e^2 times the square of the one before, and a step moves beta by
// about the error it removes: once a step is below 1e-10 rad and a thousandth of the step before
// (convergence under way, not stalled near the evolute), what is left is below a rounding error.
// Farther than kQuadraticRadius semi-major axes from the centre the error a step leaves is below
// e^2 times its own size squared (at most 0.91 e^2, measured in 60 digits from 1,000 km deep to
// past the geostationary orbit, on figures up to a flattening of 1/50): a step whose square is
// below kStepTail / e^2 (the first step, up to heights of a few hundred metres) leaves less than
// kStepTail, some 1e-10 m, and ends the iteration. Otherwise two steps at terrestrial heights,
// three at satellite heights.
struct Bowring {
  double sinBeta, cosBeta, normalZ, normalW, lastChange;
};

constexpr int kBowringSteps = 10;
constexpr double kQuadraticRadius = 0.85;
constexpr double kStepTail = 2e-17;

// The start's direction (z, (1 - f) w) scaled to unit length; `_w2` is w^2, taken before w's root
// so that the two roots do not wait on each other.
[[gnu::always_inline]] inline Bowring BowringStart(double _w, double _w2, double _z, double _ratio) {
  Bowring s{_z, _ratio * _w, _z, _w, 1};
  const double scale = 1 / std::sqrt(_z * _z + _ratio * _ratio * _w2);
  s.sinBeta *= scale;
  s.cosBeta *= scale;
  return s;
}

// The largest step squared that ends the iteration by its size alone: kStepTail / e^2 for a
// point farther than kQuadraticRadius from the centre, else 0 (none).
[[gnu::always_inline]] inline double LastStepSquared(double _w, double _z, double _a, double _e2) {
  const double reach = kQuadraticRadius * _a;
  return _e2 > 0 && _w * _w + _z * _z > reach * reach ? kStepTail / _e2 : 0;
}

// One step; true once the iteration has converged. The tests are taken as values, not
// branches, so that many points may step side by side.
[[gnu::always_inline]] inline bool BowringStep(double _w, double _z, double _ratio, double _ea,
                                               double _eb, double _last_step_squared,
                                               Bowring& _s) {
  _s.normalZ = _z + _eb * _s.sinBeta * _s.sinBeta * _s.sinBeta;
  _s.normalW = _w - _ea * _s.cosBeta * _s.cosBeta * _s.cosBeta;
  const double nextSin = _ratio * _s.normalZ;
  const double nextCos = _s.normalW;
  const double scale = 1 / std::sqrt(nextSin * nextSin + nextCos * nextCos);
  // The size of the step in beta (which moves as the latitude does, to within f): its sine, and
  // whether it turned the direction over.
  const double change = std::fabs(nextSin * _s.cosBeta - nextCos * _s.sinBeta) * scale;
  const bool turnedOver = nextSin * _s.sinBeta + nextCos * _s.cosBeta <= 0;
  _s.sinBeta = nextSin * scale;
  _s.cosBeta = nextCos * scale;
  const bool converged =
      (!turnedOver) & ((change < 1e-15) | (change * change < _last_step_squared) |
                       ((change < 1e-10) & (change < 1e-3 * _s.lastChange)));
  _s.lastChange = turnedOver ? 1 : change;
  return converged;
}

// `_a` where `_mask` has all bits set, `_b` where it has none: by the bits, which no branch
// chooses.
[[gnu::always_inline]] inline double Select(std::uint64_t _mask, double _a, double _b) {
  return std::bit_cast<double>((_mask & std::bit_cast<std::uint64_t>(_a)) |
                               (~_mask & std::bit_cast<std::uint64_t>(_b)));
}

// Points stepped side by side, in columns.
constexpr std::size_t kBlock = 64;
struct BowringBlock {
  std::array<double, kBlock> w, z, lastStepSquared, sinBeta, cosBeta, normalZ, normalW, lastChange;
  std::array<std::uint64_t, kBlock> converged;
};

// One step of every point of the block not yet converged (the others keep their values); true
// when every point has converged.
[[gnu::always_inline]] inline bool BowringBlockStep(BowringBlock& _b, std::size_t _count,
                                                    double _ratio, double _ea, double _eb) {
  std::uint64_t all = ~std::uint64_t{0};
  for (std::size_t i = 0; i < _count; ++i) {
    Bowring s{_b.sinBeta[i], _b.cosBeta[i], _b.normalZ[i], _b.normalW[i], _b.lastChange[i]};
    const std::uint64_t converged =
        -static_cast<std::uint64_t>(
            BowringStep(_b.w[i], _b.z[i], _ratio, _ea, _eb, _b.lastStepSquared[i], s));
    const std::uint64_t keep = _b.converged[i];
    _b.sinBeta[i] = Select(keep, _b.sinBeta[i], s.sinBeta);
    _b.cosBeta[i] = Select(keep, _b.cosBeta[i], s.cosBeta);
    _b.normalZ[i] = Select(keep, _b.normalZ[i], s.normalZ);
    _b.normalW[i] = Select(keep, _b.normalW[i], s.normalW);
    _b.lastChange[i] = Select(keep, _b.lastChange[i], s.lastChange);
    _b.converged[i] = keep | converged;
    all &= _b.converged[i];
  }
  return all != 0;
}

bool BowringBlockStepBaseline(BowringBlock& _b, std::size_t _count, double _ratio, double _ea,
                              double _eb) {
  return BowringBlockStep(_b, _count, _ratio, _ea, _eb);
}

[[gnu::target("avx2")]] bool BowringBlockStepAvx2(BowringBlock& _b, std::size_t _count,
                                                  double _ratio, double _ea, double _eb) {
  return BowringBlockStep(_b, _count, _ratio, _ea, _eb);
}

}  // namespace

void TGIS_CSEllipsoid::ToGeodetic_Ref(TGIS_Point3D& _ptg) const {
  // Earth-centred coordinates are far from overflow: the plain root is exact enough and many
  // times cheaper than hypot.
  const double w2 = _ptg.X * _ptg.X + _ptg.Y * _ptg.Y;
  const double w = std::sqrt(w2);
  const double ratio = 1 - FFlattering;
  Bowring s = BowringStart(w, w2, _ptg.Z, ratio);
  if (w != 0) {
    const double ea = FEcntrMajor * FSemiMajor;
    const double eb = FEcntrMinor * FSemiMinor;
    const double lastStepSquared = LastStepSquared(w, _ptg.Z, FSemiMajor, FEcntrMajor);
    for (int step = 0; step < kBowringSteps; ++step)
      if (BowringStep(w, _ptg.Z, ratio, ea, eb, lastStepSquared, s)) break;
  }
  geodeticFromNormal(_ptg, w, s.normalZ, s.normalW);
}

void TGIS_CSEllipsoid::ToGeodetic_Array(std::span<TGIS_Point3D> _ptg) const {
  const double ratio = 1 - FFlattering;
  const double ea = FEcntrMajor * FSemiMajor;
  const double eb = FEcntrMinor * FSemiMinor;
  const auto step = foundation::ProcessorHasAvx2() ? BowringBlockStepAvx2 : BowringBlockStepBaseline;
  BowringBlock b;
  for (std::size_t start = 0; start < _ptg.size(); start += kBlock) {
    const std::span<TGIS_Point3D> block =
        _ptg.subspan(start, std::min(kBlock, _ptg.size() - start));
    for (std::size_t i = 0; i < block.size(); ++i) {
      const double w2 = block[i].X * block[i].X + block[i].Y * block[i].Y;
      b.w[i] = std::sqrt(w2);
      b.z[i] = block[i].Z;
      b.lastStepSquared[i] = LastStepSquared(b.w[i], b.z[i], FSemiMajor, FEcntrMajor);
      const Bowring s = BowringStart(b.w[i], w2, b.z[i], ratio);
      b.sinBeta[i] = s.sinBeta;
      b.cosBeta[i] = s.cosBeta;
      b.normalZ[i] = s.normalZ;
      b.normalW[i] = s.normalW;
      b.lastChange[i] = s.lastChange;
      // The polar axis takes no step.
      b.converged[i] = b.w[i] == 0 ? ~std::uint64_t{0} : 0;
    }
    for (int k = 0; k < kBowringSteps; ++k)
      if (step(b, block.size(), ratio, ea, eb)) break;
    for (std::size_t i = 0; i < block.size(); ++i)
      geodeticFromNormal(block[i], b.w[i], b.normalZ[i], b.normalW[i]);
  }
}

void TGIS_CSEllipsoid::geodeticFromNormal(TGIS_Point3D& _ptg, double _w, double _normal_z,
                                          double _normal_w) const {
  const double x = _ptg.X;
  const double y = _ptg.Y;
  const double z = _ptg.Z;
  if (_w == 0) {  // the polar axis; the centre counts as the north pole
    _ptg.X = 0;
    _ptg.Y = z < 0 ? -kHalfPi : kHalfPi;
    _ptg.Z = std::fabs(z) - FSemiMinor;
    return;
  }
  double lat = std::atan2(_normal_z, _normal_w);
  double sinLat;
  double cosLat;
  if (_normal_w > 0) {
    const double length = std::sqrt(_normal_z * _normal_z + _normal_w * _normal_w);
    sinLat = _normal_z / length;
    cosLat = _normal_w / length;
  } else {  // deep inside the evolute the normal may tip over a pole
    lat = std::clamp(lat, -kHalfPi, kHalfPi);
    sinLat = std::sin(lat);
    cosLat = std::cos(lat);
  }
  _ptg.X = std::atan2(y, x);
  _ptg.Y = lat;
  // Stable at every latitude: the distance along the normal from the foot point.
  _ptg.Z = _w * cosLat + z * sinLat - FSemiMajor * std::sqrt(1 - FEcntrMajor * sinLat * sinLat);
}

TGIS_Point3D TGIS_CSEllipsoid::ToGeocentric(const TGIS_Point3D& _coords) const {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { ToGeocentric_Ref(p); });
}

TGIS_Point3D TGIS_CSEllipsoid::ToGeodetic(const TGIS_Point3D& _coords) const {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { ToGeodetic_Ref(p); });
}

double TGIS_CSEllipsoid::Distance(const TGIS_Point& _ptg_a, const TGIS_Point& _ptg_b) const {
  return GeodesicDistance(*this, _ptg_a, _ptg_b);
}

// ---------------------------------------------------------------------------------------------
// TGIS_CSEllipsoidList

TGIS_CSEllipsoidList* GisCSEllipsoidList() {
  static const std::unique_ptr<TGIS_CSEllipsoidList> list(
      new TGIS_CSEllipsoidList(TGIS_CSEllipsoidList::OwnerTag{}));
  return list.get();
}

TGIS_CSEllipsoidList::TGIS_CSEllipsoidList()
    : TGIS_CSAbstractList(GisCSEllipsoidList(), true, true) {}

TGIS_CSEllipsoidList::TGIS_CSEllipsoidList(OwnerTag) : TGIS_CSAbstractList(nullptr, true, true) {
  Init();
}

TGIS_CSEllipsoid* TGIS_CSEllipsoidList::Add(int _epsg, std::string_view _wkt, double _semi_major,
                                            double _inv_flattering) {
  return AddNew<TGIS_CSEllipsoid>(_epsg, _wkt, _semi_major, _inv_flattering);
}

TGIS_CSEllipsoid* TGIS_CSEllipsoidList::Fix(int _epsg, std::string_view _wkt, double _semi_major,
                                            double _inv_flattering) {
  return FixNew<TGIS_CSEllipsoid>(_epsg, _wkt, _semi_major, _inv_flattering);
}

TGIS_CSEllipsoid* TGIS_CSEllipsoidList::Prepare(int _epsg, std::string_view _wkt,
                                                double _semi_major, double _inv_flattering) {
  // A figure no formula can use (an inverse flattening of 1 leaves no semi-minor axis) is
  // refused before any registered one is taken for it: a tiny inverse flattening lies within
  // the sphere's tolerance.
  geodesy::CheckEllipsoidFigure(_semi_major, _inv_flattering);
  const double invFlattening = _inv_flattering;
  const std::string name = GisNormalizeWKTName(_wkt);
  return FindOrCreate<TGIS_CSEllipsoid>(
      _epsg, name,
      [&](const TGIS_CSEllipsoid& e) {
        return std::fabs(e.SemiMajor() - _semi_major) <= 0.001 &&
               std::fabs(e.InverseFlattering() - invFlattening) <= 1e-5;
      },
      [&] {
        return Add(-1, name.empty() ? "Custom_Spheroid" : name, _semi_major, invFlattening);
      });
}

TGIS_CSEllipsoid* TGIS_CSEllipsoidList::ByEPSG(int _epsg) {
  return dynamic_cast<TGIS_CSEllipsoid*>(TGIS_CSAbstractList::ByEPSG(_epsg));
}

TGIS_CSEllipsoid* TGIS_CSEllipsoidList::ByWKT(std::string_view _wkt) {
  return dynamic_cast<TGIS_CSEllipsoid*>(TGIS_CSAbstractList::ByWKT(_wkt));
}

TGIS_CSEllipsoid* TGIS_CSEllipsoidList::getEllipsoid(int _idx) {
  return dynamic_cast<TGIS_CSEllipsoid*>(getWKTObject(_idx));
}

void TGIS_CSEllipsoidList::Init() {
  Locked([&] {
    Clear();
    int aliases = 0;
    for (const EllipsoidRow& r : kEpsgEllipsoids)
      aliases +=
          static_cast<int>(std::ranges::count_if(r.aliases, [](const char* _a) { return _a; }));
    DeferFill(aliases);
  });
}

void TGIS_CSEllipsoidList::FinishFill() {
  if (!TakeDeferredFill()) return;
  const auto addRow = [&](const EllipsoidRow& _r) {
    if (!AdoptEarly(_r.code)) Add(_r.code, _r.name, _r.semiMajor, _r.invFlattening);
  };
  for (const EllipsoidRow& r : kEpsgEllipsoids) {
    addRow(r);
    for (const char* alias : r.aliases)
      if (alias) AddAliasRow(-1, alias, r.code);
  }
  for (const EllipsoidRow& r : kEsriEllipsoids) addRow(r);
  for (const auto& [code, master] : kAliasCodes) Alias(code, master);
}

std::unique_ptr<TGIS_CSAbstract> TGIS_CSEllipsoidList::BuildEarly(int _epsg) {
  for (const auto& [code, master] : kAliasCodes)
    if (code == _epsg) return nullptr;
  for (const auto& rows : {std::span<const EllipsoidRow>(kEpsgEllipsoids),
                           std::span<const EllipsoidRow>(kEsriEllipsoids)}) {
    const auto row = std::ranges::find(rows, _epsg, &EllipsoidRow::code);
    if (row != rows.end())
      return std::make_unique<TGIS_CSEllipsoid>(row->code, row->name, row->semiMajor,
                                                row->invFlattening);
  }
  return nullptr;
}
