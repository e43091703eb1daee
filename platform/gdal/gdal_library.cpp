/*
 * Loads the GDAL shared library at run time and fills a table of its functions for callers to use
 * in place of linked ones. Fill opens the library, resolves each entry by name, and only then
 * silences its messages and registers the drivers. LoadGdalLibrary passes Fill to LoadedOnce and
 * returns the table that comes of it.
 */
#include "platform/gdal/gdal_library.h"

#include "platform/loading/library_on_demand.h"

namespace platform {

namespace {

// The soname of the ABI the headers describe.
constexpr const char* kSoname = "libgdal.so.32";

bool Fill(GdalLibrary& l, std::string& e) {
  LibraryOnDemand library;
  if (!library.Open(kSoname, e)) return false;
  decltype(&GDALAllRegister) allRegister = nullptr;
  decltype(&CPLPushErrorHandler) pushErrorHandler = nullptr;
  CPLErrorHandler quiet = nullptr;
  const auto resolve = [&](const char* _name, auto& _entry) {
    return library.Resolve(_name, _entry, e);
  };
  // The chain stops at the first name that does not resolve, so a library lacking one entry is
  // refused before anything in it is called. Each name must match the member it fills.
  const bool complete =
      resolve("GDALAllRegister", allRegister) && resolve("CPLPushErrorHandler", pushErrorHandler) &&
      resolve("CPLQuietErrorHandler", quiet) && resolve("GDALGetDriverCount", l.GetDriverCount) &&
      resolve("GDALGetDriver", l.GetDriver) && resolve("GDALGetDriverByName", l.GetDriverByName) &&
      resolve("GDALGetMetadataItem", l.GetMetadataItem) && resolve("GDALCreate", l.Create) &&
      resolve("GDALCreateCopy", l.CreateCopy) && resolve("GDALClose", l.Close) &&
      resolve("GDALDatasetRasterIO", l.DatasetRasterIO) &&
      resolve("GDALSetGeoTransform", l.SetGeoTransform) &&
      resolve("GDALSetProjection", l.SetProjection) &&
      resolve("GDALGetRasterBand", l.GetRasterBand) &&
      resolve("GDALSetRasterNoDataValue", l.SetRasterNoDataValue) &&
      resolve("GDALGetRasterNoDataValue", l.GetRasterNoDataValue) &&
      resolve("VSIReadDir", l.ReadDir) && resolve("VSIGetMemFileBuffer", l.GetMemFileBuffer) &&
      resolve("VSIUnlink", l.Unlink) && resolve("VSIFree", l.Free) &&
      resolve("CSLDestroy", l.DestroyList) && resolve("CPLGetLastErrorMsg", l.LastErrorMessage);
  if (!complete) return false;
  // Failures come back as results; the library prints nothing of its own.
  pushErrorHandler(quiet);
  // Registered after the quiet handler is in place, so that messages raised by registration are
  // silenced too.
  allRegister();
  return true;
}

}  // namespace

const GdalLibrary* LoadGdalLibrary(std::string& _error) {
  return LoadedOnce<GdalLibrary>(&Fill, _error);
}

}  // namespace platform
