#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "drawing/vcl_types.h"

// A bitmap that remembers the file it was loaded from.
class TGIS_Bitmap : public TBitmap {
 public:
  TGIS_Bitmap() = default;

  const std::string& Path() const { return FPath; }

  // Loads a PNG, JPEG, BMP, ICO, EMF or WMF file (picked by its extension) into this bitmap, a
  // metafile as its pixels at 96 dots per inch on white; Path becomes the absolute path. A
  // missing file raises GIS_RS_ERR_FILEREAD, a file that cannot be decoded
  // GIS_RS_ERR_FILEBADFORMAT, a metafile while no metafile codec is installed
  // GIS_RS_ERR_UNSUPPORTEDFEATURE.
  void LoadFromFile(const std::string& _path);
  // Loads a picture held in memory, its kind found from its first bytes; Path is cleared.
  void LoadFromStream(std::span<const std::uint8_t> _stream);
  // Loads a picture compiled into the program as a Qt resource (":/pictures/x.png", or the same
  // without ":/"), as from a stream; Path is cleared. A resource that is not there raises
  // GIS_RS_ERR_FILEREAD.
  void LoadFromResourceName(const std::string& _name);
  // Loads the picture compiled in under the number `_resID`: the resource named "#" and the
  // number in decimal (":/#101"), as a number names a resource where resources have names too.
  // Raises as LoadFromResourceName.
  void LoadFromResourceID(int _resID);
  // Loads the picture on the system clipboard; Path is cleared. A clipboard that holds no
  // picture raises GIS_RS_ERR_FILEBADFORMAT and leaves the bitmap as it was.
  void LoadFromClipboardFormat();
  // Copies the pixels; Path is copied from another TGIS_Bitmap and cleared otherwise.
  void Assign(const TBitmap& _source);

 private:
  std::string FPath;
};
