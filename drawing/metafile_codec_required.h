#pragma once

#include "platform/image/metafile_codec.h"

namespace drawing {

// The installed metafile codec's reader and writer (platform/image/metafile_codec.h). Each
// raises GIS_RS_ERR_UNSUPPORTEDFEATURE naming what is missing when the program installed none:
// a metafile is then refused as a feature this program lacks, not as a damaged file.
decltype(platform::image::MetafileCodec::Read) RequireMetafileReader();
// The writer of placeable 16-bit metafiles (WMF) when `_wmf`, of EMF otherwise.
decltype(platform::image::MetafileCodec::WriteEmf) RequireMetafileWriter(bool _wmf);

}  // namespace drawing
