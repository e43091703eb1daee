/*
 * Shows the layers listed in a project file as one layer. SetUp runs LoadProject, which opens the
 * file, creates layers for the listed paths and passes them to Add; Add refuses recursion, names
 * and opens the layer, takes ownership and reads its settings. Drawing, labels, extents and hit
 * tests are then passed on to the members. The project file object keeps a current section, so
 * SetLayer comes before reads, and pendingSectionKey carries the section name from LoadProject to
 * Add.
 */
#include "viewer/layers/layer_project.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "crs/coordinate_system.h"
#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/name_value_lines.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/sql_connection.h"
#include "foundation/text_utils.h"
#include "styling/params_list.h"
#include "styling/params_section.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/layer_list_drawing.h"
#include "viewer/layers/member_locate.h"
#include "viewer/project/ini_project.h"
#include "viewer/project/member_config.h"
#include "viewer/viewer.h"

namespace {

constexpr char kProjectExtension[] = ".qzrgp";
constexpr char kHierarchySection[] = "Halvorix Hierarchy";
// The registry's operation bits 1, 2 and 4.
constexpr TGIS_RegisteredOperations kProjectOperations = 22;

// A path with links, "." and ".." resolved, so that two spellings of one file compare equal.
std::string Canonical(const std::string& _path) {
  if (_path.empty()) return _path;
  std::error_code ec;
  // weakly_canonical accepts a path whose last parts do not exist; if it still fails, the text is
  // compared as it stands.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(_path, ec);
  return ec ? _path : resolved.string();
}

EGIS_Exception AlreadyExists(const std::string& _what) {
  return EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYEREXIST), _what, 0);
}

}  // namespace

TGIS_LayerProject::TGIS_LayerProject() {
  SetUpParams(std::make_unique<TGIS_ParamsSection>());
  FSubType = FSubType | TGIS_LayerSubTypeSet::FromBits(GIS_LAYER_SUBTYPE_PERSISTENT);
  FIsModified = false;
}

// Members go before the project file they were read from.
TGIS_LayerProject::~TGIS_LayerProject() { FItems.clear(); }

std::string TGIS_LayerProject::FileCopyrights() const {
  std::string text;
  for (const auto& member : FItems) GisAppendFileCopyright(text, *member);
  return text;
}

std::vector<TGIS_LayerAbstract*> TGIS_LayerProject::MemberLayers() const {
  std::vector<TGIS_LayerAbstract*> members;
  for (const auto& member : FItems) members.push_back(member.get());
  return members;
}

// Loading.

void TGIS_LayerProject::SetUp() {
  TGIS_LayerAbstract::SetUp();
  FFileInfo = "Generic Project Layer";
  // When this throws, the members that did load stay in FItems.
  LoadProject();
}

void TGIS_LayerProject::ReadConfig() {
  // The layer's own settings (caption, activity, transparency) live where any layer's do; the
  // member project adds its code page and coordinate system.
  TGIS_LayerAbstract::ReadConfig();
  if (!FProjectFile) return;
  // Add leaves the file on a member's section, so the project's own section is selected again
  // before its keys are read.
  FProjectFile->SetLayer();
  SetCodePage(FProjectFile->ReadInteger("CodePage", GisSystemCodePage()));
  FProjectFile->SetGisCodePage(static_cast<uint32_t>(OutCodePage()));
  FProjectFile->SetSysCodePage(static_cast<uint32_t>(GisSystemCodePage()));
  ReadConfigCS(*FProjectFile);
}

void TGIS_LayerProject::RereadConfig() {
  if (FProjectFile) ReadConfig();
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) (*it)->RereadConfig();
}

