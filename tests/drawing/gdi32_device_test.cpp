// The aliased back end's own pixel rules: targets, rectangles, pies, hatches, keyed pictures,
// regions, selection marks, rubber bands and halos.
#include "drawing/gdi32_device.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "drawing/gis_metafile.h"

namespace {

// TColor keeps red in the low byte, the reverse of qRgb, so 0x0000FF reads back as qRgb(255, 0,
// 0).
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;

class Gdi32 : public ::testing::Test {
 protected:
  // Tests that loop call this again for a white picture. It resets the pixels alone: pen, brush,
  // clip and selection carry over from one round to the next and must be set or cleared by the
  // test.
  void SetUp() override { bitmap.Pixels()->fill(Qt::white); }
  QRgb At(int x, int y) const { return bitmap.Pixels()->pixel(x, y); }
  bool White(int x, int y) const { return At(x, y) == qRgb(255, 255, 255); }
  bool Red(int x, int y) const { return At(x, y) == qRgb(255, 0, 0); }
  // Pen and brush share a colour so that outline and fill count alike as inked.
  void RedTools() {
    device.SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
    device.SetFillBrush(kRed, nullptr, bsSolid);
  }

  TBitmap bitmap{200, 200};
  // Declared after bitmap because it is built from the bitmap's address.
  TGIS_GDI32 device{&bitmap};
};

TEST(Gdi32Targets, SizesComeFromTheClipBoxInclusive) {
  TBitmap bitmap(640, 480);
  TGIS_GDI32 device(&bitmap);
  EXPECT_EQ(device.ClipRect(), (TRect{0, 0, 640, 480}));
  // The size counts both ends of the clip box: 640 - 0 + 1 = 641.
  EXPECT_EQ(device.Width(), 641);
  EXPECT_EQ(device.Height(), 481);
  EXPECT_TRUE(device.TestCanvas());
  EXPECT_FALSE(device.AssignCanvas());
  EXPECT_FALSE(device.AssignCanvasEx());

  TGIS_Metafile metafile;
  metafile.SetWidth(100);
  metafile.SetHeight(50);
  TGIS_GDI32 recording(&metafile);
  ASSERT_NE(recording.Canvas(), nullptr);
  // The metafile's own 100 × 50 does not limit the clip box, which spans the whole 0 to 32767
  // range until SetClip narrows it.
  EXPECT_EQ(recording.ClipRect(), (TRect{0, 0, 32767, 32767}));
  recording.SetClip(TRect{5, 6, 20, 30});
  EXPECT_EQ(recording.ClipRect(), (TRect{5, 6, 20, 30}));
}

TEST(Gdi32Targets, UnboundDevicesDrawIntoAnOwnBitmap) {
  const auto device = TGIS_GDI32::BackEnd().Unbound();
  // The bitmap exists from the start but has no width yet, so a non-null bitmap does not mean
  // there is room to draw.
  ASSERT_NE(device->GetBitmap(), nullptr);
  EXPECT_EQ(device->BitmapWidth(), 0);
  EXPECT_EQ(device->Font()->PixelsPerInch(), 96);
  EXPECT_EQ(device->AdjustFactor(), 0.0f);
}

TEST_F(Gdi32, UnderlineSpaceFollowsTheTransformation) {
  EXPECT_EQ(device.GetSpace4Underline(), 1);
  // The transformation takes the space from 1 to 0. Resetting must bring back both the space and
  // an identity world transform, or later drawing would stay displaced.
  device.SetTransformation(0.5, 10, 10);
  EXPECT_EQ(device.GetSpace4Underline(), 0);
  device.ResetTransformation();
  EXPECT_EQ(device.GetSpace4Underline(), 1);
  EXPECT_TRUE(device.Handle()->WorldTransform().isIdentity());
}

TEST_F(Gdi32, TextAlignAnswersThePreviousFlags) {
  EXPECT_EQ(device.SetTextAlign(6), 0);
  // This call does two jobs: its answer shows that the 6 was stored, and it puts the flags back to
  // 0.
  EXPECT_EQ(device.SetTextAlign(0), 6);
  EXPECT_EQ(device.AdjustFontSize(12, 40), 12);
}

TEST_F(Gdi32, RectangleInksItsRightAndBottomWithOrWithoutAPen) {
  for (const TPenStyle style : {psSolid, psClear}) {
    SetUp();
    RedTools();
    // Set after RedTools, which would turn the pen solid again. With psClear the fill alone has to
    // reach (20, 20), so the shape is 11 pixels wide and high in both rounds.
    device.Pen()->SetStyle(style);
    device.Rectangle(10, 10, 20, 20);
    EXPECT_TRUE(Red(10, 10)) << style;
    EXPECT_TRUE(Red(20, 20)) << style;
    EXPECT_TRUE(White(21, 20)) << style;
    EXPECT_TRUE(White(20, 21)) << style;
  }
}

// One-pixel dashed and dotted lines through PolyPolyline show the brush colour in their gaps:
// every pixel of each part but its last is the pen's or the brush's colour, and both occur.
TEST_F(Gdi32, ThinStyledPolyPolylinesShowTheBrushColourInTheirGaps) {
  const std::vector<TPoint> points = {{10, 20}, {90, 20}, {30, 40}, {30, 120}};
  // Each entry counts the points of one part: the first two points make a horizontal line, the
  // next two a vertical one.
  const std::vector<int> parts = {2, 2};
  for (const TPenStyle style : {psDash, psDot, psDashDot, psDashDotDot}) {
    SetUp();
    device.SetLinePen(kRed, style, nullptr, bsSolid, 1);
    device.SetFillBrush(kGreen, nullptr, bsSolid);
    device.PolyPolyline(points, parts, 2);
    // Sorts the pixels from the first coordinate up to, but not including, the second into pen
    // colour, brush colour and anything else. The conditional picks a counter and the increment
    // applies to that counter.
    const auto count = [&](auto pixel, int from, int to) {
      int red = 0, green = 0, other = 0;
      for (int i = from; i < to; ++i) {
        const QRgb p = pixel(i);
        ++(p == qRgb(255, 0, 0) ? red : p == qRgb(0, 255, 0) ? green : other);
      }
      EXPECT_GT(red, 0) << style;
      EXPECT_GT(green, 0) << style;
      EXPECT_EQ(other, 0) << style;
    };
    count([&](int x) { return At(x, 20); }, 10, 90);
    count([&](int y) { return At(30, y); }, 40, 120);
    // The end point is not drawn, which is why the counts above stop one pixel short of it. The
    // next check shows the line is one pixel thick.
    EXPECT_TRUE(White(90, 20)) << style;
    EXPECT_TRUE(White(10, 21)) << style;
  }
}

TEST_F(Gdi32, PieRunsClockwiseFromTheTopPoint) {
  RedTools();
  // The size is a diameter: 41 pixels are the centre and 20 on either side, so the pie reaches y =
  // 80 at the top and x = 120 at the right. The quarter from 0 to π/2 lies above and right of the
  // centre, so points to the left or below stay white.
  device.Pie(100, 100, 41, 0, M_PI / 2);
  EXPECT_TRUE(Red(100, 80));
  EXPECT_TRUE(White(100, 79));
  EXPECT_TRUE(Red(120, 100));
  EXPECT_TRUE(White(121, 100));
  EXPECT_TRUE(Red(110, 92));
  EXPECT_TRUE(White(95, 90));
  EXPECT_TRUE(White(110, 105));

  SetUp();
  // Start and end fall on the same ray here; a full turn has to give the whole disc, not an empty
  // slice.
  device.Pie(100, 100, 41, 0, 2 * M_PI);
  for (const auto& [x, y] : {std::pair{100, 85}, {85, 100}, {100, 115}, {115, 100}}) {
    EXPECT_TRUE(Red(x, y)) << x << "," << y;
  }
}

// Shapes zoomed so far in that their pixels run to the ends of the range draw within the bitmap
// what the same shapes with near edges draw.
TEST(Gdi32FarEdges, DrawTheBitmapAsNearEdgesDo) {
  constexpr int kMin = INT_MIN;
  constexpr int kMax = INT_MAX;
  using Draw = std::function<void(TGIS_GDI32&)>;
  // Draws on a fresh bitmap and device, so that no state passes between the far and near versions.
  // The image is returned by value and outlives the local bitmap.
  const auto drawn = [](const Draw& draw) {
    TBitmap bitmap(64, 64);
    bitmap.Pixels()->fill(Qt::white);
    TGIS_GDI32 device(&bitmap);
    device.SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
    device.SetFillBrush(kGreen, nullptr, bsSolid);
    draw(device);
    return *bitmap.Pixels();
  };
  // The near shapes have their distant edges outside the 64 × 64 bitmap too, so both versions must
  // agree pixel for pixel. The pies have a radius of 2^29 about an end of the int range, far short
  // of the bitmap, so nothing may appear. Adding that radius to kMax leaves the int range, and a
  // wrapped edge could put ink in view.
  const struct {
    const char* name;
    Draw far;
    Draw near;
  } cases[] = {
      {"rectangle to the highest pixel", [](TGIS_GDI32& d) { d.Rectangle(10, 10, kMax, kMax); },
       [](TGIS_GDI32& d) { d.Rectangle(10, 10, 100, 100); }},
      {"rectangle over the whole range", [](TGIS_GDI32& d) { d.Rectangle(kMin, kMin, kMax, kMax); },
       [](TGIS_GDI32& d) { d.Rectangle(-100, -100, 100, 100); }},
      {"ellipse over the whole range", [](TGIS_GDI32& d) { d.Ellipse(kMin, kMin, kMax, kMax); },
       [](TGIS_GDI32& d) { d.Ellipse(-1000, -1000, 1000, 1000); }},
      {"pie around the highest pixel", [](TGIS_GDI32& d) { d.Pie(kMax, 30, 1 << 30, 0, 2 * M_PI); },
       [](TGIS_GDI32&) {}},
      {"pie around the lowest pixel", [](TGIS_GDI32& d) { d.Pie(kMin, 30, 1 << 30, 0, 2 * M_PI); },
       [](TGIS_GDI32&) {}},
  };
  for (const auto& c : cases) {
    const QImage near = drawn(c.near);
    const QImage far = drawn(c.far);
    EXPECT_EQ(far, near) << c.name;
  }
}

TEST_F(Gdi32, CrossHatchSparesTheCellsBetweenItsLines) {
  device.SetFillBrush(kRed, nullptr, bsCross);
  device.FillRect(TRect{0, 0, 32, 32});
  int red = 0;
  int white = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      red += Red(x, y);
      white += White(x, y);
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(white, red);
  // The hatch lets the picture show through: a pixel is either the brush's red or the white
  // already there, with no third background colour.
  EXPECT_EQ(red + white, 32 * 32);
  EXPECT_TRUE(White(40, 40));
}

// The forward diagonal hatch falls to the right ("\\"), the backward one rises ("/"): each
// line keeps x - y or x + y fixed modulo the 8-pixel period.
TEST_F(Gdi32, DiagonalHatchesSlantAsThePlatformsStyles) {
  for (const auto& [style, falling] :
       {std::pair{bsFDiagonal, true}, std::pair{bsBDiagonal, false}}) {
    SCOPED_TRACE(style);
    SetUp();
    device.SetFillBrush(kRed, nullptr, style);
    device.FillRect(TRect{0, 0, 32, 32});
    std::set<int> phases;
    // The remainder is taken twice because x - y can be negative: -3 % 8 is -3, and adding 8 gives
    // 5, the same phase as 5. One phase in the set means one line per period, all slanting the
    // expected way.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (Red(x, y)) phases.insert(((falling ? x - y : x + y) % 8 + 8) % 8);
    EXPECT_EQ(phases.size(), 1u);
  }
}

TEST_F(Gdi32, KeyColourPixelsAreHolesAfterStretchDraw) {
  TBitmap picture(4, 4);
  picture.Pixels()->fill(QColor(0, 0, 255));
  picture.Pixels()->setPixel(1, 1, qRgb(0x16, 0x08, 0x01));
  // The target has the picture's own size, so no scaling blends the key pixel with its neighbours:
  // (1, 1) lands on (11, 11), where the white below must survive.
  device.StretchDraw(TRect{10, 10, 14, 14}, &picture);
  EXPECT_EQ(At(10, 10), qRgb(0, 0, 255));
  EXPECT_TRUE(White(11, 11));
  EXPECT_EQ(At(13, 13), qRgb(0, 0, 255));
}

TEST_F(Gdi32, PrintLeavesTheClipNarrowed) {
  TBitmap picture(4, 4);
  picture.Pixels()->fill(QColor(0, 0, 255));
  device.Print(10, 10, &picture);
  // The clip stays on the picture's 4 × 4 area after the call, so the large fill below cannot
  // reach (5, 5). Code that draws after Print has to set its clip anew.
  EXPECT_EQ(device.ClipRect(), (TRect{10, 10, 14, 14}));
  RedTools();
  device.FillRect(TRect{0, 0, 50, 50});
  EXPECT_TRUE(White(5, 5));
}

TEST_F(Gdi32, StretchDIBitsRefusesAHeaderTheBufferCannotHold) {
  const std::vector<std::uint8_t> pixels = {0, 0, 255, 0};  // one red pixel, row padded to 4
  tagBITMAPINFO info{1, 1, 24, 4};
  EXPECT_EQ(device.StretchDIBits(5, 5, 1, 1, 0, 0, 1, 1, pixels.data(), info, 0, 0x00CC0020), 1);
  EXPECT_TRUE(Red(5, 5));
  // A second row would need 2 × 4 = 8 bytes, but the info's last field states 4, so the call
  // copies nothing and answers 0, even though the one pixel asked for might be in reach.
  info.height = 2;
  EXPECT_EQ(device.StretchDIBits(6, 6, 1, 1, 0, 0, 1, 1, pixels.data(), info, 0, 0x00CC0020), 0);
  EXPECT_TRUE(White(6, 6));
}

TEST_F(Gdi32, HoleStaysEmptyUnderExclusiveOrAndFillsUnderUnion) {
  const std::vector<TPoint> rings = {{20, 20}, {120, 20}, {120, 120}, {20, 120},
                                     {50, 50}, {90, 50},  {90, 90},   {50, 90}};
  for (const int winding : {0, 1}) {
    SetUp();
    RedTools();
    // The out region starts empty, and the two polygon calls below gather their rings into it:
    // exclusive or for winding 0, union for 1. Nothing is inked until SetOutRgn and FillOutRgn
    // run.
    device.CreateRectOutRgn(0, 0, 0, 0);
    device.DrawPolygonWithRegions(rings, 0, 4, winding);
    device.DrawPolygonWithRegions(rings, 4, 4, winding);
    EXPECT_TRUE(White(70, 70)) << "drawing into the path draws nothing";
    device.SetOutRgn(TRect{0, 0, 200, 200});
    device.FillOutRgn();
    device.DeleteOutRgn();
    // The region and clip must be gone before the next round, as SetUp clears pixels alone.
    device.ResetClip();
    EXPECT_TRUE(Red(30, 30)) << winding;
    // The point (70, 70) lies in both rings. Under exclusive or the two cancel and it stays white;
    // under union it is filled.
    EXPECT_EQ(Red(70, 70), winding == 1) << winding;
    EXPECT_TRUE(White(150, 150)) << winding;
  }
}

TEST_F(Gdi32, SelectedPolygonBecomesTheClipRegion) {
  const std::vector<TPoint> square = {{10, 10}, {60, 10}, {60, 60}, {10, 60}};
  EXPECT_FALSE(device.IsClipRgn());
  device.DrawSelectionPolygonEx(square, 0, 4, 0, false);
  ASSERT_TRUE(device.IsClipRgn());
  // Setting a rectangle over the whole bitmap narrows the clip without replacing the polygon, so
  // the full-size fill below still inks the square alone.
  device.SetClipRgn(TRect{0, 0, 200, 200});
  RedTools();
  device.FillRect(TRect{0, 0, 200, 200});
  EXPECT_TRUE(Red(30, 30));
  EXPECT_TRUE(White(80, 80));
  device.ResetClipRgn();
  EXPECT_FALSE(device.IsClipRgn());
}

TEST_F(Gdi32, SelectionRectangleIsADottedFrameInItsColourOrRedForWhite) {
  // White as the given colour would not show on this white picture; the device draws red instead.
  for (const auto& [given, shown] :
       {std::pair{clWhite, qRgb(255, 0, 0)}, std::pair{kGreen, qRgb(0, 255, 0)}}) {
    SetUp();
    device.ResetSelection();
    EXPECT_FALSE(device.DrawSelection());
    device.DrawSelectionRectangle(TRect{10, 10, 50, 50}, given, false);
    int inked = 0;
    int blank = 0;
    // Walks the 41 pixels of the top edge. Asking for more than five of each kind proves a broken
    // line without fixing where its dots begin.
    for (int x = 10; x <= 50; ++x) (At(x, 10) == shown ? inked : blank) += 1;
    EXPECT_GT(inked, 5) << given;
    EXPECT_GT(blank, 5) << given;
    EXPECT_TRUE(White(30, 30)) << "the frame is not filled";
    EXPECT_TRUE(device.DrawSelection());
  }
}

TEST_F(Gdi32, OutlineOnlySelectionFillsTheBandsOutsideTheInteriors) {
  device.CreateRectClipRgn(20, 20, 80, 80);
  device.BuildSelectionRegion(true, false);  // the interior
  device.ResetClipRgn();
  device.CreateRectClipRgn(10, 10, 90, 90);
  // The interior has to be handed over before the whole mark. What remains to fill is the band
  // between the two, from 10 to 20 and from 80 to 90: (15, 15) is in it, (50, 50) is interior and
  // (95, 95) lies outside.
  device.BuildSelectionRegion(true, true);  // the whole mark
  device.DeleteClipRgn();
  device.FillSelection(kRed);
  EXPECT_TRUE(Red(15, 15));
  EXPECT_TRUE(White(50, 50));
  EXPECT_TRUE(White(95, 95));
  EXPECT_FALSE(device.Handle()->ClipRegion().has_value()) << "the fill leaves no clip";
}

TEST_F(Gdi32, SelectionPatternIsTiledFromTheClipCorner) {
  TBitmap pattern(8, 8);
  pattern.Pixels()->fill(QColor(0, 0, 255));
  pattern.Pixels()->setPixel(0, 0, qRgb(255, 0, 0));
  device.CreateRectClipRgn(0, 0, 100, 100);
  device.BuildSelectionRegion(false);
  device.SetClip(TRect{0, 0, 20, 20});
  device.FillSelection(&pattern, TRect{}, false);
  int corners = 0;
  // Scans the whole bitmap, so a tile drawn outside the clip would be counted too. Tiles 8 wide in
  // a clip 20 wide begin at 0, 8 and 16, giving 3 × 3 = 9 red corners; the last tiles are cut off
  // at 20.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) corners += Red(x, y);
  }
  EXPECT_EQ(corners, 9);
  EXPECT_TRUE(Red(16, 16));
  EXPECT_EQ(At(19, 19), qRgb(0, 0, 255));
  EXPECT_TRUE(White(20, 20));
}

