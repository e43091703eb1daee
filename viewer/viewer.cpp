/*
 * Sets up and tears down a viewer, answers how large its present drawing target is, and keeps its
 * paint settings, layer order and observers. Size questions start from FDevice; the cache and
 * transparent devices have no size of their own and pass the question on through FDeviceOld and
 * FDeviceNonTransparent. Several setters keep a second value in step or refuse a change at a bad
 * moment, so the fields behind them should not be written directly.
 */
#include "viewer/viewer.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "crs/coordinate_system.h"
#include "drawing/gis_metafile.h"
#include "foundation/code_page.h"
#include "styling/picture_hooks.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/project/hierarchy.h"
#include "viewer/project/ini_project.h"
#include "viewer/raster_writers.h"

TGIS_Viewer::TGIS_Viewer()
    : FCS(GisCSUnknownCoordinateSystem()),
      FLabelsReg(std::make_unique<TGIS_LabelsArea>(this)),
      FHierarchy(std::make_unique<TGIS_HierarchyManager>()) {
  FCharset = static_cast<uint8_t>(GisCodePageToCharset(FOutCodePage));
  FHierarchy->SetViewer(this);
  // Selections in the default colour (white) are filled with this pattern, made by the drawing
  // layer where a program draws (a tool that draws nothing links no picture decoding).
  if (const auto newPattern = styling::InstalledPictureHooks().NewSelectionPattern)
    FSelectionPattern = newPattern();
  // The editor is made last, when the members set above are ready for it. It may be null, so its
  // users here test it first.
  FEditor = viewer::NewEditor(*this);
}

// The default constructor has finished before this body runs, so if SetBitmap throws, the
// destructor still cleans up.
TGIS_Viewer::TGIS_Viewer(TBitmap* _bitmap) : TGIS_Viewer() {
  FDevice = gisDeviceBitmap;
  SetBitmap(_bitmap);
}

TGIS_Viewer::TGIS_Viewer(TGIS_Metafile* _metafile) : TGIS_Viewer() {
  FDevice = gisDeviceMetafile;
  FDeviceMetafile = _metafile;
  EnsureDevices();
}

// The order matters: observers are told while the layers and the editor still exist, then the
// callbacks are emptied so that freeing the layers cannot reach them. The loop over the layers
// ends because TakeFromList shortens the list each time.
TGIS_Viewer::~TGIS_Viewer() {
  uponDestroy = true;
  NotifySubscribers(0, nullptr);
  lstSubscribers.clear();
  OnExtentChange = nullptr;
  OnBusy = nullptr;
  OnLayerAdd = nullptr;
  OnLayerDelete = nullptr;
  // The editor goes before the layers: the shape it edits stays as edited.
  if (FEditor) {
    FEditor->EndEdit();
    FEditor->OnSnapPoint = nullptr;
    FEditor.reset();
  }
  // Top first, each out of the list before it is freed.
  while (!FItems.empty()) TakeFromList(FItems.back().get()).reset();
}

void TGIS_Viewer::SetEditor(const TGIS_Editor& _value) {
  if (FEditor) FEditor->Assign(_value);
}

void TGIS_Viewer::SetOnEditorSnapPoint(TGIS_EditorSnapPointEvent _handler) {
  FOnEditorSnapPoint = std::move(_handler);
  // Reads the member, as _handler was moved from above. Without an editor the handler is only
  // stored.
  if (FEditor) FEditor->OnSnapPoint = FOnEditorSnapPoint;
}

std::string TGIS_Viewer::Copyright() const { return "Corvaxa chart engine 1.0"; }

std::string TGIS_Viewer::FileCopyrights() const {
  std::string result;
  for (const auto& layer : FItems) GisAppendFileCopyright(result, *layer);
  return result;
}

// Both devices are tested because a print drawn through the cache has the cache as FDevice and the
// printer's context as FDeviceOld.
bool TGIS_Viewer::InScreenContext() const {
  return FDevice != gisDeviceDC && FDeviceOld != gisDeviceDC;
}

