/*
 * Keeps an R-tree of extents with uids in the pages of one file, or in memory when the path is
 * empty. Page 0 holds the header, and every other page is a leaf of items, a node of child extents
 * and page numbers, or a link in the list of free pages. Insert and Delete walk down from the
 * root, change a leaf and carry the new extents up the stack of pages they came by; FindFirst and
 * FindNext walk depth first with a cursor. Changes must be followed by Commit(true): a file left
 * uncommitted is emptied at its next opening.
 */
#include "vector/rtree.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/silent_abort.h"
#include "vector/local_time.h"
#include "vector/rtree_packing.h"
#include "vector/rtree_window.h"

namespace {

// No index gets this deep: every level below the root's children takes sevenfold the pages of
// the level above, far beyond the file's page limit. Deeper walks are cycles in a broken file.
constexpr std::int32_t kMaxDepth = 64;
// Highest cursor number; cursors are numbered by the program, not by files.
constexpr std::int32_t kMaxCursor = 65535;
// A search looks at a page once when it enters it and once after each child or result, so no
// search of a sound file looks at more pages than this many times the file's page count.
constexpr std::int64_t kVisitsPerPage = 16;

// Moves each bound outwards by a 1e-12 part of itself, so 1000 as XMin becomes 999.999999999 and a
// bound of 0 stays put. Delete widens its extent the same way to match the item Insert stored.
TGIS_RTreeItem Widened(const TGIS_Extent& ext, std::int32_t uid) {
  TGIS_RTreeItem item;
  item.Extent.XMin = ext.XMin - std::abs(ext.XMin * 1e-12);
  item.Extent.XMax = ext.XMax + std::abs(ext.XMax * 1e-12);
  item.Extent.YMin = ext.YMin - std::abs(ext.YMin * 1e-12);
  item.Extent.YMax = ext.YMax + std::abs(ext.YMax * 1e-12);
  item.Uid = uid;
  return item;
}

}  // namespace

TGIS_RTree::TGIS_RTree(const std::string& _path) : FPath(_path) {
  prepareStream();
  // Laying a new file sets the flag through newPage; cleared here, it makes Commit do nothing
  // until the caller changes the index.
  rtreeTouched = false;
}

TGIS_RTree::~TGIS_RTree() {
  try {
    writeHeader();
  } catch (...) {
    // A header that cannot be written leaves the file uncommitted, and it is rebuilt next time.
  }
}

std::string TGIS_RTree::displayName() const { return FInMemory ? "In-memory RTree" : FPath; }

void TGIS_RTree::raiseCorrupt() const {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), displayName(), 0);
}

void TGIS_RTree::raiseWrite() const {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), displayName(), 0);
}

void TGIS_RTree::freeCursors() { cursorState.clear(); }

// Starts over from FPath, dropping the old stream, cached pages and cursors first. A new file is
// laid and then read back by the same readHeader that checks an existing one. EAbort from there
// asks for the index to be laid anew; a second EAbort straight after laying is reported as
// corrupt.
void TGIS_RTree::prepareStream() {
  streamObj.reset();
  pageCache.Clear();
  freeCursors();
  headerObj = {};
  headerTouched = false;
  if (FPath.empty()) {
    streamObj = std::make_unique<TGIS_MemoryStream>();
    streamSize = 0;
    FInMemory = true;
    FIsReadOnly = false;
    initHeader();
    prepareCursor(0);
    return;
  }
  FInMemory = false;
  if (GisFileExistsNoRaise(FPath)) {
    FAge = GisFileDateTime(FPath);
    openFile();
  } else {
    streamObj = std::make_unique<TGIS_FileStream>(FPath, fmCreate | fmShareDenyWrite);
    streamSize = 0;
    FAge = vector::LocalNowDays();
    FIsReadOnly = false;
    initHeader();
  }
  try {
    readHeader();
  } catch (const EGIS_Exception&) {
    throw;
  } catch (const EAbort&) {
    // Left uncommitted or of an older version, and now emptied: laid anew.
    FAge = vector::LocalNowDays();
    FIsReadOnly = false;
    initHeader();
    try {
      readHeader();
    } catch (const EAbort&) {
      raiseCorrupt();
    }
  }
  prepareCursor(0);
}

