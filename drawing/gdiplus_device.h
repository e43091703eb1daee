#pragma once

#include <memory>
#include <span>
#include <string>

#include "drawing/gdi_factory.h"
#include "drawing/gdiplus_types.h"
#include "drawing/gis_brush_plus.h"
#include "drawing/gis_font_plus.h"
#include "drawing/gis_gdi.h"
#include "drawing/gis_pen_plus.h"
#include "drawing/grown_polygon.h"

class TGIS_GdipBitmap;
class TGIS_GdipGraphics;
class TGIS_GdipImage;
class TGIS_GdipMetafile;
class TGIS_GdipRegion;
class TGIS_GdipGraphicsPath;
class TGIS_GdipPen;
class TGIS_GdipStringFormat;

// The antialiased back end of the drawing device, through which the chart paints. It serves one
// target (a canvas, a device context, a bitmap or a metafile's recording canvas) in two phases:
// unbound, when only the canvas is known, and bound, when a graphics object is attached to the
// canvas by AssignCanvas. Every drawing operation needs the bound phase and does nothing without
// it.
//
// Where callers rely on plain device-context behaviour (the current position of LineTo,
// raster-operation rubber bands), the device borrows the device context of its graphics object;
// the next antialiased call gives it back, so the two kinds of output never overlap.
class TGIS_GDIPlus : public TGIS_GDI {
 public:
  explicit TGIS_GDIPlus(TCanvas* _canvas);
  // Owns a canvas on the context, whose fonts are sized for `_dpi`.
  TGIS_GDIPlus(HDC _dc, int _dpi);
  // nullptr: an own empty bitmap.
  explicit TGIS_GDIPlus(TBitmap* _bitmap);
  // nullptr: no target yet.
  explicit TGIS_GDIPlus(TGIS_Metafile* _metafile);
  ~TGIS_GDIPlus() override;
  TGIS_GDIPlus(const TGIS_GDIPlus&) = delete;
  TGIS_GDIPlus& operator=(const TGIS_GDIPlus&) = delete;

  // The makers of this back end, for GisRegisterGdiBackEnd.
  static TGIS_GdiBackEnd BackEnd();

  // A new platform region of the rectangle (Right and Bottom outside it); the caller owns it.
  HRGN CreateRectRgn(int _x1, int _y1, int _x2, int _y2);
  // Selection: `_region` (kept by the caller) united into the full union, or into the inner
  // union of an outline-only selection when not `_full`; without a region only the union is made.
  void BuildSelectionRegion(bool _selectionOutlineOnly, const TGIS_GdipRegion* _region, bool _full);
  void BuildSelectionRegion(bool _selectionOutlineOnly, const TGIS_GdipRegion* _region) {
    BuildSelectionRegion(_selectionOutlineOnly, _region, true);
  }
  // The bound GDI+ graphics; nullptr while unbound.
  TGIS_GdipGraphics* BoundGraphics() const { return FGraphics.get(); }
  // The plain pen of the current pen; nullptr when it draws nothing.
  TGIS_GdipPen* CreateFontPen();
  TGIS_GdipPen* CreateFontPen(TColor _color, TPenStyle _style, int _width);
  void PolyPolylineEx(std::span<const TPoint> _points, std::span<const int> _parts, int _count);

