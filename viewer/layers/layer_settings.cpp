/*
 * Stores a layer's settings in an ini and reads them back, from the layer's own configuration
 * file, the viewer's project file or both. ReadConfig applies the own file first and the project
 * second, whereas WriteConfig writes to only one of them. Both pass through a shared routine that
 * handles the layer's keys, then its parameter list, then each sub-layer. The ini works on a
 * current section, so it must be selected before keys are read or written.
 */
#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "foundation/code_page.h"
#include "foundation/paths.h"
#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

namespace {

// Codes above this belong to systems of no registry: such a system is stored by its text.
constexpr int32_t kLastRegistryCode = 6999999;

// Writes the bracket of an ini's change detection, closing it also on failure.
class IniChangeBracket {
 public:
  // The reference is kept until the destructor runs, so the ini must outlive the bracket.
  explicit IniChangeBracket(TGIS_Ini& _ini) : ini(_ini) { ini.Lock(); }
  ~IniChangeBracket() { ini.Unlock(); }
  // A copy would call Unlock a second time for a single Lock.
  IniChangeBracket(const IniChangeBracket&) = delete;
  IniChangeBracket& operator=(const IniChangeBracket&) = delete;

 private:
  TGIS_Ini& ini;
};

}  // namespace

void TGIS_LayerAbstract::ReadConfigCS(TGIS_Ini& _ini) {
  const int32_t epsg = _ini.ReadInteger("CS.EPSG", 0);
  const std::string wkt = _ini.ReadString("CS.WKT", "");
  // With neither a code nor a text stored, the layer keeps the system it has.
  if (epsg <= 0 && wkt.empty()) return;
  TGIS_CSCoordinateSystem* cs =
      epsg > 0 ? TGIS_CSFactory::ByEPSG(epsg) : GisCSUnknownCoordinateSystem();
  // The text is used only when the system found so far has no positive code, so a code that
  // resolves wins over a stored text.
  if (cs->EPSG() <= 0) {
    // Stored texts never reach the network.
    cs = TGIS_CSFactory::ByWKTFromFile(wkt);
    // FCS must not become null, as WriteConfigKeys uses it unchecked.
    if (!cs) cs = GisCSUnknownCoordinateSystem();
  }
  FCS = cs;
}

void TGIS_LayerAbstract::ReadConfigKeys(TGIS_Ini& _ini) {
  // A sub-layer whose settings are its parent's reads only its own keys: its section's other
  // keys (written by earlier versions from the sub-layer's unused fields) would overwrite the
  // parent's settings.
  const bool own = !SettingsAreParents();
  if (own) {
    SetCodePage(_ini.ReadInteger("CodePage", CodePage()));
    // Must follow SetCodePage, whose result it copies. The raw text "nil" records that no code
    // page was forced.
    FCodePageForced = _ini.ReadRaw("CodePage") == "nil" ? 0 : FCodePage;
  }
  // Here and below the present value is the default, so a key absent from the project keeps what
  // the layer's own file set.
  SetCaption(_ini.ReadString("Caption", FCaption));
  if (own) SetComments(_ini.ReadString("Comments", FComments));
  SetActive(_ini.ReadBoolean("Active", FActive));
  SetCollapsed(_ini.ReadBoolean("Collapsed", FCollapsed));
  if (own) {
    SetLabelsOnTop(_ini.ReadBoolean("LabelsOnTop", FLabelsOnTop));
    SetHideFromLegend(_ini.ReadBoolean("HideFromLegend", FHideFromLegend));
    SetCachedPaint(_ini.ReadBoolean("CachedPaint", FCachedPaint));
    SetIncrementalPaint(_ini.ReadBoolean("IncrementalPaint", FIncrementalPaint));
    SetTransparency(_ini.ReadInteger("Transparency", FTransparency));
    SetAddition(_ini.ReadInteger("Addition", FAddition));
    SetDormantMode(_ini.ReadDormant("DormantMode", FDormantMode));
  }
  View3D.Mode = _ini.Read3DLayerType("Layer3D", View3D.Mode);
  // Empty bounds are the defaults, so an ini without extent keys leaves the layer's extent alone.
  // The final test looks at X and Y only; missing Z values do not prevent the change.
  const TGIS_Extent3D empty = GisMakeEmptyExtent3D();
  TGIS_Extent3D extent = FExtent3D;
  extent.XMin = _ini.ReadFloat("Extent.XMin", empty.XMin);
  extent.XMax = _ini.ReadFloat("Extent.XMax", empty.XMax);
  extent.YMin = _ini.ReadFloat("Extent.YMin", empty.YMin);
  extent.YMax = _ini.ReadFloat("Extent.YMax", empty.YMax);
  extent.ZMin = _ini.ReadFloat("Extent.ZMin", empty.ZMin);
  extent.ZMax = _ini.ReadFloat("Extent.ZMax", empty.ZMax);
  if (!GisIsEmptyExtent(GisExtent3DTo2D(extent))) SetExtent3D(extent);
}

