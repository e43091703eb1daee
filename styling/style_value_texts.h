#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/vcl_types.h"
#include "foundation/shared_types.h"
#include "foundation/style_value_text.h"

// Converters between style values and the texts that style ini files store. Readers take the text
// and a default; the marker "nil" and any text they cannot read give the default, and they never
// raise. Writers give the canonical text. Words compare without regard to ASCII case.

// The colour and the size that stand for "what the section's renderer computes for this shape".
constexpr uint32_t kGisRenderColor = 0xFF00000Du;
constexpr int32_t kGisRenderSize = static_cast<int32_t>(0xF0000001u);

// CR LF becomes "\n", a backslash is doubled, another control character and a blank at either
// end of the text "\^" and the character 64 above it. A text that begins with "@" is written as
// "@" followed by the text verbatim so that it reads back with its "@", unless it holds what
// that form cannot (control characters, trailing blanks): then its at sign is escaped.
std::string GisStringToText(std::string_view _value);

std::string GisFloatToText(double _value);
// "nil" gives the default, the empty text 0; "." or "," as decimal separator.
double GisTextToFloat(std::string_view _text, double _default);

std::string GisIntegerToText(int32_t _value);
// "nil" gives the default, the empty text 0, "RENDER" the render size; otherwise a whole number
// (decimal in the 32-bit range, or up to eight hexadecimal digits after "$", "0x" or "x").
int32_t GisTextToInteger(std::string_view _text, int32_t _default);

std::string GisBooleanToText(bool _value);
bool GisTextToBoolean(std::string_view _text, bool _default);

// A colour name, "$" hexadecimal, a whole number or "R:G:B"; never 0 (black becomes $010101).
uint32_t GisTextToColor(std::string_view _text, uint32_t _default);
std::string GisColorToText(uint32_t _value);

TPenStyle GisTextToPenStyle(std::string_view _text, TPenStyle _default);
std::string GisPenStyleToText(TPenStyle _value);
TBrushStyle GisTextToBrushStyle(std::string_view _text, TBrushStyle _default);
std::string GisBrushStyleToText(TBrushStyle _value);
TGIS_MarkerStyle GisTextToMarkerStyle(std::string_view _text, TGIS_MarkerStyle _default);
std::string GisMarkerStyleToText(TGIS_MarkerStyle _value);
TGIS_LabelAlignment GisTextToLabelAlignment(std::string_view _text, TGIS_LabelAlignment _default);
std::string GisLabelAlignmentToText(TGIS_LabelAlignment _value);
TGIS_ChartStyle GisTextToChartStyle(std::string_view _text, TGIS_ChartStyle _default);
std::string GisChartStyleToText(TGIS_ChartStyle _value);
TGIS_LayerDormantMode GisTextToDormantMode(std::string_view _text, TGIS_LayerDormantMode _default);
std::string GisDormantModeToText(TGIS_LayerDormantMode _value);
TGIS_3DGroundType GisTextTo3DGroundType(std::string_view _text, TGIS_3DGroundType _default);
std::string Gis3DGroundTypeToText(TGIS_3DGroundType _value);
TGIS_3DBasementType GisTextTo3DBasementType(std::string_view _text, TGIS_3DBasementType _default);
std::string Gis3DBasementTypeToText(TGIS_3DBasementType _value);
// Every word other than "Dem" and "Shapes" gives "Off"; only "nil" gives the default.
TGIS_3DLayerType GisTextTo3DLayerType(std::string_view _text, TGIS_3DLayerType _default);
std::string Gis3DLayerTypeToText(TGIS_3DLayerType _value);
// Every word other than "SingleUser" and "MultiUser" gives `gisDefault`; "nil" the default.
TGIS_MultiUser GisTextToMultiUser(std::string_view _text, TGIS_MultiUser _default);

// Sets as words joined by ":". "ANY" stands for the eight positions between "UPLEFT" and "FLOW";
// an unknown or empty piece resets the set to the default and the scan goes on.
TGIS_LabelPositions GisTextToLabelPositions(std::string_view _text, TGIS_LabelPositions _default);
std::string GisLabelPositionsToText(TGIS_LabelPositions _value);
TFontStyles GisTextToFontStyle(std::string_view _text, TFontStyles _default);
std::string GisFontStyleToText(TFontStyles _value);

std::string GisFontCharsetToText(TFontCharset _value);

namespace styling {

// The platform's whole-number reading: leading blanks, a sign, then decimal digits within the
// 32-bit range or up to eight hexadecimal digits after "$", "0x" or "x" taken as a bit pattern.
bool TryTextToInt32(std::string_view _text, int32_t& _value);

}  // namespace styling
