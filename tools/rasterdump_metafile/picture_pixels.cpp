#include "tools/rasterdump_metafile/picture_pixels.h"

#include "foundation/huge_page_mapping.h"

PicturePixels::PicturePixels(int width, int height) {
#if CORVAXA_HUGE_PAGE_MAPPINGS
  // Qt wants every row of pixels it is handed to start on a 32-bit boundary.
  const qsizetype stride = (qsizetype{width} * 3 + 3) / 4 * 4;
  mapped_ = foundation::HugePageRounded(static_cast<std::size_t>(stride) * height);
  bytes_ = foundation::MapHugePages(mapped_);
  image_ = QImage(static_cast<uchar*>(bytes_), width, height, stride, QImage::Format_RGB888);
#else
  image_ = QImage(width, height, QImage::Format_RGB888);
#endif
}

PicturePixels::~PicturePixels() {
  image_ = QImage();
#if CORVAXA_HUGE_PAGE_MAPPINGS
  foundation::UnmapHugePages(bytes_, mapped_);
#endif
}
