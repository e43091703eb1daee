/*
 * Turns each logged drawing call into a name and one line of text, so that a test can compare
 * plain strings. The overrides pass their arguments to Record, which formats them one by one and
 * appends the entry to a single ordered list. A few queries, such as the clip box, the pen and the
 * size, answer from members and leave no entry. Calls that would need a real surface report
 * failure, zero or an empty result, and most setters change nothing beyond the log.
 */
#pragma once

#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"
#include "drawing/gis_gdi.h"
#include "drawing/gis_pen.h"

// A drawing device that draws nothing and records every call with its arguments, with fixed
// font metrics: each character is 7 pixels wide and a line is 12 pixels high (ascent 10). Tests
// of layout (labels, legends, styles) assert on the calls instead of on pixels. The clip box is
// (0, 0, 800, 600) unless a test sets another.
class TGIS_RecordingGDI : public TGIS_GDI {
 public:
  // Text measurement multiplies these constants, so changing one shifts each expected size in
  // tests that rely on it.
  static constexpr int kCharWidth = 7;
  static constexpr int kLineHeight = 12;
  static constexpr int kAscent = 10;

  // One logged call. Overloads share a name, so the arguments are what tells them apart.
  struct Call {
    std::string Name;
    // Arguments joined by a comma and a space, for example 1, 2, 3, 4 for a line; empty for a call
    // without arguments.
    std::string Args;
  };

  TGIS_RecordingGDI();

  // Refers to the live list, which grows with further calls and is emptied by ClearCalls. Copy it
  // to compare two stages of a test.
  const std::vector<Call>& Calls() const { return calls_; }
  // The calls of one name, in order.
  std::vector<Call> CallsNamed(const std::string& name) const;
  // Forgets only the log. Pen, brush, modes, clip box and transformation flag keep their values,
  // so setup calls can be dropped before the part under test.
  void ClearCalls() { calls_.clear(); }
  // Meant for tests and not logged. It is the one way to change the box that ClipRect, GetClipBox,
  // Width and Height report.
  void SetClipBox(const TRect& rect) { clip_ = rect; }
  // True between SetTransformation and ResetTransformation. GetSpace4Underline depends on the same
  // flag.
  bool Transformed() const { return transformed_; }

