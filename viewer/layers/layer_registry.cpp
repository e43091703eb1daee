/*
 * Keeps a sorted, process-wide list of layer factories and turns a path into a layer by asking
 * them in turn. Registration appends an entry, sorts the list again and empties the cache, because
 * the cache holds list positions. Opening a path copies the list, then tries a driver named in the
 * path, the cached entry, the matching entries in order and last the web services. A matching
 * extension only nominates a class; the new layer's own PreRecognize decides. List, cache and
 * web-feature class share one mutex, which is released before a factory runs.
 */
#include "viewer/layers/layer_registry.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"
#include "viewer/layers/layer_wms.h"

namespace {

// Works on its own copy of the text. The cast to unsigned char matters because std::toupper is
// undefined for negative values, which bytes above 127 become where char is signed.
std::string UpperAscii(std::string _text) {
  for (char& c : _text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return _text;
}

// The process-wide list, kept in the order of trial, and the cache from an extension (upper
// case; the name for files without one) to the position of the entry that served it. Layer classes
// are created and asked outside the lock.
struct Registry {
  std::mutex mutex;
  std::vector<TGIS_RegistredLayer> list;
  // A position is valid only for the list order in which it was found, so code that extends or
  // sorts the list must clear this map under the same lock.
  std::map<std::string, std::size_t> cache;
  // The web-feature layer's class, which lives with the vector layers above this module.
  TGIS_RegisteredLayerAbstract webFeatureClass;
};

// The local static is built on first use, so other source files can register layers from their own
// static initialisers without depending on the order of initialisation.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Lower priority first, then common before not common, then the extensions alphabetically. A
// common entry at 100 precedes one that is not common at 100, and both precede the default 110.
// Entries equal in all three compare false both ways, and the stable sort then leaves them in
// order of registration.
bool TriedBefore(const TGIS_RegistredLayer& _a, const TGIS_RegistredLayer& _b) {
  if (_a.Priority != _b.Priority) return _a.Priority < _b.Priority;
  if (_a.Common != _b.Common) return _a.Common;
  return UpperAscii(_a.Extensions) < UpperAscii(_b.Extensions);
}

// The keys by which a file is matched: its extension, and its name when it has none.
struct FileKeys {
  std::string extension;
  std::string name;
  // What the cache remembers the serving entry by. A file without extension is remembered by
  // its name: under the empty extension, the class of one named file would be offered every
  // other file without extension.
  const std::string& CacheKey() const { return extension.empty() ? name : extension; }
};

// Fills only one key: "roads.shp" gives the extension and leaves the name empty, while a file
// without extension gives its name. Matches skips whichever key is empty.
FileKeys KeysOf(const std::string& _file) {
  FileKeys keys;
  keys.extension = GisExtractExt(_file);
  if (keys.extension.empty()) keys.name = GisExtractName(_file);
  return keys;
}

// An entry ".jpg;.jpeg" takes "photo.JPEG" on its second token, since case is ignored. The token
// ".*" succeeds before the keys are looked at, so such an entry is a candidate for any file, at
// its place in the order.
bool Matches(const TGIS_RegistredLayer& _entry, const FileKeys& _keys) {
  TGIS_Tokenizer tokenizer;
  tokenizer.ExecuteEx(_entry.Extensions, ';');
  for (const std::string& token : tokenizer.Result()) {
    if (token.empty()) continue;
    if (token == ".*") return true;
    if (!_keys.extension.empty() && foundation::SameTextAscii(token, _keys.extension)) return true;
    if (!_keys.name.empty() && foundation::SameTextAscii(token, _keys.name)) return true;
  }
  return false;
}

// The caller must still check the position against its own copy of the list, which was taken under
// a separate lock.
std::optional<std::size_t> CachedEntry(const std::string& _key) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto it = registry.cache.find(UpperAscii(_key));
  if (it == registry.cache.end()) return std::nullopt;
  return it->second;
}

void RememberEntry(const std::string& _key, std::size_t _position) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // emplace leaves an existing key alone: if the remembered entry refuses a file and another
  // serves it, the first stays remembered until the cache is cleared.
  registry.cache.emplace(UpperAscii(_key), _position);
}