// Asks for writing first and falls back to shared reading when that fails. FIsReadOnly then makes
// Insert, Build, Delete and Clear return without doing anything.
void TGIS_RTree::openFile() {
  try {
    auto stream = std::make_unique<TGIS_FileStream>(FPath, fmOpenReadWrite | fmShareDenyWrite);
    stream->SetPatrolRead(true);
    streamObj = std::move(stream);
    FIsReadOnly = false;
  } catch (const std::exception&) {
    auto stream = std::make_unique<TGIS_FileStream>(FPath, fmOpenRead | fmShareDenyNone);
    stream->SetPatrolRead(true);
    streamObj = std::move(stream);
    FIsReadOnly = true;
  }
  streamSize = streamObj->Size();
}

// Cursors are made on demand, so number 3 on an empty list makes 0 to 3. The resize may move them,
// which is why callers take their reference to a cursor after this call.
void TGIS_RTree::prepareCursor(std::int32_t _cursor) {
  if (_cursor < 0 || _cursor > kMaxCursor) throw std::out_of_range("R-tree cursor number");
  if (static_cast<std::size_t>(_cursor) >= cursorState.size()) {
    cursorState.resize(static_cast<std::size_t>(_cursor) + 1);
  }
  CursorState& cursor = cursorState[static_cast<std::size_t>(_cursor)];
  cursor.lastUid = -1;
  cursor.path.clear();
  cursor.steps = 0;
  cursor.started = false;
}

void TGIS_RTree::transfer(bool _write, std::int64_t _offset, void* _data) {
  streamObj->Seek(_offset, TGIS_SeekOrigin::Beginning);
  std::int32_t count = 0;
  try {
    count =
        _write ? streamObj->Write(_data, kRTreePageSize) : streamObj->Read(_data, kRTreePageSize);
  } catch (const EGIS_Exception&) {
    count = 0;
  }
  if (count != kRTreePageSize) raiseWrite();
}

bool TGIS_RTree::truncateStream() {
  bool done;
  if (auto* memory = dynamic_cast<TGIS_MemoryStream*>(streamObj.get())) {
    memory->SetSize(0);
    done = true;
  } else {
    done = ::ftruncate(static_cast<TGIS_FileStream&>(*streamObj).Handle(), 0) == 0;
  }
  if (done) {
    // Page numbers start again from 0, so pages cached under the old numbers must go.
    pageCache.Clear();
    streamSize = 0;
    streamObj->Seek(0, TGIS_SeekOrigin::Beginning);
  }
  return done;
}

void TGIS_RTree::readHeader() {
  streamSize = streamObj->Size();
  TGIS_RTreeBlock block{};
  transfer(false, 0, block.data());
  vector::DecodeHeader(block, headerObj);
  headerTouched = false;
  // The magic and the whole-page size are checked before anything below can truncate, so a file of
  // another kind is refused with its contents kept.
  if (headerObj.Magic != kRTreeMagic || streamSize < 2 * kRTreePageSize ||
      streamSize % kRTreePageSize != 0) {
    raiseCorrupt();
  }
  if (headerObj.Version > kRTreeVersion) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILENEWERVERSION), displayName(), 0);
  }
  if (headerObj.Version < kRTreeVersion || headerObj.Subversion < kRTreeSubversion) {
    truncateStream();
    throw EAbort();
  }
  if (headerObj.Commited == 0) {
    if (!truncateStream()) raiseWrite();
    throw EAbort();
  }
  checkHeader();
}

void TGIS_RTree::checkHeader() {
  const std::int64_t pages = streamSize / kRTreePageSize;
  const TGIS_RTreeHeader& h = headerObj;
  // The smallest sound index has 2 pages, the header and the root, so Root starts at 1 and a
  // LastFree of 0 can mean an empty free list. PageCount leaves freed pages out and may therefore
  // be smaller than the number of pages in the file.
  if (pages - 1 > kRTreeMaxPages || h.PageCount < 2 || h.PageCount > pages || h.Root < 1 ||
      h.Root >= pages || h.LastFree < 0 || h.LastFree >= pages || h.ItemCount < 0) {
    raiseCorrupt();
  }
}

