#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "drawing/gis_gdi.h"
#include "drawing/label_viewer.h"
#include "drawing/labels_area.h"
#include "foundation/pixel_capabilities.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"
#include "platform/gdi/screen_geometry.h"
#include "viewer/editor.h"
#include "viewer/viewer_subscribe.h"

class EGIS_PaintException;
class TGIS_CSCoordinateSystem;
class TGIS_HierarchyManager;
class TGIS_Ini;
class TGIS_IniProject;
class TGIS_LayerAbstract;
class TGIS_Metafile;
class TGIS_Printer;
class TGIS_Shape;
namespace project {
class MemberFolders;
}
namespace viewer {
class RasterWriter;
}

enum TGIS_DrawMode { gisDrawAll, gisDrawAllExceptTop, gisDrawTop };

using TGIS_NotifyEvent = std::function<void(void* _sender)>;
// Before and after a print, with the printer printed on.
using TGIS_PrintEvent = std::function<void(void* _sender, TGIS_Printer* _printer)>;
// One page of a print; `_lastPage` (true on entry) false asks for another page.
using TGIS_PrintPageEvent =
    std::function<void(void* _sender, TGIS_Printer* _printer, bool& _lastPage)>;

// The map viewer without its window: the ordered layers (index 0 at the bottom) and the view
// state (extent, zoom, viewport, centre, rotation, coordinate system), the lock counter that
// batches repaints and the busy protocol that reports long work. The window control derives from
// it and fills the hooks through which the viewer reaches a window (client size, repaint
// requests, the screen cursor, the key queue).
class TGIS_Viewer : public TGIS_LabelViewer {
 public:
  // The zoom that means no view was set yet (1 + pi/1000).
  static constexpr double kNoViewZoom = 1.0031415926535898;
  static constexpr double kMaxZoom = 1e10;

  TGIS_Viewer();
  // A viewer that paints onto a caller's bitmap; the bitmap stays the caller's.
  explicit TGIS_Viewer(TBitmap* _bitmap);
  // A viewer that records into a caller's metafile; the metafile stays the caller's, who
  // completes each recording by closing its canvas (PostCanvas).
  explicit TGIS_Viewer(TGIS_Metafile* _metafile);
  // Observers hear event 0 before anything is freed; every layer still listed is freed.
  ~TGIS_Viewer() override;

  TGIS_Viewer(const TGIS_Viewer&) = delete;
  TGIS_Viewer& operator=(const TGIS_Viewer&) = delete;

  // Banner and state.
  std::string Copyright() const;
  // The banner cannot be replaced.
  void SetCopyright(const std::string&) {}
  std::string FileCopyrights() const;
  bool InPaint() const { return FInPaint > 0; }
  bool InScreenContext() const;
  bool IsEmpty() const;
  bool IsModified() const { return FIsModified; }
  void SetIsModified(bool _value) { FIsModified = _value; }

  // Layers, bottom first. The viewer owns its layers: a layer leaves the list when the viewer
  // frees it (Delete, closing, destruction), or when an added layer cannot open.
  std::vector<TGIS_LayerAbstract*> Items() const;
  // Appends the layer on top. Raises "0080 ..." when a layer of that name is listed already.
  TGIS_LayerAbstract* Add(std::unique_ptr<TGIS_LayerAbstract> _layer);
  // The listed layer of that name, letter case ignored; nil when none.
  TGIS_LayerAbstract* Get(const std::string& _name) const;
  // Keeps the lookup by name in step when a layer of this viewer was renamed from `_oldName`.
  void LayerRenamed(TGIS_LayerAbstract& _layer, const std::string& _oldName);
  // Frees the layer of that name; nothing when none.
  void Delete(const std::string& _name);
  // Forgets a layer that is being freed while still listed (its destructor calls it); the list
  // no longer owns it.
  void RemoveFromList(TGIS_LayerAbstract* _layer);
  // Replaces the order of the listed layers by `_order` (the same layers).
  void ReorderItems(const std::vector<TGIS_LayerAbstract*>& _order);

  // Lock counter: while locked, invalidations are collected and the last Unlock repaints them.
  void Lock();
  void Unlock();
  // Unlock that drops what was collected instead of repainting it.
  void UnlockSilent();
  bool IsLocked() const { return FLocked.Level > 0; }
  int32_t LockLevel() const { return FLocked.Level; }

