#pragma once

#include <cstddef>

namespace shapes {

// The bytes an own geometry buffer holds while `used` bytes are in use, growing in blocks of
// `block` bytes and keeping at least `reserve` bytes free: one more block when the rounded-up
// size would leave `reserve` bytes or fewer. The capacity is never stored; it follows from the
// size in use, which is how a buffer knows when it must grow.
constexpr std::size_t OwnBufferCapacity(std::size_t used, std::size_t block, std::size_t reserve) {
  const std::size_t rounded = (used / block + 1) * block;
  return rounded - used <= reserve ? rounded + block : rounded;
}

}  // namespace shapes
