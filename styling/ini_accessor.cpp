/*
 * Reads and writes typed style values as texts in the sections of an INI file. A caller first
 * selects a layer, sublayer or group, which finds its number and counts its sections, then picks a
 * section, whose name FSection holds for the typed reads and writes. Readers convert the raw text
 * with a default at hand; writers turn value and default into text and normally drop the key when
 * the two agree. Changes stay in the file object, marked by FMustSave, until Save.
 */
#include "styling/ini_accessor.h"

#include <limits>

#include "drawing/gis_bitmap.h"
#include "foundation/code_page.h"
#include "foundation/paths.h"
#include "foundation/text_case.h"
#include "styling/params_field.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_texts.h"

namespace {

// Stands for an absent value: ReadRaw returns it for a missing key, so a key that stores this very
// text reads as missing too.
constexpr std::string_view kNil = "nil";
constexpr int32_t kSectionNumberLimit = 1000000;
constexpr int32_t kListLimit = 999999;
// Suffix of the key that marks a zone list stored empty.
constexpr char kZoneCount[] = "Count";

// A number or section of 0 is left out: base "X" with number 3 and section 2 gives "X3 2", with 0
// and 2 "X 2", with 0 and 0 plain "X".
std::string NumberedName(std::string_view _base, int32_t _number, int32_t _section) {
  if (_number >= kSectionNumberLimit) return {};
  std::string name(_base);
  if (_number > 0) name += std::to_string(_number);
  if (_section > 0) name += ' ' + std::to_string(_section);
  return name;
}

// Only the first equals sign splits, so "a=b=c" gives "a" and "b=c"; a line without one becomes a
// key with an empty value.
std::pair<std::string, std::string> SplitPair(const std::string& _line) {
  const size_t equals = _line.find('=');
  if (equals == std::string::npos) return {_line, std::string()};
  return {_line.substr(0, equals), _line.substr(equals + 1)};
}

}  // namespace

// iniPath is taken from the file object, so FIniObj has to be declared before it in the class.
TGIS_Ini::TGIS_Ini(const std::string& _path)
    : FIniObj(std::make_unique<TGIS_IniFile>(
          _path.empty() ? std::string() : GisAbsolutePath(std::string(), _path))),
      FSysCodePage(static_cast<uint32_t>(GisSystemCodePage())),
      FGisCodePage(static_cast<uint32_t>(GisSystemCodePage())),
      iniPath(FIniObj->FileName()) {
  SetLayer();
}

std::string TGIS_Ini::LayerSectionName(int32_t _layer, int32_t _section) const {
  return NumberedName("Halvorix Layer", _layer, _section);
}

std::string TGIS_Ini::GroupSectionName(int32_t _group, int32_t _section) const {
  return NumberedName("Halvorix Group", _group, _section);
}

// The sublayer number is written even when it is 0, unlike the layer number: layer 2, sublayer 0,
// section 3 ends in "2.0 3".
std::string TGIS_Ini::SubLayerSectionName(int32_t _layer, int32_t _subLayer,
                                          int32_t _section) const {
  if (_layer >= kSectionNumberLimit) return {};
  std::string name = "Halvorix Layer";
  if (_layer > 0) name += std::to_string(_layer);
  name += '.' + std::to_string(_subLayer);
  if (_section > 0) name += ' ' + std::to_string(_section);
  return name;
}

void TGIS_Ini::Reread() { FIniObj = std::make_unique<TGIS_IniFile>(FIniObj->FileName()); }

void TGIS_Ini::Save() {
  if (!FMustSave || FIniObj->FileName().empty()) return;
  // The flag is cleared only after UpdateFile returns, so a write that throws leaves the changes
  // marked and a later call tries again.
  FIniObj->UpdateFile();
  FMustSave = false;
}

