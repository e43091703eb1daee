#pragma once

// Layout of one pixel in a bitmap: the number of bits a pixel takes, a device-dependent layout or
// a layout of the writer's own.
enum TPixelFormat {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom,
};
