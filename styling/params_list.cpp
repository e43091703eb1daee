/*
 * Keeps a layer's style sections in order, owns them and moves them to and from ini text. Item 0
 * is the model for the others: Add copies it, and loading then applies a later section's own keys
 * to that copy. SetSelected and Exchange keep the owner's pointer on the selected section, so code
 * that changes the list ends by calling one of them. The string and file methods wrap LoadFromIni
 * and SaveToIni with the default arguments, and so work on layer sections, not on sub-layers or
 * groups.
 */
#include "styling/params_list.h"

#include "foundation/exception.h"
#include "foundation/text_utils.h"
#include "styling/ini_accessor.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "styling/params_section_vector.h"

namespace {

constexpr char kLayerHeader[] = "[Halvorix Layer]";

}  // namespace

// A vector's own destructor promises no order, so the loop makes sure that item 0 outlives the
// later sections.
TGIS_ParamsList::~TGIS_ParamsList() {
  while (!listObj.empty()) listObj.pop_back();  // the last first
}

void TGIS_ParamsList::SetUp(std::unique_ptr<TGIS_ParamsSection> _section) {
  _section->SetParamsList(this);
  listObj.push_back(std::move(_section));
  FSelected = -1;
  SetSelected(0);
}

void TGIS_ParamsList::CheckIndex(int32_t _index) const {
  if (_index < 0 || _index >= Count())
    throw EGIS_Exception("List index out of bounds (" + std::to_string(_index) + ")", "", 0);
}

// On an empty list even index 0 is ignored, and the owner's pointer stays as it was.
void TGIS_ParamsList::SetSelected(int32_t _index) {
  if (_index < 0 || _index >= Count()) return;
  FSelected = _index;
  if (pParams) *pParams = listObj[_index].get();
}

TGIS_ParamsSection& TGIS_ParamsList::getItem(int32_t _index) {
  CheckIndex(_index);
  // Detaches the shape last served, so that callers, Add among them, start from stored values and
  // not from those of one shape.
  listObj[_index]->SetShape(nullptr);
  return *listObj[_index];
}

void TGIS_ParamsList::setItem(int32_t _index, const TGIS_ParamsSection& _section) {
  CheckIndex(_index);
  listObj[_index]->Assign(&_section);
}

void TGIS_ParamsList::Exchange(int32_t _index1, int32_t _index2) {
  CheckIndex(_index1);
  CheckIndex(_index2);
  std::swap(listObj[_index1], listObj[_index2]);
  // The selection is a position, not a section. With item 0 selected, Exchange(0, 2) makes the
  // former item 2 both the main style and the current one.
  if (pParams) *pParams = listObj[FSelected].get();
}

int32_t TGIS_ParamsList::Serial() const {
  int64_t sum = 0;
  for (const auto& section : listObj) sum += section->Serial();
  // Adding in 64 bits avoids signed overflow, and the cast keeps the low 32 bits: two counters of
  // 2,000,000,000 give -294,967,296. Compare results for equality, not for order.
  return static_cast<int32_t>(sum);
}

void TGIS_ParamsList::AppendCopy(const TGIS_ParamsSection& _section) {
  std::unique_ptr<TGIS_ParamsAbstract> copy = _section.CreateCopy();
  auto* section = static_cast<TGIS_ParamsSection*>(copy.release());
  // The copy must refer to this list, which may not be the one its source belongs to.
  section->SetParamsList(this);
  listObj.emplace_back(section);
}

void TGIS_ParamsList::Add() {
  AppendCopy(getItem(0));
  SetSelected(Count() - 1);
}

void TGIS_ParamsList::Delete() {
  if (FSelected <= 0) return;
  listObj.erase(listObj.begin() + FSelected);
  // The owner's pointer still refers to the erased section until this call moves it to item 0.
  SetSelected(0);
}

void TGIS_ParamsList::Clear() {
  while (Count() > 1) listObj.pop_back();
  SetSelected(0);
}