// Collects the messages of members that fail and goes on with the rest, throwing one exception at
// the end. A failure outside the member step is passed on unchanged if nothing was collected;
// otherwise its text joins the list.
void TGIS_LayerProject::LoadProject() {
  if (FPath.empty()) return;
  std::string errors;
  bool locked = false;
  try {
    if (foundation::SameTextAscii(GisExtractExt(FPath), kProjectExtension)) {
      FProjectFile = std::make_unique<TGIS_IniProject>(FPath);
      // Comes before the members, since Add looks at the project's coordinate system to decide
      // whether the first member supplies it.
      ReadConfig();
    }
    FIsModified = false;
    const std::string folder = GisExtractFolder(GisAbsolutePath("", FPath));
    const int32_t count = FProjectFile ? FProjectFile->PrjLayersCount() : 0;
    project::MemberFolders folders;
    for (int32_t i = 1; i <= count; ++i) {
      const std::string name = FProjectFile->getPrjLayerName(i);
      const std::string stored = FProjectFile->getPrjLayerPath(i);
      if (stored.empty()) continue;
      // Web addresses get no layer from the registry: they are never fetched from a project.
      std::unique_ptr<TGIS_LayerAbstract> layer =
          GisCreateLayer(name, GisAbsolutePath(folder, stored));
      if (!layer || !GisPathExists(GisAbsolutePath(folder, layer->Path()))) continue;
      // Set ahead of Add, because Add renames the layer while the file knows it under the listed
      // name or, without one, the file name.
      pendingSectionKey = name.empty() ? GisExtractName(stored) : name;
      TGIS_LayerAbstract* added = layer.get();
      try {
        Add(layer);
      } catch (const std::exception& e) {
        errors += "\r\n";
        errors += e.what();
        // The refused layer is in the local pointer and is freed as this pass ends.
        continue;
      }
      const std::string before = added->ConfigName();
      added->SetConfigName(project::MemberConfigName(
          folders, folder, GisAbsolutePath(folder, FProjectFile->getPrjLayerConfig(i)),
          added->Path()));
      // Add has already read the settings under the earlier config name; a second read is needed
      // only when the name differs beyond letter case.
      if (!foundation::SameTextAscii(before, added->ConfigName())) added->ReadConfig();
    }
    FHierarchy.clear();
    if (FProjectFile) FProjectFile->IniObj().ReadSectionValues(kHierarchySection, FHierarchy);
    if (FProjectFile) {
      Lock();
      locked = true;
      FProjectFile->SetLayer();
      // Add has computed this from the members; it fills in for bounds the file does not give.
      const TGIS_Extent present = FExtent;
      SetExtent({FProjectFile->ReadFloat("VisibleExtent.XMin", present.XMin),
                 FProjectFile->ReadFloat("VisibleExtent.YMin", present.YMin),
                 FProjectFile->ReadFloat("VisibleExtent.XMax", present.XMax),
                 FProjectFile->ReadFloat("VisibleExtent.YMax", present.YMax)});
      // Cleared first, so that an exception from Unlock does not make the handler unlock a second
      // time.
      locked = false;
      Unlock();
    }
    // Add marks the project as changed for persistent members, but loading them is no change.
    FIsModified = false;
    // One member without a known coordinate system is enough to make the project's unknown too,
    // even if the first member had supplied one.
    for (const auto& member : FItems) {
      if (member->CS() && member->CS() != GisCSUnknownCoordinateSystem()) continue;
      SetCS(GisCSUnknownCoordinateSystem());
      break;
    }
  } catch (const std::exception& e) {
    if (locked) Unlock();
    FIsModified = false;
    if (errors.empty()) throw;
    errors += "\r\n";
    errors += e.what();
  }
  FIsModified = false;
  if (!errors.empty())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERMISSED), errors, 0);
}

// Members.