  TCanvas* Canvas() override;
  // Reports no canvas, in keeping with Canvas, which returns null.
  bool AssignedCanvas() override {
    Record("AssignedCanvas");
    return false;
  }
  bool AssignedCanvasEx() override {
    Record("AssignedCanvasEx");
    return false;
  }
  HDC Handle() override;
  TRect ClipRect() override;
  TGIS_Pen* Pen() override;
  TGIS_Brush* Brush() override;
  TGIS_Font* Font() override;
  const TFont& VclFont() override;
  int Width() override;
  int Height() override;
  // Stays 0 even after SetBitmapWidth, whose value goes to the log only.
  int BitmapWidth() override {
    Record("BitmapWidth");
    return 0;
  }
  void SetBitmapWidth(int _value) override { Record("SetBitmapWidth", _value); }
  int BitmapHeight() override {
    Record("BitmapHeight");
    return 0;
  }
  void SetBitmapHeight(int _value) override { Record("SetBitmapHeight", _value); }
  // Returns a default-constructed reference on each call, so nothing written through one result
  // can be expected in the next.
  TGIS_BitmapRef InternalBitmap() override {
    Record("InternalBitmap");
    return {};
  }
  TBitmap* VclBitmap() override {
    Record("VclBitmap");
    return nullptr;
  }
  TBitmap* BitmapSelection() override {
    Record("BitmapSelection");
    return nullptr;
  }
  bool TestCanvas() override {
    Record("TestCanvas");
    return false;
  }
  // The attempt is logged and fails, as for the other methods that try to assign a canvas. Code
  // under test that draws only after success will therefore stop here.
  bool AssignCanvas() override {
    Record("AssignCanvas");
    return false;
  }
  bool AssignBitmapCanvas() override {
    Record("AssignBitmapCanvas");
    return false;
  }
  bool AssignCanvasEx() override {
    Record("AssignCanvasEx");
    return false;
  }
  // The flag is logged, so a test can check that the result of the matching assign call was handed
  // back.
  void ReleaseCanvas(bool _canvas_set) override { Record("ReleaseCanvas", _canvas_set); }
  void ReleaseBitmapCanvas(bool _canvas_set) override {
    Record("ReleaseBitmapCanvas", _canvas_set);
  }
  void ReleaseHandles() override { Record("ReleaseHandles"); }
  int SetBkMode(int _bkMode) override;
  // Leaves pen_ and brush_ as the last setter made them; a test that needs fresh ones must create
  // a new device.
  void ResetBrushAndPen() override { Record("ResetBrushAndPen"); }
  int SetTextAlign(int _flags) override;
  int SetHtmlTextAlign(int _flags) override;
  int SetPolyFillMode(int _polyFillMode) override;
  // Reads the current mode without logging, which lets a test check that code restored it. It is 1
  // until first set.
  int PolyFillMode() const { return fill_mode_; }
  void SetBrushOrgEx(int _x, int _y) override { Record("SetBrushOrgEx", _x, _y); }
  bool GetTextMetrics(char16_t& _break_char, int& _height, int& _ascent, bool& _true_type) override;
  TSize GetTextExtent(const std::string& _str) override;
  int TextHeight(const std::string& _str) override;
  int TextWidth(const std::string& _str) override;
  // Text is logged in quotes after the position, as in 3, 4, "ab".
  void TextOut(int _x, int _y, const std::string& _text) override {
    Record("TextOut", _x, _y, _text);
  }
  // The rectangle forms one argument here, as in (0 0 70 12), 0, 0, "ab", while the overload below
  // logs its edges as separate numbers.
  void TextRect(const TRect& _rect, int _x, int _y, const std::string& _text) override {
    Record("TextRect", _rect, _x, _y, _text);
  }
  void TextRect(int _left, int _top, int _right, int _bottom, int _x, int _y,
                const std::string& _text) override {
    Record("TextRect", _left, _top, _right, _bottom, _x, _y, _text);
  }
  void DrawText(const std::string& _txt, TRect& _rect, int _align, double _angle, TPoint _origin,
                bool _shadow, bool _draw) override;
  int GetSpace4Underline() override;
  void FillBackground(const TRect& _rect) override { Record("FillBackground", _rect); }
  void FillRect(const TRect& _rect) override { Record("FillRect", _rect); }
  void FrameRect(const TRect& _rect) override { Record("FrameRect", _rect); }
  void SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap, TBrushStyle _pattern,
                  int _width) override;
  // Logged by way of the overload above, so the outline width never reaches the log.
  void SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap, TBrushStyle _pattern,
                  int _width, int _outlineWidth) override;
  void SetOutlinePen(TColor _outlineColor, TPenStyle _outlineStyle, TBitmap* _outlineBitmap,
                     TBrushStyle _outlinePattern, int _width) override;
  // Logged only; the pen keeps its former colour, width and style.
  void SetSelectionPen(int _width, TPenStyle _style) override;
  void SetSymbolLinePen(TColor _color, int _width, int _size) override;
  void SetFillBrush(TColor _color, TBitmap* _bitmap, TBrushStyle _pattern) override;
  bool SetTransformation(double _angle, int _dx, int _dy) override;
  void ResetTransformation() override;
  void DrawLine(int _x1, int _y1, int _x2, int _y2) override {
    Record("DrawLine", _x1, _y1, _x2, _y2);
  }
  void DrawLineEx(int _x1, int _y1, int _x2, int _y2) override {
    Record("DrawLineEx", _x1, _y1, _x2, _y2);
  }
  // The whole span is logged, then the count as given: [0:0 5:5], 2. The two are not compared, so
  // a mismatch shows up in the text.
  void Polyline(std::span<const TPoint> _points, int _count) override {
    Record("Polyline", _points, _count);
  }
  // The span is not cut to the given part; start and count follow it as plain numbers.
  void PolylineEx(std::span<const TPoint> _points, int _part, int _count) override {
    Record("PolylineEx", _points, _part, _count);
  }
  // Points come as one flat list, followed by the parts in their own brackets, so the grouping has
  // to be read from the second list.
  void PolyPolyline(std::span<const TPoint> _points, std::span<const int> _parts,
                    int _count) override {
    Record("PolyPolyline", _points, _parts, _count);
  }
  void PolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts,
                   int _count) override {
    Record("PolyPolygon", _points, _parts, _count);
  }
  void Rectangle(const TRect& _rect) override { Record("Rectangle", _rect); }
  // Four plain numbers, where the overload above logs one bracketed rectangle; expected strings
  // must match the overload that the code calls.
  void Rectangle(int _x1, int _y1, int _x2, int _y2) override {
    Record("Rectangle", _x1, _y1, _x2, _y2);
  }
  void Ellipse(int _x1, int _y1, int _x2, int _y2) override {
    Record("Ellipse", _x1, _y1, _x2, _y2);
  }
  // The three overloads log under one name and differ in what follows the closing bracket:
  // nothing, a count, or a part and a count.
  void Polygon(std::span<const TPoint> _points) override { Record("Polygon", _points); }
  void Polygon(std::span<const TPoint> _points, int _count) override {
    Record("Polygon", _points, _count);
  }
  void Polygon(std::span<const TPoint> _points, int _part, int _count) override {
    Record("Polygon", _points, _part, _count);
  }
  void PolygonEx(std::span<const TPoint> _points, int _part, int _count) override {
    Record("PolygonEx", _points, _part, _count);
  }
  // Angles print with the stream's default of six significant digits, so 1.5707963 is logged as
  // 1.5708. Expected strings need the same rounding.
  void Pie(int _center_x, int _center_y, int _size, double _start, double _stop) override {
    Record("Pie", _center_x, _center_y, _size, _start, _stop);
  }
  // The graphic shows up as ptr or nil only, so the log proves that one was passed but not which
  // one.
  void DrawSymbol(const TRect& _rect, const TGraphic* _graphic, bool _transparent, double _angle,
                  int _dx, int _dy) override {
    Record("DrawSymbol", _rect, _graphic, _transparent, _angle, _dx, _dy);
  }
  void Draw(int _x, int _y, const TImageList* _images, int _index) override {
    Record("Draw", _x, _y, _images, _index);
  }
  // Differs from the image list overload by having three arguments instead of four.
  void Draw(int _x, int _y, const TGraphic* _graphic) override { Record("Draw", _x, _y, _graphic); }
  void Draw(int _x, int _y, TGIS_Metafile* _metafile, TColor _color) override {
    Record("Draw", _x, _y, _metafile, _color);
  }
  void StretchDraw(const TRect& _rect, const TGraphic* _graphic) override {
    Record("StretchDraw", _rect, _graphic);
  }
  // With five arguments this is easy to tell from the rectangle overload, which logs two.
  void StretchDraw(int _left, int _top, int _right, int _bottom,
                   const TGraphic* _graphic) override {
    Record("StretchDraw", _left, _top, _right, _bottom, _graphic);
  }
  void StretchDraw(const TRect& _rect, const TGraphic* _graphic, double _angle, int _dx,
                   int _dy) override {
    Record("StretchDraw", _rect, _graphic, _angle, _dx, _dy);
  }
  void StretchDrawOnCanvas(const TRect& _rect, TGIS_BitmapRef _bitmap, TColor _color) override {
    Record("StretchDrawOnCanvas", _rect, _bitmap, _color);
  }
  void StretchDrawSimple(const TRect& _rect, const TGraphic* _graphic) override {
    Record("StretchDrawSimple", _rect, _graphic);
  }
  int AdjustFontSize(int _size, int _height) override;
  void Print(int _x, int _y, const TGraphic* _image) override { Record("Print", _x, _y, _image); }
  void CreateRectOutRgn(int _x1, int _y1, int _x2, int _y2) override {
    Record("CreateRectOutRgn", _x1, _y1, _x2, _y2);
  }
  // Region calls are logged without building a region, and the reported clip box does not follow
  // them.
  void SetOutRgn(const TRect& _rect) override { Record("SetOutRgn", _rect); }
  void FillOutRgn() override { Record("FillOutRgn"); }
  void DeleteOutRgn() override { Record("DeleteOutRgn"); }
  void ResetClipRgn() override { Record("ResetClipRgn"); }
  void SetClipRgn(const TRect& _rect) override { Record("SetClipRgn", _rect); }
  // False even after SetClipRgn or CreateRectClipRgn, because no region is kept.
  bool IsClipRgn() override {
    Record("IsClipRgn");
    return false;
  }
  void CreateRectClipRgn(int _x1, int _y1, int _x2, int _y2) override {
    Record("CreateRectClipRgn", _x1, _y1, _x2, _y2);
  }
  void FillClipRgn(const TRect& _rect, TBitmap* _image) override {
    Record("FillClipRgn", _rect, _image);
  }
  void DeleteClipRgn() override { Record("DeleteClipRgn"); }
  // No current position is stored. The path can only be rebuilt from the order of the MoveTo and
  // LineTo entries.
  void MoveTo(int _x, int _y) override { Record("MoveTo", _x, _y); }
  void LineTo(int _x, int _y) override { Record("LineTo", _x, _y); }
  void LineToEx(int _x, int _y) override { Record("LineToEx", _x, _y); }
  // Nothing is copied from the other device, which is logged as ptr or nil.
  void DrawCache(const TRect& _dest, TGIS_GDI* _canvas, const TRect& _src, bool _always,
                 TColor _background) override {
    Record("DrawCache", _dest, _canvas, _src, _always, _background);
  }
  void InitSelection(TColor _color, TBitmap* _pattern, bool _selectionOutlineOnly,
                     TGIS_Device _device) override {
    Record("InitSelection", _color, _pattern, _selectionOutlineOnly, _device);
  }
  void FinishSelection() override { Record("FinishSelection"); }
  // Drawing calls made while a path is open are logged in the same way as others, so tests
  // recognise a path by the entries around them.
  void BeginPath() override { Record("BeginPath"); }
  void EndPath() override { Record("EndPath"); }
  // Returns false after logging, so code that tests the result follows its failure branch.
  bool StrokePath() override {
    Record("StrokePath");
    return false;
  }
  void WidenPath() override { Record("WidenPath"); }
  void PolygonPathToRegion(int _winding) override { Record("PolygonPathToRegion", _winding); }
  void SelectionPolygonPathToRegion(int _winding) override {
    Record("SelectionPolygonPathToRegion", _winding);
  }
  void SelectionPolygonOutlinePathToRegion(int _outlinewidth, bool _markselected, int _x,
                                           int _y) override {
    Record("SelectionPolygonOutlinePathToRegion", _outlinewidth, _markselected, _x, _y);
  }
  void SelectionArcPathToRegion(int _width, int _x, int _y) override {
    Record("SelectionArcPathToRegion", _width, _x, _y);
  }
  void SelectionPointPathToRegion(bool _selectionOutlineOnly) override {
    Record("SelectionPointPathToRegion", _selectionOutlineOnly);
  }
  void DrawSelectionRectangle(const TRect& _rect, TColor _color,
                              bool _selectionOutlineOnly) override {
    Record("DrawSelectionRectangle", _rect, _color, _selectionOutlineOnly);
  }
  void DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                               int _width) override {
    Record("DrawSelectionPolylineEx", _points, _part, _count, _width);
  }
  // Logs five arguments, the last being true or false, against four in the overload above.
  void DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                               int _outlinewidth, bool _markselected) override {
    Record("DrawSelectionPolylineEx", _points, _part, _count, _outlinewidth, _markselected);
  }
  void DrawSelectionPolygonEx(std::span<const TPoint> _points, int _part, int _count, int _winding,
                              bool _markselected) override {
    Record("DrawSelectionPolygonEx", _points, _part, _count, _winding, _markselected);
  }
  void CreateSelectionRegion() override { Record("CreateSelectionRegion"); }
  void DrawSelectionRegion(const TRect& _rect) override { Record("DrawSelectionRegion", _rect); }
  void DeleteSelectionRegion(const TRect& _rect) override {
    Record("DeleteSelectionRegion", _rect);
  }
  void DrawPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                              int _winding) override {
    Record("DrawPolygonWithRegions", _points, _part, _count, _winding);
  }
  void SelectPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                                int _winding) override {
    Record("SelectPolygonWithRegions", _points, _part, _count, _winding);
  }
  bool InvalidateRect(HWND _handle, const TRect& _rect, bool _erase) override {
    Record("InvalidateRect", _handle, _rect, _erase);
    return false;
  }
  bool InvalidateRect(HWND _handle, bool _erase) override {
    Record("InvalidateRect", _handle, _erase);
    return false;
  }
  // Reports that nothing was drawn, whatever selection calls came before it.
  bool DrawSelection() override {
    Record("DrawSelection");
    return false;
  }
  bool DrawSelectionEx() override {
    Record("DrawSelectionEx");
    return false;
  }
  void FillSelection(TColor _color) override { Record("FillSelection", _color); }
  // Logs three arguments where the colour overload logs one.
  void FillSelection(TBitmap* _pattern, const TRect& _rect, bool _set_clip_rgn) override {
    Record("FillSelection", _pattern, _rect, _set_clip_rgn);
  }
  void ResetSelection() override { Record("ResetSelection"); }
  void BuildSelectionRegion(bool _selectionOutlineOnly) override {
    Record("BuildSelectionRegion", _selectionOutlineOnly);
  }
  void BuildSelectionRegion(bool _selectionOutlineOnly, bool _full) override {
    Record("BuildSelectionRegion", _selectionOutlineOnly, _full);
  }
  void ResetClip() override { Record("ResetClip"); }
  // Like the other clip setters and intersections below, this leaves clip_ alone. Code that sets a
  // clip and then asks for the box gets the one chosen through SetClipBox.
  void SetClip(const TRect& _rect) override { Record("SetClip", _rect); }
  void SetClipEx(const TRect& _rect) override { Record("SetClipEx", _rect); }
  void IntersectClip(const TRect& _rect) override { Record("IntersectClip", _rect); }
  void IntersectClipEx(const TRect& _rect) override { Record("IntersectClipEx", _rect); }
  // Fills in the stored box without logging, so repeated queries do not clutter the expected
  // calls.
  int GetClipBox(TRect& _rect) override;
  int GetClipBoxEx(TRect& _rect) override;
  void SetClipRect(const TRect& _clip) override { Record("SetClipRect", _clip); }
  // The rectangle is only read: the entry shows what the caller put there, and the caller gets it
  // back unchanged with a result of 0.
  int GetRgnBox(const platform::gdi::Region* _rgn, TRect& _rect) override {
    Record("GetRgnBox", _rgn, _rect);
    return 0;
  }
  // Takes no lock and keeps no depth. A test can check the pairing with Unlock by comparing the
  // logged entries.
  void Lock() override { Record("Lock"); }
  void Unlock() override { Record("Unlock"); }
  void DrawRectangleFrame(int _x1, int _y1, int _x2, int _y2) override {
    Record("DrawRectangleFrame", _x1, _y1, _x2, _y2);
  }
  void DrawEllipseFrame(int _x1, int _y1, int _x2, int _y2) override {
    Record("DrawEllipseFrame", _x1, _y1, _x2, _y2);
  }
  void DrawLineFrame(int _x1, int _y1, int _x2, int _y2) override {
    Record("DrawLineFrame", _x1, _y1, _x2, _y2);
  }
  // Changes the brush and pen as well as logging, unlike the zooming frame and line calls that
  // follow.
  void StartZooming() override;
  void DrawZoomingFrame(int _x1, int _y1, int _x2, int _y2) override {
    Record("DrawZoomingFrame", _x1, _y1, _x2, _y2);
  }
  void DrawZoomingLine(int _x1, int _y1, int _x2, int _y2) override {
    Record("DrawZoomingLine", _x1, _y1, _x2, _y2);
  }
  int StretchDIBits(int _destX, int _destY, int _destWidth, int _destHeight, int _srcX, int _srcY,
                    int _srcWidth, int _srcHeight, const void* _bits, tagBITMAPINFO& _bitsInfo,
                    std::uint32_t _usage, std::uint32_t _rop) override {
    // The pixel pointer becomes ptr or nil and the bitmap header a question mark, so neither
    // pixels nor header fields can be checked through the log.
    Record("StretchDIBits", _destX, _destY, _destWidth, _destHeight, _srcX, _srcY, _srcWidth,
           _srcHeight, _bits, _bitsInfo, _usage, _rop);
    return 0;
  }
  void DrawEditingLines(std::span<const TPoint> _points, std::span<const int> _parts,
                        int _count) override {
    Record("DrawEditingLines", _points, _parts, _count);
  }
  // Logged and null, so ReleaseBitmap logs nil when it is handed this result back.
  TBitmap* GetBitmap() override {
    Record("GetBitmap");
    return nullptr;
  }
  void ReleaseBitmap(TBitmap* _bitmap) override { Record("ReleaseBitmap", _bitmap); }
  TGIS_BitmapRef StartBitmapEdition() override {
    Record("StartBitmapEdition");
    return {};
  }
  void SaveBitmap(TGIS_BitmapRef _bitmap, bool _redraw) override {
    Record("SaveBitmap", _bitmap, _redraw);
  }
  HBITMAP GetHBitmap() override {
    Record("GetHBitmap");
    return 0;
  }
  // Reports failure and leaves the other device alone. Both extents are logged as question marks,
  // so only the sizes can be compared.
  bool PrepareGhostDevice(TGIS_GDI* _device, int _clientWidth, int _clientHeight,
                          const TGIS_Extent& _oldExtent, const TGIS_Extent& _extent) override {
    Record("PrepareGhostDevice", _device, _clientWidth, _clientHeight, _oldExtent, _extent);
    return false;
  }
  void CleanGhostDevice() override { Record("CleanGhostDevice"); }
  void SetGhostFormat(int _width, int _height) override {
    Record("SetGhostFormat", _width, _height);
  }
  void LockTransparent(TGIS_GDI* _device, int _factorA, int _factorB, TColor _color) override {
    Record("LockTransparent", _device, _factorA, _factorB, _color);
  }
  // Not tied to an earlier LockTransparent; a missing or extra call is visible only in the order
  // of entries.
  void UnlockTransparent(TGIS_GDI* _device) override { Record("UnlockTransparent", _device); }
  void PrepareCache(TGIS_GDI* _device) override { Record("PrepareCache", _device); }
  void PostCache(TGIS_GDI* _device) override { Record("PostCache", _device); }
  void LockCache(TGIS_GDI* _device) override { Record("LockCache", _device); }
  void InitCopyCache() override { Record("InitCopyCache"); }
  void AssignCopyCache(bool _assign) override { Record("AssignCopyCache", _assign); }
  // Batching does not delay anything: calls between BeginBatch and EndBatch enter the log at once.
  void BeginBatch() override { Record("BeginBatch"); }
  void EndBatch() override { Record("EndBatch"); }

 private:
  // Joins the formatted arguments and appends one entry. The fold expression handles them from
  // left to right, so the text keeps the order of the parameters.
  template <class... A>
  void Record(const char* name, const A&... args) {
    std::ostringstream text;
    // Empty for the first argument and a comma with a space from then on, so 1, 2 has no leading
    // separator. Without arguments the fold is empty and the variable goes unused, hence the
    // attribute.
    [[maybe_unused]] const char* separator = "";
    ((text << separator << Format(args), separator = ", "), ...);
    calls_.push_back({name, text.str()});
  }

  // Picks the text form at compile time from the argument's type, after references and const are
  // removed. Parts inside a rectangle, point or list are separated by spaces, which leaves the
  // comma to separate arguments.
  template <class T>
  static std::string Format(const T& value) {
    using V = std::remove_cvref_t<T>;
    std::ostringstream out;
    // Must come before the arithmetic branch, because bool is arithmetic too and would print as 1
    // or 0.
    if constexpr (std::is_same_v<V, bool>) {
      out << (value ? "true" : "false");
    } else if constexpr (std::is_same_v<V, std::string>) {
      // The text is not escaped, so a quote or line break inside it appears as it is.
      out << '"' << value << '"';
    } else if constexpr (std::is_same_v<V, TRect>) {
      // Left, top, right, bottom: the default clip box reads (0 0 800 600).
      out << '(' << value.Left << ' ' << value.Top << ' ' << value.Right << ' ' << value.Bottom
          << ')';
    } else if constexpr (std::is_same_v<V, TPoint>) {
      out << '(' << value.X << ' ' << value.Y << ')';
    } else if constexpr (std::is_same_v<V, std::span<const TPoint>>) {
      out << '[';
      for (std::size_t i = 0; i < value.size(); ++i) {
        // The space goes before each point but the first, giving [0:0 5:5]. An empty span gives
        // [].
        out << (i ? " " : "") << value[i].X << ':' << value[i].Y;
      }
      out << ']';
    } else if constexpr (std::is_same_v<V, std::span<const int>>) {
      out << '[';
      for (std::size_t i = 0; i < value.size(); ++i) out << (i ? " " : "") << value[i];
      out << ']';
    } else if constexpr (std::is_enum_v<V>) {
      // A scoped enum has no stream output of its own, so the numeric value is logged. Reordering
      // enumerators would change the expected strings.
      out << static_cast<long long>(value);
    } else if constexpr (std::is_pointer_v<V>) {
      // An address would differ from run to run; these two words keep the log repeatable.
      out << (value ? "ptr" : "nil");
    } else if constexpr (std::is_arithmetic_v<V>) {
      // The unary plus promotes small integer types to int, so a byte holding 65 prints as 65 and
      // not as the letter A.
      out << +value;
    } else {
      // Types without a branch still compile and show as a question mark. Add a branch above when
      // a test has to compare such a value.
      out << '?';
    }
    return out.str();
  }

  // Entries in the order of the calls. Record is the only method that adds to it, and ClearCalls
  // the only one that empties it.
  std::vector<Call> calls_;
  // Handed out by pointer through Pen, so that pointer must not be used after the device is gone.
  TGIS_Pen pen_;
  TGIS_Brush brush_;
  TGIS_Font font_{96};
  // Right and bottom are inclusive in Width and Height, which is why this box counts as 801 by
  // 601.
  TRect clip_{0, 0, 800, 600};
  bool transformed_ = false;
  // One value serves both SetTextAlign and SetHtmlTextAlign.
  int text_align_ = 0;
  // The first SetBkMode call returns this starting value, so a caller that restores the old mode
  // logs a 2.
  int bk_mode_ = 2;
  int fill_mode_ = 1;
};
