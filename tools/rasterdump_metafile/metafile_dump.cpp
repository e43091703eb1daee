#include "tools/rasterdump_metafile/metafile_dump.h"

#include <QGuiApplication>
#include <QImage>
#include <QThreadPool>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/files/regular_file.h"
#include "platform/gdi/recorded_picture.h"
#include "platform/metafile/metafile_reader.h"
#include "platform/image/metafile_codec.h"
#include "platform/image/picture_limits.h"
#include "platform/threads/threads_leave_before_exit.h"
#include "tools/rasterdump_metafile/picture_pixels.h"

namespace {

// Text in a metafile needs the font database, which needs an application object; no window
// system is needed for drawing into memory.
std::unique_ptr<QGuiApplication> StartQt() {
  if (QGuiApplication::instance()) return nullptr;
  // The pool's thread that draws the picture leaves the process before the exit's leak check:
  // caught while it still freed the toolkit's data of it, a sanitized build's check took that
  // data for a leak (clang's runtime did in 2 % of runs of a small picture on a busy machine).
  platform::LetThreadsLeaveBeforeExit();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "rasterdump-metafile";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

std::optional<std::string> ReadAll(const std::string& _path) {
  std::optional<std::string> bytes = platform::ReadRegularFile(
      _path, static_cast<std::size_t>(platform::image::kMaxPictureFileBytes));
  if (!bytes) std::fprintf(stderr, "rasterdump: %s: cannot open the file\n", _path.c_str());
  return bytes;
}

// A picture whose file ends before its end record, or holds damaged records, is drawn as far as
// it goes; one drawn only in EMF+ records is blank; one that asks for more work than a picture
// may take is drawn only in part. Each loss is still a failure, as for any raster layer's cut
// data.
int ReportLoss(const std::string& _path, const platform::image::MetafileSummary& _summary) {
  const char* path = _path.c_str();
  if (_summary.emf_plus_only) {
    std::fprintf(stderr,
                 "rasterdump: %s: the picture is drawn only in EMF+ records, which are not "
                 "played; it is blank\n",
                 path);
    return 1;
  }
  int status = 0;
  if (_summary.damaged > 0) {
    std::fprintf(stderr,
                 "rasterdump: %s: records damaged (too short for their kind, sized or "
                 "pointing past the end of the file or the object table, bitmaps their bytes do "
                 "not make, transforms that are not finite or invertible, saves nested past "
                 "any drawing's depth) and skipped: %llu\n",
                 path, static_cast<unsigned long long>(_summary.damaged));
    status = 1;
  }
  if (_summary.cut) {
    std::fprintf(stderr,
                 "rasterdump: %s: the file ends before its end record; the %llu records before "
                 "the cut are read\n",
                 path, static_cast<unsigned long long>(_summary.records));
    status = 1;
  }
  if (_summary.capped > 0) {
    std::fprintf(stderr,
                 "rasterdump: %s: the picture asks for more than one may take (caps reached: "
                 "%s); records skipped or drawn simplified: %llu\n",
                 path, _summary.caps.c_str(), static_cast<unsigned long long>(_summary.capped));
    status = 1;
  }
  return status;
}

}  // namespace

int DumpMetafilePicture(const std::string& _path) {
  const std::optional<std::string> bytes = ReadAll(_path);
  if (!bytes) return 2;
  const auto qt = StartQt();
  const auto read = platform::image::InstalledMetafileCodec().Read;
  std::optional<platform::image::MetafileReading> reading;
  if (read) reading = read(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  const platform::gdi::RecordedPicture* metafile = reading ? reading->picture.get() : nullptr;
  if (!metafile) {
    std::fprintf(stderr, "rasterdump: %s: not a readable metafile\n", _path.c_str());
    return 1;
  }
  std::optional<PicturePixels> pixels;
  if (!metafile->Empty()) {
    try {
      pixels.emplace(metafile->Width(), metafile->Height());
    } catch (const std::bad_alloc&) {
      // No memory for its pixels: the picture cannot be written, as an empty one cannot.
    }
  }
  if (!pixels || pixels->Image().isNull()) {
    std::fprintf(stderr, "rasterdump: %s: the picture is empty\n", _path.c_str());
    return 1;
  }
  const QImage& image = pixels->Image();
  // Qt spreads every fill of more than a few dozen rows over its global thread pool unless it
  // already runs on one of the pool's threads: a picture of many middling shapes then spends
  // its time handing work between threads (for 100,000 shapes, tens of seconds of system time
  // on a busy machine). Drawn on a pool thread, each fill stays on that thread.
  QThreadPool::globalInstance()->start([&] { metafile->RenderOnto(pixels->Image(), Qt::white); });
  QThreadPool::globalInstance()->waitForDone();
  std::printf("P6\n%d %d\n255\n", image.width(), image.height());
  const auto row_bytes = static_cast<std::size_t>(image.width()) * 3;
  for (int y = 0; y < image.height(); ++y) {
    if (std::fwrite(image.constScanLine(y), 1, row_bytes, stdout) != row_bytes) {
      std::fputs("rasterdump: cannot write the picture\n", stderr);
      return 1;
    }
  }
  return ReportLoss(_path, reading->summary);
}

int DumpMetafileInfo(const std::string& _path) {
  const std::optional<std::string> bytes = ReadAll(_path);
  if (!bytes) return 2;
  const auto qt = StartQt();
  const std::optional<platform::image::MetafileReading> reading = platform::image::ReadMetafile(
      reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  if (!reading) {
    std::fprintf(stderr, "rasterdump: %s: not a readable metafile\n", _path.c_str());
    return 1;
  }
  const platform::image::MetafileSummary& s = reading->summary;
  std::printf("format: %s\n", s.enhanced ? "EMF" : s.placeable ? "WMF placeable" : "WMF");
  std::printf("frame: %d %d %d %d\n", s.frame.left, s.frame.top, s.frame.right, s.frame.bottom);
  std::printf("bounds: %d %d %d %d\n", s.bounds.left, s.bounds.top, s.bounds.right,
              s.bounds.bottom);
  std::printf("size: %d x %d\n", reading->picture->Width(), reading->picture->Height());
  std::printf("records: %llu\ndrawn: %llu\nskipped: %llu\ndamaged: %llu\ncapped: %llu\n",
              static_cast<unsigned long long>(s.records), static_cast<unsigned long long>(s.drawn),
              static_cast<unsigned long long>(s.skipped),
              static_cast<unsigned long long>(s.damaged),
              static_cast<unsigned long long>(s.capped));
  if (!s.caps.empty()) std::printf("caps reached: %s\n", s.caps.c_str());
  return ReportLoss(_path, s);
}
