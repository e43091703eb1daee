// Cursors and searching of the vector layer: extent, query, Scope and relation filters, the
// index path, nested iterations.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "tests/vector/memory_layer.h"
#include "shapes/shape_operation_hooks.h"

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

// The uids FindFirst/FindNext deliver.
std::vector<int> Found(TGIS_LayerVector& _layer, const TGIS_Extent& _extent,
                       const std::string& _query = "", TGIS_Shape* _shape = nullptr,
                       const std::string& _de9im = "", bool _skipDeleted = true) {
  // FindNext takes no arguments and goes on with the search that the last FindFirst began, so the
  // loop body must not start another search on the layer.
  std::vector<int> uids;
  for (TGIS_Shape* s = _layer.FindFirst(_extent, _query, _shape, _de9im, _skipDeleted); s;
       s = _layer.FindNext())
    uids.push_back(s->Uid());
  return uids;
}

// Ten points (i, i) for i = 0..9 with CLASS = i mod 3 and NAME "p<i>".
class PointsLayer : public ::testing::Test {
 protected:
  // Uids count from 1, so point i has uid i + 1. The expected lists below are uids: CLASS = 0
  // holds for i = 0, 3, 6, 9 and therefore means uids 1, 4, 7, 10.
  void SetUp() override {
    layer.AddField("CLASS", gisFieldTypeNumber, 4, 0);
    layer.AddField("NAME", gisFieldTypeString, 10, 0);
    for (int i = 0; i < 10; ++i) {
      TGIS_Shape* shape = AddPoint(layer, i, i);
      shape->SetField("CLASS", i % 3);
      shape->SetField("NAME", "p" + std::to_string(i));
    }
  }
  MemoryLayer layer;
};