TEST_F(Gdi32, SmallSelectedLineAddsTheMarkSquare) {
  device.SetSelectionPen(2, psSolid);
  const std::vector<TPoint> line = {{100, 100}, {101, 100}};
  // The two points are one pixel apart, so a square about the first is added to the selection to
  // keep it visible. The square must stay small: (110, 110) is not part of it.
  device.DrawSelectionPolylineEx(line, 0, 2, 10);
  ASSERT_TRUE(device.DrawSelection());
  device.FillSelection(kRed);
  EXPECT_TRUE(Red(100, 101)) << "the square about the first point";
  EXPECT_TRUE(White(110, 110));
}

TEST_F(Gdi32, RubberBandDrawnTwiceRestoresImageAndPenMode) {
  RedTools();
  device.Rectangle(30, 30, 60, 60);
  const QImage before = *bitmap.Pixels();
  device.Pen()->SetMode(pmCopy);
  // The frame crosses the edge of the red rectangle, so it is drawn over both red and white.
  // Drawing it a second time must undo it on either colour, and the pen mode and brush style the
  // caller had set must come back.
  device.DrawRectangleFrame(20, 20, 50, 50);
  EXPECT_NE(*bitmap.Pixels(), before);
  device.DrawRectangleFrame(20, 20, 50, 50);
  EXPECT_EQ(*bitmap.Pixels(), before);
  EXPECT_EQ(device.Pen()->Mode(), pmCopy);
  EXPECT_EQ(device.Brush()->Style(), bsSolid);
}

