#include <cmath>
#include <optional>

#include "drawing/gdi_factory.h"
#include "drawing/gis_font.h"
#include "drawing/gis_metafile.h"
#include "viewer/viewer.h"

namespace {

// The largest picture PrintBmp and PrintWmf make: a side and an area beyond these is refused.
constexpr int kMaxPictureSide = 32767;
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 28;
// A scale below this is no scale to impose.
constexpr double kNoScale = 1e-10;

// The picture size for the visible extent: a side of 0 derived from the extent's proportions
// (both 0: `_client_height` tall). Nothing when a side cannot be derived or the size is too large.
std::optional<TSize> PictureSize(int _width, int _height, const TGIS_Extent& _extent,
                                 int _client_height) {
  const double ew = _extent.XMax - _extent.XMin;
  const double eh = _extent.YMax - _extent.YMin;
  double w = _width;
  double h = _height;
  if (w == 0 && h == 0) h = _client_height;
  if (w == 0 || h == 0) {
    if (!(ew > 0) || !(eh > 0)) return std::nullopt;
    if (w == 0) w = std::nearbyint(ew / eh * h);
    if (h == 0) h = std::nearbyint(eh / ew * w);
  }
  if (!(w >= 1 && h >= 1 && w <= kMaxPictureSide && h <= kMaxPictureSide) ||
      w * h > static_cast<double>(kMaxPicturePixels)) {
    return std::nullopt;
  }
  return TSize{static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

}  // namespace

TGIS_Viewer::PaintState TGIS_Viewer::SavePaintState() const {
  return {FDevice, FDCCanvas,  FCenter,         FViewport,     FZoom, printShift,
          printSize, FPixelsPerInch, oldGhostExtent};
}

void TGIS_Viewer::RestorePaintState(const PaintState& _state) {
  FDevice = _state.Device;
  FDCCanvas = _state.DCCanvas;
  FCenter = _state.Center;
  FViewport = _state.Viewport;
  FZoom = _state.Zoom;
  printShift = _state.PrintShift;
  printSize = _state.PrintSize;
  FPixelsPerInch = _state.PixelsPerInch;
  // A cache that the output drew its tiles into stays forgotten.
  if (!GisIsEmptyExtent(oldGhostExtent)) oldGhostExtent = _state.GhostExtent;
}

void TGIS_Viewer::PrintDC(HDC _dc, int _dpi, const TRect& _rect, const TGIS_Extent& _extent,
                          double& _scale) {
  if (_dc == nullptr) return;
  EnsureDevices();
  const std::unique_ptr<TGIS_GDI> device = GisCreateGDI(FGdiType, _dc, _dpi);
  if (device) PrintDC(device.get(), _rect, _extent, _scale);
}

void TGIS_Viewer::PrintDC(TGIS_GDI* _device, const TRect& _rect, const TGIS_Extent& _extent,
                          double& _scale) {
  if (_device == nullptr) return;
  std::optional<PaintState> state;
  if (!bPaintTexture) state = SavePaintState();
  const TGIS_Device device = FDevice;
  TGIS_GDI* const dcCanvas = FDCCanvas;
  FDCCanvas = _device;
  FDevice = gisDeviceDC;
  printSize = {_rect.Right - _rect.Left, _rect.Bottom - _rect.Top};
  // Sizes in twips are drawn at the device's resolution.
  FPixelsPerInch = _device->Font()->PixelsPerInch();
  try {
    SetVisibleExtent(_extent);
    if (_scale > kNoScale) SetScaleAsFloat(_scale);
    FLabelsReg->Reset();
    printShift = {_rect.Left, _rect.Top};
    const bool assigned = _device->AssignCanvasEx();
    _device->SetClip(_rect);
    struct Release {
      TGIS_GDI* device;
      bool assigned;
      ~Release() {
        device->ResetClip();
        device->ReleaseCanvas(assigned);
      }
    } release{_device, assigned};
    PaintFull();
    _scale = ScaleAsFloat();
  } catch (const std::exception& _error) {
    ReportPaintError("", _error);
  }
  FDevice = device;
  FDCCanvas = dcCanvas;
  if (state) RestorePaintState(*state);
}

void TGIS_Viewer::PrintRect(TGIS_GDI* _device, const TRect& _rect, const TGIS_Extent& _extent,
                            double& _scale) {
  PrintDC(_device, _rect, _extent, _scale);
}

void TGIS_Viewer::PrintDCTexture(HDC _dc, int _dpi, const TRect& _rect, const TGIS_Extent& _extent,
                                 double& _scale) {
  const bool saved = std::exchange(bPaintTexture, true);
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{bPaintTexture, saved};
  PrintDC(_dc, _dpi, _rect, _extent, _scale);
}

void TGIS_Viewer::PrintDCTexture(TGIS_GDI* _device, const TRect& _rect, const TGIS_Extent& _extent,
                                 double& _scale) {
  const bool saved = std::exchange(bPaintTexture, true);
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{bPaintTexture, saved};
  PrintDC(_device, _rect, _extent, _scale);
}

void TGIS_Viewer::PrintBmp(TBitmap* _bitmap) {
  if (_bitmap == nullptr) return;
  const TGIS_Extent extent = VisibleExtent();
  const std::optional<TSize> size =
      PictureSize(_bitmap->Width(), _bitmap->Height(), extent, ClientHeight());
  if (!size) return;
  _bitmap->SetSize(size->cx, size->cy);
  TCanvas& canvas = _bitmap->GetCanvas();
  canvas.Lock();
  struct Unlock {
    TCanvas& canvas;
    ~Unlock() { canvas.Unlock(); }
  } unlock{canvas};
  double scale = 0;
  // The paint state PrintDC puts back leaves the visible extent as it was.
  PrintDC(&canvas.Handle(), canvas.FontPixelsPerInch(), TRect{0, 0, size->cx, size->cy}, extent,
          scale);
}

void TGIS_Viewer::PrintWmf(TGIS_Metafile* _metafile) {
  if (_metafile == nullptr || _metafile->Metafile() == nullptr) return;
  const TGIS_Extent extent = VisibleExtent();
  const std::optional<TSize> size =
      PictureSize(_metafile->Width(), _metafile->Height(), extent, ClientHeight());
  if (!size) return;
  _metafile->SetWidth(size->cx);
  _metafile->SetHeight(size->cy);
  _metafile->CreateCanvas(nullptr);
  struct Post {
    TGIS_Metafile& metafile;
    ~Post() { metafile.PostCanvas(); }
  } post{*_metafile};
  if (_metafile->Canvas() == nullptr) return;
  // A device on the metafile itself: a second device context on the recording could not record.
  EnsureDevices();
  const std::unique_ptr<TGIS_GDI> device = GisCreateGDI(FGdiType, _metafile);
  double scale = 0;
  if (device) PrintDC(device.get(), TRect{0, 0, size->cx, size->cy}, extent, scale);
}

void TGIS_Viewer::PrintClipboard() {
  TGIS_Metafile metafile;
  PrintWmf(&metafile);
  if (metafile.Width() <= 0 || metafile.Height() <= 0 || metafile.Metafile() == nullptr) return;
  // The recording goes as EMF, with its picture beside it for programs that only paste images.
  metafile.SaveToClipboardFormat();
}
