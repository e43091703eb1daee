// Line network tools: the same geometry found in a list, ends snapped onto neighbouring vertices
// and lines broken where other shapes cross them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "contour_fixtures.h"
#include "overlay_fixtures.h"

namespace {

using geometry_test::Line;
using geometry_test::PartsOf;
using geometry_test::Ring;

// The uid is set because it tells a shape from its equals: FindSameOnList is expected to pass over
// an entry that has the uid of the shape searched for, even when the points match.
std::unique_ptr<TGIS_ShapeArc> NumberedLine(int _uid, const std::vector<Ring>& _chains) {
  auto arc = Line(_chains);
  arc->SetUid(_uid);
  return arc;
}

// Plain pointers in the order of the owners, so an index the engine returns is also an index into
// the vector of shapes. The owners must outlive the list, and the list is made anew for every call
// because the tests add and erase shapes between calls.
std::vector<TGIS_Shape*> ListOf(const std::vector<std::unique_ptr<TGIS_ShapeArc>>& _shapes) {
  std::vector<TGIS_Shape*> list;
  for (const auto& shape : _shapes) list.push_back(shape.get());
  return list;
}

// The first four entries each fail for a reason of their own, so the search must come back with -1
// before any true match is added.
TEST(FindSameOnList, SkipsItselfDeletedEntriesReversedAndNearCopies) {
  const Ring chain{{0, 0}, {1, 1}, {2, 0}};
  auto arc = NumberedLine(1, {chain});
  std::vector<std::unique_ptr<TGIS_ShapeArc>> shapes;
  shapes.push_back(NumberedLine(1, {chain}));  // the shape itself: same uid, same layer
  shapes.push_back(NumberedLine(2, {{{2, 0}, {1, 1}, {0, 0}}}));  // reversed
  // The middle Y is the next double above 1, so a match has to be exact to the last bit.
  shapes.push_back(NumberedLine(3, {{{0, 0}, {1, std::nextafter(1.0, 2.0)}, {2, 0}}}));
  shapes.push_back(NumberedLine(4, {chain}));
  shapes.back()->Delete();
  TGIS_Topology engine;
  EXPECT_EQ(engine.FindSameOnList(ListOf(shapes), arc.get()), -1);
  // Starting from 7 shows that ArcFind itself writes -1 when it finds nothing, instead of leaving
  // the caller's value.
  int idx = 7;
  EXPECT_FALSE(engine.ArcFind(arc.get(), ListOf(shapes), idx));
  EXPECT_EQ(idx, -1);

  shapes.push_back(NumberedLine(5, {chain}));
  shapes.push_back(NumberedLine(6, {chain}));
  // The result is a position counted from zero, not a uid: entries 0 to 3 are the rejected ones,
  // so the shape with uid 5 stands at 4.
  EXPECT_EQ(engine.FindSameOnList(ListOf(shapes), arc.get()), 4);  // the first of two equal ones
  EXPECT_TRUE(engine.ArcFind(arc.get(), ListOf(shapes), idx));
  EXPECT_EQ(idx, 4);
}

TEST(ArcMakeConnected, PrefersAVertexSharedByTwoLines) {
  // The end (0, 0) lies 0.4 from (0.4, 0), where two lines meet, and 0.3 from the lone (0, 0.3).
  auto arc = NumberedLine(1, {{{0, 0}, {5, 5}}});
  std::vector<std::unique_ptr<TGIS_ShapeArc>> shapes;
  shapes.push_back(NumberedLine(2, {{{0.4, 0}, {3, -2}}}));
  shapes.push_back(NumberedLine(3, {{{3, 1}, {0.4, 0}}}));
  shapes.push_back(NumberedLine(4, {{{0, 0.3}, {-3, 2}}}));
  TGIS_Topology engine;
  // Within 0.5 both candidates can be reached, so the choice between them is one of preference and
  // not of reach. The other end, (5, 5), has no vertex that near and stays where it is.
  engine.SetTolerance(0.5);
  const std::unique_ptr<TGIS_Shape> connected = engine.ArcMakeConnected(arc.get(), ListOf(shapes));
  ASSERT_NE(connected, nullptr);
  EXPECT_EQ(PartsOf(*connected), (std::vector<Ring>{{{0.4, 0}, {5, 5}}}));
  // The snapped line is a new shape owned by the caller; the line passed in keeps its points.
  EXPECT_EQ(PartsOf(*arc), (std::vector<Ring>{{{0, 0}, {5, 5}}}));

  // Without the second line at (0.4, 0) the nearer lone vertex wins.
  shapes.erase(shapes.begin() + 1);
  const std::unique_ptr<TGIS_Shape> nearest = engine.ArcMakeConnected(arc.get(), ListOf(shapes));
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(PartsOf(*nearest), (std::vector<Ring>{{{0, 0.3}, {5, 5}}}));
}

TEST(ArcMakeConnected, NilWhenNoEndMoves) {
  auto arc = NumberedLine(1, {{{0, 0}, {0, 5}}});
  TGIS_Topology engine;
  engine.SetTolerance(0.5);
  EXPECT_EQ(engine.ArcMakeConnected(arc.get(), {}), nullptr);  // no neighbours
  std::vector<std::unique_ptr<TGIS_ShapeArc>> shapes;
  // Each neighbour starts exactly on one end of the line, (0, 0) or (0, 5). Snapping would change
  // nothing, and that is answered with null, not with a copy.
  shapes.push_back(NumberedLine(2, {{{0, 0}, {3, -2}}}));
  shapes.push_back(NumberedLine(3, {{{0, 5}, {3, 7}}}));
  EXPECT_EQ(engine.ArcMakeConnected(arc.get(), ListOf(shapes)), nullptr);  // ends already meet
}

// One line to break and the shapes that may break it. Each entry of others becomes a shape of its
// own, and the expected parts stand in the order they are met along the line.
struct SplitCase {
  const char* name;
  std::vector<Ring> line;
  std::vector<std::vector<Ring>> others;
  std::vector<Ring> expected;  // empty: nothing crosses
};

TEST(ArcSplitOnCross, BreaksTheLineWhereOthersCrossIt) {
  // The crossing at x = 5.000001 is 0.000001 from the vertex (5, 0), so the line breaks at the
  // vertex and gains no sliver. The two crossings are listed as 7, then 3, yet the pieces must
  // come out as 0 to 3, 3 to 7 and 7 to 10. A part that nothing crosses is carried over whole
  // beside the broken one.
  const std::vector<SplitCase> cases = {
      {"mid-segment", {{{0, 0}, {10, 0}}}, {{{{5, -1}, {5, 1}}}},
       {{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}}},
      {"near a vertex", {{{0, 0}, {5, 0}, {10, 0}}}, {{{{5.000001, -1}, {5.000001, 1}}}},
       {{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}}},
      {"at the line's end", {{{0, 0}, {10, 0}}}, {{{{10, -1}, {10, 1}}}}, {}},
      {"two crossings of one segment", {{{0, 0}, {10, 0}}},
       {{{{7, -1}, {7, 1}}}, {{{3, -1}, {3, 1}}}},
       {{{0, 0}, {3, 0}}, {{3, 0}, {7, 0}}, {{7, 0}, {10, 0}}}},
      {"second part only", {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, {{{{5, 4}, {5, 6}}}},
       {{{0, 0}, {10, 0}}, {{0, 5}, {5, 5}}, {{5, 5}, {10, 5}}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = NumberedLine(1, c.line);
    std::vector<std::unique_ptr<TGIS_ShapeArc>> shapes;
    // Uids count from 2 because the line being split has 1, so no other shape can pass for the
    // line itself.
    for (size_t i = 0; i < c.others.size(); ++i)
      shapes.push_back(NumberedLine(static_cast<int>(i) + 2, c.others[i]));
    TGIS_Topology engine;
    engine.SetTolerance(0.001);
    const std::unique_ptr<TGIS_Shape> split = engine.ArcSplitOnCross(line.get(), ListOf(shapes));
    // When nothing breaks the line the engine returns null, so the case must end here, before the
    // result is dereferenced.
    if (c.expected.empty()) {
      EXPECT_EQ(split, nullptr);
      continue;
    }
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(PartsOf(*split), c.expected);
  }
}

}  // namespace
