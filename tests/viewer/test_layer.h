#pragma once

#include <memory>
#include <optional>
#include <string>

#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

// A layer that holds only an extent, and answers a nearest-shape search with a fixed shape and
// distance; it counts how often the lifecycle hooks ran.
class TestLayer : public TGIS_LayerAbstract {
 public:
  explicit TestLayer(const std::string& _name = "", TGIS_Extent _extent = GisMakeEmptyExtent()) {
    FName = _name;
    if (!GisIsEmptyExtent(_extent)) SetExtent(_extent);
  }

  void Paint() override {}
  bool Draw() override { return false; }
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  bool DrawLabel() override { return false; }
  bool DrawChart() override { return false; }
  void RevertAll() override {}
  void SaveData() override { ++savedData; }
  void SetUp() override {
    TGIS_LayerAbstract::SetUp();
    ++setUps;
    if (!GisIsEmptyExtent(dataExtent)) SetExtent(dataExtent);
    if (!dataCopyright.empty()) FFileCopyright = dataCopyright;
  }

  TGIS_Shape* LocateEx(const TGIS_Point&, double, int64_t, double& _dist, int32_t&, TGIS_Point&,
                       bool) override {
    _dist = locateDistance;
    return locateShape;
  }

  using TGIS_LayerAbstract::SetUpParams;

  // What SetUp reads from the "data".
  TGIS_Extent dataExtent = GisMakeEmptyExtent();
  std::string dataCopyright;
  TGIS_Shape* locateShape = nullptr;
  double locateDistance = 0;
  int setUps = 0;
  int savedData = 0;
};

// A viewer with a window of a given client size, which records its repaint requests.
class TestViewer : public TGIS_Viewer {
 public:
  explicit TestViewer(int32_t _width = 400, int32_t _height = 400) {
    SetWindowClientSize({_width, _height});
  }

  TestLayer* AddLayer(const std::string& _name, TGIS_Extent _extent) {
    return static_cast<TestLayer*>(Add(std::make_unique<TestLayer>(_name, _extent)));
  }
  void SetDevice(TGIS_Device _device) { FDevice = _device; }
  void SetDeviceOld(TGIS_Device _device) { FDeviceOld = _device; }

  void Update() override { ++updates; }
  using TGIS_Viewer::ScreenCursor;

  int updates = 0;
  int windowInvalidations = 0;
  // The rectangle of the last repaint request; nullopt for the whole window.
  std::optional<TRect> lastInvalidated;
  uint32_t tick = 1000000;
  bool escPressed = false;

 protected:
  bool WindowExists() const override { return true; }
  void InvalidateWindow(const TRect* _rect, bool) override {
    ++windowInvalidations;
    lastInvalidated = _rect ? std::optional<TRect>(*_rect) : std::nullopt;
  }
  uint32_t TickCount() const override { return tick; }
  bool HasTopLevelWindow() const override { return true; }
  bool PollEscapeKey() override { return escPressed; }
};
