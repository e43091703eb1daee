// Transverse Mercator per point, forward and inverse, next to PROJ on the same points.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "geodesy/datum.h"
#include "geodesy/projection_list.h"

#ifdef CORVAXA_HAVE_PROJ
#include <proj.h>
#endif

namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr int kPoints = 10000;

// UTM zone 31N on the International 1924 ellipsoid.
std::unique_ptr<TGIS_CSProjAbstract> MakeUtm31() {
  auto prj = GisCSProjList()->ByEPSG(9807)->CreateCopy();
  prj->SetCentralMeridian(3 * kDeg);
  prj->SetScaleFactor(0.9996);
  prj->SetFalseEasting(500000);
  prj->SetDatum(GisCSDatumList()->Prepare(0, "", 7022, 0));
  return prj;
}

// A spread of points over the zone and its neighbours, radians.
std::vector<TGIS_Point3D> GeographicPoints() {
  std::vector<TGIS_Point3D> pts;
  pts.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double lon = -3 + 12.0 * ((i * 7919) % kPoints) / kPoints;
    const double lat = -80 + 164.0 * ((i * 104729) % kPoints) / kPoints;
    pts.push_back({lon * kDeg, lat * kDeg, 0, 0});
  }
  return pts;
}

// Places 45 to 90 degrees east and west of the central meridian, where the exact map answers in
// place of the series, radians.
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

std::vector<TGIS_Point3D> ProjectedPoints() {
  auto prj = MakeUtm31();
  auto pts = GeographicPoints();
  for (auto& p : pts) prj->Project3D_Ref(p);
  return pts;
}

// The points as one array (as PROJ is given them), and one at a time.
void RunCorvaxa(benchmark::State& state, bool _forward, bool _array) {
  auto prj = MakeUtm31();
  const auto src = _forward ? GeographicPoints() : ProjectedPoints();
  std::vector<TGIS_Point3D> work = src;
  std::vector<int> outcomes(src.size());
  // The optimised build's array forms must answer as the one-point forms, to the bit.
  _forward ? prj->Project3D_Array(work, outcomes) : prj->Unproject3D_Array(work, outcomes);
  for (std::size_t i = 0; i < src.size(); ++i) {
    TGIS_Point3D one = src[i];
    _forward ? prj->Project3D_Ref(one) : prj->Unproject3D_Ref(one);
    if (std::memcmp(&one, &work[i], sizeof one) != 0) {
      state.SkipWithError("the array form parts from the one-point form");
      return;
    }
  }
  for (auto _ : state) {
    work = src;
    if (_array) {
      std::fill(outcomes.begin(), outcomes.end(), 0);
      _forward ? prj->Project3D_Array(work, outcomes) : prj->Unproject3D_Array(work, outcomes);
    } else {
      for (auto& p : work) _forward ? prj->Project3D_Ref(p) : prj->Unproject3D_Ref(p);
    }
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}

void BM_Corvaxa_TM_Forward(benchmark::State& state) { RunCorvaxa(state, true, true); }
void BM_Corvaxa_TM_Inverse(benchmark::State& state) { RunCorvaxa(state, false, true); }
void BM_Corvaxa_TM_Forward_PerPoint(benchmark::State& state) { RunCorvaxa(state, true, false); }
void BM_Corvaxa_TM_Inverse_PerPoint(benchmark::State& state) { RunCorvaxa(state, false, false); }
BENCHMARK(BM_Corvaxa_TM_Forward);
BENCHMARK(BM_Corvaxa_TM_Inverse);
BENCHMARK(BM_Corvaxa_TM_Forward_PerPoint);
BENCHMARK(BM_Corvaxa_TM_Inverse_PerPoint);

// Far from the central meridian, one point at a time.
void RunCorvaxaFar(benchmark::State& state, bool _inverse) {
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

void BM_Corvaxa_TM_Far_Forward(benchmark::State& state) { RunCorvaxaFar(state, false); }
void BM_Corvaxa_TM_Far_Inverse(benchmark::State& state) { RunCorvaxaFar(state, true); }
BENCHMARK(BM_Corvaxa_TM_Far_Forward);
BENCHMARK(BM_Corvaxa_TM_Far_Inverse);

#ifdef CORVAXA_HAVE_PROJ

// PROJ on the same points through proj_trans_generic. `approx` selects the series of the same
// family as ours; without it PROJ runs its exact (Poder/Engsager) algorithm.
void RunProj(benchmark::State& state, bool _approx, PJ_DIRECTION _dir) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, _approx
                                ? "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=intl +approx"
                                : "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=intl");
  if (!pj) {
    state.SkipWithError("proj_create failed");
    proj_context_destroy(ctx);
    return;
  }
  const auto pts = _dir == PJ_FWD ? GeographicPoints() : ProjectedPoints();
  std::vector<double> x0(pts.size()), y0(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    x0[i] = pts[i].X;
    y0[i] = pts[i].Y;
  }
  std::vector<double> x(pts.size()), y(pts.size());
  for (auto _ : state) {
    x = x0;
    y = y0;
    proj_trans_generic(pj, _dir, x.data(), sizeof(double), x.size(), y.data(), sizeof(double),
                       y.size(), nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

void BM_PROJ_TM_Approx_Forward(benchmark::State& state) { RunProj(state, true, PJ_FWD); }
void BM_PROJ_TM_Approx_Inverse(benchmark::State& state) { RunProj(state, true, PJ_INV); }
void BM_PROJ_TM_Exact_Forward(benchmark::State& state) { RunProj(state, false, PJ_FWD); }
void BM_PROJ_TM_Exact_Inverse(benchmark::State& state) { RunProj(state, false, PJ_INV); }
BENCHMARK(BM_PROJ_TM_Approx_Forward);
BENCHMARK(BM_PROJ_TM_Approx_Inverse);
BENCHMARK(BM_PROJ_TM_Exact_Forward);
BENCHMARK(BM_PROJ_TM_Exact_Inverse);

#endif

}  // namespace
