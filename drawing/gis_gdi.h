#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "drawing/bitmap_ref.h"
#include "drawing/gdi_enums.h"
#include "drawing/vcl_types.h"
#include "foundation/object.h"
#include "foundation/point.h"

class TGIS_Brush;
class TGIS_Font;
class TGIS_GDIStamp;
class TGIS_Metafile;
class TGIS_Pen;
struct TGIS_PixelRows;

// The abstract drawing device: everything the engine paints (layers, shapes, symbols, labels,
// charts, selection marks, rubber bands) goes through one. Two back ends implement every
// operation: an aliased one with integer pixel rules and pen mixes, and an antialiased one with
// alpha blending, through which the chart paints.
//
// Conventions every operation keeps: coordinates are device pixels, origin top left, y down;
// TRect is (Left, Top, Right, Bottom). Operations with `_part` and `_count` use the `_count`
// points from index `_part`; those with `_parts` read one point count per part, parts following
// one another in the point list, and `_count` parts. Widths are pixels; width 0 draws no line.
// Colours are red + green * 256 + blue * 65536 (system colours have the top bit set); black is
// handed over as $010101, and white $FFFFFF asks the selection operations for the pattern fill.
// Angles are radians, positive clockwise on the screen: a transformation with angle a and
// offset (dx, dy) maps (x, y) to (x cos a - y sin a + dx, x sin a + y cos a + dy).
//
// The operations are listed in slot order; back ends override every one.
class TGIS_GDI : public TGIS_ObjectDisposable {
 public:
  TGIS_GDI() = default;

  // Pen colour of the zoom rubber band.
  TColor ZoomingColor() const { return FZoomingColor; }
  void SetZoomingColor(TColor _value) { FZoomingColor = _value; }
  // Font scale of the antialiased back end (0 on the aliased one, which never uses it).
  float AdjustFactor() const { return FAdjustFactor; }

