/*
 * Answers layout code with made-up but consistent measurements and keeps the little state that
 * such code reads back. Most methods log their arguments first and then update the pen, brush,
 * modes or transformation flag, so the log shows what was asked and the members show the result.
 * Text sizes come from a character count times fixed metrics, which makes expected values easy to
 * work out by hand.
 */
#include "recording_device.h"

#include <algorithm>

namespace {

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. The bytes C3
// A9 form one character, so they count as 1.
int CodePoints(const std::string& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

TGIS_RecordingGDI::TGIS_RecordingGDI() { FAdjustFactor = 1.0f; }

// Returns copies, which stay valid after ClearCalls. The name must match exactly, overloads logged
// under one name come back together, and no match gives an empty list.
std::vector<TGIS_RecordingGDI::Call> TGIS_RecordingGDI::CallsNamed(const std::string& name) const {
  std::vector<Call> result;
  for (const Call& call : calls_) {
    if (call.Name == name) result.push_back(call);
  }
  return result;
}

TCanvas* TGIS_RecordingGDI::Canvas() { return nullptr; }
HDC TGIS_RecordingGDI::Handle() { return nullptr; }
TRect TGIS_RecordingGDI::ClipRect() { return clip_; }
// Callers get a pointer to the device's own pen, so changes made through it take effect without
// leaving a log entry.
TGIS_Pen* TGIS_RecordingGDI::Pen() { return &pen_; }
TGIS_Brush* TGIS_RecordingGDI::Brush() { return &brush_; }
TGIS_Font* TGIS_RecordingGDI::Font() { return &font_; }
const TFont& TGIS_RecordingGDI::VclFont() { return font_.Vcl(); }
// Both edges of the clip box count as inside, so the default box gives a width of 801 and a height
// of 601.
int TGIS_RecordingGDI::Width() { return clip_.Right - clip_.Left + 1; }
int TGIS_RecordingGDI::Height() { return clip_.Bottom - clip_.Top + 1; }

int TGIS_RecordingGDI::SetBkMode(int _bkMode) {
  Record("SetBkMode", _bkMode);
  // Returns the previous mode, so a caller can save it and put it back later.
  return std::exchange(bk_mode_, _bkMode);
}

int TGIS_RecordingGDI::SetTextAlign(int _flags) {
  Record("SetTextAlign", _flags);
  return std::exchange(text_align_, _flags);
}

int TGIS_RecordingGDI::SetHtmlTextAlign(int _flags) {
  Record("SetHtmlTextAlign", _flags);
  // Shares its stored value with SetTextAlign, so each of the two returns what the other last set.
  return std::exchange(text_align_, _flags);
}

int TGIS_RecordingGDI::SetPolyFillMode(int _polyFillMode) {
  Record("SetPolyFillMode", _polyFillMode);
  return std::exchange(fill_mode_, _polyFillMode);
}

bool TGIS_RecordingGDI::GetTextMetrics(char16_t& _break_char, int& _height, int& _ascent,
                                       bool& _true_type) {
  Record("GetTextMetrics");
  _break_char = u' ';
  _height = kLineHeight;
  _ascent = kAscent;
  _true_type = true;
  return true;
}

TSize TGIS_RecordingGDI::GetTextExtent(const std::string& _str) {
  Record("GetTextExtent", _str);
  // For "abc" this gives 21 by 12. A line break counts as one more character and does not add
  // height.
  return {CodePoints(_str) * kCharWidth, kLineHeight};
}

int TGIS_RecordingGDI::TextHeight(const std::string& _str) {
  Record("TextHeight", _str);
  return kLineHeight;
}

int TGIS_RecordingGDI::TextWidth(const std::string& _str) {
  Record("TextWidth", _str);
  return CodePoints(_str) * kCharWidth;
}

void TGIS_RecordingGDI::DrawText(const std::string& _txt, TRect& _rect, int _align, double _angle,
                                 TPoint _origin, bool _shadow, bool _draw) {
  // Logged before the rectangle is overwritten, so the entry holds what the caller passed in.
  Record("DrawText", _txt, _rect, _align, _angle, _origin, _shadow, _draw);
  // When drawing, the rectangle stays untouched; the code below only measures.
  if (_draw) return;
  int widest = 0, lines = 0;
  std::size_t start = 0;
  while (start <= _txt.size()) {
    // Without a further line break, find returns npos and min turns it into the end of the text.
    const std::size_t end = std::min(_txt.find('\n', start), _txt.size());
    widest = std::max(widest, CodePoints(_txt.substr(start, end - start)) * kCharWidth);
    ++lines;
    // With an alignment of 0 only the first line is measured. A trailing line break otherwise
    // counts as one more, empty line.
    if (_align == 0 || end == _txt.size()) break;
    start = end + 1;
  }
  // Edges are inclusive, hence the minus one: "ab\ncde" with a nonzero alignment is 21 wide and 24
  // high, giving (0, 0, 20, 23). Empty text still counts as one line, and max keeps its right edge
  // at 0.
  _rect = {0, 0, std::max(0, widest - 1), std::max(0, lines * kLineHeight - 1)};
}

int TGIS_RecordingGDI::GetSpace4Underline() { return transformed_ ? 0 : 2; }

void TGIS_RecordingGDI::SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap,
                                   TBrushStyle _pattern, int _width) {
  Record("SetLinePen", _color, _style, _bitmap, _pattern, _width);
  pen_.SetColor(_color);
  // A width of zero means no visible line, whatever style was asked for.
  pen_.SetStyle(_width == 0 ? psClear : _style);
  pen_.SetWidth(_width);
  pen_.SetEndCap(GIS_PEN_ENDCAP_ROUND);
}

void TGIS_RecordingGDI::SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap,
                                   TBrushStyle _pattern, int _width, int) {
  // The last argument is dropped, and the log holds a single five-argument SetLinePen entry.
  SetLinePen(_color, _style, _bitmap, _pattern, _width);
}

