#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Opens `path` for reading without blocking on it, and only when it is a regular file: a named
// pipe without a writer, a device or a folder in place of a data file would otherwise hold the
// reader forever or feed it endless bytes. Gives the descriptor (its reads block as usual), or
// -1 with errno set; errno is EINVAL when the path names something other than a regular file.
int OpenRegularFileForReading(const std::string& path);

// The whole of a regular file of at most `maxBytes`; nullopt, with errno set, when it cannot be
// opened or read (as above), or EFBIG when it is larger.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes);

// Whether a save may replace `path` (a link's target counts): 0 when nothing stands there or a
// regular file the user may write; else the errno that refuses it: EISDIR for a folder, EINVAL
// for a named pipe, device or socket, EACCES (or access's own error) for a file marked
// read-only. A read-only mark is honoured even for a user whom the system would let write.
int ReplaceableTargetError(const std::string& path);

}  // namespace platform
