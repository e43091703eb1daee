#pragma once

#include <cstdint>
#include <functional>

// Colours are red + green * 256 + blue * 65536. A value with the top bit set names a system
// colour (0x80000000 + index), which is resolved to RGB through the installed resolver.
using TGIS_Color = std::uint32_t;

// R + G * 256 + B * 65536, each component taken as its low 8 bits.
TGIS_Color GisMakeRGBColor(int r, int g, int b);

// Resolves a system colour to its current RGB value; an RGB colour is returned as it is.
TGIS_Color GisColorToRGB(TGIS_Color color);
// Installs the source of system colours (the user-interface layer knows the current palette).
// An empty function restores the built-in defaults.
void GisSetSystemColorResolver(std::function<TGIS_Color(int index)> resolver);
// The built-in light desktop scheme's colour of a system-colour index (black beyond the table):
// what system colours resolve to without a resolver.
TGIS_Color GisDefaultSystemColor(int index);

// Hue (a full turn is 1), saturation and lightness, each in 0..1.
void GisColorToHSL(TGIS_Color color, double& h, double& s, double& l);
TGIS_Color GisHSLToColor(double h, double s, double l);

// The colour at value between color1 (at minValue) and color2 (at maxValue), component by
// component in RGB; value is clamped to the range, a range of 0 counts as 1.
TGIS_Color GisGradientColorRGB(TGIS_Color color1, TGIS_Color color2, double minValue,
                               double maxValue, double value);
// The same in hue, saturation and lightness (hue interpolated straight). For an empty range
// the result is color1.
TGIS_Color GisGradientColorHSL(TGIS_Color color1, TGIS_Color color2, double minValue,
                               double maxValue, double value);