void TGIS_LayerProject::RefuseRecursion(const TGIS_LayerAbstract& _layer) const {
  // A layer without a path (made in memory) names no file that could repeat.
  const std::string path = Canonical(_layer.Path());
  if (!path.empty() && FViewer && Canonical(FViewer->ProjectName()) == path)
    throw AlreadyExists(_layer.Path());
  // This layer counts as 1, so a chain of 16 projects may still take a member and one of 17 may
  // not. The depth is tested ahead of the path and so also holds for layers without a path.
  int depth = 0;
  for (const TGIS_LayerAbstract* ancestor = this; ancestor; ancestor = ancestor->ParentLayer()) {
    // A chain of projects listing each other ends here, long before the stack would.
    if (++depth > kMaxNesting) throw AlreadyExists(_layer.Path());
    if (!path.empty() && Canonical(ancestor->Path()) == path) throw AlreadyExists(_layer.Path());
  }
}

// In a project layer named city, a second and a third member called roads become "city.roads [1]"
// and "city.roads [2]". Get ignores letter case, so Roads and roads collide as well.
std::string TGIS_LayerProject::MemberName(const TGIS_LayerAbstract& _layer) const {
  std::string derived = _layer.Name();
  if (derived.empty()) {
    const std::string& path = _layer.Path();
    if (GisFileExistsNoRaise(path)) {
      derived = GisExtractNameNoExt(path);
    } else {
      // A connection text names its layer.
      std::vector<std::string> values;
      GisSqlStorageKind(path, values);
      derived = foundation::ValueOfName(values, "Layer");
      // The cut name serves only if cutting changed something; otherwise the default name is used,
      // not the whole connection text.
      if (derived.empty() && GisExtractNameNoExt(path) != path) derived = GisExtractNameNoExt(path);
    }
    if (derived.empty()) derived = GisResourceText(GIS_RS_GENERAL_DEFAULT_LAYERNAME);
  }
  std::string candidate = derived;
  for (int n = 1; Get(FName + "." + candidate); ++n)
    candidate = derived + " [" + std::to_string(n) + "]";
  return FName + "." + candidate;
}

// Until the push, a failure leaves the layer in the caller's pointer; after it, the catch block
// moves it back, so the caller owns the layer after an exception in either case.
void TGIS_LayerProject::Add(std::unique_ptr<TGIS_LayerAbstract>& _layer) {
  if (!_layer) return;
  TGIS_LayerAbstract& layer = *_layer;
  layer.SetViewer(FViewer);
  layer.SetParentLayer(this);
  // Taken before SetName changes the name, and cleared before the refusals below, so a refused
  // member does not pass its key to the next one.
  std::string sectionKey = pendingSectionKey.empty() ? layer.Name() : pendingSectionKey;
  pendingSectionKey.clear();
  RefuseRecursion(layer);
  if (sectionKey.empty()) sectionKey = GisExtractName(layer.Path());
  layer.SetName(MemberName(layer));
  if (FViewer && FViewer->OnLayerAdd) FViewer->OnLayerAdd(this, &layer);
  if (!layer.IsOpened()) layer.Open();
  if (layer.Caption().empty()) layer.SetCaption(layer.Name());
  // Checked here as well because the handler and Open run after MemberName chose a free name and
  // may have set another. The layer is not in FItems yet, so it cannot find itself.
  if (Get(layer.Name())) throw AlreadyExists(layer.Name());
  // The caller's pointer is null from here on; the reference stays good, as the layer object
  // itself does not move.
  FItems.push_back(std::move(_layer));
  try {
    if (FProjectFile && layer.IsPersistent()) {
      FProjectFile->SetLayer(sectionKey);
      if (FProjectFile->SetSection(0)) layer.ReadConfigCS(*FProjectFile);
    }
    // The size is tested after the push, so 1 means that this is the first member.
    if (CS() == GisCSUnknownCoordinateSystem() && FItems.size() == 1 && layer.CS())
      SetCS(layer.CS());
    RecalcExtent();
    // The layer's own settings are read first, then the keys and parameter sections the project
    // file holds for it.
    layer.ReadConfig();
    if (FProjectFile) {
      FProjectFile->SetLayer(sectionKey);
      if (FProjectFile->SetSection(0)) {
        layer.ReadConfigKeys(*FProjectFile);
        layer.ParamsList().LoadFromIni(*FProjectFile);
      }
    }
  } catch (...) {
    // The member goes back to the caller, who frees it.
    _layer = std::move(FItems.back());
    FItems.pop_back();
    throw;
  }
  if (layer.IsPersistent()) FIsModified = true;
}

