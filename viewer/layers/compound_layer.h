#pragma once

#include <string>

#include "viewer/layers/layer_abstract.h"

// One layer made of member layers that it keeps in its SubLayers list (owned) and draws, saves
// and measures together. The viewer reaches a member by the compound layer's name, "." and the
// member's name.
class TGIS_CompoundLayerAbstract : public TGIS_LayerAbstract {
 public:
  TGIS_CompoundLayerAbstract();

  void SetUp() override;
  void AfterSetUp() override;
  // The layer's own viewer, then the same for every member.
  void SetViewer(TGIS_Viewer* _value) override;
  // The active members' copyrights, one line each: "caption: text".
  std::string FileCopyrights() const override;

  // The member at the index; null below 0 or at or past the count.
  TGIS_LayerAbstract* Layer(int _index) const;
  int LayersCount() const;
  // Takes the member over, opens it and reads its settings. A member whose name is taken
  // raises "0080 ..." and stays the caller's (opened, with viewer and parent set).
  void Add(std::unique_ptr<TGIS_LayerAbstract>& _layer);
  // The first member of that name, letter case ignored; null when none.
  TGIS_LayerAbstract* Get(const std::string& _name) const;

  void Paint() override;
  // The active members that meet the visible extent, bottom first, each under its own
  // transparency; a member's failure is swallowed. Nothing without a positive zoom or when the
  // viewer is empty.
  bool Draw() override;
  void DrawEditingPoints() override;
  void PaintLabel() override;
  void PaintChart() override;
  bool DrawLabel() override;
  bool DrawChart() override;
  void RevertAll() override;
  // The union of the members' non-empty projected extents.
  void RecalcExtent() override;
  void RecalcProjectedExtent() override;

 private:
  template <typename Call>
  void ForEachMember(Call _call) const {
    if (!FSubLayers) return;
    for (const auto& member : *FSubLayers)
      if (member) _call(*member);
  }
  TGIS_Extent MembersExtent() const;
};