// A layer of the entry's class when it accepts the file; nil otherwise. `_new_path` receives the
// file the class names instead.
std::unique_ptr<TGIS_LayerAbstract> Recognized(const TGIS_RegistredLayer& _entry,
                                               const std::string& _file, std::string& _new_path) {
  // Cleared first so that a file named by the class asked before cannot be taken for this one's
  // answer.
  _new_path.clear();
  if (!_entry.LayerClass) return nullptr;
  std::unique_ptr<TGIS_LayerAbstract> layer = _entry.LayerClass();
  // A refusal destroys the layer but can leave `_new_path` filled; CreateLayer depends on that for
  // tables that point to an image.
  if (!layer || !layer->PreRecognize(_file, _new_path)) return nullptr;
  return layer;
}

std::unique_ptr<TGIS_LayerAbstract> Named(std::unique_ptr<TGIS_LayerAbstract> _layer,
                                          const std::string& _path, const std::string& _name) {
  // The layer must not be null: it is used unchecked, and callers test it before they hand it
  // over.
  _layer->SetPath(GisAbsolutePath("", _path));
  _layer->SetName(_name);
  return _layer;
}

TGIS_FileType FileTypeOf(TGIS_RegisteredLayerType _type) {
  switch (_type) {
    case gisRegisteredLayerTypeVector:
      return gisFileTypeVector;
    case gisRegisteredLayerTypePixel:
      return gisFileTypePixel;
    case gisRegisteredLayerTypeGrid:
      return gisFileTypeGrid;
    case gisRegisteredLayerTypeProject:
      return gisFileTypeProject;
  }
  return gisFileTypeAll;
}

// Whether a file dialog offers the entry: a local format of an asked kind that, for saving,
// writes its files.
bool Offered(const TGIS_RegistredLayer& _entry, TGIS_FileTypes _mode, bool _save) {
  if (_entry.FormatType != gisRegisteredFormatTypeLocal) return false;
  if (_save && (_entry.Operations & kRegisteredOperationWrite) == 0) return false;
  // An empty set means no restriction, as gisFileTypeAll does, so the entry's own kind counts only
  // when the set names particular kinds.
  return _mode.IsEmpty() || _mode.Contains(gisFileTypeAll) ||
         _mode.Contains(FileTypeOf(_entry.LayerType));
}

// "*.ext" per extension, whole file names as they are; the any-file token gives none.
std::vector<std::string> PatternsOf(const TGIS_RegistredLayer& _entry) {
  TGIS_Tokenizer tokenizer;
  tokenizer.ExecuteEx(_entry.Extensions, ';');
  std::vector<std::string> patterns;
  for (const std::string& token : tokenizer.Result()) {
    if (token.empty() || token == ".*") continue;
    // ".shp" becomes "*.shp", and a token without a leading dot is a whole file name. front()
    // needs a non-empty token, which the test above ensures.
    patterns.push_back(token.front() == '.' ? "*" + token : token);
  }
  return patterns;
}

std::string Joined(const std::vector<std::string>& _parts, const char* _separator) {
  std::string out;
  for (const std::string& part : _parts) {
    // The separator depends on the text so far, not on an index, so an empty first part would get
    // no separator after it. The pattern lists passed here hold no empty parts.
    if (!out.empty()) out += _separator;
    out += part;
  }
  return out;
}

}  // namespace

void RegisterLayer(const std::string& _driverName, const std::string& _driverInfo,
                   TGIS_RegisteredLayerAbstract _class, const std::string& _extensions,
                   TGIS_RegisteredLayerType _layerType, TGIS_RegisteredFormatType _formatType,
                   TGIS_RegisteredOperations _operations, bool _common) {
  // Nine arguments can only reach the overload that stores the entry. Between the overloads with
  // eight, the type of the last argument decides: true selects this one, while a plain 100 is
  // taken as a priority.
  RegisterLayer(_driverName, _driverInfo, std::move(_class), _extensions, _layerType, _formatType,
                _operations, _common ? 100 : 110, _common);
}

