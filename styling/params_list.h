#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "styling/params_section.h"

class TGIS_Ini;

// A layer's styling sections. Item 0 is the main style and always exists after SetUp; all
// sections are of the class of item 0. The owner's current-section reference always holds the
// selected section.
class TGIS_ParamsList {
 public:
  explicit TGIS_ParamsList(TGIS_ParamsSection** _current = nullptr) : pParams(_current) {}
  ~TGIS_ParamsList();

  TGIS_ParamsList(const TGIS_ParamsList&) = delete;
  TGIS_ParamsList& operator=(const TGIS_ParamsList&) = delete;

  // Appends the first section, takes ownership and selects it.
  void SetUp(std::unique_ptr<TGIS_ParamsSection> _section);

  int32_t Count() const { return static_cast<int32_t>(listObj.size()); }
  int32_t Selected() const { return FSelected; }
  // An index outside the list is ignored.
  void SetSelected(int32_t _index);
  // Raise EGIS_Exception for an index outside the list.
  TGIS_ParamsSection& getItem(int32_t _index);
  void setItem(int32_t _index, const TGIS_ParamsSection& _section);
  void Exchange(int32_t _index1, int32_t _index2);
  // Item 0, nil before SetUp.
  const TGIS_ParamsSection* Root() const { return listObj.empty() ? nullptr : listObj[0].get(); }

  // The sum of the sections' change counters.
  int32_t Serial() const;

  // Appends a copy of item 0 and selects it.
  void Add();
  // Removes the selected section unless it is item 0, and selects item 0.
  void Delete();
  // Removes every section but item 0.
  void Clear();
  // Gives a vector or raster item 0 the values of a new section of its class (a raster section
  // keeps its no-data value); a plain section stays as it is.
  void ClearAndSetDefaults();
  // Copies of every section of `_source`; item 0 selected.
  void Assign(const TGIS_ParamsList& _source);

  // Ini section k of the layer (or sub-layer, or group) holds section k. Loading starts every
  // later section from item 0's values; without an ini section 1 the later sections stay.
  void LoadFromIni(TGIS_Ini& _ini, bool _subLayer = false, bool _group = false);
  void SaveToIni(TGIS_Ini& _ini, bool _subLayer = false, bool _group = false);
  // The ini text of every section, headers included. Loading accepts a text without the first
  // header and leaves `_list` as it came.
  void SaveToStrings(std::vector<std::string>& _list);
  void LoadFromStrings(std::vector<std::string>& _list);
  // A missing file reads as empty. Saving keeps the "~" backup and raises when writing fails.
  void LoadFromFile(const std::string& _path);
  void SaveToFile(const std::string& _path);

 private:
  void CheckIndex(int32_t _index) const;
  void AppendCopy(const TGIS_ParamsSection& _section);
  bool SelectIniSection(TGIS_Ini& _ini, int32_t _section, bool _subLayer, bool _group) const;

  int32_t FSelected = 0;
  std::vector<std::unique_ptr<TGIS_ParamsSection>> listObj;
  TGIS_ParamsSection** pParams;  // the owner's current-section reference, may be nil
};
