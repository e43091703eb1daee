/*
 * Reads the numbered layer sections of a project's ini text and, on a save, rebuilds the whole
 * text with the layers renumbered from 1. LayerEntries merges the viewer's persistent layers with
 * the sorted numbers of the unopened entries. BuildProject walks that sequence, copies each
 * entry's old sections under its new number, adds the remaining sections and the hierarchy, and
 * then replaces the text. The unopened numbers therefore refer to the present text and can change
 * with a save.
 */
#include "viewer/project/ini_project.h"

#include <algorithm>
#include <limits>

#include "foundation/paths.h"
#include "foundation/style_value_text.h"
#include "foundation/text_case.h"
#include "foundation/text_lines.h"
#include "foundation/text_utils.h"
#include "styling/style_value_texts.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/project/hierarchy.h"
#include "viewer/viewer.h"

namespace {

constexpr int32_t kSectionNumberLimit = 1000000;
// One below kSectionNumberLimit, so the highest number counted still passes the check in
// LayerSectionName.
constexpr int32_t kListLimit = 999999;
constexpr size_t kSectionSuffixLimit = 2048;
constexpr char kMainSection[] = "Halvorix";
constexpr char kLayerBase[] = "Halvorix Layer";
constexpr char kHierarchySection[] = "Halvorix Hierarchy";
constexpr char kGroupBase[] = "Halvorix Group";

bool StartsWith(const std::string& _text, const std::string& _prefix) {
  return _text.size() >= _prefix.size() && _text.compare(0, _prefix.size(), _prefix) == 0;
}

// Section names are compared in this form, so "[halvorix layer1]" is found as well.
std::string Upper(const std::string& _text) { return foundation::UnicodeUpperCase(_text); }

// The new text of the file, as lines.
class ProjectText {
 public:
  void Header(const std::string& _name) { lines.push_back("[" + _name + "]"); }
  void Line(const std::string& _line) { lines.push_back(_line); }
  // Copies the section's lines as they read at this moment, without the header, so that the caller
  // can put them under a new name and values written just before are carried along.
  void Section(const TGIS_IniFile& _ini, const std::string& _name) {
    std::vector<std::string> values;
    _ini.ReadSectionValues(_name, values);
    lines.insert(lines.end(), values.begin(), values.end());
  }
  void Text(const std::string& _text) {
    for (std::string& line : foundation::SplitTextLines(_text))
      if (!line.empty()) lines.push_back(std::move(line));
  }
  const std::vector<std::string>& Lines() const { return lines; }

 private:
  std::vector<std::string> lines;
};

}  // namespace

TGIS_IniProject::TGIS_IniProject(const std::string& _path) : TGIS_Ini(_path) {
  // The base selected its section before this class's section names were in place.
  SetLayer();
}

std::string TGIS_IniProject::LayerSectionName(int32_t _layer, int32_t _section) const {
  // BuildProject takes the empty name as "no section in the old text". A layer the file does not
  // hold has the largest 32-bit integer as its number and so matches nothing.
  if (_layer >= kSectionNumberLimit) return {};
  if (_layer == 0) return kMainSection;
  return TGIS_Ini::LayerSectionName(_layer, _section);
}

std::string TGIS_IniProject::SubLayerSectionName(int32_t _layer, int32_t _subLayer,
                                                 int32_t _section) const {
  if (_layer >= kSectionNumberLimit) return {};
  if (_layer == 0) return kMainSection;
  // A negative layer means the unnumbered section: section 2 gives "Halvorix Layer 2", section 0
  // plain "Halvorix Layer".
  if (_layer < 0) {
    std::string name = kLayerBase;
    if (_section > 0) name += ' ' + std::to_string(_section);
    return name;
  }
  return TGIS_Ini::SubLayerSectionName(_layer, _subLayer, _section);
}

std::string TGIS_IniProject::StoredLayerKey(int32_t _layer, const std::string& _key) const {
  // A lookup only remembers the section it found last; the text stays as it is.
  auto& ini = const_cast<TGIS_IniFile&>(IniObj());
  return ini.ReadString(kLayerBase + std::to_string(_layer), _key, "nil");
}

// Counted while the sections exist: a section without a path is skipped by the reader, so the
// layers after it are not lost.
int32_t TGIS_IniProject::PrjLayersCount() const {
  // Counting stops at the first gap: with sections 1, 2 and 4 the result is 2.
  int32_t count = 0;
  while (count < kListLimit && IniObj().TestSection(kLayerBase + std::to_string(count + 1)))
    ++count;
  return count;
}

