#include "geodesy/projections/goode_homolosine.h"

namespace {

// 40 degrees 44 minutes, where the sinusoidal and Mollweide parallels are equally long.
constexpr double kSwitchLatitude = 0.7109307819790236;
// How far the Mollweide part moves towards the equator, in units of a.
constexpr double kMollweideShift = 0.0528;

// The sinusoidal part works on the sphere like the Mollweide part whatever the datum: on the
// ellipsoid its meridian arc would leave a gap of some twenty kilometres at the switch latitude.
class T_SphericalSinusoidal : public TGIS_CSProjSinusoidal {
 public:
  T_SphericalSinusoidal() : TGIS_CSProjSinusoidal(0, "") { UseSphericalForm(0, 1); }
};

}  // namespace

TGIS_CSProjGoodeHomolosine::TGIS_CSProjGoodeHomolosine(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt),
      Q_sinu(std::make_unique<T_SphericalSinusoidal>()),
      Q_moll(std::make_unique<TGIS_CSProjMollweide>(0, "")) {
  SetTraits(gisProjectionTypePseudoCylindrical,
            {gppCentralMeridian, gppFalseEasting, gppFalseNorthing}, geodesy::Figures::SphereOnly,
            "(Fusion of Mollweide and Sinusoidal)");
  TGIS_CSProjGoodeHomolosine::PrepareParams();
}

TGIS_CSProjGoodeHomolosine::~TGIS_CSProjGoodeHomolosine() = default;

void TGIS_CSProjGoodeHomolosine::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_sinu->SetDatum(FDatum);
  Q_moll->SetDatum(FDatum);
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjGoodeHomolosine::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  TGIS_Point3D p{lam, phi, _coords.Z, _coords.M};
  const bool sinusoidal = std::fabs(phi) <= kSwitchLatitude;
  TGIS_CSProjAbstract& part = sinusoidal ? static_cast<TGIS_CSProjAbstract&>(*Q_sinu) : *Q_moll;
  part.Project3D_Ref(p);
  if (part.Error() != GIS_PROJ_ERROR_NONE) {
    Fail(_coords, part.Error());
    return;
  }
  if (!sinusoidal) p.Y += (phi > 0 ? -kMollweideShift : kMollweideShift) * P_a;
  _coords.X = p.X + P_x0;
  _coords.Y = p.Y + P_y0;
}

void TGIS_CSProjGoodeHomolosine::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  TGIS_Point3D p{x * P_a, y * P_a, _coords.Z, _coords.M};
  TGIS_CSProjAbstract* part = Q_sinu.get();
  if (std::fabs(y) > kSwitchLatitude) {
    p.Y += (y >= 0 ? kMollweideShift : -kMollweideShift) * P_a;
    part = Q_moll.get();
  }
  part->Unproject3D_Ref(p);
  FError = part->Error();
  InverseEpilogue(_coords, p.X, p.Y);
}
