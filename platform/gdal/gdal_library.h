#pragma once

#include <cpl_string.h>
#include <gdal.h>

#include <string>

// GDAL and the many libraries under it are loaded only when a file is asked of it (an export to
// a format the engine has no writer of its own for): a process that never asks never maps them.
namespace platform {

// The GDAL entries the engine's GDAL writer calls.
struct GdalLibrary {
  decltype(&GDALGetDriverCount) GetDriverCount = nullptr;
  decltype(&GDALGetDriver) GetDriver = nullptr;
  decltype(&GDALGetDriverByName) GetDriverByName = nullptr;
  decltype(&GDALGetMetadataItem) GetMetadataItem = nullptr;
  decltype(&GDALCreate) Create = nullptr;
  decltype(&GDALCreateCopy) CreateCopy = nullptr;
  decltype(&GDALClose) Close = nullptr;
  decltype(&GDALDatasetRasterIO) DatasetRasterIO = nullptr;
  decltype(&GDALSetGeoTransform) SetGeoTransform = nullptr;
  decltype(&GDALSetProjection) SetProjection = nullptr;
  decltype(&GDALGetRasterBand) GetRasterBand = nullptr;
  decltype(&GDALSetRasterNoDataValue) SetRasterNoDataValue = nullptr;
  decltype(&GDALGetRasterNoDataValue) GetRasterNoDataValue = nullptr;
  decltype(&VSIReadDir) ReadDir = nullptr;
  decltype(&VSIGetMemFileBuffer) GetMemFileBuffer = nullptr;
  decltype(&VSIUnlink) Unlink = nullptr;
  decltype(&VSIFree) Free = nullptr;
  decltype(&CSLDestroy) DestroyList = nullptr;
  decltype(&CPLGetLastErrorMsg) LastErrorMessage = nullptr;
};

// The library, loaded with its drivers registered once per process (thread-safe); null when it
// cannot be loaded or lacks an entry, with the reason in `_error`.
const GdalLibrary* LoadGdalLibrary(std::string& _error);

}  // namespace platform
