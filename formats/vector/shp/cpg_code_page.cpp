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

// In the order the names are matched; the first match wins, and the first name of a code page
// is the one written. 708 is written by the name OGR's converter knows it by.
constexpr CpgName kCpgNames[] = {
    {"437", 437},     {"ASMO-708", 708},  {"708", 708},       {"720", 720},
    {"737", 737},     {"775", 775},       {"850", 850},       {"852", 852},
    {"855", 855},     {"857", 857},       {"860", 860},       {"861", 861},
    {"862", 862},     {"863", 863},       {"864", 864},       {"865", 865},
    {"866", 866},     {"869", 869},       {"932", 932},       {"936", 936},
    {"949", 949},     {"950", 950},       {"ALARABI", 709},   {"1250", 1250},
    {"1251", 1251},   {"1252", 1252},     {"1253", 1253},     {"1254", 1254},
    {"1255", 1255},   {"1256", 1256},     {"1257", 1257},     {"1258", 1258},
    {"Big5", 950},    {"SJIS", 932},      {"88591", 28591},   {"88592", 28592},
    {"88593", 28593}, {"88594", 28594},   {"88595", 28595},   {"88596", 28596},
    {"88597", 28597}, {"88598", 28598},   {"88599", 28599},   {"885910", 28600},
    {"885911", 874},  {"885913", 28603},  {"885915", 28605},  {"UTF-8", 65001},
    {"UTF8", 65001},
};

// Prefixes other writers spell names with, and what stands in their place in the names above:
// "CP1251" and "WINDOWS-1251" are "1251", "ISO-8859-5" is "88595".
struct CpgPrefix {
  std::string_view Prefix;
  std::string_view Replacement;
};

constexpr CpgPrefix kCpgPrefixes[] = {{"CP", ""}, {"WINDOWS-", ""}, {"ISO-8859-", "8859"}};

constexpr std::size_t kMaxCpgRead = 4096;

int codePageOfListedName(std::string_view _name) {
  for (const CpgName& row : kCpgNames)
    if (foundation::SameTextAscii(_name, row.Name)) return row.CodePage;
  return 0;
}

}  // namespace

int CodePageOfCpgName(std::string_view _name) {
  if (const int codePage = codePageOfListedName(_name)) return codePage;
  for (const CpgPrefix& spelling : kCpgPrefixes) {
    if (_name.size() <= spelling.Prefix.size() ||
        !foundation::SameTextAscii(_name.substr(0, spelling.Prefix.size()), spelling.Prefix))
      continue;
    const std::string name =
        std::string(spelling.Replacement) + std::string(_name.substr(spelling.Prefix.size()));
    if (const int codePage = codePageOfListedName(name)) return codePage;
  }
  return 0;
}

std::optional<std::string> ReadCpgName(const std::string& _path) {
  // Only a regular file counts: a named pipe or device in its place is no code page file.
  const int fd = platform::OpenRegularFileForReading(_path);
  if (fd < 0) return std::nullopt;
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
  return std::string(foundation::TrimBlanks(std::string_view(text).substr(0, lineEnd)));
}

int ReadCpgCodePage(const std::string& _path, int _default) {
  const std::optional<std::string> name = ReadCpgName(_path);
  const int codePage = name ? CodePageOfCpgName(*name) : 0;
  return codePage != 0 ? codePage : _default;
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
