// Index files that are old, unfinished, newer, short or broken: rebuilt when the layout allows,
// otherwise refused with a message, never read past their pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "rtree_test_support.h"
#include "vector/rtree.h"

namespace {

using rtree_test::IntAt;
using rtree_test::PutIntAt;
using rtree_test::ReadBytes;
using rtree_test::TempPath;
using rtree_test::WriteBytes;

// A committed index of 40 boxes: root node page 3 or beyond, leaves below it.
std::vector<std::uint8_t> SoundFile() {
  const std::string path = TempPath("sound.rtree");
  {
    TGIS_RTree tree(path);
    // Box i spans i to i + 1 and has uid i + 1; the deletes in BrokenPagesAreRefusedWhenRead rely
    // on this. 40 entries are more than one page holds, so the root must be a node.
    for (int i = 0; i < 40; ++i) tree.Insert(GisMakeExtent(i, 0, i + 1, 1), i + 1);
    tree.Commit(true);
  }
  return ReadBytes(path);
}

std::string MessageOfOpening(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes);
  try {
    TGIS_RTree tree(path);
    return "opened";
  } catch (const EGIS_Exception& e) {
    // The message starts with a four-digit code, and only that is compared. An exception of
    // another type passes through and fails the test.
    return std::string(e.what()).substr(0, 4);
  }
}

TEST(RTreeHostileFile, HeaderChecksOnOpening) {
  const auto sound = SoundFile();
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    const char* result;
  };
  // Offsets of the fields spoiled: 0 magic, 4 version (6 when sound), 272 page count, 276 item
  // count, 280 first free page, 284 root. A file cut inside the header gives 0032, a newer version
  // 0035, and the other cases 0034.
  const Case cases[] = {
      {"newer version", [](auto& b) { PutIntAt(b, 4, 7); }, "0035"},
      {"bad magic", [](auto& b) { b[0] = 0; }, "0034"},
      {"not whole pages", [](auto& b) { b.push_back(0); }, "0034"},
      {"header only", [](auto& b) { b.resize(512); }, "0034"},
      {"short header", [](auto& b) { b.resize(300); }, "0032"},
      {"page count beyond file", [](auto& b) { PutIntAt(b, 272, 1000); }, "0034"},
      {"root outside file", [](auto& b) { PutIntAt(b, 284, 1000); }, "0034"},
      {"root is the header", [](auto& b) { PutIntAt(b, 284, 0); }, "0034"},
      {"negative item count", [](auto& b) { PutIntAt(b, 276, -5); }, "0034"},
      {"free list outside file", [](auto& b) { PutIntAt(b, 280, 77); }, "0034"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that spoils don't add up.
    auto bytes = sound;
    c.spoil(bytes);
    EXPECT_EQ(MessageOfOpening(bytes, "header.rtree"), c.result) << c.name;
  }
}

TEST(RTreeHostileFile, OldOrUnfinishedFilesComeBackEmpty) {
  const auto sound = SoundFile();
  // In turn: an older version, another value in the field at 8 where a new file has 2, and a
  // cleared committed mark.
  const std::pair<std::size_t, std::int32_t> spoils[] = {{4, 5}, {8, 1}, {268, 0}};
  for (const auto& [offset, value] : spoils) {
    auto bytes = sound;
    PutIntAt(bytes, offset, value);
    const std::string path = TempPath("old.rtree");
    WriteBytes(path, bytes);
    TGIS_RTree tree(path);
    EXPECT_TRUE(tree.IsEmpty()) << offset;
    EXPECT_TRUE(tree.IsCommited());
    // The header and one empty leaf, 512 bytes each, are on disk while the tree is still open.
    EXPECT_EQ(ReadBytes(path).size(), 1024u);
  }
}

