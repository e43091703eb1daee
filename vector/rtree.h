#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "foundation/stacks.h"
#include "foundation/stream.h"
#include "vector/rtree_page.h"
#include "vector/rtree_page_cache.h"

// The spatial index of a vector layer: an R-tree mapping each shape's extent to its uid, kept in
// a file of 512-byte pages (the layer's path with ".rtree" appended) or, without a path, in
// memory laid out the same way. Pages split in halves when they overflow and are freed when they
// become empty; nothing is reinserted.
//
// Files are checked as they are read: the header's counts and page numbers, each page's type
// and entry count, every child page inside the file, and no walk deeper than the tree can be.
// A file that fails raises "0034 File ... has wrong format or was corrupted"; its owner then
// builds its index anew.
class TGIS_RTree : public TGIS_ObjectDisposable {
 public:
  // Opens the index file, creates it when it is missing, or rebuilds it empty when it was left
  // uncommitted or is of an older version; an empty path gives an index in memory.
  explicit TGIS_RTree(const std::string& _path);
  // Writes a changed header; does not commit.
  ~TGIS_RTree() override;

  void Insert(const TGIS_Extent& _ext, std::int32_t _uid);
  // Fills an empty index with all of a layer's entries (extent and uid, as for Insert) at once:
  // neighbouring extents are packed into full pages, level by level, in the same file layout,
  // and every search answers as it would after inserting them one by one. An index that holds
  // entries already takes them one by one.
  void Build(std::span<const TGIS_RTreeItem> _entries);
  // Removes the entry of _uid within _ext; false when read-only or not found. Restarts cursor 0.
  bool Delete(const TGIS_Extent& _ext, std::int32_t _uid);
  // Starts a search on the cursor for entries meeting _ext (of _uid only, when it is 0 or more)
  // and returns the first uid, or -1.
  std::int32_t FindFirst(std::int32_t _cursor, const TGIS_Extent& _ext);
  std::int32_t FindFirst(std::int32_t _cursor, const TGIS_Extent& _ext, std::int32_t _uid);
  // The next uid of the cursor's search; -1 at the end (or for a cursor never started).
  std::int32_t FindNext(std::int32_t _cursor);
  // With true: marks the file committed when the tree changed since it was opened.
  void Commit(bool _state);
  // Empties the index (nothing for an empty or read-only one).
  void Clear();

  const std::string& Path() const { return FPath; }
  double Age() const { return FAge; }
  bool IsReadOnly() const { return FIsReadOnly; }
  bool InMemory() const { return FInMemory; }
  bool IsEmpty() const { return headerObj.ItemCount <= 0; }
  bool IsCommited() const { return headerObj.Commited == kRTreeCommitted; }
  const TGIS_RTreeHeader& Header() const { return headerObj; }

 private:
  // One page on a search's path: the entry taken there last is its position marker. The marker
  // is the entry's uid (a child's page number in a node), so that the walk resumes at the right
  // entry even when the page changed meanwhile; the position only spares looking for it.
  struct WalkLevel {
    std::int32_t pageNo = 0;
    std::int32_t marker = -1;  // -1: nothing taken yet
    std::int32_t markerPos = -1;
    // The page as checked when the cache had made keptChanges changes.
    const vector::RTreePageCache::Kept* kept = nullptr;
    std::uint64_t keptChanges = 0;
    // The positions of every entry after the marker that meets the search, found by one scan
    // of a page whose uids are unique: while the page stays as it is, they are the entries the
    // marker would lead to, one after the other.
    std::array<std::int8_t, kRTreeSlots> hits{};
    std::int8_t hitNext = 0;
    std::int8_t hitCount = -1;  // -1: not scanned
  };
  struct CursorState {
    std::int32_t lastUid = -1;
    TGIS_RTreeItem searchItm;
    std::vector<WalkLevel> path;  // from the root down
    std::int64_t steps = 0;       // pages looked at since FindFirst
    bool started = false;
  };

  void prepareStream();
  void openFile();
  void prepareCursor(std::int32_t _cursor);
  void freeCursors();
  void readHeader();
  void checkHeader();
  void writeHeader();
  void initHeader();
  std::int32_t newPage(bool _asRoot);
  std::int32_t claimPage();
  std::int32_t takeFreePage();
  void freePage(std::int32_t _pageNo);
  void markUncommitted();
  void markCommitted();
  const vector::RTreePageCache::Kept& keptPage(std::int32_t _pageNo);
  void readPage(std::int32_t _pageNo, TGIS_RTreePage& _page);
  void writePage(const TGIS_RTreePage& _page);
  void transfer(bool _write, std::int64_t _offset, void* _data);
  bool truncateStream();
  void splitPage(TGIS_RTreePage& _page);
  void adjustParents(TGIS_RTreePage& _page);
  void deleteFromPage(TGIS_RTreePage& _page, TGIS_RTreeItem _item);
  void checkDepth(std::int32_t _stackCount) const;
  void scanHits(WalkLevel& _level, std::int32_t _from, const TGIS_RTreeItem& _search);
  std::int32_t streamPages() const {
    return static_cast<std::int32_t>(streamSize / kRTreePageSize);
  }
  std::string displayName() const;
  [[noreturn]] void raiseCorrupt() const;
  [[noreturn]] void raiseWrite() const;

  std::string FPath;
  double FAge = 0;
  bool FIsReadOnly = false;
  bool FInMemory = false;
  std::unique_ptr<TGIS_BaseStream> streamObj;
  std::int64_t streamSize = 0;
  vector::RTreePageCache pageCache;
  TGIS_RTreeHeader headerObj;
  bool headerTouched = false;
  bool rtreeTouched = false;
  std::vector<CursorState> cursorState;
};
