#pragma once

namespace platform::image {

// Installs this library's metafile reader and EMF writer as the picture loader's metafile codec
// (platform/image/metafile_codec.h). The program and the tests that read or write metafiles call
// it once at start-up; calling it again changes nothing.
void InstallMetafileCodec();

}  // namespace platform::image
