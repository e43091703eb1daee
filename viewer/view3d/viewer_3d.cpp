#include "viewer/view3d/viewer_3d.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "crs/geographic_coordinate_system.h"
#include "drawing/gdi32_device.h"
#include "drawing/gdi_factory.h"
#include "drawing/vcl_types.h"
#include "formats/raster/layer_pixel.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "vector/layer_vector.h"
#include "viewer/view3d/relief_mesh.h"
#include "viewer/view3d/scene_renderer.h"
#include "viewer/viewer.h"

namespace {

// The opening view looks north, down at this angle.
constexpr double kStartElevation = 45;

// The viewer's busy state for the length of a build: progress goes to its busy events.
class BusyScope {
 public:
  BusyScope(TGIS_Viewer& _viewer, void* _sender) : viewer(_viewer), sender(_sender) {
    viewer.BusyPrepare(sender, GisResourceText(GIS_RS_3D_INITIALIZING));
  }
  ~BusyScope() { viewer.BusyRelease(sender); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TGIS_Viewer& viewer;
  void* sender;
};

// Map units per unit of height (metres): a geographic system's degrees span about 111 km, so
// that hills keep their shape instead of standing 100,000 times too tall.
double MapUnitsPerMetre(const TGIS_Viewer& _viewer) {
  constexpr double kMetresPerDegree = 111320;
  return dynamic_cast<const TGIS_CSGeographicCoordinateSystem*>(_viewer.CS()) ? 1 / kMetresPerDegree
                                                                              : 1;
}

// The number of grid cells to sample along each side of `_part`: the layer's own cells where it
// tells them, at most `_limit` along the longer side.
std::pair<int, int> SampleSize(TGIS_LayerAbstract& _dem, const TGIS_Extent& _part, int _limit) {
  const double width = _part.XMax - _part.XMin;
  const double height = _part.YMax - _part.YMin;
  double columns = _limit, rows = _limit;
  const auto* pixels = dynamic_cast<TGIS_LayerPixel*>(&_dem);
  const TGIS_Extent& whole = _dem.ProjectedExtent();
  if (pixels && pixels->BitWidth() > 0 && pixels->BitHeight() > 0) {
    columns = std::ceil(width / ((whole.XMax - whole.XMin) / pixels->BitWidth()));
    rows = std::ceil(height / ((whole.YMax - whole.YMin) / pixels->BitHeight()));
  } else if (width > height) {
    rows = _limit * height / width;
  } else {
    columns = _limit * width / height;
  }
  const double shrink = std::max(1.0, std::max(columns, rows) / _limit);
  return {std::max(2, static_cast<int>(std::lround(columns / shrink))),
          std::max(2, static_cast<int>(std::lround(rows / shrink)))};
}

}  // namespace

TGIS_Viewer3D::TGIS_Viewer3D(TGIS_Viewer& _viewer, const TGIS_Extent& _extent, int _width,
                             int _height, bool _build)
    : FViewer(_viewer),
      FExtent(_extent),
      FRenderer(std::make_unique<view3d::SceneRenderer>()),
      FWidth(std::max(_width, 1)),
      FHeight(std::max(_height, 1)) {
  FFrame.Origin = {(_extent.XMin + _extent.XMax) / 2, (_extent.YMin + _extent.YMax) / 2};
  FCamera = view3d::SceneCamera::Above(FFrame.ToScene(_extent), 0, FWidth, FHeight);
  FCamera.Elevation = kStartElevation;
  if (_build) Build();
}

TGIS_Viewer3D::~TGIS_Viewer3D() = default;

bool TGIS_Viewer3D::Capable() {
  // A renderer made and thrown away: the context, its frame buffer and the programs all start.
  try {
    view3d::SceneRenderer renderer;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TGIS_Viewer3D::SetScaleZ(double _value) {
  if (_value == FScaleZ || !(_value > 0)) return;
  FScaleZ = _value;
  FBuilt = false;
  Changed();
}

void TGIS_Viewer3D::SetCamera(const view3d::SceneCamera& _value) {
  FCamera = _value;
  Changed();
}

void TGIS_Viewer3D::SetSunPosition(double _azimuth, double _elevation) {
  FSunAzimuth = std::fmod(std::fmod(_azimuth, 360) + 360, 360);
  FSunElevation = std::clamp(_elevation, 0.0, 90.0);
  Changed();
}

TGIS_Extent TGIS_Viewer3D::VisibleExtent3D() const {
  return FFrame.ToMap(FCamera.GroundExtent(FWidth, FHeight));
}

void TGIS_Viewer3D::Update() {
  // Drawing the texture may ask the viewer to update: the build under way serves it.
  if (FBuilding) return;
  FBuilt = false;
  Changed();
}

QImage TGIS_Viewer3D::Draw(int _width, int _height) {
  FWidth = std::max(_width, 1);
  FHeight = std::max(_height, 1);
  if (!FBuilt) Build();
  return FRenderer->Render(FWidth, FHeight, FCamera,
                           view3d::SunDirection(FSunAzimuth, FSunElevation), FViewer.Color(),
                           FMoving);
}

void TGIS_Viewer3D::Build() {
  // Marked first: a build that fails is not tried again at every picture.
  FBuilt = true;
  FBuilding = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{FBuilding};
  BusyScope busy(FViewer, this);
  TGIS_LayerAbstract* dem = nullptr;
  for (TGIS_LayerAbstract* layer : FViewer.Items())
    if (layer->Active() && layer->View3D.Mode == gis3DLayerTypeDem) {
      dem = layer;
      break;
    }
  BuildRelief(dem);
  BuildTexture();
  BuildShapes();
}

void TGIS_Viewer3D::BuildRelief(TGIS_LayerAbstract* _dem) {
  const TGIS_Extent scene = FFrame.ToScene(FExtent);
  FFrame.Base = 0;
  FFrame.ScaleZ = FScaleZ * MapUnitsPerMetre(FViewer);
  FFrame.Ground = nullptr;
  const TGIS_Extent part =
      _dem ? GisExtentIntersection(FExtent, _dem->ProjectedExtent()) : GisMakeEmptyExtent();
  if (!_dem || !(part.XMax > part.XMin && part.YMax > part.YMin)) {
    FRenderer->SetRelief({}, {}, scene);
    return;
  }
  const auto [columns, rows] = SampleSize(*_dem, part, kMaxReliefSide);
  TGIS_GridArray grid(rows, TGIS_SingleArray(columns, -99999));
  // Read in bands of rows, each reported to the busy events; an abort keeps the bands read.
  const int bands = std::min(rows, 16);
  const double cellHeight = (part.YMax - part.YMin) / rows;
  for (int band = 0; band < bands; ++band) {
    const int first = rows * band / bands;
    const int last = rows * (band + 1) / bands;
    TGIS_GridArray strip(last - first, TGIS_SingleArray(columns, -99999));
    _dem->GetGrid(
        {part.XMin, part.YMax - last * cellHeight, part.XMax, part.YMax - first * cellHeight},
        strip);
    std::move(strip.begin(), strip.end(), grid.begin() + first);
    bool abort = false;
    FViewer.BusyShake(this, band + 1, bands, abort);
    if (abort) break;
  }
  double low = 0, high = 0;
  if (view3d::GridRange(grid, low, high)) FFrame.Base = low;
  // Shapes set on the relief lie on the ground its mesh draws.
  FFrame.Ground =
      std::make_shared<const view3d::ReliefSurface>(std::make_shared<const TGIS_GridArray>(grid), part);
  const TGIS_Extent placed = FFrame.ToScene(part);
  view3d::ReliefMesh fine =
      view3d::BuildReliefMesh(grid, placed, FFrame.Base, FFrame.ScaleZ, scene);
  // The coarse level keeps every kCoarseStep-th cell at its own place: its cells are that much
  // larger, about the same middles.
  const TGIS_GridArray sparse = view3d::DecimatedGrid(grid, kCoarseStep);
  const double dx = (placed.XMax - placed.XMin) / columns;
  const double dy = (placed.YMax - placed.YMin) / rows;
  const double left = placed.XMin + (dx - dx * kCoarseStep) / 2;
  const double top = placed.YMax - (dy - dy * kCoarseStep) / 2;
  const TGIS_Extent sparsePlaced{left, top - sparse.size() * dy * kCoarseStep,
                                 left + sparse[0].size() * dx * kCoarseStep, top};
  view3d::ReliefMesh coarse =
      view3d::BuildReliefMesh(sparse, sparsePlaced, FFrame.Base, FFrame.ScaleZ, scene);
  if (!fine.Indices.empty()) {
    view3d::AddFlatAround(fine, scene, placed, scene);
    view3d::AddFlatAround(coarse, scene, placed, scene);
  }
  FRenderer->SetRelief(fine, coarse, scene);
}

void TGIS_Viewer3D::BuildTexture() {
  const double width = FExtent.XMax - FExtent.XMin;
  const double height = FExtent.YMax - FExtent.YMin;
  const int side = std::min(kMaxTextureSide, FRenderer->MaxTextureSize());
  if (!(width > 0 && height > 0) || side <= 0) {
    FRenderer->SetTexture({});
    return;
  }
  const int w =
      std::max(1, static_cast<int>(std::lround(width >= height ? side : side * width / height)));
  const int h =
      std::max(1, static_cast<int>(std::lround(height >= width ? side : side * height / width)));
  TBitmap picture(w, h);
  picture.Pixels()->fill(Qt::white);
  std::unique_ptr<TGIS_GDI> device = GisCreateGDI(FViewer.GDIType(), &picture);
  if (!device) device = std::make_unique<TGIS_GDI32>(&picture);
  double scale = 0;
  FViewer.PrintDCTexture(device.get(), TRect{0, 0, w, h}, FExtent, scale);
  device.reset();
  FRenderer->SetTexture(*picture.Pixels());
}

void TGIS_Viewer3D::BuildShapes() {
  FShapes = {};
  FSelected.reset();
  for (TGIS_LayerAbstract* layer : FViewer.Items()) {
    auto* vector = dynamic_cast<TGIS_LayerVector*>(layer);
    if (vector && layer->Active() && layer->View3D.Mode == gis3DLayerTypeShapes)
      view3d::AddLayerShapes(FShapes, *vector, FExtent, FFrame, kMaxShapeVertices);
  }
  FRenderer->SetShapes(FShapes);
}

void TGIS_Viewer3D::Changed() {
  if (OnChange) OnChange();
}
