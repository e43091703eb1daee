#include "formats/raster/file_gdal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sstream>

#include "crs/coordinate_system.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"
#include "platform/gdal/gdal_library.h"

namespace {

constexpr double kNoData = -99999.0;

// Whether the space-separated list holds `_word`, letter case ignored.
bool Lists(const char* _list, std::string_view _word) {
  if (_list == nullptr) return false;
  std::istringstream words(_list);
  std::string word;
  while (words >> word)
    if (foundation::SameTextAscii(word, _word)) return true;
  return false;
}

bool Says(const platform::GdalLibrary& _gdal, GDALDriverH _driver, const char* _item) {
  const char* value = _gdal.GetMetadataItem(_driver, _item, nullptr);
  return value != nullptr && foundation::SameTextAscii(value, "YES");
}

// Drivers whose file cannot hold what the export writes, though they say they create rasters:
// a virtual raster only points at its source (the data set in memory, gone once written),
// netCDF cannot write through the memory files the export goes through, and GIF and XYZ keep a
// single band (a picture's red alone). A grid's missing values need no driver of their own:
// where the file cannot say them, GDAL's side file does (see `Complete`).
struct RefusedDriver {
  const char* name;
  bool pictures;
  bool grids;
};

constexpr RefusedDriver kRefusedDrivers[] = {
    {"VRT", true, true},
    {"netCDF", true, true},
    {"GIF", true, false},
    {"XYZ", true, false},
};

bool Refused(const platform::GdalLibrary& _gdal, GDALDriverH _driver,
             viewer::RasterWriterKind _kind) {
  for (const RefusedDriver& refused : kRefusedDrivers)
    if (_driver == _gdal.GetDriverByName(refused.name))
      return _kind == viewer::RasterWriterKind::Picture ? refused.pictures : refused.grids;
  return false;
}

// The first driver that creates rasters of `_kind` with `_path`'s extension and can hold them.
GDALDriverH DriverFor(const platform::GdalLibrary& _gdal, const std::string& _path,
                      viewer::RasterWriterKind _kind) {
  std::string extension = GisExtractExt(_path);
  if (extension.size() < 2) return nullptr;
  extension.erase(0, 1);
  const char* type = _kind == viewer::RasterWriterKind::Picture ? "Byte" : "Float32";
  for (int i = 0; i < _gdal.GetDriverCount(); ++i) {
    GDALDriverH driver = _gdal.GetDriver(i);
    if (!Says(_gdal, driver, GDAL_DCAP_RASTER)) continue;
    if (!Says(_gdal, driver, GDAL_DCAP_CREATE) && !Says(_gdal, driver, GDAL_DCAP_CREATECOPY))
      continue;
    if (!Lists(_gdal.GetMetadataItem(driver, GDAL_DMD_EXTENSIONS, nullptr), extension)) continue;
    const char* types = _gdal.GetMetadataItem(driver, GDAL_DMD_CREATIONDATATYPES, nullptr);
    if (types != nullptr && !Lists(types, type)) continue;
    if (Refused(_gdal, driver, _kind)) continue;
    return driver;
  }
  return nullptr;
}

[[noreturn]] void Unwritable(const platform::GdalLibrary& _gdal, const std::string& _path) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE) + " " + _gdal.LastErrorMessage(),
                       GisPathForMessage(_path), 0);
}

}  // namespace

bool TGIS_FileGDAL::CanWrite(const std::string& _path, viewer::RasterWriterKind _kind) {
  std::string error;
  const platform::GdalLibrary* gdal = platform::LoadGdalLibrary(error);
  return gdal != nullptr && DriverFor(*gdal, _path, _kind) != nullptr;
}

TGIS_FileGDAL::TGIS_FileGDAL(viewer::RasterWriterKind _kind) : kind(_kind) {
  PrepareCapabilities();
}

TGIS_FileGDAL::TGIS_FileGDAL(viewer::RasterWriterKind _kind, const viewer::RasterWriterRequest& _r)
    : kind(_kind) {
  std::string error;
  gdal = platform::LoadGdalLibrary(error);
  driver = gdal ? DriverFor(*gdal, _r.Path, kind) : nullptr;
  if (driver == nullptr)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEEXTENSION), GisPathForMessage(_r.Path), 0);
  PrepareCapabilities();
  Setup(_r.Path, _r.Extent, _r.Width, _r.Height, _r.Compression, _r.Subformat, _r.Dpi, _r.CS);
  FPixelFormat = SubFormat().PixelFormat();
  const bool picture = kind == viewer::RasterWriterKind::Picture;
  memory = gdal->Create(gdal->GetDriverByName("MEM"), "", FWidth, FHeight, picture ? 3 : 1,
                        picture ? GDT_Byte : GDT_Float32, nullptr);
  if (memory == nullptr) Unwritable(*gdal, FPath);
  double placement[6] = {FExtent.XMin,
                         (FExtent.XMax - FExtent.XMin) / FWidth,
                         0,
                         FExtent.YMax,
                         0,
                         -(FExtent.YMax - FExtent.YMin) / FHeight};
  gdal->SetGeoTransform(memory, placement);
  if (_r.CS != nullptr && _r.CS->EPSG() != 0) gdal->SetProjection(memory, _r.CS->FullWKT().c_str());
  if (!picture) {
    gdal->SetRasterNoDataValue(gdal->GetRasterBand(memory, 1), kNoData);
    // Cells no tile reaches hold no value.
    std::vector<float> row(static_cast<std::size_t>(FWidth), static_cast<float>(kNoData));
    for (int32_t y = 0; y < FHeight; ++y) {
      if (gdal->DatasetRasterIO(memory, GF_Write, 0, y, FWidth, 1, row.data(), FWidth, 1,
                                GDT_Float32, 1, nullptr, 0, 0, 0) != CE_None)
        Unwritable(*gdal, FPath);
    }
  }
  writeMode = true;
}

