// The spatial index: its file layout, searches against a brute-force scan, deletion and reuse of
// pages, cursors.
#include "vector/rtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "foundation/exception.h"
#include "rtree_test_support.h"
#include "tests/support/sweep_seed.h"
#include "vector/local_time.h"
#include "vector/rtree_layout.h"

namespace {

using rtree_test::IntAt;
using rtree_test::ReadBytes;
using rtree_test::TempPath;

std::set<std::int32_t> Search(TGIS_RTree& tree, const TGIS_Extent& ext, std::int32_t cursor = 1) {
  std::set<std::int32_t> found;
  for (std::int32_t uid = tree.FindFirst(cursor, ext); uid >= 0; uid = tree.FindNext(cursor)) {
    EXPECT_TRUE(found.insert(uid).second) << "uid " << uid << " returned twice";
  }
  return found;
}

TGIS_Extent Box(double x, double y, double w, double h) {
  return GisMakeExtent(x, y, x + w, y + h);
}

TEST(RTreeFile, NewIndexIsACommittedHeaderAndOneEmptyLeaf) {
  const std::string path = TempPath("new.rtree");
  {
    TGIS_RTree tree(path);
    EXPECT_FALSE(tree.IsReadOnly());
    EXPECT_FALSE(tree.InMemory());
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_TRUE(tree.IsCommited());
    EXPECT_EQ(tree.FindFirst(0, GisMakeMaxExtent()), -1);
  }
  const auto bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(IntAt(bytes, 0), 0x04407AAD);
  EXPECT_EQ(bytes[0], 0xAD);
  EXPECT_EQ(IntAt(bytes, 4), 6);
  EXPECT_EQ(IntAt(bytes, 8), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12])), "Halvorix ZQ RTree");
  EXPECT_TRUE(
      std::all_of(bytes.begin() + 12 + 17, bytes.begin() + 268, [](auto b) { return b == 0; }));
  EXPECT_EQ(IntAt(bytes, 268), 73);  // committed
  EXPECT_EQ(IntAt(bytes, 272), 2);   // pages
  EXPECT_EQ(IntAt(bytes, 276), 0);   // items
  EXPECT_EQ(IntAt(bytes, 280), 0);   // no free page
  EXPECT_EQ(IntAt(bytes, 284), 1);   // root
  EXPECT_EQ(IntAt(bytes, 512), 2);   // an empty leaf
  EXPECT_EQ(IntAt(bytes, 516), 0);

  TGIS_RTree memory("");
  EXPECT_TRUE(memory.InMemory());
  EXPECT_EQ(memory.Header().PageCount, 2);
  EXPECT_EQ(memory.Age(), 0);
}

TEST(RTreeFile, FourteenInsertsSplitTheRootIntoTwoLeavesUnderANewRoot) {
  const std::string path = TempPath("fourteen.rtree");
  {
    TGIS_RTree tree(path);
    for (int i = 0; i < 14; ++i) tree.Insert(Box(i * 10, 0, 5, 5), i + 1);
    EXPECT_FALSE(tree.IsCommited());
    tree.Commit(true);
    EXPECT_TRUE(tree.IsCommited());
  }
  const auto bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 2048u);
  EXPECT_EQ(IntAt(bytes, 268), 73);
  EXPECT_EQ(IntAt(bytes, 272), 4);
  EXPECT_EQ(IntAt(bytes, 276), 14);
  EXPECT_EQ(IntAt(bytes, 280), 0);
  EXPECT_EQ(IntAt(bytes, 284), 3);
  // Page 1 and page 2 are leaves of 7; page 3 a node with their two entries.
  EXPECT_EQ(IntAt(bytes, 512), 2);
  EXPECT_EQ(IntAt(bytes, 516), 7);
  EXPECT_EQ(IntAt(bytes, 1024), 2);
  EXPECT_EQ(IntAt(bytes, 1028), 7);
  EXPECT_EQ(IntAt(bytes, 1536), 1);
  EXPECT_EQ(IntAt(bytes, 1540), 2);
  EXPECT_EQ(IntAt(bytes, 1536 + 8 + 32), 1);
  EXPECT_EQ(IntAt(bytes, 1536 + 8 + 36 + 32), 2);

  TGIS_RTree reopened(path);
  EXPECT_TRUE(reopened.IsCommited());
  EXPECT_EQ(reopened.Header().ItemCount, 14);
  EXPECT_EQ(Search(reopened, GisMakeMaxExtent()).size(), 14u);
}

