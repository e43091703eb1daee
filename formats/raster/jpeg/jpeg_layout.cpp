/*
 * Looks up a layout's format code, MCU size and pixel bytes from fixed rows.
 */
#include "formats/raster/jpeg/jpeg_layout.h"

JpegLayoutInfo JpegLayoutOf(JpegLayout layout) {
  switch (layout) {
    case JpegLayout::Grey:
      return {0, 8, 8, 2};
    case JpegLayout::Colour1x1:
      return {3, 8, 8, 3};
    // Code 2 also stands for Colour2x1; the MCU size tells them apart.
    case JpegLayout::Colour1x2:
      return {2, 8, 16, 3};
    case JpegLayout::Colour2x1:
      return {2, 16, 8, 2};
    case JpegLayout::Colour2x2:
      return {1, 16, 16, 2};
  }
  // Reached only by a value outside the enumerators, which is treated as grey.
  return {0, 8, 8, 2};
}
