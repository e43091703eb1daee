// rasterdump FILE: opens any file a raster layer reads and writes its picture at its own size to
// standard output as binary PPM (layer_picture_dump.h); exit 1 when data was lost on the way.
// Messages go to standard error.
// rasterdump FILE --scale N: decodes a JPEG file with the engine's decoder at 1/N and writes the
// picture as binary PPM (8-bit RGB).
// rasterdump FILE --info: what the raster layer that reads the file says of it (info_dump.h).
// rasterdump --info FILE FILE...: the same for every file in one start, each answer framed
// (DumpRasterInfos, info_dump.h); no metafile among them.
// rasterdump FILE --values: the values of a grid file, row by row (grid_values_dump.h).
// rasterdump FILE --values --window XMIN YMIN XMAX YMAX --size W H [--crs CODE]: the values a grid
// layer gives for a window, as an import takes them (by rasterdump-grid beside this tool).
// rasterdump FILE --window XMIN YMIN XMAX YMAX --size W H: a window of the layer's map drawn as
// the chart draws it (layer_picture_dump.h).
// rasterdump FILE --export OUT --window XMIN YMIN XMAX YMAX --size W H [--crs CODE]: the chart
// export of a window, written to OUT (by rasterdump-grid beside this tool).
// rasterdump FILE --locate: the pixels the layer locates at points read from standard input
// (locate_dump.h).
// rasterdump --copy IN OUT [IN OUT ...]: the layer of each IN saved through the engine's writer of
// its OUT's extension (layer_copy.h), all in one start.
// Metafiles (.emf, .wmf), without --scale or --window, are written or described by
// "rasterdump-metafile" beside this tool, which this tool starts (tools/rasterdump_metafile).
// With --scale: exit 0 when the picture was written, 1 when the file was refused, its coded data
// ended early or its decoding stopped on damaged data (its result code is named; the picture may
// still have been written), when bytes outside its segments were skipped or its coded data held
// bad codes, misplaced restart markers or values out of range (the picture was written), or when
// the scale asked for is not one the decoder applies to the picture; 2 for a usage error or a
// file that cannot be opened. Damage in the coded data is reported with the first row of the
// picture written that it reaches ("rows from N on reached by damage"): the rows above are
// decoded from the data as it stands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "formats/raster/jpeg/jpeg_decoder.h"
#include "formats/raster/red_blue_swap.h"
#include "platform/image/picture_loader.h"
#include "tools/rasterdump/grid_values_dump.h"
#include "tools/rasterdump/info_dump.h"
#include "tools/rasterdump/layer_copy.h"
#include "tools/rasterdump/layer_picture_dump.h"
#include "tools/rasterdump/locate_dump.h"
#include "tools/sibling_tool/sibling_tool.h"

