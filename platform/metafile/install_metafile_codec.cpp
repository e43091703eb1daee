#include "platform/metafile/install_metafile_codec.h"

#include "platform/image/metafile_codec.h"
#include "platform/metafile/emf_recording_writer.h"
#include "platform/metafile/metafile_reader.h"

namespace platform::image {

void InstallMetafileCodec() {
  MetafileCodec codec;
  codec.Read = &ReadMetafile;
  codec.WriteEmf = &EmfFromRecording;
  SetMetafileCodec(codec);
}

}  // namespace platform::image
