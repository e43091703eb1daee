// Transverse Mercator per point far from its central meridian (45 to 90 degrees out, within 20
// degrees of the equator, every point beyond the series' reach both ways), where the closed form
// in elliptic functions answers, forward and inverse.

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>
#include <vector>

#include "geodesy/datum.h"
#include "geodesy/projection_list.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr int kPoints = 10000;

// UTM zone 31N's constants on the WGS 84 ellipsoid.
std::unique_ptr<TGIS_CSProjAbstract> MakeUtm31() {
  auto prj = GisCSProjList()->ByEPSG(9807)->CreateCopy();
  prj->SetCentralMeridian(3 * kDeg);
  prj->SetScaleFactor(0.9996);
  prj->SetFalseEasting(500000);
  prj->SetDatum(GisCSDatumList()->Prepare(0, "", 7030, 0));
  return prj;
}

// Places 45 to 90 degrees east and west of the central meridian, radians.
std::vector<TGIS_Point3D> FarPoints() {
  std::vector<TGIS_Point3D> pts;
  pts.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double out = 45 + 45.0 * ((i * 7919) % kPoints) / kPoints;
    const double lat = -20 + 40.0 * ((i * 104729) % kPoints) / kPoints;
    pts.push_back({(3 + (i % 2 ? out : -out)) * kDeg, lat * kDeg, 0, 0});
  }
  return pts;
}

void Run(benchmark::State& state, bool _inverse) {
  auto prj = MakeUtm31();
  auto src = FarPoints();
  if (_inverse)
    for (auto& p : src) prj->Project3D_Ref(p);
  std::vector<TGIS_Point3D> work(src.size());
  for (auto _ : state) {
    work = src;
    for (auto& p : work) _inverse ? prj->Unproject3D_Ref(p) : prj->Project3D_Ref(p);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}

void BM_Corvaxa_TM_Far_Forward(benchmark::State& state) { Run(state, false); }
void BM_Corvaxa_TM_Far_Inverse(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_Corvaxa_TM_Far_Forward);
BENCHMARK(BM_Corvaxa_TM_Far_Inverse);

}  // namespace