void RegisterLayer(const std::string& _driverName, const std::string& _driverInfo,
                   TGIS_RegisteredLayerAbstract _class, const std::string& _extensions,
                   TGIS_RegisteredLayerType _layerType, TGIS_RegisteredFormatType _formatType,
                   TGIS_RegisteredOperations _operations, int32_t _priority, bool _common) {
  TGIS_RegistredLayer entry;
  entry.LayerClass = std::move(_class);
  entry.Extensions = _extensions;
  entry.LayerType = _layerType;
  entry.FormatType = _formatType;
  entry.Operations = _operations;
  entry.DriverName = _driverName;
  entry.DriverInfo = _driverInfo;
  entry.Priority = _priority;
  entry.Common = _common;
  Registry& registry = TheRegistry();
  // The entry is complete before the lock is taken. Insertion, sort and clearing of the cache must
  // happen under one lock, or a reader could pair an old position with the new order.
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.list.push_back(std::move(entry));
  std::stable_sort(registry.list.begin(), registry.list.end(), TriedBefore);
  // Positions moved: what the cache remembered would point at other entries.
  registry.cache.clear();
}

void RegisterLayer(const std::string& _driverName, const std::string& _driverInfo,
                   TGIS_RegisteredLayerAbstract _class, const std::string& _extensions,
                   TGIS_RegisteredLayerType _layerType, TGIS_RegisteredFormatType _formatType,
                   TGIS_RegisteredOperations _operations, int32_t _priority) {
  RegisterLayer(_driverName, _driverInfo, std::move(_class), _extensions, _layerType, _formatType,
                _operations, _priority, false);
}

void RegisterWebFeatureLayer(TGIS_RegisteredLayerAbstract _class) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // CreateLayer copies this function under the same lock before calling it, so a replacement does
  // not disturb a call in progress.
  registry.webFeatureClass = std::move(_class);
}

bool SetDriverPriority(const std::string& _driverName, int32_t _priority) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  bool found = false;
  for (TGIS_RegistredLayer& entry : registry.list) {
    // The loop does not stop at a match: several entries may carry one driver name, and they all
    // get the new priority.
    if (!foundation::SameTextAscii(entry.DriverName, _driverName)) continue;
    entry.Priority = _priority;
    found = true;
  }
  if (!found) return false;
  // A new order makes remembered positions stale, as in registration. An unknown driver has
  // returned above and leaves the cache as it was.
  std::stable_sort(registry.list.begin(), registry.list.end(), TriedBefore);
  registry.cache.clear();
  return true;
}

std::string GisSupportedFiles(TGIS_FileTypes _mode, bool _save) {
  return GisSupportedFiles(_mode, _save, false);
}

std::string GisSupportedFiles(TGIS_FileTypes _mode, bool _save, bool _fileformats) {
  std::vector<std::string> all;
  std::string formats;
  // Walks a copy of the list, so no lock is held while the text is built, and the order of trial
  // becomes the order of the patterns.
  for (const TGIS_RegistredLayer& entry : TGIS_RegistredLayers::Entries()) {
    if (!Offered(entry, _mode, _save)) continue;
    std::vector<std::string> own;
    for (const std::string& pattern : PatternsOf(entry)) {
      own.push_back(pattern);
      // Only the combined list drops repeats. With ".jpg;.jpeg" followed by ".JPG;.png" it becomes
      // *.jpg, *.jpeg, *.png, while the second format's own line still shows *.JPG and *.png.
      if (std::none_of(all.begin(), all.end(), [&](const std::string& known) {
            return foundation::SameTextAscii(known, pattern);
          }))
        all.push_back(pattern);
    }
    // The leading ";;" lets these lines follow the heading directly. An entry without patterns,
    // such as one for ".*" alone, gets no line.
    if (!own.empty()) formats += ";;" + entry.DriverInfo + " (" + Joined(own, " ") + ")";
  }
  if (!_fileformats) return Joined(all, ";");
  return "All supported files (" + Joined(all, " ") + ")" + formats;
}

