/*
 * Records drawing into a metafile, copies it, and reads or writes it through the installed codec.
 * The canvas draws into the picture owned by FMetafile, and the recording is complete only once
 * that canvas is destroyed, so copying, saving and resizing close it first. Loads pass through
 * Take and saves through Save. A null FMetafile marks an object whose metafile was dropped, which
 * only Assign from a source that has one brings back.
 */
#include "drawing/gis_metafile.h"

#include <cerrno>
#include <filesystem>
#include <optional>

#include "drawing/metafile_codec_required.h"
#include "drawing/program_resource.h"
#include "foundation/exception.h"
#include "foundation/file_replace.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_case.h"
#include "platform/files/regular_file.h"
#include "platform/image/picture_limits.h"

using platform::gdi::RecordedPicture;

TGIS_Metafile::TGIS_Metafile() : FMetafile(std::make_unique<RecordedPicture>()) {}

// The canvas goes first: closing it completes the recording held by the metafile.
TGIS_Metafile::~TGIS_Metafile() {
  FCanvas.reset();
  FMetafile.reset();
}

void TGIS_Metafile::SetWidth(int _value) {
  PostCanvas();
  FWidth = _value;
}

void TGIS_Metafile::SetHeight(int _value) {
  PostCanvas();
  FHeight = _value;
}

// The size must be set beforehand, since both the metafile's measure and the canvas take it from
// FWidth and FHeight.
void TGIS_Metafile::CreateCanvas(HDC) {
  if (!FMetafile || FCanvas) return;
  FMetafile->SetMMSize(RecordedPicture::HundredthsMmOf(FWidth),
                       RecordedPicture::HundredthsMmOf(FHeight));
  // Each new canvas starts an empty recording, so drawing cannot be continued after PostCanvas.
  FMetafile->Clear();
  FCanvas = std::make_unique<TCanvas>(FMetafile->Picture(), QSize(FWidth, FHeight));
  FCanvas->Handle().SetStretchBltMode(platform::gdi::kHalftone);
}

void TGIS_Metafile::PostCanvas() { FCanvas.reset(); }

void TGIS_Metafile::Assign(TGIS_Metafile* _source) {
  // Assigning to itself returns at once and leaves an open canvas open.
  if (_source == this) return;
  if (_source && _source->FMetafile) {
    // The source's canvas is closed too, because its recording must be complete before it is
    // copied.
    _source->PostCanvas();
    PostCanvas();
    FPath = _source->FPath;
    FWidth = _source->FWidth;
    FHeight = _source->FHeight;
    if (!FMetafile) FMetafile = std::make_unique<RecordedPicture>();
    FMetafile->Assign(*_source->FMetafile);
    return;
  }
  PostCanvas();
  FPath.clear();
  FMetafile.reset();
}

bool TGIS_Metafile::Take(std::span<const std::uint8_t> _bytes) {
  std::optional<platform::image::MetafileReading> reading =
      drawing::RequireMetafileReader()(_bytes.data(), _bytes.size());
  // Checked before anything is touched, so bytes that do not read leave the recording and an open
  // canvas in place.
  if (!reading) return false;
  PostCanvas();
  // FWidth and FHeight keep their values here; the loaded picture's own size comes from
  // GisMetafileWidthPx and GisMetafileHeightPx.
  FMetafile = std::move(reading->picture);
  return true;
}

void TGIS_Metafile::LoadFromFile(const std::string& _path) {
  if (!FMetafile) return;
  const std::string path = GisAbsolutePath("", _path);
  std::error_code error;
  // With the error code passed in, a failed query counts as a missing file instead of throwing a
  // filesystem exception.
  if (!std::filesystem::is_regular_file(path, error))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), path, ENOENT);
  const std::optional<std::string> bytes = platform::ReadRegularFile(
      path, static_cast<std::size_t>(platform::image::kMaxPictureFileBytes));
  if (!bytes ||
      !Take(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), path, 0);
  // Set only after a successful read, so a failed load keeps the earlier path.
  FPath = path;
}

void TGIS_Metafile::LoadFromStream(std::span<const std::uint8_t> _stream) {
  if (!FMetafile) return;
  if (!Take(_stream)) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), "", 0);
  FPath.clear();
}

void TGIS_Metafile::LoadFromResourceName(const std::string& _name) {
  // Tested before the lookup, so without a metafile even an unknown name raises nothing.
  if (!FMetafile) return;
  LoadFromStream(drawing::ProgramResourceBytes(_name));
}

void TGIS_Metafile::SaveToStream(std::vector<std::uint8_t>& _stream) {
  if (!FMetafile) return;
  Save(_stream, false);
}

void TGIS_Metafile::SaveToFile(const std::string& _filename) {
  if (!FMetafile) return;
  std::vector<std::uint8_t> bytes;
  // Programs that open a ".wmf" file read it as the 16-bit format.
  Save(bytes, foundation::UnicodeUpperCase(GisExtractExt(_filename)) == ".WMF");
  foundation::ReplaceFileContents(
      GisAbsolutePath("", _filename),
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Dereferences FMetafile, so callers must have checked it. The bytes go after whatever the stream
// already holds.
void TGIS_Metafile::Save(std::vector<std::uint8_t>& _stream, bool _wmf) {
  PostCanvas();
  const std::vector<std::uint8_t> bytes = drawing::RequireMetafileWriter(_wmf)(*FMetafile);
  _stream.insert(_stream.end(), bytes.begin(), bytes.end());
}

int GisMetafileWidthPx(const TGIS_Metafile& _metafile) {
  return _metafile.Metafile() ? RecordedPicture::PixelsOf(_metafile.Metafile()->MMWidth()) : 0;
}

int GisMetafileHeightPx(const TGIS_Metafile& _metafile) {
  return _metafile.Metafile() ? RecordedPicture::PixelsOf(_metafile.Metafile()->MMHeight()) : 0;
}
