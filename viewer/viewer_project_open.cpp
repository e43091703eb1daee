/*
 * Opens and closes a viewer's project, or a single layer in its place, and reads and writes the
 * project's viewer settings. Open decides by the extension whether a project is read; OpenEx
 * closes what was open, reads the settings, adds the layers, builds the hierarchy and restores the
 * stored view. Errors of single layers are gathered as text and other exceptions are held back, so
 * that the final steps of OpenEx run before either is thrown. ReadConfig saves the viewer's
 * properties before a project overrides them, and Close puts them back.
 */
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/password_list.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/project/hierarchy.h"
#include "viewer/project/ini_project.h"
#include "viewer/project/member_config.h"
#include "viewer/viewer.h"

namespace {

// Coordinate systems with a code up to and including this one are stored by code, those above it
// by their WKT text.
constexpr int32_t kLastRegistryCode = 6999999;
constexpr char kProjectExtension[] = ".qzrgp";
constexpr char kHierarchySection[] = "Halvorix Hierarchy";

// Replaces only the first %s and interprets no other format sign; a format without %s comes back
// unchanged and the text is dropped.
std::string WithFirstText(const std::string& _format, const std::string& _text) {
  const size_t at = _format.find("%s");
  if (at == std::string::npos) return _format;
  return _format.substr(0, at) + _text + _format.substr(at + 2);
}

// The first run of decimal digits of a line as a number (0 when none); whether there was one.
bool IsDigit(char _c) { return _c >= '0' && _c <= '9'; }

std::pair<uint64_t, bool> LineNumber(const std::string& _line) {
  const auto first = std::find_if(_line.begin(), _line.end(), IsDigit);
  if (first == _line.end()) return {0, false};
  uint64_t value = 0;
  // Capped at each digit, so a long run of digits cannot overflow: 4294967296 yields 4294967295.
  for (auto it = first; it != _line.end() && IsDigit(*it); ++it)
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*it - '0'), UINT32_MAX);
  return {value, true};
}

// Orders by number, so that a line with 2 comes before one with 10, which a text comparison would
// reverse. A line without digits counts as 0 against a numbered one; two such lines are compared
// as upper-case text.
bool HierarchyLineBefore(const std::string& _a, const std::string& _b) {
  const auto [a, aHas] = LineNumber(_a);
  const auto [b, bHas] = LineNumber(_b);
  if (!aHas && !bHas) return foundation::UnicodeUpperCase(_a) < foundation::UnicodeUpperCase(_b);
  return a < b;
}

}  // namespace

void TGIS_Viewer::Open(const std::string& _path, bool _strict) {
  // An empty path leaves the open project in place and only clears the modified flag.
  if (_path.empty()) {
    FIsModified = false;
    return;
  }
  try {
    // Built before OpenEx closes anything, so a project that fails to load here leaves the current
    // one open. It stays null for other extensions, which makes OpenEx treat the path as a single
    // layer.
    std::unique_ptr<TGIS_IniProject> project;
    if (foundation::SameTextAscii(GisExtractExt(_path), kProjectExtension))
      project = std::make_unique<TGIS_IniProject>(_path);
    OpenEx(std::move(project), _path, _strict);
  } catch (...) {
    FIsModified = false;
    throw;
  }
  FIsModified = false;
}

