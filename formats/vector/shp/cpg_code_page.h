#pragma once

#include <string>

namespace shp {

// The code page named by a shapefile's code-page file (".cpg"): its first line, trimmed of
// blanks and control characters, compared without regard to case with the names the format
// uses ("1252", "UTF-8", "88591", "SJIS"...). _default when the file does not exist or names no
// known code page. Only the first 4 KiB of the file are read.
int ReadCpgCodePage(const std::string& _path, int _default);

// Saves the first name the format uses for _codePage, as one line, to _path; nothing when the
// code page has no name there (an existing file then stays as it is).
void WriteCpgCodePage(const std::string& _path, int _codePage);

}  // namespace shp
