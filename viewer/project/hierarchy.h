#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/thread_class.h"

class TGIS_HierarchyManager;
class TGIS_LayerAbstract;
class TGIS_LayerGroup;
class TGIS_Viewer;

// One named group of the layer tree: child groups (owned) and references to layers (not owned;
// a layer may stand more than once). Names are compared exactly, letter case included.
class TGIS_HierarchyGroup : public TGIS_ThreadClass {
 public:
  explicit TGIS_HierarchyGroup(const std::string& _name);
  ~TGIS_HierarchyGroup() override;

  TGIS_HierarchyGroup(const TGIS_HierarchyGroup&) = delete;
  TGIS_HierarchyGroup& operator=(const TGIS_HierarchyGroup&) = delete;

  const std::string& Name() const { return FName; }
  const std::string& Caption() const { return FCaption; }
  // A changed caption is given to the manager's group layer of this name too.
  void SetCaption(const std::string& _value);
  TGIS_HierarchyGroup* Parent() const { return FParent; }
  TGIS_HierarchyManager* Manager() const { return FManager; }
  bool IsModified() const { return FIsModified; }
  void SetIsModified(bool _value) { FIsModified = _value; }

  int32_t GroupsCount() const { return static_cast<int32_t>(FGroups.size()); }
  // Nil when the index is out of range.
  TGIS_HierarchyGroup* Groups(int32_t _index) const;
  TGIS_HierarchyGroup* Group(const std::string& _name) const { return findGroup(_name); }
  int32_t LayersCount() const { return static_cast<int32_t>(FLayers.size()); }
  TGIS_LayerAbstract* Layer(int32_t _index) const;

  // This group or the first match in its subtree, depth first.
  TGIS_HierarchyGroup* findGroup(const std::string& _name) const;
  // The group of that name inside the subtree, else a new child.
  TGIS_HierarchyGroup* CreateGroup(const std::string& _name);
  void AddGroup(std::unique_ptr<TGIS_HierarchyGroup> _group);
  // Refused (the group is handed back) when a group of that name stands in this subtree already.
  std::unique_ptr<TGIS_HierarchyGroup> InsertGroup(std::unique_ptr<TGIS_HierarchyGroup> _group,
                                                   int32_t _index);
  void AddLayer(TGIS_LayerAbstract* _layer);
  void InsertLayer(TGIS_LayerAbstract* _layer, int32_t _index);
  void ClearGroups();
  // Frees the first child of that name; the children visited before it are searched first.
  void DeleteGroup(const std::string& _name);
  // Removes every reference to the layer from this subtree.
  void DeleteLayer(TGIS_LayerAbstract* _layer);

  // Takes the child out of the list without freeing it; nil when it is not a child.
  std::unique_ptr<TGIS_HierarchyGroup> DetachGroup(TGIS_HierarchyGroup* _group);
  // Whether `_group` is this group or stands inside its subtree.
  bool Contains(const TGIS_HierarchyGroup* _group) const;
  // Whether the layer stands in this group or in its subtree.
  bool HoldsLayer(const TGIS_LayerAbstract* _layer) const;

 private:
  friend class TGIS_HierarchyManager;

  void Adopt(TGIS_HierarchyGroup& _child);
  void SetManagerDeep(TGIS_HierarchyManager* _manager);

  std::vector<std::unique_ptr<TGIS_HierarchyGroup>> FGroups;
  std::vector<TGIS_LayerAbstract*> FLayers;
  TGIS_HierarchyGroup* FParent = nullptr;
  bool FIsModified = false;
  TGIS_HierarchyManager* FManager = nullptr;
  std::string FName;
  std::string FCaption;
};

// The viewer's tree of layer groups, kept for the legend and the project file: read from the
// project's hierarchy section, written back as that section and the group sections. Group names
// are unique in the whole tree when made through CreateGroup.
class TGIS_HierarchyManager : public TGIS_ThreadClass {
 public:
  TGIS_HierarchyManager();
  ~TGIS_HierarchyManager() override;

  TGIS_HierarchyManager(const TGIS_HierarchyManager&) = delete;
  TGIS_HierarchyManager& operator=(const TGIS_HierarchyManager&) = delete;

  TGIS_Viewer* Viewer() const { return FViewer; }
  void SetViewer(TGIS_Viewer* _value) { FViewer = _value; }
  bool IsModified() const { return FIsModified; }
  // Setting false clears the flag of every nested group as well.
  void SetIsModified(bool _value);
  // One group layer per group name, made by GetGroups and emptied only by ClearGroups.
  const std::vector<std::unique_ptr<TGIS_LayerGroup>>& Layers() const { return FLayers; }

  int32_t GroupsCount() const { return static_cast<int32_t>(FGroups.size()); }
  TGIS_HierarchyGroup* Groups(int32_t _index) const;
  TGIS_HierarchyGroup* Group(const std::string& _name) const { return findGroup(_name); }

  TGIS_HierarchyGroup* findGroup(const std::string& _name) const;
  // The group of that name anywhere in the tree, else a new top-level group whose caption the
  // project's group section may give.
  TGIS_HierarchyGroup* CreateGroup(const std::string& _name);
  void AddGroup(std::unique_ptr<TGIS_HierarchyGroup> _group);
  // Refused (the group is handed back) when a group of that name stands in the tree already.
  std::unique_ptr<TGIS_HierarchyGroup> InsertGroup(std::unique_ptr<TGIS_HierarchyGroup> _group,
                                                   int32_t _index);
  void DeleteGroup(const std::string& _name);
  void MoveGroup(const std::string& _source, const std::string& _target) {
    MoveGroupEx(_source, _target, -1);
  }
  // Moves the source group into the target (or to the top level when the target is unknown).
  // Refused, leaving the tree as it was, when the target is the source or stands inside it, or
  // when the destination already holds a group of the source's name outside the source.
  void MoveGroupEx(const std::string& _source, const std::string& _target, int32_t _index);
  // Appends the layer to every top-level group.
  void AddLayer(TGIS_LayerAbstract* _layer);
  void InsertLayer(TGIS_LayerAbstract* _layer, int32_t _index);
  void DeleteLayer(TGIS_LayerAbstract* _layer);
  void MoveLayer(const std::string& _from, const std::string& _to, TGIS_LayerAbstract* _layer);
  // Puts every persistent layer of the viewer that no group holds into the group "Other".
  void AddOtherLayers();
  void ClearGroups();

  // The hierarchy lines: "Index<k>=<path>=<layer>;<layer>..." each ending with CR LF.
  std::string GetHierarchy();
  // One "[Halvorix Group<i>]" section with its "Name" per group layer.
  std::string GetGroups();
  void ParseHierarchy(const std::string& _text);
  void ParseHierarchy(const std::vector<std::string>& _lines);

  // IsModified becomes true; the viewer is marked modified when `_viewer` is set.
  void MarkChanged(bool _viewer);

  // Takes the layer out of every group without marking anything (a layer freed elsewhere).
  void ForgetLayer(TGIS_LayerAbstract* _layer);

 private:
  std::unique_ptr<TGIS_HierarchyGroup> Detach(TGIS_HierarchyGroup* _group);
  void Adopt(TGIS_HierarchyGroup& _group);

  std::vector<std::unique_ptr<TGIS_HierarchyGroup>> FGroups;
  TGIS_Viewer* FViewer = nullptr;
  bool FIsModified = false;
  std::vector<std::unique_ptr<TGIS_LayerGroup>> FLayers;
};
