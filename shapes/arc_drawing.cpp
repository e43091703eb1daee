/*
 * Draws a line shape on the viewer's canvas, part by part, and strokes it again in a selection
 * style when it is selected. The shape is cut at the chart edges and turned into a drawable copy;
 * each part becomes pixels in buffers borrowed from the viewer, and DrawLinePart strokes them. The
 * selection pass refills the same buffers with all parts at once, so it has to follow the line
 * pass.
 */
#include <memory>

#include "foundation/silent_abort.h"
#include "shapes/draw_context.h"
#include "shapes/line_symbol_drawing.h"
#include "shapes/shape_arc.h"
#include "styling/params_line.h"
#include "styling/symbol_abstract.h"
#include "viewer/viewer.h"

namespace {

void DrawLinePart(const TGIS_Viewer& _viewer, TGIS_GDI& _canvas, const TGIS_ParamsLine& _line,
                  const TGIS_Point& _anchor, const shapes::DrawBuffers& _buffers, int _count) {
  const int width = _viewer.TwipsToPixels(_line.Width());
  // The outline goes down first and wider, so the line drawn over it leaves a border: a 4 pixel
  // line with a 1 pixel outline gets a 6 pixel pen, 1 pixel showing on each side. With a symbol,
  // this stroke is made only during incremental paint.
  if (_line.OutlineWidth() != 0) {
    shapes::SetPatternOrigin(_canvas, _line.OutlinePattern(), _line.HeldOutlineBitmap(), _anchor);
    if (!_line.Symbol() || _viewer.InIncrementalPaint()) {
      _canvas.SetOutlinePen(_line.OutlineColor(), _line.OutlineStyle(),
                            shapes::DeviceBitmap(_line.OutlineBitmap()), _line.OutlinePattern(),
                            width + 2 * _viewer.TwipsToPixels(_line.OutlineWidth()));
      _canvas.PolylineEx(_buffers.points, 0, _count);
    }
  }
  if (_line.Symbol()) {
    const shapes::LineSymbolStyle style{_line.Width(), _line.Color(), _line.OutlineColor(),
                                       _line.SymbolRotate(), _line.SymbolGap(),
                                       gisLabelPositionMiddleCenter};
    shapes::DrawLineSymbol(_viewer, *_line.Symbol(), style, _buffers.points, _count);
    return;
  }
  shapes::SetPatternOrigin(_canvas, _line.Pattern(), _line.HeldBitmap(), _anchor);
  _canvas.SetLinePen(_line.Color(), _line.Style(), shapes::DeviceBitmap(_line.Bitmap()),
                     _line.Pattern(), width, _line.OutlineWidth());
  const int oldMode = _canvas.SetBkMode(1);
  _canvas.PolylineEx(_buffers.points, 0, _count);
  _canvas.SetBkMode(oldMode);
}

}  // namespace

void TGIS_ShapeArc::Draw() {
  if (IsHidden() || IsDeleted() || IsEmpty()) return;
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  TGIS_GDI& canvas = *viewer->Canvas();
  std::unique_ptr<TGIS_Shape> clipped;
  std::unique_ptr<TGIS_Shape> cut;
  // Declared after both owners, so it runs before their destructors, on early returns and
  // exceptions too, and frees the shapes before the canvas handles.
  const shapes::OnScopeExit release([&] {
    clipped.reset();
    cut.reset();
    canvas.ReleaseHandles();
  });
  // Segments across the chart's cut are drawn to its edges, not across the whole chart.
  cut = CutAtChartEdges();
  const TGIS_Shape* copy = (cut ? *cut : static_cast<const TGIS_Shape&>(*this)).GetDrawShape(1, clipped);
  if (!copy) return;

  const TGIS_ParamsLine& line = Params().Line();
  if (viewer->Zoom() <= 0) throw EAbort();
  shapes::BorrowedDrawBuffers buffers(*viewer);
  buffers->points.resize(static_cast<std::size_t>(copy->GetNumPoints()));
  buffers->parts.resize(static_cast<std::size_t>(copy->GetNumParts()));
  const shapes::ScreenMapping mapping = shapes::ScreenMappingOf(*viewer);
  const TGIS_Extent projected = ProjectedExtent();
  // Taken from the whole shape's extent, so every part shares one pattern origin.
  const TGIS_Point anchor = shapes::ScreenPosition(mapping, {projected.XMin, projected.YMax});

  for (int part = 0; part < copy->GetNumParts(); ++part) {
    int count = 0;
    if (!copy->PrepareDrawBufPart(mapping, *buffers, 0, part, count)) continue;
    DrawLinePart(*viewer, canvas, line, anchor, *buffers, count);
  }

  if (!IsSelected()) return;
  const int s = viewer->TwipsToPixels(viewer->SelectionWidth());
  int parts = 0;
  copy->PrepareDrawBuf(mapping, *buffers, shapes::SelectionTolerance(*viewer, copy->Extent()),
                       parts);
  const int oldFill = canvas.SetPolyFillMode(2);
  const int width = viewer->TwipsToPixels(line.Width()) + s;
  canvas.SetSelectionPen(std::max(2, width), psSolid);
  // Parts lie end to end in points, so offset must advance even past a part too short to draw:
  // sizes 4, 1 and 3 are drawn from offsets 0 and 5.
  int offset = 0;
  for (int i = 0; i < parts; ++i) {
    const int count = buffers->parts[static_cast<std::size_t>(i)];
    if (count > 1) canvas.DrawSelectionPolylineEx(buffers->points, offset, count, width);
    offset += count;
  }
  canvas.ResetBrushAndPen();
  canvas.SetPolyFillMode(oldFill);
}