void TGIS_RTree::writeHeader() {
  if (!headerTouched || FIsReadOnly || !streamObj) return;
  TGIS_RTreeBlock block;
  vector::EncodeHeader(headerObj, block);
  streamObj->Seek(0, TGIS_SeekOrigin::Beginning);
  streamObj->Write(block.data(), kRTreePageSize);
  headerTouched = false;
}

void TGIS_RTree::initHeader() {
  // A stream that could not be emptied is not laid over.
  if (streamSize != 0) raiseCorrupt();
  headerObj = {};
  newPage(false);  // page 0, which the header then overwrites
  headerObj.Magic = kRTreeMagic;
  headerObj.Version = kRTreeVersion;
  headerObj.Subversion = kRTreeSubversion;
  headerObj.Copyright.fill(0);
  std::memcpy(headerObj.Copyright.data(), kRTreeSignature, sizeof(kRTreeSignature) - 1);
  headerObj.Commited = 0;
  // newPage has already counted page 0; the count is set to 1 outright, and newPage(true) raises
  // it to 2, the least that checkHeader accepts.
  headerObj.PageCount = 1;
  headerObj.ItemCount = 0;
  headerObj.LastFree = 0;
  headerTouched = true;
  newPage(true);
  markCommitted();
}

// An appended page is written empty at once, which makes the file grow; a page from the free list
// still holds its link until the caller writes it.
std::int32_t TGIS_RTree::newPage(bool _asRoot) {
  const std::int32_t pageNo = claimPage();
  if (pageNo == streamPages()) {
    TGIS_RTreePage empty;
    empty.PageNo = pageNo;
    writePage(empty);
  }
  if (_asRoot) headerObj.Root = pageNo;
  markUncommitted();
  return pageNo;
}

// Claims a number but writes no page. An appended number would be handed out again by the next
// call until writePage has grown the stream, so a claimed page must be written first.
std::int32_t TGIS_RTree::claimPage() {
  ++headerObj.PageCount;
  headerTouched = true;
  const std::int32_t reused = takeFreePage();
  if (reused != 0) return reused;
  // Appended past the last page of the file, whatever the header counts.
  const std::int32_t pageNo = streamPages();
  if (pageNo > kRTreeMaxPages) raiseWrite();
  return pageNo;
}

// Free pages form a chain through their PageType field, with 0 as its end. When 5 and then 9 are
// freed on an empty list, LastFree is 9, page 9 holds 5 and page 5 holds 0, so 9 is reused first.
std::int32_t TGIS_RTree::takeFreePage() {
  const std::int32_t pageNo = headerObj.LastFree;
  if (pageNo == 0) return 0;
  if (pageNo < 1 || pageNo >= streamPages()) raiseCorrupt();
  TGIS_RTreeBlock block;
  transfer(false, static_cast<std::int64_t>(pageNo) * kRTreePageSize, block.data());
  TGIS_RTreePageData data;
  vector::DecodePage(block, data);
  const std::int32_t next = data.PageType;
  if (next < 0 || next >= streamPages() || next == pageNo) raiseCorrupt();
  headerObj.LastFree = next;
  return pageNo;
}

void TGIS_RTree::freePage(std::int32_t _pageNo) {
  TGIS_RTreePage freed;
  freed.PageNo = _pageNo;
  freed.Data.PageType = headerObj.LastFree;
  writePage(freed);
  headerObj.LastFree = _pageNo;
  --headerObj.PageCount;
  headerTouched = true;
}

void TGIS_RTree::markUncommitted() {
  headerObj.Commited = 0;
  headerTouched = true;
  writeHeader();
  rtreeTouched = true;
}

void TGIS_RTree::markCommitted() {
  if (!rtreeTouched) return;
  headerObj.Commited = kRTreeCommitted;
  headerTouched = true;
  writeHeader();
}

