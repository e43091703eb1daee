// The window's edit mode drives the viewer's shape editor: vertices moved, added and deleted by
// mouse events, snapped to a layer, the edit cancelled or ended and saved, and the edited shape
// drawn with its marks on both back ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/vector/shp/layer_shp.h"
#include "foundation/exception.h"
#include "shapes/shape.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "tests/vector/memory_layer.h"
#include "viewer/editor.h"
#include "viewer/window/viewer_wnd.h"

namespace fs = std::filesystem;

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

// Points as pairs, which compare and print.
using Points = std::vector<std::pair<double, double>>;

void Mouse(QWidget& _widget, QEvent::Type _type, QPoint _at, Qt::MouseButton _button,
           Qt::MouseButtons _held, Qt::KeyboardModifiers _keys) {
  QMouseEvent event(_type, QPointF(_at), _widget.mapToGlobal(QPointF(_at)), _button, _held, _keys);
  QApplication::sendEvent(&_widget, &event);
}

// One gesture of the left button: pressed at `press` (with Ctrl or not), moved through `moves`
// and released at the last of them (at `press` when there are none).
struct Gesture {
  Gesture(QPoint _press, std::vector<QPoint> _moves = {}, bool _ctrl = false)
      : press(_press), moves(std::move(_moves)), ctrl(_ctrl) {}
  QPoint press;
  std::vector<QPoint> moves;
  bool ctrl;
};

void Perform(QWidget& _window, const Gesture& _gesture) {
  const Qt::KeyboardModifiers keys = _gesture.ctrl ? Qt::ControlModifier : Qt::NoModifier;
  Mouse(_window, QEvent::MouseButtonPress, _gesture.press, Qt::LeftButton, Qt::LeftButton, keys);
  for (const QPoint& at : _gesture.moves)
    Mouse(_window, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, keys);
  const QPoint end = _gesture.moves.empty() ? _gesture.press : _gesture.moves.back();
  Mouse(_window, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, keys);
}

// The first part's points, as the layer now holds them.
Points PointsOf(const TGIS_Shape& _shape) {
  Points points;
  for (int i = 0; i < _shape.GetPartSize(0); ++i) {
    const TGIS_Point p = _shape.GetPoint(0, i);
    points.emplace_back(p.X, p.Y);
  }
  return points;
}

const Points kLine{{20, 20}, {100, 20}, {100, 80}};
const Points kSquare{{140, 20}, {180, 20}, {180, 60}, {140, 60}, {140, 20}};

// A shown 200 x 100 window in edit mode, one map unit a pixel: map (x, y) is pixel (x, 100 - y).
// "roads" holds a line and a square; "marks" on top holds a point at (60, 50).
class ShapeEditing : public ::testing::Test {
 protected:
  ShapeEditing() {
    window.SetBorderStyle(bsNone);
    window.resize(200, 100);
    window.SetRestrictedDrag(false);
    auto ownRoads = std::make_unique<MemoryLayer>();
    ownRoads->SetName("roads");
    line = AddPath(*ownRoads, gisShapeTypeArc, {{20, 20}, {100, 20}, {100, 80}})->Uid();
    square = AddPath(*ownRoads, gisShapeTypePolygon, {{140, 20}, {180, 20}, {180, 60}, {140, 60}})
                 ->Uid();
    ownRoads->SetIsModified(false);
    auto ownMarks = std::make_unique<MemoryLayer>();
    ownMarks->SetName("marks");
    AddPoint(*ownMarks, 60, 50);
    // Marks as white as the ground: the red rims of their vertices that the edit shows, thin
    // and smoothed on the antialiased back end, stand out.
    auto& style = static_cast<TGIS_ParamsSectionVector&>(*ownMarks->Params());
    style.Marker().SetColor(0xFFFFFF);
    style.Marker().SetOutlineColor(0xFFFFFF);
    ownMarks->SetIsModified(false);
    roads = static_cast<TGIS_LayerVector*>(window.Add(std::move(ownRoads)));
    marks = static_cast<TGIS_LayerVector*>(window.Add(std::move(ownMarks)));
    window.show();
    QApplication::processEvents();
    window.SetVisibleExtent({0, 0, 200, 100});
    window.SetMode(gisEdit);
    window.repaint();
  }

  void SetUp() override {
    ASSERT_NE(window.Editor(), nullptr);
    ASSERT_TRUE(GisPointsEqual(window.ScreenToMap({0, 0}), {0, 100}));
    ASSERT_TRUE(GisPointsEqual(window.ScreenToMap({200, 100}), {200, 0}));
  }