// Matches letter case exactly, unlike Get, and expects the full name with the project's prefix.
void TGIS_LayerProject::Delete(const std::string& _name) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it) {
    if ((*it)->Name() != _name) continue;
    // The handler is told while the member still exists; the erase below frees it.
    if (FViewer && FViewer->OnLayerDelete) FViewer->OnLayerDelete(this, it->get());
    if ((*it)->IsPersistent()) FIsModified = true;
    FItems.erase(it);
    return;
  }
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERNOEXIST), _name, 0);
}

TGIS_LayerAbstract* TGIS_LayerProject::Get(const std::string& _name) const {
  for (const auto& member : FItems)
    if (foundation::SameTextAscii(member->Name(), _name)) return member.get();
  return nullptr;
}

TGIS_LayerAbstract* TGIS_LayerProject::Get(const TGIS_LayerAbstract* _layer) const {
  for (const auto& member : FItems) {
    if (member.get() == _layer) return member.get();
    if (const auto* nested = dynamic_cast<const TGIS_LayerProject*>(member.get()))
      if (TGIS_LayerAbstract* found = nested->Get(_layer)) return found;
  }
  return nullptr;
}

TGIS_Shape* TGIS_LayerProject::LocateEx(const TGIS_Point& _ptg, double _prec, int64_t,
                                        double& _dist, int32_t& _part, TGIS_Point& _proj,
                                        bool _visible) {
  // Layers that hold no shapes answer nothing through the layer base.
  return layers::LocateInMembers(
      MemberLayers(), [](TGIS_LayerAbstract&) { return true; }, _ptg, _prec, _visible, _dist,
      _part, _proj);
}

// Drawing.

void TGIS_LayerProject::SetViewer(TGIS_Viewer* _value) {
  // A nested project passes the viewer on to its own members in the same way; members added later
  // get it in Add.
  TGIS_LayerAbstract::SetViewer(_value);
  for (const auto& member : FItems) member->SetViewer(_value);
}

void TGIS_LayerProject::Paint() {
  if (!FViewer || FViewer->Zoom() == 0) return;
  if (OnPaintLayer) OnPaintLayer(FViewer, this);
  else Draw();
}

bool TGIS_LayerProject::Draw() {
  if (!FViewer || FViewer->Zoom() <= 0 || FViewer->IsEmpty()) return false;
  // Keeps the sections of this style that fit the present scale or zoom; without a visible one
  // among them the members are not drawn at all.
  PrepareParamsCache("");
  bool anyVisible = false;
  for (const auto& entry : ParamsCache()) anyVisible = anyVisible || entry.first->Visible();
  if (!anyVisible) return false;
  DrawMembers();
  return true;
}

