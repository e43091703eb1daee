#pragma once

// Hotine oblique Mercator (rectified skew orthomorphic) on the ellipsoid and the sphere. One
// class holds the formulas and defines the central line by two points on it or by a centre and
// the azimuth there; the azimuth definitions of the published methods (coordinates counted from
// the centre, from the natural origin, or with the azimuth reduced to +-90 degrees) wrap an
// inner object of that class, or of the Swiss oblique Mercator for an azimuth of 90 degrees.

#include <memory>

#include "geodesy/projection_class.h"

namespace geodesy {
class HotineAzimuthDefinition;
}

class TGIS_CSProjHotineObliqueMercatorTwoPoint
    : public geodesy::ProjectionClass<TGIS_CSProjHotineObliqueMercatorTwoPoint> {
 public:
  TGIS_CSProjHotineObliqueMercatorTwoPoint(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Azimuth of the central line at the centre, and the centre's longitude (azimuth mode).
  double Q_alpha = 0;
  double Q_lamc = 0;
  // The two points of the central line (two-point mode).
  double Q_lam1 = 0;
  double Q_phi1 = 0;
  double Q_lam2 = 0;
  double Q_phi2 = 0;
  // Azimuth of the central line at the natural origin, and the constants A, B and E.
  double Q_gamma = 0;
  double Q_al = 0;
  double Q_bl = 0;
  double Q_el = 0;
  double Q_singam = 0;
  double Q_cosgam = 0;
  // Rotation from the skew to the output grid.
  double Q_sinrot = 0;
  double Q_cosrot = 1;
  // Skew coordinate u of the centre; 0 when coordinates are counted from the natural origin.
  double Q_u_0 = 0;
  bool Q_azi = false;
  bool fromNaturalOrigin = false;

  friend class geodesy::HotineAzimuthDefinition;
};

namespace geodesy {

// The centre-and-azimuth definitions: each preparation builds the inner projection afresh from
// this object's parameters and datum, and every point goes through it.
class HotineAzimuthDefinition : public TGIS_CSProjAbstract {
 public:
  HotineAzimuthDefinition(int _epsg, std::string_view _wkt, bool _fromNaturalOrigin);
  ~HotineAzimuthDefinition() override;
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  std::unique_ptr<TGIS_CSProjAbstract> Q_prj;

 private:
  // The point turned half round about the false origin.
  void TurnHalfRound(TGIS_Point3D& _coords) const;

  bool fromNaturalOrigin;
  bool reversed = false;
};

}  // namespace geodesy

// Coordinates counted from the centre.
class TGIS_CSProjHotineObliqueMercator
    : public geodesy::ProjectionClass<TGIS_CSProjHotineObliqueMercator,
                                      geodesy::HotineAzimuthDefinition> {
 public:
  TGIS_CSProjHotineObliqueMercator(int _epsg, std::string_view _wkt);
};

// Coordinates counted from the natural origin; an azimuth of 90 degrees is the Swiss oblique
// Mercator.
class TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin
    : public geodesy::ProjectionClass<TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin,
                                      geodesy::HotineAzimuthDefinition> {
 public:
  TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin(int _epsg, std::string_view _wkt);
};

// The azimuth is reduced to +90 degrees (positive) or -90 degrees (negative).
class TGIS_CSProjHotineObliqueMercatorAzimuthCenter
    : public geodesy::ProjectionClass<TGIS_CSProjHotineObliqueMercatorAzimuthCenter,
                                      TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin> {
 public:
  TGIS_CSProjHotineObliqueMercatorAzimuthCenter(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};
