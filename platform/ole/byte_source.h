#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::ole {

// Random access to the bytes of a compound file: a file read in place, or bytes in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // `_count` bytes from `_offset`; what lies past the end reads as zeros. Raises
  // CompoundFileError (Read) when the file cannot be read.
  virtual void ReadAt(std::uint64_t _offset, std::uint8_t* _buffer, std::size_t _count) const = 0;
};

// Raises CompoundFileError (Read) when the path is no regular file that can be opened.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& _path);
std::unique_ptr<ByteSource> MemorySource(std::vector<std::uint8_t> _bytes);

}  // namespace platform::ole
