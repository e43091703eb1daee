#pragma once

// The text files that hold well-known text (.prj): written as lines ended by CR LF in the
// process's ANSI code page, read in that code page or in UTF-8 / UTF-16 marked by a byte-order
// mark.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/file_save.h"

namespace crs {

// Writes `_text` split at CR LF, CR or LF, every line (the last too) ended by CR LF, through
// foundation::ReplaceFileContents: raises EGIS_Exception naming `_path` on any failure, with
// `_path` unchanged. The previous file is kept under its "~" backup name only when asked.
// The bytes SaveTextLines writes for `_text`.
std::string TextLinesBytes(std::string_view _text);
void SaveTextLines(std::string_view _text, const std::string& _path,
                   foundation::FileBackup _backup = foundation::FileBackup::None);

// The text of the file at `_path` in UTF-8; nullopt when the file holds more than `_max_bytes`
// bytes or is no regular file (a named pipe, a device). Raises EGIS_Exception when it cannot be
// opened or read.
std::optional<std::string> ReadTextFile(const std::string& _path, std::size_t _max_bytes);

// Bytes of such a text in UTF-8: a byte-order mark chooses UTF-8 or UTF-16, else the process's
// ANSI code page. Texts from other sources (an address's answer) are decoded the same way.
std::string DecodeTextBytes(std::string_view _bytes);

}  // namespace crs
