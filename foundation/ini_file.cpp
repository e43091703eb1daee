/*
 * Parses ini text into sections of pairs, answers lookups that ignore case, and turns the content
 * back into sorted text for saving. Loading runs from the file's bytes through decoding and line
 * splitting into SetStrings; saving runs from GetStrings through SavedText to ReplaceFileContents.
 * Sections live in a hash map under folded names, while a separate list keeps their spelling and
 * order, so adding or erasing a section must change both. ReadString remembers the last table by
 * pointer, so code that removes sections must drop it too. Methods that change content take a new
 * revision through Touch.
 */
#include "foundation/ini_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "foundation/exception.h"
#include "foundation/file_replace.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_case.h"
#include "foundation/text_file_reader.h"
#include "foundation/text_lines.h"
#include "foundation/text_utils.h"
#include "foundation/utf8.h"

namespace {

constexpr char kDuplicates[] = "Duplicates not allowed";

// Names are stored trimmed, as a file gives them back, and compared without regard to case.
std::string_view StoredName(std::string_view _name) { return foundation::TrimBlanks(_name); }
std::string Fold(std::string_view _name) {
  return foundation::UnicodeLowerCase(std::string(StoredName(_name)));
}

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::string_view(s).substr(0, prefix.size()) == prefix;
}

// No settings file comes near this; a larger one is refused rather than held in memory.
constexpr size_t kMaxIniFileBytes = size_t{64} << 20;

std::string ReadWholeFile(const std::string& path) {
  return foundation::ReadFileBytes(path, kMaxIniFileBytes);
}

// What keeps a pair from reading back as it was stored, or nullptr: a line break splits the
// line; text that is not UTF-8 does not survive the file's encoding; and the key must not make
// the line read as something else (a comment, a section header) or end before its own "=".
const std::string* UnsavablePart(const std::string& section, const std::string& key,
                                 const std::string& value) {
  // The returned pointer is one of the arguments itself, so WriteString can tell by address which
  // part failed.
  for (const std::string* text : {&section, &key, &value})
    if (text->find_first_of("\r\n") != std::string::npos || !foundation::IsValidUtf8(*text))
      return text;
  // The parser splits at the first "=", so key "a=b" with value "c" would come back as key "a"
  // with value "b=c". The ";" test relies on the key being trimmed already.
  if (key.find('=') != std::string::npos || StartsWith(key, ";")) return &key;
  // Key "[x" with value "y]" would be saved as "[x=y]" and read as a section header; with value
  // "y" it stays a pair.
  if (StartsWith(key, "[") && !value.empty() && value.back() == ']') return &key;
  return nullptr;
}

}  // namespace

const std::string* TGIS_IniFile::KeyTable::Find(const std::string& _key) const {
  const auto it = FIndex.find(Fold(_key));
  return it == FIndex.end() ? nullptr : &FPairs[it->second].second;
}

void TGIS_IniFile::KeyTable::Set(const std::string& _key, const std::string& _value) {
  // The size is taken before the pair is appended, so it is the position the new pair will get; a
  // present key keeps its position.
  const auto [it, added] = FIndex.try_emplace(Fold(_key), FPairs.size());
  if (added)
    FPairs.emplace_back(StoredName(_key), _value);
  else
    FPairs[it->second].second = _value;
}

void TGIS_IniFile::KeyTable::Remove(const std::string& _key) {
  const auto it = FIndex.find(Fold(_key));
  if (it == FIndex.end()) return;
  const size_t position = it->second;
  FIndex.erase(it);
  FPairs.erase(FPairs.begin() + static_cast<std::ptrdiff_t>(position));
  // Pairs behind the removed one move up by one and their positions must follow: with a, b, c at
  // 0, 1, 2, removing b turns c's 2 into 1.
  for (auto& entry : FIndex)
    if (entry.second > position) --entry.second;
}

TGIS_IniFile::TGIS_IniFile(const std::string& _fileName) : fileName(_fileName) {
  Touch();
  LoadFile();
}

void TGIS_IniFile::Touch() {
  // One counter serves all objects, and being atomic it gives distinct numbers to objects used on
  // different threads. The first number is 1, so the initial 0 is never handed out.
  static std::atomic<std::uint64_t> counter{0};
  revision = ++counter;
}

void TGIS_IniFile::LoadFile() {
  if (fileName.empty() || !GisFileExistsNoRaise(fileName)) {
    Clear();
    return;
  }
  SetStrings(foundation::SplitTextLines(foundation::DecodeTextBytes(ReadWholeFile(fileName))));
}

void TGIS_IniFile::ForgetLastSection() {
  lastSection = nullptr;
  lastSectionName.clear();
}

void TGIS_IniFile::Clear() {
  Touch();
  ForgetLastSection();
  lstSections.clear();
  lstSectionNames.clear();
}

const TGIS_IniFile::KeyTable* TGIS_IniFile::FindSection(const std::string& _section) const {
  const auto it = lstSections.find(Fold(_section));
  return it == lstSections.end() ? nullptr : &it->second;
}

TGIS_IniFile::KeyTable* TGIS_IniFile::FindSection(const std::string& _section) {
  const auto it = lstSections.find(Fold(_section));
  return it == lstSections.end() ? nullptr : &it->second;
}

