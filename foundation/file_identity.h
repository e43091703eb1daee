#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What tells one state of a named file from another: the file the name leads to (device and
// inode), its size and its modification time. Another program that rewrites the file in place
// changes its size or its time (to the file system's clock tick, a few milliseconds at worst);
// one that replaces it by renaming changes its inode.
struct TGIS_FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;

  bool operator==(const TGIS_FileIdentity&) const = default;
};

// The identity of the file at `_path` now; nothing when it cannot be looked at (gone, no access).
std::optional<TGIS_FileIdentity> GisFileIdentity(const std::string& _path);
