/*
 * Opens a compound file from a path or a stream, finds the storages that hold a design's elements,
 * and hands out their streams as stored or inflated. The calls build on each other: open first,
 * then ReadNonModelHeader, ReadModelRootStorage and ReadRootModelHeader, since the last one finds
 * its storage by position in FStgLst. Opening the file, a storage or a stream goes through
 * `guarded`, which turns library errors into EGIS_Exception. The storages found on the way belong
 * to this object, so the pointers from its accessors last only as long as it does.
 */
#include "formats/vector/dgn/dgn_storage_file.h"

#include <algorithm>
#include <cstring>

#include "formats/vector/dgn/compression.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace {

// Position in FStgLst: "Dgn^Nm" is 0, "Dgn-Md" is 1 and "#000000" is 2, in the order the two Read
// methods append them.
constexpr std::size_t kModelStorageIndex = 2;

// A percent sign in an entry name stays a percent sign in the message.
std::string literal(const std::string& _text) {
  std::string out;
  for (char c : _text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// Runs `_open`, turning the compound file's errors into the engine's.
template <typename Open>
auto guarded(const std::string& _path, const std::string& _name, Open _open) {
  using platform::ole::CompoundFileError;
  try {
    return _open();
  } catch (const CompoundFileError& e) {
    // Only a missing entry puts `_name` into the message. A format error, or a kind not listed,
    // leaves the switch and is reported as a bad format. Exceptions of other types pass through
    // unchanged.
    switch (e.ErrorKind()) {
      case CompoundFileError::Kind::Missing:
        throw EGIS_Exception(GisResourceText(GIS_RS_ERR_E00ENTRY) + literal(_name), _path, 0);
      case CompoundFileError::Kind::Read:
        throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), _path, 0);
      case CompoundFileError::Kind::Format: break;
    }
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), _path, 0);
  }
}

// A stream handed to the layer, read where the compound file asks; past its end reads as zeros.
class StreamBytes : public platform::ole::ByteSource {
 public:
  explicit StreamBytes(TGIS_Stream& _stream)
      : stream(_stream), size(static_cast<std::uint64_t>(std::max<std::int64_t>(_stream.Size(), 0))) {}

  std::uint64_t Size() const override { return size; }

  // The buffer is zeroed first, so whatever is not read stays zero: with a size of 100, reading 20
  // bytes at 90 gives 10 bytes and 10 zeros. It seeks on every call, since the position may have
  // moved in between, and a read that returns nothing ends the loop early.
  void ReadAt(std::uint64_t _offset, std::uint8_t* _buffer, std::size_t _count) const override {
    std::memset(_buffer, 0, _count);
    if (_offset >= size) return;
    const std::uint64_t wanted = std::min<std::uint64_t>(_count, size - _offset);
    stream.Seek(static_cast<std::int64_t>(_offset), TGIS_SeekOrigin::Beginning);
    std::uint64_t done = 0;
    while (done < wanted) {
      const std::int32_t got = stream.Read(
          _buffer + done, static_cast<std::int32_t>(std::min<std::uint64_t>(wanted - done, 1 << 20)));
      if (got <= 0) break;
      done += static_cast<std::uint64_t>(got);
    }
  }

 private:
  // Only its position changes as it is read.
  TGIS_Stream& stream;
  // Taken once at construction, with a negative size counted as 0, so the limit stays fixed while
  // the storages are read.
  std::uint64_t size;
};

}  // namespace

T_StorageFile::T_StorageFile() : FRoot(std::make_unique<T_Storage>()) {}

T_StorageFile::~T_StorageFile() = default;

void T_StorageFile::OpenStorageFile(const std::string& _fileName) {
  // Set before anything can fail, because the errors below name this path.
  FPath = _fileName;
  if (_fileName.empty() || !platform::ole::CompoundFile::IsCompoundFile(_fileName))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), FPath, 0);
  FRoot->Storage = guarded(FPath, "", [&] { return platform::ole::CompoundFile::Open(_fileName); });
}

void T_StorageFile::OpenStorageStream(TGIS_Stream& _stream, const std::string& _name) {
  FPath = _name;
  FRoot->Storage = guarded(FPath, "", [&] {
    return platform::ole::CompoundFile::OpenSource(std::make_unique<StreamBytes>(_stream));
  });
}

void T_StorageFile::EnumElements(std::vector<std::string>& _elemList, const T_Storage* _root) const {
  if (!_root || !_root->Storage) return;
  for (const platform::ole::StorageChild& child : _root->Storage->Children())
    if (!child.IsStorage) _elemList.push_back(child.Name);
}

std::unique_ptr<T_Storage> T_StorageFile::OpenStorage(const std::string& _name,
                                                      const T_Storage* _root) const {
  // The result is an object even when nothing was opened. Opening a storage inside such an empty
  // one gives another empty one, and EnumElements then lists no names.
  auto storage = std::make_unique<T_Storage>();
  if (_root && _root->Storage && !_name.empty())
    storage->Storage = guarded(FPath, _name, [&] { return _root->Storage->OpenStorage(_name); });
  return storage;
}

std::unique_ptr<TGIS_OleStream> T_StorageFile::OpenStream(const std::string& _name,
                                                          const T_Storage* _root) const {
  if (!_root || !_root->Storage || _name.empty()) return nullptr;
  return std::make_unique<TGIS_OleStream>(
      guarded(FPath, _name, [&] { return _root->Storage->OpenStream(_name); }), FPath);
}

std::unique_ptr<TGIS_MemoryStream> T_StorageFile::DecompressStream(TGIS_BaseStream* _source,
                                                                   std::int64_t _keep) const {
  return DecompressZStream(_source, FPath, _keep);
}

std::vector<std::string> T_StorageFile::ReadNonModelHeader() {
  FStgLst.push_back(OpenStorage("Dgn^Nm", FRoot.get()));
  // The list owns the storage through a pointer, so this address stays good when later entries
  // make the vector grow.
  FNStg = FStgLst.back().get();
  std::vector<std::string> names;
  EnumElements(names, FNStg);
  return names;
}

std::vector<std::string> T_StorageFile::ReadModelRootStorage() {
  FStgLst.push_back(OpenStorage("Dgn-Md", FRoot.get()));
  // The parent is looked up before the new entry is appended, so back() is still "Dgn-Md" here; on
  // the next line it is "#000000".
  FStgLst.push_back(OpenStorage("#000000", FStgLst.back().get()));
  // Kept outside the list, which therefore ends with the model's storage.
  FGStg = OpenStorage("Dgn^G", FStgLst.back().get());
  std::vector<std::string> names;
  EnumElements(names, FGStg.get());
  return names;
}

std::unique_ptr<TGIS_OleStream> T_StorageFile::ReadRootModelHeader() const {
  // With fewer than three entries the model's storage has not been opened, and this is reported as
  // a missing entry instead of indexing past the end.
  if (FStgLst.size() <= kModelStorageIndex)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_E00ENTRY) + "#000000", FPath, 0);
  return OpenStream("Dgn~Mh", FStgLst[kModelStorageIndex].get());
}
