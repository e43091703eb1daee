#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "drawing/vcl_types.h"
#include "foundation/object.h"
#include "platform/gdi/recorded_picture.h"

// A metafile with its recording canvas and the file it came from. Recording is opened with
// CreateCanvas and completed with PostCanvas (or any change of size, or Assign).
class TGIS_Metafile : public TGIS_Object {
 public:
  TGIS_Metafile();
  ~TGIS_Metafile() override;

  platform::gdi::RecordedPicture* Metafile() const { return FMetafile.get(); }
  TCanvas* Canvas() const { return FCanvas.get(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Setting either closes an open canvas first; the recording so far stays.
  void SetWidth(int _value);
  void SetHeight(int _value);
  const std::string& Path() const { return FPath; }

  // Opens a recording canvas of Width x Height pixels when a metafile exists and none is open;
  // it stretches pictures in halftone. The reference context is not needed here.
  void CreateCanvas(HDC _dc);
  void PostCanvas();
  // Takes the source's recording, path and size; without a source (or its metafile) this object
  // drops its own metafile, and later loads and saves do nothing.
  void Assign(TGIS_Metafile* _source);
  // Reads an EMF or WMF file (the path made absolute) into the recording and sets Path. A
  // missing file raises GIS_RS_ERR_FILEREAD, one that is no metafile or is damaged
  // GIS_RS_ERR_FILEBADFORMAT and leaves the recording as it was. Reading and writing go through
  // the installed metafile codec (platform/image/metafile_codec.h): without one, loads and saves
  // raise GIS_RS_ERR_UNSUPPORTEDFEATURE and change nothing. Without a metafile it does nothing.
  void LoadFromFile(const std::string& _path);
  // As LoadFromFile from bytes held in memory; Path is cleared.
  void LoadFromStream(std::span<const std::uint8_t> _stream);
  // As LoadFromStream from a picture compiled into the program as a Qt resource (":/x.emf", or
  // the same without ":/"); a resource that is not there raises GIS_RS_ERR_FILEREAD.
  void LoadFromResourceName(const std::string& _name);
  // Close the canvas, then write the recording as an enhanced metafile (EMF) that other programs
  // open; a file named ".wmf" is written as a placeable 16-bit metafile (WMF) instead. A failed
  // file save raises GIS_RS_ERR_FILEWRITE and leaves the old file. Without a metafile they do
  // nothing (the stream stays empty).
  void SaveToFile(const std::string& _filename);
  void SaveToStream(std::vector<std::uint8_t>& _stream);
  // The system clipboard stands for the platform's clipboard formats: saving closes the canvas
  // and places the recording as EMF under "image/x-emf" beside its picture on white; loading
  // takes an EMF (or WMF under "image/x-wmf") from the clipboard and clears Path, and raises
  // GIS_RS_ERR_FILEBADFORMAT when the clipboard holds none that reads. Without a metafile they do
  // nothing.
  void SaveToClipboardFormat();
  void LoadFromClipboardFormat();

 private:
  // Takes a metafile read from `_bytes`; false when they are none. Raises when no codec is
  // installed.
  bool Take(std::span<const std::uint8_t> _bytes);
  // Closes the canvas and appends the recording as WMF when `_wmf`, as EMF otherwise.
  void Save(std::vector<std::uint8_t>& _stream, bool _wmf);

  std::unique_ptr<platform::gdi::RecordedPicture> FMetafile;
  std::string FPath;
  std::unique_ptr<TCanvas> FCanvas;
  int FWidth = 0;
  int FHeight = 0;
};

// The metafile's size in pixels at 96 dots per inch.
int GisMetafileWidthPx(const TGIS_Metafile& _metafile);
int GisMetafileHeightPx(const TGIS_Metafile& _metafile);
