/*
 * Opens a compound file into one image that no longer changes, and reads streams through it.
 * Opening loads the header, the FAT, the directory and the mini FAT in that order, as each step
 * needs results of the earlier ones; the contents of streams stay in the source until they are
 * read. A storage is an entry number and a stream a sector list, each with a shared pointer to the
 * image, so the source lives as long as the last of them. Chain lengths are checked on opening,
 * which lets reads index the lists without further checks.
 */
#include "platform/ole/compound_file.h"

#include <algorithm>
#include <cstring>

#include "platform/ole/byte_source.h"
#include "platform/ole/directory_tree.h"
#include "platform/ole/sector_tables.h"

namespace platform::ole {

// Everything read when the file was opened; shared by the storages and streams taken from it.
struct CompoundImage {
  std::unique_ptr<ByteSource> Source;
  Header Head;
  std::vector<std::uint32_t> Fat;
  std::vector<std::uint32_t> MiniFat;
  // The root entry's stream, which holds the small streams in 64-byte pieces.
  std::vector<std::uint32_t> MiniStreamSectors;
  std::uint64_t MiniStreamSize = 0;
  std::vector<DirectoryEntry> Entries;
};

namespace {

// Without overflow for sizes next to 2^64, which damaged directories hold.
std::uint64_t sectorsFor(std::uint64_t _size, std::uint64_t _sectorSize) {
  // 1000 bytes in 512-byte sectors give 1 + 1 = 2. Adding 511 before the division would wrap for
  // sizes near 2^64 and yield a tiny count.
  return _size / _sectorSize + (_size % _sectorSize != 0 ? 1 : 0);
}

std::shared_ptr<const CompoundImage> load(std::unique_ptr<ByteSource> _source) {
  auto image = std::make_shared<CompoundImage>();
  image->Source = std::move(_source);
  const ByteSource& source = *image->Source;
  image->Head = ReadHeader(source);
  const Header& head = image->Head;
  image->Fat = ReadFat(source, head);

  const std::vector<std::uint32_t> directory =
      FollowChain(image->Fat, head.FirstDirectorySector, head.SectorCount);
  image->Entries = ReadDirectory(ReadSectors(source, head, directory), head.WideSizes);

  // ReadDirectory has thrown already unless entry 0 exists and is the root.
  const DirectoryEntry& root = image->Entries[0];
  image->MiniStreamSize = root.Size;
  // With an empty mini stream both tables stay empty, and a small stream that still claims bytes
  // fails in OpenStream.
  if (root.Size > 0) {
    image->MiniStreamSectors = FollowChain(image->Fat, root.StartSector, head.SectorCount);
    // CompoundStream::ReadAt indexes this list by position in the mini stream and relies on this
    // check.
    if (sectorsFor(root.Size, head.SectorSize) > image->MiniStreamSectors.size())
      ThrowCorrupt("mini stream longer than its chain");
    image->MiniFat = TableEntries(ReadSectors(
        source, head, FollowChain(image->Fat, head.FirstMiniFatSector, head.SectorCount)));
  }
  return image;
}

}  // namespace

bool CompoundFile::IsCompoundFile(const std::string& _path) {
  try {
    // The temporary source lasts until the end of this statement, so the file does not stay open
    // after the answer.
    return HasCompoundSignature(*OpenFileSource(_path));
  } catch (const CompoundFileError&) {
    return false;
  }
}

Storage CompoundFile::Open(const std::string& _path) { return Storage(load(OpenFileSource(_path)), 0); }

Storage CompoundFile::OpenBytes(std::vector<std::uint8_t> _bytes) {
  return Storage(load(MemorySource(std::move(_bytes))), 0);
}

Storage CompoundFile::OpenSource(std::unique_ptr<ByteSource> _source) {
  return Storage(load(std::move(_source)), 0);
}

std::vector<StorageChild> Storage::Children() const {
  std::vector<StorageChild> children;
  for (std::uint32_t id : image->Entries[entry].Children) {
    const DirectoryEntry& child = image->Entries[id];
    children.push_back({child.Name, child.Type == EntryType::Storage,
                        child.Type == EntryType::Stream ? child.Size : 0});
  }
  return children;
}

std::uint32_t Storage::find(const std::string& _name, bool _storage) const {
  const EntryType wanted = _storage ? EntryType::Storage : EntryType::Stream;
  for (std::uint32_t id : image->Entries[entry].Children) {
    const DirectoryEntry& child = image->Entries[id];
    // The type is part of the match: asking for a stream passes over a storage of the same name.
    if (child.Type == wanted && SameEntryName(child.Name, _name)) return id;
  }
  throw CompoundFileError(CompoundFileError::Kind::Missing, _name);
}

Storage Storage::OpenStorage(const std::string& _name) const { return Storage(image, find(_name, true)); }

CompoundStream Storage::OpenStream(const std::string& _name) const {
  const DirectoryEntry& stream = image->Entries[find(_name, false)];
  const Header& head = image->Head;
  // The size alone decides where the data lies: 4096 bytes use the FAT and whole sectors, 4095
  // bytes the mini FAT and 64-byte pieces.
  if (stream.Size >= kMiniStreamCutoff) {
    std::vector<std::uint32_t> sectors = FollowChain(image->Fat, stream.StartSector, head.SectorCount);
    if (sectorsFor(stream.Size, head.SectorSize) > sectors.size())
      ThrowCorrupt("stream longer than its chain");
    return CompoundStream(image, std::move(sectors), false, stream.Size);
  }
  // The start sector of an empty stream is not looked at.
  if (stream.Size == 0) return CompoundStream(image, {}, true, 0);
  // The limit is the number of pieces in the mini stream, so a piece number accepted here falls
  // inside MiniStreamSectors.
  std::vector<std::uint32_t> pieces = FollowChain(
      image->MiniFat, stream.StartSector, sectorsFor(image->MiniStreamSize, kMiniSectorSize));
  if (sectorsFor(stream.Size, kMiniSectorSize) > pieces.size())
    ThrowCorrupt("stream longer than its chain");
  return CompoundStream(image, std::move(pieces), true, stream.Size);
}

// Splits the request at sector borders, since neighbouring parts of a stream may lie far apart in
// the file. The result is the count after trimming to the stream's size: 50 bytes asked for at
// offset 90 of 100 give 10.
std::size_t CompoundStream::ReadAt(std::uint64_t _offset, void* _buffer, std::size_t _count) const {
  if (_offset >= size) return 0;
  const std::size_t total = static_cast<std::size_t>(std::min<std::uint64_t>(_count, size - _offset));
  const Header& head = image->Head;
  const std::uint64_t unit = mini ? kMiniSectorSize : head.SectorSize;
  auto* out = static_cast<std::uint8_t*>(_buffer);
  std::size_t done = 0;
  while (done < total) {
    const std::uint64_t at = _offset + done;
    const std::uint64_t within = at % unit;
    // A mini piece does not straddle two file sectors, because 64 divides both 512 and 4096.
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(unit - within, total - done));
    const std::uint32_t sector = sectors[static_cast<std::size_t>(at / unit)];
    std::uint64_t fileOffset;
    if (mini) {
      // A piece of the mini stream, which itself lies in sectors of the file.
      const std::uint64_t inMini = static_cast<std::uint64_t>(sector) * kMiniSectorSize + within;
      // Mini sector 10 with `within` 5 is byte 645 of the mini stream; in 512-byte sectors that is
      // list item 1, byte 133.
      const std::uint32_t big = image->MiniStreamSectors[static_cast<std::size_t>(inMini / head.SectorSize)];
      fileOffset = SectorOffset(head, big) + inMini % head.SectorSize;
    } else {
      fileOffset = SectorOffset(head, sector) + within;
    }
    image->Source->ReadAt(fileOffset, out + done, piece);
    done += piece;
  }
  return total;
}

}  // namespace platform::ole
