/*
 * Supplies the bytes of a compound file from an open descriptor or from a vector, through the same
 * read call. Both sources clear the whole buffer before they copy what exists, so a caller may ask
 * for a full sector at a cut-off end and find zeros there. The descriptor passes from the opening
 * function to the source object, which closes it.
 */
#include "platform/ole/byte_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/regular_file.h"
#include "platform/ole/compound_file_error.h"

namespace platform::ole {

namespace {

// Owns `fd` from construction on, hence no copies: a second owner would close the same descriptor
// twice.
class FileSource : public ByteSource {
 public:
  FileSource(int _fd, std::uint64_t _size, std::string _path)
      : fd(_fd), size(_size), path(std::move(_path)) {}
  ~FileSource() override { ::close(fd); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t Size() const override { return size; }

  void ReadAt(std::uint64_t _offset, std::uint8_t* _buffer, std::size_t _count) const override {
    std::memset(_buffer, 0, _count);
    if (_offset >= size) return;
    // With size 1000, offset 900 and count 512 this gives 100; the check above keeps the
    // subtraction from wrapping.
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(_count, size - _offset));
    std::size_t done = 0;
    while (done < wanted) {
      // pread takes its own offset and leaves the descriptor's position alone, so streams that
      // share this source do not disturb each other.
      const ssize_t n = ::pread(fd, _buffer + done, wanted - done,
                                static_cast<off_t>(_offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        throw CompoundFileError(CompoundFileError::Kind::Read,
                                path + ": " + std::strerror(errno));
      // The file shrank under us: the rest stays zero.
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd;
  std::uint64_t size;
  std::string path;
};

class BytesSource : public ByteSource {
 public:
  explicit BytesSource(std::vector<std::uint8_t> _bytes) : bytes(std::move(_bytes)) {}
  std::uint64_t Size() const override { return bytes.size(); }
  void ReadAt(std::uint64_t _offset, std::uint8_t* _buffer, std::size_t _count) const override {
    std::memset(_buffer, 0, _count);
    if (_offset >= bytes.size()) return;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(_count, bytes.size() - _offset));
    std::memcpy(_buffer, bytes.data() + _offset, n);
  }

 private:
  std::vector<std::uint8_t> bytes;
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& _path) {
  const int fd = OpenRegularFileForReading(_path);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    // The text is taken before close, which may change errno.
    const std::string reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    throw CompoundFileError(CompoundFileError::Kind::Read, _path + ": " + reason);
  }
  return std::make_unique<FileSource>(fd, static_cast<std::uint64_t>(st.st_size), _path);
}

std::unique_ptr<ByteSource> MemorySource(std::vector<std::uint8_t> _bytes) {
  return std::make_unique<BytesSource>(std::move(_bytes));
}

}  // namespace platform::ole