  TGIS_Editor& Editor() { return *window.Editor(); }
  TGIS_Shape& Shape(int _uid) { return *roads->GetShape(_uid); }
  void Edit(int _uid) { Editor().EditShape(roads->GetShape(_uid), 0); }

  TGIS_ViewerWnd window{nullptr};
  TGIS_LayerVector* roads = nullptr;
  TGIS_LayerVector* marks = nullptr;
  int line = 0;
  int square = 0;
};

struct GestureCase {
  const char* name;
  bool onSquare;
  std::vector<Gesture> gestures;
  Points expected;
};

TEST_F(ShapeEditing, MouseGesturesMoveAddAndDeleteVertices) {
  const std::vector<GestureCase> cases = {
      {"a dragged vertex follows to the release",
       false,
       {{{100, 80}, {{105, 75}, {110, 70}}}},
       {{20, 20}, {110, 30}, {100, 80}}},
      {"a vertex is grabbed anywhere on its mark",
       false,
       {{{103, 78}, {{110, 70}}}},
       {{20, 20}, {110, 30}, {100, 80}}},
      {"a side dragged at a point gets a vertex there",
       false,
       {{{60, 80}, {{60, 90}}}},
       {{20, 20}, {60, 10}, {100, 20}, {100, 80}}},
      {"a click on a side adds a vertex on it",
       false,
       {{{60, 80}}},
       {{20, 20}, {60, 20}, {100, 20}, {100, 80}}},
      {"a click on a vertex moves nothing", false, {{{100, 80}}}, kLine},
      {"a press away from the shape changes nothing", false, {{{50, 40}, {{70, 30}}}}, kLine},
      {"Ctrl and a click delete a vertex", false, {{{100, 80}, {}, true}}, {{20, 20}, {100, 80}}},
      {"a line keeps two vertices",
       false,
       {{{100, 80}, {}, true}, {{20, 80}, {}, true}},
       {{20, 20}, {100, 80}}},
      {"moving a ring's first vertex moves its closing point",
       true,
       {{{140, 80}, {{130, 90}}}},
       {{130, 10}, {180, 20}, {180, 60}, {140, 60}, {130, 10}}},
      {"the closing side of a ring takes a vertex",
       true,
       {{{140, 60}, {{130, 60}}}},
       {{140, 20}, {180, 20}, {180, 60}, {140, 60}, {130, 40}, {140, 20}}},
      {"Ctrl and a click delete a corner, the ring stays closed",
       true,
       {{{180, 80}, {}, true}},
       {{140, 20}, {180, 60}, {140, 60}, {140, 20}}},
      {"a ring keeps three corners",
       true,
       {{{180, 80}, {}, true}, {{180, 40}, {}, true}},
       {{140, 20}, {180, 60}, {140, 60}, {140, 20}}},
  };
  for (const GestureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int uid = c.onSquare ? square : line;
    Edit(uid);
    for (const Gesture& gesture : c.gestures) Perform(window, gesture);
    EXPECT_EQ(PointsOf(Shape(uid)), c.expected);
    const bool changed = PointsOf(Shape(uid)) != (c.onSquare ? kSquare : kLine);
    EXPECT_EQ(roads->IsModified(), changed);
    Editor().CancelEdit();
    EXPECT_EQ(PointsOf(Shape(uid)), c.onSquare ? kSquare : kLine);
    // A cancelled edit leaves nothing for the next save to write.
    EXPECT_FALSE(roads->IsModified());
  }
}

struct SnapCase {
  const char* name;
  bool snapToMarks;
  bool snapToRoads;
  bool handler;
  QPoint release;
  TGIS_Point expected;
};

