#include "foundation/temporary_file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"

namespace {

void PutLittleEndian(uint8_t* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetLittleEndian(const uint8_t* in, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(in[i]) << (8 * i);
  return value;
}

void PutDouble(uint8_t* out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutLittleEndian(out, bits, 8);
}

double GetDouble(const uint8_t* in) {
  const uint64_t bits = GetLittleEndian(in, 8);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A new file of our own in the temporary folder; another name is drawn if one exists already.
std::string CreateTemporaryFile() {
  for (;;) {
    std::string path = GisTempFilePath();
    const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle >= 0) {
      ::close(handle);
      return path;
    }
    if (errno != EEXIST && errno != EINTR) GisRaiseFileOpenError(path);
  }
}

}  // namespace

TGIS_TemporaryFileStream::TGIS_TemporaryFileStream() : FPath(CreateTemporaryFile()) {
  try {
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
  const int64_t offset = dataFile->Seek(0, TGIS_SeekOrigin::End);
  uint8_t length[4];
  PutLittleEndian(length, _data.size(), 4);
  dataFile->WriteBuffer(length, 4);
  dataFile->WriteBytes(_data);
  items.push_back({_id, offset});
  sorted = false;
}

void TGIS_TemporaryFileStream::AddFeature(int64_t _id, const TGIS_Point& _data) {
  std::vector<uint8_t> bytes(16);
  PutDouble(&bytes[0], _data.X);
  PutDouble(&bytes[8], _data.Y);
  AddFeature(_id, bytes);
}

void TGIS_TemporaryFileStream::AddFeature(int64_t _id, const TGIS_Point3D& _data) {
  std::vector<uint8_t> bytes(32);
  PutDouble(&bytes[0], _data.X);
  PutDouble(&bytes[8], _data.Y);
  PutDouble(&bytes[16], _data.Z);
  PutDouble(&bytes[24], _data.M);
  AddFeature(_id, bytes);
}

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
  const auto length = static_cast<int32_t>(GetLittleEndian(lengthBytes, 4));
  if (length < 0 || length > dataFile->Size() - dataFile->Position()) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), FPath, 0);
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  dataFile->ReadBuffer(bytes.data(), length);
  _data = std::move(bytes);
  return true;
}

bool TGIS_TemporaryFileStream::GetFeature(int64_t _id, TGIS_Point& _data) {
  std::vector<uint8_t> bytes;
  if (!GetFeature(_id, bytes) || bytes.size() < 16) return false;
  _data = {GetDouble(&bytes[0]), GetDouble(&bytes[8])};
  return true;
}

bool TGIS_TemporaryFileStream::GetFeature(int64_t _id, TGIS_Point3D& _data) {
  std::vector<uint8_t> bytes;
  if (!GetFeature(_id, bytes) || bytes.size() < 32) return false;
  _data = {GetDouble(&bytes[0]), GetDouble(&bytes[8]), GetDouble(&bytes[16]), GetDouble(&bytes[24])};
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
