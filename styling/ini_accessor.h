#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "drawing/vcl_types.h"
#include "foundation/ini_file.h"
#include "foundation/shared_types.h"
#include "styling/style_bitmap.h"
#include "styling/symbol_abstract.h"

class TGIS_Bitmap;
class TGIS_ParamsField;

// Typed access to one ini file of the engine: picks the current section of a layer, sub-layer or
// group, turns values into texts and back, stores only values that differ from their defaults,
// keeps paths relative to the file and notices whether a batch of writes changed anything.
//
// A settings file belongs to one layer, so its layer number is always 0: sections are
// "Halvorix Layer", "Halvorix Layer 1", ... for the layer's styling sections, "Halvorix Layer.m"
// for sub-layer m and "Halvorix Group" for a group.
class TGIS_Ini {
 public:
  using Pair = std::pair<std::string, std::string>;

  // Loads the file when it exists (the path is made absolute against the current folder) and
  // selects the layer's first section. An empty path gives an ini in memory only. Raises
  // EGIS_Exception when the file cannot be parsed.
  explicit TGIS_Ini(const std::string& _path);
  virtual ~TGIS_Ini() = default;

  TGIS_Ini(const TGIS_Ini&) = delete;
  TGIS_Ini& operator=(const TGIS_Ini&) = delete;

  TGIS_IniFile& IniObj() { return *FIniObj; }
  const TGIS_IniFile& IniObj() const { return *FIniObj; }
  const std::string& Section() const { return FSection; }
  bool MustSave() const { return FMustSave; }
  bool UseRelativePath() const { return FUseRelativePath; }
  void SetUseRelativePath(bool _value) { FUseRelativePath = _value; }
  bool WriteFull() const { return FWriteFull; }
  void SetWriteFull(bool _value) { FWriteFull = _value; }
  // Carried for callers; no text is converted through them.
  uint32_t SysCodePage() const { return FSysCodePage; }
  void SetSysCodePage(uint32_t _value) { FSysCodePage = _value; }
  uint32_t GisCodePage() const { return FGisCodePage; }
  void SetGisCodePage(uint32_t _value) { FGisCodePage = _value; }

  // "Halvorix Layer", the number n when above 0, then a blank and k when k is above 0; empty for
  // numbers of 1,000,000 and more.
  virtual std::string LayerSectionName(int32_t _layer, int32_t _section) const;
  virtual std::string GroupSectionName(int32_t _group, int32_t _section) const;
  // "Halvorix Layer", then n when above 0, "." and m; then a blank and k when k is above 0.
  virtual std::string SubLayerSectionName(int32_t _layer, int32_t _subLayer,
                                          int32_t _section) const;

  // Drops unsaved changes by loading the file again; the section selection stays.
  void Reread();
  // Writes the file when something changed: the old file is kept as its "~" backup and the new
  // text replaces it through a temporary file. Raises EGIS_Exception when writing fails, and the
  // accessor then stays modified.
  void Save();
  void ClearSave() { FMustSave = false; }
  // Marks the text as changed (after it was replaced as a whole).
  void MarkSave() { FMustSave = true; }
  // A bracket of writes that leaves the text as it was leaves MustSave false. Does not nest.
  void Lock();
  void Unlock();

  // Selects the layer's first section and counts the layer's sections. A settings file always
  // uses number 0; an accessor that numbers its layers finds the layer's number by its name
  // (without a name: number 0 and one section; an unknown name: no section at all, so reads give
  // defaults and writes are dropped).
  void SetLayer();
  void SetLayer(const std::string& _layerName);
  // Selects the first section of the sub-layer whose stored "Name" (or, without one, the file
  // name of its "Path") equals `_subLayerName`; an unknown or absent sub-layer gets number 0.
  void SetSubLayer(const std::optional<std::string>& _subLayerName);
  void SetGroup();
  void SetGroup(const std::string& _groupName);
  // The number of the layer section whose stored "Name" (or, without one, the file name of its
  // "Path") equals the name; the largest 32-bit integer when none does.
  int32_t FindLayerSection(const std::string& _layerName) const {
    return FindNumberedSection("Halvorix Layer", _layerName);
  }
  // Makes the named section current, also when it does not exist yet: for files of one fixed
  // section that belongs to no layer (a rectification file).
  void SelectSection(const std::string& _section) { FSection = _section; }
  // Each makes section k current, also when it does not exist yet (so that writes create it),
  // and tells whether it exists.
  bool SetSection(int32_t _section);
  bool SetSubSection(int32_t _section);
  bool SetGroupSection(int32_t _section);
  // Stores the escaped "Name" of a sub-layer directly, with no default rule and no change mark.
  void AddSubLayer(const std::string& _subLayerName, int32_t _layer, int32_t _subLayer);
  // Erase the extra sections 1, 2, ... up to the first missing or empty one.
  void ClearSections();
  void ClearGroups();
  void ClearSubSections();

