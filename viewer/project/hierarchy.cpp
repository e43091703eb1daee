/*
 * Keeps a tree of named groups that own their child groups and merely point at layers, and turns
 * it into text lines and back. Parsing walks a line's path, finding or creating a group per
 * element, then looks the layer names up in the viewer; writing walks the tree depth first and
 * escapes the names so that the same splitting finds them again. Parent and manager pointers must
 * be set whenever a group enters a list, as moving and captions depend on them. Changes meant for
 * the project go through the manager, because a group's own edits do not raise the manager's flag.
 */
#include "viewer/project/hierarchy.h"

#include <algorithm>
#include <mutex>

#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"
#include "styling/style_value_texts.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/layers/layer_group.h"
#include "viewer/viewer.h"

namespace {

using Guard = std::lock_guard<const TGIS_ThreadClass>;

// The caption a group's section in the project gives it; the name when there is none.
std::string CaptionFromProject(TGIS_Viewer* _viewer, const std::string& _name) {
  if (!_viewer || !_viewer->ProjectFile()) return _name;
  TGIS_LayerGroup group;
  // The caption starts as the name, so it survives when ReadConfig finds none. The viewer is set
  // just for that reading and taken off again before the temporary layer is destroyed.
  group.SetCaption(_name);
  group.SetName(_name);
  group.SetViewer(_viewer);
  group.ReadConfig();
  group.SetViewer(nullptr);
  return group.Caption();
}

// Elements of a delimited line: blanks around them dropped, double quotes group, empty ones
// skipped.
std::vector<std::string> SplitElements(const std::string& _text, const char* _delimiter) {
  TGIS_Tokenizer tokenizer;
  tokenizer.Execute(_text, _delimiter, true);
  std::vector<std::string> result;
  for (const std::string& token : tokenizer.Result())
    if (!token.empty()) result.push_back(token);
  return result;
}

// A group or layer name in an index line: the characters that delimit the line ("=", ";", "\\"),
// the tokenizer's quote, the escape's own "%" and blanks at the name's ends (which the reader
// trims) are written as "%" and two hex digits.
constexpr std::string_view kEscapedInNames = "%=;\\\"";

// Roads;Rail becomes Roads%3BRail and 100% becomes 100%25, while a blank inside a name stays as it
// is.
std::string EncodeElement(const std::string& _name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const size_t first = _name.find_first_not_of(' ');
  const size_t last = _name.find_last_not_of(' ');
  std::string out;
  out.reserve(_name.size());
  for (size_t i = 0; i < _name.size(); ++i) {
    const auto c = static_cast<unsigned char>(_name[i]);
    // In a name of blanks alone nothing marks an edge, so all of them are escaped.
    const bool edgeBlank = c == ' ' && (first == std::string::npos || i < first || i > last);
    if (edgeBlank || kEscapedInNames.find(static_cast<char>(c)) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Small letters give -1, as the writer makes capitals only; %3b therefore stays literal text.
int HexDigitValue(char _c) {
  if (_c >= '0' && _c <= '9') return _c - '0';
  if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
  return -1;
}

// Only the escapes the writer makes are read, so another "%" of older files stays as it was.
std::string DecodeElement(const std::string& _text) {
  std::string out;
  out.reserve(_text.size());
  for (size_t i = 0; i < _text.size(); ++i) {
    if (_text[i] == '%' && i + 2 < _text.size()) {
      const int high = HexDigitValue(_text[i + 1]);
      const int low = HexDigitValue(_text[i + 2]);
      const char c = static_cast<char>(high * 16 + low);
      // %41 is left alone because the writer does not escape a capital A. The digits are tested
      // first, as c is meaningless when either of them is -1.
      if (high >= 0 && low >= 0 &&
          (c == ' ' || kEscapedInNames.find(c) != std::string_view::npos)) {
        out += c;
        i += 2;
        continue;
      }
    }
    out += _text[i];
  }
  return out;
}

// Deepest nesting a project may give its groups. Every walk of the tree recurses once per level,
// so a deeper tree from a hostile file would overflow the stack; no legend needs more.
constexpr int32_t kMaxGroupDepth = 256;

int32_t GroupDepth(const TGIS_HierarchyGroup* _group) {
  int32_t depth = 0;
  for (; _group; _group = _group->Parent()) ++depth;
  return depth;
}

// A negative index or one past the end appends, which is how MoveGroup's -1 puts a group last.
template <typename List>
void InsertAt(List& _list, typename List::value_type _item, int32_t _index) {
  if (_index < 0 || _index > static_cast<int32_t>(_list.size()))
    _list.push_back(std::move(_item));
  else
    _list.insert(_list.begin() + _index, std::move(_item));
}

}  // namespace

// ---- TGIS_HierarchyGroup ----

TGIS_HierarchyGroup::TGIS_HierarchyGroup(const std::string& _name)
    : FName(_name), FCaption(_name) {}

TGIS_HierarchyGroup::~TGIS_HierarchyGroup() { ClearGroups(); }

void TGIS_HierarchyGroup::SetCaption(const std::string& _value) {
  if (_value == FCaption) return;
  FCaption = _value;
  // Group layers exist only once GetGroups has made them; before that only the group's own caption
  // changes. One layer is made per name, so the first match is enough.
  if (!FManager) return;
  for (const auto& layer : FManager->Layers()) {
    if (layer->Name() != FName) continue;
    layer->SetCaption(_value);
    break;
  }
}

TGIS_HierarchyGroup* TGIS_HierarchyGroup::Groups(int32_t _index) const {
  if (_index < 0 || _index >= GroupsCount()) return nullptr;
  return FGroups[_index].get();
}

TGIS_LayerAbstract* TGIS_HierarchyGroup::Layer(int32_t _index) const {
  if (_index < 0 || _index >= LayersCount()) return nullptr;
  return FLayers[_index];
}

TGIS_HierarchyGroup* TGIS_HierarchyGroup::findGroup(const std::string& _name) const {
  if (FName == _name) return const_cast<TGIS_HierarchyGroup*>(this);
  for (const auto& child : FGroups)
    if (TGIS_HierarchyGroup* found = child->findGroup(_name)) return found;
  return nullptr;
}

void TGIS_HierarchyGroup::Adopt(TGIS_HierarchyGroup& _child) {
  _child.FParent = this;
  _child.SetManagerDeep(FManager);
}

// The group may arrive with children of its own, and each needs the new manager too.
void TGIS_HierarchyGroup::SetManagerDeep(TGIS_HierarchyManager* _manager) {
  FManager = _manager;
  for (const auto& child : FGroups) child->SetManagerDeep(_manager);
}

// The search starts with this group itself and does not leave its subtree, so asking A for a child
// called A returns A.
TGIS_HierarchyGroup* TGIS_HierarchyGroup::CreateGroup(const std::string& _name) {
  Guard guard(*this);
  if (TGIS_HierarchyGroup* found = findGroup(_name)) return found;
  auto group = std::make_unique<TGIS_HierarchyGroup>(_name);
  Adopt(*group);
  group->FCaption = CaptionFromProject(FManager ? FManager->Viewer() : nullptr, _name);
  group->FIsModified = true;
  FGroups.push_back(std::move(group));
  // The address stays good when the list grows, since the vector moves the owning pointers and not
  // the groups.
  return FGroups.back().get();
}

void TGIS_HierarchyGroup::AddGroup(std::unique_ptr<TGIS_HierarchyGroup> _group) {
  if (!_group) return;
  Adopt(*_group);
  FGroups.push_back(std::move(_group));
  FIsModified = true;
}

std::unique_ptr<TGIS_HierarchyGroup> TGIS_HierarchyGroup::InsertGroup(
    std::unique_ptr<TGIS_HierarchyGroup> _group, int32_t _index) {
  if (!_group || findGroup(_group->Name())) return _group;
  Adopt(*_group);
  InsertAt(FGroups, std::move(_group), _index);
  FIsModified = true;
  return nullptr;
}

void TGIS_HierarchyGroup::AddLayer(TGIS_LayerAbstract* _layer) {
  if (!_layer) return;
  FLayers.push_back(_layer);
  FIsModified = true;
}

void TGIS_HierarchyGroup::InsertLayer(TGIS_LayerAbstract* _layer, int32_t _index) {
  if (!_layer) return;
  InsertAt(FLayers, _layer, _index);
  FIsModified = true;
}

void TGIS_HierarchyGroup::ClearGroups() {
  Guard guard(*this);
  FGroups.clear();
  FIsModified = true;
}

void TGIS_HierarchyGroup::DeleteGroup(const std::string& _name) {
  Guard guard(*this);
  for (auto it = FGroups.begin(); it != FGroups.end(); ++it) {
    if ((*it)->Name() == _name) {
      // The erase ends the iterator's life, so the loop must be left at once.
      FGroups.erase(it);
      return;
    }
    (*it)->DeleteGroup(_name);
  }
}

void TGIS_HierarchyGroup::DeleteLayer(TGIS_LayerAbstract* _layer) {
  if (!_layer) return;
  Guard guard(*this);
  const auto before = FLayers.size();
  FLayers.erase(std::remove(FLayers.begin(), FLayers.end(), _layer), FLayers.end());
  if (FLayers.size() != before) FIsModified = true;
  for (const auto& child : FGroups) child->DeleteLayer(_layer);
}

std::unique_ptr<TGIS_HierarchyGroup> TGIS_HierarchyGroup::DetachGroup(
    TGIS_HierarchyGroup* _group) {
  for (auto it = FGroups.begin(); it != FGroups.end(); ++it) {
    if (it->get() != _group) continue;
    // Ownership is taken out first, because erasing a slot that still owned the group would free
    // it.
    std::unique_ptr<TGIS_HierarchyGroup> detached = std::move(*it);
    FGroups.erase(it);
    detached->FParent = nullptr;
    return detached;
  }
  return nullptr;
}

// Climbs from the given group towards the root, so the cost is its depth and not the size of the
// tree. Nil is contained nowhere.
bool TGIS_HierarchyGroup::Contains(const TGIS_HierarchyGroup* _group) const {
  for (const TGIS_HierarchyGroup* group = _group; group; group = group->FParent)
    if (group == this) return true;
  return false;
}

bool TGIS_HierarchyGroup::HoldsLayer(const TGIS_LayerAbstract* _layer) const {
  if (std::find(FLayers.begin(), FLayers.end(), _layer) != FLayers.end()) return true;
  return std::any_of(FGroups.begin(), FGroups.end(),
                     [_layer](const auto& _child) { return _child->HoldsLayer(_layer); });
}

// ---- TGIS_HierarchyManager ----

TGIS_HierarchyManager::TGIS_HierarchyManager() = default;

TGIS_HierarchyManager::~TGIS_HierarchyManager() {
  FGroups.clear();
  FLayers.clear();
}

void TGIS_HierarchyManager::SetIsModified(bool _value) {
  Guard guard(*this);
  FIsModified = _value;
  if (_value) return;
  const auto clear = [](auto& _self, TGIS_HierarchyGroup& _group) -> void {
    _group.SetIsModified(false);
    for (int32_t i = 0; i < _group.GroupsCount(); ++i) _self(_self, *_group.Groups(i));
  };
  for (const auto& group : FGroups) clear(clear, *group);
}

TGIS_HierarchyGroup* TGIS_HierarchyManager::Groups(int32_t _index) const {
  if (_index < 0 || _index >= GroupsCount()) return nullptr;
  return FGroups[_index].get();
}

TGIS_HierarchyGroup* TGIS_HierarchyManager::findGroup(const std::string& _name) const {
  for (const auto& group : FGroups)
    if (TGIS_HierarchyGroup* found = group->findGroup(_name)) return found;
  return nullptr;
}

// A nil parent is what marks a top-level group; Detach and MoveGroupEx choose the list to work on
// by it.
void TGIS_HierarchyManager::Adopt(TGIS_HierarchyGroup& _group) {
  _group.FParent = nullptr;
  _group.SetManagerDeep(this);
}

// Looks through the whole tree, so a nested group of that name is returned where it stands. The
// change is marked whether the group was found or made.
TGIS_HierarchyGroup* TGIS_HierarchyManager::CreateGroup(const std::string& _name) {
  Guard guard(*this);
  TGIS_HierarchyGroup* group = findGroup(_name);
  if (!group) {
    auto created = std::make_unique<TGIS_HierarchyGroup>(_name);
    Adopt(*created);
    created->FCaption = CaptionFromProject(FViewer, _name);
    FGroups.push_back(std::move(created));
    group = FGroups.back().get();
  }
  MarkChanged(true);
  return group;
}

void TGIS_HierarchyManager::AddGroup(std::unique_ptr<TGIS_HierarchyGroup> _group) {
  if (!_group) return;
  Adopt(*_group);
  FGroups.push_back(std::move(_group));
  MarkChanged(true);
}

std::unique_ptr<TGIS_HierarchyGroup> TGIS_HierarchyManager::InsertGroup(
    std::unique_ptr<TGIS_HierarchyGroup> _group, int32_t _index) {
  if (!_group || findGroup(_group->Name())) return _group;
  Adopt(*_group);
  InsertAt(FGroups, std::move(_group), _index);
  MarkChanged(true);
  return nullptr;
}

void TGIS_HierarchyManager::DeleteGroup(const std::string& _name) {
  Guard guard(*this);
  for (auto it = FGroups.begin(); it != FGroups.end(); ++it) {
    if ((*it)->Name() == _name) {
      FGroups.erase(it);
      MarkChanged(true);
      return;
    }
    (*it)->DeleteGroup(_name);
    MarkChanged(true);
  }
}

// Only unlinks: the caller must place the group again, or it is freed with the returned pointer.
std::unique_ptr<TGIS_HierarchyGroup> TGIS_HierarchyManager::Detach(TGIS_HierarchyGroup* _group) {
  if (TGIS_HierarchyGroup* parent = _group->Parent()) return parent->DetachGroup(_group);
  for (auto it = FGroups.begin(); it != FGroups.end(); ++it) {
    if (it->get() != _group) continue;
    std::unique_ptr<TGIS_HierarchyGroup> detached = std::move(*it);
    FGroups.erase(it);
    return detached;
  }
  return nullptr;
}

// The index counts positions after the source has been taken out: with top-level groups A, B, C,
// moving A to the top level at 1 gives B, A, C.
void TGIS_HierarchyManager::MoveGroupEx(const std::string& _source, const std::string& _target,
                                        int32_t _index) {
  Guard guard(*this);
  TGIS_HierarchyGroup* source = findGroup(_source);
  if (!source) return;
  TGIS_HierarchyGroup* target = findGroup(_target);
  // A group cannot go into itself or below itself: it would leave the tree.
  if (target && source->Contains(target)) return;

  // The old place is noted while the source still stands there, as a refusal needs it to undo the
  // move.
  TGIS_HierarchyGroup* oldParent = source->Parent();
  const auto& oldList = oldParent ? oldParent->FGroups : FGroups;
  const auto oldIndex = static_cast<int32_t>(
      std::find_if(oldList.begin(), oldList.end(),
                   [source](const auto& _g) { return _g.get() == source; }) -
      oldList.begin());
  // Detaching comes before inserting, since InsertGroup's search would otherwise meet the source
  // itself when it already stands below the target, and refuse it.
  std::unique_ptr<TGIS_HierarchyGroup> moving = Detach(source);

  // A destination that already holds a group of that name refuses it.
  std::unique_ptr<TGIS_HierarchyGroup> refused = target
                                                     ? target->InsertGroup(std::move(moving), _index)
                                                     : InsertGroup(std::move(moving), _index);
  if (refused) {
    // Back to where it was, so that the group is never lost.
    if (oldParent) {
      refused->FParent = oldParent;
      InsertAt(oldParent->FGroups, std::move(refused), oldIndex);
    } else {
      InsertAt(FGroups, std::move(refused), oldIndex);
    }
    return;
  }
  // The manager's InsertGroup has marked the change already; a group's InsertGroup raises that
  // group's flag alone.
  if (target) MarkChanged(true);
}

// With no groups the layer is stored nowhere. The manager's flag rises in either case, but the
// viewer is marked only for a persistent layer.
void TGIS_HierarchyManager::AddLayer(TGIS_LayerAbstract* _layer) {
  if (!_layer) return;
  for (const auto& group : FGroups) group->AddLayer(_layer);
  MarkChanged(_layer->IsPersistent());
}

void TGIS_HierarchyManager::InsertLayer(TGIS_LayerAbstract* _layer, int32_t _index) {
  if (!_layer) return;
  for (const auto& group : FGroups) group->InsertLayer(_layer, _index);
  MarkChanged(_layer->IsPersistent());
}

void TGIS_HierarchyManager::DeleteLayer(TGIS_LayerAbstract* _layer) {
  if (!_layer) return;
  Guard guard(*this);
  for (const auto& group : FGroups) group->DeleteLayer(_layer);
  MarkChanged(_layer->IsPersistent());
}

// The pointer is compared and not followed here, so the layer may already be on its way out. A
// group that loses a reference still raises its own flag; the manager's and the viewer's are left
// alone.
void TGIS_HierarchyManager::ForgetLayer(TGIS_LayerAbstract* _layer) {
  Guard guard(*this);
  for (const auto& group : FGroups) group->DeleteLayer(_layer);
}

void TGIS_HierarchyManager::MoveLayer(const std::string& _from, const std::string& _to,
                                      TGIS_LayerAbstract* _layer) {
  if (!_layer) return;
  Guard guard(*this);
  TGIS_HierarchyGroup* from = findGroup(_from);
  TGIS_HierarchyGroup* to = findGroup(_to);
  if (!from || !to) return;
  // Removal covers the whole subtree of the source group, so it must come first: if the
  // destination lies inside that subtree, adding first would lose the new reference again. The
  // layer is added even if the source group did not hold it.
  from->DeleteLayer(_layer);
  to->AddLayer(_layer);
  MarkChanged(_layer->IsPersistent());
}

void TGIS_HierarchyManager::AddOtherLayers() {
  if (!FViewer) return;
  TGIS_HierarchyGroup* other = nullptr;
  for (TGIS_LayerAbstract* layer : FViewer->Items()) {
    if (!layer->IsPersistent()) continue;
    const bool held = std::any_of(FGroups.begin(), FGroups.end(),
                                  [layer](const auto& _g) { return _g->HoldsLayer(layer); });
    if (held) continue;
    // The group is asked for at the first stray layer, so none is made when everything is held
    // already.
    if (!other) other = CreateGroup(GisResourceText(GIS_RS_LEGEND_OTHER));
    other->AddLayer(layer);
  }
}

void TGIS_HierarchyManager::ClearGroups() {
  Guard guard(*this);
  FGroups.clear();
  FLayers.clear();
  MarkChanged(false);
}

// If A holds x and y and its child B holds z, the text is Index1=A=x;y and then Index2=A\B=z.
// Numbers count the lines written and not the groups, because ParseHierarchy expects the number to
// match the line's position.
std::string TGIS_HierarchyManager::GetHierarchy() {
  Guard guard(*this);
  std::string text;
  int32_t index = 1;
  const auto visit = [&](auto& _self, const TGIS_HierarchyGroup& _group,
                         const std::string& _path) -> void {
    const std::string name = EncodeElement(_group.Name());
    const std::string path = _path.empty() ? name : _path + "\\" + name;
    // A group with children and no layers needs no line, as its children's paths bring it back. A
    // group with neither gets one with nothing after the second equals sign, or it would be lost.
    if (_group.LayersCount() > 0 || _group.GroupsCount() == 0) {
      std::string names;
      for (int32_t i = 0; i < _group.LayersCount(); ++i) {
        if (i > 0) names += ';';
        names += EncodeElement(_group.Layer(i)->Name());
      }
      text += "Index" + std::to_string(index++) + "=" + path + "=" + names + "\r\n";
    }
    for (int32_t i = 0; i < _group.GroupsCount(); ++i) _self(_self, *_group.Groups(i), path);
  };
  for (const auto& group : FGroups) visit(visit, *group, std::string());
  return text;
}

// Group layers are kept from call to call and only missing ones are added, so one whose group has
// since been deleted still gets its section.
std::string TGIS_HierarchyManager::GetGroups() {
  Guard guard(*this);
  const auto visit = [this](auto& _self, const TGIS_HierarchyGroup& _group) -> void {
    const bool known = std::any_of(FLayers.begin(), FLayers.end(),
                                   [&_group](const auto& _l) { return _l->Name() == _group.Name(); });
    if (!known) {
      auto layer = std::make_unique<TGIS_LayerGroup>();
      layer->SetCaption(_group.Caption());
      layer->SetName(_group.Name());
      layer->SetViewer(FViewer);
      FLayers.push_back(std::move(layer));
    }
    for (int32_t i = 0; i < _group.GroupsCount(); ++i) _self(_self, *_group.Groups(i));
  };
  for (const auto& group : FGroups) visit(visit, *group);

  std::string text;
  for (size_t i = 0; i < FLayers.size(); ++i)
    text += "[Halvorix Group" + std::to_string(i + 1) +
            "]\r\nName=" + GisStringToText(FLayers[i]->Name()) + "\r\n";
  return text;
}

// Accepts CR LF, a lone CR and a lone LF. Blank lines in between are kept since the numbering goes
// by position; only the empty piece after a final line break is dropped.
void TGIS_HierarchyManager::ParseHierarchy(const std::string& _text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= _text.size()) {
    size_t end = _text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = _text.size();
    lines.push_back(_text.substr(start, end - start));
    if (end < _text.size() && _text[end] == '\r' && end + 1 < _text.size() && _text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  ParseHierarchy(lines);
}

void TGIS_HierarchyManager::ParseHierarchy(const std::vector<std::string>& _lines) {
  // CreateGroup takes this lock again, which works because its owner may re-enter it.
  Guard guard(*this);
  for (size_t i = 0; i < _lines.size(); ++i) {
    const std::string& line = _lines[i];
    // For Index1=A\B=x the key has 6 characters and 7 are cut, leaving A\B=x, which splits into
    // the path A\B and the name x. A line without the expected key is read whole; one that is the
    // key alone becomes empty and is skipped.
    const std::string key = "INDEX" + std::to_string(i + 1);
    std::string text = foundation::UnicodeUpperCase(line).find(key) != std::string::npos
                           ? line.substr(std::min(line.size(), key.size() + 1))
                           : line;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    const std::string path(foundation::TrimRightBlanks(std::string_view(text).substr(0, equals)));
    const std::string names(foundation::TrimLeftBlanks(std::string_view(text).substr(equals + 1)));

    TGIS_HierarchyGroup* group = nullptr;
    for (const std::string& element : SplitElements(path, "\\")) {
      const std::string name = DecodeElement(element);
      // The first element is looked for in the whole tree, later ones only within the group
      // reached so far.
      group = group ? group->CreateGroup(name) : CreateGroup(name);
      // Lines may stack on one another ("A\B", then "B\C"), so the depth reached is what counts.
      if (GroupDepth(group) > kMaxGroupDepth) {
        // The groups go before the throw, so no half-read tree remains.
        FGroups.clear();
        throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT),
                             FViewer ? FViewer->ProjectName() : std::string(), 0);
      }
    }
    // Without a viewer the groups are still built, but the names cannot be turned into layers.
    if (!group || !FViewer) continue;
    for (const std::string& name : SplitElements(names, ";")) {
      // A name of an older file that only looks escaped is still found as it stands.
      TGIS_LayerAbstract* layer = FViewer->Get(DecodeElement(name));
      if (!layer) layer = FViewer->Get(name);
      if (layer) group->AddLayer(layer);
    }
  }
}

// The argument decides only whether the viewer is told as well.
void TGIS_HierarchyManager::MarkChanged(bool _viewer) {
  FIsModified = true;
  if (FViewer && _viewer) FViewer->MarkModified();
}
