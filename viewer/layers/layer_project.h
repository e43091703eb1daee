#pragma once

#include <memory>
#include <string>
#include <vector>

#include "viewer/layers/layer_abstract.h"

class TGIS_IniProject;

// A whole project file (".qzrgp") shown as one layer of a viewer: it creates each layer its
// sections list through the registry, keeps them as members (owned, index 0 drawn first) and
// draws them as the viewer would. A member's name is the project layer's name, "." and its own.
// Persistent but not exportable, so it is read-only.
class TGIS_LayerProject : public TGIS_LayerAbstract {
 public:
  // Projects nest through their members; deeper nesting than this is refused.
  static constexpr int kMaxNesting = 16;

  TGIS_LayerProject();
  ~TGIS_LayerProject() override;

  const std::vector<std::unique_ptr<TGIS_LayerAbstract>>& Items() const { return FItems; }
  const std::vector<std::string>& Hierarchy() const { return FHierarchy; }
  // The active members' copyrights, one line each: "caption: text".
  std::string FileCopyrights() const override;

  // Loads the members. Members that fail are collected and loading ends with "0083 ..." that
  // lists their messages; missing member files are skipped silently.
  void SetUp() override;
  void ReadConfig() override;
  void RereadConfig() override;

  // Takes the member over. A member that names this project or an enclosing one, nests too
  // deep, or whose name is taken raises "0080 ..." and stays the caller's.
  void Add(std::unique_ptr<TGIS_LayerAbstract>& _layer);
  // Frees the member of exactly that name; "0081 ..." when there is none.
  void Delete(const std::string& _name);
  // The first member of that name, letter case ignored; null when none.
  TGIS_LayerAbstract* Get(const std::string& _name) const;
  // The member that is `_layer`, searched depth first through nested projects; null when none.
  TGIS_LayerAbstract* Get(const TGIS_LayerAbstract* _layer) const;

  // The nearest shape among the active members, the last asked first; on equal distance the
  // member lower in the list wins. `_dist`, `_part` and `_proj` are left as passed.
  TGIS_Shape* LocateEx(const TGIS_Point& _ptg, double _prec, int64_t _uid, double& _dist,
                       int32_t& _part, TGIS_Point& _proj, bool _visible) override;

  // The members draw through the same viewer.
  void SetViewer(TGIS_Viewer* _value) override;

  void Paint() override;
  bool Draw() override;
  void DrawEditingPoints() override;
  void PaintLabel() override;
  void PaintChart() override;
  bool DrawLabel() override;
  bool DrawChart() override;
  void RevertAll() override;
  void RecalcExtent() override;
  void RecalcProjectedExtent() override;

 protected:
  std::vector<TGIS_LayerAbstract*> MemberLayers() const override;

 private:
  void LoadProject();
  // The member's name: the file name or the connection's layer, unique among the members.
  std::string MemberName(const TGIS_LayerAbstract& _layer) const;
  // Raises "0080" when the path is the viewer's project or that of this layer or an ancestor
  // (compared with links, "." and ".." resolved), or when the nesting is too deep.
  void RefuseRecursion(const TGIS_LayerAbstract& _layer) const;
  // The members in the viewer's draw mode, with their charts and labels (Draw once it is sure
  // something may show).
  void DrawMembers();
  // Runs a member's drawing call; its failure becomes "0084 ...; message" with `_code`.
  template <typename Call>
  void ForEachMemberReporting(int _code, Call _call);
  TGIS_Extent MembersExtent() const;

  std::vector<std::unique_ptr<TGIS_LayerAbstract>> FItems;
  std::vector<std::string> FHierarchy;
  std::unique_ptr<TGIS_IniProject> FProjectFile;
  // The name by which the project file finds the section of the member being added.
  std::string pendingSectionKey;
};

// Registers the project layer for ".qzrgp" files (driver "ZQ-QZRGP"); later calls do nothing.
void RegisterProjectLayer();
