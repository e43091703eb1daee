#include "styling/params_abstract.h"

#include "styling/ini_accessor.h"

namespace {

constexpr char kLayerHeader[] = "[Halvorix Layer]";

}  // namespace

void TGIS_ParamsAbstract::Assign(const TGIS_ParamsAbstract*) { Touch(); }

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsAbstract::CreateCopy() const {
  std::unique_ptr<TGIS_ParamsAbstract> copy = CreateNew();
  copy->FSerial = FSerial;
  copy->Assign(this);
  return copy;
}

void TGIS_ParamsSpecific::Touch() {
  TGIS_ParamsAbstract::Touch();
  if (FParent) FParent->Touch();
}

void TGIS_ParamsSpecific::SaveToStrings(std::vector<std::string>& _list) {
  TGIS_Ini ini{std::string()};
  SaveToIni(ini);
  std::vector<std::string> text;
  ini.IniObj().GetStrings(text);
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
  ini.SetLayer();
  LoadFromIni(ini);
}