// Records how wide a halo the label mark-up is asked for: as the pen width of a stroked path,
// or as the spread of the copies it draws about the text.
class HaloProbe : public TGIS_GDI32 {
 public:
  using TGIS_GDI32::TGIS_GDI32;
  // Notes the width and then strokes as usual, so the label is drawn as it would be without the
  // probe.
  bool StrokePath() override {
    stroke_width = Pen()->Width();
    return TGIS_GDI32::StrokePath();
  }
  void TextOut(int _x, int _y, const std::string& _text) override {
    xs.push_back(_x);
    TGIS_GDI32::TextOut(_x, _y, _text);
  }
  // A positive stroke width means the path was stroked, and a third of it is the halo. Otherwise
  // the copies' x positions give it: copies from x - 3 to x + 3 spread over 6, so the halo is 3.
  // Text must have been drawn first, as without a stroke or copies there are no extremes to take.
  int Halo() const {
    if (stroke_width > 0) return stroke_width / 3;
    return (*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end())) / 2;
  }
  int stroke_width = 0;
  std::vector<int> xs;
};

TEST(Gdi32Text, HaloWidthFollowsTheFontResolution) {
  // The halo grows with the resolution: 300 / 96 is about 3.1, matching a halo of 3 pixels against
  // 1.
  for (const auto& [ppi, halo] : {std::pair{96, 1}, {300, 3}}) {
    TBitmap bitmap(400, 200);
    HaloProbe device(&bitmap);
    device.Font()->SetPixelsPerInch(ppi);
    TRect rect{10, 10, 300, 150};
    // DrawText takes the rectangle by reference and a measuring call overwrites it, so a copy is
    // kept to show that a drawing call does not.
    const TRect given = rect;
    device.DrawText("Halo", rect, 1, 0, TPoint{0, 0}, true, true);
    EXPECT_EQ(device.Halo(), halo) << ppi;
    EXPECT_EQ(rect, given) << "drawing leaves the rectangle as it was";
  }
}

}  // namespace