TEST(RTreeFile, EntriesAreWidenedByARelativeHairAndTouchingCounts) {
  TGIS_RTree tree("");
  tree.Insert(GisMakeExtent(0, 0, 10, 10), 7);
  tree.Insert(GisMakeExtent(-20, -20, -10, -10), 8);
  EXPECT_EQ(Search(tree, GisMakeExtent(10.00000000001, 5, 20, 6)), std::set<std::int32_t>{7});
  EXPECT_EQ(Search(tree, GisMakeExtent(10.0000001, 5, 20, 6)), std::set<std::int32_t>{});
  EXPECT_EQ(Search(tree, GisMakeExtent(-30, -30, -20, -20)), std::set<std::int32_t>{8});
  // Zero stays zero: the box starting at 0 is not found just left of 0.
  EXPECT_EQ(Search(tree, GisMakeExtent(-5, -5, -1e-300, -1e-300)), std::set<std::int32_t>{});
  EXPECT_EQ(tree.FindFirst(2, GisMakeMaxExtent(), 8), 8);
  EXPECT_EQ(tree.FindNext(2), -1);
}

struct TreePages {
  std::size_t inTree = 0;
  std::size_t free = 0;
};

// The pages of an index file reached from its root, and those on its free list.
TreePages PagesOf(const std::vector<std::uint8_t>& _file, const TGIS_RTreeHeader& _header) {
  const std::size_t count = _file.size() / kRTreePageSize;
  const auto page = [&](std::int32_t _number) {
    TGIS_RTreeBlock block{};
    if (_number > 0 && static_cast<std::size_t>(_number) < count)
      std::copy_n(_file.begin() + static_cast<std::ptrdiff_t>(_number) * kRTreePageSize,
                  kRTreePageSize, block.begin());
    TGIS_RTreePageData data;
    vector::DecodePage(block, data);
    return data;
  };
  TreePages pages;
  std::vector<std::int32_t> waiting{_header.Root};
  while (!waiting.empty() && pages.inTree <= count) {
    const TGIS_RTreePageData data = page(waiting.back());
    waiting.pop_back();
    ++pages.inTree;
    if (data.PageType == kRTreePageNode)
      for (std::int32_t k = 0; k < data.Count; ++k) waiting.push_back(data.Entries[k].Uid);
  }
  for (std::int32_t free = _header.LastFree; free > 0 && pages.free <= count; ++pages.free)
    free = page(free).PageType;
  return pages;
}

