/*
 * Holds the shared behaviour of parameter sets: copying, finding the field to write to, passing on
 * change marks, and looking up code pages through the owning list's layer. Text import and export
 * go through an ini in memory, so both use the same SaveToIni and LoadFromIni as a file would.
 */
#include "styling/params_abstract.h"

#include "foundation/code_page.h"
#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "styling/styled_layer.h"

namespace {

constexpr char kLayerHeader[] = "[Halvorix Layer]";

}  // namespace

// The base copies nothing from its argument and just marks the set as changed.
void TGIS_ParamsAbstract::Assign(const TGIS_ParamsAbstract*) { Touch(); }

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsAbstract::CreateCopy() const {
  std::unique_ptr<TGIS_ParamsAbstract> copy = CreateNew();
  copy->FSerial = FSerial;
  copy->Assign(this);
  return copy;
}

TGIS_ParamsField& TGIS_ParamsAbstract::FieldWriteTarget(TGIS_ParamsField& _field) {
  TGIS_ParamsAbstract& target = GetWriteTarget();
  if (&target == this) return _field;
  std::vector<TGIS_ParamsField*> own;
  std::vector<TGIS_ParamsField*> targets;
  CollectFieldLinks(own);
  target.CollectFieldLinks(targets);
  // Fields are paired by position, so both sets must collect their links in the same order; a
  // field without a partner is returned itself.
  for (std::size_t i = 0; i < own.size() && i < targets.size(); ++i)
    if (own[i] == &_field) return *targets[i];
  return _field;
}

void TGIS_ParamsSpecific::Touch() {
  TGIS_ParamsAbstract::Touch();
  // A change in a part also counts as a change of its parent.
  if (FParent) FParent->Touch();
}

namespace {

const styling::StyledLayer* LayerOf(const TGIS_ParamsSpecific& _params) {
  const TGIS_ParamsList* list =
      _params.Parent() ? _params.Parent()->ParamsList() : _params.ParamsList();
  return list ? list->Layer() : nullptr;
}

}  // namespace

int32_t TGIS_ParamsSpecific::CodePage() const {
  const styling::StyledLayer* layer = LayerOf(*this);
  return layer ? layer->CodePage() : GisSystemCodePage();
}

int32_t TGIS_ParamsSpecific::OutCodePage() const {
  const styling::StyledLayer* layer = LayerOf(*this);
  return layer ? layer->OutCodePage() : GisSystemCodePage();
}

void TGIS_ParamsSpecific::SaveToStrings(std::vector<std::string>& _list) {
  TGIS_Ini ini{std::string()};
  SaveToIni(ini);
  std::vector<std::string> text;
  ini.IniObj().GetStrings(text);
  // The header is dropped because LoadFromStrings puts its own in front.
  if (!text.empty()) text.erase(text.begin());  // the header
  _list.insert(_list.end(), text.begin(), text.end());
}

void TGIS_ParamsSpecific::LoadFromStrings(const std::vector<std::string>& _list) {
  TGIS_Ini ini{std::string()};
  std::vector<std::string> text;
  text.reserve(_list.size() + 1);
  text.emplace_back(kLayerHeader);
  text.insert(text.end(), _list.begin(), _list.end());
  ini.IniObj().SetStrings(text);
  // The section is selected again because the constructor made its choice while the ini was still
  // empty.
  ini.SetLayer();
  LoadFromIni(ini);
}