namespace {

std::string WholeText(const TGIS_IniFile& _ini) {
  std::vector<std::string> lines;
  _ini.GetStrings(lines);
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

}  // namespace

// Brackets a run of writes with Unlock. If a change is already pending, the sentinel stays empty,
// so that Unlock can't drop the mark of that older change.
void TGIS_Ini::Lock() {
  if (FMustSave)
    lockSentinel.clear();
  else
    lockSentinel = WholeText(*FIniObj);
}

void TGIS_Ini::Unlock() {
  // Writers set FMustSave even when they store what was there already. If the text equals the one
  // taken at Lock, the writes cancelled out and nothing needs saving.
  if (!lockSentinel.empty() && lockSentinel == WholeText(*FIniObj)) FMustSave = false;
  lockSentinel.clear();
}

// layerId is set before counting because the lambda builds the section names from it at the time
// of each call.
void TGIS_Ini::SetLayer() {
  layerId = 0;
  CountSections([this](int32_t k) { return LayerSectionName(layerId, k); }, false);
  SetSection(0);
}

void TGIS_Ini::SetLayer(const std::string& _layerName) {
  // A name that is not found gives the largest int32_t, which is past the section number limit.
  // The section name is then empty, the count is 0, reads find no value and writes do nothing.
  layerId = NumbersLayers() ? FindNumberedSection("Halvorix Layer", _layerName) : 0;
  CountSections([this](int32_t k) { return LayerSectionName(layerId, k); }, true);
  SetSection(0);
}

void TGIS_Ini::SetSubLayer(const std::optional<std::string>& _subLayerName) {
  // The names searched are built from layerId, so the layer has to be selected first.
  subLayerId = _subLayerName ? FindSubLayerSection(*_subLayerName) : 0;
  CountSubLayerSections(_subLayerName.has_value());
  SetSubSection(0);
}

// Groups share layerId and sectionCount with layers, so selecting a group replaces the layer
// selection, and the other way round.
void TGIS_Ini::SetGroup() {
  layerId = 0;
  CountSections([this](int32_t k) { return GroupSectionName(layerId, k); }, false);
  SetGroupSection(0);
}

void TGIS_Ini::SetGroup(const std::string& _groupName) {
  layerId = NumbersLayers() ? FindNumberedSection("Halvorix Group", _groupName) : 0;
  CountSections([this](int32_t k) { return GroupSectionName(layerId, k); }, true);
  SetGroupSection(0);
}

// The section is selected whatever the result, so a caller can create a new one by writing to it.
// With a count of 2, sections 0 and 1 give true and 2 gives false.
bool TGIS_Ini::SetSection(int32_t _section) {
  sectionSelected = _section;
  FSection = LayerSectionName(layerId, _section);
  return _section < sectionCount;
}

bool TGIS_Ini::SetSubSection(int32_t _section) {
  sectionSelected = _section;
  FSection = SubLayerSectionName(layerId, subLayerId, _section);
  return _section < subSectionCount;
}

bool TGIS_Ini::SetGroupSection(int32_t _section) {
  sectionSelected = _section;
  FSection = GroupSectionName(layerId, _section);
  return _section < sectionCount;
}

void TGIS_Ini::AddSubLayer(const std::string& _subLayerName, int32_t _layer, int32_t _subLayer) {
  FIniObj->WriteString(SubLayerSectionName(_layer, _subLayer, 0), "Name",
                       GisStringToText(_subLayerName));
}

bool TGIS_Ini::SectionHasKeys(const std::string& _section) const {
  std::vector<std::string> lines;
  FIniObj->ReadSectionValues(_section, lines);
  return !lines.empty();
}

// Keeps section 0 and erases from 1 up to the first section without keys: with 1, 2 and 4 filled,
// only 1 and 2 go.
template <typename NameOf>
void TGIS_Ini::ClearExtraSections(NameOf _nameOf) {
  for (int32_t k = 1; k <= kListLimit; ++k) {
    const std::string section = _nameOf(k);
    if (section.empty() || !SectionHasKeys(section)) break;
    FIniObj->EraseSection(section);
    FMustSave = true;
  }
}

void TGIS_Ini::ClearSections() {
  ClearExtraSections([this](int32_t k) { return LayerSectionName(layerId, k); });
}

void TGIS_Ini::ClearGroups() {
  ClearExtraSections([this](int32_t k) { return GroupSectionName(layerId, k); });
}

void TGIS_Ini::ClearSubSections() {
  ClearExtraSections([this](int32_t k) { return SubLayerSectionName(layerId, subLayerId, k); });
}

// Sublayer numbers start at 0, and the search ends at the first number with neither a name nor a
// path, so a gap hides the sublayers behind it.
int32_t TGIS_Ini::FindSubLayerSection(const std::string& _subLayerName) const {
  for (int32_t m = 0; m <= kListLimit; ++m) {
    const std::string section = SubLayerSectionName(layerId, m, 0);
    std::string name = FIniObj->ReadString(section, "Name", std::string());
    if (name.empty())
      name = GisExtractNameNoExt(FIniObj->ReadString(section, "Path", std::string()));
    if (name.empty()) break;
    if (name == _subLayerName) return m;
  }
  return 0;
}

// A section is found by its stored "Name", or the file name of its "Path"; the search ends at
// the first section that has neither.
int32_t TGIS_Ini::FindNumberedSection(const char* _base, const std::string& _name) const {
  NumberedSections& index = numberedSections[_base];
  // The scan runs again only after the file object's revision has moved; otherwise looking up many
  // layers would read the sections each time.
  if (index.revision != FIniObj->Revision()) {
    index.first.clear();
    for (int32_t n = 1; n <= kListLimit; ++n) {
      const std::string section = _base + std::to_string(n);
      // Names and paths are stored escaped, as every text.
      std::string stored = GisTextToString(FIniObj->ReadString(section, "Name", std::string()), "");
      if (stored.empty())
        stored = GisExtractNameNoExt(
            GisTextToString(FIniObj->ReadString(section, "Path", std::string()), ""));
      if (stored.empty()) break;
      // try_emplace keeps the entry already there, so of two sections with the same name the lower
      // number wins.
      index.first.try_emplace(std::move(stored), n);
    }
    index.revision = FIniObj->Revision();
  }
  const auto found = index.first.find(_name);
  return found == index.first.end() ? std::numeric_limits<int32_t>::max() : found->second;
}

template <typename NameOf>
void TGIS_Ini::CountSections(NameOf _nameOf, bool _named) {
  // A file of many layers keeps no styling sections under number 0 but its first one.
  const bool project = NumbersLayers();
  if (project && !_named) {
    sectionCount = 1;
    return;
  }
  const int32_t limit = project && layerId == 0 ? 1 : kSectionNumberLimit;
  sectionCount = 0;
  // Counts up to the first missing section: with sections 0, 1 and 3 in the file the result is 2.
  while (sectionCount < limit) {
    const std::string name = _nameOf(sectionCount);
    if (name.empty() || !FIniObj->TestSection(name)) break;
    ++sectionCount;
  }
}

void TGIS_Ini::CountSubLayerSections(bool _subLayerGiven) {
  if (!_subLayerGiven) {
    subSectionCount = 1;
    return;
  }
  // As for layers, a project keeps no more than one section under number 0.
  const int32_t limit = NumbersLayers() && layerId == 0 ? 1 : kSectionNumberLimit;
  subSectionCount = 0;
  while (subSectionCount < limit &&
         SectionHasKeys(SubLayerSectionName(layerId, subLayerId, subSectionCount)))
    ++subSectionCount;
}

std::vector<TGIS_Ini::Pair> TGIS_Ini::SectionPairs() const {
  std::vector<Pair> pairs;
  if (FSection.empty()) return pairs;
  std::vector<std::string> lines;
  FIniObj->ReadSectionValues(FSection, lines);
  pairs.reserve(lines.size());
  for (const std::string& line : lines) pairs.push_back(SplitPair(line));
  return pairs;
}

std::string TGIS_Ini::ReadRaw(const std::string& _name) const {
  if (FSection.empty()) return std::string(kNil);
  return FIniObj->ReadString(FSection, _name, std::string(kNil));
}

// Value and default arrive unescaped and are compared that way; only what goes to the file is
// escaped. Writing 5 with default 5 removes the key, so the reader must use the same default to
// get 5 back. FWriteFull keeps such keys.
void TGIS_Ini::WriteRaw(const std::string& _name, const std::string& _value,
                        const std::string& _default) {
  if (FSection.empty()) return;
  if (FWriteFull || _value != _default)
    FIniObj->WriteString(FSection, _name, GisStringToText(_value));
  else
    FIniObj->DeleteKey(FSection, _name);
  FMustSave = true;
}

std::string TGIS_Ini::ReadString(const std::string& _name, const std::string& _default) const {
  return GisTextToString(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteString(const std::string& _name, const std::string& _value,
                           const std::string& _default) {
  WriteRaw(_name, _value, _default);
}

int32_t TGIS_Ini::ReadInteger(const std::string& _name, int32_t _default) const {
  return GisTextToInteger(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteInteger(const std::string& _name, int32_t _value, int32_t _default) {
  WriteRaw(_name, GisIntegerToText(_value), GisIntegerToText(_default));
}

double TGIS_Ini::ReadFloat(const std::string& _name, double _default) const {
  return GisTextToFloat(ReadRaw(_name), _default);
}
// The comparison with the default is on the texts, so two numbers that format alike count as
// equal.
void TGIS_Ini::WriteFloat(const std::string& _name, double _value, double _default) {
  WriteRaw(_name, GisFloatToText(_value), GisFloatToText(_default));
}

bool TGIS_Ini::ReadBoolean(const std::string& _name, bool _default) const {
  return GisTextToBoolean(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteBoolean(const std::string& _name, bool _value, bool _default) {
  WriteRaw(_name, GisBooleanToText(_value), GisBooleanToText(_default));
}

uint32_t TGIS_Ini::ReadColor(const std::string& _name, uint32_t _default) const {
  return GisTextToColor(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteColor(const std::string& _name, uint32_t _value, uint32_t _default) {
  WriteRaw(_name, GisColorToText(_value), GisColorToText(_default));
}

// From here to Write3DLayerType the pairs follow one pattern, each with the two converters of its
// type. Those two have to agree on the words they use, or a written value would not read back.
TGIS_LabelAlignment TGIS_Ini::ReadAlignment(const std::string& _name,
                                            TGIS_LabelAlignment _default) const {
  return GisTextToLabelAlignment(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteAlignment(const std::string& _name, TGIS_LabelAlignment _value,
                              TGIS_LabelAlignment _default) {
  WriteRaw(_name, GisLabelAlignmentToText(_value), GisLabelAlignmentToText(_default));
}

TGIS_LabelPositions TGIS_Ini::ReadPosition(const std::string& _name,
                                           TGIS_LabelPositions _default) const {
  return GisTextToLabelPositions(ReadRaw(_name), _default);
}
void TGIS_Ini::WritePosition(const std::string& _name, TGIS_LabelPositions _value,
                             TGIS_LabelPositions _default) {
  WriteRaw(_name, GisLabelPositionsToText(_value), GisLabelPositionsToText(_default));
}

TBrushStyle TGIS_Ini::ReadPattern(const std::string& _name, TBrushStyle _default) const {
  return GisTextToBrushStyle(ReadRaw(_name), _default);
}
void TGIS_Ini::WritePattern(const std::string& _name, TBrushStyle _value, TBrushStyle _default) {
  WriteRaw(_name, GisBrushStyleToText(_value), GisBrushStyleToText(_default));
}

TPenStyle TGIS_Ini::ReadPen(const std::string& _name, TPenStyle _default) const {
  return GisTextToPenStyle(ReadRaw(_name), _default);
}
void TGIS_Ini::WritePen(const std::string& _name, TPenStyle _value, TPenStyle _default) {
  WriteRaw(_name, GisPenStyleToText(_value), GisPenStyleToText(_default));
}

TGIS_MarkerStyle TGIS_Ini::ReadMarker(const std::string& _name, TGIS_MarkerStyle _default) const {
  return GisTextToMarkerStyle(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteMarker(const std::string& _name, TGIS_MarkerStyle _value,
                           TGIS_MarkerStyle _default) {
  WriteRaw(_name, GisMarkerStyleToText(_value), GisMarkerStyleToText(_default));
}

TGIS_ChartStyle TGIS_Ini::ReadChart(const std::string& _name, TGIS_ChartStyle _default) const {
  return GisTextToChartStyle(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteChart(const std::string& _name, TGIS_ChartStyle _value,
                          TGIS_ChartStyle _default) {
  WriteRaw(_name, GisChartStyleToText(_value), GisChartStyleToText(_default));
}

TFontStyles TGIS_Ini::ReadFontStyle(const std::string& _name, TFontStyles _default) const {
  return GisTextToFontStyle(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteFontStyle(const std::string& _name, TFontStyles _value, TFontStyles _default) {
  WriteRaw(_name, GisFontStyleToText(_value), GisFontStyleToText(_default));
}

TFontCharset TGIS_Ini::ReadFontCharset(const std::string& _name, TFontCharset _default) const {
  return GisTextToFontCharset(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteFontCharset(const std::string& _name, TFontCharset _value,
                                TFontCharset _default) {
  WriteRaw(_name, GisFontCharsetToText(_value), GisFontCharsetToText(_default));
}

TGIS_LayerDormantMode TGIS_Ini::ReadDormant(const std::string& _name,
                                            TGIS_LayerDormantMode _default) const {
  return GisTextToDormantMode(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteDormant(const std::string& _name, TGIS_LayerDormantMode _value,
                            TGIS_LayerDormantMode _default) {
  WriteRaw(_name, GisDormantModeToText(_value), GisDormantModeToText(_default));
}

TGIS_3DGroundType TGIS_Ini::ReadGround(const std::string& _name, TGIS_3DGroundType _default) const {
  return GisTextTo3DGroundType(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteGround(const std::string& _name, TGIS_3DGroundType _value,
                           TGIS_3DGroundType _default) {
  WriteRaw(_name, Gis3DGroundTypeToText(_value), Gis3DGroundTypeToText(_default));
}

TGIS_3DBasementType TGIS_Ini::ReadBasement(const std::string& _name,
                                           TGIS_3DBasementType _default) const {
  return GisTextTo3DBasementType(ReadRaw(_name), _default);
}
void TGIS_Ini::WriteBasement(const std::string& _name, TGIS_3DBasementType _value,
                             TGIS_3DBasementType _default) {
  WriteRaw(_name, Gis3DBasementTypeToText(_value), Gis3DBasementTypeToText(_default));
}

TGIS_3DLayerType TGIS_Ini::Read3DLayerType(const std::string& _name,
                                           TGIS_3DLayerType _default) const {
  return GisTextTo3DLayerType(ReadRaw(_name), _default);
}
void TGIS_Ini::Write3DLayerType(const std::string& _name, TGIS_3DLayerType _value,
                                TGIS_3DLayerType _default) {
  WriteRaw(_name, Gis3DLayerTypeToText(_value), Gis3DLayerTypeToText(_default));
}

// Stores the list as keys numbered from 1: for the name "Zone", the first entry goes to "Zone1".
// Unlike WriteRaw, it also writes a list equal to its default.
void TGIS_Ini::WriteZone(const std::string& _name, const std::vector<std::string>& _list,
                         const std::vector<std::string>& _default) {
  if (FSection.empty()) return;
  const std::string prefix = foundation::UnicodeUpperCase(_name);
  const std::string count = _name + kZoneCount;
  // Old entries go first; after a list shrank from 5 to 3, entries 4 and 5 would otherwise be read
  // back. The pairs are a copy, so keys can be deleted inside the loop.
  for (const Pair& pair : SectionPairs()) {
    const std::string key = foundation::UnicodeUpperCase(pair.first);
    // A digit from 1 to 9 has to follow the name, which keeps the bare name and the "Count" key
    // out of this loop.
    if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
        key[prefix.size()] >= '1' && key[prefix.size()] <= '9')
      FIniObj->DeleteKey(FSection, pair.first);
  }
  FIniObj->DeleteKey(FSection, count);
  for (size_t i = 0; i < _list.size(); ++i)
    FIniObj->WriteString(FSection, _name + std::to_string(i + 1), GisStringToText(_list[i]));
  // With no numbered keys ReadZone would keep the default, so an emptied list needs this mark;
  // when the default is empty too, it does not.
  if (_list.empty() && !_default.empty()) FIniObj->WriteString(FSection, count, "0");
  FMustSave = true;
}

// _list comes in holding the default, which stays when the first entry is missing, unless the
// count key says "0".
void TGIS_Ini::ReadZone(const std::string& _name, std::vector<std::string>& _list) const {
  if (ReadRaw(_name + "1") == kNil) {
    if (ReadRaw(_name + kZoneCount) == "0") _list.clear();
    return;
  }
  _list.clear();
  for (int32_t i = 1; i <= kListLimit; ++i) {
    const std::string text = ReadRaw(_name + std::to_string(i));
    if (text == kNil) break;
    _list.push_back(GisTextToString(text, std::string()));
  }
}

// Gives back the stored text unchanged when nothing exists at the resolved place or resolving it
// throws, so a text that is no path survives the call.
std::string TGIS_Ini::GetAbsolutePath(const std::string& _stored) const {
  // The mark of a missing value must not become a path, or the converter could not tell that the
  // default applies.
  if (_stored == kNil) return _stored;
  try {
    const std::string absolute = GisAbsolutePath(GisExtractFolder(iniPath), _stored);
    // What follows a question mark is left out of the existence test but kept in the result:
    // "a.svg?x" is looked up as "a.svg".
    const std::string file = absolute.substr(0, absolute.find('?'));
    if (GisFileExistsNoRaise(file) || GisDirectoryExistsNoRaise(file)) return absolute;
  } catch (const std::exception&) {
  }
  return _stored;
}

std::string TGIS_Ini::GetRelativePath(const std::string& _path) const {
  if (!FUseRelativePath) return _path;
  return GisRelativePath(GisExtractFolder(iniPath), _path);
}

namespace {

// Only the name of a file-based symbol is a path to make relative; no symbol gives the empty text.
std::string SymbolText(const TGIS_Ini& _ini, const TGIS_SymbolAbstract* _symbol) {
  if (!_symbol) return {};
  return _symbol->IsFileBased() ? _ini.GetRelativePath(_symbol->Name()) : _symbol->Name();
}

// A null pointer, another kind of bitmap and a bitmap without a path all give the empty text, so
// they compare as equal.
std::string BitmapText(const TGIS_Ini& _ini, const TBitmap* _bitmap) {
  const auto* bitmap = dynamic_cast<const TGIS_Bitmap*>(_bitmap);
  if (!bitmap || bitmap->Path().empty()) return {};
  return _ini.GetRelativePath(bitmap->Path());
}

}  // namespace

std::shared_ptr<TGIS_SymbolAbstract> TGIS_Ini::ReadSymbol(
    const std::string& _name, const std::shared_ptr<TGIS_SymbolAbstract>& _default) const {
  std::string text = styling::StoredPath(ReadRaw(_name));
  // A text without an extension is taken as a plain symbol name and is not looked up on disk.
  if (!GisExtractExt(text).empty()) text = GetAbsolutePath(text);
  return GisTextToSymbol(text, _default);
}

// Written once escaped, as every string value, so that a path with a backslash reads back as it
// was.
void TGIS_Ini::WriteSymbol(const std::string& _name, const TGIS_SymbolAbstract* _value,
                           const TGIS_SymbolAbstract* _default) {
  WriteRaw(_name, SymbolText(*this, _value), SymbolText(*this, _default));
}

styling::StyleBitmap TGIS_Ini::ReadBitmap(const std::string& _name,
                                          const styling::StyleBitmap& _default) const {
  return GisTextToBitmap(GetAbsolutePath(styling::StoredPath(ReadRaw(_name))), _default);
}

void TGIS_Ini::WriteBitmap(const std::string& _name, const TBitmap* _value,
                           const TBitmap* _default) {
  WriteRaw(_name, BitmapText(*this, _value), BitmapText(*this, _default));
}

// The field does its own reading through this accessor, so the section has to be selected before
// the call.
void TGIS_Ini::ReadField(TGIS_ParamsField& _field, const std::string& _name,
                         const TGIS_ParamsField* _default) const {
  _field.ReadFromIni(*this, _name, _default);
}
