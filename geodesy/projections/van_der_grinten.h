#pragma once

// The Van der Grinten world projections of the sphere: I with its cubic inverse; II, III and IV
// forward only.

#include "geodesy/projection_class.h"

class TGIS_CSProjVanDerGrinten_I : public geodesy::ProjectionClass<TGIS_CSProjVanDerGrinten_I> {
 public:
  TGIS_CSProjVanDerGrinten_I(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjVanDerGrinten_II : public geodesy::ProjectionClass<TGIS_CSProjVanDerGrinten_II> {
 public:
  TGIS_CSProjVanDerGrinten_II(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  // 0 for II, 1 for III.
  int Q_mode = 0;
};

class TGIS_CSProjVanDerGrinten_III
    : public geodesy::ProjectionClass<TGIS_CSProjVanDerGrinten_III, TGIS_CSProjVanDerGrinten_II> {
 public:
  TGIS_CSProjVanDerGrinten_III(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjVanDerGrinten_IV : public geodesy::ProjectionClass<TGIS_CSProjVanDerGrinten_IV> {
 public:
  TGIS_CSProjVanDerGrinten_IV(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
};
