#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

namespace platform::gdi {

// A bitmap handle: a process-wide number naming a bitmap's pixels, as pattern brushes and pens
// store them. The table holds no ownership: a handle whose bitmap is gone resolves to nothing.
using HBITMAP = std::uintptr_t;

HBITMAP RegisterBitmapPixels(const std::shared_ptr<QImage>& pixels);
std::shared_ptr<QImage> BitmapPixelsFromHandle(HBITMAP handle);

}  // namespace platform::gdi
