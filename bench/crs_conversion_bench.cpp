// Conversions between coordinate systems taken from the registries by code, next to PROJ
// (proj_create_crs_to_crs) on the same pairs:
//   - points per second for ED50 -> ED50 / UTM 31N (4230 -> 23031) and ED50 -> WGS 84 / UTM 31N
//     (4230 -> 32631, across datums), the points given as one array (to the converter, and to
//     proj_trans_generic) and one at a time (through ToCS3D, and through proj_trans on the same
//     operation);
//   - the first conversion of a fresh process: the lookups by code that fill the registries and
//     one converted point, timed inside a child process started for each iteration.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "crs/cs_converter.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"

#ifdef CORVAXA_HAVE_PROJ
#include <proj.h>
#endif

namespace {

// Set in the environment of the child processes of the cold-start benchmarks: the child runs the
// named measurement before main and exits.
constexpr const char* kColdChildVariable = "CORVAXA_CRS_BENCH_COLD_CHILD";

// A grid of ED50 positions (degrees) over UTM zone 31 north and its neighbours.
std::vector<TGIS_Point3D> Positions() {
  std::vector<TGIS_Point3D> points;
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j)
      points.push_back(GisMakePoint3D(-1 + 0.08 * i, 38 + 0.3 * j, 10.0 * (i % 7)));
  return points;
}

void BM_Corvaxa(benchmark::State& _state, int _to) {
  TGIS_CSCoordinateSystem* source = GisCSGeographicCoordinateSystemList()->ByEPSG(4230);
  TGIS_CSCoordinateSystem* target = GisCSProjectedCoordinateSystemList()->ByEPSG(_to);
  if (!source || !target) {
    _state.SkipWithError("system not registered");
    return;
  }
  const TGIS_CSConverter road(source, target);
  const std::vector<TGIS_Point3D> points = Positions();
  // The optimised build's array road must answer as its one-point road, to the bit.
  std::vector<TGIS_Point3D> work = points;
  road.Convert3D_Array(work);
  for (std::size_t i = 0; i < points.size(); ++i) {
    TGIS_Point3D one = points[i];
    road.Convert3D_Ref(one);
    if (std::memcmp(&one, &work[i], sizeof one) != 0) {
      _state.SkipWithError("the array road parts from the one-point road");
      return;
    }
  }
  int failed = 0;
  for (auto _ : _state) {
    _state.PauseTiming();
    work = points;
    _state.ResumeTiming();
    failed += road.Convert3D_Array(work);
    benchmark::DoNotOptimize(work.data());
  }
  if (failed != 0) _state.SkipWithError("conversion failed");
  _state.SetItemsProcessed(_state.iterations() * static_cast<int64_t>(points.size()));
}

void BM_Corvaxa_PerPoint(benchmark::State& _state, int _to) {
  TGIS_CSCoordinateSystem* source = GisCSGeographicCoordinateSystemList()->ByEPSG(4230);
  TGIS_CSCoordinateSystem* target = GisCSProjectedCoordinateSystemList()->ByEPSG(_to);
  if (!source || !target) {
    _state.SkipWithError("system not registered");
    return;
  }
  const std::vector<TGIS_Point3D> points = Positions();
  for (auto _ : _state) {
    for (const TGIS_Point3D& p : points) {
      TGIS_Point3D q = source->ToCS3D(target, p);
      benchmark::DoNotOptimize(q);
    }
  }
  if (source->Error() != 0) _state.SkipWithError("conversion failed");
  _state.SetItemsProcessed(_state.iterations() * static_cast<int64_t>(points.size()));
}

#ifdef CORVAXA_HAVE_PROJ
// PROJ's operation from ED50 to `_to` with longitude-first axes (as the engine reads them); null,
// with the benchmark skipped, when PROJ makes none.
PJ* ProjOperation(benchmark::State& _state, PJ_CONTEXT* _ctx, const char* _to) {
  PJ* raw = proj_create_crs_to_crs(_ctx, "EPSG:4230", _to, nullptr);
  PJ* op = raw ? proj_normalize_for_visualization(_ctx, raw) : nullptr;
  proj_destroy(raw);
  if (!op) _state.SkipWithError("proj_create_crs_to_crs failed");
  return op;
}

// PROJ, one call per batch.
void BM_Proj(benchmark::State& _state, const char* _to) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* op = ProjOperation(_state, ctx, _to);
  if (!op) {
    proj_context_destroy(ctx);
    return;
  }
  const std::vector<TGIS_Point3D> source = Positions();
  std::vector<double> x(source.size()), y(source.size()), z(source.size());
  for (auto _ : _state) {
    _state.PauseTiming();
    for (std::size_t i = 0; i < source.size(); ++i) {
      x[i] = source[i].X;
      y[i] = source[i].Y;
      z[i] = source[i].Z;
    }
    _state.ResumeTiming();
    proj_trans_generic(op, PJ_FWD, x.data(), sizeof(double), x.size(), y.data(), sizeof(double),
                       y.size(), z.data(), sizeof(double), z.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  _state.SetItemsProcessed(_state.iterations() * static_cast<int64_t>(source.size()));
  proj_destroy(op);
  proj_context_destroy(ctx);
}

// The same operation one point at a time, as a caller converting single points drives PROJ.
void BM_Proj_PerPoint(benchmark::State& _state, const char* _to) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* op = ProjOperation(_state, ctx, _to);
  if (!op) {
    proj_context_destroy(ctx);
    return;
  }
  const std::vector<TGIS_Point3D> points = Positions();
  for (auto _ : _state) {
    for (const TGIS_Point3D& p : points) {
      PJ_COORD c = proj_trans(op, PJ_FWD, proj_coord(p.X, p.Y, p.Z, 0));
      benchmark::DoNotOptimize(c);
    }
  }
  _state.SetItemsProcessed(_state.iterations() * static_cast<int64_t>(points.size()));
  proj_destroy(op);
  proj_context_destroy(ctx);
}
#endif

