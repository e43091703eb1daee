#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/bitmap_handles.h"

namespace platform::gdi {

// Brush styles, hatch indices, pen styles and flags in the numbering the drawing tools keep.
enum BrushStyle : std::uint32_t {
  kBrushSolid = 0,
  kBrushNull = 1,
  kBrushHatched = 2,
  kBrushPattern = 3
};
enum PenStyle : int {
  kPenSolid = 0,
  kPenDash = 1,
  kPenDot = 2,
  kPenDashDot = 3,
  kPenDashDotDot = 4,
  kPenNull = 5,
  kPenInsideFrame = 6,
  kPenUserStyle = 7,
  kPenAlternate = 8
};
inline constexpr int kPenStyleMask = 0x0F;
inline constexpr int kPenEndCapRound = 0x000, kPenEndCapSquare = 0x100, kPenEndCapFlat = 0x200;
inline constexpr int kPenEndCapMask = 0xF00;
inline constexpr int kPenJoinRound = 0x0000, kPenJoinBevel = 0x1000, kPenJoinMiter = 0x2000;
inline constexpr int kPenJoinMask = 0xF000;
inline constexpr int kPenGeometric = 0x10000;

struct LogBrush {
  std::uint32_t style = kBrushSolid;
  std::uint32_t color = 0;  // 0x00BBGGRR
  // Hatch index 0..5 for a hatched brush, the bitmap handle for a pattern brush, else 0.
  std::uintptr_t hatch = 0;
  // Of a solid or hatched brush's colour: 255 opaque down to 0 invisible, composed over the
  // pixels beneath under the copy mix.
  std::uint8_t alpha = 255;
  friend bool operator==(const LogBrush&, const LogBrush&) = default;
};

// A pen as made by the tools: cosmetic (plain) or geometric (with a logical brush, caps, join
// and an optional dash pattern in pixels).
struct PenObject {
  int style = kPenSolid;  // style, end cap and join bits; kPenGeometric marks a geometric pen
  int width = 1;
  std::uint32_t color = 0;
  LogBrush brush;
  std::vector<float> dashes;
  // Of a cosmetic pen's colour (a geometric pen's is its brush's).
  std::uint8_t alpha = 255;
};

struct BrushObject {
  LogBrush brush;
};

struct FontObject {
  int height = 0;  // negative: character height in pixels
  int escapement = 0;
  int orientation = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  std::uint8_t charset = 1;
  std::uint8_t out_precision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitch_and_family = 0;
  std::string face;
};

// Objects selected into a context are shared: the tool that made one and every context it is
// selected into hold it, so replacing it anywhere frees nothing that is still in use.
using HPEN = std::shared_ptr<const PenObject>;
using HBRUSH = std::shared_ptr<const BrushObject>;
using HFONT = std::shared_ptr<const FontObject>;

// The platform's stock pen that draws nothing.
HPEN NullPen();

// Qt equivalents of the objects. Hatches draw only their lines; the context fills the
// background behind them when its background mode is opaque.
QPen QPenFromPen(const PenObject& pen);
QBrush QBrushFromLogBrush(const LogBrush& brush);
QFont QFontFromFont(const FontObject& font);

}  // namespace platform::gdi