// Many random boxes: every search answers what a scan of all boxes answers, after inserts,
// after deleting a part, and after the file is closed and opened again.
TEST(RTreeFile, SearchesAgreeWithAScanThroughInsertsDeletesAndReopening) {
  const std::string path = TempPath("random.rtree");
  std::mt19937 random(SweepSeed());
  std::uniform_real_distribution<double> coord(-1000, 1000), size(0, 40);
  std::vector<TGIS_Extent> boxes;
  // Drawn one at a time (the compiler picks the order of a call's arguments), last first as
  // the boxes were first drawn, so every compiler builds the same tree.
  for (int i = 0; i < 3000; ++i) {
    const double h = size(random), w = size(random), y = coord(random), x = coord(random);
    boxes.push_back(Box(x, y, w, h));
  }
  std::vector<bool> present(boxes.size(), true);
  std::vector<TGIS_Extent> windows;
  for (int i = 0; i < 150; ++i) {
    const double y = coord(random), x = coord(random);
    windows.push_back(Box(x, y, 150, 90));
  }

  auto check = [&](TGIS_RTree& tree) {
    for (const TGIS_Extent& window : windows) {
      std::set<std::int32_t> expected;
      for (size_t i = 0; i < boxes.size(); ++i) {
        if (present[i] && GisExtentsOverlap(boxes[i], window))
          expected.insert(static_cast<std::int32_t>(i));
      }
      ASSERT_EQ(Search(tree, window), expected);
    }
  };
  {
    TGIS_RTree tree(path);
    for (size_t i = 0; i < boxes.size(); ++i) tree.Insert(boxes[i], static_cast<std::int32_t>(i));
    check(tree);
    for (size_t i = 0; i < boxes.size(); i += 3) {
      ASSERT_TRUE(tree.Delete(boxes[i], static_cast<std::int32_t>(i)));
      present[i] = false;
    }
    EXPECT_FALSE(tree.Delete(boxes[0], 0));
    check(tree);
    tree.Commit(true);
  }
  TGIS_RTree reopened(path);
  EXPECT_EQ(reopened.Header().ItemCount, 2000);
  check(reopened);
  // A page freed is taken again before the file grows: it grows only once none is left. (Taking
  // every third box out rarely empties a leaf; how far the file then grows depends on where the
  // boxes fall. EmptiedLeafIsFreedAndReusedBeforeTheFileGrows frees pages for certain.)
  const auto fileSize = static_cast<std::int64_t>(ReadBytes(path).size());
  for (size_t i = 0; i < boxes.size(); i += 3) {
    reopened.Insert(boxes[i], static_cast<std::int32_t>(i));
    present[i] = true;
  }
  check(reopened);
  reopened.Commit(true);
  const std::vector<std::uint8_t> grown = ReadBytes(path);
  if (static_cast<std::int64_t>(grown.size()) > fileSize) {
    EXPECT_EQ(reopened.Header().LastFree, 0) << "grew with pages free";
  }
  // The file holds the header, the pages of the tree and the free ones, and nothing else.
  const TreePages pages = PagesOf(grown, reopened.Header());
  EXPECT_EQ(static_cast<std::size_t>(reopened.Header().PageCount), 1 + pages.inTree);
  EXPECT_EQ(grown.size(), (1 + pages.inTree + pages.free) * kRTreePageSize);
}

TEST(RTreeFile, EmptiedLeafIsFreedAndReusedBeforeTheFileGrows) {
  TGIS_RTree tree("");
  for (int i = 0; i < 14; ++i) tree.Insert(Box(i * 10, 0, 5, 5), i + 1);
  // Each box went in next to its nearest neighbour, the one before it, so the leaf held them in
  // reverse order and uids 1..7 went to the right half, page 2.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(tree.Delete(Box(i * 10, 0, 5, 5), i + 1));
  EXPECT_EQ(tree.Header().LastFree, 2);
  EXPECT_EQ(tree.Header().PageCount, 3);
  EXPECT_EQ(tree.Header().ItemCount, 7);
  EXPECT_EQ(Search(tree, GisMakeMaxExtent()), (std::set<std::int32_t>{8, 9, 10, 11, 12, 13, 14}));
  for (int i = 0; i < 7; ++i) tree.Insert(Box(i * 10, 50, 5, 5), 100 + i);  // splits the leaf
  EXPECT_EQ(tree.Header().LastFree, 0);
  EXPECT_EQ(tree.Header().PageCount, 4);
  EXPECT_EQ(Search(tree, GisMakeMaxExtent()).size(), 14u);
  for (int i = 7; i < 14; ++i) ASSERT_TRUE(tree.Delete(Box(i * 10, 0, 5, 5), i + 1));
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(tree.Delete(Box(i * 10, 50, 5, 5), 100 + i));
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(tree.FindFirst(0, GisMakeMaxExtent()), -1);
  tree.Insert(Box(0, 0, 1, 1), 5);
  EXPECT_EQ(Search(tree, GisMakeMaxExtent()), std::set<std::int32_t>{5});
}

