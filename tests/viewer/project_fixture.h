#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "styling/ini_accessor.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/viewer/test_layer.h"
#include "viewer/layers/layer_registry.h"

// A persistent layer on a small text file ".tly" holding its extent ("xmin ymin xmax ymax"); a
// file that begins with "broken" fails to open, as does a missing file. Registered once under
// the extension ".tly".
class FileLayer : public TestLayer {
 public:
  FileLayer() { SetSubType(TGIS_LayerSubTypeSet::FromBits(GIS_LAYER_SUBTYPE_PERSISTENT)); }

  void SetUp() override {
    TGIS_LayerAbstract::SetUp();
    if (FPath.empty()) return;
    if (!GisFileExistsNoRaise(FPath)) throw EGIS_Exception("missing " + GisExtractName(FPath), "", 0);
    std::istringstream in(ScratchFolder::Read(FPath));
    std::string first;
    in >> first;
    if (first == "broken") throw EGIS_Exception("broken " + GisExtractName(FPath), "", 0);
    TGIS_Extent extent{};
    extent.XMin = std::stod(first);
    in >> extent.YMin >> extent.XMax >> extent.YMax;
    SetExtent(extent);
  }

  void SaveData() override {
    ++savedData;
    if (onSaveData) onSaveData();
  }
  std::function<void()> onSaveData;

  static void Register() {
    static const bool registered = [] {
      RegisterLayer("TEST-TLY", "Test layer file", [] { return std::make_unique<FileLayer>(); },
                    ".tly", gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal, 0, true);
      return true;
    }();
    static_cast<void>(registered);
  }
};

// A folder with layer files and a project in it.
class ProjectFolder : public ScratchFolder {
 public:
  ProjectFolder() { FileLayer::Register(); }

  // A layer file whose extent is (i, i, i + 1, i + 1).
  std::string Layer(const std::string& _name, int _i) const {
    return Write(_name + ".tly", std::to_string(_i) + " " + std::to_string(_i) + " " +
                                     std::to_string(_i + 1) + " " + std::to_string(_i + 1));
  }

  // A project file made of the lines given (joined with CR LF).
  std::string Project(const std::string& _name, const std::vector<std::string>& _lines) const {
    std::string text;
    for (const std::string& line : _lines) text += line + "\r\n";
    return Write(_name, text);
  }

  // The section names of an ini file, in order.
  static std::vector<std::string> Sections(const std::string& _path) {
    TGIS_IniFile ini(_path);
    std::vector<std::string> names;
    ini.ReadSections(names);
    return names;
  }
};

inline std::unique_ptr<FileLayer> PersistentLayer(const std::string& _name,
                                                  const std::string& _path = "") {
  auto layer = std::make_unique<FileLayer>();
  layer->SetName(_name);
  if (!_path.empty()) layer->SetPath(_path);
  return layer;
}