// Returns the cached page itself, reading it from the stream on first use. A holder must compare
// pageCache.Changes() before using the reference again, as FindNext does.
const vector::RTreePageCache::Kept& TGIS_RTree::keptPage(std::int32_t _pageNo) {
  if (_pageNo < 1 || _pageNo >= streamPages()) raiseCorrupt();
  const vector::RTreePageCache::Kept* kept = pageCache.Find(_pageNo);
  if (!kept) {
    TGIS_RTreeBlock block;
    transfer(false, static_cast<std::int64_t>(_pageNo) * kRTreePageSize, block.data());
    TGIS_RTreePageData data;
    vector::DecodePage(block, data);
    kept = &pageCache.Keep(_pageNo, data);
  }
  // Checked at every use: a freed page is kept too, and a broken file may lead a walk to one.
  const std::int32_t type = kept->Data.PageType;
  if ((type != kRTreePageNode && type != kRTreePageLeaf) || kept->Data.Count < 0 ||
      kept->Data.Count > kRTreeStoredSlots) {
    raiseCorrupt();
  }
  return *kept;
}

// Fills in data and number but leaves the Stack alone, which lets walks up and down reuse one page
// object without losing their path.
void TGIS_RTree::readPage(std::int32_t _pageNo, TGIS_RTreePage& _page) {
  _page.Data = keptPage(_pageNo).Data;
  _page.PageNo = _pageNo;
}

// Writes to the stream and the cache together, so a later keptPage sees the new data. Writing page
// 7 of a 7-page file makes streamSize 8 pages.
void TGIS_RTree::writePage(const TGIS_RTreePage& _page) {
  TGIS_RTreeBlock block;
  vector::EncodePage(_page.Data, block);
  transfer(true, static_cast<std::int64_t>(_page.PageNo) * kRTreePageSize, block.data());
  pageCache.Keep(_page.PageNo, _page.Data);
  streamSize = std::max(streamSize, static_cast<std::int64_t>(_page.PageNo + 1) * kRTreePageSize);
}

void TGIS_RTree::checkDepth(std::int32_t _stackCount) const {
  if (_stackCount > std::min(headerObj.PageCount, kMaxDepth) + 2) raiseCorrupt();
}

// Goes down to a leaf, pushing each node it leaves on the stack, since splitPage and adjustParents
// find the ancestors there. A page that becomes full is split instead of written, and the extents
// are then carried upwards.
void TGIS_RTree::Insert(const TGIS_Extent& _ext, std::int32_t _uid) {
  if (FIsReadOnly) return;
  const TGIS_RTreeItem item = Widened(_ext, _uid);
  TGIS_RTreePage page;
  readPage(headerObj.Root, page);
  while (!page.IsLeaf()) {
    if (page.Count() == 0) raiseCorrupt();
    page.Stack.Push(page.PageNo);
    checkDepth(page.Stack.Count());
    readPage(page.Uid(page.FindInsertPoint(item)), page);
  }
  page.Insert(item);
  if (page.IsFull()) {
    splitPage(page);
  } else {
    writePage(page);
  }
  adjustParents(page);
  ++headerObj.ItemCount;
  headerTouched = true;
  markUncommitted();
}

// Packs an empty index from the bottom up: the items are ordered and cut into leaves, the leaves'
// extents become the entries of the next level, and so on until one page can hold what is left. An
// index with items takes the entries one by one through Insert.
void TGIS_RTree::Build(std::span<const TGIS_RTreeItem> _entries) {
  if (FIsReadOnly || _entries.empty()) return;
  if (!IsEmpty()) {
    for (const TGIS_RTreeItem& entry : _entries) Insert(entry.Extent, entry.Uid);
    return;
  }
  if (_entries.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    raiseWrite();
  }
  std::vector<TGIS_RTreeItem> level;
  level.reserve(_entries.size());
  for (const TGIS_RTreeItem& entry : _entries) level.push_back(Widened(entry.Extent, entry.Uid));
  // Unfinished on disk until the last page is written.
  markUncommitted();
  // If a page stored 100 entries, 25000 items would count 250 leaves and 3 nodes, 253 in all; the
  // root is left out because its page exists already.
  std::size_t newPages = 0;
  constexpr auto perPage = static_cast<std::size_t>(kRTreeStoredSlots);
  for (std::size_t perLevel = level.size(); perLevel > perPage;) {
    perLevel = (perLevel + perPage - 1) / perPage;
    newPages += perLevel;
  }
  pageCache.Reserve(static_cast<std::size_t>(streamPages()) + newPages);
  std::int32_t type = kRTreePageLeaf;
  while (level.size() > static_cast<std::size_t>(kRTreeStoredSlots)) {
    vector::OrderForPacking(level, kRTreeStoredSlots);
    std::vector<TGIS_RTreeItem> parents;
    parents.reserve(level.size() / kRTreeStoredSlots + 1);
    for (std::size_t first = 0; first < level.size(); first += kRTreeStoredSlots) {
      const std::size_t last = std::min(first + kRTreeStoredSlots, level.size());
      TGIS_RTreePage page;
      page.Data.PageType = type;
      for (std::size_t i = first; i < last; ++i) page.InsertOnPos(level[i], page.Count());
      page.PageNo = claimPage();
      writePage(page);
      parents.push_back({page.MaxExtent(), page.PageNo});
    }
    level = std::move(parents);
    type = kRTreePageNode;
  }
  // The top level goes into the root page the empty index already has.
  TGIS_RTreePage root;
  root.PageNo = headerObj.Root;
  root.Data.PageType = type;
  for (const TGIS_RTreeItem& entry : level) root.InsertOnPos(entry, root.Count());
  writePage(root);
  headerObj.ItemCount = static_cast<std::int32_t>(_entries.size());
  markUncommitted();
}

