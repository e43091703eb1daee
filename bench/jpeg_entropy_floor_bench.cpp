// How long the bare walk through a baseline JPEG file's coded data takes with the decoder's own
// Huffman look-ups: every block of every MCU read past code by code (several codes a look-up),
// nothing stored, no transform, no colour, the data already in memory without its stuffed bytes.
// It is the floor under any decoding of the file at any scale, so a reduced-scale decode is set
// against this beside the full-size one (Ours/Baseline in jpeg_decode_bench, the same picture).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/jpeg_bench_picture.h"
#include "formats/raster/jpeg/jpeg_huffman_table.h"

namespace {

using bench_statistics::Minimum;

// A bit buffer over de-stuffed data padded with zero bytes, in the shape T_stHuffman reads. A
// pattern that is no code is noted, as the decoder's reader notes it: the walk has then left the
// file's codes and its time measures nothing.
struct Walker {
  const uint8_t* next;
  uint64_t bits = 0;
  int32_t count = 0;
  bool badCode = false;
  void Fill() {
    if (count >= 25) return;
    uint64_t word;
    std::memcpy(&word, next, sizeof word);
    bits |= __builtin_bswap64(word) >> count;
    next += (63 - count) >> 3;
    count |= 56;
  }
  uint32_t Peek16() const { return static_cast<uint32_t>(bits >> 48); }
  uint64_t Buffer() const { return bits; }
  void Skip(int32_t n) {
    bits <<= n;
    count -= n;
  }
  void NoteBadCode() { badCode = true; }
};

struct Component {
  int32_t blocks = 1;
  int32_t dc = 0, ac = 0;
};

struct Scan {
  std::array<T_stHuffman, 8> tables;  // DC 0-3, AC 4-7
  std::vector<Component> components;
  int64_t mcus = 0;
  std::vector<uint8_t> data;
};

// The first scan of a baseline file, or an empty one.
Scan ReadScan(const std::string& _path) {
  Scan scan;
  std::ifstream file(_path, std::ios::binary);
  const std::vector<uint8_t> d((std::istreambuf_iterator<char>(file)), {});
  int32_t width = 0, height = 0, hMax = 1, vMax = 1;
  std::vector<std::array<int32_t, 3>> frame;  // id, h, v
  size_t i = 2;
  while (i + 4 <= d.size()) {
    const int32_t marker = d[i + 1], length = d[i + 2] << 8 | d[i + 3];
    if (i + 2 + length > d.size()) return {};
    if (marker == 0xC4) {
      for (size_t q = i + 4; q + 17 <= i + 2 + length;) {
        std::array<uint8_t, 17> counts{};
        int32_t total = 0;
        for (int32_t l = 1; l <= 16; ++l) total += counts[l] = d[q + l];
        scan.tables[(d[q] >> 4) * 4 + (d[q] & 3)].Define(counts, &d[q + 17], total);
        q += 17 + total;
      }
    } else if (marker == 0xC0) {
      height = d[i + 5] << 8 | d[i + 6];
      width = d[i + 7] << 8 | d[i + 8];
      for (int32_t c = 0; c < d[i + 9]; ++c) {
        const uint8_t* at = &d[i + 10 + 3 * c];
        frame.push_back({at[0], at[1] >> 4, at[1] & 15});
        hMax = std::max(hMax, at[1] >> 4);
        vMax = std::max(vMax, at[1] & 15);
      }
    } else if (marker == 0xDA) {
      for (int32_t c = 0; c < d[i + 4]; ++c) {
        const uint8_t* at = &d[i + 5 + 2 * c];
        for (const auto& [id, h, v] : frame)
          if (id == at[0]) scan.components.push_back({h * v, at[1] >> 4, 4 + (at[1] & 3)});
      }
      for (size_t q = i + 2 + length; q < d.size(); ++q) {
        if (d[q] == 0xFF && q + 1 < d.size() && d[q + 1] != 0) break;
        scan.data.push_back(d[q]);
        if (d[q] == 0xFF) ++q;
      }
      scan.data.resize(scan.data.size() + 64, 0);
      scan.mcus = static_cast<int64_t>((width + 8 * hMax - 1) / (8 * hMax)) *
                  ((height + 8 * vMax - 1) / (8 * vMax));
      return scan;
    }
    i += 2 + length;
  }
  return {};
}

// One block read past: its DC code and value bits, then its AC codes up to its end.
void WalkBlock(Walker& bits, const T_stHuffman& dc, const T_stHuffman& ac) {
  const int32_t size = dc.Decode(bits);
  bits.Fill();
  bits.Skip(std::min(size, 16));
  for (int32_t k = 1; k < 64;) {
    bits.Fill();
    if (const uint32_t skipped = ac.SkippedCoefficientsOf(bits.Buffer()); skipped != 0) {
      const int32_t places = static_cast<int32_t>(skipped >> 4) & 127;
      const int32_t ended = static_cast<int32_t>(skipped >> 11);
      if (k + places + ended <= 64) {
        bits.Skip(static_cast<int32_t>(skipped & 15));
        if (ended != 0) break;
        k += places;
        continue;
      }
    }
    const int32_t rs = ac.Decode(bits);
    if ((rs & 15) == 0) {
      if (rs != 0xF0) break;
      k += 16;
      continue;
    }
    k += (rs >> 4);
    if (k > 63) break;
    bits.Fill();
    bits.Skip(rs & 15);
    ++k;
  }
}

void EntropyFloor(benchmark::State& state) {
  const std::string path = jpeg_bench_picture::Picture("baseline");
  if (path.empty()) return state.SkipWithError("cjpeg is not installed");
  Scan scan = ReadScan(path);
  if (scan.components.empty()) return state.SkipWithError("no baseline scan");
  for (auto& table : scan.tables) table.PrepareSkipping();
  for (auto _ : state) {
    Walker bits{scan.data.data()};
    for (int64_t m = 0; m < scan.mcus; ++m)
      for (const Component& c : scan.components)
        for (int32_t b = 0; b < c.blocks; ++b)
          WalkBlock(bits, scan.tables[c.dc], scan.tables[c.ac]);
    benchmark::DoNotOptimize(bits.next);
    if (bits.next > scan.data.data() + scan.data.size()) return state.SkipWithError("overran");
    if (bits.badCode) return state.SkipWithError("met a pattern that is no code");
  }
  state.counters["coded_bytes"] = static_cast<double>(scan.data.size() - 64);
}

BENCHMARK(EntropyFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Minimum);

}  // namespace
