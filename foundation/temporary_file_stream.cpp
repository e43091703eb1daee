/*
 * Keeps blocks in a file that only grows, with an index of ids and offsets in memory. AddFeature
 * writes a record at the end and marks the index unsorted; GetFeature goes through find, which
 * sorts the index when needed and searches it by halves, then reads the record at the offset
 * found. The point forms pack their coordinates into bytes and use the byte forms.
 */
#include "foundation/temporary_file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "foundation/bytes.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"

namespace {

// A new file of our own in the temporary folder; another name is drawn if one exists already.
std::string CreateTemporaryFile() {
  for (;;) {
    std::string path = GisTempFilePath();
    // O_EXCL makes the call fail on an existing name. The handle only claims the name, as the
    // stream opens the file again by path.
    const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle >= 0) {
      ::close(handle);
      return path;
    }
    // Only a taken name or an interrupted call is worth another round; other errors would repeat
    // for ever.
    if (errno != EEXIST && errno != EINTR) GisRaiseFileOpenError(path);
  }
}

}  // namespace

TGIS_TemporaryFileStream::TGIS_TemporaryFileStream() : FPath(CreateTemporaryFile()) {
  try {
    // The destructor does not run when a constructor throws, so the file has to be deleted here.
    dataFile = std::make_unique<TGIS_BufferedFileStream>(FPath, gisStreamAppend);
  } catch (...) {
    ::unlink(FPath.c_str());
    throw;
  }
}

TGIS_TemporaryFileStream::~TGIS_TemporaryFileStream() {
  dataFile.reset();
  ::unlink(FPath.c_str());
}

void TGIS_TemporaryFileStream::AddFeature(int64_t _id, const std::vector<uint8_t>& _data) {
  if (_data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 4)) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "AddFeature", 0);
  }
  // A lookup may have moved the position, so each write seeks the end first; the offset kept is
  // that of the length prefix.
  const int64_t offset = dataFile->Seek(0, TGIS_SeekOrigin::End);
  uint8_t length[4];
  TGIS_Bytes(length, 0, 4).WriteInt32(0, static_cast<int32_t>(_data.size()));
  dataFile->WriteBuffer(length, 4);
  dataFile->WriteBytes(_data);
  // The entry is added after both writes, so a failed write leaves no id pointing at a partial
  // record.
  items.push_back({_id, offset});
  sorted = false;
}

void TGIS_TemporaryFileStream::AddFeature(int64_t _id, const TGIS_Point& _data) {
  std::vector<uint8_t> bytes(16);
  TGIS_Bytes view(bytes.data(), 0, 16);
  view.WriteDouble(0, _data.X);
  view.WriteDouble(8, _data.Y);
  AddFeature(_id, bytes);
}

void TGIS_TemporaryFileStream::AddFeature(int64_t _id, const TGIS_Point3D& _data) {
  std::vector<uint8_t> bytes(32);
  TGIS_Bytes view(bytes.data(), 0, 32);
  view.WriteDouble(0, _data.X);
  view.WriteDouble(8, _data.Y);
  view.WriteDouble(16, _data.Z);
  view.WriteDouble(24, _data.M);
  AddFeature(_id, bytes);
}

// The pointer leads into items and holds only until the next add, sort or Clear. Among equal ids
// it finds the block added first, because the sort is stable.
const TGIS_TemporaryFileStream::THeader* TGIS_TemporaryFileStream::find(int64_t _id) {
  if (!sorted) SortHeader();
  auto it = std::lower_bound(items.begin(), items.end(), _id,
                             [](const THeader& h, int64_t id) { return h.id < id; });
  return it != items.end() && it->id == _id ? &*it : nullptr;
}

bool TGIS_TemporaryFileStream::GetFeature(int64_t _id, std::vector<uint8_t>& _data) {
  const THeader* header = find(_id);
  if (!header) return false;
  dataFile->SetPosition(header->offset);
  uint8_t lengthBytes[4];
  dataFile->ReadBuffer(lengthBytes, 4);
  const int32_t length = TGIS_Bytes(lengthBytes, 0, 4).ReadInt32(0);
  // Checking against the bytes left in the file comes before the allocation, so a damaged length
  // cannot ask for a huge buffer.
  if (length < 0 || length > dataFile->Size() - dataFile->Position()) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), FPath, 0);
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  dataFile->ReadBuffer(bytes.data(), length);
  // The caller's vector changes only once the whole block has been read.
  _data = std::move(bytes);
  return true;
}

bool TGIS_TemporaryFileStream::GetFeature(int64_t _id, TGIS_Point& _data) {
  std::vector<uint8_t> bytes;
  // Longer blocks pass too: a stored 3D point read here gives its X and Y.
  if (!GetFeature(_id, bytes) || bytes.size() < 16) return false;
  const TGIS_Bytes view(bytes.data(), 0, 16);
  _data = {view.ReadDouble(0), view.ReadDouble(8)};
  return true;
}

bool TGIS_TemporaryFileStream::GetFeature(int64_t _id, TGIS_Point3D& _data) {
  std::vector<uint8_t> bytes;
  if (!GetFeature(_id, bytes) || bytes.size() < 32) return false;
  const TGIS_Bytes view(bytes.data(), 0, 32);
  _data = {view.ReadDouble(0), view.ReadDouble(8), view.ReadDouble(16), view.ReadDouble(24)};
  return true;
}

void TGIS_TemporaryFileStream::SortHeader() {
  std::stable_sort(items.begin(), items.end(),
                   [](const THeader& a, const THeader& b) { return a.id < b.id; });
  sorted = true;
}

void TGIS_TemporaryFileStream::Clear() {
  items.clear();
  sorted = false;
  dataFile->FlushBuffer();
}
