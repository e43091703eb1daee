#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "styling/ini_accessor.h"

class TGIS_LayerAbstract;
class TGIS_Viewer;

// The accessor of a project file: the viewer's main section "Halvorix", one numbered section per
// persistent layer ("Halvorix Layer1", its extra sections "Halvorix Layer1 1" ..., its sub-layers
// "Halvorix Layer1.0" ...), the hierarchy and group sections and whatever sections the
// application keeps in the same file.
class TGIS_IniProject : public TGIS_Ini {
 public:
  explicit TGIS_IniProject(const std::string& _path);

  // "Halvorix" for layer 0 whatever the section; numbered layers as a settings file names them.
  std::string LayerSectionName(int32_t _layer, int32_t _section) const override;
  std::string SubLayerSectionName(int32_t _layer, int32_t _subLayer,
                                  int32_t _section) const override;

  // Layer sections 1, 2, ... counted while they exist (the reader skips those without a path).
  int32_t PrjLayersCount() const;
  // The stored "Name" of layer section n; empty when missing.
  std::string getPrjLayerName(int32_t _layer) const;
  // The stored "Path" of layer section n, unescaped; empty when missing.
  std::string getPrjLayerPath(int32_t _layer) const;
  // The stored "Config" of layer section n; the layer's path when missing.
  std::string getPrjLayerConfig(int32_t _layer) const;
  // The file that layer section n names: its stored "Path" made absolute against the project's
  // folder, whether the file is there or not; empty without a path.
  std::string getPrjLayerFile(int32_t _layer) const;

  // Layer entries that the viewer did not open (a moved or unreadable file, an aborted opening,
  // a path no layer type takes), by their present section numbers in ascending order. A save
  // keeps each as it stands, so that the layer comes back once its file is there again.
  void KeepUnopenedLayer(int32_t _layer);
  const std::vector<int32_t>& UnopenedLayers() const { return unopenedLayers; }
  // The same entries as another accessor's whose text this one took over.
  void KeepUnopenedLayers(const TGIS_IniProject& _other) { unopenedLayers = _other.unopenedLayers; }
  // The user removed an unopened entry: the next BuildProject leaves its sections out. False when
  // the number is no unopened entry.
  bool ForgetUnopenedLayer(int32_t _layer);

  // A persistent layer with the number of the section it was read from (the largest 32-bit
  // integer for a layer the file does not hold), or, without a layer, an unopened entry.
  struct LayerEntry {
    const TGIS_LayerAbstract* Layer;
    int32_t Section;
  };
  // The viewer's persistent layers and the unopened entries in the order a save writes them,
  // bottom first: an unopened entry keeps its place among the layers that come from the same
  // text, ahead of the first layer whose section came after it and of layers added since.
  std::vector<LayerEntry> LayerEntries(const TGIS_Viewer& _viewer) const;

  // Rebuilds the whole text from the viewer: the main section, the sections of the persistent
  // layers renumbered in list order with the unopened entries kept in their places among them,
  // every foreign section as it was, then the hierarchy and the group sections. The present text
  // is taken as the file's previous state. Raises EGIS_Exception ("Duplicates not allowed") when
  // the new text names a section twice.
  void BuildProject(const TGIS_Viewer& _viewer);

 protected:
  bool NumbersLayers() const override { return true; }

 private:
  std::string StoredLayerKey(int32_t _layer, const std::string& _key) const;

  std::vector<int32_t> unopenedLayers;
};