bool TGIS_Viewer::IsEmpty() const { return FItems.empty() || GisIsEmptyExtent(FExtent); }

// Does nothing unless the order holds exactly the listed layers. The size test must come first,
// since is_permutation is given no end for the second list; the permutation test ensures that the
// search below finds an owner for each layer.
void TGIS_Viewer::ReorderItems(const std::vector<TGIS_LayerAbstract*>& _order) {
  const std::vector<TGIS_LayerAbstract*> listed = Items();
  if (_order.size() != listed.size()) return;
  if (!std::is_permutation(_order.begin(), _order.end(), listed.begin())) return;
  std::vector<std::unique_ptr<TGIS_LayerAbstract>> reordered;
  reordered.reserve(FItems.size());
  for (TGIS_LayerAbstract* layer : _order) {
    const auto owned = std::find_if(FItems.begin(), FItems.end(),
                                    [layer](const auto& _item) { return _item.get() == layer; });
    reordered.push_back(std::move(*owned));
  }
  FItems = std::move(reordered);
}

void TGIS_Viewer::SetCenter(const TGIS_Point& _value) {
  FCenter = _value;
  Reposition();
}

int32_t TGIS_Viewer::ClientWidthFor(TGIS_Device _device) const {
  switch (_device) {
    case gisDeviceWindow:
      return WindowClientSize().cx;
    case gisDeviceDC:
      return printSize.X;
    case gisDeviceGhost:
    case gisDeviceGhostLabel:
    case gisDeviceGhostChart:
      return _device == FDeviceOld ? 0 : ClientWidthFor(FDeviceOld);
    case gisDeviceTransparent:
      return _device == FDeviceNonTransparent ? 0 : ClientWidthFor(FDeviceNonTransparent);
    case gisDeviceBigImage:
      return FDeviceBigImage != nullptr ? FDeviceBigImage->Width() : 0;
    case gisDeviceBitmap:
      return FDeviceBitmap ? FDeviceBitmap->BitmapWidth() : 0;
    case gisDeviceMetafile:
      return FDeviceMetafile != nullptr && FDeviceMetafile->Metafile() != nullptr
                 ? FDeviceMetafile->Width()
                 : 0;
    default:
      return 0;
  }
}

// Mirrors ClientWidthFor; a device kind added to one needs its case in the other.
int32_t TGIS_Viewer::ClientHeightFor(TGIS_Device _device) const {
  switch (_device) {
    case gisDeviceWindow:
      return WindowClientSize().cy;
    case gisDeviceDC:
      return printSize.Y;
    case gisDeviceGhost:
    case gisDeviceGhostLabel:
    case gisDeviceGhostChart:
      return _device == FDeviceOld ? 0 : ClientHeightFor(FDeviceOld);
    case gisDeviceTransparent:
      return _device == FDeviceNonTransparent ? 0 : ClientHeightFor(FDeviceNonTransparent);
    case gisDeviceBigImage:
      return FDeviceBigImage != nullptr ? FDeviceBigImage->Height() : 0;
    case gisDeviceBitmap:
      return FDeviceBitmap ? FDeviceBitmap->BitmapHeight() : 0;
    case gisDeviceMetafile:
      return FDeviceMetafile != nullptr && FDeviceMetafile->Metafile() != nullptr
                 ? FDeviceMetafile->Height()
                 : 0;
    default:
      return 0;
  }
}

int32_t TGIS_Viewer::ClientWidth() const { return ClientWidthFor(FDevice); }
int32_t TGIS_Viewer::ClientHeight() const { return ClientHeightFor(FDevice); }

// A call during a paint or busy work is dropped without an error; read GDIType back to learn
// whether it took effect.
void TGIS_Viewer::SetGDIType(TGIS_GdiType _value) {
  if (InPaint() || IsBusy()) return;
  FGdiType = _value;
}

