/*
 * Passes every wrapped calloc on to the real one and notes the address and requested size in a
 * small ring per thread, which CallocBytes searches.
 */
#include "tests/shapes/calloc_sizes.h"

namespace {

struct Request {
  const void* memory;
  std::size_t bytes;
};

// Plain zero-initialised thread-locals: calloc must not start any initialisation of its own.
constexpr unsigned kKept = 16;
thread_local Request recent[kKept];
thread_local unsigned next;

}  // namespace

extern "C" void* __real_calloc(std::size_t count, std::size_t size);

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
  void* memory = __real_calloc(count, size);
  recent[next++ % kKept] = {memory, count * size};
  return memory;
}

namespace shapes_test {

std::size_t CallocBytes(const void* memory) {
  for (unsigned back = 1; back <= kKept; ++back) {
    // Newest first, since a freed address can be returned again; the unsigned subtraction wraps
    // cleanly because 16 is a power of two.
    const Request& request = recent[(next - back) % kKept];
    if (request.memory == memory) return request.bytes;
  }
  return 0;
}

}  // namespace shapes_test