// The line's middle vertex (pixel (100, 80)) is dragged; marks has a point at (60, 50), the
// snap reach is 8 pixels.
TEST_F(ShapeEditing, MovedVerticesSnapToTheSnapLayersVerticesInReach) {
  const std::vector<SnapCase> cases = {
      {"a vertex in reach takes the drop", true, false, false, {63, 52}, {60, 50}},
      {"a vertex out of reach does not", true, false, false, {75, 50}, {75, 50}},
      {"without a snap layer the pointer's point stays", false, false, false, {63, 52}, {63, 48}},
      {"the handler has the last word", true, false, true, {63, 52}, {1, 2}},
      {"the edited layer's other shapes are targets", false, true, false, {142, 42}, {140, 60}},
      {"the edited shape is no target of its own", false, true, false, {22, 78}, {22, 22}},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Editor().SetSnapLayer(c.snapToMarks ? marks : c.snapToRoads ? roads : nullptr);
    TGIS_Point seenPointer{};
    TGIS_Point seenSnap{};
    window.SetOnEditorSnapPoint(nullptr);
    if (c.handler)
      window.SetOnEditorSnapPoint([&](void*, const TGIS_Point& _point, TGIS_Point& _snapped) {
        seenPointer = _point;
        seenSnap = _snapped;
        _snapped = {1, 2};
      });
    Edit(line);
    Perform(window, {{100, 80}, {c.release}});
    EXPECT_TRUE(GisPointsEqual(Shape(line).GetPoint(0, 1), c.expected))
        << Shape(line).GetPoint(0, 1).X << " " << Shape(line).GetPoint(0, 1).Y;
    if (c.handler) {
      EXPECT_TRUE(GisPointsEqual(seenPointer, {63, 48}));
      EXPECT_TRUE(GisPointsEqual(seenSnap, {60, 50}));
    }
    Editor().CancelEdit();
  }
}

TEST_F(ShapeEditing, CancelPutsTheGeometryBackAndTheWindowHearsEveryChange) {
  int changes = 0;
  window.OnEditorChange = [&](void*) { ++changes; };
  Edit(square);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Editor().InEdit());
  EXPECT_EQ(Editor().CurrentShape(), &Shape(square));
  EXPECT_EQ(Editor().Layer(), roads);
  Perform(window, {{140, 80}, {{130, 90}, {120, 95}}});
  Perform(window, {{180, 60}, {{190, 60}}});
  EXPECT_EQ(changes, 1 + 2 + 2);  // two moves, then a new vertex and its move
  Editor().CancelEdit();
  EXPECT_FALSE(Editor().InEdit());
  EXPECT_EQ(PointsOf(Shape(square)), kSquare);
  EXPECT_TRUE(GisExtentsEqual(Shape(square).Extent(), {140, 20, 180, 60}));
  EXPECT_FALSE(roads->IsModified());
  // A layer changed before the edit stays changed.
  roads->SetIsModified(true);
  Edit(square);
  Perform(window, {{140, 80}, {{130, 90}}});
  Editor().CancelEdit();
  EXPECT_TRUE(roads->IsModified());
  // Ending an edit in which nothing changed leaves the layer as it was.
  roads->SetIsModified(false);
  Edit(line);
  Perform(window, {{100, 80}});
  Editor().EndEdit();
  EXPECT_FALSE(roads->IsModified());
  EXPECT_EQ(PointsOf(Shape(line)), kLine);
}