std::string TGIS_IniProject::getPrjLayerName(int32_t _layer) const {
  return GisTextToString(StoredLayerKey(_layer, "Name"), "");
}

std::string TGIS_IniProject::getPrjLayerPath(int32_t _layer) const {
  return GisTextToString(StoredLayerKey(_layer, "Path"), "");
}

std::string TGIS_IniProject::getPrjLayerConfig(int32_t _layer) const {
  const std::string stored = StoredLayerKey(_layer, "Config");
  // "nil" is the default StoredLayerKey passes for a missing key, so a key stored with that very
  // text also falls back to the path.
  return stored == "nil" ? getPrjLayerPath(_layer) : stored;
}

std::string TGIS_IniProject::getPrjLayerFile(int32_t _layer) const {
  const std::string stored = getPrjLayerPath(_layer);
  if (stored.empty()) return {};
  // The project's own file name is made absolute first, so a project opened by a relative name
  // still gives a full folder. With "/maps/p.ini" a stored "roads/a.shp" becomes
  // "/maps/roads/a.shp".
  return GisAbsolutePath(GisExtractFolder(GisAbsolutePath("", IniObj().FileName())), stored);
}

void TGIS_IniProject::KeepUnopenedLayer(int32_t _layer) {
  // Inserting at the lower bound keeps the numbers ascending and free of duplicates; LayerEntries
  // and ForgetUnopenedLayer rely on that order.
  const auto at = std::lower_bound(unopenedLayers.begin(), unopenedLayers.end(), _layer);
  if (at == unopenedLayers.end() || *at != _layer) unopenedLayers.insert(at, _layer);
}

bool TGIS_IniProject::ForgetUnopenedLayer(int32_t _layer) {
  const auto at = std::lower_bound(unopenedLayers.begin(), unopenedLayers.end(), _layer);
  if (at == unopenedLayers.end() || *at != _layer) return false;
  unopenedLayers.erase(at);
  return true;
}

std::vector<TGIS_IniProject::LayerEntry> TGIS_IniProject::LayerEntries(
    const TGIS_Viewer& _viewer) const {
  std::vector<LayerEntry> entries;
  // Moves only forward over the ascending numbers, so each unopened entry is placed once. With 2
  // and 5 unopened and layers from sections 1 and 3 plus a new one, the order is 1, 2, 3, 5, new.
  size_t nextKept = 0;
  const auto keptUpTo = [&](int32_t _upTo) {
    for (; nextKept < unopenedLayers.size() && unopenedLayers[nextKept] <= _upTo; ++nextKept)
      entries.push_back({nullptr, unopenedLayers[nextKept]});
  };
  for (const TGIS_LayerAbstract* layer : _viewer.Items()) {
    if (!layer->IsPersistent()) continue;
    const int32_t section = FindLayerSection(layer->Name());
    keptUpTo(section - 1);
    entries.push_back({layer, section});
  }
  keptUpTo(std::numeric_limits<int32_t>::max());
  return entries;
}