  // Busy protocol.
  void BusyPrepare(void* _sender, const std::string& _text);
  void BusyShake(void* _sender, int64_t _pos, int64_t _end, bool& _abort);
  void BusyRelease(void* _sender);
  int32_t GetBusyMode() const;
  std::string BusyText() const;
  int32_t BusyLevel() const { return static_cast<int32_t>(FBusyText.size()); }
  bool IsBusy() const { return !FBusyText.empty(); }
  void HourglassPrepare();
  void HourglassRelease();
  bool HourglassShake();
  bool HourglassShakeEx();
  void Interrupt();
  bool InterruptByEsc() const { return FInterruptByEsc; }
  void SetInterruptByEsc(bool _value) { FInterruptByEsc = _value; }

  // Zoom and scale.
  double Zoom() const override { return FZoom; }
  void SetZoom(double _value);
  double ZoomEx() const;
  void SetZoomEx(double _value);
  double ScaleAsFloat() const;
  void SetScaleAsFloat(double _value);
  double Scale() const { return ScaleAsFloat(); }
  void SetScale(double _value) { SetScaleAsFloat(_value); }
  std::string ScaleAsText() const;
  void SetScaleAsText(const std::string& _value);
  double TemporaryScaleInternal() const { return FTemporaryScaleInternal; }
  void SetTemporaryScaleInternal(double _value) { FTemporaryScaleInternal = _value; }