  // The key/value pairs of the current section as stored (empty when there is none).
  std::vector<Pair> SectionPairs() const;

  // The stored text of a key of the current section, or "nil" when it or the section is missing.
  std::string ReadRaw(const std::string& _name) const;
  // Stores the escaped value text when it differs from the default text (or WriteFull is on),
  // else deletes the key; marks the accessor modified. Does nothing without a current section.
  void WriteRaw(const std::string& _name, const std::string& _value, const std::string& _default);

  std::string ReadString(const std::string& _name, const std::string& _default) const;
  // A field-driven parameter: the keys `_name` + ".Field", ".Factor" and ".Scalable".
  void ReadField(TGIS_ParamsField& _field, const std::string& _name,
                 const TGIS_ParamsField* _default) const;
  void WriteString(const std::string& _name, const std::string& _value,
                   const std::string& _default);
  int32_t ReadInteger(const std::string& _name, int32_t _default) const;
  void WriteInteger(const std::string& _name, int32_t _value, int32_t _default);
  double ReadFloat(const std::string& _name, double _default) const;
  void WriteFloat(const std::string& _name, double _value, double _default);
  bool ReadBoolean(const std::string& _name, bool _default) const;
  void WriteBoolean(const std::string& _name, bool _value, bool _default);
  uint32_t ReadColor(const std::string& _name, uint32_t _default) const;
  void WriteColor(const std::string& _name, uint32_t _value, uint32_t _default);
  TGIS_LabelAlignment ReadAlignment(const std::string& _name, TGIS_LabelAlignment _default) const;
  void WriteAlignment(const std::string& _name, TGIS_LabelAlignment _value,
                      TGIS_LabelAlignment _default);
  TGIS_LabelPositions ReadPosition(const std::string& _name, TGIS_LabelPositions _default) const;
  void WritePosition(const std::string& _name, TGIS_LabelPositions _value,
                     TGIS_LabelPositions _default);
  TBrushStyle ReadPattern(const std::string& _name, TBrushStyle _default) const;
  void WritePattern(const std::string& _name, TBrushStyle _value, TBrushStyle _default);
  TPenStyle ReadPen(const std::string& _name, TPenStyle _default) const;
  void WritePen(const std::string& _name, TPenStyle _value, TPenStyle _default);
  TGIS_MarkerStyle ReadMarker(const std::string& _name, TGIS_MarkerStyle _default) const;
  void WriteMarker(const std::string& _name, TGIS_MarkerStyle _value, TGIS_MarkerStyle _default);
  TGIS_ChartStyle ReadChart(const std::string& _name, TGIS_ChartStyle _default) const;
  void WriteChart(const std::string& _name, TGIS_ChartStyle _value, TGIS_ChartStyle _default);
  TFontStyles ReadFontStyle(const std::string& _name, TFontStyles _default) const;
  void WriteFontStyle(const std::string& _name, TFontStyles _value, TFontStyles _default);
  TFontCharset ReadFontCharset(const std::string& _name, TFontCharset _default) const;
  void WriteFontCharset(const std::string& _name, TFontCharset _value, TFontCharset _default);
  TGIS_LayerDormantMode ReadDormant(const std::string& _name, TGIS_LayerDormantMode _default) const;
  void WriteDormant(const std::string& _name, TGIS_LayerDormantMode _value,
                    TGIS_LayerDormantMode _default);
  TGIS_3DGroundType ReadGround(const std::string& _name, TGIS_3DGroundType _default) const;
  void WriteGround(const std::string& _name, TGIS_3DGroundType _value, TGIS_3DGroundType _default);
  TGIS_3DBasementType ReadBasement(const std::string& _name, TGIS_3DBasementType _default) const;
  void WriteBasement(const std::string& _name, TGIS_3DBasementType _value,
                     TGIS_3DBasementType _default);
  TGIS_3DLayerType Read3DLayerType(const std::string& _name, TGIS_3DLayerType _default) const;
  void Write3DLayerType(const std::string& _name, TGIS_3DLayerType _value,
                        TGIS_3DLayerType _default);

