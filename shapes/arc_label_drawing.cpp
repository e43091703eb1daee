/*
 * Draws labels that follow the course of a line shape. DrawLabel hands other alignments, partial
 * paints and layers with their own label positioning to the base class; otherwise it fills one
 * label source with style and placement data, then adds the pixel path of each part in turn.
 * PrepareDrawBufLabel builds that path in the shared buffers, dropping points that lie too close
 * together.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "drawing/arc_label.h"
#include "drawing/gis_font.h"
#include "foundation/color_non_zero.h"
#include "foundation/silent_abort.h"
#include "shapes/draw_context.h"
#include "shapes/shape_arc.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "viewer/viewer.h"

namespace {

// Label points closer than this to the last kept one add nothing to the label's path.
constexpr std::int64_t kLabelStep = 5;

// Differences are taken in 64 bits so that distant pixels do not overflow int. The result is
// rounded: offsets 3 and 3 give 4.24, so 4, while 3 and 4 give exactly 5.
std::int64_t PixelDistance(TPoint _a, TPoint _b) {
  const std::int64_t dx = static_cast<std::int64_t>(_a.X) - _b.X;
  const std::int64_t dy = static_cast<std::int64_t>(_a.Y) - _b.Y;
  if (dx == 0 && dy == 0) return 0;
  return std::llround(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

}  // namespace

// Throws EAbort when the zoom is not positive. A part number out of range or an empty part leaves
// _count as the caller set it, so callers start it at 0; a first point that cannot be mapped gives
// a count of 0.
void TGIS_ShapeArc::PrepareDrawBufLabel(const shapes::ScreenMapping& _mapping,
                                        shapes::DrawBuffers& _buffers, int _part,
                                        int& _count) const {
  if (_mapping.zoom <= 0) throw EAbort();
  if (_part < 0 || _part >= GetNumParts()) return;
  const int n = GetPartSize(_part);
  if (n == 0) return;
  _count = 0;
  _buffers.points.clear();
  const std::optional<TPoint> first = _mapping.ToPixel(GetPoint(_part, 0));
  if (!first) return;
  _buffers.points.reserve(static_cast<std::size_t>(n));
  _buffers.points.push_back(*first);
  TPoint kept = *first;
  std::optional<TPoint> last;
  for (int i = 1; i < n; ++i) {
    const TGIS_Point p = GetPoint(_part, i);
    if (shapes::IsUnusable(p)) continue;
    last = _mapping.ToPixel(p);
    if (!last) continue;
    // Measured from the last kept point, not the previous one, so short steps add up: along a row
    // at x 0, 3, 6, 9 and 12, the points 0, 6 and 12 stay.
    if (PixelDistance(*last, kept) >= kLabelStep) {
      _buffers.points.push_back(*last);
      kept = *last;
    }
  }
  if (last && PixelDistance(*last, kept) > kLabelStep) _buffers.points.push_back(*last);
  _count = static_cast<int>(_buffers.points.size());
}

void TGIS_ShapeArc::DrawLabel() {
  if (IsHidden() || IsDeleted() || IsEmpty()) return;
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  shapes::ShapeLayer* layer = Layer();
  TGIS_ParamsSectionVector& params = Params();
  const TGIS_ParamsLabel& label = params.Labels();
  if (!viewer->FullPaint() || label.Alignment() != gisLabelAlignmentFollow ||
      (layer && layer->OnLabelPos())) {
    TGIS_Shape::DrawLabel();
    return;
  }
  if (!label.Visible()) return;
  std::unique_ptr<TGIS_Shape> clipped;
  const TGIS_Shape* copy = GetDrawShape(2, clipped);
  const auto* line = dynamic_cast<const TGIS_ShapeArc*>(copy);
  // The cast also yields null for a null copy, so this one test covers both cases.
  if (!line) return;
  const std::string text = GetLabel();

  TGIS_GDI& canvas = *viewer->Canvas();
  const TFont font = label.Font();
  canvas.Font()->Assign(font);
  canvas.Font()->SetColor(GisColorNonZero(font.Color));
  const TGIS_ParamsLine& style = params.Line();
  TGIS_ArcLabelSource source;
  source.Canvas = &canvas;
  source.Labels = &viewer->LabelsReg();
  source.ScreenToMap = [viewer](TPoint p) { return viewer->ScreenToMap(p); };
  // Half the full stroke, outline included, in whole pixels: width 4 with outline 1 gives 3.
  source.LineGap =
      (viewer->TwipsToPixels(style.Width()) + 2 * viewer->TwipsToPixels(style.OutlineWidth())) / 2;
  source.Font = canvas.Font();
  source.Charset = layer ? layer->Charset() : 0;
  source.Color = label.Color();
  source.Bitmap = shapes::DeviceBitmap(label.Bitmap());
  source.Pattern = label.Pattern();
  source.OutlineColor = label.OutlineColor();
  source.OutlineStyle = label.OutlineStyle();
  source.OutlineBitmap = shapes::DeviceBitmap(label.OutlineBitmap());
  source.OutlinePattern = label.OutlinePattern();
  source.OutlineWidth = viewer->TwipsToPixels(label.OutlineWidth());
  source.Position = label.Position().ToBits();
  source.Allocator = label.Allocator();
  source.LayerCode = shapes::LayerIdentity(layer);
  source.Uid = Uid();

  const shapes::ScreenMapping mapping = shapes::ScreenMappingOf(*viewer);
  shapes::BorrowedDrawBuffers buffers(*viewer);
  TGIS_LabelsArea& area = viewer->LabelsReg();
  for (int part = 0; part < line->GetNumParts(); ++part) {
    // All parts carry the same text, so a duplicate ends the loop. Without duplicates the text is
    // registered only once placed, which lets a later part try when an earlier one found no room.
    if (!label.Duplicates() && area.IsDuplicated(text)) break;
    int count = 0;
    line->PrepareDrawBufLabel(mapping, *buffers, part, count);
    // The span only views the shared buffer, which the next part refills, so it is set anew for
    // each part.
    source.Points = std::span<const TPoint>(buffers->points).first(static_cast<std::size_t>(count));
    const bool placed = GisArcLabelDraw(source, text);
    if (placed && !label.Duplicates()) area.AddDuplicated(text);
  }
}