  virtual TCanvas* Canvas() = 0;
  virtual bool AssignedCanvas() = 0;
  virtual bool AssignedCanvasEx() = 0;
  virtual HDC Handle() = 0;
  virtual TRect ClipRect() = 0;
  virtual TGIS_Pen* Pen() = 0;
  virtual TGIS_Brush* Brush() = 0;
  virtual TGIS_Font* Font() = 0;
  virtual const TFont& VclFont() = 0;
  virtual int Width() = 0;
  virtual int Height() = 0;
  virtual int BitmapWidth() = 0;
  virtual void SetBitmapWidth(int _value) = 0;
  virtual int BitmapHeight() = 0;
  virtual void SetBitmapHeight(int _value) = 0;
  virtual TGIS_BitmapRef InternalBitmap() = 0;
  virtual TBitmap* VclBitmap() = 0;
  virtual TBitmap* BitmapSelection() = 0;
  virtual bool TestCanvas() = 0;
  virtual bool AssignCanvas() = 0;
  virtual bool AssignBitmapCanvas() = 0;
  virtual bool AssignCanvasEx() = 0;
  virtual void ReleaseCanvas(bool _canvas_set) = 0;
  virtual void ReleaseBitmapCanvas(bool _canvas_set) = 0;
  virtual void ReleaseHandles() = 0;
  virtual int SetBkMode(int _bkMode) = 0;
  virtual void ResetBrushAndPen() = 0;
  virtual int SetTextAlign(int _flags) = 0;
  virtual int SetHtmlTextAlign(int _flags) = 0;
  virtual int SetPolyFillMode(int _polyFillMode) = 0;
  virtual void SetBrushOrgEx(int _x, int _y) = 0;
  virtual bool GetTextMetrics(char16_t& _break_char, int& _height, int& _ascent,
                              bool& _true_type) = 0;
  virtual TSize GetTextExtent(const std::string& _str) = 0;
  virtual int TextHeight(const std::string& _str) = 0;
  virtual int TextWidth(const std::string& _str) = 0;
  virtual void TextOut(int _x, int _y, const std::string& _text) = 0;
  virtual void TextRect(const TRect& _rect, int _x, int _y, const std::string& _text) = 0;
  virtual void TextRect(int _left, int _top, int _right, int _bottom, int _x, int _y,
                        const std::string& _text) = 0;
  virtual void DrawText(const std::string& _txt, TRect& _rect, int _align, double _angle,
                        TPoint _origin, bool _shadow, bool _draw) = 0;
  virtual int GetSpace4Underline() = 0;
  virtual void FillBackground(const TRect& _rect) = 0;
  virtual void FillRect(const TRect& _rect) = 0;
  virtual void FrameRect(const TRect& _rect) = 0;
  virtual void SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap, TBrushStyle _pattern,
                          int _width) = 0;
  virtual void SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap, TBrushStyle _pattern,
                          int _width, int _outlineWidth) = 0;
  virtual void SetOutlinePen(TColor _outlineColor, TPenStyle _outlineStyle, TBitmap* _outlineBitmap,
                             TBrushStyle _outlinePattern, int _width) = 0;
  virtual void SetSelectionPen(int _width, TPenStyle _style) = 0;
  virtual void SetSymbolLinePen(TColor _color, int _width, int _size) = 0;
  virtual void SetFillBrush(TColor _color, TBitmap* _bitmap, TBrushStyle _pattern) = 0;
  virtual bool SetTransformation(double _angle, int _dx, int _dy) = 0;
  virtual void ResetTransformation() = 0;
  virtual void DrawLine(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void DrawLineEx(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void Polyline(std::span<const TPoint> _points, int _count) = 0;
  virtual void PolylineEx(std::span<const TPoint> _points, int _part, int _count) = 0;
  virtual void PolyPolyline(std::span<const TPoint> _points, std::span<const int> _parts,
                            int _count) = 0;
  virtual void PolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts,
                           int _count) = 0;
  // Fine units in a pixel.
  static constexpr int kFineUnit = 16;
  // Fills rings of `_parts` consecutive points each, given in fine units, with the brush under
  // the fill mode and without an outline, every ring closed on itself and their windings counted
  // together: a device that fills at finer than whole pixels keeps the shape of an area whose
  // corners fall between pixels, the antialiased one by the share of each pixel covered, the
  // aliased one by the pixels whose centres are covered. False, drawing nothing, on a device that
  // takes whole pixels only.
  virtual bool FillFinePolyPolygon(std::span<const TPoint>, std::span<const int>) { return false; }
  virtual void Rectangle(const TRect& _rect) = 0;
  virtual void Rectangle(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void Ellipse(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void Polygon(std::span<const TPoint> _points) = 0;
  virtual void Polygon(std::span<const TPoint> _points, int _count) = 0;
  virtual void Polygon(std::span<const TPoint> _points, int _part, int _count) = 0;
  virtual void PolygonEx(std::span<const TPoint> _points, int _part, int _count) = 0;
  virtual void Pie(int _center_x, int _center_y, int _size, double _start, double _stop) = 0;
  virtual void DrawSymbol(const TRect& _rect, const TGraphic* _graphic, bool _transparent,
                          double _angle, int _dx, int _dy) = 0;
  virtual void Draw(int _x, int _y, const TImageList* _images, int _index) = 0;
  virtual void Draw(int _x, int _y, const TGraphic* _graphic) = 0;
  virtual void Draw(int _x, int _y, TGIS_Metafile* _metafile, TColor _color) = 0;
  virtual void StretchDraw(const TRect& _rect, const TGraphic* _graphic) = 0;
  virtual void StretchDraw(int _left, int _top, int _right, int _bottom,
                           const TGraphic* _graphic) = 0;
  virtual void StretchDraw(const TRect& _rect, const TGraphic* _graphic, double _angle, int _dx,
                           int _dy) = 0;
  virtual void StretchDrawOnCanvas(const TRect& _rect, TGIS_BitmapRef _bitmap, TColor _color) = 0;
  virtual void StretchDrawSimple(const TRect& _rect, const TGraphic* _graphic) = 0;
  virtual int AdjustFontSize(int _size, int _height) = 0;
  virtual void Print(int _x, int _y, const TGraphic* _image) = 0;
  virtual void CreateRectOutRgn(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void SetOutRgn(const TRect& _rect) = 0;
  virtual void FillOutRgn() = 0;
  virtual void DeleteOutRgn() = 0;
  virtual void ResetClipRgn() = 0;
  virtual void SetClipRgn(const TRect& _rect) = 0;
  virtual bool IsClipRgn() = 0;
  virtual void CreateRectClipRgn(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void FillClipRgn(const TRect& _rect, TBitmap* _image) = 0;
  virtual void DeleteClipRgn() = 0;
  virtual void MoveTo(int _x, int _y) = 0;
  virtual void LineTo(int _x, int _y) = 0;
  virtual void LineToEx(int _x, int _y) = 0;
  virtual void DrawCache(const TRect& _dest, TGIS_GDI* _canvas, const TRect& _src, bool _always,
                         TColor _background) = 0;
  virtual void InitSelection(TColor _color, TBitmap* _pattern, bool _selectionOutlineOnly,
                             TGIS_Device _device) = 0;
  virtual void FinishSelection() = 0;
  virtual void BeginPath() = 0;
  virtual void EndPath() = 0;
  virtual bool StrokePath() = 0;
  virtual void WidenPath() = 0;
  virtual void PolygonPathToRegion(int _winding) = 0;
  virtual void SelectionPolygonPathToRegion(int _winding) = 0;
  virtual void SelectionPolygonOutlinePathToRegion(int _outlinewidth, bool _markselected, int _x,
                                                   int _y) = 0;
  virtual void SelectionArcPathToRegion(int _width, int _x, int _y) = 0;
  virtual void SelectionPointPathToRegion(bool _selectionOutlineOnly) = 0;
  virtual void DrawSelectionRectangle(const TRect& _rect, TColor _color,
                                      bool _selectionOutlineOnly) = 0;
  virtual void DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                                       int _width) = 0;
  virtual void DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                                       int _outlinewidth, bool _markselected) = 0;
  virtual void DrawSelectionPolygonEx(std::span<const TPoint> _points, int _part, int _count,
                                      int _winding, bool _markselected) = 0;
  virtual void CreateSelectionRegion() = 0;
  virtual void DrawSelectionRegion(const TRect& _rect) = 0;
  virtual void DeleteSelectionRegion(const TRect& _rect) = 0;
  virtual void DrawPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                                      int _winding) = 0;
  virtual void SelectPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                                        int _winding) = 0;
  virtual bool InvalidateRect(HWND _handle, const TRect& _rect, bool _erase) = 0;
  virtual bool InvalidateRect(HWND _handle, bool _erase) = 0;
  virtual bool DrawSelection() = 0;
  virtual bool DrawSelectionEx() = 0;
  virtual void FillSelection(TColor _color) = 0;
  virtual void FillSelection(TBitmap* _pattern, const TRect& _rect, bool _set_clip_rgn) = 0;
  virtual void ResetSelection() = 0;
  virtual void BuildSelectionRegion(bool _selectionOutlineOnly) = 0;
  virtual void BuildSelectionRegion(bool _selectionOutlineOnly, bool _full) = 0;
  virtual void ResetClip() = 0;
  virtual void SetClip(const TRect& _rect) = 0;
  virtual void SetClipEx(const TRect& _rect) = 0;
  virtual void IntersectClip(const TRect& _rect) = 0;
  virtual void IntersectClipEx(const TRect& _rect) = 0;
  virtual int GetClipBox(TRect& _rect) = 0;
  virtual int GetClipBoxEx(TRect& _rect) = 0;
  virtual void SetClipRect(const TRect& _clip) = 0;
  virtual int GetRgnBox(const platform::gdi::Region* _rgn, TRect& _rect) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void DrawRectangleFrame(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void DrawEllipseFrame(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void DrawLineFrame(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void StartZooming() = 0;
  virtual void DrawZoomingFrame(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual void DrawZoomingLine(int _x1, int _y1, int _x2, int _y2) = 0;
  virtual int StretchDIBits(int _destX, int _destY, int _destWidth, int _destHeight, int _srcX,
                            int _srcY, int _srcWidth, int _srcHeight, const void* _bits,
                            tagBITMAPINFO& _bitsInfo, std::uint32_t _usage, std::uint32_t _rop) = 0;
  virtual void DrawEditingLines(std::span<const TPoint> _points, std::span<const int> _parts,
                                int _count) = 0;
  virtual TBitmap* GetBitmap() = 0;
  virtual void ReleaseBitmap(TBitmap* _bitmap) = 0;
  virtual TGIS_BitmapRef StartBitmapEdition() = 0;
  virtual void SaveBitmap(TGIS_BitmapRef _bitmap, bool _redraw) = 0;
  // Hands the rows of the bitmap being painted to `_edit` between StartBitmapEdition and
  // SaveBitmap (without redraw), which runs however `_edit` ends.
  virtual void EditPixels(const std::function<void(const TGIS_PixelRows&)>& _edit);
  virtual HBITMAP GetHBitmap() = 0;
  virtual bool PrepareGhostDevice(TGIS_GDI* _device, int _clientWidth, int _clientHeight,
                                  const TGIS_Extent& _oldExtent, const TGIS_Extent& _extent) = 0;
  virtual void CleanGhostDevice() = 0;
  virtual void SetGhostFormat(int _width, int _height) = 0;
  virtual void LockTransparent(TGIS_GDI* _device, int _factorA, int _factorB, TColor _color) = 0;
  virtual void UnlockTransparent(TGIS_GDI* _device) = 0;
  virtual void PrepareCache(TGIS_GDI* _device) = 0;
  virtual void PostCache(TGIS_GDI* _device) = 0;
  virtual void LockCache(TGIS_GDI* _device) = 0;
  virtual void InitCopyCache() = 0;
  virtual void AssignCopyCache(bool _assign) = 0;
  // Brackets a run of drawing calls that nothing else paints between (the shapes of one symbol):
  // the back end may keep its painter open across them instead of opening one per call. Every
  // BeginBatch needs its EndBatch; brackets nest.
  virtual void BeginBatch() = 0;
  virtual void EndBatch() = 0;
  // Shapes drawn again and again, each time moved by whole pixels (a symbol at one size and
  // angle), may be kept as a picture: RecordStamp runs `_draw` once into a picture of the
  // device's own covering `_bounds` and gives it, or gives none and runs nothing where the
  // device keeps none now; DrawStamp puts it moved by `_by` and tells whether it could, the
  // shapes being to draw otherwise.
  virtual std::shared_ptr<const TGIS_GDIStamp> RecordStamp(const TRect& /*_bounds*/,
                                                           const std::function<void()>& /*_draw*/) {
    return nullptr;
  }
  virtual bool DrawStamp(const TGIS_GDIStamp& /*_stamp*/, TPoint /*_by*/) { return false; }

 protected:
  TColor FZoomingColor = 0;
  float FAdjustFactor = 0;
};
