#include "platform/gdal/gdal_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

// The soname of the ABI the headers describe.
constexpr const char* kSoname = "libgdal.so.32";

struct Loaded {
  GdalLibrary Library;
  std::string Error;
  bool Ready = false;
};

template <typename Entry>
bool Resolve(void* _handle, const char* _name, Entry& _entry, std::string& _error) {
  _entry = reinterpret_cast<Entry>(::dlsym(_handle, _name));
  if (!_entry) _error = std::string(kSoname) + " has no " + _name;
  return _entry != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // Never closed: the drivers' global state lives as long as the process.
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    loaded.Error = reason ? reason : std::string(kSoname) + " could not be loaded";
    return loaded;
  }
  GdalLibrary& l = loaded.Library;
  std::string& e = loaded.Error;
  decltype(&GDALAllRegister) allRegister = nullptr;
  decltype(&CPLPushErrorHandler) pushErrorHandler = nullptr;
  CPLErrorHandler quiet = nullptr;
  const bool complete = Resolve(handle, "GDALAllRegister", allRegister, e) &&
                        Resolve(handle, "CPLPushErrorHandler", pushErrorHandler, e) &&
                        Resolve(handle, "CPLQuietErrorHandler", quiet, e) &&
                        Resolve(handle, "GDALGetDriverCount", l.GetDriverCount, e) &&
                        Resolve(handle, "GDALGetDriver", l.GetDriver, e) &&
                        Resolve(handle, "GDALGetDriverByName", l.GetDriverByName, e) &&
                        Resolve(handle, "GDALGetMetadataItem", l.GetMetadataItem, e) &&
                        Resolve(handle, "GDALCreate", l.Create, e) &&
                        Resolve(handle, "GDALCreateCopy", l.CreateCopy, e) &&
                        Resolve(handle, "GDALClose", l.Close, e) &&
                        Resolve(handle, "GDALDatasetRasterIO", l.DatasetRasterIO, e) &&
                        Resolve(handle, "GDALSetGeoTransform", l.SetGeoTransform, e) &&
                        Resolve(handle, "GDALSetProjection", l.SetProjection, e) &&
                        Resolve(handle, "GDALGetRasterBand", l.GetRasterBand, e) &&
                        Resolve(handle, "GDALSetRasterNoDataValue", l.SetRasterNoDataValue, e) &&
                        Resolve(handle, "VSIReadDir", l.ReadDir, e) &&
                        Resolve(handle, "VSIGetMemFileBuffer", l.GetMemFileBuffer, e) &&
                        Resolve(handle, "VSIUnlink", l.Unlink, e) &&
                        Resolve(handle, "VSIFree", l.Free, e) &&
                        Resolve(handle, "CSLDestroy", l.DestroyList, e) &&
                        Resolve(handle, "CPLGetLastErrorMsg", l.LastErrorMessage, e);
  if (!complete) return loaded;
  // Failures come back as results; the library prints nothing of its own.
  pushErrorHandler(quiet);
  allRegister();
  loaded.Ready = true;
  return loaded;
}

}  // namespace

const GdalLibrary* LoadGdalLibrary(std::string& _error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.Ready) {
    _error = loaded.Error;
    return nullptr;
  }
  return &loaded.Library;
}

}  // namespace platform