TEST_F(ShapeEditing, EndedEditsAreSavedByTheViewer) {
  const fs::path dir =
      fs::temp_directory_path() / ("corvaxa_shape_editor_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "lines.shp").string();
  {
    TGIS_LayerSHP file;
    file.SetPath(path);
    file.ImportLayer(roads, GisMakeMaxExtent(), gisShapeTypeArc, "", false);
  }
  auto own = std::make_unique<TGIS_LayerSHP>();
  own->SetPath(path);
  own->SetName("saved");
  auto* saved = static_cast<TGIS_LayerVector*>(window.Add(std::move(own)));
  window.SetVisibleExtent({0, 0, 200, 100});
  Editor().EditShape(saved->GetShape(1), 0);
  Perform(window, {{100, 80}, {{110, 70}}});
  Perform(window, {{20, 80}, {}, true});
  EXPECT_TRUE(saved->IsModified());
  EXPECT_TRUE(window.MustSave());
  window.SaveData();  // ends the edit first
  EXPECT_FALSE(Editor().InEdit());
  EXPECT_FALSE(window.MustSave());

  TGIS_LayerSHP back;
  back.SetPath(path);
  back.Open();
  EXPECT_EQ(PointsOf(*back.GetShape(1)), (Points{{110, 30}, {100, 80}}));
  window.Delete("saved");
  fs::remove_all(dir);
}

// A layer in WGS 84 on a chart in UTM 31N: the dropped vertex goes to the pointer's position as
// PROJ converts it back (cs2cs EPSG:32631 EPSG:4326), the vertices left alone keep their stored
// coordinates to the last bit, and a cancel restores them all exactly.
TEST(ShapeEditingAcrossSystems, VerticesAreStoredInTheLayersSystem) {
  TGIS_ViewerWnd window(nullptr);
  window.SetBorderStyle(bsNone);
  window.resize(200, 100);
  window.SetRestrictedDrag(false);
  window.SetCSByEPSG(32631);
  // UTM (405000, 5602000), (410000, 5608000) and (415000, 5602000), as cs2cs gives them.
  const Points stored{{1.658696825899, 50.562194765113},
                      {1.727819570131, 50.616931811987},
                      {1.799851705673, 50.563735068146}};
  auto own = std::make_unique<MemoryLayer>();
  own->SetName("geographic");
  own->SetCSByEPSG(4326);
  TGIS_Shape* shape = own->CreateShape(gisShapeTypeArc);
  shape->Lock(gisLockProjection);
  shape->AddPart();
  for (const auto& [x, y] : stored) shape->AddPoint({x, y});
  shape->Unlock();
  const int uid = shape->Uid();
  auto* layer = static_cast<TGIS_LayerVector*>(window.Add(std::move(own)));
  window.show();
  QApplication::processEvents();
  // 100 m a pixel from (400000, 5610000) at the top left.
  window.SetVisibleExtent({400000, 5600000, 420000, 5610000});
  window.SetMode(gisEdit);
  ASSERT_TRUE(GisPointsEqual(window.ScreenToMap({120, 30}), {412000, 5607000}));

  const auto storedPoints = [&] {
    TGIS_Shape& edited = *layer->GetShape(uid);
    edited.Lock(gisLockProjection);
    Points points;
    for (int i = 0; i < edited.GetPartSize(0); ++i) {
      const TGIS_Point p = edited.GetPoint(0, i);
      points.emplace_back(p.X, p.Y);
    }
    edited.Unlock();
    return points;
  };
  window.Editor()->EditShape(layer->GetShape(uid), 0);
  Perform(window, {{100, 20}, {{120, 30}}});
  const Points moved = storedPoints();
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0], stored[0]);
  EXPECT_EQ(moved[2], stored[2]);
  EXPECT_NEAR(moved[1].first, 1.756320183025, 1e-9);
  EXPECT_NEAR(moved[1].second, 50.608246054317, 1e-9);
  window.Editor()->CancelEdit();
  EXPECT_EQ(storedPoints(), stored);
}

// Whatever takes the edited or snapped layer away takes it from the editor too (ASan sees any
// use of a freed shape or layer).
TEST_F(ShapeEditing, DeletingAndClosingLetTheEditorGoOfTheirLayers) {
  Editor().SetSnapLayer(marks);
  Edit(line);
  window.Delete("marks");
  EXPECT_EQ(Editor().SnapLayer(), nullptr);
  Perform(window, {{100, 80}, {{63, 52}}});
  EXPECT_TRUE(GisPointsEqual(Shape(line).GetPoint(0, 1), {63, 48}));
  window.Delete("roads");
  EXPECT_FALSE(Editor().InEdit());
  window.repaint();

  TGIS_ViewerWnd other(nullptr);
  auto layer = std::make_unique<MemoryLayer>();
  layer->SetName("roads");
  const int uid = AddPath(*layer, gisShapeTypeArc, {{0, 0}, {10, 10}})->Uid();
  auto* added = static_cast<TGIS_LayerVector*>(other.Add(std::move(layer)));
  other.Editor()->SetSnapLayer(added);
  other.Editor()->EditShape(added->GetShape(uid), 0);
  other.Close();
  EXPECT_FALSE(other.Editor()->InEdit());
  EXPECT_EQ(other.Editor()->SnapLayer(), nullptr);
}

TEST_F(ShapeEditing, AShapeOfAnotherViewerOrAComplexShapeIsRefused) {
  TGIS_ViewerWnd other(nullptr);
  auto layer = std::make_unique<MemoryLayer>();
  layer->SetName("elsewhere");
  const int uid = AddPath(*layer, gisShapeTypeArc, {{0, 0}, {10, 10}})->Uid();
  auto* added = static_cast<TGIS_LayerVector*>(other.Add(std::move(layer)));
  EXPECT_THROW(Editor().EditShape(added->GetShape(uid), 0), EGIS_Exception);
  EXPECT_THROW(Editor().EditShape(nullptr, 0), EGIS_Exception);
  EXPECT_FALSE(Editor().InEdit());
}

