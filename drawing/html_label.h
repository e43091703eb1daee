#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawing/gis_gdi.h"
#include "foundation/object.h"

class TGIS_Font;
struct T_htmlText;
struct T_htmlLine;

// A label text in the small HTML-like mark-up of labels (bold, italic, underline, fonts,
// colours, rules, line breaks, case modes, hard spaces and entities), laid out in a box and
// drawn on a device. A text that breaks the mark-up syntax is laid out as plain text instead.
// All layout happens in the constructor, with the device's font as the base font; the device's
// font is left as it was.
class TGIS_HtmlLabel : public TGIS_ObjectDisposable {
 public:
  // `_align`: 1 left-justified, 2 centred, 3 right-justified; anything else lays out all lines
  // but measures and draws the first only.
  TGIS_HtmlLabel(TGIS_GDI* _canvas, const std::string& _text, int _align, int _width, int _height);
  ~TGIS_HtmlLabel() override;
  TGIS_HtmlLabel(const TGIS_HtmlLabel&) = delete;
  TGIS_HtmlLabel& operator=(const TGIS_HtmlLabel&) = delete;

  // (0, 0, measured width - 1, measured height - 1), never negative.
  TRect BoundingBox() const { return oBoundingBox; }

  // Draws with the top left at `_rect`'s, aligned within its width; a halo of `_shadow_width`
  // pixels in `_shadow_color` first when it is above 0.
  void Draw(const TRect& _rect, double _angle, TPoint _origin, int _shadow_width,
            TColor _shadow_color);

 private:
  bool parseHtmlToken();
  bool parsePlainToken();
  void parseLabel();
  void addToken(const std::string& _token);
  std::string doTag(const std::string& _tag);
  void doFontTag();
  void doColorTag();
  void storeAttribute(std::string& _name, std::string& _value);
  std::string attribute(const std::string& _name) const;
  void buildLines();
  void buildBoundingBox();
  void drawLines(const TRect& _rect, bool _forced, TColor _color);
  T_htmlLine& newLine();
  void removeTrailingSpaces();

  TRect oBoundingBox{0, 0, 0, 0};
  TGIS_GDI* oCanvas;
  std::vector<std::unique_ptr<T_htmlLine>> oLines;
  int iAlign;
  std::map<std::string, std::string> oAttributes;
  std::unique_ptr<TGIS_Font> oPrevFont;
  TColor oPrevColor = 0;
  std::vector<std::unique_ptr<T_htmlText>> oElements;
  int iWidth;
  int iHeight;
  int cWidth = 0;
  int cHeight = 0;
  std::size_t iPos = 0;
  bool bError = false;
  std::string sLabel;
  bool bPathEnabled = false;
  bool bUpperCase = false;
  bool bLowerCase = false;
  bool bNbsp = false;
};
