#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ole/byte_source.h"
#include "platform/ole/compound_file_error.h"

// A read-only reader of compound files (structured storage): a file system inside a file, of
// storages that hold streams and further storages. Written from the published format: 512- and
// 4096-byte sectors, the FAT with its DIFAT, the mini FAT and mini stream of small streams, and
// the directory's trees. The file is checked as it is opened; every failure raises
// CompoundFileError.
namespace platform::ole {

struct CompoundImage;

// One stream's bytes, read from the file on demand.
class CompoundStream {
 public:
  std::uint64_t Size() const { return size; }
  // Up to `_count` bytes from `_offset`; fewer at the end of the stream.
  std::size_t ReadAt(std::uint64_t _offset, void* _buffer, std::size_t _count) const;

 private:
  friend class Storage;
  CompoundStream(std::shared_ptr<const CompoundImage> _image, std::vector<std::uint32_t> _sectors,
                 bool _mini, std::uint64_t _size)
      : image(std::move(_image)), sectors(std::move(_sectors)), mini(_mini), size(_size) {}

  std::shared_ptr<const CompoundImage> image;
  std::vector<std::uint32_t> sectors;
  bool mini;
  std::uint64_t size;
};

struct StorageChild {
  std::string Name;  // UTF-8
  bool IsStorage = false;
  std::uint64_t Size = 0;  // of a stream
};

// A storage of an open compound file (the root among them). Keeps the file open.
class Storage {
 public:
  // The storages and streams inside, in the directory's own order.
  std::vector<StorageChild> Children() const;
  // The storage or stream of that name (letter case aside); CompoundFileError (Missing) when
  // there is none, (Format) when its chain is damaged or shorter than its size.
  Storage OpenStorage(const std::string& _name) const;
  CompoundStream OpenStream(const std::string& _name) const;

 private:
  friend class CompoundFile;
  Storage(std::shared_ptr<const CompoundImage> _image, std::uint32_t _entry)
      : image(std::move(_image)), entry(_entry) {}
  std::uint32_t find(const std::string& _name, bool _storage) const;

  std::shared_ptr<const CompoundImage> image;
  std::uint32_t entry;
};

class CompoundFile {
 public:
  // Whether the file starts like a compound file; false for a file that cannot be read.
  static bool IsCompoundFile(const std::string& _path);
  static Storage Open(const std::string& _path);
  static Storage OpenBytes(std::vector<std::uint8_t> _bytes);
  // A compound file read through a source of the caller's (a stream, say), kept while any
  // storage or stream taken from it lives.
  static Storage OpenSource(std::unique_ptr<ByteSource> _source);
};

}  // namespace platform::ole