void TGIS_LayerAbstract::WriteConfigKeys(TGIS_Ini& _ini) {
  // The default passed is the opposite of the value, so the value never equals its default.
  _ini.WriteBoolean("Active", FActive, !FActive);
  _ini.WriteString("Caption", FCaption, "");
  // A sub-layer whose settings are its parent's writes only its own keys.
  const bool own = !SettingsAreParents();
  if (own) _ini.WriteString("Comments", FComments, "");
  _ini.WriteBoolean("Collapsed", FCollapsed, false);
  if (own) {
    _ini.WriteBoolean("LabelsOnTop", FLabelsOnTop, true);
    _ini.WriteBoolean("HideFromLegend", FHideFromLegend, false);
    _ini.WriteBoolean("CachedPaint", FCachedPaint, true);
    _ini.WriteBoolean("IncrementalPaint", FIncrementalPaint, false);
    _ini.WriteInteger("Transparency", FTransparency, 100);
    _ini.WriteInteger("Addition", FAddition, 0);
    _ini.WriteDormant("DormantMode", FDormantMode, gisLayerDormantStandard);
    _ini.WriteInteger("CodePage", CodePage(), 0);
  }
  _ini.Write3DLayerType("Layer3D", View3D.Mode, Default3DLayerType());
  const int32_t epsg = FCS->EPSG();
  // 7000000 is stored as code 0 plus its text, 4326 as the code plus an empty text. Writing both
  // keys each time keeps an old value of the other from surviving.
  if (epsg > kLastRegistryCode) {
    _ini.WriteInteger("CS.EPSG", 0, 0);
    _ini.WriteString("CS.WKT", FCS->FullWKT(), "");
  } else {
    _ini.WriteInteger("CS.EPSG", epsg, 0);
    _ini.WriteString("CS.WKT", "", "");
  }
}

void TGIS_LayerAbstract::ReadSettingsFrom(TGIS_Ini& _ini, bool /*_fromProject*/) {
  ReadConfigKeys(_ini);
  FParamsList->LoadFromIni(_ini);
  if (!FSubLayers) return;
  for (const auto& sub : *FSubLayers) {
    // Moves the ini to the sub-layer's section, where it stays after the loop; callers cannot
    // assume that the parent's section is still selected.
    _ini.SetSubLayer(sub->Name());
    sub->ReadConfigKeys(_ini);
    sub->ParamsList().LoadFromIni(_ini, true);
  }
}

void TGIS_LayerAbstract::WriteSettingsTo(TGIS_Ini& _ini, bool _namesFirst) {
  _ini.ClearSections();
  WriteConfigKeys(_ini);
  FParamsList->SaveToIni(_ini);
  if (!FSubLayers) return;
  for (std::size_t i = 0; i < FSubLayers->size(); ++i) {
    TGIS_LayerAbstract& sub = *(*FSubLayers)[i];
    // Enters the name with its position in the list before its section is selected; WriteConfig
    // asks for this only with the layer's own file.
    if (_namesFirst) _ini.AddSubLayer(sub.Name(), 0, static_cast<int32_t>(i));
    _ini.SetSubLayer(sub.Name());
    _ini.ClearSubSections();
    sub.WriteConfigKeys(_ini);
    sub.ParamsList().SaveToIni(_ini, true);
  }
}

void TGIS_LayerAbstract::ReadConfig() {
  // Cleared once, before both passes, so that the project's parameters are added over those of the
  // own file.
  FParamsList->Clear();
  if (FConfigFile) {
    // The code pages are set before the first key is read. A viewer's output code page takes
    // precedence over the layer's.
    FConfigFile->SetGisCodePage(
        static_cast<uint32_t>(FViewer ? FViewer->OutCodePage() : OutCodePage()));
    FConfigFile->SetSysCodePage(static_cast<uint32_t>(GisSystemCodePage()));
    FConfigFile->SetLayer();
    ReadSettingsFrom(*FConfigFile, false);
  }
  if (FViewer && FViewer->ProjectFile()) {
    // The project's values override those of the layer's own file.
    if (FViewer->SelectProjectLayerSection(*this)) ReadSettingsFrom(*FViewer->ProjectFile(), true);
    FViewer->InvalidateExtent(FViewer->VisibleExtent());
  }
}

void TGIS_LayerAbstract::WriteConfig() {
  // The own file is chosen only if it is in use and exists on disk; otherwise the settings go to
  // the project, and without a project nothing is written.
  if (FConfigFile && FUseConfig && GisFileExistsNoRaise(FConfigName)) {
    IniChangeBracket bracket(*FConfigFile);
    FConfigFile->SetLayer();
    WriteSettingsTo(*FConfigFile, true);
    return;
  }
  if (FViewer && FViewer->ProjectFile()) {
    FViewer->SelectProjectLayerSection(*this);
    WriteSettingsTo(*FViewer->ProjectFile(), false);
  }
}

std::string TGIS_LayerAbstract::ReadConfigParam(const std::string& _name) {
  TGIS_Ini* ini = nullptr;
  // The own file comes first here, and when there is one the project is not asked, even for a key
  // the file lacks.
  if (FConfigFile) {
    ini = FConfigFile.get();
    ini->SetLayer();
  } else if (FViewer && FViewer->ProjectFile()) {
    ini = FViewer->ProjectFile();
    if (!FViewer->SelectProjectLayerSection(*this)) return {};
  }
  if (!ini) return {};
  const std::string raw = ini->ReadRaw(_name);
  return raw == "nil" ? std::string() : raw;
}

void TGIS_LayerAbstract::RereadConfig() {
  if (!FConfigFile) return;
  // The file is read again first, since ReadConfig takes its values from this ini object.
  FConfigFile->Reread();
  FParamsList->ClearAndSetDefaults();
  ReadConfig();
}
