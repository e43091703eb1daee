#pragma once

// Whether the processor runs the loops compiled for AVX2 (the coordinate formulas over many
// points, the picture decoders' transforms and conversions take them where it does). Asked once;
// safe to ask before static constructors have run.

namespace foundation {

inline bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
#else
  return false;
#endif
}

// Whether it runs the loops compiled for AVX2 with fused multiply-adds (one rounding for a
// product and a sum), which the coordinate series take where it does.
inline bool ProcessorHasAvx2Fma() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool fma = [] {
    __builtin_cpu_init();
    return ProcessorHasAvx2() && __builtin_cpu_supports("fma") != 0;
  }();
  return fma;
#else
  return false;
#endif
}

}  // namespace foundation