// The labels of the edited layer leave its edited shape out: its marks take the place.
TEST_F(ShapeEditing, TheLabelPassPassesOverTheEditedShape) {
  std::vector<int> labelled;
  // Labels drawn after the layer's shapes, by the label pass.
  roads->SetLabelsOnTop(false);
  roads->OnPaintShapeLabel = [&](void*, TGIS_Shape* _shape) { labelled.push_back(_shape->Uid()); };
  window.Update();
  EXPECT_EQ(labelled, (std::vector<int>{line, square}));
  labelled.clear();
  Edit(line);
  window.Update();
  EXPECT_EQ(labelled, std::vector<int>{square});
}

// A dragging track is a line from the press to the pointer, drawn so that drawing it again
// takes it away.
TEST_F(ShapeEditing, TheDraggingTrackFollowsThePointerAndGoesWithTheRelease) {
  Editor().ShowDraggingTrack = true;
  Edit(line);
  window.repaint();
  const QImage before = window.WindowPicture().Pixels()->copy();
  const auto changedOnTrack = [&] {
    int changed = 0;
    const QImage& now = *window.WindowPicture().Pixels();
    for (int i = 5; i <= 45; ++i)  // along (100, 80) - (150, 30), off the ends' marks
      changed += now.pixel(100 + i, 80 - i) != before.pixel(100 + i, 80 - i);
    return changed;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  Mouse(window, QEvent::MouseButtonPress, {100, 80}, Qt::LeftButton, Qt::LeftButton, none);
  Mouse(window, QEvent::MouseMove, {150, 30}, Qt::NoButton, Qt::LeftButton, none);
  EXPECT_GE(changedOnTrack(), 10);
  Mouse(window, QEvent::MouseButtonRelease, {150, 30}, Qt::LeftButton, Qt::NoButton, none);
  EXPECT_EQ(changedOnTrack(), 0);
}

// The colour of a window pixel in the engine's encoding (red + green * 256 + blue * 65536).
TColor PixelAt(const TGIS_ViewerWnd& _window, int _x, int _y) {
  const QRgb rgb = const_cast<TGIS_ViewerWnd&>(_window).WindowPicture().Pixels()->pixel(_x, _y);
  return static_cast<TColor>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
}

// How many pixels within `_reach` of (x, y) are mostly the red of a rim or line (at least half
// covered by it, on the white ground).
int RedNear(const TGIS_ViewerWnd& _window, int _x, int _y, int _reach) {
  int count = 0;
  for (int dy = -_reach; dy <= _reach; ++dy)
    for (int dx = -_reach; dx <= _reach; ++dx) {
      const TColor c = PixelAt(_window, _x + dx, _y + dy);
      const int red = c & 0xFF;
      const int green = c >> 8 & 0xFF;
      const int blue = c >> 16 & 0xFF;
      count += red >= 200 && green <= 128 && blue <= 128;
    }
  return count;
}

class EditedShapeDrawing : public ShapeEditing,
                           public ::testing::WithParamInterface<TGIS_GdiType> {};

// The editor's default styles: active vertices green, the selected one red, the editing lines
// red, the snap layer's vertices with a red rim.
TEST_P(EditedShapeDrawing, TheEditedShapeShowsItsMarksAndTheSnapLayerItsVertices) {
  window.SetGDIType(GetParam());
  Editor().SetSnapLayer(marks);
  window.repaint();
  EXPECT_NE(PixelAt(window, 20, 80), 0x00FF00u);
  EXPECT_EQ(RedNear(window, 60, 50, 4), 0);
  EXPECT_EQ(RedNear(window, 60, 80, 1), 0);

  Edit(line);
  Perform(window, {{100, 80}});  // selects the middle vertex
  EXPECT_EQ(Editor().PointPos, 1);
  window.repaint();
  EXPECT_EQ(PixelAt(window, 20, 80), 0x00FF00u);
  EXPECT_EQ(PixelAt(window, 100, 20), 0x00FF00u);
  EXPECT_EQ(PixelAt(window, 100, 80), 0x0000FFu);
  EXPECT_GT(RedNear(window, 60, 80, 1), 0);
  EXPECT_GE(RedNear(window, 60, 50, 4), 8);
  // A moved vertex shows where it went.
  Perform(window, {{100, 80}, {{110, 70}}});
  window.repaint();
  EXPECT_EQ(PixelAt(window, 110, 70), 0x0000FFu);

  Editor().EndEdit();
  window.repaint();
  EXPECT_NE(PixelAt(window, 20, 80), 0x00FF00u);
  EXPECT_EQ(RedNear(window, 60, 50, 4), 0);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, EditedShapeDrawing, ::testing::Values(gisGDI32, gisGDIPLUS));

}  // namespace