void TGIS_ParamsList::ClearAndSetDefaults() {
  // Only item 0 is reset. The later sections and the selection stay.
  if (listObj.empty()) return;
  TGIS_ParamsSection& first = *listObj[0];
  if (dynamic_cast<TGIS_ParamsSectionVector*>(&first)) {
    const TGIS_ParamsSectionVector defaults;
    first.Assign(&defaults);
  } else if (auto* pixel = dynamic_cast<TGIS_ParamsSectionPixel*>(&first)) {
    // The no-data value belongs to the data, not to the style.
    TGIS_ParamsSectionPixel defaults;
    defaults.Pixel().SetGridNoValue(pixel->Pixel().GridNoValue());
    first.Assign(&defaults);
  }
}

void TGIS_ParamsList::Assign(const TGIS_ParamsList& _source) {
  // Without this test, assigning a list to itself would destroy the sections before they are
  // copied.
  if (&_source == this) return;
  while (!listObj.empty()) listObj.pop_back();
  for (const auto& section : _source.listObj) AppendCopy(*section);
  FSelected = -1;
  SetSelected(0);
}

bool TGIS_ParamsList::SelectIniSection(TGIS_Ini& _ini, int32_t _section, bool _subLayer,
                                       bool _group) const {
  if (_subLayer) return _ini.SetSubSection(_section);
  if (_group) return _ini.SetGroupSection(_section);
  return _ini.SetSection(_section);
}

void TGIS_ParamsList::LoadFromIni(TGIS_Ini& _ini, bool _subLayer, bool _group) {
  // The result is ignored, as item 0 is loaded in either case. It must come first, because each
  // later section starts as a copy of it.
  SelectIniSection(_ini, 0, _subLayer, _group);
  getItem(0).LoadFromIni(_ini);
  for (int32_t k = 1; SelectIniSection(_ini, k, _subLayer, _group); ++k) {
    // Old sections go only once a section 1 is found. Five items loaded from ini sections 0 to 2
    // become three, with item 2 selected. The loop stops at the first gap, so section 3 is not
    // read when 2 is absent.
    if (k == 1) Clear();
    Add();
    listObj[FSelected]->LoadFromIni(_ini);
  }
}

void TGIS_ParamsList::SaveToIni(TGIS_Ini& _ini, bool _subLayer, bool _group) {
  // Old sections are cleared first. Otherwise saving three over five would leave 3 and 4 behind
  // for the next load to pick up.
  if (_subLayer)
    _ini.ClearSubSections();
  else if (_group)
    _ini.ClearGroups();
  else
    _ini.ClearSections();
  for (int32_t i = 0; i < Count(); ++i) {
    SelectIniSection(_ini, i, _subLayer, _group);
    listObj[i]->SaveToIni(_ini);
  }
}

void TGIS_ParamsList::SaveToStrings(std::vector<std::string>& _list) {
  TGIS_Ini ini{std::string()};
  SaveToIni(ini);
  ini.IniObj().GetStrings(_list);
}

void TGIS_ParamsList::LoadFromStrings(std::vector<std::string>& _list) {
  TGIS_Ini ini{std::string()};
  bool hasHeader = false;
  // The header may stand on any line, with blanks around it and in any ASCII case. Only when no
  // line matches is one put in front, in a copy of the list.
  for (const std::string& line : _list) {
    if (foundation::SameTextAscii(foundation::TrimBlanks(line), kLayerHeader)) {
      hasHeader = true;
      break;
    }
  }
  if (hasHeader) {
    ini.IniObj().SetStrings(_list);
  } else {
    std::vector<std::string> withHeader;
    withHeader.reserve(_list.size() + 1);
    withHeader.emplace_back(kLayerHeader);
    withHeader.insert(withHeader.end(), _list.begin(), _list.end());
    ini.IniObj().SetStrings(withHeader);
  }
  ini.SetLayer();
  LoadFromIni(ini);
}

void TGIS_ParamsList::LoadFromFile(const std::string& _path) {
  TGIS_Ini ini(_path);
  LoadFromIni(ini);
}

void TGIS_ParamsList::SaveToFile(const std::string& _path) {
  TGIS_Ini ini(_path);
  // Must precede SaveToIni, which does the writing, and Save comes last, when all sections are in
  // place.
  ini.SetWriteFull(false);
  SaveToIni(ini);
  ini.Save();
}
