// The benchmarks' main: started as the program starts (the heap on huge pages, see
// platform/shell/huge_page_heap.h), then Google Benchmark's usual run.

#include <benchmark/benchmark.h>

#include "platform/shell/huge_page_heap.h"

int main(int argc, char** argv) {
  platform::RestartWithHugePageHeap(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
