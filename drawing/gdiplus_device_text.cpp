/*
 * Measures and draws text with the device's font, taking its alignment from string_format, which
 * SetTextAlign replaces. TextOut places text at a point and can paint a background behind it,
 * while TextRect lays it out in a rectangle adjusted to an anchor point. DrawText hands marked-up
 * text to TGIS_HtmlLabel, which gets this device to work with. Text is painted with the device's
 * brush, so TextOut and TextRect switch it to a solid one in the font's colour and bring the style
 * back at the end.
 */
#include <cmath>

#include "drawing/gdiplus_brush.h"
#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_font.h"
#include "drawing/gdiplus_graphics.h"
#include "drawing/gdiplus_string_format.h"
#include "drawing/html_label.h"
#include "platform/gdi/region.h"

namespace {

// The values share bits: baseline contains the bottom bit, and centre contains the right bit. The
// combined masks therefore have to be tested in full, and before the single bits.
constexpr int kTaBaseline = 0x18;
constexpr int kTaBottom = 0x08;
constexpr int kTaCenter = 0x06;
constexpr int kTaRight = 0x02;

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Restores a brush's style when a text operation ends, also when it ends early.
class BrushStyleGuard {
 public:
  explicit BrushStyleGuard(TGIS_Brush& brush) : brush_(brush), style_(brush.Style()) {}
  ~BrushStyleGuard() { brush_.SetStyle(style_); }
  BrushStyleGuard(const BrushStyleGuard&) = delete;
  BrushStyleGuard& operator=(const BrushStyleGuard&) = delete;

 private:
  TGIS_Brush& brush_;
  TBrushStyle style_;
};

}  // namespace

int TGIS_GDIPlus::SetTextAlign(int _flags) {
  string_format =
      std::make_unique<TGIS_GdipStringFormat>(TGIS_GdipStringFormat::GenericTypographic());
  // Flags 0x0E lack bit 0x10, so they are bottom and not baseline, giving Far vertically; they
  // hold both bits of 0x06, giving Center horizontally. Baseline is mapped to the vertical centre.
  if ((_flags & kTaBaseline) == kTaBaseline) {
    string_format->SetLineAlignment(gisGdipStringAlignmentCenter);
  } else if ((_flags & kTaBottom) != 0) {
    string_format->SetLineAlignment(gisGdipStringAlignmentFar);
  } else {
    string_format->SetLineAlignment(gisGdipStringAlignmentNear);
  }
  if ((_flags & kTaCenter) == kTaCenter) {
    string_format->SetAlignment(gisGdipStringAlignmentCenter);
  } else if ((_flags & kTaRight) != 0) {
    string_format->SetAlignment(gisGdipStringAlignmentFar);
  } else {
    string_format->SetAlignment(gisGdipStringAlignmentNear);
  }
  // The answer is the flags just set, not the earlier ones, so it cannot be used to restore an
  // alignment.
  return _flags;
}

int TGIS_GDIPlus::SetHtmlTextAlign(int _flags) { return SetTextAlign(_flags); }

bool TGIS_GDIPlus::GetTextMetrics(char16_t& _break_char, int& _height, int& _ascent,
                                  bool& _true_type) {
  _break_char = u' ';
  _true_type = false;
  TGIS_GdipFont* font = FFont->SelectFont(FAdjustFactor);
  TGIS_GdipGraphics* g = GetGraphics();
  _height = font && g ? RoundHalfEven(font->GetHeight(g)) : 0;
  _ascent = 0;
  if (font && font->FontFamily()) {
    const int style = FFont->Style();
    const int ascent = font->FontFamily()->GetCellAscent(style);
    const int descent = font->FontFamily()->GetCellDescent(style);
    // Cell ascent and descent are in the font's design units, so only their ratio counts. With
    // 1900 and 500 and a height of 24, the ascent is 1900 * 24 / 2400 = 19. The sum is tested to
    // avoid dividing by zero.
    if (ascent + descent > 0) _ascent = ascent * _height / (ascent + descent);
  }
  return true;
}

TSize TGIS_GDIPlus::GetTextExtent(const std::string& _str) {
  TGIS_GdipGraphics* g = GetGraphics();
  TGIS_GdipFont* font = FFont->SelectFont(FAdjustFactor);
  if (g == nullptr || font == nullptr) return {0, 0};
  // The flag goes on a copy, so that trailing spaces count in measuring while string_format stays
  // as it is for drawing.
  TGIS_GdipStringFormat format(string_format.get());
  format.SetFormatFlags(format.FormatFlags() | gisGdipStringFormatFlagsMeasureTrailingSpaces);
  const TGIS_GdipSizeF size = g->MeasureString(_str, font, 0, &format);
  return {RoundHalfEven(size.Width), RoundHalfEven(size.Height)};
}

int TGIS_GDIPlus::TextHeight(const std::string& _str) { return GetTextExtent(_str).cy; }
int TGIS_GDIPlus::TextWidth(const std::string& _str) { return GetTextExtent(_str).cx; }

