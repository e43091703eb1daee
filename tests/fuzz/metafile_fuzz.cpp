// EMF and WMF pictures come from symbol libraries users pick: whatever bytes they hold, reading
// them either refuses them or gives a recording that replays onto pixels, without a crash, a
// hang or unbounded memory.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/metafile/metafile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Text needs the font database, which needs an application object.
  static int argc = 1;
  static char name[] = "metafile_fuzz";
  static char* argv[] = {name, nullptr};
  static const bool platform = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
  static QGuiApplication application(argc, argv);
  (void)platform;
  // The replay is drawn into a small picture: its cost then follows the records, not the frame.
  if (const auto reading = platform::image::ReadMetafile(data, size)) {
    QImage pixels(64, 64, QImage::Format_ARGB32);
    pixels.fill(Qt::white);
    QPainter painter(&pixels);
    reading->picture->DrawInto(painter, QRectF(0, 0, 64, 64));
  }
  return 0;
}
