/*
 * Draws the editing view of a shape: its outline, then a small circle on its vertices with
 * optional number and Z labels. Both entry points refuse hidden, deleted or empty shapes, draw the
 * lines from the shape returned by GetDrawShape, and then hand the original shape to VertexMarks,
 * so that vertex numbers refer to the real vertices. VertexMarks first thins the vertices of a
 * part to those far enough apart on screen, then draws and labels them. All steps share the
 * viewer's canvas, so each sets the brush, pen and font it depends on.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"
#include "drawing/gis_pen.h"
#include "foundation/silent_abort.h"
#include "shapes/draw_context.h"
#include "shapes/shape.h"
#include "viewer/viewer.h"

namespace {

using viewer::EditorSettings;

// Marks of one part start as if the last one were far away.
constexpr TPoint kNoMark{-1000, -1000};

// Brush and pen are reset first so that nothing set by an earlier drawing step carries over into
// this style.
void SetEditorStyle(TGIS_GDI& _canvas, const TGIS_EditorStyle& _style) {
  _canvas.Brush()->Reset();
  _canvas.Brush()->SetStyle(_style.BrushStyle);
  _canvas.Brush()->SetColor(_style.BrushColor);
  _canvas.Pen()->Reset();
  _canvas.Pen()->SetStyle(_style.PenStyle);
  _canvas.Pen()->SetColor(_style.PenColor);
  _canvas.Pen()->SetWidth(_style.PenWidth);
}

// The first operand is widened before the subtraction, so coordinates at opposite ends of the int
// range cannot overflow.
long long Manhattan(TPoint _a, TPoint _b) {
  return std::llabs(static_cast<long long>(_a.X) - _b.X) +
         std::llabs(static_cast<long long>(_a.Y) - _b.Y);
}

// Uses to_chars, so the decimal separator is a point whatever the locale: 2.5 gives "2.50". A
// number too long for the buffer gives an empty string.
std::string TwoDecimals(double _value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, _value, std::chars_format::fixed, 2);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

// Multipatches keep their parts as closed rings like polygons.
bool IsArea(const TGIS_Shape& _shape) {
  return _shape.ShapeType() == gisShapeTypePolygon ||
         _shape.ShapeType() == gisShapeTypeMultiPatch;
}

// One vertex that gets a mark: where, which vertex, and its Z.
struct Mark {
  TPoint at;
  int index;
  double z;
};

// How a mark is drawn and labelled; the two editing forms differ only there.
enum class MarkForm { kPlain, kWithLines, kExtended };

class VertexMarks {
 public:
  // Keeps references to the shape, canvas and settings, so the object must not outlive them; the
  // mapping and visible extent are taken once, here.
  VertexMarks(const TGIS_Shape& _shape, const TGIS_Viewer& _viewer, TGIS_GDI& _canvas,
              const EditorSettings& _editor, MarkForm _form)
      : shape(_shape), canvas(_canvas), editor(_editor), form(_form),
        mapping(shapes::ScreenMappingOf(_viewer)), visible(_viewer.VisibleExtent()),
        r(_viewer.TwipsToPixels(-3)) {}

  void DrawParts() {
    for (int part = 0; part < shape.GetNumParts(); ++part) {
      const std::vector<Mark> marks = MarksOf(part);
      const TGIS_EditorStyle& style = part == editor.Part
                                          ? editor.EditingPointsStyle.ActivePoints
                                          : editor.EditingPointsStyle.InactivePoints;
      TPoint lastLabel = kNoMark;
      for (std::size_t i = 0; i < marks.size(); ++i) {
        // The extended form leaves out the first and last mark of the thinned list: of five marks
        // it draws the middle three, of two none.
        const bool inner = i != 0 && i + 1 != marks.size();
        if (form == MarkForm::kExtended && !inner) continue;
        // Set again for every mark, because Label leaves the brush in another colour.
        SetEditorStyle(canvas, style);
        if (form == MarkForm::kExtended) {
          canvas.Brush()->SetStyle(bsSolid);
          canvas.Brush()->SetColor(0x00FFFF);
        }
        Circle(marks[i].at);
        // Labels are thinned more coarsely than circles: with a font height of -12 a label needs
        // 24 pixels from the last labelled mark, while its circle is drawn regardless. The height
        // may be negative, hence the abs.
        if (Manhattan(marks[i].at, lastLabel) < 2LL * std::abs(canvas.Font()->Height())) continue;
        lastLabel = marks[i].at;
        Label(marks[i]);
      }
    }
  }

  // Skips the thinning, so the selected vertex shows even when DrawParts passed it over. The
  // stored part and position are checked against the shape first, as they may not fit it.
  void DrawSelected() {
    if (editor.PointPos < 0 || editor.Part < 0 || editor.Part >= shape.GetNumParts() ||
        editor.PointPos >= shape.GetPartSize(editor.Part))
      return;
    const std::optional<TPoint> at =
        mapping.ToPixel(shape.GetPoint(editor.Part, editor.PointPos));
    if (!at) return;
    SetEditorStyle(canvas, editor.EditingPointsStyle.SelectedPoints);
    Circle(*at);
  }

 private:
  // The vertices of a part that get marks: visible ones at least 2r pixels from the last mark;
  // a ring's closing point repeats its first and gets none.
  std::vector<Mark> MarksOf(int _part) const {
    std::vector<Mark> marks;
    int n = shape.GetPartSize(_part);
    if (IsArea(shape) && n > 1) --n;
    TPoint last = kNoMark;
    for (int i = 0; i < n; ++i) {
      double x = 0;
      double y = 0;
      shape.GetPointEx(_part, i, x, y);
      if (!GisIsPointInsideExtent({x, y}, visible)) continue;
      const std::optional<TPoint> at = mapping.ToPixel({x, y});
      // The distance is measured from the last accepted vertex, not the previous one, so a dense
      // run still gets a mark now and then. With r = 4 the gap is 8 pixels.
      if (!at || Manhattan(*at, last) < 2LL * r) continue;
      last = *at;
      marks.push_back({*at, i, ShowsZ() ? shape.GetPoint3D(_part, i).Z : 0});
    }
    return marks;
  }

  bool ShowsZ() const { return editor.ShowPointsNumbers && editor.ShowPoints3D; }

  void Circle(TPoint _at) { canvas.Ellipse(_at.X - r, _at.Y - r, _at.X + r, _at.Y + r); }

  void Label(const Mark& _mark) {
    if (!editor.ShowPointsNumbers) return;
    // The extended form numbers from the second vertex: index 1 is labelled 0.
    const bool extended = form == MarkForm::kExtended;
    if (extended) {
      canvas.Brush()->SetStyle(bsSolid);
      canvas.Brush()->SetColor(0x010101);
    }
    canvas.TextOut(_mark.at.X + r, _mark.at.Y + r,
                   std::to_string(extended ? _mark.index - 1 : _mark.index));
    if (!editor.ShowPoints3D) return;
    const std::string z = TwoDecimals(_mark.z);
    const bool nonZero = std::fabs(_mark.z) > 1e-15;
    const TGIS_EditorStyle& points3D = editor.EditingPointsStyle.Points3D;
    // The plain form has fixed colours; the other two take the style's pen colour for a nonzero Z
    // and its brush colour for zero.
    TColor brush = nonZero ? 0x008080 : 0x0000FF;
    if (form != MarkForm::kPlain) brush = nonZero ? points3D.PenColor : points3D.BrushColor;
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(brush);
    const int width = canvas.TextWidth(z);
    if (extended)
      canvas.TextOut(_mark.at.X - width / 2, _mark.at.Y - 2 * r - canvas.TextHeight(z), z);
    else
      canvas.TextOut(_mark.at.X - 2 * r - width, _mark.at.Y - 2 * r, z);
  }

  const TGIS_Shape& shape;
  TGIS_GDI& canvas;
  const EditorSettings& editor;
  MarkForm form;
  shapes::ScreenMapping mapping;
  TGIS_Extent visible;
  int r;
};

bool HasLines(const TGIS_Shape& _shape) {
  return _shape.ShapeType() == gisShapeTypeArc || IsArea(_shape);
}

}  // namespace

// Lines go first, then the marks, and the selected vertex last so that it lies on top. Shapes
// without lines get the marks alone.
void TGIS_Shape::DrawEditingPoints(const viewer::EditorSettings& _editor) {
  if (IsHidden() || IsDeleted() || IsEmpty()) return;
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  if (viewer->Zoom() <= 0) throw EAbort();
  TGIS_GDI& canvas = *viewer->Canvas();
  if (!HasLines(*this)) {
    canvas.Font()->Assign(TFont{"Arial", 7, canvas.Font()->PixelsPerInch(), 1, 0xFFFFFF});
    VertexMarks marks(*this, *viewer, canvas, _editor, MarkForm::kPlain);
    marks.DrawParts();
    marks.DrawSelected();
    return;
  }
  // Declared in this scope so that whatever GetDrawShape stores in it lives as long as copy is
  // used.
  std::unique_ptr<TGIS_Shape> clipped;
  const TGIS_Shape* copy = GetDrawShape(0, clipped);
  if (!copy) return;
  {
    shapes::BorrowedDrawBuffers buffers(*viewer);
    int parts = 0;
    copy->BufferAllParts(shapes::ScreenMappingOf(*viewer), *buffers, 0, parts);
    SetEditorStyle(canvas, _editor.EditingLinesStyle);
    canvas.DrawEditingLines(buffers->points, buffers->parts, parts);
  }
  canvas.Font()->Assign(_editor.EditingPointsStyle.PointsFont);
  VertexMarks marks(*this, *viewer, canvas, _editor, MarkForm::kWithLines);
  marks.DrawParts();
  marks.DrawSelected();
}

// Differs from DrawEditingPoints in its fixed outline colours, in having no separate branch for
// shapes without lines, and in not marking the selected vertex.
void TGIS_Shape::DrawEditingPointsEx(const viewer::EditorSettings& _editor) {
  if (IsHidden() || IsDeleted() || IsEmpty()) return;
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  if (viewer->Zoom() <= 0) throw EAbort();
  TGIS_GDI& canvas = *viewer->Canvas();
  std::unique_ptr<TGIS_Shape> clipped;
  const TGIS_Shape* copy = GetDrawShape(0, clipped);
  if (!copy) return;
  {
    shapes::BorrowedDrawBuffers buffers(*viewer);
    int parts = 0;
    copy->BufferAllParts(shapes::ScreenMappingOf(*viewer), *buffers, 0, parts);
    SetEditorStyle(canvas, {bsSolid, 0x008000, psSolid, 0x00FF00, 1});
    canvas.PolyPolyline(buffers->points, buffers->parts, parts);
  }
  canvas.Font()->Assign(_editor.EditingPointsStyle.PointsFont);
  VertexMarks(*this, *viewer, canvas, _editor, MarkForm::kExtended).DrawParts();
}
