#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shp {

// The code page a name of a shapefile's code-page file (".cpg") stands for, compared without
// regard to case: the names the format uses ("1252", "UTF-8", "88591", "SJIS"...), and those
// spelled with a prefix other writers put before them ("CP1252", "WINDOWS-1252",
// "ISO-8859-1"). 0 for a name it does not know.
int CodePageOfCpgName(std::string_view _name);

// The first line of the code-page file at _path, trimmed of blanks and control characters;
// nothing when there is no such regular file. Only the first 4 KiB of the file are read.
std::optional<std::string> ReadCpgName(const std::string& _path);

// The code page the code-page file at _path names; _default when the file does not exist or
// names no known code page.
int ReadCpgCodePage(const std::string& _path, int _default);

// Saves the name other readers (OGR among them) know _codePage by, the first the format has
// for it, as one line, to _path; nothing when the code page has no name there (an existing file
// then stays as it is).
void WriteCpgCodePage(const std::string& _path, int _codePage);

}  // namespace shp
