/*
 * Fetches the installed metafile codec on each call and turns an empty reader or writer entry into
 * an exception, so callers can use the result without testing it.
 */
#include "drawing/metafile_codec_required.h"

#include "foundation/exception.h"
#include "foundation/resource_text.h"

namespace drawing {

decltype(platform::image::MetafileCodec::Read) RequireMetafileReader() {
  const auto read = platform::image::InstalledMetafileCodec().Read;
  if (!read)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNSUPPORTEDFEATURE), "metafile reading", 0);
  return read;
}

decltype(platform::image::MetafileCodec::WriteEmf) RequireMetafileWriter(bool _wmf) {
  const platform::image::MetafileCodec codec = platform::image::InstalledMetafileCodec();
  // Both writers leave through WriteEmf's type, so WriteWmf has to stay compatible with it.
  const auto write = _wmf ? codec.WriteWmf : codec.WriteEmf;
  if (!write)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNSUPPORTEDFEATURE), "metafile writing", 0);
  return write;
}

}  // namespace drawing
