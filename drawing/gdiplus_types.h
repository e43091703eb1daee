/*
 * Fixes the numbers and plain data records that the drawing objects share. The status is a scoped
 * enum and needs a cast to become a number, while the other enums convert to int by themselves,
 * which lets code hold a cap or format flag as int. Renumbering an entry would change the meaning
 * of numbers already held by callers and settings.
 */
#pragma once

#include <cstdint>

// Status values and enumerations of the GDI+ object layer, with the numbering the layer's
// callers and settings use.

enum class TGIS_GdipStatus : int {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
  ProfileNotFound = 21
};

// Two overlapping squares drawn in the same direction show the difference: alternate counts two
// crossings in the overlap and leaves a hole there, while winding fills it.
enum TGIS_GdipFillMode : int { gisGdipFillModeAlternate = 0, gisGdipFillModeWinding = 1 };

enum TGIS_GdipUnit : int {
  gisGdipUnitWorld = 0,
  gisGdipUnitDisplay = 1,
  gisGdipUnitPixel = 2,
  gisGdipUnitPoint = 3,
  gisGdipUnitInch = 4,
  gisGdipUnitDocument = 5,
  gisGdipUnitMillimeter = 6
};

// Hatch styles 0..52 (each drawn from its cell in drawing/gdiplus_hatch_patterns.h).
enum TGIS_GdipHatchStyle : int {
  gisGdipHatchStyleHorizontal = 0,
  gisGdipHatchStyleVertical = 1,
  gisGdipHatchStyleForwardDiagonal = 2,
  gisGdipHatchStyleBackwardDiagonal = 3,
  gisGdipHatchStyleCross = 4,
  gisGdipHatchStyleDiagonalCross = 5,
  gisGdipHatchStyleSolidDiamond = 52,
  // One past the last style, so it serves as a limit and is not a style to draw with.
  gisGdipHatchStyleTotal = 53
};

enum TGIS_GdipDashStyle : int {
  gisGdipDashStyleSolid = 0,
  gisGdipDashStyleDash = 1,
  gisGdipDashStyleDot = 2,
  gisGdipDashStyleDashDot = 3,
  gisGdipDashStyleDashDotDot = 4,
  gisGdipDashStyleCustom = 5
};

enum TGIS_GdipLineJoin : int {
  gisGdipLineJoinMiter = 0,
  gisGdipLineJoinBevel = 1,
  gisGdipLineJoinRound = 2,
  gisGdipLineJoinMiterClipped = 3
};

// Line caps: flat 0, square 1, round 2, triangle 3; the anchor mask is $F0.
enum TGIS_GdipLineCap : int {
  gisGdipLineCapFlat = 0,
  gisGdipLineCapSquare = 1,
  gisGdipLineCapRound = 2,
  gisGdipLineCapTriangle = 3,
  // Keeps bits 4 to 7, so the four caps above, 0 to 3, all give 0 under this mask.
  gisGdipLineCapAnchorMask = 0xF0
};

enum TGIS_GdipCombineMode : int {
  gisGdipCombineModeReplace = 0,
  gisGdipCombineModeIntersect = 1,
  gisGdipCombineModeUnion = 2,
  gisGdipCombineModeXor = 3,
  // With 0 to 10 in place and 5 to 15 combined in, exclude leaves 0 to 5 and complement leaves 10
  // to 15.
  gisGdipCombineModeExclude = 4,
  gisGdipCombineModeComplement = 5
};

enum TGIS_GdipTextRenderingHint : int {
  gisGdipTextRenderingHintSystemDefault = 0,
  gisGdipTextRenderingHintSingleBitPerPixelGridFit = 1,
  gisGdipTextRenderingHintSingleBitPerPixel = 2,
  gisGdipTextRenderingHintAntiAliasGridFit = 3,
  gisGdipTextRenderingHintAntiAlias = 4,
  gisGdipTextRenderingHintClearTypeGridFit = 5
};

enum TGIS_GdipStringAlignment : int {
  gisGdipStringAlignmentNear = 0,
  gisGdipStringAlignmentCenter = 1,
  gisGdipStringAlignmentFar = 2
};

enum TGIS_GdipMatrixOrder : int { gisGdipMatrixOrderPrepend = 0, gisGdipMatrixOrderAppend = 1 };

enum TGIS_GdipColorMatrixFlags : int {
  gisGdipColorMatrixFlagsDefault = 0,
  gisGdipColorMatrixFlagsSkipGrays = 1,
  gisGdipColorMatrixFlagsAltGray = 2
};

enum TGIS_GdipColorAdjustType : int {
  gisGdipColorAdjustTypeDefault = 0,
  gisGdipColorAdjustTypeBitmap = 1,
  gisGdipColorAdjustTypeBrush = 2,
  gisGdipColorAdjustTypePen = 3,
  gisGdipColorAdjustTypeText = 4,
  // Counts the five kinds above, so an array of this size has a slot for each of them but none for
  // Any.
  gisGdipColorAdjustTypeCount = 5,
  gisGdipColorAdjustTypeAny = 6
};

// Smoothing modes the device switches between.
inline constexpr int gisGdipSmoothingModeNone = 3;
inline constexpr int gisGdipSmoothingModeAntiAlias = 4;

// Font style bits: bold 1, italic 2, underline 4, strike-out 8.
inline constexpr int gisGdipFontStyleRegular = 0, gisGdipFontStyleBold = 1,
                     gisGdipFontStyleItalic = 2, gisGdipFontStyleUnderline = 4,
                     gisGdipFontStyleStrikeout = 8;

// String-format flag that counts trailing blanks in measurements.
inline constexpr int gisGdipStringFormatFlagsMeasureTrailingSpaces = 0x800;

// Pixel formats used by the layer.
inline constexpr int gisGdipPixelFormat24bppRGB = 0x21808;
inline constexpr int gisGdipPixelFormat32bppARGB = 0x26200A;

// Bitmap lock modes: read 1, write 2.
inline constexpr unsigned gisGdipImageLockModeRead = 1, gisGdipImageLockModeWrite = 2;

// Starts as all zeros, not as the identity: set the diagonal to 1 before changing single terms, or
// the channels left out are lost.
struct TGIS_GdipColorMatrix {
  float m[5][5] = {};
};

struct TGIS_GdipBitmapData {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  // Bytes from one row to the next, signed because rows stored bottom-up step backwards. With
  // Stride 16, row 3 starts 48 bytes past Scan0.
  std::int32_t Stride = 0;
  std::int32_t PixelFormat = 0;
  void* Scan0 = nullptr;
  std::uintptr_t Reserved = 0;
};

struct TGIS_GdipSizeF {
  float Width = 0;
  float Height = 0;
};

struct TGIS_GdipRect16 {
  std::int16_t Left = 0;
  std::int16_t Top = 0;
  std::int16_t Right = 0;
  std::int16_t Bottom = 0;
};

// The members take 22 bytes, as in the file, but four-byte alignment pads the struct to 24, so
// sizeof is no measure of the header's length there.
struct TGIS_GdipWmfPlaceableFileHeader {
  std::uint32_t Key = 0;
  std::int16_t Hmf = 0;
  TGIS_GdipRect16 BoundingBox;
  std::int16_t Inch = 0;
  std::uint32_t Reserved = 0;
  std::int16_t Checksum = 0;
};
