#include "app/chart_view_fit.h"

#include <algorithm>
#include <limits>

#include "viewer/viewer.h"

namespace {

// A part of the chart narrower or lower than this shows too little to centre or fit in.
constexpr int kSmallestUsefulSide = 32;

// The largest rectangles of `free` that keep clear of `cover`: the strips left, right, above and
// below it, each as long as `free` allows.
void AddStripsAround(const QRect& free, const QRect& cover, std::vector<QRect>& into) {
  if (cover.left() > free.left())
    into.emplace_back(QPoint(free.left(), free.top()), QPoint(cover.left() - 1, free.bottom()));
  if (cover.right() < free.right())
    into.emplace_back(QPoint(cover.right() + 1, free.top()), QPoint(free.right(), free.bottom()));
  if (cover.top() > free.top())
    into.emplace_back(QPoint(free.left(), free.top()), QPoint(free.right(), cover.top() - 1));
  if (cover.bottom() < free.bottom())
    into.emplace_back(QPoint(free.left(), cover.bottom() + 1), QPoint(free.right(), free.bottom()));
}

long long Area(const QRect& rect) { return static_cast<long long>(rect.width()) * rect.height(); }

}  // namespace

QRect UncoveredRect(const QRect& chart, const std::vector<QRect>& covers) {
  std::vector<QRect> free{chart};
  for (const QRect& cover : covers) {
    if (!cover.intersects(chart)) continue;
    std::vector<QRect> next;
    for (const QRect& rect : free) {
      if (rect.intersects(cover))
        AddStripsAround(rect, cover, next);
      else
        next.push_back(rect);
    }
    // A rectangle inside another adds nothing.
    free.clear();
    for (const QRect& rect : next) {
      const bool inside = std::any_of(next.begin(), next.end(), [&](const QRect& other) {
        return &other != &rect && other.contains(rect) && (other != rect || &other < &rect);
      });
      if (!inside) free.push_back(rect);
    }
  }
  const auto largest = std::max_element(free.begin(), free.end(), [](const QRect& a, const QRect& b) {
    return Area(a) < Area(b);
  });
  if (largest == free.end() || largest->width() < kSmallestUsefulSide ||
      largest->height() < kSmallestUsefulSide)
    return chart;
  return *largest;
}

void CentreIn(TGIS_Viewer& viewer, const TGIS_Point& point, const QRect& area) {
  // An empty viewer maps no pixel: it only keeps the centre for its first layer.
  if (viewer.IsEmpty()) {
    viewer.SetCenter(point);
    return;
  }
  // The exact middle: a fitted extent then ends on the area's edges, not half a pixel beyond.
  const TGIS_Point middle{area.left() + area.width() / 2.0, area.top() + area.height() / 2.0};
  const TGIS_Point under = viewer.ScreenToMapEx(middle);
  const TGIS_Point centre = viewer.Center();
  viewer.SetCenter({centre.X + point.X - under.X, centre.Y + point.Y - under.Y});
}

void FitIn(TGIS_Viewer& viewer, const TGIS_Extent& extent, const QRect& area, int margin) {
  const double width = extent.XMax - extent.XMin;
  const double height = extent.YMax - extent.YMin;
  const QRect inner = area.adjusted(margin, margin, -margin, -margin);
  const QRect fitted = inner.width() > 0 && inner.height() > 0 ? inner : area;
  double zoom = std::numeric_limits<double>::infinity();
  if (width > 0) zoom = std::min(zoom, fitted.width() / width);
  if (height > 0) zoom = std::min(zoom, fitted.height() / height);
  if (zoom > 0 && zoom != std::numeric_limits<double>::infinity()) viewer.SetZoom(zoom);
  CentreIn(viewer, {extent.XMin + width / 2, extent.YMin + height / 2}, area);
}
