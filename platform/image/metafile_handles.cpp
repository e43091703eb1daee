/*
 * Maps process-wide numbers to shared, read-only byte blocks, with one mutex guarding both the
 * counter and the map.
 */
#include "platform/image/metafile_handles.h"

#include <map>
#include <mutex>

namespace platform::image {
namespace {

struct HandleTable {
  std::mutex lock;
  // Starts at 1 and only counts up, so deleting a handle does not free its number for the next
  // one.
  HMETAFILE next = 1;
  std::map<HMETAFILE, std::shared_ptr<const std::vector<std::uint8_t>>> entries;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

HMETAFILE SetMetaFileBits(std::vector<std::uint8_t> bytes) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  const HMETAFILE handle = table.next++;
  table.entries.emplace(handle,
                        std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
  return handle;
}

// The caller gets its own share of the bytes, so they outlive a DeleteMetaFile on another thread.
std::shared_ptr<const std::vector<std::uint8_t>> MetaFileBits(HMETAFILE handle) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  const auto found = table.entries.find(handle);
  return found == table.entries.end() ? nullptr : found->second;
}

bool DeleteMetaFile(HMETAFILE handle) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  return table.entries.erase(handle) > 0;
}

}  // namespace platform::image