void TGIS_RecordingGDI::SetOutlinePen(TColor _outlineColor, TPenStyle _outlineStyle,
                                      TBitmap* _outlineBitmap, TBrushStyle _outlinePattern,
                                      int _width) {
  Record("SetOutlinePen", _outlineColor, _outlineStyle, _outlineBitmap, _outlinePattern, _width);
  pen_.SetColor(_outlineColor);
  pen_.SetStyle(_width == 0 ? psClear : _outlineStyle);
  pen_.SetWidth(_width);
  pen_.SetEndCap(GIS_PEN_ENDCAP_FLAT);
}

void TGIS_RecordingGDI::SetSelectionPen(int _width, TPenStyle _style) {
  Record("SetSelectionPen", _width, _style);
}

void TGIS_RecordingGDI::SetSymbolLinePen(TColor _color, int _width, int _size) {
  Record("SetSymbolLinePen", _color, _width, _size);
  pen_.SetColor(_color);
  pen_.SetWidth(_width);
  // Visibility depends on the size, not on the width as in the other pen setters.
  pen_.SetStyle(_size != 0 ? psSolid : psClear);
  pen_.SetEndCap(GIS_PEN_ENDCAP_FLAT);
}

void TGIS_RecordingGDI::SetFillBrush(TColor _color, TBitmap* _bitmap, TBrushStyle _pattern) {
  Record("SetFillBrush", _color, _bitmap, _pattern);
  // A bitmap takes precedence, and the pattern is then only logged. The colour is set last in both
  // cases.
  if (_bitmap) {
    brush_.SetBitmap(_bitmap);
  } else {
    brush_.SetStyle(_pattern);
  }
  brush_.SetColor(_color);
}

bool TGIS_RecordingGDI::SetTransformation(double _angle, int _dx, int _dy) {
  Record("SetTransformation", _angle, _dx, _dy);
  // Only the fact of a transformation is kept; the angle and offsets live in the log alone.
  transformed_ = true;
  return true;
}

void TGIS_RecordingGDI::ResetTransformation() {
  Record("ResetTransformation");
  transformed_ = false;
}

int TGIS_RecordingGDI::GetClipBox(TRect& _rect) {
  _rect = clip_;
  // Neither logged nor dependent on the box: the result is 2 even for an empty one.
  return 2;
}

int TGIS_RecordingGDI::GetClipBoxEx(TRect& _rect) { return GetClipBox(_rect); }

int TGIS_RecordingGDI::AdjustFontSize(int _size, int _height) {
  Record("AdjustFontSize", _size, _height);
  return _size;
}

void TGIS_RecordingGDI::StartZooming() {
  Record("StartZooming");
  // The brush and pen are changed directly, so the log shows StartZooming without any pen or brush
  // setter entries.
  brush_.SetColor(0x010101);
  pen_.SetWidth(2);
  pen_.SetStyle(psDash);
}
