#pragma once

// Fuzz inputs as files: the engine's layers open their data by path, so each input is written
// to an anonymous in-memory file reached through /proc.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shapes/shape.h"

namespace fuzz_support {

class MemoryFile {
 public:
  MemoryFile(const std::uint8_t* _data, std::size_t _size) : fd(::memfd_create("fuzz_input", 0)) {
    if (fd < 0 || ::write(fd, _data, _size) != static_cast<ssize_t>(_size)) std::abort();
  }
  ~MemoryFile() { ::close(fd); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd); }

 private:
  int fd;
};

// The uid and every coordinate of `_shape` summed, so that reading them cannot be optimised out.
inline double SumOfPoints(TGIS_Shape& _shape) {
  double sum = _shape.Uid();
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int i = 0; i < _shape.GetPartSize(part); ++i) {
      const TGIS_Point3D p = _shape.GetPoint3D(part, i);
      sum += p.X + p.Y + p.Z;
    }
  return sum;
}

}  // namespace fuzz_support
