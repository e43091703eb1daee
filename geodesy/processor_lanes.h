#pragma once

// Whether the processor runs the loops compiled for AVX2 (four doubles a lane set), which the
// formulas over many points take where it does.

namespace geodesy {

inline bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
  return avx2;
#else
  return false;
#endif
}

}  // namespace geodesy
