// Label placement over one paint: 5,000 labels offered to the label area, on a map where about
// half of them find a free place, next to the scan of every stored label that the area used
// before its grid (kept here as the reference). Both must grant the same labels.

#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "drawing/labels_area.h"

namespace {

constexpr int kLabels = 5000;

class PaintViewer : public TGIS_LabelViewer {
 public:
  bool FullPaint() const override { return true; }
  bool InIncrementalPaint() const override { return false; }
  TGIS_Extent VisibleExtent() const override { return {0, 0, 4000, 3000}; }
  double Zoom() const override { return 1; }
};

// Labels of 30 to 90 × 12 map units over the visible 4,000 × 3,000.
const std::vector<TGIS_Extent>& Labels() {
  static const std::vector<TGIS_Extent> labels = [] {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> x(0, 3900), y(0, 2980), width(30, 90);
    std::vector<TGIS_Extent> out(kLabels);
    for (auto& label : out) {
      const double left = x(random), bottom = y(random);
      label = {left, bottom, left + width(random), bottom + 12};
    }
    return out;
  }();
  return labels;
}

// The former allocation of a full paint: every stored place tested for each label.
int ScanPlacement(const std::vector<TGIS_Extent>& _labels) {
  std::vector<TGIS_Extent> stored;
  for (const TGIS_Extent& r : _labels) {
    bool free = true;
    for (const TGIS_Extent& i : stored) {
      if (!(i.XMin > r.XMax || r.XMin > i.XMax || i.YMin > r.YMax || r.YMin > i.YMax)) {
        free = false;
        break;
      }
    }
    if (free) stored.push_back(r);
  }
  return static_cast<int>(stored.size());
}

int GridPlacement(TGIS_LabelsArea& _area, const std::vector<TGIS_Extent>& _labels) {
  _area.Reset();
  int uid = 0;
  for (const TGIS_Extent& r : _labels) _area.Allocate(r, 1, ++uid);
  return static_cast<int>(_area.Items().size());
}

void LabelsByScan(benchmark::State& state) {
  int placed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(placed = ScanPlacement(Labels()));
  state.counters["placed"] = placed;
}

void LabelsByGrid(benchmark::State& state) {
  PaintViewer viewer;
  TGIS_LabelsArea area(&viewer);
  if (GridPlacement(area, Labels()) != ScanPlacement(Labels()))
    throw std::runtime_error("the grid grants other labels than the scan");
  int placed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(placed = GridPlacement(area, Labels()));
  state.counters["placed"] = placed;
}

}  // namespace

BENCHMARK(LabelsByScan)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelsByGrid)->Unit(benchmark::kMillisecond);