// The shift counts only for a device context: size 600 x 400 with shift (50, 30) gives {50, 30,
// 650, 430}, or {0, 0, 600, 400} without it.
TRect TGIS_Viewer::GetClipRect(bool _withShift) const {
  if (FDevice == gisDeviceDC) {
    if (_withShift)
      return {printShift.X, printShift.Y, printShift.X + printSize.X, printShift.Y + printSize.Y};
    return {0, 0, printSize.X, printSize.Y};
  }
  // The window and a caller's bitmap or metafile clip to their own size, the client size. An
  // exported picture is painted a tile at a time: the cache holds one tile.
  const bool ghost = FDevice == gisDeviceGhost ||
                     (FDevice == gisDeviceTransparent && FDeviceNonTransparent == gisDeviceGhost);
  // The client size would be that of the whole exported picture: with a picture 4000 wide and a
  // cache 512 wide, the clip must be 512 wide.
  if (ghost && FDeviceOld == gisDeviceBigImage && FGhostDevice)
    return {0, 0, FGhostDevice->BitmapWidth(), FGhostDevice->BitmapHeight()};
  return {0, 0, ClientWidth(), ClientHeight()};
}

void TGIS_Viewer::SetOutCodePage(int32_t _value) {
  if (_value == FOutCodePage) return;
  FOutCodePage = _value;
  FCharset = static_cast<uint8_t>(GisCodePageToCharset(_value));
}

// After a call to this setter or SetFullPaint, incremental painting is on only together with full
// painting. The two call each other only for opposite values, so the calls end after one step.
void TGIS_Viewer::SetIncrementalPaint(bool _value) {
  if (_value) SetFullPaint(true);
  FIncrementalPaint = _value;
}

void TGIS_Viewer::SetFullPaint(bool _value) {
  if (!_value) SetIncrementalPaint(false);
  FFullPaint = _value;
}

void TGIS_Viewer::SetColor(uint32_t _value) {
  if (uponDestroy || _value == FColor) return;
  FColor = _value;
  Update();
}

// Takes the control's colour for false as well as true. Without a control that is FColor itself,
// so SetColor returns without a repaint.
void TGIS_Viewer::SetParentColor(bool _value) {
  FParentColor = _value;
  SetColor(ControlColor());
}

// Reads false while printing, whatever was set, also when the print goes through the cache.
bool TGIS_Viewer::RestrictedDrag() const {
  return FRestrictedDrag && FDevice != gisDeviceDC && FDeviceOld != gisDeviceDC;
}

void TGIS_Viewer::SetSelectionTransparency(int32_t _value) {
  FSelectionTransparency = std::clamp(_value, 0, 100);
}

void TGIS_Viewer::SetPrinterTileSize(int32_t _value) {
  FPrinterTileSize = std::clamp(_value, 128, 8192);
}

// Keeps a bare pointer, so an observer must unsubscribe before it is freed. A second subscription
// is ignored, so each event reaches it once.
void TGIS_Viewer::Subscribe(IGIS_Subscribe* _observer) {
  if (!_observer) return;
  if (std::find(lstSubscribers.begin(), lstSubscribers.end(), _observer) != lstSubscribers.end())
    return;
  lstSubscribers.push_back(_observer);
}

void TGIS_Viewer::UnSubscribe(IGIS_Subscribe* _observer) {
  lstSubscribers.erase(std::remove(lstSubscribers.begin(), lstSubscribers.end(), _observer),
                       lstSubscribers.end());
}

void TGIS_Viewer::NotifySubscribers(int32_t _event, void* _context) {
  // An observer may unsubscribe while it is told.
  const std::vector<IGIS_Subscribe*> observers = lstSubscribers;
  // The round runs over the copy: an observer removed meanwhile is still called and must outlive
  // the round, and one added waits for the next event.
  for (IGIS_Subscribe* observer : observers) observer->SubscribedEvent(this, _event, _context);
}

// The cast wraps after 2^32 ms, about 49.7 days. Unsigned subtraction still gives the right
// interval across the wrap: 5 - 4294967290 is 11.
uint32_t TGIS_Viewer::TickCount() const {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