void TGIS_IniProject::BuildProject(const TGIS_Viewer& _viewer) {
  TGIS_IniFile& ini = IniObj();
  std::vector<std::string> sections;
  ini.ReadSections(sections);
  const auto present = [&sections](const std::string& _name) {
    const std::string upper = Upper(_name);
    return std::any_of(sections.begin(), sections.end(), [&upper](const std::string& _s) {
      return Upper(std::string(foundation::TrimBlanks(_s))) == upper;
    });
  };
  const auto escapedPath = [this](const std::string& _path) {
    return GisStringToText(GetRelativePath(_path));
  };

  ProjectText text;
  text.Header(kMainSection);
  text.Section(ini, kMainSection);

  const std::string upperMain = Upper(kMainSection);
  const std::string upperHierarchy = Upper(kHierarchySection);
  const std::string upperGroup = Upper(kGroupBase);
  const std::string upperLayer = Upper(kLayerBase);

  int32_t number = 0;
  std::vector<int32_t> keptNumbers;
  // The entries are worked out once, before the body rewrites any stored "Name", so the lookup by
  // layer name still sees the old text.
  for (const auto& [layer, old] : LayerEntries(_viewer)) {
    ++number;
    if (layer == nullptr) {
      keptNumbers.push_back(number);
      const std::string oldName = Upper(LayerSectionName(old, 0));
      for (const std::string& section : sections) {
        const std::string trimmed(foundation::TrimBlanks(section));
        const std::string upper = Upper(trimmed);
        // The separator is part of the match: "Halvorix Layer1 1" and "Halvorix Layer1.0" go with
        // layer 1, "Halvorix Layer12" does not.
        if (upper != oldName && !StartsWith(upper, oldName + " ") &&
            !StartsWith(upper, oldName + "."))
          continue;
        text.Header(LayerSectionName(number, 0) +
                    trimmed.substr(oldName.size(), kSectionSuffixLimit));
        text.Section(ini, section);
      }
      continue;
    }
    const std::string oldName = Upper(LayerSectionName(old, 0));
    const auto* subLayers = layer->SubLayers();
    const size_t subCount = subLayers ? subLayers->size() : 0;
    bool anyBelongs = false;
    std::vector<bool> newSubLayer(subCount, false);
    // Tested with the old number, since the section list still holds the old names.
    for (size_t j = 0; j < subCount; ++j)
      newSubLayer[j] = !present(SubLayerSectionName(old, static_cast<int32_t>(j), 0));

    for (const std::string& section : sections) {
      const std::string trimmed(foundation::TrimBlanks(section));
      const std::string upper = Upper(trimmed);
      if (upper == upperMain || upper == upperHierarchy || upper == upperGroup) continue;
      if (oldName.empty()) continue;
      const bool belongs =
          StartsWith(upper + " ", oldName + " ") || StartsWith(upper, oldName + ".");
      if (!belongs) continue;
      anyBelongs = true;
      if (upper == oldName) {
        // The current name and path go into the old section first; the copy below then takes them
        // along with the section's other keys.
        ini.WriteString(section, "Name", GisStringToText(layer->Name()));
        ini.WriteString(section, "Path", escapedPath(layer->PathWithDriver()));
      }
      // The suffix keeps its spelling: when layer 3 becomes number 2, "Halvorix Layer3.0" leaves
      // ".0" and turns into "Halvorix Layer2.0".
      const std::string rest = trimmed.substr(oldName.size(), kSectionSuffixLimit);
      text.Header(LayerSectionName(number, 0) + rest);
      text.Section(ini, section);
    }

    // The old text holds nothing for this layer, so it starts with these two keys and all its
    // sub-layers get sections, whatever the test above found.
    if (!anyBelongs) {
      text.Header(LayerSectionName(number, 0));
      text.Line("Name=" + GisStringToText(layer->Name()));
      text.Line("Path=" + escapedPath(layer->PathWithDriver()));
      std::fill(newSubLayer.begin(), newSubLayer.end(), true);
    }
    // A sub-layer without a section of its own gets one, once, after the layer's sections.
    for (size_t j = 0; j < subCount; ++j) {
      if (!newSubLayer[j]) continue;
      const TGIS_LayerAbstract& sub = *(*subLayers)[j];
      text.Header(SubLayerSectionName(number, static_cast<int32_t>(j), 0));
      text.Line("Name=" + GisStringToText(sub.Name()));
      if (WriteFull() || !sub.Path().empty()) text.Line("Path=" + escapedPath(sub.Path()));
    }
  }

  // The entries now stand under their new numbers, ascending because the counter only grows.
  unopenedLayers = std::move(keptNumbers);

  TGIS_HierarchyManager& hierarchy = _viewer.Hierarchy();
  bool hierarchyWritten = false;
  // This second pass keeps the other sections in their old order and refreshes the hierarchy where
  // it stood.
  for (const std::string& section : sections) {
    const std::string trimmed(foundation::TrimBlanks(section));
    const std::string upper = Upper(trimmed);
    if (upper == upperMain) continue;
    if (upper == upperHierarchy) {
      text.Header(section);
      text.Text(hierarchy.GetHierarchy());
      text.Text(hierarchy.GetGroups());
      hierarchyWritten = true;
      continue;
    }
    // Old group sections are dropped because the groups are written afresh from the hierarchy
    // manager.
    if (upper.find(upperGroup) != std::string::npos) continue;
    // Layer sections still in use were written above under their new numbers. Skipping the rest
    // here is what removes deleted layers and forgotten entries from the file.
    if (StartsWith(upper, upperLayer)) continue;
    text.Header(section);
    text.Section(ini, section);
  }
  if (!hierarchyWritten) {
    text.Header(kHierarchySection);
    text.Text(hierarchy.GetHierarchy());
    text.Text(hierarchy.GetGroups());
  }

  MarkSave();
  ini.SetStrings(text.Lines());
  SetLayer();
}
