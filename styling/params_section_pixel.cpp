/*
 * Extends the base section with a pixel parameter object, built on first request and tied to the
 * section as its parent, and makes copying, loading and saving cover both parts.
 */
#include "styling/params_section_pixel.h"

#include "styling/params_pixel.h"
#include "styling/style_readers.h"

TGIS_ParamsSectionPixel::TGIS_ParamsSectionPixel() = default;
TGIS_ParamsSectionPixel::~TGIS_ParamsSectionPixel() = default;

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsSectionPixel::CreateNew() const {
  return std::make_unique<TGIS_ParamsSectionPixel>();
}

TGIS_ParamsPixel& TGIS_ParamsSectionPixel::Pixel() {
  if (!FPixel) {
    FPixel = std::make_unique<TGIS_ParamsPixel>();
    FPixel->SetParent(this);
  }
  return *FPixel;
}

void TGIS_ParamsSectionPixel::Assign(const TGIS_ParamsAbstract* _source) {
  // A source that never made its pixel object passes nil on; a source of another class leaves the
  // pixel values alone.
  if (const auto* source = dynamic_cast<const TGIS_ParamsSectionPixel*>(_source))
    Pixel().Assign(source->FPixel.get());
  TGIS_ParamsSection::Assign(_source);
}

void TGIS_ParamsSectionPixel::LoadFromIni(TGIS_Ini& _ini) {
  RunLoadingPass(_ini, [&] {
    TGIS_ParamsSection::LoadFromIni(_ini);
    Pixel().LoadFromIni(_ini);
  });
}

void TGIS_ParamsSectionPixel::SaveToIni(TGIS_Ini& _ini) {
  TGIS_ParamsSection::SaveToIni(_ini);
  Pixel().SaveToIni(_ini);
}
