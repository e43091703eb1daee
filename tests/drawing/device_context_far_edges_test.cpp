// Shapes whose edges lie at the far ends of the pixel range, as a view zoomed far into a symbol or
// a label box gives them, draw inside the image what the same shapes with near edges draw.
#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <functional>
#include <memory>

#include "platform/gdi/device_context.h"

namespace {

using platform::gdi::BrushObject;
using platform::gdi::DeviceContext;
using platform::gdi::Region;

constexpr int kSide = 64;
constexpr int kMin = INT_MIN;
constexpr int kMax = INT_MAX;
// A box from -kHalf to kHalf is 2^31 wide, one more than an int can hold, although both edges fit
// easily.
constexpr int kHalf = 1 << 30;
// Red is the low byte in this colour order.
constexpr std::uint32_t kRed = 0x0000FF;
const BrushObject kRedBrush{{0, kRed, 0}};

// The two drawings must agree on the 64 x 64 image only. Near edges that stand in for far ones
// still lie outside it, so they leave no outline of their own.
struct FarCase {
  const char* name;
  std::function<void(DeviceContext&)> far;
  std::function<void(DeviceContext&)> near;
};

// A new white image and context for every call keep the far and the near drawing from influencing
// each other.
QImage Drawn(const std::function<void(DeviceContext&)>& draw) {
  auto image = std::make_shared<QImage>(kSide, kSide, QImage::Format_RGB32);
  image->fill(Qt::white);
  DeviceContext dc(image);
  dc.SelectBrush(std::make_shared<const BrushObject>(kRedBrush));
  draw(dc);
  return *image;
}

void Polygon(DeviceContext& dc, std::initializer_list<TPoint> points) {
  // The braced list lives until the caller's statement ends, so the pointer handed on stays valid
  // throughout the call.
  dc.Polygon({points.begin(), points.size()});
}

void Polyline(DeviceContext& dc, std::initializer_list<TPoint> points) {
  dc.Polyline({points.begin(), points.size()});
}

// Paints the whole image red. The clip cases use it as a probe, since it shows which pixels the
// clip lets through.
void FillWindow(DeviceContext& dc) { dc.FillRect({0, 0, kSide, kSide}, kRedBrush); }

// A single colour stretches to the same colour at any scale, so only the target's extent can make
// a difference.
QImage OnePixel() {
  QImage image(1, 1, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  return image;
}

// The whole range from kMin to kMax is 2^32 - 1 wide, so a width computed in int overflows. Some
// rectangles also name their corners in reverse, such as (kMax, kMax, 10, 20).
const FarCase kCases[] = {
    {"RectangleOverTheWholeRange", [](DeviceContext& dc) { dc.Rectangle(kMin, kMin, kMax, kMax); },
     [](DeviceContext& dc) { dc.Rectangle(-100, -100, 200, 200); }},
    {"RectangleOfWidthTwoToThe31",
     [](DeviceContext& dc) { dc.Rectangle(-kHalf, -kHalf, kHalf, kHalf); },
     [](DeviceContext& dc) { dc.Rectangle(-100, -100, 200, 200); }},
    {"RectangleEndingAtTheLowestPixel", [](DeviceContext& dc) { dc.Rectangle(10, 10, kMin, kMin); },
     [](DeviceContext& dc) { dc.Rectangle(10, 10, -100, -100); }},
    {"RectangleFromTheLowestPixelIntoTheImage",
     [](DeviceContext& dc) { dc.Rectangle(kMin, kMin, 20, 30); },
     [](DeviceContext& dc) { dc.Rectangle(-100, -100, 20, 30); }},
    {"ReversedRectangleFromTheHighestPixel",
     [](DeviceContext& dc) { dc.Rectangle(kMax, kMax, 10, 20); },
     [](DeviceContext& dc) { dc.Rectangle(200, 200, 10, 20); }},
    {"EllipseOfWidthTwoToThe31",
     [](DeviceContext& dc) { dc.Ellipse(-kHalf, -kHalf, kHalf, kHalf); },
     [](DeviceContext& dc) { dc.Ellipse(-1000, -1000, 1000, 1000); }},
    {"EllipseOverTheWholeRange", [](DeviceContext& dc) { dc.Ellipse(kMin, kMin, kMax, kMax); },
     [](DeviceContext& dc) { dc.Ellipse(-1000, -1000, 1000, 1000); }},
    {"FillRectOverTheWholeRange",
     [](DeviceContext& dc) {
       dc.FillRect({kMin, kMin, kMax, kMax}, kRedBrush);
     },
     FillWindow},
    {"FillRectFromTheLowestPixelIntoTheImage",
     [](DeviceContext& dc) {
       // Right edges are left out, so columns 0..29 are filled from row 10 down to the bottom of
       // the image.
       dc.FillRect({kMin, 10, 30, kMax}, kRedBrush);
     },
     [](DeviceContext& dc) {
       dc.FillRect({-100, 10, 30, 200}, kRedBrush);
     }},
    {"FrameRectOverTheWholeRange",
     [](DeviceContext& dc) {
       // The frame runs along the far edges, off the image, so the near drawing is empty.
       dc.FrameRect({kMin, kMin, kMax, kMax}, kRedBrush);
     },
     [](DeviceContext&) {}},
    {"ClipRectOverTheWholeRange",
     [](DeviceContext& dc) {
       // A clip this wide must let the entire fill through; one that collapsed to nothing would
       // leave the image white.
       dc.IntersectClipRect({kMin, kMin, kMax, kMax});
       FillWindow(dc);
     },
     FillWindow},
    {"ClipRegionOverTheWholeRange",
     [](DeviceContext& dc) {
       const Region clip(TRect{kMin, kMin, kMax, kMax});
       // The region is a local of this case and outlives the fill that follows.
       dc.SelectClipRegion(&clip);
       FillWindow(dc);
     },
     FillWindow},
    {"TextClippedToTheWholeRange",
     [](DeviceContext& dc) {
       // Clipping to everything must equal no clipping, so the near drawing is plain text output.
       dc.TextOutClipped(5, 5, {kMin, kMin, kMax, kMax}, "Wm");
     },
     [](DeviceContext& dc) { dc.TextOut(5, 5, "Wm"); }},
    {"PictureStretchedOverTheWholeRange",
     [](DeviceContext& dc) {
       dc.DrawImage({kMin, kMin, kMax, kMax}, OnePixel(), {0, 0, 1, 1});
     },
     [](DeviceContext& dc) {
       dc.DrawImage({-1000, -1000, 1000, 1000}, OnePixel(), {0, 0, 1, 1});
     }},
    {"PolygonOverTheWholeRange",
     [](DeviceContext& dc) {
       Polygon(dc, {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}});
     },
     [](DeviceContext& dc) {
       Polygon(dc, {{-100, -100}, {200, -100}, {200, 200}, {-100, 200}});
     }},
    {"TriangleCutAlongTheDiagonal",
     [](DeviceContext& dc) {
       // kMin + 1 is -kMax, which makes the triangle symmetric about the origin. Its long edge
       // follows y = x through the image, as it does with corners at 1000, so a corner clamped on
       // one axis alone would tilt the visible edge.
       Polygon(dc, {{kMin + 1, kMin + 1}, {kMax, kMax}, {kMin + 1, kMax}});
     },
     [](DeviceContext& dc) {
       Polygon(dc, {{-1000, -1000}, {1000, 1000}, {-1000, 1000}});
     }},
    {"TriangleOfHalfRangeCutAlongTheDiagonal",
     [](DeviceContext& dc) {
       // Here the corners fit well, but the difference between them is 2^31.
       Polygon(dc, {{-kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}});
     },
     [](DeviceContext& dc) {
       Polygon(dc, {{-1000, -1000}, {1000, 1000}, {-1000, 1000}});
     }},
    {"PolylineAcrossTheWholeRange",
     [](DeviceContext& dc) {
       // Only the level line at y = 20 crosses the image; the second leg runs down far to the
       // right of it.
       Polyline(dc, {{kMin, 20}, {kMax, 20}, {kMax, kMax}});
     },
     [](DeviceContext& dc) {
       Polyline(dc, {{-100, 20}, {200, 20}, {200, 200}});
     }},
};

class FarEdges : public ::testing::TestWithParam<FarCase> {};

TEST_P(FarEdges, DrawTheImageAsNearEdgesDo) {
  const QImage near = Drawn(GetParam().near);
  const QImage far = Drawn(GetParam().far);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // The assertion ends the case at the first differing pixel instead of reporting up to 4096
      // of them.
      ASSERT_EQ(far.pixel(x, y), near.pixel(x, y))
          << std::hex << "pixel " << std::dec << x << "," << y;
    }
  }
}

// The case names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Shapes, FarEdges, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
