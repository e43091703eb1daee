/*
 * Holds what the raster writers share: their parameters, the list of side files and the steps that
 * end a writer's life. A subclass constructor calls PrepareCapabilities and then Setup, and sets
 * writeMode once it can accept data. FinalizeWrite or the subclass destructor then runs Complete
 * once. Side files stay listed until Complete succeeds, so a failed or discarded writer can remove
 * them.
 */
#include "formats/raster/file_pixel.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <exception>

#include "crs/coordinate_system.h"
#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/file_stream.h"
#include "foundation/paths.h"
#include "foundation/pixel_buffer.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace {

// Tiles handed to a writer are at most this wide (and as high as wide).
constexpr int32_t kMaxWriteTile = 1024;

}  // namespace

void GisSaveFileAtomically(const std::string& _path, const void* _data, size_t _size) {
  foundation::AtomicFileSave save(_path, foundation::FileBackup::None);
  {
    std::unique_ptr<TGIS_FileStream> file = save.TakeFile();
    const auto* bytes = static_cast<const uint8_t*>(_data);
    for (size_t done = 0; done < _size;) {
      // WriteBuffer is given a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5
      // GiB takes three, of 1, 1 and 0.5.
      const size_t n = std::min<size_t>(_size - done, size_t{1} << 30);
      file->WriteBuffer(bytes + done, static_cast<int32_t>(n));
      done += n;
    }
  }
  // The block above has already released the stream, so the file is closed before it replaces the
  // target.
  save.Commit();
}

// A writer whose constructor failed after some side files were written leaves none.
TGIS_FilePixel::~TGIS_FilePixel() { removeSideFiles(); }

void TGIS_FilePixel::Setup(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                           int32_t _height, int32_t _compression, int32_t _subformat,
                           int32_t _dpi, TGIS_CSCoordinateSystem* _cs) {
  FPath = _path;
  FWidth = _width;
  FExtent = _ext;
  FHeight = _height;
  // Callers paint square tiles: the height follows the width.
  FWriteTileWidth = std::min(kMaxWriteTile, FWidth);
  FWriteTileHeight = std::min(kMaxWriteTile, FWidth);
  FCompression = std::clamp(_compression, 0, 100);
  FDpi = std::max(10, _dpi);
  FPixelFormat = pf24bit;
  const auto chosen = std::find_if(FCapabilities.begin(), FCapabilities.end(),
                                   [&](const auto& _c) { return _c->Subformat() == _subformat; });
  if (chosen == FCapabilities.end())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BADPIXELFORMAT), "", 0);
  // Points into FCapabilities, so the list must not be rebuilt once Setup has run.
  subFormat = chosen->get();
  FCS = _cs;
  if (FCS != nullptr && !GisIsNonFilePath(FPath)) {
    FCS->SaveAsWKTFile(FPath + ".prj");
    sideFiles.push_back(FPath + ".prj");
  }
}

void TGIS_FilePixel::PrepareCapabilities() { FCapabilities.clear(); }

void TGIS_FilePixel::Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) {
  // A tile of 256 pixels at _x = 900 in a picture 1000 wide gives 100 pixels: offset 2700, count
  // 300. Past the right edge the count is 0 or less, which WriteLine must accept.
  const int32_t width = std::min(_bmp.Width(), FWidth - _x);
  const int32_t height = std::min(_bmp.Height(), FHeight - _y);
  for (int32_t r = 0; r < height; ++r) WriteLine(_bmp.Row(r), _y + r, 3 * _x, 3 * width);
}

void TGIS_FilePixel::WriteGrid(int32_t, int32_t, const TGIS_GridArray&) {}

void TGIS_FilePixel::WriteLine(const uint8_t*, int32_t, int32_t, int32_t) {}

void TGIS_FilePixel::Complete() {}

void TGIS_FilePixel::FinalizeWrite() {
  if (!writeMode) return;
  // Cleared before Complete, so that if it throws the destructor does not try a second time.
  writeMode = false;
  Complete();
  // Reached only on success; after an exception the list remains and the destructor removes the
  // files.
  sideFiles.clear();
}

void TGIS_FilePixel::Discard() {
  writeMode = false;
  removeSideFiles();
}

void TGIS_FilePixel::removeSideFiles() noexcept {
  for (const std::string& path : sideFiles) std::remove(path.c_str());
  sideFiles.clear();
}

// Must be called from the subclass destructor: in the base destructor the virtual call would reach
// the empty base Complete.
void TGIS_FilePixel::CompleteOnDestruction() noexcept {
  try {
    FinalizeWrite();
  } catch (const std::exception&) {
    // The temporary file is gone with the failed save; the target is as it was.
    removeSideFiles();
  }
}
