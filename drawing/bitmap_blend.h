#pragma once

#include "drawing/vcl_types.h"

// Pixel arithmetic of the aliased back end's overlays, on 24- and 32-bit bitmaps (blue, green,
// red[, unused] bytes). A source pixel whose three colour bytes are 0 counts as "nothing drawn
// here" and leaves the target as it was. Each walks only the rows and columns that both bitmaps
// have, so a target resized since the source was made is never touched out of bounds.

// The source laid over the target at `_opacity` percent (clamped to 0..100): each colour byte
// becomes d + t(s) - t(d), t(i) = i * opacity div 100.
void GisBlendMix(const TBitmap& _source, TBitmap& _target, int _opacity);

// The source added to the target: each colour byte becomes tB(s) + tA(d) held within 0..255,
// tA for `_opacity` and tB for `_addition`, both percents clamped to 0..100.
void GisBlendAdd(const TBitmap& _source, TBitmap& _target, int _opacity, int _addition);

// Every source pixel that is not black copied onto the target.
void GisBlendCompose(const TBitmap& _source, TBitmap& _target);

// Whether any pixel of the bitmap differs from `_color` (red + green * 256 + blue * 65536).
bool GisHasForeignPixel(const TBitmap& _bitmap, TColor _color);
