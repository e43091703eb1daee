// rasterdump-metafile FILE [--info]: rasterdump's picture or description of an EMF or WMF file
// (metafile_dump.h). The record player paints through the drawing toolkit, which rasterdump
// itself never loads: rasterdump starts this tool, beside it, for metafiles.
#include <cstdio>
#include <string>

#include "platform/metafile/install_metafile_codec.h"
#include "tools/rasterdump_metafile/metafile_dump.h"

int main(int argc, char** argv) {
  std::string path;
  bool info = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--info" && !info) {
      info = true;
    } else if (path.empty() && !arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      std::fputs("usage: rasterdump-metafile FILE [--info]\n", stderr);
      return 2;
    }
  }
  if (path.empty()) {
    std::fputs("usage: rasterdump-metafile FILE [--info]\n", stderr);
    return 2;
  }
  // The picture loader reads metafiles as the program does: through the codec installed.
  platform::image::InstallMetafileCodec();
  return info ? DumpMetafileInfo(path) : DumpMetafilePicture(path);
}
