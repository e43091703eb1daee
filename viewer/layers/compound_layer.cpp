/*
 * Makes a group of owned member layers behave as one layer. Add ties a member to the viewer and to
 * this parent, opens it and takes it over; painting, labels, charts and reverting are then handed
 * to the members. The group's extents are not stored data but the union of the members' projected
 * extents, so they must be recalculated when members change.
 */
#include "viewer/layers/compound_layer.h"

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"
#include "styling/params_section.h"
#include "viewer/viewer.h"

TGIS_CompoundLayerAbstract::TGIS_CompoundLayerAbstract() {
  SetUpParams(std::make_unique<TGIS_ParamsSection>());
  // Made at construction because LayersCount, Get and Add use the list without testing it for
  // null.
  FSubLayers = std::make_unique<SubLayerList>();
  FIsModified = false;
}

void TGIS_CompoundLayerAbstract::SetUp() {
  TGIS_LayerAbstract::SetUp();
  FFileInfo = "Generic Compound Layer";
}

void TGIS_CompoundLayerAbstract::AfterSetUp() {
  TGIS_LayerAbstract::AfterSetUp();
  // Set after the base step so that this value is the one that stands.
  View3D.Mode = gis3DLayerTypeOff;
}

void TGIS_CompoundLayerAbstract::SetViewer(TGIS_Viewer* _value) {
  TGIS_LayerAbstract::SetViewer(_value);
  // Members added later get the viewer in Add; this keeps those already present in step with the
  // group.
  ForEachMember([&](TGIS_LayerAbstract& _member) { _member.SetViewer(_value); });
}

std::string TGIS_CompoundLayerAbstract::FileCopyrights() const {
  std::string text;
  ForEachMember([&](TGIS_LayerAbstract& _member) { GisAppendFileCopyright(text, _member); });
  return text;
}

TGIS_LayerAbstract* TGIS_CompoundLayerAbstract::Layer(int _index) const {
  // An index out of range, such as -1 or LayersCount(), answers null instead of raising.
  if (_index < 0 || _index >= LayersCount()) return nullptr;
  return (*FSubLayers)[static_cast<std::size_t>(_index)].get();
}

int TGIS_CompoundLayerAbstract::LayersCount() const {
  return static_cast<int>(FSubLayers->size());
}

void TGIS_CompoundLayerAbstract::Add(std::unique_ptr<TGIS_LayerAbstract>& _layer) {
  if (!_layer) return;
  TGIS_LayerAbstract& layer = *_layer;
  // Viewer and parent are set before Open, so the member is already tied to them while it opens.
  layer.SetViewer(FViewer);
  layer.SetParentLayer(this);
  if (!layer.IsOpened()) layer.Open();
  if (layer.Caption().empty()) layer.SetCaption(layer.Name());
  // Tested before the move below: a layer refused for its name stays in the caller's pointer,
  // which is emptied only on success.
  if (Get(layer.Name()))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYEREXIST), layer.Name(), 0);
  FSubLayers->push_back(std::move(_layer));
  RecalcExtent();
  layer.ReadConfig();
  // Adding a member that is not persistent does not mark the group as modified.
  if (layer.IsPersistent()) FIsModified = true;
}

TGIS_LayerAbstract* TGIS_CompoundLayerAbstract::Get(const std::string& _name) const {
  for (const auto& member : *FSubLayers)
    if (member && foundation::SameTextAscii(member->Name(), _name)) return member.get();
  return nullptr;
}

void TGIS_CompoundLayerAbstract::Paint() {
  // A handler replaces the drawing altogether; it has to call Draw itself if the members are to
  // appear.
  if (OnPaintLayer) OnPaintLayer(FViewer, this);
  else Draw();
}

bool TGIS_CompoundLayerAbstract::Draw() {
  // False means there was no usable view to draw on. A draw cut short by the hourglass still
  // answers true.
  if (!FViewer || FViewer->Zoom() <= 0 || FViewer->IsEmpty()) return false;
  if (!FSubLayers) return true;
  for (const auto& entry : *FSubLayers) {
    TGIS_LayerAbstract& member = *entry;
    const bool drawable = member.Active() && !GisIsEmptyExtent(member.ProjectedExtent()) &&
                          GisExtentsOverlap(member.ProjectedExtent(), FViewer->VisibleExtent());
    if (!drawable) {
      // A member out of view or switched off is put to sleep when its mode allows, as it is not
      // needed for this draw.
      if (member.DormantMode() != gisLayerDormantOff) member.Dormant();
    } else if (!FViewer->InIncrementalPaint() || member.IncrementalPaint()) {
      const int32_t handle = FViewer->LockTransparent(member.Transparency(), member.Addition());
      // Everything is caught here so that UnlockTransparent below runs for each handle taken, also
      // after a failure.
      try {
        member.Paint();
        if (!member.LabelsOnTop()) {
          member.PaintChart();
          member.PaintLabel();
        }
      } catch (...) {
        // A member that fails leaves the others to draw.
      }
      FViewer->UnlockTransparent(handle);
    }
    if (FViewer->HourglassShake()) break;
  }
  return true;
}

void TGIS_CompoundLayerAbstract::DrawEditingPoints() {
  ForEachMember([](TGIS_LayerAbstract& _member) { _member.DrawEditingPoints(); });
}

void TGIS_CompoundLayerAbstract::PaintLabel() {
  ForEachMember([](TGIS_LayerAbstract& _member) { _member.PaintLabel(); });
}

void TGIS_CompoundLayerAbstract::PaintChart() {
  ForEachMember([](TGIS_LayerAbstract& _member) { _member.PaintChart(); });
}

bool TGIS_CompoundLayerAbstract::DrawLabel() {
  bool last = false;
  // Each member overwrites the answer, so the result is that of the last one visited, and false
  // for an empty group.
  ForEachMember([&](TGIS_LayerAbstract& _member) { last = _member.DrawLabel(); });
  return last;
}

bool TGIS_CompoundLayerAbstract::DrawChart() {
  bool last = false;
  ForEachMember([&](TGIS_LayerAbstract& _member) { last = _member.DrawChart(); });
  return last;
}

void TGIS_CompoundLayerAbstract::RevertAll() {
  ForEachMember([](TGIS_LayerAbstract& _member) { _member.RevertAll(); });
}

TGIS_Extent TGIS_CompoundLayerAbstract::MembersExtent() const {
  TGIS_Extent result = GisMakeEmptyExtent();
  ForEachMember([&](TGIS_LayerAbstract& _member) {
    // Each member is refreshed first so that the union does not use a stale extent. Spans of 0 to
    // 10 and 5 to 20 give 0 to 20; empty members are left out.
    _member.RecalcProjectedExtent();
    if (!GisIsEmptyExtent(_member.ProjectedExtent()))
      result = GisExtentUnion(result, _member.ProjectedExtent());
  });
  return result;
}

// Takes the members' projected extents as well, so the group's own extent and its projected extent
// come from the same calculation.
void TGIS_CompoundLayerAbstract::RecalcExtent() { FExtent = MembersExtent(); }

void TGIS_CompoundLayerAbstract::RecalcProjectedExtent() { FProjectedExtent = MembersExtent(); }
