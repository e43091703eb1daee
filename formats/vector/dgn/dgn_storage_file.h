#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ole_stream.h"
#include "foundation/stream.h"
#include "platform/ole/compound_file.h"

// A storage of a version 8 design's compound file; without one when it was never opened.
struct T_Storage {
  std::optional<platform::ole::Storage> Storage;
};

// The compound file of a version 8 design, opened read-only, and the storages on the road to its
// element streams: the non-model storage "Dgn^Nm", and the default model "Dgn-Md" / "#000000"
// with its header stream "Dgn~Mh" and its graphic storage "Dgn^G". Errors raise EGIS_Exception:
// a file that is not a compound file or is damaged "0034 File "%s" has wrong format or was
// corrupted"; a storage or stream that is missing "0091 File "%s" has no entry: " and its name.
class T_StorageFile {
 public:
  T_StorageFile();
  ~T_StorageFile();

  void OpenStorageFile(const std::string& _fileName);
  // The compound file held by a stream, from its start; `_name` names it in errors. The stream
  // is read as the storages and streams are, so it must outlive them.
  void OpenStorageStream(TGIS_Stream& _stream, const std::string& _name);
  // Appends the names of the streams inside `_root`, in the directory's order (a storage inside
  // holds no elements of the storage's own).
  void EnumElements(std::vector<std::string>& _elemList, const T_Storage* _root) const;
  // An empty storage for an empty name or no `_root`.
  std::unique_ptr<T_Storage> OpenStorage(const std::string& _name, const T_Storage* _root) const;
  // Null for an empty name or no `_root`.
  std::unique_ptr<TGIS_OleStream> OpenStream(const std::string& _name, const T_Storage* _root) const;
  // The inflated contents of a packed element stream (DecompressZStream), at most `_keep` bytes
  // of them when that is 0 or more; damage is reported against the design's file.
  std::unique_ptr<TGIS_MemoryStream> DecompressStream(TGIS_BaseStream* _source,
                                                      std::int64_t _keep = -1) const;

  // The streams of "Dgn^Nm" (its storages have no elements of their own).
  std::vector<std::string> ReadNonModelHeader();
  // The streams of the default model's graphic storage; ReadNonModelHeader has run before.
  std::vector<std::string> ReadModelRootStorage();
  // The default model's header stream.
  std::unique_ptr<TGIS_OleStream> ReadRootModelHeader() const;

  const T_Storage* NonModelStorage() const { return FNStg; }
  const T_Storage* GraphicStorage() const { return FGStg.get(); }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
  std::unique_ptr<T_Storage> FRoot;
  std::unique_ptr<T_Storage> FGStg;
  T_Storage* FNStg = nullptr;
  std::vector<std::unique_ptr<T_Storage>> FStgLst;
};