TGIS_FileGDAL::~TGIS_FileGDAL() {
  CompleteOnDestruction();
  if (memory != nullptr) gdal->Close(memory);
}

void TGIS_FileGDAL::PrepareCapabilities() {
  TGIS_FilePixel::PrepareCapabilities();
  FCapabilities.push_back(std::make_unique<TGIS_PixelCapabilities>(
      kind == viewer::RasterWriterKind::Picture ? pf24bit : pfCustom, false, 0,
      gisCompressionTypeNone));
}

void TGIS_FileGDAL::WriteLine(const uint8_t* _buffer, int32_t _line, int32_t _offset,
                              int32_t _count) {
  if (!writeMode || memory == nullptr || _count <= 0 || kind != viewer::RasterWriterKind::Picture)
    return;
  // The buffer holds blue, green, red: its bytes go to bands 3, 2 and 1.
  int bands[3] = {3, 2, 1};
  if (gdal->DatasetRasterIO(memory, GF_Write, _offset / 3, _line, _count / 3, 1,
                            const_cast<uint8_t*>(_buffer), _count / 3, 1, GDT_Byte, 3, bands, 3, 0,
                            1) != CE_None)
    Unwritable(*gdal, FPath);
}

void TGIS_FileGDAL::WriteGrid(int32_t _x, int32_t _y, const TGIS_GridArray& _grd) {
  if (!writeMode || memory == nullptr || kind != viewer::RasterWriterKind::Grid) return;
  for (std::size_t r = 0; r < _grd.size(); ++r) {
    const int32_t y = _y + static_cast<int32_t>(r);
    if (y < 0 || y >= FHeight) continue;
    const int32_t count = std::min(static_cast<int32_t>(_grd[r].size()), FWidth - _x);
    if (count <= 0 || _x < 0) continue;
    if (gdal->DatasetRasterIO(memory, GF_Write, _x, y, count, 1, const_cast<float*>(_grd[r].data()),
                              count, 1, GDT_Float32, 1, nullptr, 0, 0, 0) != CE_None)
      Unwritable(*gdal, FPath);
  }
}

void TGIS_FileGDAL::Complete() {
  // The driver writes into a folder of its own in memory; every file it makes there is saved
  // beside the target under its name.
  static std::atomic<int> made{0};
  const std::string folder = "/vsimem/corvaxa_gdal_" + std::to_string(++made);
  const std::string name = GisExtractName(FPath);
  GDALDatasetH written = gdal->CreateCopy(driver, (folder + "/" + name).c_str(), memory, FALSE,
                                          nullptr, nullptr, nullptr);
  if (written == nullptr) Unwritable(*gdal, FPath);
  if (kind == viewer::RasterWriterKind::Grid) {
    // A file that cannot say which cells hold no value (XYZ) would give -99999 as a value:
    // GDAL keeps the no-data value in its side file ("name.aux.xml"), which it reads back.
    GDALRasterBandH band = gdal->GetRasterBand(written, 1);
    int said = FALSE;
    gdal->GetRasterNoDataValue(band, &said);
    if (!said) gdal->SetRasterNoDataValue(band, kNoData);
  }
  gdal->Close(written);
  char** files = gdal->ReadDir(folder.c_str());
  const std::string target = GisExtractFolder(FPath);
  std::string failure;
  for (char** file = files; file != nullptr && *file != nullptr; ++file) {
    const std::string made_path = folder + "/" + *file;
    vsi_l_offset size = 0;
    GByte* bytes = gdal->GetMemFileBuffer(made_path.c_str(), &size, TRUE);
    try {
      GisSaveFileAtomically(target + *file, bytes, size);
    } catch (const EGIS_Exception& e) {
      if (failure.empty()) failure = e.what();
    }
    gdal->Free(bytes);
  }
  gdal->DestroyList(files);
  if (!failure.empty()) throw EGIS_Exception(failure, GisPathForMessage(FPath), 0);
}
