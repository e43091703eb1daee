#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A whole ini text held in memory as sections of key=value pairs, read from and written to one
// file. Section names and keys are trimmed of blanks and compared without regard to case (Unicode
// lower-case mapping); each keeps the spelling it had when it was first stored.
//
// Text rules. Reading: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE; a file without one
// is read as UTF-8 when it is valid UTF-8, else in the system's ANSI code page; lines break at CR LF, CR or LF; lines are trimmed; empty
// lines, lines beginning with ";" and lines before the first "[section]" are skipped; a key line
// is split at its first "=" (key right-trimmed, value left-trimmed); other lines are ignored; a
// repeated section or a repeated key of one section fails the whole parse. Writing: UTF-8 with a
// byte-order mark, CR LF line ends, an empty first line, each section's header, its lines sorted
// without regard to case and an empty line.
class TGIS_IniFile {
 public:
  // The pairs of one section in the order they were first stored, looked up without regard to
  // case.
  class KeyTable {
   public:
    using Pair = std::pair<std::string, std::string>;

    const std::vector<Pair>& Pairs() const { return FPairs; }
    const std::string* Find(const std::string& _key) const;
    // Replaces the value of a present key (keeping its spelling) or adds the pair.
    void Set(const std::string& _key, const std::string& _value);
    void Remove(const std::string& _key);

   private:
    std::vector<Pair> FPairs;
    std::unordered_map<std::string, size_t> FIndex;  // folded key -> position in FPairs
  };

  // Records the path and loads the file when it exists; an empty path or a missing file gives an
  // empty ini. Raises EGIS_Exception when the file cannot be read or holds a repeated section or
  // key ("Duplicates not allowed").
  explicit TGIS_IniFile(const std::string& _fileName);

  TGIS_IniFile(const TGIS_IniFile&) = delete;
  TGIS_IniFile& operator=(const TGIS_IniFile&) = delete;

  const std::string& FileName() const { return fileName; }

  // Removes every section.
  void Clear();

  // The stored value, or `_default` when the section or the key is missing.
  std::string ReadString(const std::string& _section, const std::string& _key,
                         const std::string& _default);
  // Stores the value, creating the section at the end of the section order when it is missing.
  // Names and value are stored trimmed of blanks, as a saved file gives them back. What a save
  // could not give back raises EGIS_Exception (GIS_RS_ERR_BADPARAM) and stores nothing: a line
  // break or text that is not UTF-8 anywhere, a key holding "=" or beginning with ";", a key
  // beginning with "[" whose value ends with "]".
  void WriteString(const std::string& _section, const std::string& _key, const std::string& _value);
  // Nothing happens when the section or the key is missing.
  void DeleteKey(const std::string& _section, const std::string& _key);
  // Removes the section with its keys; nothing happens when it is missing.
  void EraseSection(const std::string& _section);
  // True when the section exists, also when it holds no keys.
  bool TestSection(const std::string& _section) const;

  // Both clear `_list` and fill it with one "key=value" line per key of the section; a missing
  // section leaves it empty. Callers must not rely on the order of the lines.
  void ReadSection(const std::string& _section, std::vector<std::string>& _list) const;
  void ReadSectionValues(const std::string& _section, std::vector<std::string>& _list) const;
  // Appends every section name, in section order.
  void ReadSections(std::vector<std::string>& _list) const;

  // Appends the whole text, section by section, as it is saved (without the leading empty line).
  void GetStrings(std::vector<std::string>& _list) const;
  // Replaces the whole content by the parsed lines. Raises EGIS_Exception on a repeated section or
  // key; the sections parsed before it remain.
  void SetStrings(const std::vector<std::string>& _list);

  // The bytes of the file as UpdateFile writes them.
  std::string SavedText() const;
  // Writes SavedText to the file through foundation::ReplaceFileContents: the previous file is
  // kept under its backup name, and a failed save leaves it as it was. Raises EGIS_Exception when
  // the file cannot be written.
  void UpdateFile() const;

  // Changes whenever the content may have changed, and is never the same for two contents of
  // any two ini objects of the process: what callers derive from the content (an index of
  // sections by a key's value) stays valid while it holds.
  std::uint64_t Revision() const { return revision; }

  // The section that the last successful ReadString lookup found, and its name as it was asked.
  const KeyTable* LastSection() const { return lastSection; }
  const std::string& LastSectionName() const { return lastSectionName; }

 private:
  void LoadFile();
  KeyTable& AddSection(const std::string& _section);
  const KeyTable* FindSection(const std::string& _section) const;
  KeyTable* FindSection(const std::string& _section);
  void ForgetLastSection();
  void Touch();

  std::unordered_map<std::string, KeyTable> lstSections;  // folded name -> keys
  std::string fileName;
  std::string lastSectionName;
  const KeyTable* lastSection = nullptr;
  std::vector<std::string> lstSectionNames;  // creation order, as first written
  std::uint64_t revision = 0;
};
