/*
 * Declares the device that draws straight on a canvas's context, together with the state it keeps
 * between calls. A constructor picks the target, which is a canvas, a context, a bitmap or a
 * metafile, and FCanvas then stands for it whichever it was. Drawing calls reach the context
 * through Handle(), using the pen, brush and font that the device owns. Targets lent by the caller
 * are held as raw pointers, while things the device makes for itself sit in unique_ptr members
 * beside them. Clip, outside and selection regions are optional values, so having none is a state
 * of its own.
 */
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "drawing/gdi_factory.h"
#include "drawing/gis_brush32.h"
#include "drawing/gis_font32.h"
#include "drawing/gis_gdi.h"
#include "drawing/gis_pen32.h"
#include "platform/gdi/region.h"

// The aliased back end of the drawing device: plain device-context drawing with integer pixel
// rules and pen mixes, no antialiasing and no alpha channel. A new viewer paints with it, and
// printing always does. Transparency and the label and chart overlays are done by blending its
// own 24- or 32-bit bitmaps pixel by pixel, black counting as "nothing drawn here".
//
// Regions are values held by the device: replacing or forgetting one can never free it twice,
// and the transparency device borrows the selection regions of its target while it is locked,
// one owner at a time.
class TGIS_GDI32 : public TGIS_GDI {
 public:
  // On a canvas the caller keeps.
  explicit TGIS_GDI32(TCanvas* _canvas);
  // Owns a canvas on the context's target, whose fonts are sized for `_dpi`.
  TGIS_GDI32(HDC _dc, int _dpi);
  // On a bitmap the caller keeps; nullptr: an own 0 x 0 bitmap.
  explicit TGIS_GDI32(TBitmap* _bitmap);
  // On the metafile's recording canvas, which is opened when the metafile has none yet.
  explicit TGIS_GDI32(TGIS_Metafile* _metafile);
  // Frees what the unique_ptr members own. A canvas, bitmap or metafile passed in is left alone,
  // and so is the recording canvas opened on a metafile.
  ~TGIS_GDI32() override;
  // FCanvas may point into ownCanvas or ownBitmap, so a copy made member by member would draw
  // through another device's canvas and be left dangling once that device is gone.
  TGIS_GDI32(const TGIS_GDI32&) = delete;
  TGIS_GDI32& operator=(const TGIS_GDI32&) = delete;

  // The makers of this back end, for GisRegisterGdiBackEnd.
  static TGIS_GdiBackEnd BackEnd();

  // Selects the plain pen and answers it.
  platform::gdi::HPEN CreateFontPen();
  platform::gdi::HPEN CreateFontPen(TColor _color, TPenStyle _style, int _width);
  void PolyPolylineEx(std::span<const TPoint> _points, std::span<const int> _parts, int _count);

