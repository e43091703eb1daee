#pragma once

#include <memory>

#include "styling/params_section.h"

class TGIS_ParamsPixel;

// A styling section of a raster layer: the section values and the pixel parameters, made on
// first use.
class TGIS_ParamsSectionPixel : public TGIS_ParamsSection {
 public:
  TGIS_ParamsSectionPixel();
  ~TGIS_ParamsSectionPixel() override;

  TGIS_ParamsPixel& Pixel();

  void Assign(const TGIS_ParamsAbstract* _source) override;
  void LoadFromIni(TGIS_Ini& _ini) override;
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;

 private:
  std::unique_ptr<TGIS_ParamsPixel> FPixel;
};