  // Centre, size, devices.
  const TGIS_Point& Center() const { return FCenter; }
  void SetCenter(const TGIS_Point& _value);
  void SetCenterPtg(const TGIS_Point& _value) { FCenter = _value; }
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  // The window's client size as the window control reports it (headless viewers set it).
  void SetWindowClientSize(TSize _size) { FWindowClientSize = _size; }
  TGIS_Device Device() const { return FDevice; }
  TGIS_Device DeviceOld() const { return FDeviceOld; }
  TGIS_GdiType GDIType() const { return FGdiType; }
  void SetGDIType(TGIS_GdiType _value);
  TRect GetClipRect() const { return GetClipRect(true); }
  TRect GetClipRect(bool _withShift) const;
  // The resolution of the present drawing device, in pixels per inch.
  virtual int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t _value) { FPixelsPerInch = _value; }

  // Code pages.
  int32_t CodePage() const { return FCodePage; }
  void SetCodePage(int32_t _value) { FCodePage = _value; }
  int32_t OutCodePage() const { return FOutCodePage; }
  void SetOutCodePage(int32_t _value);
  uint8_t Charset() const { return FCharset; }
  // The character set follows OutCodePage.
  void SetCharset(uint8_t) {}

  // Paint switches and colours.
  bool CachedPaint() const { return FCachedPaint; }
  void SetCachedPaint(bool _value) { FCachedPaint = _value; }
  // While on, a long paint through the cache shows nothing of itself before it ends.
  bool OldCachedPaint() const { return FOldCachedPaint; }
  bool IncrementalPaint() const { return FIncrementalPaint; }
  void SetIncrementalPaint(bool _value);
  bool FullPaint() const override { return FFullPaint; }
  void SetFullPaint(bool _value);
  bool InIncrementalPaint() const override { return FInIncrementalPaint; }
  // Not 0 while a draw keeps chart and label caches (labels are composed on top from them).
  int32_t ChartLabelCache() const { return FChartLabelCache; }
  // A layer drawing other layers outside the viewer's draw keeps a cache of its own meanwhile.
  void SetChartLabelCache(int32_t _value) { FChartLabelCache = _value; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t _value);
  // Whether the colour is the one the control inherits; setting it takes the control's colour.
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool _value);
  bool RestrictedDrag() const;
  void SetRestrictedDrag(bool _value) { FRestrictedDrag = _value; }
  bool UseRTree() const { return FUseRTree; }
  void SetUseRTree(bool _value) { FUseRTree = _value; }
  TGIS_MultiUser MultiUserMode() const { return FMultiUserMode; }
  void SetMultiUserMode(TGIS_MultiUser _value) { FMultiUserMode = _value; }
  TGIS_DrawMode DrawMode() const { return FDrawMode; }

  // Selection and printing settings.
  int32_t SelectionWidth() const { return FSelectionWidth; }
  void SetSelectionWidth(int32_t _value) { FSelectionWidth = _value; }
  bool SelectionOutlineOnly() const { return FSelectionOutlineOnly; }
  void SetSelectionOutlineOnly(bool _value) { FSelectionOutlineOnly = _value; }
  uint32_t SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(uint32_t _value) { FSelectionColor = _value; }
  int32_t SelectionTransparency() const { return FSelectionTransparency; }
  void SetSelectionTransparency(int32_t _value);
  int32_t PrinterTileSize() const { return FPrinterTileSize; }
  void SetPrinterTileSize(int32_t _value);
  // Printing into a document file: its tiles are wider than a printer's (3600 pixels), as a
  // document holds big bitmaps without the spooler's limits.
  bool PdfPrint() const { return pdfPrint; }
  void SetPdfPrint(bool _value) { pdfPrint = _value; }
  // A texture for the 3D view is being drawn (PrintDCTexture).
  bool PaintsTexture() const { return bPaintTexture; }

  // Extents.
  const TGIS_Extent& Extent() const { return FExtent; }
  TGIS_Extent BigExtent() const;
  int32_t BigExtentMargin() const { return FBigExtentMargin; }
  void SetBigExtentMargin(int32_t _value);
  const TGIS_Extent& RestrictedExtent() const { return FRestrictedExtent; }
  void SetRestrictedExtent(const TGIS_Extent& _value);
  TGIS_Extent GetScreenExtent() const;
  TGIS_Extent TileExtent() const;
  TGIS_Extent VisibleExtent() const override;
  void SetVisibleExtent(const TGIS_Extent& _value);

  // Rotation.
  double RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(double _value);
  const TGIS_Point& RotationPoint() const { return FRotationPoint; }
  void SetRotationPoint(const TGIS_Point& _value);

  // Coordinate system: never nil (the unknown system stands for none).
  TGIS_CSCoordinateSystem* CS() const { return FCS; }
  // Raises "0206 ..." after falling back to the full extent when the visible extent cannot be
  // carried into the new system.
  void SetCS(TGIS_CSCoordinateSystem* _value);
  void SetCSByWKT(const std::string& _wkt);
  void SetCSByEPSG(int32_t _epsg);
  void SetCSByWKTFile(const std::string& _path);

  // Mapping between map units and pixels (the rotation is not applied).
  TPoint MapToScreen(const TGIS_Point& _ptg) const;
  TPoint MapToScreen3D(const TGIS_Point3D& _ptg) const;
  TGIS_Point ScreenToMap(const TPoint& _pt) const;
  TGIS_Point3D ScreenToMap3D(const TPoint& _pt) const;
  TGIS_Point MapToScreenEx(const TGIS_Point& _ptg) const;
  TGIS_Point ScreenToMapEx(const TGIS_Point& _pt) const;
  TRect MapToScreenRect(const TGIS_Extent& _extent) const;
  TGIS_Extent ScreenToMapRect(const TRect& _rect) const;
  int32_t PixelsToTwips(int32_t _size) const;
  // The engine's encoded size in pixels: twips, real-world twips (1e9 and above) or pixels
  // (negative); never negative.
  int32_t TwipsToPixels(int32_t _size) const;

  // Rotation of points and extents about the rotation point.
  TGIS_Point RotatedPoint(const TGIS_Point& _ptg) const;
  TGIS_Point UnrotatedPoint(const TGIS_Point& _ptg) const;
  TGIS_Point3D RotatedPoint3D(const TGIS_Point3D& _ptg) const;
  TGIS_Point3D UnrotatedPoint3D(const TGIS_Point3D& _ptg) const;
  TGIS_Extent RotatedExtent(const TGIS_Extent& _extent) const;
  TGIS_Extent UnrotatedExtent(const TGIS_Extent& _extent) const;

  // Navigation.
  const TGIS_Point& Viewport() const { return FViewport; }
  const TPoint& ViewportOffset() const { return FViewportOffset; }
  void SetViewportOffset(const TPoint& _value) { FViewportOffset = _value; }
  const TPoint& PrintShift() const { return printShift; }
  virtual void MoveViewport(int32_t& _dx, int32_t& _dy);
  void MoveViewportEx(double& _dx, double& _dy);
  void SetViewport(double _x, double _y);
  void CenterViewport(const TGIS_Point& _ptg);
  virtual void Reposition();
  void RecalcExtent();
  virtual void Invalidate();
  void InvalidateExtent(const TGIS_Extent& _extent) { InvalidateExtent(_extent, true); }
  void InvalidateExtent(const TGIS_Extent& _extent, bool _full);
  double FullExtentZoom() const;
  virtual void FullExtent();
  // Repaints now: forgets the labels and the cached picture and asks the window to repaint.
  virtual void Update();
  TGIS_Shape* Locate(const TGIS_Point& _ptg, double _prec) { return Locate(_ptg, _prec, true); }
  TGIS_Shape* Locate(const TGIS_Point& _ptg, double _prec, bool _visible);

  // The project file holding the layers' sections, nil when no project is open.
  virtual TGIS_Ini* ProjectFile() const;
  // Selects the layer's section of the project file; whether the section exists.
  virtual bool SelectProjectLayerSection(const TGIS_LayerAbstract& _layer);
  // Binds the drawing device to its target for calls outside the paint cycle; the answer goes
  // back to ReleaseCanvas.
  virtual bool AssignCanvasEx();
  virtual void ReleaseCanvas(bool _assigned);

  // The extent of the whole present drawing (set while a paint runs).
  const TGIS_Extent& FullDrawExtent() const { return fullDrawExtent; }

  // Observers.
  void Subscribe(IGIS_Subscribe* _observer);
  void UnSubscribe(IGIS_Subscribe* _observer);
  void NotifySubscribers(int32_t _event, void* _context);

  TGIS_LabelsArea& LabelsReg() { return *FLabelsReg; }

  // The drawing device of the present device kind; nil for a kind that has no device here.
  virtual TGIS_GDI* Canvas() const;
  // The platform canvas of the same choice: the window's, the present device's, the metafile's.
  TCanvas* VclCanvas() const;
  // The picture of the off-screen cache.
  TBitmap* DeviceGhost();
  // The caller's bitmap painted on by the bitmap device; nil when there is none.
  TBitmap* GetBitmap() const;
  // Paints from now on onto `_bitmap`, kept by the caller; nil drops the bitmap device. Ignored
  // while painting, which draws through the present device.
  void SetBitmap(TBitmap* _bitmap);

  // Scratch space of a redraw: screen points, points per part and one byte per ring (1 = draw).
  // Every shape reuses them; their contents hold only until the next shape prepares its own.
  std::vector<TPoint> DrawBuf;
  std::vector<int32_t> PartsBuf;
  std::vector<uint8_t> HolesBuf;

  // Drawing pipeline.
  // A whole paint of the window through the off-screen cache; nothing when already painting.
  void PaintFull();
  // A paint of only the layers that take part in incremental painting.
  void PaintMinimum();
  // Draws the layers bottom up into the present device, with their charts, labels and selection.
  void Draw();
  // The editor's current shape draws its editing marks (through its layer) on the present
  // device; a failure is reported as the layer's.
  void DrawEditedShape();
  // Hands a layer's failure to OnPaintException, wrapped in an EGIS_PaintException.
  void ReportPaintError(const std::string& _layer, const std::exception& _error);
  // The picture tiled as background (moving with the map); nil: the colour fills it.
  TBitmap* TilePicture() const { return FTilePicture.get(); }
  virtual void SetTilePicture(std::unique_ptr<TBitmap> _picture) {
    FTilePicture = std::move(_picture);
  }
  // The off-screen picture of the window: what the last window paint left there.
  TBitmap& WindowPicture() { return *FWindowPicture; }

  // Paint devices.
  int32_t LockTransparent(int32_t _factorA) { return LockTransparent(_factorA, 0); }
  int32_t LockTransparent(int32_t _factorA, int32_t _factorB);
  void UnlockTransparent(int32_t _handle);
  int32_t PrepareCache();
  void PostCache(int32_t _handle);
  TGIS_Device LockCacheLabel();
  TGIS_Device LockCacheChart();
  void UnlockCache(TGIS_Device _device);
  void InitSelection();
  void DrawSelection();
  // The pattern that fills selected areas while SelectionColor is $FFFFFF (a new viewer has its
  // own); nil: none.
  TBitmap* SelectionPattern() const { return FSelectionPattern.get(); }
  void SetSelectionPattern(std::unique_ptr<TBitmap> _pattern) {
    FSelectionPattern = std::move(_pattern);
  }
  // Draws the cached picture stretched into the rectangle of the window (drag and zoom previews).
  void StretchGhostToCanvas(const TRect& _rect);
  // The device of a device kind; nil for a kind that has no device here.
  TGIS_GDI* DeviceOf(TGIS_Device _device) const;
  // Printing: the device-context device the viewer prints on (owned by the caller), the printed
  // area in its pixels, and the print modes. A paint on gisDeviceDC with the cached paint draws
  // through the cache in tiles when a layer needs a bitmap (or the bitmap mode is forced).
  void SetDCCanvas(TGIS_GDI* _device) { FDCCanvas = _device; }
  void SetPrintArea(TPoint _size, TPoint _shift) {
    printSize = _size;
    printShift = _shift;
  }
  bool PrinterModeDraft() const { return FPrinterModeDraft; }
  void SetPrinterModeDraft(bool _value) { FPrinterModeDraft = _value; }
  bool PrinterModeForceBitmap() const { return FPrinterModeForceBitmap; }
  void SetPrinterModeForceBitmap(bool _value) { FPrinterModeForceBitmap = _value; }

  // Printing the map: onto a printer page with title, subtitle and footer, into a device context
  // or drawing device, a bitmap, a metafile or the clipboard. Each switches the present device
  // for the call and puts the paint state back afterwards.
  // On the system's default printer; raises EGIS_Exception when no printer is installed.
  void Print();
  // One document on `_printer`; nothing while painting.
  void Print(TGIS_Printer* _printer);
  // The extent drawn into `_rect` of a device; `_scale` above 1e-10 is imposed, and the scale
  // drawn is handed back. Errors go to OnPaintException.
  void PrintDC(HDC _dc, int _dpi, const TRect& _rect, const TGIS_Extent& _extent, double& _scale);
  void PrintDC(TGIS_GDI* _device, const TRect& _rect, const TGIS_Extent& _extent, double& _scale);
  void PrintRect(TGIS_GDI* _device, const TRect& _rect, const TGIS_Extent& _extent,
                 double& _scale);
  void PrintRect(TGIS_Printer* _printer, const TRect& _rect, const TGIS_Extent& _extent,
                 double& _scale);
  // PrintDC that leaves the extent and scale it drew in force.
  void PrintDCTexture(HDC _dc, int _dpi, const TRect& _rect, const TGIS_Extent& _extent,
                      double& _scale);
  void PrintDCTexture(TGIS_GDI* _device, const TRect& _rect, const TGIS_Extent& _extent,
                      double& _scale);
  // The visible extent drawn into the picture. A side of 0 is derived from the extent's
  // proportions (both 0: the client height tall); a size that cannot be derived or is beyond
  // the picture cap draws nothing.
  void PrintBmp(TBitmap* _bitmap);
  void PrintWmf(TGIS_Metafile* _metafile);
  // The visible extent at the client size, as an image on the clipboard.
  void PrintClipboard();
  const std::string& PrintTitle() const { return FPrintTitle; }
  void SetPrintTitle(const std::string& _value) { FPrintTitle = _value; }
  const std::string& PrintSubtitle() const { return FPrintSubtitle; }
  void SetPrintSubtitle(const std::string& _value) { FPrintSubtitle = _value; }
  const std::string& PrintFooter() const { return FPrintFooter; }
  void SetPrintFooter(const std::string& _value) { FPrintFooter = _value; }
  TFont& PrintTitleFont() { return FPrintTitleFont; }
  TFont& PrintSubtitleFont() { return FPrintSubtitleFont; }
  TFont& PrintFooterFont() { return FPrintFooterFont; }
  // The printer of the print under way; nil outside Print.
  TGIS_Printer* DevicePrinter() const { return FDevicePrinter; }

  // The shape editor, created with the viewer; nil when no editor is installed
  // (viewer::SetEditorFactory).
  TGIS_Editor* Editor() const { return FEditor.get(); }
  // Copies the settings of `_value` into the viewer's own editor.
  void SetEditor(const TGIS_Editor& _value);
  // Handed to the editor as its snap-point event.
  const TGIS_EditorSnapPointEvent& OnEditorSnapPoint() const { return FOnEditorSnapPoint; }
  void SetOnEditorSnapPoint(TGIS_EditorSnapPointEvent _handler);

  // Picture and grid export. The writers are found by the path's extension among those the
  // raster layers registered (viewer/raster_writers.h).
  // Asks every raster layer, bottom up, to fill the grid (rows from the north) over the extent;
  // true when any did.
  bool GetGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid);
  // Copies, owned by the caller, of the capabilities of the picture (grid) writer of the path;
  // raise "0036 ..." for a path no writer takes.
  std::vector<std::unique_ptr<TGIS_PixelCapabilities>> ExportToImageCapabilities(
      const std::string& _path);
  std::vector<std::unique_ptr<TGIS_PixelCapabilities>> ExportToGridCapabilities(
      const std::string& _path);
  // Paints the map of `_extent`, widened to the picture's proportions, into a georeferenced
  // picture file, tile by tile. Nothing while painting or for an empty extent. A failure (no
  // writer for the path, a size beyond the export caps, a file that cannot be written) goes to
  // OnPaintException, or is raised when no handler is set; no partial file is left under the
  // path.
  void ExportToImage(const std::string& _path, const TGIS_Extent& _extent);
  void ExportToImage(const std::string& _path, const TGIS_Extent& _extent, int32_t _width,
                     int32_t _height, int32_t _compression, int32_t _subformat, int32_t _dpi);
  // Writes the raster layers' values over `_extent` into a grid file of `_width` x `_height`
  // cells, in tiles of 512 x 512 cells; cells no layer covers hold -99999. Nothing while painting
  // or for an empty extent; failures are raised. An abort from OnBusy leaves no file.
  void ExportToGrid(const std::string& _path, const TGIS_Extent& _extent);
  void ExportToGrid(const std::string& _path, const TGIS_Extent& _extent, int32_t _width,
                    int32_t _height, int32_t _compression, int32_t _subformat);

  // Events.
  TGIS_NotifyEvent OnExtentChange;
  TGIS_BusyEvent OnBusy;
  std::function<void(void* _sender, TGIS_LayerAbstract* _layer)> OnLayerAdd;
  std::function<void(void* _sender, TGIS_LayerAbstract* _layer)> OnLayerDelete;
  // Paint events.
  TGIS_NotifyEvent OnPaint;
  TGIS_NotifyEvent OnBeforePaint;
  TGIS_NotifyEvent OnAfterPaint;
  TGIS_NotifyEvent OnAfterUpdate;
  TGIS_NotifyEvent OnZoomChange;
  TGIS_NotifyEvent OnVisibleExtentChange;
  std::function<void(void* _sender, const EGIS_PaintException& _exception)> OnPaintException;
  TGIS_PrintEvent OnBeforePrint;
  TGIS_PrintEvent OnAfterPrint;
  TGIS_PrintPageEvent OnPrintPage;

  // Projects: opening and closing.
  TGIS_IniProject* Project() const { return FProjectFile.get(); }
  const std::string& ProjectName() const { return FProjectName; }
  TGIS_HierarchyManager& Hierarchy() const { return *FHierarchy; }
  // Opens a project file (".qzrgp") or a single layer file; an empty path only clears the
  // modified mark. Strict: missing layer files of a project are reported, not skipped.
  void Open(const std::string& _path) { Open(_path, true); }
  void Open(const std::string& _path, bool _strict);
  // Closes the viewer and opens the project object (nil: the path as one layer). Layers that
  // fail do not stop the opening; their messages are raised together as "0083 ..." at the end.
  void OpenEx(std::unique_ptr<TGIS_IniProject> _project, const std::string& _path,
              bool _strict = true);
  // Frees every layer and the project, and restores what the project replaced.
  virtual void Close();
  // The coordinate system the open project's main section names ("CS.EPSG", else "CS.WKT"; the
  // unknown system when neither resolves); nil without a project or when it names none. This is
  // the system the project's view was saved in, also after a layer without a system cleared the
  // viewer's own on opening.
  TGIS_CSCoordinateSystem* ProjectCS() const;
  // The viewer's keys in the project's main section.
  void ReadConfig();
  void WriteConfig();
  void RereadConfig();
  // Rebuilds the layer-group tree from the project's hierarchy section.
  void AddHierarchy();

  // Projects: saving and change tracking.
  void SaveProject() { SaveProject(true); }
  void SaveProject(bool _relativepath);
  // Writes the project to a new path. A failure leaves the previous project and name in place,
  // keeps the viewer marked modified and raises.
  void SaveProjectAs(const std::string& _path) { SaveProjectAs(_path, true); }
  void SaveProjectAs(const std::string& _path, bool _relativepath);
  // Rebuilds the project text into the caller's object without saving the project.
  void SaveProjectAsEx(TGIS_IniProject& _project, const std::string& _path) {
    SaveProjectAsEx(_project, _path, true);
  }
  void SaveProjectAsEx(TGIS_IniProject& _project, const std::string& _path, bool _relativepath);
  void SaveData();
  void SaveAll();
  // False while a save runs.
  bool MustSave() const;
  void MarkModified() { FIsModified = true; }
  void RevertAll();

  TGIS_NotifyEvent OnProjectOpen;
  TGIS_NotifyEvent OnProjectClose;
  TGIS_TemplateProducerEvent OnPassword;

 protected:
  // Window hooks, filled by the window control. The client size of the window.
  virtual TSize WindowClientSize() const { return FWindowClientSize; }
  // Whether a window exists to be repainted, and the repaint request (nil: the whole window).
  virtual bool WindowExists() const { return false; }
  virtual void InvalidateWindow(const TRect* /*_rect*/, bool /*_erase*/) {}
  // Repaints what was invalidated at once (the window's immediate update).
  virtual void RepaintWindow() {}
  // The screen cursor (-11 is the hourglass).
  virtual int32_t ScreenCursor() const { return FScreenCursor; }
  virtual void SetScreenCursor(int32_t _cursor) { FScreenCursor = _cursor; }
  // Takes the key messages waiting for the top-level window; true when Esc was among them.
  virtual bool PollEscapeKey() { return false; }
  // Whether the control sits in a top-level window whose keys can be polled.
  virtual bool HasTopLevelWindow() const { return false; }
  // Copies the part of the cache drawn so far onto the window.
  virtual void CopyGhostToWindow(const TRect& _rect);
  // Forgets the off-screen cache; while locked the next Unlock repaints everything.
  virtual void ForgetGhostCache();
  // Milliseconds of a wrapping 32-bit tick counter.
  virtual uint32_t TickCount() const;
  // The colour of the control: what it inherits while ParentColor is on; without a control the
  // viewer's own.
  virtual uint32_t ControlColor() const { return FColor; }

  int32_t FInPaint = 0;
  bool FInIncrementalPaint = false;
  TGIS_Device FDevice = gisDeviceWindow;
  TGIS_Device FDeviceOld = gisDeviceUnknown;
  TGIS_Device FDeviceNonTransparent = gisDeviceUnknown;
  TPoint printSize{};
  TPoint printShift{};
  TGIS_Extent fullDrawExtent = GisMakeEmptyExtent();

 private:
  struct LockState {
    int32_t Level = 0;
    bool Modified = false;
    TGIS_Extent Extent{};
    bool Mode = false;
  };
  struct HourglassState {
    int32_t Lock = 0;
    uint32_t Tick = 0;
    uint32_t EscTick = 0;
    int32_t Cursor = 0;
    bool Changed = false;
    bool Interrupted = false;
    bool HasWindow = false;
  };

  // Adds an invalidated extent to what the lock collects.
  void CollectExtent(const TGIS_Extent& _extent, bool _full);
  int32_t ClientWidthFor(TGIS_Device _device) const;
  int32_t ClientHeightFor(TGIS_Device _device) const;
  double MeasureScale() const;

  std::vector<std::pair<std::string, int32_t>> FBusyText;
  bool FInterruptByEsc = true;
  double FTemporaryScaleInternal = 0;
  bool FRestrictedDrag = true;
  bool FCachedPaint = true;
  bool FOldCachedPaint = false;
  bool FParentColor = false;
  bool FIncrementalPaint = true;
  bool FFullPaint = false;
  LockState FLocked;
  TGIS_DrawMode FDrawMode = gisDrawAll;
  std::vector<std::unique_ptr<TGIS_LayerAbstract>> FItems;
  // The listed layers by name, ASCII letters folded: adding a layer looks its name up, so a
  // scan of the list there made opening a project of many layers quadratic.
  std::unordered_map<std::string, TGIS_LayerAbstract*> FItemsByName;
  // Takes a listed layer out of the list and hands it over; nothing when it is not listed.
  std::unique_ptr<TGIS_LayerAbstract> TakeFromList(TGIS_LayerAbstract* _layer);
  TGIS_GdiType FGdiType = gisGDI32;
  TGIS_Point FViewport{};
  TPoint FViewportOffset{};
  TGIS_Point FCenter{};
  TGIS_Extent FExtent = GisMakeEmptyExtent();
  int32_t FBigExtentMargin = -10;
  TGIS_Extent FRestrictedExtent = GisMakeMaxExtent();
  double FRotationAngle = 0;
  TGIS_Point FRotationPoint{};
  double FZoom = kNoViewZoom;
  uint32_t FColor = 0xFFFFFF;
  int32_t FSelectionWidth = 100;
  bool FSelectionOutlineOnly = false;
  uint32_t FSelectionColor = 0xFFFFFF;
  int32_t FSelectionTransparency = 100;
  TGIS_CSCoordinateSystem* FCS;
  bool FUseRTree = false;
  int32_t FPrinterTileSize = 2700;
  int32_t FCodePage = 0;
  int32_t FOutCodePage = 0;
  uint8_t FCharset = 0;
  TGIS_MultiUser FMultiUserMode = gisDefault;
  bool FIsModified = false;
  std::vector<IGIS_Subscribe*> lstSubscribers;
  bool uponDestroy = false;
  // While a project adds its layers, the extent is recomputed once after the last of them
  // rather than over every layer added so far after each one.
  bool deferExtent = false;
  double rotateSin = 0;
  double rotateCos = 1;
  double unrotateSin = 0;
  double unrotateCos = 1;
  HourglassState hourglassState;
  std::unique_ptr<TGIS_LabelsArea> FLabelsReg;
  int32_t FPixelsPerInch = 96;
  TSize FWindowClientSize{};
  int32_t FScreenCursor = 0;

  // Drawing pipeline state.
  struct LastPaint {
    double Zoom = 0;
    TGIS_Extent VisibleExtent = GisMakeEmptyExtent();
  };
  // The background and the layers of one paint (or one tile).
  void PaintPicture();

  void PaintTiledBackground(const TRect& _clip);
  // Tiled printing through the cache: whether a layer needs it, the set-up (the tile size) and
  // the output of every tile onto the device context.
  bool NeedsTileBitmap() const;
  TPoint SetUpPrintTiles();
  void PaintPrintTiles(TPoint _tile);
  // Tiled painting of an exported picture: the cache in the writer's tile size, and every tile
  // painted and handed to the writer.
  void SetUpBigImageTiles();
  // Fires OnBeforePaint, with the canvas bound for the call on the export's device.
  void BeforePaint(TGIS_GDI* _device);
  void PaintBigImageTiles();
  // Builds the devices for the present GDI type when none or another type's exist.
  void EnsureDevices();
  // A new device on the caller's metafile, on its recording canvas (opened when closed): the
  // caller may have closed the last one, which completes a recording.
  void RenewMetafileDevice();
  bool FInDirectPaint = false;
  int32_t FChartLabelCache = 0;
  LastPaint lastPaint;
  TGIS_Extent oldGhostExtent = GisMakeEmptyExtent();
  TGIS_Point originalViewport{};
  std::unique_ptr<TBitmap> FTilePicture;
  std::unique_ptr<TBitmap> FSelectionPattern;
  std::unique_ptr<TBitmap> FWindowPicture = std::make_unique<TBitmap>();
  TGIS_GdiType FDevicesType = gisGDI32;
  std::unique_ptr<TGIS_GDI> FWindowDevice;
  std::unique_ptr<TGIS_GDI> FGhostDevice;
  std::unique_ptr<TGIS_GDI> FGhostLabelDevice;
  std::unique_ptr<TGIS_GDI> FGhostChartDevice;
  std::unique_ptr<TGIS_GDI> FTransparentDevice;
  // The back end the devices were built with: the antialiased one stands in for a type whose
  // back end is not installed.
  TGIS_GdiType FBackEndType = gisGDIPLUS;
  // Devices on a caller's bitmap and metafile (neither target owned).
  std::unique_ptr<TGIS_GDI> FDeviceBitmap;
  TGIS_Metafile* FDeviceMetafile = nullptr;
  std::unique_ptr<TGIS_GDI> FDeviceMetafileGDI;
  TGIS_GDI* FDCCanvas = nullptr;
  bool FPrinterModeDraft = false;
  bool FPrinterModeForceBitmap = false;
  // The writer of the picture being exported; nil outside ExportToImage.
  viewer::RasterWriter* FDeviceBigImage = nullptr;

  // Printing: what a print or a drawing into a foreign device switches, put back afterwards.
  struct PaintState {
    TGIS_Device Device = gisDeviceUnknown;
    TGIS_GDI* DCCanvas = nullptr;
    TGIS_Point Center{};
    TGIS_Point Viewport{};
    double Zoom = 0;
    TPoint PrintShift{};
    TPoint PrintSize{};
    int32_t PixelsPerInch = 96;
    TGIS_Extent GhostExtent{};
  };
  PaintState SavePaintState() const;
  void RestorePaintState(const PaintState& _state);
  // One standard page: title, subtitle and footer bands around the map.
  void PrintStandardPage(TGIS_Printer& _printer, const TGIS_Extent& _extent);
  // The document's title: title [subtitle], else the application's title or file name.
  std::string PrintDocumentTitle() const;
  std::string FPrintTitle;
  std::string FPrintSubtitle;
  std::string FPrintFooter;
  TFont FPrintTitleFont{"Arial", 18, 96, 1, clWindowText, fpDefault, FontStyleBit(fsBold)};
  TFont FPrintSubtitleFont{"Arial", 14, 96, 1, clWindowText, fpDefault, FontStyleBit(fsBold)};
  TFont FPrintFooterFont{"Arial", 10};
  TGIS_Printer* FDevicePrinter = nullptr;
  bool bPaintTexture = false;
  bool pdfPrint = false;

  // Viewer settings that a project replaced, restored by Close.
  struct SavedProperties {
    bool Marked = false;
    uint32_t Color = 0;
    bool IncrementalPaint = false;
    int32_t CodePage = 0;
    int32_t OutCodePage = 0;
  };
  static constexpr uint32_t kNoColor = 2147483647;

  // Gives the layer a name, unique in the viewer, derived from its path.
  std::string DerivedLayerName(const TGIS_LayerAbstract& _layer) const;
  // The settings pass shared by the project savers.
  void WriteProjectSettings();
  // Opens the layer entries of the project at `_path`; their errors gathered in `_errors`.
  void OpenProjectLayers(const std::string& _path, bool _strict, std::string& _errors);
  // The settings file a project entry names for the layer, when it lies beside the project or
  // the layer; else the layer's own path. `_folders` serves the whole opening.
  std::string ProjectLayerConfig(int32_t _index, const std::string& _folder,
                                 const TGIS_LayerAbstract& _layer,
                                 project::MemberFolders& _folders) const;

  // Declared after the layer list, so that they are freed while it still exists.
  std::unique_ptr<TGIS_IniProject> FProjectFile;
  std::string FProjectName;
  SavedProperties oldProperties;
  uint32_t oldColor = kNoColor;
  int32_t iUponSave = 0;
  std::unique_ptr<TGIS_HierarchyManager> FHierarchy;
  std::unique_ptr<TGIS_Editor> FEditor;
  TGIS_EditorSnapPointEvent FOnEditorSnapPoint;
};