  // Null when the device was built on a null canvas, context or metafile. A null bitmap does not
  // lead to this, because an own bitmap takes its place.
  TCanvas* Canvas() override;
  bool AssignedCanvas() override;
  // Gives the same answer as AssignedCanvas here, since this device has one canvas and no second
  // one to fall back on.
  bool AssignedCanvasEx() override;
  // The address of the context held by the canvas, asked for at each call and not stored. It is
  // nullptr without a canvas, so test it before use.
  HDC Handle() override;
  // The bounds of what can be drawn on now. All four edges are 0 when there is no canvas or when
  // the context reports a region error, so a caller cannot tell these two cases apart.
  TRect ClipRect() override;
  // The pen, brush and font stay the property of the device: change them through these pointers,
  // but do not delete them or keep them beyond the device's life.
  TGIS_Pen* Pen() override;
  TGIS_Brush* Brush() override;
  TGIS_Font* Font() override;
  // Refers into the device's own font object, so the reference must not outlive the device.
  const TFont& VclFont() override;
  // Measures the clip box and not the whole target, so a narrower clip gives a smaller width.
  // Height works the same way.
  int Width() override;
  int Height() override;
  int BitmapWidth() override;
  void SetBitmapWidth(int _value) override;
  int BitmapHeight() override;
  void SetBitmapHeight(int _value) override;
  TGIS_BitmapRef InternalBitmap() override;
  TBitmap* VclBitmap() override;
  TBitmap* BitmapSelection() override;
  // True even when there is no canvas, so it says nothing about whether drawing is possible;
  // AssignedCanvas does.
  bool TestCanvas() override;
  bool AssignCanvas() override;
  bool AssignBitmapCanvas() override;
  bool AssignCanvasEx() override;
  void ReleaseCanvas(bool _canvas_set) override;
  void ReleaseBitmapCanvas(bool _canvas_set) override;
  void ReleaseHandles() override;
  // Answers what the context returns for the change, which TextOut relies on to restore the
  // earlier mode, or 0 without a context.
  int SetBkMode(int _bkMode) override;
  void ResetBrushAndPen() override;
  int SetTextAlign(int _flags) override;
  // Works like SetTextAlign but adds the right-to-left flag when the font's character set calls
  // for it. Set the font first, because a later change of font does not revise the flags.
  int SetHtmlTextAlign(int _flags) override;
  int SetPolyFillMode(int _polyFillMode) override;
  void SetBrushOrgEx(int _x, int _y) override;
  // On false, which means there is no context, the four output arguments are left untouched, so do
  // not read them unless they were set beforehand.
  bool GetTextMetrics(char16_t& _break_char, int& _height, int& _ascent, bool& _true_type) override;
  // Measures with the device's current font. TextHeight and TextWidth each run this whole
  // measurement for one number, so call it directly when both are needed.
  TSize GetTextExtent(const std::string& _str) override;
  int TextHeight(const std::string& _str) override;
  int TextWidth(const std::string& _str) override;
  // The brush decides what lies behind the letters: a clear style leaves the background showing,
  // and another style fills the text cell with the brush colour.
  void TextOut(int _x, int _y, const std::string& _text) override;
  // The rectangle is ignored and the text goes to (_x, _y) as in TextOut. Set a clip beforehand if
  // the text must stay inside a box.
  void TextRect(const TRect& _rect, int _x, int _y, const std::string& _text) override;
  void TextRect(int _left, int _top, int _right, int _bottom, int _x, int _y,
                const std::string& _text) override;
  // _rect is read as the layout box in both modes. With _draw false nothing is painted and _rect
  // is overwritten with the label's bounding box; with _draw true it keeps its value. A nonzero
  // angle, in radians, turns the text about _origin for the length of the call. _shadow matters
  // only when drawing, and its halo takes the colour of the current pen.
  void DrawText(const std::string& _txt, TRect& _rect, int _align, double _angle, TPoint _origin,
                bool _shadow, bool _draw) override;
  // One pixel for upright text and none while a transformation is set, so the answer changes
  // between SetTransformation and ResetTransformation.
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
  // The angle is in radians and the offset is added after the turn. It replaces the context's
  // matrix and does not combine with it. The answer is true even without a context, and each call
  // needs one ResetTransformation before the next.
  bool SetTransformation(double _angle, int _dx, int _dy) override;
  // Puts back the matrix saved by the last SetTransformation. Called without one, it sets the
  // identity matrix that old_xform starts with.
  void ResetTransformation() override;
  void DrawLine(int _x1, int _y1, int _x2, int _y2) override;
  void DrawLineEx(int _x1, int _y1, int _x2, int _y2) override;
  void Polyline(std::span<const TPoint> _points, int _count) override;
  void PolylineEx(std::span<const TPoint> _points, int _part, int _count) override;
  void PolyPolyline(std::span<const TPoint> _points, std::span<const int> _parts,
                    int _count) override;
  void PolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts,
                   int _count) override;
  bool FillFinePolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts) override;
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
  // Hands the size back unchanged and ignores the height.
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
  // Answers false for a null window, and otherwise what the window reports. The overload without a
  // rectangle passes none on to the window.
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
  // ClipRect uses this to turn a recording's clip region into a box, taking the result from _rect
  // and ignoring the returned number.
  int GetRgnBox(const platform::gdi::Region* _rgn, TRect& _rect) override;
  // Locks the canvas and not the device's own fields, and does nothing when there is no canvas.
  // Pair it with Unlock.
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
  // EditPixels calls this first and later hands the same reference to SaveBitmap with _redraw
  // false, so the two must work as a pair.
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
  // The stamp comes back shared and const, so several holders can keep one recording and DrawStamp
  // can only read it.
  std::shared_ptr<const TGIS_GDIStamp> RecordStamp(const TRect& _bounds,
                                                   const std::function<void()>& _draw) override;
  bool DrawStamp(const TGIS_GDIStamp& _stamp, TPoint _by) override;

 private:
  // The last step of each constructor, since the font needs the resolution of the canvas chosen
  // before it. Until it has run, the pen, brush and font are null.
  void InitDevice(int _ppi);
  // The region of the open path, and its bounds ((0, 0, 0, 0) when there is none).
  std::optional<platform::gdi::Region> PathRegion(TRect& _box);
  // The widened outline of the small square about (_x, _y) that keeps tiny shapes visible.
  std::optional<platform::gdi::Region> MarkSquare(int _x, int _y);
  void BuildSelectionRegion(bool _selectionOutlineOnly, const platform::gdi::Region* _region,
                            bool _full);
  void SelectSelectionClip();
  void ClearSelectionClip();
  void DrawZoomFrameLines(int _x1, int _y1, int _x2, int _y2);
  // The target bitmap of another device of this back end, or nullptr.
  static TBitmap* TargetBitmap(TGIS_GDI* _device);
  // Gives the ghost's bitmap a new size and drops the clip left from drawing at the old one.
  void ResizeGhostBitmap(int _width, int _height);
  // Gives this bitmap the format and size of `_target`'s, the font its resolution, and fills it
  // black.
  void CopyFormatAndClear(TGIS_GDI* _target);

  // Not owned through this pointer. It may lead to the caller's canvas, to ownCanvas, to the
  // canvas of FBitmap or to the recording canvas of FMetafile, and whichever it is must outlive
  // its use here.
  TCanvas* FCanvas = nullptr;
  // Filled when the device is built on a context that is not null; FCanvas then points to it.
  std::unique_ptr<TCanvas> ownCanvas;
  // An empty optional means there is no selection region, which is not the same as a region
  // without area. Test it before reading the value.
  std::optional<platform::gdi::Region> FRgnSelectionFull;
  std::optional<platform::gdi::Region> FRgnSelectionInside;
  // Pen(), Brush() and Font() hand out the bare pointers of these three, so replacing one would
  // leave earlier callers with a dangling pointer.
  std::unique_ptr<TGIS_Pen32> FPen;
  std::unique_ptr<TGIS_Brush32> FBrush;
  std::unique_ptr<TGIS_Font32> FFont;
  // Set by the bitmap constructor, to the caller's bitmap or to ownBitmap. The other constructors
  // leave it null, so a device on a canvas, context or metafile starts without one.
  TBitmap* FBitmap = nullptr;
  std::unique_ptr<TBitmap> ownBitmap;
  std::unique_ptr<TBitmap> FBitmapCache;
  // Lent by the caller and never set by the other constructors, so null also means that the device
  // was not built on a metafile.
  TGIS_Metafile* FMetafile = nullptr;
  std::optional<platform::gdi::Region> clip_rgn;
  std::optional<platform::gdi::Region> out_rgn;
  int factorA = 0;
  int factorB = 0;
  int cache_prepared = 0;
  // Set by LockCache, cleared by PrepareCache: an overlay nothing was drawn into composes nothing.
  bool cache_modified = false;
  // The context's matrix as it was before the last SetTransformation. It is a single slot and not
  // a stack, so transformations cannot be nested.
  QTransform old_xform;
  // True from SetTransformation to ResetTransformation, even without a context. GetSpace4Underline
  // reads it.
  bool setTransform = false;
};