// The :: in the call selects the free function. Without it the name would resolve to this class's
// own overloads and the call would come back here without end.
void TGIS_RegistredLayers::RegisterLayer(const std::string& _driverName,
                                         const std::string& _driverInfo,
                                         TGIS_RegisteredLayerAbstract _class,
                                         const std::string& _extensions,
                                         TGIS_RegisteredLayerType _layerType,
                                         TGIS_RegisteredFormatType _formatType,
                                         TGIS_RegisteredOperations _operations, bool _common) {
  ::RegisterLayer(_driverName, _driverInfo, std::move(_class), _extensions, _layerType,
                  _formatType, _operations, _common);
}

void TGIS_RegistredLayers::RegisterLayer(const std::string& _driverName,
                                         const std::string& _driverInfo,
                                         TGIS_RegisteredLayerAbstract _class,
                                         const std::string& _extensions,
                                         TGIS_RegisteredLayerType _layerType,
                                         TGIS_RegisteredFormatType _formatType,
                                         TGIS_RegisteredOperations _operations, int32_t _priority,
                                         bool _common) {
  ::RegisterLayer(_driverName, _driverInfo, std::move(_class), _extensions, _layerType,
                  _formatType, _operations, _priority, _common);
}

void TGIS_RegistredLayers::RegisterLayer(const std::string& _driverName,
                                         const std::string& _driverInfo,
                                         TGIS_RegisteredLayerAbstract _class,
                                         const std::string& _extensions,
                                         TGIS_RegisteredLayerType _layerType,
                                         TGIS_RegisteredFormatType _formatType,
                                         TGIS_RegisteredOperations _operations, int32_t _priority) {
  ::RegisterLayer(_driverName, _driverInfo, std::move(_class), _extensions, _layerType,
                  _formatType, _operations, _priority);
}

// Static, yet it ends in the member CreateLayer: the free function makes a temporary registry
// object, which has no state of its own, and asks that.
std::unique_ptr<TGIS_LayerAbstract> TGIS_RegistredLayers::GisCreateLayer(const std::string& _name,
                                                                         const std::string& _path) {
  return ::GisCreateLayer(_name, _path);
}

std::string TGIS_RegistredLayers::GisSupportedFiles(TGIS_FileTypes _mode, bool _save) {
  return ::GisSupportedFiles(_mode, _save);
}

std::string TGIS_RegistredLayers::GisSupportedFiles(TGIS_FileTypes _mode, bool _save,
                                                    bool _fileformats) {
  return ::GisSupportedFiles(_mode, _save, _fileformats);
}

bool TGIS_RegistredLayers::SetDriverPriority(const std::string& _driverName, int32_t _priority) {
  return ::SetDriverPriority(_driverName, _priority);
}

std::vector<TGIS_RegistredLayer> TGIS_RegistredLayers::Entries() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // The copy is made before the guard unlocks, so the caller gets a consistent list that later
  // registrations do not alter.
  return registry.list;
}

