#pragma once

// Azimuthal projections about a centre of any aspect: Lambert azimuthal equal-area (through the
// authalic latitude), azimuthal equidistant (meridian arc at the poles, geodesics elsewhere on
// the ellipsoid), gnomonic and Airy's minimum-error projection (sphere only, Airy
// forward only).

#include "geodesy/projection_class.h"

namespace geodesy {

// The aspect of an azimuthal projection, chosen from its latitude of origin.
enum class Aspect { NorthPolar, SouthPolar, Equatorial, Oblique };

Aspect AspectOf(double _phi0, double _tolerance);

}  // namespace geodesy

class TGIS_CSProjLambertAzimuthalEqualArea
    : public geodesy::ProjectionClass<TGIS_CSProjLambertAzimuthalEqualArea> {
 public:
  TGIS_CSProjLambertAzimuthalEqualArea(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Authalic latitude of the origin, axis factors, q at the pole, and sqrt(qp/2).
  double Q_sinb1 = 0;
  double Q_cosb1 = 0;
  double Q_xmf = 0;
  double Q_ymf = 0;
  double Q_qp = 0;
  double Q_dd = 0;
  double Q_rq = 0;
  TGIS_DoubleArray Q_apa;
  double Q_sinph0 = 0;
  double Q_cosph0 = 0;
  geodesy::Aspect Q_mode = geodesy::Aspect::Equatorial;
};

class TGIS_CSProjAzimuthalEquidistant
    : public geodesy::ProjectionClass<TGIS_CSProjAzimuthalEquidistant> {
 public:
  TGIS_CSProjAzimuthalEquidistant(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_sinph0 = 0;
  double Q_cosph0 = 0;
  TGIS_DoubleArray Q_en;
  // The meridian arc to the pole of a polar aspect; the flattening for the geodesics of the
  // other aspects.
  double Q_Mp = 0;
  double Q_f = 0;
  geodesy::Aspect Q_mode = geodesy::Aspect::Equatorial;
};

class TGIS_CSProjGnomic : public geodesy::ProjectionClass<TGIS_CSProjGnomic> {
 public:
  TGIS_CSProjGnomic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_sinph0 = 0;
  double Q_cosph0 = 0;
  geodesy::Aspect Q_mode = geodesy::Aspect::Equatorial;
};

// Forward only; no validity extent of its own, so the whole world is accepted.
class TGIS_CSProjAiry : public geodesy::ProjectionClass<TGIS_CSProjAiry> {
 public:
  TGIS_CSProjAiry(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_p_halfpi = 0;
  double Q_sinph0 = 0;
  double Q_cosph0 = 0;
  double Q_Cb = 0;
  double Q_am1 = 0;
  geodesy::Aspect Q_mode = geodesy::Aspect::Equatorial;
};