TEST_F(PointsLayer, ExtentAndQueryFilters) {
  // An extent and a query must both hold. The window (2,2)-(4,4) takes i = 2, 3, 4, and of these
  // only i = 3 has CLASS 0, which leaves uid 4. Results come in uid order whichever part of an OR
  // matched, and an empty extent matches nothing rather than everything.
  const struct {
    TGIS_Extent extent;
    const char* query;
    std::vector<int> uids;
  } cases[] = {
      {GisMakeMaxExtent(), "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      // Borders that only touch count.
      {GisMakeExtent(2, 2, 4, 4), "", {3, 4, 5}},
      {GisMakeExtent(2, 2, 4, 4), "CLASS = 0", {4}},
      {GisMakeMaxExtent(), "CLASS = 1 AND NAME LIKE 'p%'", {2, 5, 8}},
      {GisMakeMaxExtent(), "GIS_UID > 8 OR NAME = 'p0'", {1, 9, 10}},
      {GisMakeExtent(20, 20, 30, 30), "", {}},
      {GisMakeEmptyExtent(), "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(layer, c.extent, c.query), c.uids) << c.query;
}

TEST_F(PointsLayer, ScopeAndScopeExtentNarrowEverySearch) {
  layer.SetScope("CLASS = 0");
  EXPECT_EQ(Found(layer, GisMakeMaxExtent()), (std::vector<int>{1, 4, 7, 10}));
  EXPECT_EQ(Found(layer, GisMakeMaxExtent(), "GIS_UID < 5"), (std::vector<int>{1, 4}));
  // The scope extent is intersected with the extent of the search: 3..9 and 0..5 leave 3..5, where
  // only i = 3 has CLASS 0, hence uid 4 alone.
  layer.SetScopeExtent(GisMakeExtent(3, 3, 9, 9));
  EXPECT_EQ(Found(layer, GisMakeMaxExtent()), (std::vector<int>{4, 7, 10}));
  EXPECT_EQ(Found(layer, GisMakeExtent(0, 0, 5, 5)), (std::vector<int>{4}));
}

TEST_F(PointsLayer, AQueryWithUnbalancedParenthesesCannotWidenTheScope) {
  layer.SetScope("0=1");
  // Pasted as plain text into "(scope) AND (query)", this query would close the bracket early and
  // end in OR (1=1), which is true for every shape. The result has to be empty, and an exception
  // here would fail the test.
  EXPECT_TRUE(Found(layer, GisMakeMaxExtent(), "0=1) OR (1=1").empty());
  // Unlike 0=1, this scope lets some shapes through (uids 3, 6 and 9), so the caller's text comes
  // into play and its error shows.
  layer.SetScope("CLASS = 2");
  // The caller's text does not compile: reported once for the search, then it matches nothing.
  try {
    Found(layer, GisMakeMaxExtent(), "0=1) OR (1=1");
    ADD_FAILURE() << "no error reported";
  } catch (const EGIS_Exception& e) {
    // The message starts with its four-digit number, so the check does not depend on the wording
    // after it.
    EXPECT_EQ(std::string(e.what()).substr(0, 4), "0020");
  }
  // The failed search is over: going on with it delivers nothing and does not raise the error
  // again.
  EXPECT_EQ(layer.FindNext(), nullptr);
}

TEST_F(PointsLayer, DeletedShapesAreSkippedUnlessAsked) {
  layer.Delete(2);
  layer.Delete(3);
  EXPECT_EQ(Found(layer, GisMakeExtent(0, 0, 3, 3)), (std::vector<int>{1, 4}));
  // Delete only marks a shape, so with _skipDeleted false the same window still delivers uids 2
  // and 3 in their places.
  EXPECT_EQ(Found(layer, GisMakeExtent(0, 0, 3, 3), "", nullptr, "", false),
            (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(PointsLayer, NestedLoopsRunOnTheirOwnCursors) {
  std::vector<std::pair<int, int>> pairs;
  std::set<int> cursors;
  {
    // The enumerator owns its cursor and closes it when destroyed. The surrounding block ends its
    // life before the cursor count is checked again.
    auto outer = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(
        layer.Loop(GisMakeExtent(0, 0, 2, 2)));
    while (outer->MoveNext()) {
      auto inner = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(
          layer.Loop(GisMakeExtent(0, 0, 9, 9), "CLASS = 2"));
      // The inner enumerator is destroyed at the end of each pass and its number becomes free, so
      // three passes use only cursors 1 and 2 and the set stays at two members.
      cursors.insert(outer->Cursor());
      cursors.insert(inner->Cursor());
      while (inner->MoveNext()) pairs.emplace_back(outer->Current()->Uid(), inner->Current()->Uid());
      // Cursor 0 stays free for the layer's own searches meanwhile.
      EXPECT_EQ(layer.FindFirst(GisMakeExtent(9, 9, 9, 9))->Uid(), 10);
    }
    // The inner cursor is already closed here; cursor 0 and the outer one remain.
    EXPECT_EQ(layer.CursorCount(), 2);
  }
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 3}, {1, 6}, {1, 9}, {2, 3}, {2, 6},
                                                     {2, 9}, {3, 3}, {3, 6}, {3, 9}}));
  EXPECT_EQ(cursors, (std::set<int>{1, 2}));
  EXPECT_EQ(layer.CursorCount(), 1);  // back to cursor 0 alone
  // No item may keep the number of a closed cursor, since that number is handed out again.
  for (const auto& item : layer.Items()) EXPECT_NE(item->CursorNumber(), 1);
}

TEST(LayerVectorCursor, EnumeratorOverAnEmptyLayerEndsAtOnce) {
  MemoryLayer layer;
  auto enumerator = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(layer.Loop());
  EXPECT_FALSE(enumerator->MoveNext());
  EXPECT_EQ(enumerator->Current(), nullptr);
}

TEST(LayerVectorCursor, EventsAndCursorNumbersAreHandedOutAgain) {
  std::vector<std::string> events;  // outlives the layer, whose destruction closes cursor 0
  MemoryLayer layer;
  // Cursor 0 was opened together with the layer, before these handlers were set, so no "open 0"
  // appears in the list.
  layer.OnCursorOpen = [&](void*, std::int32_t c) { events.push_back("open " + std::to_string(c)); };
  layer.OnCursorClose = [&](void*, std::int32_t c) { events.push_back("close " + std::to_string(c)); };
  layer.OnCursorBeforeFetch = [&](void*, std::int32_t c) {
    events.push_back("fetch " + std::to_string(c));
  };
  const std::int32_t a = layer.CursorOpen();
  const std::int32_t b = layer.CursorOpen();
  layer.CursorClose(a);
  // A closed number is reused before a higher one is taken: 1 is free while 2 is still open, so
  // the next cursor is 1 and not 3.
  EXPECT_EQ(layer.CursorOpen(), a);
  layer.CursorFirstInMemory(b, false, GisMakeMaxExtent(), "", nullptr, "", true);
  EXPECT_EQ(events, (std::vector<std::string>{"open 1", "open 2", "close 1", "open 1", "fetch 2"}));
  // Number 7 was not opened, and asking for its state raises an error instead of returning some
  // default.
  EXPECT_THROW(layer.CursorState(7), EGIS_Exception);
}

TEST(LayerVectorCursor, RelationFilterAsksTheShapesRelation) {
  MemoryLayer layer;
  // The line is uid 1. The points are uids 2 to 5 at x = 0, 3, 6, 9 with y = 0, 1, 0, 1, so those
  // on the axis are uids 2 and 4.
  TGIS_Shape* line = AddPath(layer, gisShapeTypeArc, {{0, 0}, {10, 0}});
  for (int i = 0; i < 4; ++i) AddPoint(layer, i * 3, i % 2);
  // The engine's table, installed for every test of the executable, comes back at the end.
  const shapes::ShapeOperationHooks installed = shapes::InstalledShapeOperationHooks();
  // The destructor puts the table back even when the test leaves early through an exception. It
  // refers to the saved copy, so that copy must be declared before it.
  struct Restore {
    const shapes::ShapeOperationHooks& hooks;
    ~Restore() { shapes::SetShapeOperationHooks(hooks); }
  } restore{installed};
  // Stand-in relation: "T" holds for points on the x axis.
  shapes::ShapeOperationHooks hooks;
  hooks.Relate = [](const TGIS_Shape*, const TGIS_Shape* _other, const std::string& _p) {
    return _p == "T********" && _other->ShapeType() == gisShapeTypePoint &&
           _other->Extent().YMin == 0;
  };
  shapes::SetShapeOperationHooks(hooks);
  EXPECT_EQ(Found(layer, GisMakeMaxExtent(), "", line, "T********"), (std::vector<int>{2, 4}));
  shapes::SetShapeOperationHooks({});
  // Without the geometry engine a relation search cannot answer and says so.
  EXPECT_THROW(Found(layer, GisMakeMaxExtent(), "", line, "T********"), EGIS_Exception);
}

TEST(LayerVectorCursor, SmallWindowsSearchTheIndexLargeOnesScan) {
  // The window (10,10)-(13.9,12.4) covers 3.9 x 2.4 = 9.36 of the layer's 39 x 24 = 936, one
  // hundredth, and holds 4 columns by 3 rows = 12 points. The half window holds 20 columns by 25
  // rows = 500.
  MemoryLayer layer;
  layer.UseIndexInMemory();
  for (int i = 0; i < 1000; ++i) AddPoint(layer, i % 40, i / 40);  // a 40 x 25 grid
  // The share of a window is measured against this extent, so the cases below mean nothing if it
  // is wrong; hence the assertion that stops the test.
  ASSERT_TRUE(GisExtentsEqual(layer.Extent(), GisMakeExtent(0, 0, 39, 24)));

  const struct {
    TGIS_Extent window;
    bool indexed;
    std::size_t count;
  } cases[] = {
      {GisMakeExtent(10, 10, 13.9, 12.4), true, 12},  // about a hundredth of the layer
      {GisMakeExtent(0, 0, 19.5, 24), false, 500},    // half of it
      {GisMakeMaxExtent(), false, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Found(layer, c.window).size(), c.count);
    // Found has run its search to the end, so a new one is started to read the mode from cursor 0
    // while a search is under way.
    layer.FindFirst(c.window);
    EXPECT_EQ(layer.CursorState(0).curFindMode, c.indexed);
  }

  // The index sees deletions and new shapes.
  layer.Delete(Found(layer, GisMakeExtent(10, 10, 10, 10)).at(0));
  EXPECT_EQ(Found(layer, GisMakeExtent(10, 10, 13.9, 12.4)).size(), 11u);
  AddPoint(layer, 11.5, 11.5);
  EXPECT_EQ(Found(layer, GisMakeExtent(10, 10, 13.9, 12.4)).size(), 12u);
}

TEST(LayerVectorCursor, CandidateListsAreKeptByUid) {
  MemoryLayer layer;
  for (int i = 0; i < 4; ++i) AddPoint(layer, i, i);
  // The candidate list is filled with the four uids, then thinned out: uid 2 is taken off and a
  // null shape is ignored. Taking hands out the rest in uid order, and a null result ends the
  // list.
  layer.CursorLoadCandidates(0);
  layer.CursorRemoveCandidate(0, layer.GetShape(2));
  layer.CursorRemoveCandidate(0, nullptr);
  std::vector<int> taken;
  while (TGIS_Shape* s = layer.CursorTakeCandidate(0)) taken.push_back(s->Uid());
  EXPECT_EQ(taken, (std::vector<int>{1, 3, 4}));
}

}  // namespace
