#pragma once

#include <cstddef>

namespace shapes_test {

// The bytes asked for by the calloc that returned `memory`, among the last few this thread made;
// 0 when none of them returned it. shapes_tests links with --wrap=calloc so that every calloc of
// the engine's code passes here. What was asked for is what the code controls:
// malloc_usable_size tells what the allocator handed out, which depends on the blocks freed
// before (glibc hands out a free chunk whole when splitting it would leave less than its
// smallest chunk), so on the tests run earlier in the same process.
std::size_t CallocBytes(const void* memory);

}  // namespace shapes_test