void TGIS_Viewer::OpenEx(std::unique_ptr<TGIS_IniProject> _project, const std::string& _path,
                         bool _strict) {
  std::string errors;
  bool busy = false;
  std::exception_ptr failure;
  try {
    Close();
    // Taken after Close has restored the earlier colour and before ReadConfig applies the
    // project's own.
    oldColor = FColor;
    if (!_path.empty()) {
      if (OnProjectOpen) OnProjectOpen(this);
      FIsModified = false;
      if (_project) {
        // Has to be set before ReadConfig, which does nothing without a project.
        FProjectFile = std::move(_project);
        BusyPrepare(this, WithFirstText(GisResourceText(GIS_RS_BUSY_OPEN),
                                        GisExtractNameNoExt(_path)));
        busy = true;
        bool abort = false;
        BusyShake(this, 1, 100, abort);
        ReadConfig();
        BusyShake(this, 5, 100, abort);
        FProjectName = _path;
        Lock();
        try {
          OpenProjectLayers(_path, _strict, errors);
          AddHierarchy();
          FullExtent();
          FProjectFile->SetLayer();
          // The full extent supplies the value for each side that the project does not store.
          const TGIS_Extent full = VisibleExtent();
          SetVisibleExtent({FProjectFile->ReadFloat("VisibleExtent.XMin", full.XMin),
                            FProjectFile->ReadFloat("VisibleExtent.YMin", full.YMin),
                            FProjectFile->ReadFloat("VisibleExtent.XMax", full.XMax),
                            FProjectFile->ReadFloat("VisibleExtent.YMax", full.YMax)});
        } catch (...) {
          Unlock();
          FIsModified = false;
          throw;
        }
        Unlock();
        FIsModified = false;
      } else if (std::unique_ptr<TGIS_LayerAbstract> layer = GisCreateLayer("", _path)) {
        Add(std::move(layer));
        AddHierarchy();
        FullExtent();
      }
    }
  } catch (...) {
    // Kept instead of thrown, so that the coordinate system check and BusyRelease below still run.
    failure = std::current_exception();
  }

  // One layer without a known coordinate system is enough to reset the viewer's own, so the loop
  // stops at the first. An exception from SetCS does not replace an earlier one.
  for (const TGIS_LayerAbstract* layer : Items()) {
    if (layer->CS() && layer->CS() != GisCSUnknownCoordinateSystem()) continue;
    try {
      SetCS(nullptr);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    break;
  }
  if (busy) BusyRelease(this);
  FIsModified = false;
  // Missed layers are reported ahead of a held-back exception. Layers that did load stay in the
  // viewer.
  if (!errors.empty())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERMISSED), errors, 0);
  if (failure) std::rethrow_exception(failure);
}

std::string TGIS_Viewer::ProjectLayerConfig(int32_t _index, const std::string& _folder,
                                            const TGIS_LayerAbstract& _layer,
                                            project::MemberFolders& _folders) const {
  return project::MemberConfigName(
      _folders, _folder, GisAbsolutePath(_folder, FProjectFile->getPrjLayerConfig(_index)),
      _layer.Path());
}

