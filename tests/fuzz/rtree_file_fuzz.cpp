// Fuzz target of the spatial-index reader: any bytes as an index file, opened, searched, added to
// and deleted from, then as extents packed into an emptied index. A broken file may be refused
// with the engine's exception; nothing else.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "vector/rtree.h"

namespace {

std::string FuzzPath() {
  const std::filesystem::path shm = "/dev/shm";
  const auto folder =
      std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
  return (folder / ("corvaxa_rtree_fuzz_" + std::to_string(::getpid()) + ".rtree")).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzPath();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  try {
    TGIS_RTree tree(path);
    int found = 0;
    for (std::int32_t uid = tree.FindFirst(1, GisMakeExtent(-50, -50, 50, 50));
         uid >= 0 && found < 100000; uid = tree.FindNext(1)) {
      ++found;
    }
    for (int i = 0; i < 20; ++i) tree.Insert(GisMakeExtent(i, i, i + 2, i + 3), 1000 + i);
    for (int i = 0; i < 20; i += 2) tree.Delete(GisMakeExtent(i, i, i + 2, i + 3), 1000 + i);
    for (int i = 0; i < 8; ++i) tree.Delete(GisMakeMaxExtent(), i);
    tree.FindFirst(2, GisMakeMaxExtent(), 1001);
    tree.Clear();
    // The same bytes as extents of a layer's shapes, packed into the emptied index at once.
    std::vector<TGIS_RTreeItem> entries(std::min<std::size_t>(size / sizeof(TGIS_Extent), 200));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::memcpy(&entries[i].Extent, data + i * sizeof(TGIS_Extent), sizeof(TGIS_Extent));
      entries[i].Uid = static_cast<std::int32_t>(i);
    }
    tree.Build(entries);
    found = 0;
    for (std::int32_t uid = tree.FindFirst(3, GisMakeMaxExtent()); uid >= 0 && found < 100000;
         uid = tree.FindNext(3)) {
      ++found;
    }
  } catch (const EGIS_Exception&) {
  }
  std::remove(path.c_str());
  return 0;
}