// Divides a full page between itself and a new right-hand page and enters both in the parent,
// which may fill and split in turn, up to the root. A root that splits gets a new root above it,
// and the tree grows by one level.
void TGIS_RTree::splitPage(TGIS_RTreePage& _page) {
  TGIS_RTreePage right;
  right.Data.PageType = _page.Data.PageType;
  right.PageNo = newPage(false);
  right.Stack.Assign(_page.Stack);
  _page.Split(right);
  writePage(_page);
  writePage(right);
  const TGIS_RTreeItem a{_page.MaxExtent(), _page.PageNo};
  const TGIS_RTreeItem b{right.MaxExtent(), right.PageNo};
  if (_page.IsRoot()) {
    TGIS_RTreePage root;
    root.PageNo = newPage(true);
    root.Data.PageType = kRTreePageNode;
    root.InsertOnPos(a, 0);
    root.InsertOnPos(b, 1);
    writePage(root);
    _page.Stack.Clear();
    _page.Stack.Push(root.PageNo);
    return;
  }
  TGIS_RTreePage parent;
  parent.Stack.Assign(_page.Stack);
  readPage(parent.Stack.Pop(), parent);
  const std::int32_t pos = parent.FindUid(a);
  if (parent.IsLeaf() || pos < 0) raiseCorrupt();
  parent.DeleteOnPos(pos);
  parent.InsertOnPos(b, pos);
  parent.InsertOnPos(a, pos);
  if (!parent.IsFull()) {
    writePage(parent);
    adjustParents(parent);
    return;
  }
  // Once the parent splits, the half that holds _page need not be the one its old stack names, so
  // that stack is replaced below.
  splitPage(parent);
  // Every ancestor is up to date now; the own number on top of the stack says so.
  _page.Stack.Assign(parent.Stack);
  _page.Stack.Push(_page.PageNo);
}

// Climbs from a written page and sets its extent in each parent, stopping at the first entry that
// already agrees, since nothing above it needs to change. The ancestors are read into _page
// itself, so after the call it may no longer be the page passed in.
void TGIS_RTree::adjustParents(TGIS_RTreePage& _page) {
  while (!_page.IsRoot()) {
    const std::int32_t parentNo = _page.Stack.Pop();
    if (parentNo == _page.PageNo) return;
    const TGIS_RTreeItem child{_page.MaxExtent(), _page.PageNo};
    readPage(parentNo, _page);
    const std::int32_t pos = _page.FindUid(child);
    if (_page.IsLeaf() || pos < 0) raiseCorrupt();
    if (GisExtentsEqual(_page.Extent(pos), child.Extent)) return;
    _page.SetItem(pos, child);
    writePage(_page);
  }
}

// Finds the item with cursor 0 and so ends a search the caller has open there. FindNext leaves the
// path standing on the leaf of its result, which gives the stack that deleteFromPage needs.
bool TGIS_RTree::Delete(const TGIS_Extent& _ext, std::int32_t _uid) {
  if (FIsReadOnly || FindFirst(0, _ext, _uid) < 0) return false;
  CursorState& cursor = cursorState[0];
  // The leaf is the last page of the search's path; the pages above it are its stack.
  TGIS_RTreePage page;
  readPage(cursor.path.back().pageNo, page);
  for (std::size_t i = 0; i + 1 < cursor.path.size(); ++i) page.Stack.Push(cursor.path[i].pageNo);
  cursor.started = false;
  deleteFromPage(page, Widened(_ext, _uid));
  --headerObj.ItemCount;
  headerTouched = true;
  markUncommitted();
  return true;
}