// Broken pages are found when they are read: every operation either works or raises 0034.
TEST(RTreeHostileFile, BrokenPagesAreRefusedWhenRead) {
  const auto sound = SoundFile();
  const std::int32_t root = IntAt(sound, 284);
  const std::size_t rootAt = static_cast<std::size_t>(root) * 512;
  ASSERT_EQ(IntAt(sound, rootAt), 1) << "the root of 40 boxes is a node";
  // A page starts with 8 bytes for type and count. Each entry then takes 36: an extent of 32 and a
  // number, which is a child page in a node and a uid in a leaf. Thus 14 entries fill 8 + 14 * 36
  // = 512 bytes, but a stored page may hold 13 at most.
  const std::int32_t child = IntAt(sound, rootAt + 8 + 32);
  const std::size_t childAt = static_cast<std::size_t>(child) * 512;
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  const Case cases[] = {
      {"root points to itself", [&](auto& b) { PutIntAt(b, rootAt + 8 + 32, root); }},
      {"child points back to the root",
       [&](auto& b) {
         // The child has to become a node first: in a leaf the root's number would pass for a uid
         // and close no circle.
         PutIntAt(b, childAt, 1);
         PutIntAt(b, childAt + 8 + 32, root);
       }},
      {"child outside the file", [&](auto& b) { PutIntAt(b, rootAt + 8 + 32, 9999); }},
      {"child is the header", [&](auto& b) { PutIntAt(b, rootAt + 8 + 32, 0); }},
      {"negative child", [&](auto& b) { PutIntAt(b, rootAt + 8 + 32, -3); }},
      {"huge entry count", [&](auto& b) { PutIntAt(b, rootAt + 4, 0x7FFFFFFF); }},
      {"negative entry count", [&](auto& b) { PutIntAt(b, childAt + 4, -1); }},
      {"full stored page", [&](auto& b) { PutIntAt(b, childAt + 4, 14); }},
      {"unknown page type", [&](auto& b) { PutIntAt(b, childAt, 3); }},
      {"node without entries", [&](auto& b) { PutIntAt(b, rootAt + 4, 0); }},
      {"same uid twice in a leaf",
       [&](auto& b) { PutIntAt(b, childAt + 8 + 36 + 32, IntAt(b, childAt + 8 + 32)); }},
  };
  for (const Case& c : cases) {
    auto bytes = sound;
    c.spoil(bytes);
    const std::string path = TempPath("pages.rtree");
    WriteBytes(path, bytes);
    bool refused = false;
    try {
      TGIS_RTree tree(path);
      // Opening checks the header, not these pages, so the search, the insert and the deletes are
      // there to reach them. A circle must end in an exception, or this loop might not finish.
      for (std::int32_t uid = tree.FindFirst(1, GisMakeMaxExtent()); uid >= 0;
           uid = tree.FindNext(1)) {
      }
      tree.Insert(GisMakeExtent(5, 0, 6, 1), 500);
      // The same extents as in SoundFile, since a delete needs both uid and extent to match.
      for (int i = 1; i <= 40; ++i) tree.Delete(GisMakeExtent(i - 1, 0, i, 1), i);
    } catch (const EGIS_Exception& e) {
      refused = true;
      EXPECT_EQ(std::string(e.what()).substr(0, 4), "0034") << c.name;
    }
    EXPECT_TRUE(refused) << c.name;
  }
}

TEST(RTreeHostileFile, CircularFreeListIsRefused) {
  // Built sound, then a free page made to name itself.
  const std::string path = TempPath("free.rtree");
  {
    TGIS_RTree file(path);
    for (int i = 0; i < 14; ++i) file.Insert(GisMakeExtent(i * 10, 0, i * 10 + 5, 5), i + 1);
    // The 14 inserts split the root into two leaves of 7; these deletes empty one of them, and its
    // page goes on the free list.
    for (int i = 0; i < 7; ++i) file.Delete(GisMakeExtent(i * 10, 0, i * 10 + 5, 5), i + 1);
    file.Commit(true);
  }
  auto bytes = ReadBytes(path);
  const std::int32_t freed = IntAt(bytes, 280);
  ASSERT_GT(freed, 0);
  // A free page keeps the number of the next free one in its first four bytes, so its own number
  // there closes the circle.
  PutIntAt(bytes, static_cast<std::size_t>(freed) * 512, freed);
  WriteBytes(path, bytes);
  TGIS_RTree reopened(path);
  // Opening succeeds; the inserts must fail. 7 entries are left, so the seventh insert already
  // splits the leaf and asks for a free page.
  EXPECT_THROW(for (int i = 0; i < 20; ++i) reopened.Insert(GisMakeExtent(0, 50, 1, 51), 100 + i),
               EGIS_Exception);
}

}  // namespace
