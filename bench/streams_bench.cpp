// Reading a 200 MB text file through the engine's buffered file streams: line by line, and as
// fixed-size records. The plain read()+memchr line count is the yardstick (what `wc -l` does).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/buffered_file_stream.h"

namespace {

// Times four ways of reading one generated text file from start to end. Each pass opens the file
// afresh and so begins at its first byte. The file's path is settled on first use and kept in a
// static that the benchmarks share. Throughput is worked out from the fixed file size, not from
// bytes counted while reading.
constexpr int64_t kFileSize = 200LL * 1000 * 1000;

// /tmp/corvaxa-streams-bench.txt: lines of about 60 bytes of chart text, made once.
const std::string& BenchFile() {
  static const std::string path = [] {
    const std::string name = "/tmp/corvaxa-streams-bench.txt";
    std::error_code error;
    // A file of another size, such as one cut short by an interrupted run, is written again. For a
    // missing file file_size returns the largest uintmax_t, which cannot equal the target.
    if (std::filesystem::file_size(name, error) == static_cast<uintmax_t>(kFileSize)) return name;
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (!out) return name;
    int64_t written = 0;
    char line[128];
    for (int64_t n = 0; written < kFileSize; ++n) {
      int length = std::snprintf(line, sizeof line,
                                 "%08lld N%02lld%06.3f E%03lld%06.3f depth %5.1f buoy %s\n",
                                 static_cast<long long>(n), static_cast<long long>(n % 90), (n % 60000) / 1000.0,
                                 static_cast<long long>(n % 180), (n % 59000) / 1000.0, (n % 9999) / 10.0,
                                 n % 2 ? "red" : "green");
      // Cuts the last line so that the size is exact, as the check above needs. Lines take 53
      // bytes with "green" and 51 with "red", so the final one keeps 43 bytes and has no line
      // feed.
      length = static_cast<int>(std::min<int64_t>(length, kFileSize - written));
      std::fwrite(line, 1, static_cast<size_t>(length), out);
      written += length;
    }
    std::fclose(out);
    return name;
  }();
  return path;
}

void BM_ReadLines(benchmark::State& state) {
  int64_t lines = 0;
  for (auto _ : state) {
    TGIS_BufferedFileStream stream(BenchFile(), gisStreamRead);
    while (!stream.Eof()) {
      benchmark::DoNotOptimize(stream.ReadLine());
      ++lines;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
  // The count runs on over all passes, so the division gives the lines of one pass.
  state.counters["lines"] = static_cast<double>(lines / state.iterations());
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

// The same through the ReadLine overload that reuses one text for every line.
void BM_ReadLinesIntoOneText(benchmark::State& state) {
  int64_t lines = 0;
  std::string line;
  for (auto _ : state) {
    TGIS_BufferedFileStream stream(BenchFile(), gisStreamRead);
    while (!stream.Eof()) {
      stream.ReadLine(line);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
  state.counters["lines"] = static_cast<double>(lines / state.iterations());
}
BENCHMARK(BM_ReadLinesIntoOneText)->Unit(benchmark::kMillisecond);

void BM_ReadRecords(benchmark::State& state) {
  const auto size = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> record(static_cast<size_t>(size));
  for (auto _ : state) {
    // The pass ends at the first short read: 7,142,857 records of 28 bytes leave 4 bytes, too few
    // for another.
    TGIS_BufferedFileStream stream(BenchFile(), gisStreamRead);
    while (stream.Read(record.data(), size) == size) benchmark::DoNotOptimize(record.data());
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_ReadRecords)->Arg(28)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The yardstick: 128 KiB reads and a memchr count of line feeds, as `wc -l` does.
void BM_CountLinesWithRead(benchmark::State& state) {
  std::vector<char> buffer(128 * 1024);
  for (auto _ : state) {
    const int handle = ::open(BenchFile().c_str(), O_RDONLY | O_CLOEXEC);
    int64_t lines = 0;
    ssize_t got;
    while ((got = ::read(handle, buffer.data(), buffer.size())) > 0) {
      const char* p = buffer.data();
      const char* end = p + got;
      // Only line feeds are counted, so a line split between two reads needs no carrying over.
      // After a feed in the last byte read, the length is 0 and memchr returns null.
      while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
        ++lines;
        ++p;
      }
    }
    ::close(handle);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_CountLinesWithRead)->Unit(benchmark::kMillisecond);

}  // namespace