// Removes an entry and goes on to the parent only when that leaves the page empty. The extent is
// taken before the deletion because it is the one the parent's entry still carries.
void TGIS_RTree::deleteFromPage(TGIS_RTreePage& _page, TGIS_RTreeItem _item) {
  for (;;) {
    const TGIS_Extent before = _page.MaxExtent();
    const std::int32_t pos = _page.FindUid(_item);
    if (pos < 0) raiseCorrupt();
    _page.DeleteOnPos(pos);
    writePage(_page);
    if (_page.Count() > 0) {
      adjustParents(_page);
      return;
    }
    if (_page.IsRoot()) {
      // An emptied root becomes a leaf again, because Insert takes a node without entries for a
      // broken file.
      _page.Data.PageType = kRTreePageLeaf;
      writePage(_page);
      return;
    }
    // The emptied page is freed and its entry removed from the parent in turn.
    const std::int32_t emptied = _page.PageNo;
    std::int32_t parentNo = _page.Stack.Pop();
    if (parentNo == emptied) parentNo = _page.Stack.Pop();
    readPage(parentNo, _page);
    if (_page.IsLeaf()) raiseCorrupt();
    freePage(emptied);
    _item = {before, emptied};
  }
}

std::int32_t TGIS_RTree::FindFirst(std::int32_t _cursor, const TGIS_Extent& _ext) {
  return FindFirst(_cursor, _ext, -1);
}

std::int32_t TGIS_RTree::FindFirst(std::int32_t _cursor, const TGIS_Extent& _ext,
                                   std::int32_t _uid) {
  prepareCursor(_cursor);
  CursorState& cursor = cursorState[static_cast<std::size_t>(_cursor)];
  cursor.searchItm = {_ext, _uid < 0 ? -1 : _uid};
  cursor.path.push_back({});
  cursor.path.back().pageNo = headerObj.Root;
  cursor.started = true;
  const std::int32_t uid = FindNext(_cursor);
  cursor.lastUid = uid;
  return uid;
}

