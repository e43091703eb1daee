#include "formats/vector/shp/cpg_code_page.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "foundation/file_replace.h"
#include "foundation/text_utils.h"
#include "platform/files/regular_file.h"

namespace shp {

namespace {

struct CpgName {
  std::string_view Name;
  int CodePage;
};

// In the order the names are matched; the first match wins.
constexpr CpgName kCpgNames[] = {
    {"437", 437},     {"708", 708},       {"720", 720},       {"737", 737},
    {"775", 775},     {"850", 850},       {"852", 852},       {"855", 855},
    {"857", 857},     {"860", 860},       {"861", 861},       {"862", 862},
    {"863", 863},     {"864", 864},       {"865", 865},       {"866", 866},
    {"869", 869},     {"932", 932},       {"936", 936},       {"949", 949},
    {"950", 950},     {"ALARABI", 709},   {"1250", 1250},     {"1251", 1251},
    {"1252", 1252},   {"1253", 1253},     {"1254", 1254},     {"1255", 1255},
    {"1256", 1256},   {"1257", 1257},     {"1258", 1258},     {"Big5", 950},
    {"SJIS", 932},    {"88591", 28591},   {"88592", 28592},   {"88593", 28593},
    {"88594", 28594}, {"88595", 28595},   {"88596", 28596},   {"88597", 28597},
    {"88598", 28598}, {"88599", 28599},   {"885910", 28600},  {"885911", 874},
    {"885913", 28603}, {"885915", 28605}, {"UTF-8", 65001},   {"UTF8", 65001},
};

constexpr std::size_t kMaxCpgRead = 4096;

}  // namespace

int ReadCpgCodePage(const std::string& _path, int _default) {
  // Only a regular file counts: a named pipe or device in its place is no code page file.
  const int fd = platform::OpenRegularFileForReading(_path);
  if (fd < 0) return _default;
  std::string text(kMaxCpgRead, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  const std::size_t lineEnd = text.find_first_of("\r\n");
  const std::string_view line =
      foundation::TrimBlanks(std::string_view(text).substr(0, lineEnd));
  for (const CpgName& row : kCpgNames)
    if (foundation::SameTextAscii(line, row.Name)) return row.CodePage;
  return _default;
}

void WriteCpgCodePage(const std::string& _path, int _codePage) {
  for (const CpgName& row : kCpgNames)
    if (row.CodePage == _codePage) {
      foundation::ReplaceFileContents(_path, std::string(row.Name) + "\r\n",
                                      foundation::FileBackup::None);
      return;
    }
}

}  // namespace shp