void TGIS_Viewer::OpenProjectLayers(const std::string& _path, bool _strict,
                                    std::string& _errors) {
  // Stored layer paths are resolved against the project's folder; the base is empty when the
  // project is not an existing file.
  const std::string folder =
      GisFileExistsNoRaise(_path) ? GisExtractFolder(GisAbsolutePath("", _path)) : std::string();
  const int32_t count = FProjectFile->PrjLayersCount();
  // The extent is recomputed once after the loop, also when the loop fails.
  struct DeferredExtent {
    TGIS_Viewer& viewer;
    explicit DeferredExtent(TGIS_Viewer& _viewer) : viewer(_viewer) { viewer.deferExtent = true; }
    ~DeferredExtent() {
      viewer.deferExtent = false;
      // On the normal path the extent is recomputed at the end of the method; here it is done only
      // while an exception unwinds. A second exception leaving the destructor would end the
      // program.
      if (std::uncaught_exceptions() == 0) return;
      try {
        viewer.RecalcExtent();
      } catch (...) {
        // The failure under way is the one reported.
      }
    }
  } deferred(*this);
  project::MemberFolders folders;
  for (int32_t i = 1; i <= count; ++i) {
    bool abort = false;
    // The layers take the progress from 5 to 100: with four layers the first one reports 29.
    BusyShake(this, static_cast<int64_t>(std::nearbyint(i * 95.0 / count + 5)), 100, abort);
    const std::string name = FProjectFile->getPrjLayerName(i);
    const std::string stored = FProjectFile->getPrjLayerPath(i);
    std::unique_ptr<TGIS_LayerAbstract> layer;
    if (!stored.empty()) layer = GisCreateLayer(name, GisAbsolutePath(folder, stored));
    // Without _strict a layer whose path does not exist is passed over without an error text. With
    // it the layer goes on to Add, and an exception from there is added to _errors.
    if (layer && !_strict && !GisPathExists(GisAbsolutePath(folder, layer->Path())))
      layer.reset();
    bool opened = false;
    if (layer) {
      try {
        TGIS_LayerAbstract* added = Add(std::move(layer));
        // Set right after Add: if the settings fail to load later, the error is reported, but the
        // layer is in the viewer and must not be kept as unopened.
        opened = true;
        const std::string before = added->ConfigName();
        const std::string config = ProjectLayerConfig(i, folder, *added, folders);
        // A layer that looked for this very settings file as it was added does not look again.
        if (added->ConfigFileName(config) != before) added->SetConfigName(config);
        if (!foundation::SameTextAscii(before, added->ConfigName())) added->ReadConfig();
      } catch (const std::exception& e) {
        _errors += "\r\n";
        _errors += e.what();
      }
    }
    if (!opened) FProjectFile->KeepUnopenedLayer(i);
    if (abort) {
      // The entries not reached by an abort are kept too, so that they are treated like layers
      // that could not be opened.
      for (int32_t rest = i + 1; rest <= count; ++rest) FProjectFile->KeepUnopenedLayer(rest);
      break;
    }
  }
  // Switched off by hand, because the guard does so only when the method ends, after RecalcExtent.
  deferExtent = false;
  RecalcExtent();
}

void TGIS_Viewer::Close() {
  if (OnProjectClose) OnProjectClose(this);
  if (FEditor) FEditor->EndEdit();
  if (oldColor != kNoColor) SetColor(oldColor);
  if (!FItems.empty()) GisPasswordList().Clear();
  if (!uponDestroy) FHierarchy->ClearGroups();
  while (!FItems.empty()) {
    // Read anew on each pass, since TakeFromList shortens the list. The handler gets the layer
    // while it is still listed, and reset() then destroys it.
    TGIS_LayerAbstract* layer = FItems.back().get();
    if (OnLayerDelete) OnLayerDelete(this, layer);
    TakeFromList(layer).reset();
  }
  FProjectName.clear();
  FProjectFile.reset();
  FZoom = kNoViewZoom;
  // Marked is set by ReadConfig and cleared here, so a set of saved properties is restored only
  // once.
  if (oldProperties.Marked) {
    SetColor(oldProperties.Color);
    SetIncrementalPaint(oldProperties.IncrementalPaint);
    FCodePage = oldProperties.CodePage;
    SetOutCodePage(oldProperties.OutCodePage);
    oldProperties.Marked = false;
  }
  if (uponDestroy) return;
  Update();
  SetCS(nullptr);
}

void TGIS_Viewer::ReadConfig() {
  if (!FProjectFile) return;
  TGIS_IniProject& ini = *FProjectFile;
  ini.SetLayer();
  // Has to precede the reads below, which overwrite these values.
  oldProperties = {true, FColor, FIncrementalPaint, FCodePage, FOutCodePage};
  FCodePage = ini.ReadInteger("CodePage", GisSystemCodePage());
  ini.SetGisCodePage(static_cast<uint32_t>(FOutCodePage));
  ini.SetSysCodePage(static_cast<uint32_t>(GisSystemCodePage()));
  SetColor(ini.ReadColor("BackgroundColor", FColor));
  SetIncrementalPaint(ini.ReadBoolean("IncrementalPaint", FIncrementalPaint));
  // Without a coordinate system in the project the viewer keeps the one it has.
  if (TGIS_CSCoordinateSystem* cs = ProjectCS()) FCS = cs;
}