std::unique_ptr<TGIS_LayerAbstract> TGIS_RegistredLayers::CreateLayer(const std::string& _name,
                                                                      const std::string& _path) {
  // One snapshot serves the whole call, so its indices keep their meaning while other threads
  // register. The mutex is not recursive and is not held here, so a class asked below may itself
  // use the registry.
  const std::vector<TGIS_RegistredLayer> entries = Entries();
  std::string file = _path;
  std::string driver;
  const std::size_t mark = _path.find('?');
  // "roads.shp?Name" splits at the first mark into the file "roads.shp" and the driver "Name".
  // Paths that GisIsNonFilePath reports keep their marks and get no driver.
  if (!GisIsNonFilePath(_path) && mark != std::string::npos) {
    file = _path.substr(0, mark);
    driver = _path.substr(mark + 1);
  }
  // Taken from the part before the mark, so that the driver's name does not end up in the
  // extension.
  FileKeys keys = KeysOf(file);
  std::string newPath;

  if (!driver.empty()) {
    for (const TGIS_RegistredLayer& entry : entries) {
      // The driver's name alone nominates the entry. Its extensions are not compared, so a named
      // driver can be asked about a file with any extension.
      if (!foundation::SameTextAscii(entry.DriverName, driver)) continue;
      if (auto layer = Recognized(entry, file, newPath))
        return Named(std::move(layer), _path, _name);
    }
    // No entry of that name took the file. The classes below are offered the whole path, while the
    // keys still describe the part before the mark.
    file = _path;
  }

  // List and cache are read under separate locks, so a position may lie beyond this snapshot. The
  // remembered entry is only a first guess: when it refuses, the full trial follows.
  if (const auto cached = CachedEntry(keys.CacheKey()); cached && *cached < entries.size()) {
    if (auto layer = Recognized(entries[*cached], file, newPath))
      return Named(std::move(layer), file, _name);
  }

  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!Matches(entries[i], keys)) continue;
    if (auto layer = Recognized(entries[i], file, newPath)) {
      // From now on this class is asked first for the same key, even ahead of matching entries
      // with a lower priority value.
      RememberEntry(keys.CacheKey(), i);
      return Named(std::move(layer), file, _name);
    }
    if (!foundation::SameTextAscii(keys.extension, ".tab") || newPath.empty()) continue;
    // A raster table refers to its image: the image's own readers are asked next.
    const std::string tabPath = file;
    file = newPath;
    keys = KeysOf(file);
    for (const TGIS_RegistredLayer& entry : entries) {
      if (!Matches(entry, keys)) continue;
      // Only one redirection is followed; a further file named by an image's reader is dropped.
      std::string ignored;
      if (auto layer = Recognized(entry, file, ignored)) {
        layer->SetTablePath(tabPath);
        // This result is not remembered, since a cached position stands for one entry and here a
        // table class and an image class worked together.
        return Named(std::move(layer), file, _name);
      }
    }
  }
  // A web address that no format accepts is a web map, else a web-feature service; one that
  // neither accepts is a web map all the same, which says what is wrong when it is opened.
  const auto startsWith = [&](std::string_view _scheme) {
    // substr limits the count to the length of the path, so a path shorter than the scheme simply
    // compares unequal.
    return foundation::SameTextAscii(std::string_view(_path).substr(0, _scheme.size()), _scheme);
  };
  if (!startsWith("http://") && !startsWith("https://")) return nullptr;
  // Kept even when it refuses the address, because the last line returns this same object.
  auto map = std::make_unique<TGIS_LayerWMS>();
  std::string ignored;
  if (map->PreRecognize(_path, ignored)) return Named(std::move(map), _path, _name);
  TGIS_RegisteredLayerAbstract webFeatureClass;
  {
    Registry& registry = TheRegistry();
    // The function is copied here and called after the block, so building and asking the layer
    // does not hold up other users of the registry.
    std::lock_guard<std::mutex> lock(registry.mutex);
    webFeatureClass = registry.webFeatureClass;
  }
  if (webFeatureClass) {
    std::unique_ptr<TGIS_LayerAbstract> features = webFeatureClass();
    if (features->PreRecognize(_path, ignored)) return Named(std::move(features), _path, _name);
  }
  return Named(std::move(map), _path, _name);
}

std::unique_ptr<TGIS_LayerAbstract> GisCreateLayer(const std::string& _name,
                                                   const std::string& _path) {
  TGIS_RegistredLayers registry;
  return registry.CreateLayer(_name, _path);
}

std::unique_ptr<TGIS_LayerAbstract> GisCreateLayerOrRaise(const std::string& _name,
                                                          const std::string& _path) {
  std::unique_ptr<TGIS_LayerAbstract> layer = GisCreateLayer(_name, _path);
  if (!layer)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEEXTENSION), GisPathForMessage(_path), 0);
  return layer;
}
