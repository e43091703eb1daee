#pragma once

#include <string>
#include <string_view>

namespace foundation {

// Saves a whole file the one safe way every writer of the engine uses: the bytes go into a new
// file created exclusively (fresh name, no link followed) beside the target, are synced and then
// renamed over it, after the present file was copied to its "~" backup. A link at the path is
// followed, so the file it points to is replaced. Only a missing path or a regular file the user
// may write is replaced. Raises EGIS_Exception (GIS_RS_ERR_FILEWRITE, naming the path, with the
// errno) on any failure, which leaves the old file as it was.
void ReplaceFileContents(const std::string& _path, std::string_view _data);

}  // namespace foundation