namespace {

int Usage() {
  std::fputs("usage: rasterdump FILE [--scale N]   (N: 1, 2, 4 or 8)\n"
             "       rasterdump FILE --info\n"
             "       rasterdump --info FILE FILE...   (no metafile; for each file in turn a line\n"
             "         \"exit E, output O bytes, messages M bytes: FILE\", then the O bytes and\n"
             "         the M bytes a start of its own writes to standard output and standard\n"
             "         error, but that user-defined systems are numbered (\"epsg: 7...\") in\n"
             "         the order the start meets them; the exit code is the highest of the\n"
             "         files')\n"
             "       rasterdump FILE --values\n"
             "       rasterdump FILE --values --window XMIN YMIN XMAX YMAX --size W H [--crs CODE]\n"
             "       rasterdump FILE --window XMIN YMIN XMAX YMAX --size W H\n"
             "       rasterdump FILE --export OUT --window XMIN YMIN XMAX YMAX --size W H "
             "[--crs CODE]\n"
             "       rasterdump FILE --locate   (\"X Y\" lines on standard input)\n"
             "       rasterdump --copy IN OUT [IN OUT ...]   (each IN saved through the engine's\n"
             "         writer of its OUT's extension; the exit code is the highest of the pairs')\n",
             stderr);
  return 2;
}

bool ParseScale(const std::string& text, int32_t& scale) {
  if (text != "1" && text != "2" && text != "4" && text != "8") return false;
  scale = text[0] - '0';
  return true;
}

bool ParseNumbers(char** _argv, int _count, double* _values) {
  for (int i = 0; i < _count; ++i) {
    char* end = nullptr;
    _values[i] = std::strtod(_argv[i], &end);
    if (end == _argv[i] || *end != '\0' || !std::isfinite(_values[i])) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--copy") {
    if (argc < 4 || argc % 2 != 0 || std::any_of(argv + 2, argv + argc, [](const char* _arg) {
          return _arg[0] == '\0' || _arg[0] == '-';
        }))
      return Usage();
    // Each pair in turn; the exit code is the highest of the pairs'.
    int exitCode = 0;
    for (int i = 2; i < argc; i += 2)
      exitCode = std::max(exitCode, CopyLayer(argv[i], argv[i + 1]));
    return exitCode;
  }
  std::vector<std::string> paths;
  int32_t scale = 1;
  bool info = false;
  bool values = false;
  bool locate = false;
  std::string exportPath;
  bool scaled = false;
  double window[4] = {0, 0, 0, 0};
  double size[2] = {0, 0};
  bool windowed = false;
  bool sized = false;
  double crs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--window") {
      windowed = true;
      if (i + 4 >= argc || !ParseNumbers(argv + i + 1, 4, window)) return Usage();
      i += 4;
    } else if (arg == "--size") {
      sized = true;
      if (i + 2 >= argc || !ParseNumbers(argv + i + 1, 2, size)) return Usage();
      i += 2;
    } else if (arg == "--crs") {
      if (i + 1 >= argc || !ParseNumbers(argv + i + 1, 1, &crs) || crs < 1 ||
          crs != std::floor(crs) || crs > 999999)
        return Usage();
      ++i;
    } else if (arg == "--export") {
      if (i + 1 >= argc || !exportPath.empty() || argv[i + 1][0] == '\0') return Usage();
      exportPath = argv[++i];
    } else if (arg == "--locate") {
      locate = true;
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "--values") {
      values = true;
    } else if (arg == "--scale") {
      scaled = true;
      if (i + 1 >= argc || !ParseScale(argv[++i], scale)) return Usage();
    } else if (!arg.empty() && arg[0] != '-') {
      paths.push_back(arg);
    } else {
      return Usage();
    }
  }
  if (paths.size() > 1) {
    // Only descriptions are given for several files; a metafile's is written by the tool this
    // process would become for it.
    const bool metafile = std::any_of(paths.begin(), paths.end(), [](const std::string& _path) {
      return platform::image::PictureFormatOfPath(_path) ==
             platform::image::PictureFormat::Metafile;
    });
    if (!info || scaled || values || windowed || sized || crs != 0 || metafile || locate ||
        !exportPath.empty())
      return Usage();
    return DumpRasterInfos(paths);
  }
  const std::string path = paths.empty() ? std::string() : paths.front();
  const bool exporting = !exportPath.empty();
  if (path.empty() || (info && scaled) || windowed != sized || (windowed && (info || scaled)) ||
      (values && (info || scaled)) || (crs != 0 && !((values || exporting) && windowed)) ||
      (exporting && (values || !windowed)) ||
      (locate && (info || scaled || values || windowed || exporting)))
    return Usage();
  if (locate) return DumpLocations(path);
  if (values && !windowed) return DumpGridValues(path);
  // A metafile is drawn by the record player, which paints through the drawing toolkit that
  // this tool never loads.
  if (platform::image::PictureFormatOfPath(path) == platform::image::PictureFormat::Metafile &&
      !scaled && !windowed)
    return RunSiblingTool("rasterdump-metafile", argv, "rasterdump", "a metafile");
  if (windowed) {
    // A window with no area or a picture beyond what memory should hold is a usage error.
    constexpr double kMaxSide = 16384;
    if (!(window[0] < window[2]) || !(window[1] < window[3]) || size[0] < 1 || size[1] < 1 ||
        size[0] > kMaxSide || size[1] > kMaxSide || size[0] != std::floor(size[0]) ||
        size[1] != std::floor(size[1]))
      return Usage();
    // A grid import and a chart export place the layer in a viewer, which links the drawing
    // toolkit.
    if (values) return RunSiblingTool("rasterdump-grid", argv, "rasterdump", "a grid import");
    if (exporting) return RunSiblingTool("rasterdump-grid", argv, "rasterdump", "a chart export");
    return DumpLayerWindow(path, {window[0], window[1], window[2], window[3]},
                           static_cast<int32_t>(size[0]), static_cast<int32_t>(size[1]));
  }
  if (info) return DumpRasterInfo(path);
  if (!scaled) return DumpLayerPicture(path);

  TGIS_JPEGDecoder decoder;
  try {
    decoder.LoadFromFile(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rasterdump: %s\n", e.what());
    return 2;
  }
  const int32_t code = decoder.Initialize(gisLayerDormantAgressive);
  if (code != 0 || decoder.Width() <= 0 || decoder.Height() <= 0) {
    std::fprintf(stderr, "rasterdump: %s: not a decodable JPEG picture (result code %d)\n",
                 path.c_str(), code);
    return 1;
  }
  decoder.SetScale(scale);
  const int32_t used = decoder.Scale();
  if (used != scale) {
    // Writing the full size under a scale the user asked for would be a silent wrong answer.
    std::fprintf(stderr, "rasterdump: %s: the decoder does not scale this picture by 1/%d\n",
                 path.c_str(), scale);
    return 1;
  }
  const int32_t width = (decoder.Width() + used - 1) / used;
  const int32_t height = (decoder.Height() + used - 1) / used;

  std::printf("P6\n%d %d\n255\n", width, height);
  // Rows go out a block of about 256 KiB at a time: a row is longer than the stream's buffer,
  // so writing each would cost a system call a row.
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const auto blockRows = static_cast<int32_t>(
      std::clamp<size_t>((size_t{256} << 10) / rowBytes, 1, static_cast<size_t>(height)));
  std::vector<uint8_t> block(rowBytes * blockRows);
  for (int32_t top = 0; top < height; top += blockRows) {
    const int32_t rows = std::min(blockRows, height - top);
    for (int32_t y = 0; y < rows; ++y) {
      uint8_t* row = block.data() + rowBytes * y;
      // What the decoder does not write of a row stays black.
      const int32_t written = std::max(decoder.DecodeLine(row, (top + y) * used, 0, width), 0);
      std::fill(row + std::min<size_t>(written, rowBytes), row + rowBytes, 0);
    }
    raster::SwapRedBlue(block.data(), static_cast<uint32_t>(width) * rows);
    const size_t bytes = rowBytes * rows;
    if (std::fwrite(block.data(), 1, bytes, stdout) != bytes) {
      std::fputs("rasterdump: cannot write the picture\n", stderr);
      return 2;
    }
  }
  // Where the damage begins, so that the rows above it can be held to another decoder's.
  if (const int32_t damaged = decoder.Inner().FirstDamagedRow(); damaged >= 0) {
    std::fprintf(stderr, "rasterdump: %s: rows from %d on reached by damage\n", path.c_str(),
                 damaged / used);
  }
  // The decoder fills what it could not decode; a cut stream, or one it stopped on, is reported,
  // as the picture written is then partly blank.
  if (decoder.Inner().DataEndedEarly()) {
    std::fprintf(stderr, "rasterdump: %s: premature end of JPEG data; the rest is filled\n",
                 path.c_str());
    return 1;
  }
  if (const int32_t result = decoder.Inner().DecodeResult(); result != 0) {
    std::fprintf(stderr, "rasterdump: %s: decoding stopped (result code %d)\n", path.c_str(),
                 result);
    return 1;
  }
  if (decoder.Inner().EndMarkerMissing()) {
    std::fprintf(stderr,
                 "rasterdump: %s: the JPEG data ends without its end marker: the file was cut "
                 "after its last coded unit\n",
                 path.c_str());
    return 1;
  }
  if (decoder.Inner().StrayBytesSkipped()) {
    std::fprintf(stderr, "rasterdump: %s: damaged JPEG data: bytes outside any segment skipped\n",
                 path.c_str());
    return 1;
  }
  if (decoder.Inner().JfifVersionUnknown()) {
    std::fprintf(stderr, "rasterdump: %s: damaged JPEG header: unknown JFIF version\n",
                 path.c_str());
    return 1;
  }
  if (decoder.Inner().EntropyDataDamaged()) {
    std::fprintf(stderr,
                 "rasterdump: %s: damaged JPEG data: bad codes, misplaced markers or values out "
                 "of range in the coded picture\n",
                 path.c_str());
    return 1;
  }
  return 0;
}
