#pragma once

#include <QTransform>
#include <optional>

#include "platform/gdi/device_context.h"

// Shapes a device drew once into a picture, with the state of the device they were drawn in:
// the picture stands for them only where that state is the same.
class TGIS_GDIStamp {
 public:
  platform::gdi::DeviceContext::Stamp picture;
  // For an antialiased device, its smoothing and world transform; none for an aliased one.
  struct Smoothing {
    bool antialias;
    QTransform transform;
    friend bool operator==(const Smoothing&, const Smoothing&) = default;
  };
  std::optional<Smoothing> smoothing;
};