TGIS_CSCoordinateSystem* TGIS_Viewer::ProjectCS() const {
  if (!FProjectFile) return nullptr;
  TGIS_IniProject& ini = *FProjectFile;
  ini.SetLayer();
  const int32_t epsg = ini.ReadInteger("CS.EPSG", 0);
  const std::string wkt = ini.ReadString("CS.WKT", "");
  // Null means that the project names no coordinate system, as opposed to naming one that cannot
  // be resolved, which gives the unknown system.
  if (epsg <= 0 && wkt.empty()) return nullptr;
  TGIS_CSCoordinateSystem* cs =
      epsg > 0 ? TGIS_CSFactory::ByEPSG(epsg) : GisCSUnknownCoordinateSystem();
  // The code takes precedence; the WKT text is tried only when the code is absent or does not
  // resolve.
  if (!cs || cs->EPSG() <= 0) {
    // Stored texts never reach the network.
    cs = TGIS_CSFactory::ByWKTFromFile(wkt);
    if (!cs) cs = GisCSUnknownCoordinateSystem();
  }
  return cs;
}

void TGIS_Viewer::WriteConfig() {
  if (!FProjectFile) return;
  if (FCodePage == 0) FCodePage = GisSystemCodePage();
  if (FOutCodePage == 0) SetOutCodePage(GisSystemCodePage());
  TGIS_IniProject& ini = *FProjectFile;
  ini.SetLayer();
  ini.WriteColor("BackgroundColor", FColor, 0xFFFFFF);
  ini.WriteBoolean("IncrementalPaint", FIncrementalPaint, true);
  ini.WriteInteger("CodePage", FCodePage, 0);
  // A viewer with none of the project's layers to show (their files may only be out of reach)
  // has no view of its own: the one the project holds stays for when they are back. Layers
  // the project does not keep (drawn by the application) place no view.
  const std::vector<TGIS_LayerAbstract*> layers = Items();
  if (!IsEmpty() && std::any_of(layers.begin(), layers.end(), [](const TGIS_LayerAbstract* _l) {
        return _l->IsPersistent();
      })) {
    const TGIS_Extent visible = VisibleExtent();
    ini.WriteFloat("VisibleExtent.XMin", visible.XMin, 0);
    ini.WriteFloat("VisibleExtent.XMax", visible.XMax, 0);
    ini.WriteFloat("VisibleExtent.YMin", visible.YMin, 0);
    ini.WriteFloat("VisibleExtent.YMax", visible.YMax, 0);
  }
  const int32_t epsg = FCS->EPSG();
  // The form not used is blanked: ProjectCS looks at the code first, so a code left from an
  // earlier save would win over the new text.
  if (epsg > kLastRegistryCode) {
    ini.WriteInteger("CS.EPSG", 0, 0);
    ini.WriteString("CS.WKT", FCS->FullWKT(), "");
  } else {
    ini.WriteInteger("CS.EPSG", epsg, 0);
    ini.WriteString("CS.WKT", "", "");
  }
}

void TGIS_Viewer::RereadConfig() {
  if (FProjectFile) ReadConfig();
  // Layers are reread from the last to the first, also when no project is open.
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) (*it)->RereadConfig();
}

void TGIS_Viewer::AddHierarchy() {
  FHierarchy->ClearGroups();
  std::vector<std::string> lines;
  if (FProjectFile) FProjectFile->IniObj().ReadSectionValues(kHierarchySection, lines);
  // Stable, so lines with the same number keep their stored order.
  std::stable_sort(lines.begin(), lines.end(), HierarchyLineBefore);
  FHierarchy->ParseHierarchy(lines);
  // Follows the parsing, so that it can tell which layers the stored lines left out.
  FHierarchy->AddOtherLayers();
  FHierarchy->SetIsModified(false);
}
