/*
 * Hands out increasing numbers for bitmap pixels and turns them back into images through one
 * mutex-guarded table of weak references, created on first use.
 */
#include "platform/gdi/bitmap_handles.h"

#include <map>
#include <mutex>

namespace platform::gdi {
namespace {

struct HandleTable {
  std::mutex lock;
  HBITMAP next = 1;
  std::map<HBITMAP, std::weak_ptr<QImage>> entries;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

HBITMAP RegisterBitmapPixels(const std::shared_ptr<QImage>& pixels) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  // Forget entries whose bitmaps are gone so the table does not grow with every temporary.
  std::erase_if(table.entries, [](const auto& entry) { return entry.second.expired(); });
  // Numbering starts at 1 and reuses no entry's number, so a stale handle finds nothing rather
  // than another bitmap.
  const HBITMAP handle = table.next++;
  table.entries.emplace(handle, pixels);
  return handle;
}

std::shared_ptr<QImage> BitmapPixelsFromHandle(HBITMAP handle) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  const auto found = table.entries.find(handle);
  return found == table.entries.end() ? nullptr : found->second.lock();
}

}  // namespace platform::gdi