TEST(RTreeFile, CursorsSearchIndependentlyAndDeleteRestartsCursorZero) {
  TGIS_RTree tree("");
  for (int i = 0; i < 40; ++i) tree.Insert(Box(i, i, 1, 1), i);
  std::set<std::int32_t> a, b;
  std::int32_t ua = tree.FindFirst(1, GisMakeExtent(0, 0, 10, 10));
  std::int32_t ub = tree.FindFirst(2, GisMakeExtent(20, 20, 30, 30));
  while (ua >= 0 || ub >= 0) {
    if (ua >= 0) a.insert(ua), ua = tree.FindNext(1);
    if (ub >= 0) b.insert(ub), ub = tree.FindNext(2);
  }
  EXPECT_EQ(a.size(), 11u);  // boxes 0..10
  EXPECT_EQ(b.size(), 12u);  // boxes 19..30, box 19 touching
  EXPECT_GE(tree.FindFirst(0, GisMakeMaxExtent()), 0);
  ASSERT_TRUE(tree.Delete(Box(5, 5, 1, 1), 5));
  EXPECT_EQ(tree.FindNext(0), -1);
  EXPECT_EQ(tree.FindNext(9), -1);  // never started
}

TEST(RTreeFile, ChangedIndexFreedWithoutCommitIsRebuiltOnOpening) {
  const std::string path = TempPath("uncommitted.rtree");
  {
    TGIS_RTree tree(path);
    tree.Insert(Box(0, 0, 1, 1), 1);
  }
  EXPECT_EQ(IntAt(ReadBytes(path), 268), 0);
  const double before = vector::LocalNowDays();
  TGIS_RTree reopened(path);
  EXPECT_TRUE(reopened.IsEmpty());
  EXPECT_TRUE(reopened.IsCommited());
  EXPECT_GE(reopened.Age(), before - 1.0 / 86400);
  EXPECT_EQ(ReadBytes(path).size(), 1024u);
}

TEST(RTreeFile, ClearEmptiesTheIndexAndItsFile) {
  const std::string path = TempPath("clear.rtree");
  TGIS_RTree tree(path);
  for (int i = 0; i < 30; ++i) tree.Insert(Box(i, 0, 1, 1), i);
  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_FALSE(tree.InMemory());
  EXPECT_EQ(tree.FindFirst(0, GisMakeMaxExtent()), -1);
  EXPECT_EQ(ReadBytes(path).size(), 1024u);
  tree.Insert(Box(0, 0, 1, 1), 3);
  EXPECT_EQ(Search(tree, GisMakeMaxExtent()), std::set<std::int32_t>{3});
}

}  // namespace

namespace {

TEST(RTreePage, EntriesAreFoundByExtentAndRemovedOnlyWhenUidAndExtentAgree) {
  TGIS_RTreePage page;
  page.Data.PageType = kRTreePageLeaf;
  for (std::int32_t i = 0; i < 7; ++i) page.InsertOnPos({Box(10.0 * i, 0, 5, 5), i + 1}, page.Count());
  EXPECT_FALSE(page.IsHalfFull());  // 7 of 14
  EXPECT_EQ(page.Find(Box(21, 1, 1, 1)), 2);
  EXPECT_EQ(page.Find(Box(15, 0, 5, 5)), 1);  // touching both the second and the third: the first
  EXPECT_EQ(page.Find(Box(6, 6, 1, 1)), -1);

  page.Delete({Box(20, 0, 5, 6), 3});  // the uid's extent differs: nothing
  EXPECT_EQ(page.Count(), 7);
  page.Delete({Box(20, 0, 5, 5), 3});
  EXPECT_EQ(page.Count(), 6);
  EXPECT_EQ(page.Uid(2), 4);
  EXPECT_EQ(page.Find(Box(21, 1, 1, 1)), -1);
  EXPECT_TRUE(page.IsHalfFull());
}

}  // namespace