void TGIS_LayerProject::DrawMembers() {

  TGIS_LayerListDrawing drawing(*FViewer, FItems);
  // Only the top part over a bitmap of the rest: the lower members' labels on top first.
  if (FViewer->DrawMode() == gisDrawTop && FViewer->DeviceOld() == gisDeviceDC &&
      !drawing.ChartsAndLabelsOnTop(0, drawing.First() - 1, false))
    return;

  // Outside the viewer's own draw the members' charts and labels get a cache for this draw.
  const bool cacheInUse = FViewer->ChartLabelCache() != 0;
  const int32_t ownCache = cacheInUse ? 0 : FViewer->PrepareCache();
  if (!cacheInUse) FViewer->SetChartLabelCache(ownCache);
  const bool completed = drawing.MainPass();
  // Undone even when the pass was cut short, so the viewer does not keep a cache number that
  // belonged to this draw.
  if (!cacheInUse) {
    FViewer->PostCache(ownCache);
    FViewer->SetChartLabelCache(0);
  }
  const bool cached = cacheInUse || ownCache != 0;
  // Past this point a cache is in use only in gisDrawTop.
  if (!completed || FViewer->InIncrementalPaint() || (cached && FViewer->DrawMode() != gisDrawTop))
    return;
  // The range drawn reaches the top: the shape being edited shows its marks over it.
  if (FViewer->DrawMode() != gisDrawAllExceptTop) FViewer->DrawEditedShape();
  // Labels on top of every member, unless a cache composes them already.
  if (cached) return;
  drawing.ChartsAndLabelsOnTop(drawing.First(), drawing.Last(), true);
}

// The first member that fails ends the loop, so later ones are not called, and the exception names
// the project layer, not the member. The codes 1, 2 and 3 tell editing points, labels and charts
// apart.
template <typename Call>
void TGIS_LayerProject::ForEachMemberReporting(int _code, Call _call) {
  if (!FViewer || FViewer->Zoom() <= 0) return;
  for (const auto& member : FItems) {
    try {
      _call(*member);
    } catch (const std::exception& e) {
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERBADFORMAT) + "; " + e.what(), FName,
                           _code);
    }
  }
}

void TGIS_LayerProject::DrawEditingPoints() {
  ForEachMemberReporting(1, [](TGIS_LayerAbstract& _member) { _member.DrawEditingPoints(); });
}

// Gives the last member's answer, not a combined one, and false without members or a viewer.
bool TGIS_LayerProject::DrawLabel() {
  bool last = false;
  ForEachMemberReporting(2, [&](TGIS_LayerAbstract& _member) { last = _member.DrawLabel(); });
  return last;
}

bool TGIS_LayerProject::DrawChart() {
  bool last = false;
  ForEachMemberReporting(3, [&](TGIS_LayerAbstract& _member) { last = _member.DrawChart(); });
  return last;
}

// Not wrapped like DrawLabel: a member's exception goes up unchanged.
void TGIS_LayerProject::PaintLabel() {
  if (!FViewer || FViewer->Zoom() <= 0) return;
  for (const auto& member : FItems) member->PaintLabel();
}

void TGIS_LayerProject::PaintChart() {
  if (!FViewer || FViewer->Zoom() <= 0) return;
  for (const auto& member : FItems) member->PaintChart();
}

void TGIS_LayerProject::RevertAll() {
  for (const auto& member : FItems) member->RevertAll();
}

// Members bring their projected extents up to date first, so the union is in map coordinates;
// empty extents are left out so that they do not stretch it.
TGIS_Extent TGIS_LayerProject::MembersExtent() const {
  TGIS_Extent result = GisMakeEmptyExtent();
  for (const auto& member : FItems) {
    member->RecalcProjectedExtent();
    if (!GisIsEmptyExtent(member->ProjectedExtent()))
      result = GisExtentUnion(result, member->ProjectedExtent());
  }
  return result;
}

void TGIS_LayerProject::RecalcExtent() { FExtent = MembersExtent(); }

// Replaces the base conversion: the members' extents are projected already, and projecting FExtent
// again would do it twice.
void TGIS_LayerProject::RecalcProjectedExtent() { FProjectedExtent = MembersExtent(); }

void RegisterProjectLayer() {
  static std::once_flag once;
  // If RegisterLayer throws, call_once does not count the call as done and the next one tries
  // again.
  std::call_once(once, [] {
    RegisterLayer("ZQ-QZRGP", "Generic Project Layer",
                  [] { return std::make_unique<TGIS_LayerProject>(); }, kProjectExtension,
                  gisRegisteredLayerTypeProject, gisRegisteredFormatTypeLocal, kProjectOperations,
                  true);
  });
}
