/*
 * Places and draws a shape's label, and its chart, at an anchor point on the shape. DrawLabel
 * first drops shapes that need no label, then finds the text, the wanted positions and the anchor,
 * sets up the viewer's canvas and measures the text. It then walks kPositionOrder until a box is
 * accepted, and draws the frame before the text. LabelAnchor serves both labels and charts. The
 * viewer's labels area carries taken places and used texts from one label to the next, and
 * DrawLabel consults these on a full paint only.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "drawing/gis_font.h"
#include "drawing/gis_pen.h"
#include "drawing/labels_area.h"
#include "foundation/color_non_zero.h"
#include "foundation/exception.h"
#include "foundation/silent_abort.h"
#include "foundation/variant_convert.h"
#include "platform/gdi/region.h"
#include "shapes/chart_drawing.h"
#include "shapes/draw_context.h"
#include "shapes/shape.h"
#include "styling/params_chart.h"
#include "styling/params_label.h"
#include "styling/params_marker.h"
#include "styling/style_value_texts.h"
#include "viewer/viewer.h"

namespace {

// The order in which a label's positions are tried; the first free one takes the label.
constexpr std::array kPositionOrder = {
    gisLabelPositionMiddleCenter, gisLabelPositionMiddleRight, gisLabelPositionMiddleLeft,
    gisLabelPositionUpCenter,     gisLabelPositionDownCenter,  gisLabelPositionUpRight,
    gisLabelPositionUpLeft,       gisLabelPositionDownRight,   gisLabelPositionDownLeft};

// The offset of a label box of w x h from its anchor at a position, `_gap` pixels clear of it.
TPoint BoxOffset(TGIS_LabelPosition _position, int _w, int _h, int _gap) {
  // Device y grows downwards, so the Up positions have negative offsets. With w 40, h 10 and a gap
  // of 4, UpRight gives {4, -14} and MiddleLeft {-44, -5}. The default branch serves MiddleCenter
  // and ignores the gap, so the box lies over the anchor.
  switch (_position) {
    case gisLabelPositionUpLeft: return {-_w - _gap, -_h - _gap};
    case gisLabelPositionUpCenter: return {-_w / 2, -_h - _gap};
    case gisLabelPositionUpRight: return {_gap, -_h - _gap};
    case gisLabelPositionMiddleLeft: return {-_w - _gap, -_h / 2};
    case gisLabelPositionMiddleRight: return {_gap, -_h / 2};
    case gisLabelPositionDownLeft: return {-_w - _gap, _gap};
    case gisLabelPositionDownCenter: return {-_w / 2, _gap};
    case gisLabelPositionDownRight: return {_gap, _gap};
    default: return {-_w / 2, -_h / 2};
  }
}

bool IsPointLike(const TGIS_Shape& _shape) {
  return _shape.ShapeType() == gisShapeTypePoint || _shape.ShapeType() == gisShapeTypeMultiPoint;
}

// The label's text is too large for a shape this small on screen.
bool TooSmallForLabel(const TGIS_Shape& _shape, const TGIS_Viewer& _viewer, int _smartSize) {
  if (_smartSize == 0 || _shape.ShapeType() == gisShapeTypePoint) return false;
  if (_shape.ShapeType() == gisShapeTypeMultiPoint) {
    const TGIS_Extent p = _shape.ProjectedExtent();
    if ((p.XMax - p.XMin) * (p.YMax - p.YMin) == 0) return false;
  }
  const TGIS_Extent e = _shape.Extent();
  const double factor = _shape.Layer() ? _shape.Layer()->SmartSizeFactor() : 1;
  // Width plus height is compared, not area, and equality counts as too small. An extent of 30 by
  // 10 at zoom 1 and factor 1 gives 40, so a smart size of 40 pixels or more drops the label.
  return _viewer.TwipsToPixels(_smartSize) >=
         ((e.XMax - e.XMin) + (e.YMax - e.YMin)) * _viewer.Zoom() * factor;
}

}  // namespace

// With _flow the point is taken on the shape that GetDrawShape returns; otherwise it is the whole
// shape's point, refused when it falls outside the draw extent. An empty result tells the callers
// to draw nothing.
std::optional<TGIS_Point> TGIS_Shape::LabelAnchor(bool _flow) const {
  std::unique_ptr<TGIS_Shape> clipped;
  if (_flow) {
    const TGIS_Shape* visible = GetDrawShape(2, clipped);
    if (!visible) return std::nullopt;
    return visible->PointOnShape();
  }
  const TGIS_Point anchor = PointOnShape();
  if (IsOutsideDrawExtent(anchor, 0)) return std::nullopt;
  return anchor;
}

void TGIS_Shape::DrawLabel() {
  if (IsHidden() || IsDeleted() || IsEmpty()) return;
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  TGIS_GDI& canvas = *viewer->Canvas();
  TGIS_ParamsSectionVector& params = Params();
  const TGIS_ParamsLabel& label = params.Labels();
  if (!label.Visible()) return;
  // Tested after visibility, so an invisible label style returns quietly while a visible one ends
  // the drawing with EAbort.
  if (viewer->Zoom() <= 0) throw EAbort();

  if (TooSmallForLabel(*this, *viewer,
                       SmartSizeFromField(label.SmartSizeField(), label.SmartSize())))
    return;
  const std::string text = GetLabel();
  if (text.empty()) return;
  const bool full = viewer->FullPaint();
  TGIS_LabelsArea& area = viewer->LabelsReg();
  // The text is only looked up here and is registered once a box has been accepted, so a label
  // that finds no room does not block a later one with the same text.
  if (full && !label.Duplicates() && area.IsDuplicated(text)) return;

  TGIS_LabelPositions positions = label.Position();
  if (!label.PositionEx().Field().empty()) {
    std::string value;
    // A field the engine cannot read leaves the default place; any other fault is no business
    // of the label's and goes on to the caller.
    try {
      value = GisVarToStrOrEmpty(GetField(label.PositionEx().Field()));
    } catch (const EGIS_Exception&) {
    }
    positions = GisTextToLabelPositions(value, {gisLabelPositionUpRight});
  }
  const int boxWidth = viewer->TwipsToPixels(label.Width());
  const int boxHeight = viewer->TwipsToPixels(label.Height());
  if (boxWidth <= 0 || boxHeight <= 0) return;

  // A flowing label keeps to the visible part of the shape, away from the window's border.
  const bool flow = full && positions.Contains(gisLabelPositionFlow);
  const std::optional<TGIS_Point> anchor = LabelAnchor(flow);
  if (!anchor || (flow && IsOutsideDrawExtent(*anchor, 3))) return;
  const std::optional<TPoint> a = shapes::ScreenMappingOf(*viewer).ToPixel(*anchor);
  if (!a) return;

  shapes::ShapeLayer* layer = Layer();
  if (layer && layer->smartSizeLabelsDrawing) {
    const long long s = viewer->TwipsToPixels(label.SmartSize());
    // Both distances must be under s for the label to be dropped. With s 20 and a last point of
    // (100, 100), (115, 110) is skipped but (115, 125) goes on and becomes the new last point.
    // Subtracting in long long keeps far-off pixels from overflowing int.
    if (std::llabs(static_cast<long long>(a->X) - layer->oldLabelPointX) < s &&
        std::llabs(static_cast<long long>(a->Y) - layer->oldLabelPointY) < s)
      return;
    layer->oldLabelPointX = a->X;
    layer->oldLabelPointY = a->Y;
  }

  const TFont font = label.Font();
  canvas.Font()->Assign(font);
  canvas.Font()->SetColor(GisColorNonZero(font.Color));
  if (layer) canvas.Font()->SetCharset(layer->Charset());
  canvas.SetFillBrush(label.Color(), shapes::DeviceBitmap(label.Bitmap()), label.Pattern());
  const int outline = viewer->TwipsToPixels(label.OutlineWidth());
  canvas.SetOutlinePen(label.OutlineColor(), label.OutlineStyle(),
                       shapes::DeviceBitmap(label.OutlineBitmap()), label.OutlinePattern(),
                       outline);

  double angle = label.Rotate();
  // Every way out resets a transformation that is still set.
  const shapes::OnScopeExit untransform([&] {
    if (angle != 0) canvas.ResetTransformation();
  });
  if (angle != 0) canvas.SetTransformation(angle, a->X, a->Y);

  const TPoint extent =
      area.TextExtent(canvas, text, {boxWidth, boxHeight}, label.Alignment());
  if (extent.X < 1 || extent.Y < 1) return;
  const int w = std::min(extent.X, boxWidth);
  const int h = std::min(extent.Y, boxHeight);

  // The gap keeps the box clear of the marker or the chart, whichever reaches further. A marker of
  // 8 pixels with an outline of 1 gives 5, a chart of 30 raises it to 15, and a label outline of 2
  // makes it 17.
  int gap = 0;
  if (IsPointLike(*this)) {
    const TGIS_ParamsMarker& marker = params.Marker();
    gap = viewer->TwipsToPixels(marker.Size()) / 2 + viewer->TwipsToPixels(marker.OutlineWidth());
  }
  const TGIS_ParamsChart& chart = params.Chart();
  if (chart.Size() != 0 && !chart.ValuesInternal().empty())
    gap = std::max(gap, viewer->TwipsToPixels(chart.Size()) / 2);
  gap += outline;

  // An anchor far off the window is brought in to the device's reach, where the box's sums
  // stay within int and what lies off the window stays off it.
  const TPoint base = angle != 0 ? TPoint{0, 0}
                                 : TPoint{platform::gdi::EdgeWithinReach(a->X),
                                          platform::gdi::EdgeWithinReach(a->Y)};
  const double cosA = std::cos(angle);
  const double sinA = std::sin(angle);
  auto toMap = [&](int x, int y) {
    if (angle == 0) return viewer->ScreenToMapEx({static_cast<double>(x), static_cast<double>(y)});
    // Under rotation the box is relative to the anchor, so the turn and the shift are done here.
    // At a quarter turn (10, 0) becomes the anchor plus (0, 10).
    return viewer->ScreenToMapEx({a->X + x * cosA - y * sinA, a->Y + x * sinA + y * cosA});
  };

  for (const TGIS_LabelPosition position : kPositionOrder) {
    // Flow is not in kPositionOrder: it changes the anchor but offers no box of its own.
    if (!positions.Contains(position)) continue;
    TPoint offset = BoxOffset(position, w, h, gap);
    if (layer && layer->OnLabelPos()) {
      const TRect proposed{base.X + offset.X, base.Y + offset.Y, base.X + offset.X + w,
                           base.Y + offset.Y + h};
      layer->OnLabelPos()(viewer, this, position, offset, proposed);
    }
    // Computed anew from offset, so a change the handler makes to offset moves the box.
    const TRect box{base.X + offset.X, base.Y + offset.Y, base.X + offset.X + w,
                    base.Y + offset.Y + h};
    // Outside a full paint nothing is allocated and the first wanted position is drawn.
    if (full && label.Allocator() &&
        !area.AllocateEx(toMap(box.Left, box.Top), toMap(box.Right, box.Top),
                         toMap(box.Right, box.Bottom), toMap(box.Left, box.Bottom),
                         shapes::LayerIdentity(layer), Uid()))
      continue;
    if (full && !label.Duplicates()) area.AddDuplicated(text);

    const int o = outline / 2;
    canvas.Rectangle(box.Left - o - 3, box.Top - o - 1, box.Right + o + 3, box.Bottom + o + 1);
    const double textAngle = angle;
    // TextOut receives the angle and the anchor as arguments, so the canvas transformation is
    // removed after the frame and before the text. Setting angle to 0 keeps the scope guard from
    // resetting a second time, which is why textAngle holds a copy.
    if (angle != 0) {
      canvas.ResetTransformation();
      angle = 0;
    }
    // A clear box whose colour differs from the text's becomes a halo around the letters.
    const bool clearBox = label.Pattern() == bsClear && !label.Bitmap();
    const bool halo =
        clearBox && (label.Color() & 0xFFFFFF) != (GisColorNonZero(font.Color) & 0xFFFFFF);
    if (halo) canvas.Pen()->SetColor(label.Color());
    area.TextOut(canvas, text, box, halo, label.Alignment(), textAngle, *a);
    return;
  }
}

// The flow choice comes from the label's positions, so on a full paint the chart takes its anchor
// the same way as the label. Fewer than three values draw nothing.
void TGIS_Shape::DrawChart() {
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  TGIS_ParamsSectionVector& params = Params();
  const TGIS_ParamsChart& chart = params.Chart();
  if (chart.ValuesInternal().size() < 3) return;
  const bool flow = viewer->FullPaint() && params.Labels().Position().Contains(gisLabelPositionFlow);
  const std::optional<TGIS_Point> anchor = LabelAnchor(flow);
  if (!anchor) return;
  if (viewer->Zoom() <= 0) throw EAbort();
  const std::optional<TPoint> a = shapes::ScreenMappingOf(*viewer).ToPixel(*anchor);
  if (!a) return;
  shapes::DrawChartAt(*viewer->Canvas(), *a, viewer->TwipsToPixels(chart.Size()), chart.Style(),
                      chart.ValuesInternal());
}