TGIS_IniFile::KeyTable& TGIS_IniFile::AddSection(const std::string& _section) {
  const auto [it, added] = lstSections.try_emplace(Fold(_section));
  if (added) lstSectionNames.emplace_back(StoredName(_section));
  return it->second;
}

std::string TGIS_IniFile::ReadString(const std::string& _section, const std::string& _key,
                                     const std::string& _default) {
  // The remembered name is compared exactly; another spelling of the same section goes through the
  // map and finds the same table. The pointer outlasts later insertions, because unordered_map
  // keeps its elements in place when it grows. A missing section leaves the remembered one
  // untouched.
  if (!(lastSection && _section == lastSectionName)) {
    const KeyTable* table = FindSection(_section);
    if (!table) return _default;
    lastSection = table;
    lastSectionName = _section;
  }
  const std::string* value = lastSection->Find(_key);
  return value ? *value : _default;
}

void TGIS_IniFile::WriteString(const std::string& _section, const std::string& _key,
                               const std::string& _value) {
  // Stored as a saved file gives it back: names and value trimmed, and nothing that a save
  // followed by a load would lose, move or refuse.
  const std::string section(StoredName(_section));
  const std::string key(StoredName(_key));
  const std::string value(foundation::TrimBlanks(_value));
  // Checked before Touch and AddSection, so a refused write keeps the revision and creates no
  // empty section. For a bad value the exception carries the key instead.
  if (const std::string* bad = UnsavablePart(section, key, value))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BADPARAM), bad == &value ? key : *bad, 0);
  Touch();
  AddSection(section).Set(key, value);
}

void TGIS_IniFile::DeleteKey(const std::string& _section, const std::string& _key) {
  Touch();
  if (KeyTable* table = FindSection(_section)) table->Remove(_key);
}

void TGIS_IniFile::EraseSection(const std::string& _section) {
  Touch();
  const auto it = lstSections.find(Fold(_section));
  if (it == lstSections.end()) return;
  if (lastSection == &it->second) ForgetLastSection();
  // Copied, since erasing the entry destroys its key. It also stands in for _section, which may
  // refer to the lastSectionName just cleared.
  const std::string folded = it->first;
  lstSections.erase(it);
  std::erase_if(lstSectionNames, [&](const std::string& name) { return Fold(name) == folded; });
}

bool TGIS_IniFile::TestSection(const std::string& _section) const {
  return FindSection(_section) != nullptr;
}

void TGIS_IniFile::ReadSection(const std::string& _section, std::vector<std::string>& _list) const {
  ReadSectionValues(_section, _list);
}

void TGIS_IniFile::ReadSectionValues(const std::string& _section,
                                     std::vector<std::string>& _list) const {
  _list.clear();
  const KeyTable* table = FindSection(_section);
  if (!table) return;
  for (const auto& [key, value] : table->Pairs()) _list.push_back(key + "=" + value);
}

void TGIS_IniFile::ReadSections(std::vector<std::string>& _list) const {
  _list.insert(_list.end(), lstSectionNames.begin(), lstSectionNames.end());
}

void TGIS_IniFile::GetStrings(std::vector<std::string>& _list) const {
  for (const std::string& name : lstSectionNames) {
    _list.push_back("[" + name + "]");
    // Sorted as whole lines without regard to case; the folded text decides, the exact text
    // breaks ties so that the order never depends on the order of storing.
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& [key, value] : FindSection(name)->Pairs()) {
      std::string line = key + "=" + value;
      // std::move is only a cast here; the text leaves line when the pair is built, after Fold has
      // read it.
      lines.emplace_back(Fold(line), std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    for (auto& line : lines) _list.push_back(std::move(line.second));
    _list.emplace_back();
  }
}

void TGIS_IniFile::SetStrings(const std::vector<std::string>& _list) {
  Clear();
  KeyTable* current = nullptr;
  for (const std::string& raw : _list) {
    const std::string line(foundation::TrimBlanks(raw));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      // A one-character line cannot both begin with "[" and end with "]", so the size is at least
      // 2 and the subtraction cannot wrap; "[]" gives an empty name.
      const std::string name(
          foundation::TrimBlanks(std::string_view(line).substr(1, line.size() - 2)));
      if (FindSection(name)) throw EGIS_Exception(kDuplicates, name, 0);
      current = &AddSection(name);
      continue;
    }
    const size_t eq = line.find('=');
    if (!current || eq == std::string::npos) continue;
    const std::string key(foundation::TrimRightBlanks(std::string_view(line).substr(0, eq)));
    if (current->Find(key)) throw EGIS_Exception(kDuplicates, key, 0);
    const std::string value(foundation::TrimLeftBlanks(std::string_view(line).substr(eq + 1)));
    current->Set(key, value);
  }
}

std::string TGIS_IniFile::SavedText() const {
  std::vector<std::string> lines;
  GetStrings(lines);
  // The first line is a header whenever a section exists; an ini without sections is saved as the
  // byte-order mark alone.
  if (!lines.empty() && !lines.front().empty()) lines.insert(lines.begin(), std::string());
  std::string data = "\xEF\xBB\xBF";
  for (const std::string& line : lines) data += line + "\r\n";
  return data;
}

void TGIS_IniFile::UpdateFile() const {
  if (fileName.empty())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), fileName, ENOENT);
  foundation::ReplaceFileContents(fileName, SavedText());
}