  // A symbol is stored by its name, a file-based one by its path relative to the ini's folder;
  // none as the empty text. Reading prepares the symbol through the shared symbol list.
  std::shared_ptr<TGIS_SymbolAbstract> ReadSymbol(
      const std::string& _name, const std::shared_ptr<TGIS_SymbolAbstract>& _default) const;
  void WriteSymbol(const std::string& _name, const TGIS_SymbolAbstract* _value,
                   const TGIS_SymbolAbstract* _default);
  // A bitmap is stored by the path of the file it was loaded from, relative to the ini's folder;
  // a bitmap without a file, and none, as the empty text. What is read is a held picture (none
  // without the picture hooks: styling/picture_hooks.h).
  styling::StyleBitmap ReadBitmap(const std::string& _name,
                                  const styling::StyleBitmap& _default) const;
  void WriteBitmap(const std::string& _name, const TBitmap* _value, const TBitmap* _default);

  // A list stored under the keys name1, name2, ...: the write first removes every key named
  // `_name` followed by a digit, then writes every entry, empty ones too. An empty list writes no
  // entry; when `_default` (what a load starts from) is not empty, it writes the key name +
  // "Count" as 0 instead. The read leaves `_list` untouched when name1 is missing, unless that
  // count says the list is empty.
  void WriteZone(const std::string& _name, const std::vector<std::string>& _list,
                 const std::vector<std::string>& _default = {});
  void ReadZone(const std::string& _name, std::vector<std::string>& _list) const;

  // The stored path made absolute against the ini's folder when it names an existing file or
  // folder (up to a "?"); otherwise, and for "nil", the text unchanged.
  std::string GetAbsolutePath(const std::string& _stored) const;
  // The path relative to the ini's folder when UseRelativePath is on.
  std::string GetRelativePath(const std::string& _path) const;

 protected:
  // True for an accessor whose file holds many layers under numbered sections (a project). The
  // constructor selects as a settings file does; such an accessor selects its layer afterwards.
  virtual bool NumbersLayers() const { return false; }

 private:
  int32_t FindNumberedSection(const char* _base, const std::string& _name) const;
  int32_t FindSubLayerSection(const std::string& _subLayerName) const;
  template <typename NameOf>
  void CountSections(NameOf _nameOf, bool _named);
  void CountSubLayerSections(bool _subLayerGiven);
  bool SectionHasKeys(const std::string& _section) const;
  template <typename NameOf>
  void ClearExtraSections(NameOf _nameOf);

  std::unique_ptr<TGIS_IniFile> FIniObj;
  // The first number of each name under a numbered base ("Halvorix Layer", "Halvorix Group"),
  // built in one pass and kept while the file's content stays as it was: selecting each of a
  // project's many layers by name would otherwise scan the sections again every time.
  struct NumberedSections {
    std::uint64_t revision = 0;
    std::unordered_map<std::string, int32_t> first;
  };
  mutable std::map<std::string, NumberedSections, std::less<>> numberedSections;
  std::string FSection;
  bool FMustSave = false;
  bool FUseRelativePath = true;
  uint32_t FSysCodePage = 0;
  uint32_t FGisCodePage = 0;
  bool FWriteFull = false;
  std::string iniPath;
  std::string lockSentinel;
  int32_t sectionCount = 0;
  int32_t subSectionCount = 0;
  int32_t sectionSelected = 0;
  int32_t layerId = 0;
  int32_t subLayerId = 0;
};
