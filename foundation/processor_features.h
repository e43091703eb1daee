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

}  // namespace foundation