// ------------------------------------------------------------------------------------------------
// Cold start: the parent starts this executable again with kColdChildVariable set; the child
// measures before anything else ran and reports the elapsed and the CPU nanoseconds of its thread
// on its standard output.

struct ColdTiming {
  long long wallNs = -1;
  long long cpuNs = -1;
};

long long ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Runs `_first_conversion` (true when its point came out right) under both clocks.
template <class Body>
ColdTiming TimeCold(Body&& _first_conversion) {
  const auto wall0 = std::chrono::steady_clock::now();
  const long long cpu0 = ThreadCpuNs();
  const bool ok = _first_conversion();
  ColdTiming t;
  t.cpuNs = ThreadCpuNs() - cpu0;
  t.wallNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wall0)
          .count();
  return ok ? t : ColdTiming{};
}

ColdTiming ColdCorvaxa() {
  return TimeCold([] {
    TGIS_CSCoordinateSystem* target = GisCSProjectedCoordinateSystemList()->ByEPSG(23031);
    TGIS_CSCoordinateSystem* source = GisCSGeographicCoordinateSystemList()->ByEPSG(4230);
    if (!target || !source) return false;
    const TGIS_Point3D q = source->ToCS3D(target, GisMakePoint3D(3, 52, 0));
    return source->Error() == 0 && q.X > 499999 && q.X < 500001;
  });
}

#ifdef CORVAXA_HAVE_PROJ
// The child exits right after; PROJ's objects are left to the process end.
ColdTiming ColdProj() {
  return TimeCold([] {
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* raw = proj_create_crs_to_crs(ctx, "EPSG:4230", "EPSG:23031", nullptr);
    PJ* op = raw ? proj_normalize_for_visualization(ctx, raw) : nullptr;
    if (!op) return false;
    const PJ_COORD c = proj_trans(op, PJ_FWD, proj_coord(3, 52, 0, 0));
    return c.xy.x > 499999 && c.xy.x < 500001;
  });
}
#endif

struct ColdChild {
  ColdChild() {
    const char* which = std::getenv(kColdChildVariable);
    if (!which) return;
    ColdTiming t;
    if (std::strcmp(which, "corvaxa") == 0) t = ColdCorvaxa();
#ifdef CORVAXA_HAVE_PROJ
    if (std::strcmp(which, "proj") == 0) t = ColdProj();
#endif
    std::printf("%lld %lld\n", t.wallNs, t.cpuNs);
    std::fflush(stdout);
    std::_Exit(t.wallNs < 0 ? 1 : 0);
  }
};
const ColdChild gColdChild;

// Runs one child measurement; wallNs -1 on any failure.
ColdTiming RunColdChild(const char* _which) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    setenv(kColdChildVariable, _which, 1);
    char* const argv[] = {const_cast<char*>("crs_conversion_bench"), nullptr};
    execv("/proc/self/exe", argv);
    std::_Exit(127);
  }
  close(fds[1]);
  std::string out;
  std::array<char, 64> buf;
  for (ssize_t n; (n = read(fds[0], buf.data(), buf.size())) > 0;) out.append(buf.data(), n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  ColdTiming t;
  char* end = nullptr;
  t.wallNs = std::strtoll(out.c_str(), &end, 10);
  t.cpuNs = std::strtoll(end, nullptr, 10);
  return t;
}

// Manual time is the elapsed time of the first conversion; "cpu_ms" the CPU time it took, which
// a busy machine does not inflate.
void BM_ColdFirstConversion(benchmark::State& _state, const char* _which) {
  double cpuSeconds = 0;
  for (auto _ : _state) {
    const ColdTiming t = RunColdChild(_which);
    if (t.wallNs < 0) {
      _state.SkipWithError("child measurement failed");
      return;
    }
    _state.SetIterationTime(static_cast<double>(t.wallNs) * 1e-9);
    cpuSeconds += static_cast<double>(t.cpuNs) * 1e-9;
  }
  _state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3 / _state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(BM_Corvaxa, 4230_to_23031, 23031)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Corvaxa, 4230_to_32631, 32631)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Corvaxa_PerPoint, 4230_to_23031, 23031)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Corvaxa_PerPoint, 4230_to_32631, 32631)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ColdFirstConversion, corvaxa_ByEPSG_23031, "corvaxa")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
#ifdef CORVAXA_HAVE_PROJ
BENCHMARK_CAPTURE(BM_Proj, 4230_to_23031, "EPSG:23031")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Proj, 4230_to_32631, "EPSG:32631")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Proj_PerPoint, 4230_to_23031, "EPSG:23031")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Proj_PerPoint, 4230_to_32631, "EPSG:32631")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ColdFirstConversion, proj_create_crs_to_crs, "proj")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
#endif
