#pragma once

// The statistic the benchmarks report beside mean and median: on a shared machine the fastest
// of several runs is the one least disturbed by other work.

#include <algorithm>
#include <vector>

namespace bench_statistics {

inline double Minimum(const std::vector<double>& _values) {
  return _values.empty() ? 0 : *std::min_element(_values.begin(), _values.end());
}

}  // namespace bench_statistics