void TGIS_GDIPlus::TextOut(int _x, int _y, const std::string& _text) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  BrushStyleGuard style_guard(*FBrush);
  TGIS_GdipFont* font = FFont->SelectFont(FAdjustFactor);
  if (font == nullptr) return;
  const TGIS_GdipSizeF size = g->MeasureString(_text, font, 0, string_format.get());
  const int w = RoundHalfEven(size.Width);
  const int h = RoundHalfEven(size.Height);
  // The background uses the brush as the caller set it, so it must be painted before the brush
  // takes the font's colour. For text 20 high at y 100, the top is 90 when centred and 80 when
  // bottom-aligned.
  if (FBrush->Style() != bsClear) {
    int top = _y;
    if (string_format->LineAlignment() == gisGdipStringAlignmentCenter) {
      top = _y - h / 2;
    } else if (string_format->LineAlignment() == gisGdipStringAlignmentFar) {
      top = _y - h;
    }
    if (TGIS_GdipBrush* back = FBrush->SelectBrush()) {
      g->FillRectangle(back, TRect{_x, top, _x + w - 1, top + h - 1});
    }
  }
  const TColor old_color = FBrush->Color();
  FBrush->SetColor(FFont->Color());
  FBrush->SetStyle(bsSolid);
  TGIS_GdipBrush* text_brush = FBrush->SelectBrush();
  if (text_brush != nullptr) {
    // Orientation counts tenths of a degree anticlockwise, while the graphics turns clockwise: 900
    // becomes 360 - 90 = 270. Both steps are prepended, so the text is turned about its own origin
    // and then moved to (_x, _y).
    if (FFont->Orientation() != 0) {
      g->TranslateTransform(static_cast<float>(_x), static_cast<float>(_y),
                            gisGdipMatrixOrderPrepend);
      g->RotateTransform(360.0f - static_cast<float>(FFont->Orientation()) / 10.0f,
                         gisGdipMatrixOrderPrepend);
      g->DrawString(_text, font, text_brush, 0.0f, 0.0f, string_format.get());
      // This drops the whole transform, including one set before the call, so the device's flag is
      // cleared to match.
      g->ResetTransform();
      setTransform = false;
    } else {
      g->DrawString(_text, font, text_brush, static_cast<float>(_x), static_cast<float>(_y),
                    string_format.get());
    }
  }
  FBrush->SetColor(old_color);
}

void TGIS_GDIPlus::TextRect(const TRect& _rect, int _x, int _y, const std::string& _text) {
  TextRect(_rect.Left, _rect.Top, _rect.Right, _rect.Bottom, _x, _y, _text);
}

void TGIS_GDIPlus::TextRect(int _left, int _top, int _right, int _bottom, int _x, int _y,
                            const std::string& _text) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  FBrush->SetColor(FFont->Color());
  BrushStyleGuard style_guard(*FBrush);
  FBrush->SetStyle(bsSolid);
  TGIS_GdipBrush* brush = FBrush->SelectBrush();
  TGIS_GdipFont* font = FFont->SelectFont(FAdjustFactor);
  if (brush == nullptr || font == nullptr) return;
  int left = _left;
  int right = _right;
  // The layout box is cut so that aligned text lands on _x. For centred text in 0 to 100 with _x
  // at 30, the middle is 50 and the right side becomes 100 - 40 = 60, so the new centre is 30.
  // With _x at 70 the left side becomes 40.
  switch (string_format->Alignment()) {
    case gisGdipStringAlignmentNear:
      left = std::max(_left, _x);
      break;
    case gisGdipStringAlignmentCenter: {
      const int m = (_left + _right) / 2;
      if (_x < m) {
        right = _right - 2 * (m - _x);
      } else if (_x > m) {
        left = _left + 2 * (_x - m);
      }
      break;
    }
    case gisGdipStringAlignmentFar:
      right = std::min(_x, _right);
      break;
  }
  const TRect layout{left, _top, right, _bottom};
  if (FFont->Orientation() != 0) {
    g->TranslateTransform(static_cast<float>(_x), static_cast<float>(_y),
                          gisGdipMatrixOrderPrepend);
    g->RotateTransform(360.0f - static_cast<float>(FFont->Orientation()) / 10.0f,
                       gisGdipMatrixOrderPrepend);
    g->DrawString(_text, font, brush, layout, string_format.get());
    g->ResetTransform();
    setTransform = false;
  } else {
    g->DrawString(_text, font, brush, layout, string_format.get());
  }
}
void TGIS_GDIPlus::DrawText(const std::string& _txt, TRect& _rect, int _align, double _angle,
                            TPoint _origin, bool _shadow, bool _draw) {
  // The guard undoes the rotation on leaving the method, also when laying out or drawing the label
  // throws.
  struct TransformGuard {
    TGIS_GDIPlus* device;
    bool active;
    ~TransformGuard() {
      if (active) device->ResetTransformation();
    }
  } transform_guard{this, _angle != 0};
  if (_angle != 0) SetTransformation(_angle, _origin.X, _origin.Y);
  // A box zoomed far in or lying far off the screen is laid out within reach of the device.
  const TRect box = platform::gdi::TRectWithinReach(_rect);
  TGIS_HtmlLabel label(this, _txt, _align, box.Right - box.Left + 1, box.Bottom - box.Top + 1);
  if (_draw) {
    // The halo grows with the resolution and is at least 1 when a shadow is wanted: 72 and 96
    // pixels per inch give 1, 192 gives 2.
    const int halo = _shadow ? std::max(1, FFont->PixelsPerInch() / 96) : 0;
    _rect = TRect{box.Left, box.Top, box.Right + 1, box.Bottom};
    label.Draw(_rect, 0, _origin, halo, FPen->Color());
  } else {
    // Without drawing, the call serves to measure: the caller's rectangle is replaced by the
    // bounds of the laid-out label.
    _rect = label.BoundingBox();
  }
}
