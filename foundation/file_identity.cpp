/*
 * Reads a file's identity with one stat call, which follows links.
 */
#include "foundation/file_identity.h"

#include <sys/stat.h>

std::optional<TGIS_FileIdentity> GisFileIdentity(const std::string& _path) {
  struct stat st {};
  if (::stat(_path.c_str(), &st) != 0) return std::nullopt;
  // The time becomes one nanosecond count: 2 s and 5 ns give 2'000'000'005.
  return TGIS_FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                           static_cast<std::uint64_t>(st.st_ino),
                           static_cast<std::int64_t>(st.st_size),
                           static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                               st.st_mtim.tv_nsec};
}
