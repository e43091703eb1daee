// An index built all at once from a layer's entries: the same answers as one built by inserts,
// a file that the reader accepts, full pages, and inserts and deletes that go on from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "rtree_test_support.h"
#include "tests/support/sweep_seed.h"
#include "vector/rtree.h"

namespace {

using rtree_test::IntAt;
using rtree_test::ReadBytes;
using rtree_test::TempPath;

// Results are sorted because their order depends on the shape of the tree. They stay in a vector,
// so a uid returned twice shows as a difference. A negative uid ends the search, so entries need
// uids of zero or more.
std::vector<std::int32_t> SortedSearch(TGIS_RTree& tree, const TGIS_Extent& ext) {
  std::vector<std::int32_t> found;
  for (std::int32_t uid = tree.FindFirst(1, ext); uid >= 0; uid = tree.FindNext(1))
    found.push_back(uid);
  std::sort(found.begin(), found.end());
  return found;
}

// Boxes of all sizes, points among them, some on top of one another, on both sides of zero.
std::vector<TGIS_RTreeItem> RandomEntries(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coord(-500, 500), size(0, 25);
  std::vector<TGIS_RTreeItem> entries;
  for (int i = 0; i < count; ++i) {
    const double x = coord(random), y = coord(random);
    // Every seventh uid gets a point instead of a box, and no size is drawn for it.
    const double w = i % 7 == 0 ? 0 : size(random), h = i % 7 == 0 ? 0 : size(random);
    entries.push_back({GisMakeExtent(x, y, x + w, y + h), i});
    // The twin takes the next uid and advances i, so an entry's uid stays equal to its position: i
    // = 50 adds uids 50 and 51 with one extent, and the loop goes on at 52.
    if (i % 50 == 0) entries.push_back({entries.back().Extent, ++i});
  }
  return entries;
}

std::vector<TGIS_Extent> RandomWindows(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coord(-550, 550), size(0, 120);
  // The first window takes in the whole index, the second is a single point at the origin.
  std::vector<TGIS_Extent> windows{GisMakeMaxExtent(), GisMakeExtent(0, 0, 0, 0)};
  for (int i = 0; i < 300; ++i) {
    const double x = coord(random), y = coord(random);
    // The compiler picks which size is drawn first. That does no harm, since both sides of a
    // comparison get the same windows.
    windows.push_back(GisMakeExtent(x, y, x + size(random), y + size(random)));
  }
  return windows;
}

// The brute-force answer: present runs parallel to entries, and a false there stands for a deleted
// entry. Sorted like SortedSearch, so the two vectors compare directly.
std::vector<std::int32_t> Scan(const std::vector<TGIS_RTreeItem>& entries,
                               const std::vector<bool>& present, const TGIS_Extent& window) {
  std::vector<std::int32_t> found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (present[i] && GisExtentsOverlap(entries[i].Extent, window)) found.push_back(entries[i].Uid);
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(RTreeBuild, AnswersEveryWindowLikeAnIndexBuiltByInserts) {
  const unsigned seed = SweepSeed();
  const auto entries = RandomEntries(6000, seed);
  TGIS_RTree inserted("");
  for (const TGIS_RTreeItem& entry : entries) inserted.Insert(entry.Extent, entry.Uid);
  TGIS_RTree built("");
  built.Build(entries);
  EXPECT_EQ(built.Header().ItemCount, inserted.Header().ItemCount);
  for (const TGIS_Extent& window : RandomWindows(seed + 1)) {
    ASSERT_EQ(SortedSearch(built, window), SortedSearch(inserted, window));
  }
  // Near the bounds of an entry: widened by the same hair as an insert.
  const TGIS_Extent& first = entries[1].Extent;
  // The window starts 1e-13 to the right of the entry, so it is found only thanks to the widening.
  // What counts is that both trees give the same answer.
  const TGIS_Extent touching =
      GisMakeExtent(first.XMax + 1e-13, first.YMin, first.XMax + 1, first.YMax);
  EXPECT_EQ(SortedSearch(built, touching), SortedSearch(inserted, touching));
}

// Pages of an index of n entries: leaves of 13, nodes of 13 above them, the root in page 1.
TEST(RTreeBuild, FileHoldsFullPagesAndIsAcceptedWhenOpenedAgain) {
  struct Case {
    int entries;
    std::int32_t pages;  // the header included
    std::int32_t rootType;
    std::int32_t rootCount;
  };
  // For 170 entries: 14 leaves, 2 nodes over them, the root and the header make 18 pages. For
  // 5000: 385 leaves, 30 nodes, 3 nodes, the root and the header, so the root holds 3 entries. Up
  // to 13 entries the root is itself a leaf, type 2.
  const Case cases[] = {
      {1, 2, 2, 1},     {13, 2, 2, 13},  {14, 4, 1, 2},
      {169, 15, 1, 13}, {170, 18, 1, 2}, {5000, 385 + 30 + 3 + 1 + 1, 1, 3},
  };
  for (const Case& c : cases) {
    const std::string path = TempPath("built.rtree");
    std::vector<TGIS_RTreeItem> entries;
    // A grid 97 boxes wide, with gaps of half a unit so that no two boxes touch.
    for (int i = 0; i < c.entries; ++i)
      entries.push_back({GisMakeExtent(i % 97, i / 97, i % 97 + 0.5, i / 97 + 0.5), i + 1});
    {
      TGIS_RTree tree(path);
      tree.Build(entries);
      EXPECT_FALSE(tree.IsCommited()) << c.entries;
      // Without the commit the file would count as unfinished and come back empty when opened
      // again. The block then closes the tree before the bytes are read.
      tree.Commit(true);
    }
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(c.pages) * 512) << c.entries;
    // Header fields in order: the committed mark, the page count, the item count, the first free
    // page (none here) and the root page.
    EXPECT_EQ(IntAt(bytes, 268), 73);
    EXPECT_EQ(IntAt(bytes, 272), c.pages);
    EXPECT_EQ(IntAt(bytes, 276), c.entries);
    EXPECT_EQ(IntAt(bytes, 280), 0);
    EXPECT_EQ(IntAt(bytes, 284), 1);
    EXPECT_EQ(IntAt(bytes, 512), c.rootType) << c.entries;
    EXPECT_EQ(IntAt(bytes, 516), c.rootCount) << c.entries;
    int shortPages = 0;
    // Starts behind the root, which may be short at any size. A page holds its type in the first
    // four bytes and its entry count in the next four.
    for (std::size_t page = 2; page < bytes.size() / 512; ++page) {
      const std::int32_t count = IntAt(bytes, page * 512 + 4);
      ASSERT_GE(count, 1);
      ASSERT_LE(count, 13);
      if (count < 13) ++shortPages;
    }
    // The bound comes from the largest case, which has three levels below the root.
    EXPECT_LE(shortPages, 3) << "one short page per level at most, " << c.entries;
    TGIS_RTree reopened(path);
    EXPECT_TRUE(reopened.IsCommited());
    EXPECT_EQ(SortedSearch(reopened, GisMakeMaxExtent()).size(),
              static_cast<std::size_t>(c.entries));
  }
}

TEST(RTreeBuild, InsertsAndDeletesAfterwardsKeepItValid) {
  const std::string path = TempPath("built_then_edited.rtree");
  const unsigned seed = SweepSeed();
  auto entries = RandomEntries(4000, seed);
  std::vector<bool> present(entries.size(), true);
  const auto windows = RandomWindows(seed + 1);
  // Captures by reference, so each call sees the entries and deletions as they stand then.
  auto check = [&](TGIS_RTree& tree) {
    for (const TGIS_Extent& window : windows)
      ASSERT_EQ(SortedSearch(tree, window), Scan(entries, present, window));
  };
  {
    TGIS_RTree tree(path);
    tree.Build(entries);
    for (std::size_t i = 0; i < entries.size(); i += 3) {
      // Twins share an extent, so the uid must decide: deleting uid 0 has to leave uid 1 in place.
      ASSERT_TRUE(tree.Delete(entries[i].Extent, entries[i].Uid));
      present[i] = false;
    }
    std::mt19937 random(seed + 2);
    std::uniform_real_distribution<double> coord(-600, 600);
    for (int i = 0; i < 1500; ++i) {
      const double x = coord(random), y = coord(random);
      // Uids from 100000 up can't collide with the first 4000. Both vectors grow together, or Scan
      // would read the wrong flags.
      entries.push_back({GisMakeExtent(x, y, x + 3, y + 3), 100000 + i});
      present.push_back(true);
      tree.Insert(entries.back().Extent, entries.back().Uid);
    }
    check(tree);
    tree.Commit(true);
  }
  TGIS_RTree reopened(path);
  // 4000 entries less 1334 deleted plus 1500 inserted leave 4166.
  EXPECT_EQ(reopened.Header().ItemCount,
            static_cast<std::int32_t>(std::count(present.begin(), present.end(), true)));
  check(reopened);
}

TEST(RTreeBuild, IndexHoldingEntriesTakesThemOneByOne) {
  const auto entries = RandomEntries(300, SweepSeed());
  TGIS_RTree tree("");
  tree.Insert(GisMakeExtent(0, 0, 1, 1), 9999);
  // The index already holds an entry, so Build must add to it and not replace it.
  tree.Build(entries);
  std::vector<bool> present(entries.size(), true);
  auto expected = Scan(entries, present, GisMakeMaxExtent());
  // 9999 is above the uids 0 to 299, so appending it keeps the list sorted.
  expected.push_back(9999);
  EXPECT_EQ(SortedSearch(tree, GisMakeMaxExtent()), expected);
  EXPECT_EQ(tree.Header().ItemCount, 301);
}

TEST(RTreeBuild, EmptiedIndexFillsItsFreePagesFirst) {
  const std::string path = TempPath("emptied.rtree");
  const auto entries = RandomEntries(200, 41);
  std::vector<bool> present(entries.size(), true);
  std::int32_t freed = 0;
  {
    TGIS_RTree tree(path);
    for (const TGIS_RTreeItem& entry : entries) tree.Insert(entry.Extent, entry.Uid);
    for (const TGIS_RTreeItem& entry : entries) ASSERT_TRUE(tree.Delete(entry.Extent, entry.Uid));
    ASSERT_TRUE(tree.IsEmpty());
    // Emptying the tree must have left pages on the free list, or the rest of the test would prove
    // nothing.
    ASSERT_NE(tree.Header().LastFree, 0);
    freed = tree.Header().PageCount;
    tree.Commit(true);
  }
  const std::size_t size = ReadBytes(path).size();
  {
    TGIS_RTree tree(path);
    // The page count leaves out free pages, so it rises by the 16 leaves and 2 nodes although they
    // come from the free list; the root page was counted before.
    tree.Build(entries);
    // 204 entries: 16 leaves and 2 nodes under the old root.
    EXPECT_EQ(tree.Header().PageCount, freed + 18);
    EXPECT_EQ(SortedSearch(tree, GisMakeMaxExtent()), Scan(entries, present, GisMakeMaxExtent()));
    for (const TGIS_RTreeItem& entry : entries) ASSERT_TRUE(tree.Delete(entry.Extent, entry.Uid));
    EXPECT_TRUE(tree.IsEmpty());
    tree.Commit(true);
  }
  // Equal sizes show that the build took freed pages and did not lengthen the file.
  EXPECT_EQ(ReadBytes(path).size(), size);
}

}  // namespace
