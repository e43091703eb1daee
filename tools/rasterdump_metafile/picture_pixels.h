#pragma once

#include <QImage>
#include <cstddef>

#include "foundation/huge_page_mapping.h"

// The pixels a metafile's picture is drawn in and written from: three bytes a pixel, as the
// PPM output holds them, so that no second copy is converted. Their memory is a mapping of its
// own on huge pages where the system has them (foundation/huge_page_mapping.h): on virtual
// machines the first touch of a 48 MB picture page by page costs more than drawing into it.
class PicturePixels {
 public:
  // Raises std::bad_alloc when memory is exhausted.
  PicturePixels(int width, int height);
  ~PicturePixels();
  PicturePixels(const PicturePixels&) = delete;
  PicturePixels& operator=(const PicturePixels&) = delete;

  QImage& Image() { return image_; }

 private:
#if CORVAXA_HUGE_PAGE_MAPPINGS
  void* bytes_ = nullptr;
  std::size_t mapped_ = 0;
#endif
  QImage image_;
};
