/*
 * Declares one class per projection, each passing itself to the ProjectionClass base and supplying
 * its own forward formula. The five invertible ones also override the inverse and PrepareParams,
 * which narrows the valid extent; the forward-only ones leave both to the base. Apart from
 * Foucaut's two weights no class adds state, so projecting a point depends on nothing kept from an
 * earlier one.
 */
#pragma once

// More spherical world projections, most of them pseudocylindrical: Boggs eumorphic, Collignon,
// Craster parabolic, Fahey, Foucaut sinusoidal, Ginsburg VIII, Hatano's asymmetrical equal-area
// and Laskowski. Boggs, Ginsburg VIII and Laskowski are forward only.

#include "geodesy/projection_class.h"

class TGIS_CSProjBoggsEumorphic : public geodesy::ProjectionClass<TGIS_CSProjBoggsEumorphic> {
 public:
  TGIS_CSProjBoggsEumorphic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
};

class TGIS_CSProjCollignon : public geodesy::ProjectionClass<TGIS_CSProjCollignon> {
 public:
  TGIS_CSProjCollignon(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  // Called from the constructor as well, so it may rely only on what the base and SetTraits have
  // set up by then.
  void PrepareParams() override;
};

class TGIS_CSProjCrasterParabolic : public geodesy::ProjectionClass<TGIS_CSProjCrasterParabolic> {
 public:
  TGIS_CSProjCrasterParabolic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjFahey : public geodesy::ProjectionClass<TGIS_CSProjFahey> {
 public:
  TGIS_CSProjFahey(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjFoucautSinusoidal : public geodesy::ProjectionClass<TGIS_CSProjFoucautSinusoidal> {
 public:
  TGIS_CSProjFoucautSinusoidal(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Weights of the latitude and of its sine in the northing. They must add up to 1 to keep the
  // equator at true length, and Q_n above Q_n1 keeps the inverse's Newton slope positive.
  double Q_n = 0.75;
  double Q_n1 = 0.25;
};

class TGIS_CSProjGinsburg_VIII : public geodesy::ProjectionClass<TGIS_CSProjGinsburg_VIII> {
 public:
  TGIS_CSProjGinsburg_VIII(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
};

// The two hemispheres use different constants, so the map is not symmetric about the equator: the
// south pole's line is longer than the north's, about 0.75 against 0.67 of the equator.
class TGIS_CSProjHatano : public geodesy::ProjectionClass<TGIS_CSProjHatano> {
 public:
  TGIS_CSProjHatano(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjLaskowski : public geodesy::ProjectionClass<TGIS_CSProjLaskowski> {
 public:
  TGIS_CSProjLaskowski(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
};
