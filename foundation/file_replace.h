#pragma once

#include <string>
#include <string_view>

#include "foundation/file_save.h"

namespace foundation {

// Saves a whole file held in memory through AtomicFileSave (foundation/file_save.h): a failure
// leaves the old file as it was, which is kept under its "~" backup name unless told otherwise. Raises
// EGIS_Exception (GIS_RS_ERR_FILEWRITE, naming the path, with the errno) on any failure.
void ReplaceFileContents(const std::string& _path, std::string_view _data,
                         FileBackup _backup = FileBackup::Keep);

}  // namespace foundation