// Depth first, each page in entry order. Pages are looked at where they are kept, never copied.
std::int32_t TGIS_RTree::FindNext(std::int32_t _cursor) {
  if (_cursor < 0 || static_cast<std::size_t>(_cursor) >= cursorState.size()) return -1;
  CursorState& cursor = cursorState[static_cast<std::size_t>(_cursor)];
  if (!cursor.started || headerObj.ItemCount <= 0) return -1;
  std::vector<WalkLevel>& path = cursor.path;
  const TGIS_RTreeItem& search = cursor.searchItm;
  const std::int64_t maxSteps = static_cast<std::int64_t>(streamPages()) * kVisitsPerPage;
  // Each round looks at the last page of the path: it takes the next hit, returns it from a leaf
  // or steps down into it from a node, and drops the page when no hit is left.
  for (;;) {
    if (++cursor.steps > maxSteps) raiseCorrupt();
    if (path.empty()) return -1;
    WalkLevel& level = path.back();
    std::int32_t found = -1;
    // The stored hits hold only while the cache is unchanged. After a change the page is fetched
    // again and scanned from behind its marker, the entry last followed.
    if (level.hitCount >= 0 && level.keptChanges == pageCache.Changes()) {
      if (level.hitNext < level.hitCount)
        found = level.hits[static_cast<std::size_t>(level.hitNext++)];
    } else {
      level.hitCount = -1;
      if (!level.kept || level.keptChanges != pageCache.Changes()) {
        level.kept = &keptPage(level.pageNo);
        level.keptChanges = pageCache.Changes();
      }
      const vector::RTreePageCache::Kept& kept = *level.kept;
      const TGIS_RTreePageData& page = kept.Data;
      const std::int32_t count = page.Count;
      std::int32_t from = 0;
      if (level.marker != -1) {
        if (kept.UidsUnique && level.markerPos < count &&
            page.Entries[static_cast<std::size_t>(level.markerPos)].Uid == level.marker) {
          from = level.markerPos + 1;
        } else {
          for (std::int32_t i = 0; i < count; ++i) {
            if (page.Entries[static_cast<std::size_t>(i)].Uid == level.marker) {
              from = i + 1;
              break;
            }
          }
        }
      }
      if (kept.UidsUnique) {
        scanHits(level, from, search);
        if (level.hitCount > 0) found = level.hits[static_cast<std::size_t>(level.hitNext++)];
      } else {
        const bool anyUid = page.PageType != kRTreePageLeaf || search.Uid < 0;
        const vector::RTreeWindow window(search.Extent);
        for (std::int32_t i = from; i < count; ++i) {
          const TGIS_RTreeItem& entry = page.Entries[static_cast<std::size_t>(i)];
          if (window.Meets(entry.Extent) && (anyUid || entry.Uid == search.Uid)) {
            found = i;
            break;
          }
        }
      }
    }
    if (found < 0) {
      // This page is done; the level above resumes after the entry that led here.
      path.pop_back();
      continue;
    }
    const TGIS_RTreePageData& page = level.kept->Data;
    const std::int32_t uid = page.Entries[static_cast<std::size_t>(found)].Uid;
    level.marker = uid;
    level.markerPos = found;
    if (page.PageType == kRTreePageLeaf) {
      if (uid == cursor.lastUid) raiseCorrupt();
      cursor.lastUid = uid;
      return uid;
    }
    // The next child to be walked is fetched from memory while this one is looked at.
    if (level.hitCount > level.hitNext) {
      const auto next =
          static_cast<std::size_t>(level.hits[static_cast<std::size_t>(level.hitNext)]);
      pageCache.Prefetch(page.Entries[next].Uid);
    }
    // push_back may move the levels, so level is not used after it; uid was copied out above.
    path.push_back({});
    path.back().pageNo = uid;
    // The stack of the walk holds every page of the path and the marker on top.
    checkDepth(static_cast<std::int32_t>(path.size()) + 1);
  }
}

// Lists the positions of the meeting entries from _from on. With 5 entries of which 1 and 3 meet,
// hits[0] is written 0 and then 1, hits[1] 2 and then 3, and hits[2] 4, which the final count of 2
// leaves out. Positions must fit in an int8_t.
void TGIS_RTree::scanHits(WalkLevel& _level, std::int32_t _from, const TGIS_RTreeItem& _search) {
  const TGIS_RTreePageData& page = _level.kept->Data;
  const bool leaf = page.PageType == kRTreePageLeaf;
  const bool anyUid = !leaf || _search.Uid < 0;
  const vector::RTreeWindow window(_search.Extent);
  const std::int32_t wanted = _search.Uid;
  const std::int32_t end = page.Count;
  std::int8_t* hits = _level.hits.data();
  std::int32_t count = 0;
  // Every position is written and kept only when it meets: no branch per entry.
  if (anyUid) {
    for (std::int32_t i = _from; i < end; ++i) {
      hits[count] = static_cast<std::int8_t>(i);
      count += window.Meets(page.Entries[static_cast<std::size_t>(i)].Extent);
    }
  } else {
    for (std::int32_t i = _from; i < end; ++i) {
      const TGIS_RTreeItem& entry = page.Entries[static_cast<std::size_t>(i)];
      hits[count] = static_cast<std::int8_t>(i);
      count += window.Meets(entry.Extent) & (entry.Uid == wanted);
    }
  }
  _level.hitCount = static_cast<std::int8_t>(count);
  _level.hitNext = 0;
}

void TGIS_RTree::Commit(bool _state) {
  if (_state) markCommitted();
}

// Replaces the index by a new empty one. The header is committed first, so a file that cannot be
// removed remains complete; FPath is then emptied and the index goes on in memory. The stream is
// closed before the removal.
void TGIS_RTree::Clear() {
  if (IsEmpty() || FIsReadOnly) return;
  markCommitted();
  streamObj.reset();
  freeCursors();
  if (!FPath.empty() && GisFileExistsNoRaise(FPath)) {
    std::error_code error;
    if (!std::filesystem::remove(FPath, error)) FPath.clear();
  }
  prepareStream();
}