  TCanvas* Canvas() override;
  bool AssignedCanvas() override;
  bool AssignedCanvasEx() override;
  HDC Handle() override;
  TRect ClipRect() override;
  TGIS_Pen* Pen() override;
  TGIS_Brush* Brush() override;
  TGIS_Font* Font() override;
  const TFont& VclFont() override;
  int Width() override;
  int Height() override;
  int BitmapWidth() override;
  void SetBitmapWidth(int _value) override;
  int BitmapHeight() override;
  void SetBitmapHeight(int _value) override;
  TGIS_BitmapRef InternalBitmap() override;
  TBitmap* VclBitmap() override;
  TBitmap* BitmapSelection() override;
  // The unions of the selected areas; nullptr until something is selected.
  const TGIS_GdipRegion* RegionSelectedFull() const { return FRgnSelectionFull.get(); }
  const TGIS_GdipRegion* RegionSelectedInside() const { return FRgnSelectionInside.get(); }
  bool TestCanvas() override;
  bool AssignCanvas() override;
  bool AssignBitmapCanvas() override;
  bool AssignCanvasEx() override;
  void ReleaseCanvas(bool _canvas_set) override;
  void ReleaseBitmapCanvas(bool _canvas_set) override;
  void ReleaseHandles() override;
  int SetBkMode(int _bkMode) override;
  void ResetBrushAndPen() override;
  int SetTextAlign(int _flags) override;
  int SetHtmlTextAlign(int _flags) override;
  int SetPolyFillMode(int _polyFillMode) override;
  void SetBrushOrgEx(int _x, int _y) override;
  bool GetTextMetrics(char16_t& _break_char, int& _height, int& _ascent, bool& _true_type) override;
  TSize GetTextExtent(const std::string& _str) override;
  int TextHeight(const std::string& _str) override;
  int TextWidth(const std::string& _str) override;
  void TextOut(int _x, int _y, const std::string& _text) override;
  void TextRect(const TRect& _rect, int _x, int _y, const std::string& _text) override;
  void TextRect(int _left, int _top, int _right, int _bottom, int _x, int _y,
                const std::string& _text) override;
  void DrawText(const std::string& _txt, TRect& _rect, int _align, double _angle, TPoint _origin,
                bool _shadow, bool _draw) override;
  int GetSpace4Underline() override;
  void FillBackground(const TRect& _rect) override;
  void FillRect(const TRect& _rect) override;
  void FrameRect(const TRect& _rect) override;
  void SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap, TBrushStyle _pattern,
                  int _width) override;
  void SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap, TBrushStyle _pattern,
                  int _width, int _outlineWidth) override;
  void SetOutlinePen(TColor _outlineColor, TPenStyle _outlineStyle, TBitmap* _outlineBitmap,
                     TBrushStyle _outlinePattern, int _width) override;
  void SetSelectionPen(int _width, TPenStyle _style) override;
  void SetSymbolLinePen(TColor _color, int _width, int _size) override;
  void SetFillBrush(TColor _color, TBitmap* _bitmap, TBrushStyle _pattern) override;
  bool SetTransformation(double _angle, int _dx, int _dy) override;
  void ResetTransformation() override;
  void DrawLine(int _x1, int _y1, int _x2, int _y2) override;
  void DrawLineEx(int _x1, int _y1, int _x2, int _y2) override;
  void Polyline(std::span<const TPoint> _points, int _count) override;
  void PolylineEx(std::span<const TPoint> _points, int _part, int _count) override;
  void PolyPolyline(std::span<const TPoint> _points, std::span<const int> _parts,
                    int _count) override;
  bool FillFinePolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts) override;
  void PolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts,
                   int _count) override;
  void Rectangle(const TRect& _rect) override;
  void Rectangle(int _x1, int _y1, int _x2, int _y2) override;
  void Ellipse(int _x1, int _y1, int _x2, int _y2) override;
  void Polygon(std::span<const TPoint> _points) override;
  void Polygon(std::span<const TPoint> _points, int _count) override;
  void Polygon(std::span<const TPoint> _points, int _part, int _count) override;
  void PolygonEx(std::span<const TPoint> _points, int _part, int _count) override;
  void Pie(int _center_x, int _center_y, int _size, double _start, double _stop) override;
  void DrawSymbol(const TRect& _rect, const TGraphic* _graphic, bool _transparent, double _angle,
                  int _dx, int _dy) override;
  void Draw(int _x, int _y, const TImageList* _images, int _index) override;
  void Draw(int _x, int _y, const TGraphic* _graphic) override;
  void Draw(int _x, int _y, TGIS_Metafile* _metafile, TColor _color) override;
  void StretchDraw(const TRect& _rect, const TGraphic* _graphic) override;
  void StretchDraw(int _left, int _top, int _right, int _bottom, const TGraphic* _graphic) override;
  void StretchDraw(const TRect& _rect, const TGraphic* _graphic, double _angle, int _dx,
                   int _dy) override;
  void StretchDrawOnCanvas(const TRect& _rect, TGIS_BitmapRef _bitmap, TColor _color) override;
  void StretchDrawSimple(const TRect& _rect, const TGraphic* _graphic) override;
  int AdjustFontSize(int _size, int _height) override;
  void Print(int _x, int _y, const TGraphic* _image) override;
  void CreateRectOutRgn(int _x1, int _y1, int _x2, int _y2) override;
  void SetOutRgn(const TRect& _rect) override;
  void FillOutRgn() override;
  void DeleteOutRgn() override;
  void ResetClipRgn() override;
  void SetClipRgn(const TRect& _rect) override;
  bool IsClipRgn() override;
  void CreateRectClipRgn(int _x1, int _y1, int _x2, int _y2) override;
  void FillClipRgn(const TRect& _rect, TBitmap* _image) override;
  void DeleteClipRgn() override;
  void MoveTo(int _x, int _y) override;
  void LineTo(int _x, int _y) override;
  void LineToEx(int _x, int _y) override;
  void DrawCache(const TRect& _dest, TGIS_GDI* _canvas, const TRect& _src, bool _always,
                 TColor _background) override;
  void InitSelection(TColor _color, TBitmap* _pattern, bool _selectionOutlineOnly,
                     TGIS_Device _device) override;
  void FinishSelection() override;
  void BeginPath() override;
  void EndPath() override;
  bool StrokePath() override;
  void WidenPath() override;
  void PolygonPathToRegion(int _winding) override;
  void SelectionPolygonPathToRegion(int _winding) override;
  void SelectionPolygonOutlinePathToRegion(int _outlinewidth, bool _markselected, int _x,
                                           int _y) override;
  void SelectionArcPathToRegion(int _width, int _x, int _y) override;
  void SelectionPointPathToRegion(bool _selectionOutlineOnly) override;
  void DrawSelectionRectangle(const TRect& _rect, TColor _color,
                              bool _selectionOutlineOnly) override;
  void DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                               int _width) override;
  void DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                               int _outlinewidth, bool _markselected) override;
  void DrawSelectionPolygonEx(std::span<const TPoint> _points, int _part, int _count, int _winding,
                              bool _markselected) override;
  void CreateSelectionRegion() override;
  void DrawSelectionRegion(const TRect& _rect) override;
  void DeleteSelectionRegion(const TRect& _rect) override;
  void DrawPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                              int _winding) override;
  void SelectPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                                int _winding) override;
  bool InvalidateRect(HWND _handle, const TRect& _rect, bool _erase) override;
  bool InvalidateRect(HWND _handle, bool _erase) override;
  bool DrawSelection() override;
  bool DrawSelectionEx() override;
  void FillSelection(TColor _color) override;
  void FillSelection(TBitmap* _pattern, const TRect& _rect, bool _set_clip_rgn) override;
  void ResetSelection() override;
  void BuildSelectionRegion(bool _selectionOutlineOnly) override;
  void BuildSelectionRegion(bool _selectionOutlineOnly, bool _full) override;
  void ResetClip() override;
  void SetClip(const TRect& _rect) override;
  void SetClipEx(const TRect& _rect) override;
  void IntersectClip(const TRect& _rect) override;
  void IntersectClipEx(const TRect& _rect) override;
  int GetClipBox(TRect& _rect) override;
  int GetClipBoxEx(TRect& _rect) override;
  void SetClipRect(const TRect& _clip) override;
  int GetRgnBox(const platform::gdi::Region* _rgn, TRect& _rect) override;
  void Lock() override;
  void Unlock() override;
  void DrawRectangleFrame(int _x1, int _y1, int _x2, int _y2) override;
  void DrawEllipseFrame(int _x1, int _y1, int _x2, int _y2) override;
  void DrawLineFrame(int _x1, int _y1, int _x2, int _y2) override;
  void StartZooming() override;
  void DrawZoomingFrame(int _x1, int _y1, int _x2, int _y2) override;
  void DrawZoomingLine(int _x1, int _y1, int _x2, int _y2) override;
  int StretchDIBits(int _destX, int _destY, int _destWidth, int _destHeight, int _srcX, int _srcY,
                    int _srcWidth, int _srcHeight, const void* _bits, tagBITMAPINFO& _bitsInfo,
                    std::uint32_t _usage, std::uint32_t _rop) override;
  void DrawEditingLines(std::span<const TPoint> _points, std::span<const int> _parts,
                        int _count) override;
  TBitmap* GetBitmap() override;
  void ReleaseBitmap(TBitmap* _bitmap) override;
  TGIS_BitmapRef StartBitmapEdition() override;
  void SaveBitmap(TGIS_BitmapRef _bitmap, bool _redraw) override;
  HBITMAP GetHBitmap() override;
  bool PrepareGhostDevice(TGIS_GDI* _device, int _clientWidth, int _clientHeight,
                          const TGIS_Extent& _oldExtent, const TGIS_Extent& _extent) override;
  void CleanGhostDevice() override;
  void SetGhostFormat(int _width, int _height) override;
  void LockTransparent(TGIS_GDI* _device, int _factorA, int _factorB, TColor _color) override;
  void UnlockTransparent(TGIS_GDI* _device) override;
  void PrepareCache(TGIS_GDI* _device) override;
  void PostCache(TGIS_GDI* _device) override;
  void LockCache(TGIS_GDI* _device) override;
  void InitCopyCache() override;
  void AssignCopyCache(bool _assign) override;
  void BeginBatch() override;
  void EndBatch() override;
  std::shared_ptr<const TGIS_GDIStamp> RecordStamp(const TRect& _bounds,
                                                   const std::function<void()>& _draw) override;
  bool DrawStamp(const TGIS_GDIStamp& _stamp, TPoint _by) override;

 private:
  void InitDevice(int _ppi);
  void InitOwnBitmap();
  // Gives back a borrowed device context; the bound graphics or nullptr.
  TGIS_GdipGraphics* GetGraphics();
  TGIS_GdipPen* PlainPen() { return FPen->SelectPen(); }
  TGIS_GdipPen* PatternPen() { return FPen->SelectPenEx(); }
  void DrawOpenLines(TGIS_GdipPen* _pen, std::span<const TPoint> _points);
  void FillAndOutlinePolygon(std::span<const TPoint> _points, const TGIS_GdipPen* _pen);
  TGIS_GdipFillMode FillMode() const {
    return polyFillMode == 2 ? gisGdipFillModeWinding : gisGdipFillModeAlternate;
  }
  void PolyPolylineWith(TGIS_GdipPen* _pen, std::span<const TPoint> _points,
                        std::span<const int> _parts, int _count);
  void FillRectWith(const TRect& _rect);
  // Rubber bands with inverting raster operations on the device context.
  platform::gdi::PenObject FramePen();
  void DrawFrameRect(int _x1, int _y1, int _x2, int _y2);
  void DrawFrameEllipse(int _x1, int _y1, int _x2, int _y2);
  void DrawFrameLine(int _x1, int _y1, int _x2, int _y2);
  // Pictures: through a bitmap keyed on the transparent colour, or with their own alpha;
  // metafiles are played into the rectangle (`_keyed` does not apply to them).
  void DrawPicture(const TRect& _rect, const TGraphic& _graphic, bool _keyed, bool _turned,
                   double _angle, int _dx, int _dy);
  // Regions: the open path turned into a region and united into, or xor-ed with, `_target`.
  void PathToRegion(std::unique_ptr<TGIS_GdipRegion>& _target, int _winding);
  std::unique_ptr<TGIS_GdipRegion> UnionRegion(const TGIS_GdipRegion& _a,
                                               const TGIS_GdipRegion& _b);
  void ClipToRegion(const TGIS_GdipRegion* _region, const TRect& _rect);
  // The translucent phase draws the selection of the device it lays its layers over: the state
  // and the unions move here for the phase and go back at its end.
  void TakeSelectionFrom(TGIS_GDI* _device);
  void GiveSelectionTo(TGIS_GDI* _device);
  // Lays `_bitmap` over the clip rectangle, its transparent colour left unpainted.
  void StretchOverClip(const TBitmap& _bitmap);
  // Ghost device: copies part of its bitmap onto `_canvas` when `_free` or when the bitmap is
  // not a plain sheet of `_color`; binds itself again unless `_free`.
  void CopyRectangle(const TRect& _dest, TCanvas* _canvas, const TRect& _src, TColor _color,
                     bool _free);
  bool HasForeignPixel(TColor _color) const;
  // Offscreen targets of the translucent phase and of the caches.
  void UnbindGraphics();
  void StartRecording(TCanvas* _canvas, int _value, int _width, int _height);
  void StartNativeBitmap(TCanvas* _canvas, int _value, int _width, int _height, int _smoothing,
                         TGIS_GdipTextRenderingHint _hint, TColor _color);
  void PlayImage(TCanvas* _canvas, const TGIS_GdipImage& _image);
  void PlayRecording(TCanvas* _canvas, bool _free);
  void PlayNativeBitmap(TCanvas* _canvas, bool _free);

  TCanvas* FCanvas = nullptr;
  std::unique_ptr<TCanvas> ownCanvas;
  std::unique_ptr<TGIS_GdipGraphics> FGraphics;
  HDC FHandle = nullptr;
  std::unique_ptr<TGIS_PenPlus> FPen;
  std::unique_ptr<TGIS_BrushPlus> FBrush;
  std::unique_ptr<TGIS_FontPlus> FFont;
  TBitmap* FBitmap = nullptr;
  std::unique_ptr<TBitmap> ownBitmap;
  TRect initialClipRect{0, 0, 0, 0};
  std::unique_ptr<TGIS_GdipGraphicsPath> graphicsPath;
  // How areas fill where their edges overlap: alternate (1) or winding (2).
  int polyFillMode = 1;
  bool canvas_set = false;
  bool setTransform = false;
  std::uint32_t old_alignment = 0;
  std::unique_ptr<TGIS_GdipStringFormat> string_format;
  std::unique_ptr<TGIS_GdipRegion> clip_rgn;
  std::unique_ptr<TGIS_GdipRegion> out_rgn;
  // The grown outlines of the areas of one colour Polygon fills, kept for the symbols that draw
  // the same areas again elsewhere.
  GisGrownPolygons grownPolygons;
  std::unique_ptr<TGIS_GdipBitmap> FBitmapNative;
  std::unique_ptr<TBitmap> FBitmapCache;
  std::unique_ptr<TGIS_GdipMetafile> FMetafile;
  int FSourceTransparency = 100;
  TColor FTransparencyColor = 0;
  int factorA = 100;
  int cache_prepared = 0;

  // The selection under way: selected shapes are painted into `bmp` in `color` and, for an
  // outline-only selection, their inner areas into `bmpInside` in white. The finished `bmp` is
  // shared with FBitmapSelection and, during a translucent phase, with the transparency device
  // that lays it over the chart.
  struct SelectionState {
    bool something = false;
    TColor color = clYellow;
    TPenStyle penStyle = psSolid;
    int penWidth = 1;
    int penCap = 0;
    int penJoin = 0;
    bool outlineOnly = false;
    std::shared_ptr<TBitmap> bmp;
    std::shared_ptr<TBitmap> bmpInside;
    bool antiAlias = false;
  };
  SelectionState selectionState;
  std::shared_ptr<TBitmap> FBitmapSelection;
  std::unique_ptr<TGIS_GdipRegion> FRgnSelectionFull;
  std::unique_ptr<TGIS_GdipRegion> FRgnSelectionInside;
  HRGN sel_rgn;
};
