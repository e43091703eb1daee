/*
 * Gathers pointers to the metafile reader and the EMF and WMF writers in one MetafileCodec and
 * hands them over in a single SetMetafileCodec call.
 */
#include "platform/metafile/install_metafile_codec.h"

#include "platform/image/metafile_codec.h"
#include "platform/metafile/emf_recording_writer.h"
#include "platform/metafile/metafile_reader.h"
#include "platform/metafile/wmf_recording_writer.h"

namespace platform::image {

void InstallMetafileCodec() {
  MetafileCodec codec;
  codec.Read = &ReadMetafile;
  codec.WriteEmf = &EmfFromRecording;
  codec.WriteWmf = &WmfFromRecording;
  SetMetafileCodec(codec);
}

}  // namespace platform::image
