/*
 * Keeps a process-wide table of maker functions, one entry per back end, and builds devices
 * through it. Each factory picks a maker by member pointer and passes its arguments to Make, which
 * copies the entry under the lock and calls the maker after releasing it. A back end must be
 * registered before its devices are asked for.
 */
#include "drawing/gdi_factory.h"

#include <array>
#include <mutex>
#include <optional>

namespace {

struct BackEnds {
  std::mutex lock;
  // Indexed by the numeric value of the type, so gisGDI32 and gisGDIPLUS have to be 0 and 1.
  std::array<TGIS_GdiBackEnd, 2> makers;
};

// A local static is built on first use, so a back end can register even while other globals are
// still being initialised.
BackEnds& Registry() {
  static BackEnds registry;
  return registry;
}

// A copy of the makers of a known type, taken under the lock.
std::optional<TGIS_GdiBackEnd> MakersOf(TGIS_GdiType type) {
  if (type != gisGDI32 && type != gisGDIPLUS) return std::nullopt;
  BackEnds& registry = Registry();
  std::lock_guard guard(registry.lock);
  return registry.makers[static_cast<std::size_t>(type)];
}

template <class Maker, class... Args>
std::unique_ptr<TGIS_GDI> Make(TGIS_GdiType type, Maker TGIS_GdiBackEnd::*maker, Args... args) {
  const std::optional<TGIS_GdiBackEnd> makers = MakersOf(type);
  // Calling an empty std::function would throw, so a maker that is not installed gives nullptr
  // instead.
  if (!makers || !((*makers).*maker)) return nullptr;
  return ((*makers).*maker)(args...);
}

}  // namespace

void GisRegisterGdiBackEnd(TGIS_GdiType _type, TGIS_GdiBackEnd _makers) {
  if (_type != gisGDI32 && _type != gisGDIPLUS) return;
  BackEnds& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.makers[static_cast<std::size_t>(_type)] = std::move(_makers);
}

std::unique_ptr<TGIS_GDI> GisCreateGDI(TGIS_GdiType _type, TCanvas* _canvas) {
  return Make(_type, &TGIS_GdiBackEnd::OnCanvas, _canvas);
}

std::unique_ptr<TGIS_GDI> GisCreateGDI(TGIS_GdiType _type, HDC _dc, int _ppi) {
  return Make(_type, &TGIS_GdiBackEnd::OnContext, _dc, _ppi);
}

std::unique_ptr<TGIS_GDI> GisCreateGDI(TGIS_GdiType _type, TBitmap* _bitmap) {
  return Make(_type, &TGIS_GdiBackEnd::OnBitmap, _bitmap);
}

std::unique_ptr<TGIS_GDI> GisCreateGDI(TGIS_GdiType _type, TGIS_Metafile* _metafile) {
  return Make(_type, &TGIS_GdiBackEnd::OnMetafile, _metafile);
}

std::unique_ptr<TGIS_GDI> GisCreateGDIWithBitmap(TGIS_GdiType _type) {
  return Make(_type, &TGIS_GdiBackEnd::WithBitmap);
}

std::unique_ptr<TGIS_GDI> GisCreateGDIUnbound(TGIS_GdiType _type) {
  return Make(_type, &TGIS_GdiBackEnd::Unbound);
}
