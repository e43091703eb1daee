#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The directory of a compound file: its entries, and for each storage the entries it holds in
// the directory's own order (the order of the storage's tree of siblings).
namespace platform::ole {

enum class EntryType : std::uint8_t { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

struct DirectoryEntry {
  std::string Name;  // UTF-8
  EntryType Type = EntryType::Unused;
  std::uint32_t StartSector = 0;
  std::uint64_t Size = 0;
  // For storages and the root: the entries inside, in directory order.
  std::vector<std::uint32_t> Children;
};

// The entries of the directory stream's bytes, with the trees of all storages walked from the
// root. Raises CompoundFileError (Format) when the root is missing, a tree link leads outside
// the directory or to an unused entry, an entry is met twice (a cycle), or a name is malformed.
std::vector<DirectoryEntry> ReadDirectory(const std::vector<std::uint8_t>& _bytes,
                                          bool _wideSizes);

// Whether two entry names are the same name of a compound file, which compares letters
// without regard to case.
bool SameEntryName(const std::string& _a, const std::string& _b);

}  // namespace platform::ole
