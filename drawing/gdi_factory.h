#pragma once

#include <functional>
#include <memory>

#include "drawing/gdi_enums.h"
#include "drawing/gis_gdi.h"

// The makers of one back end's devices. A back end installs them once at start-up; the
// factories below route to them. Each maker builds a device as its back end defines it for that
// target.
struct TGIS_GdiBackEnd {
  // On a canvas the caller keeps; resolution = the canvas font's.
  std::function<std::unique_ptr<TGIS_GDI>(TCanvas*)> OnCanvas;
  // On a device context with a resolution; the device owns the canvas it makes.
  std::function<std::unique_ptr<TGIS_GDI>(HDC, int)> OnContext;
  // On a bitmap the caller keeps; nil: an owned 0 x 0 bitmap.
  std::function<std::unique_ptr<TGIS_GDI>(TBitmap*)> OnBitmap;
  // On a metafile's recording canvas.
  std::function<std::unique_ptr<TGIS_GDI>(TGIS_Metafile*)> OnMetafile;
  std::function<std::unique_ptr<TGIS_GDI>()> WithBitmap;
  std::function<std::unique_ptr<TGIS_GDI>()> Unbound;
};

// Installs (or, with empty makers, removes) the makers of a back end.
void GisRegisterGdiBackEnd(TGIS_GdiType _type, TGIS_GdiBackEnd _makers);

// New devices of the back end `_type`, owned by the caller; nullptr for a type that is neither
// gisGDI32 nor gisGDIPLUS, or whose back end is not installed.
std::unique_ptr<TGIS_GDI> GisCreateGDI(TGIS_GdiType _type, TCanvas* _canvas);
std::unique_ptr<TGIS_GDI> GisCreateGDI(TGIS_GdiType _type, HDC _dc, int _ppi);
std::unique_ptr<TGIS_GDI> GisCreateGDI(TGIS_GdiType _type, TBitmap* _bitmap);
std::unique_ptr<TGIS_GDI> GisCreateGDI(TGIS_GdiType _type, TGIS_Metafile* _metafile);
std::unique_ptr<TGIS_GDI> GisCreateGDIWithBitmap(TGIS_GdiType _type);
std::unique_ptr<TGIS_GDI> GisCreateGDIUnbound(TGIS_GdiType _type);
