/*
 * Turns a small HTML-like label into positioned runs of text and paints them on a canvas. The
 * constructor does the layout in a fixed order: parsing applies tags to the canvas font and stores
 * measured elements, these are gathered into lines within the given width and height, and the
 * lines give the bounding box. Lines hold raw pointers to elements the label owns, so the elements
 * must outlive them. Drawing reuses the stored fonts and sizes, shifts lines by alignment and puts
 * the shadow beneath the text. Malformed markup sends the whole label through a plain-text parse.
 */
#include "drawing/html_label.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"
#include "drawing/gis_pen.h"

namespace {

// Marks passed as tokens: addToken and T_htmlText compare against them to tell a break, a rule or
// a hard space from words.
const std::string kLineBreak(1, '\r');
const std::string kRule(1, '\x01');
const std::string kHardSpace(1, '\x02');
const std::string kSpace = " ";

// The unsigned cast matters: UTF-8 bytes from 128 up would be negative as signed chars and count
// as blank.
bool Blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Changes ASCII letters alone, so multi-byte UTF-8 sequences pass through intact.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Accepts the text only if the number fills it. "12px" returns false although value already holds
// 12, so callers must test the result first.
bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

int HexPair(const std::string& text, std::size_t from) {
  if (from >= text.size()) return 0;
  const std::string pair = text.substr(from, 2);
  // Unsigned, so that a sign ("-1") is not hexadecimal and gives 0 like any other such pair.
  unsigned value = 0;
  auto [ptr, ec] = std::from_chars(pair.data(), pair.data() + pair.size(), value, 16);
  return ec == std::errc() && ptr == pair.data() + pair.size() ? static_cast<int>(value) : 0;
}

// "#RRGGBB" (any first character); pairs cut short count with the digit present.
TColor HtmlToColor(const std::string& text) {
  // Red goes into the lowest byte: "#FF8000" gives 255 + 128 * 256 + 0 = 33023.
  return static_cast<TColor>(HexPair(text, 1) + HexPair(text, 3) * 256 + HexPair(text, 5) * 65536);
}

// The keys are upper case, so the caller must convert the name first; on a miss color is left as
// it was.
bool NamedColor(const std::string& name, TColor& color) {
  static const std::map<std::string, TColor> kNames = {
      {"BLACK", 0},      {"BLUE", 16711680},  {"FUCHSIA", 16711935}, {"GRAY", 8421504},
      {"GREEN", 32768},  {"LIME", 65280},     {"MAROON", 128},       {"NAVY", 8388608},
      {"OLIVE", 32896},  {"PURPLE", 8388736}, {"RED", 255},          {"SILVER", 12632256},
      {"TEAL", 8421376}, {"WHITE", 16777215}, {"YELLOW", 65535}};
  const auto it = kNames.find(name);
  if (it == kNames.end()) return false;
  color = it->second;
  return true;
}

// Cuts `text`, which is too wide for `room`, to its longest beginning (whole UTF-8 sequences)
// that `canvas` measures within `room`, or to nothing when none fits, and gives that beginning's
// size. Widths grow with the text, so halving finds the beginning that cutting one character at
// a time would, in a few measurements where the latter measures a long word once per character.
TSize CutToFit(TGIS_GDI& canvas, std::string& text, int room) {
  // Byte offsets where a cut keeps characters whole: a one-byte letter followed by a two-byte one
  // gives 0, 1, 3.
  std::vector<std::size_t> ends{0};
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
  }
  // The loop keeps ends[fitting] as a beginning that fits, or the empty one, and ends[too_wide] as
  // one that does not. The full text starts as too wide on the caller's word and is not measured
  // again.
  std::size_t fitting = 0;
  std::size_t too_wide = ends.size() - 1;
  std::optional<TSize> fitting_size;
  while (too_wide - fitting > 1) {
    const std::size_t middle = fitting + (too_wide - fitting) / 2;
    const TSize size = canvas.GetTextExtent(text.substr(0, ends[middle]));
    if (size.cx > room) {
      too_wide = middle;
    } else {
      fitting = middle;
      fitting_size = size;
    }
  }
  text.resize(ends[fitting]);
  // When no beginning fitted, the text is now empty and still needs a size of its own.
  return fitting_size ? *fitting_size : canvas.GetTextExtent(text);
}

constexpr TFontStyles kBold = 1;
constexpr TFontStyles kItalic = 2;
constexpr TFontStyles kUnderline = 4;

}  // namespace

// One element of the text: a word or run, a space, a line break or a rule, in its own font.
struct T_htmlText {
  T_htmlText(TGIS_GDI& canvas, const std::string& txt)
      : oFont(std::make_unique<TGIS_Font>(canvas.Font()->PixelsPerInch())) {
    // Takes a copy of the canvas font as the tags have left it, so an element must be created
    // while its font is in force.
    oFont->Assign(*canvas.Font());
    canvas.GetTextMetrics(tmBreakChar, tmHeight, tmAscent, bPathEnabled);
    if (txt == kLineBreak) {
      iSize = {0, tmHeight};
      bNewLine = true;
      return;
    }
    if (txt == kRule) {
      iSize = {0, 3};
      // With no ascent and a height of 3, a rule line takes up three pixels.
      tmAscent = 0;
      tmHeight = 3;
      bHorzLine = true;
      return;
    }
    sText = txt == kHardSpace ? kSpace : txt;
    iSize = canvas.GetTextExtent(sText);
    iSizeNoTrail = iSize;
    if (!sText.empty() && sText.back() == ' ') {
      // A word can end in a blank when the plain parse joins a tab to it; alignment uses the width
      // without it.
      std::string trimmed = sText;
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
      iSizeNoTrail = canvas.GetTextExtent(trimmed);
    }
    // Compares the token and not sText, so a hard space does not count as a space and is neither
    // collapsed nor a place to wrap.
    bSpace = txt == kSpace;
    if ((oFont->Style() & kItalic) != 0) {
      const TSize brk = canvas.GetTextExtent(std::string(1, static_cast<char>(tmBreakChar)));
      // Slanted glyphs lean past their measured width, so half a break character is added: 4
      // pixels wide adds 2.
      iSize.cx += brk.cx / 2;
      iSizeNoTrail.cx += brk.cx / 2;
    }
  }

  std::unique_ptr<TGIS_Font> oFont;
  std::string sText;
  TSize iSize{0, 0};
  TSize iSizeNoTrail{0, 0};
  char16_t tmBreakChar = u' ';
  int tmHeight = 0;
  int tmAscent = 0;
  bool bHorzLine = false;
  bool bNewLine = false;
  bool bSpace = false;
  bool bPathEnabled = false;
};

// One laid-out line: runs of elements that share a font.
struct T_htmlLine {
  bool IsEmpty() const { return oElements.empty(); }

  void AddText(T_htmlText* element) {
    // Uses the width before this element, so blanks inside the line count and those at its end do
    // not.
    iWidthNoTrail = iWidth + element->iSizeNoTrail.cx;
    iWidth += element->iSize.cx;
    T_htmlText* last = oElements.empty() ? nullptr : oElements.back();
    // Neighbours with the same name, style, size and colour become one run, drawn with a single
    // call. The text is appended to the earlier element, which changes an object the label owns;
    // rules stay apart.
    if (last != nullptr && !last->bHorzLine && !element->bHorzLine &&
        last->oFont->Name() == element->oFont->Name() &&
        last->oFont->Style() == element->oFont->Style() &&
        last->oFont->Size() == element->oFont->Size() &&
        last->oFont->Color() == element->oFont->Color()) {
      // buildLines wraps a line only while this is set, that is, after a plain space was joined to
      // the run.
      bCanBreak = element->bSpace;
      last->sText += element->sText;
      last->iSize.cx += element->iSize.cx;
    } else {
      oElements.push_back(element);
    }
    iAscent = std::max(iAscent, element->tmAscent);
    iHeight = std::max(iHeight, element->tmHeight);
    bPathEnabled = bPathEnabled && element->bPathEnabled;
  }

  // Expects x and y as the top left of the whole label. The canvas font is left changed for
  // drawLines to restore; the pen is put back here.
  void Draw(TGIS_GDI& canvas, int x, int y, int xoff, int width, const TColor* forced) const {
    for (const T_htmlText* run : oElements) {
      if (run->bHorzLine) {
        TGIS_Pen saved;
        saved.Assign(*canvas.Pen());
        canvas.Pen()->SetColor(forced ? *forced : run->oFont->Color());
        // Thickness follows the resolution: 192 per inch gives 2, and 72 divides to 0 and is
        // raised to 1.
        canvas.Pen()->SetWidth(forced ? 1 : std::max(run->oFont->PixelsPerInch() / 96, 1));
        canvas.Pen()->SetStyle(psSolid);
        // A rule spans the full width and ignores the alignment offset; the 1 puts it in the
        // middle of its three pixels.
        canvas.DrawLine(x, y + iYOffset + 1, x + width, y + iYOffset + 1);
        canvas.Pen()->Assign(saved);
        continue;
      }
      canvas.Font()->Assign(*run->oFont);
      if (forced) canvas.Font()->SetColor(*forced);
      // Puts runs of different sizes on one baseline: with a line ascent of 12, a run with ascent
      // 8 starts 4 pixels lower.
      canvas.TextOut(x + xoff, y + iYOffset + iAscent - run->tmAscent, run->sText);
      xoff += run->iSize.cx;
    }
  }

  int iWidth = 0;
  int iWidthNoTrail = 0;
  int iHeight = 0;
  int iAscent = 0;
  int iYOffset = 0;
  std::vector<T_htmlText*> oElements;
  // Starts true because AddText combines it by "and": one element without path support turns it
  // off.
  bool bPathEnabled = true;
  bool bCanBreak = false;
};

// The canvas must not be null and must outlive the label, since Draw uses the same pointer.
TGIS_HtmlLabel::TGIS_HtmlLabel(TGIS_GDI* _canvas, const std::string& _text, int _align, int _width,
                               int _height)
    : oCanvas(_canvas),
      iAlign(_align),
      oPrevFont(std::make_unique<TGIS_Font>(_canvas->Font()->PixelsPerInch())),
      iWidth(_width),
      iHeight(_height),
      sLabel(_text) {
  parseLabel();
  buildLines();
  buildBoundingBox();
}

TGIS_HtmlLabel::~TGIS_HtmlLabel() = default;

void TGIS_HtmlLabel::parseLabel() {
  TGIS_Font& font = *oCanvas->Font();
  TGIS_Font saved(font.PixelsPerInch());
  saved.Assign(font);
  // Tags change the canvas font itself; the destructor gives the caller's font back, also when
  // parsing throws.
  struct Restore {
    TGIS_Font& font;
    TGIS_Font& saved;
    ~Restore() { font.Assign(saved); }
  } restore{font, saved};
  iPos = 0;
  while (parseHtmlToken()) {
  }
  // A stray ">" as in "a > b" or a "<" inside a tag name lands here. The elements found so far are
  // dropped and the text is read again from the start, with tags shown as written.
  if (bError) {
    oAttributes.clear();
    oElements.clear();
    iPos = 0;
    while (parsePlainToken()) {
    }
  }
}

std::string TGIS_HtmlLabel::attribute(const std::string& _name) const {
  const auto it = oAttributes.find(_name);
  return it == oAttributes.end() ? std::string() : it->second;
}

// An empty value removes the attribute, so it reads the same as one not given. Both strings are
// cleared for the next pair.
void TGIS_HtmlLabel::storeAttribute(std::string& _name, std::string& _value) {
  const std::string name = Upper(_name);
  if (_value.empty()) {
    oAttributes.erase(name);
  } else {
    oAttributes[name] = _value;
  }
  _name.clear();
  _value.clear();
}

// Consumes one word, blank, entity or tag per call, starting at iPos. False means either the end
// of the text or an error, and bError tells the two apart; it is reset on entry, so it describes
// the last call.
bool TGIS_HtmlLabel::parseHtmlToken() {
  enum class State { Start, Word, Entity, TagName, Attributes, ValueStart, Quoted, Bare };
  oAttributes.clear();
  bError = false;
  if (iPos >= sLabel.size()) return false;
  std::string word;
  std::string name;
  std::string value;
  State state = State::Start;
  const auto current = [&]() { return iPos < sLabel.size() ? sLabel[iPos] : '\0'; };
  const auto finish = [&](bool ok) {
    if (!word.empty()) {
      // Text ended inside an entity without its semicolon: the ampersand was consumed earlier and
      // is put back as text.
      if (state == State::Entity) addToken("&");
      addToken(word);
    }
    return ok;
  };
  // Steps over the ">" and runs the tag. Attributes must be stored before this is called, because
  // doTag reads them from oAttributes.
  const auto tagEnd = [&]() {
    ++iPos;
    const std::string token = doTag(word);
    word.clear();
    if (!token.empty()) addToken(token);
    return true;
  };
  while (iPos < sLabel.size()) {
    const char c = current();
    switch (state) {
      case State::Start:
        if (c == '<') {
          ++iPos;
          state = State::TagName;
        } else if (c == '&') {
          ++iPos;
          state = State::Entity;
        } else if (c == '\r') {
          addToken(kLineBreak);
          ++iPos;
          return true;
        } else if (Blank(c)) {
          // Between NBSP tags blanks become hard spaces, so runs of them keep their width and do
          // not wrap.
          addToken(bNbsp ? kHardSpace : kSpace);
          ++iPos;
          return true;
        } else {
          // Leaves iPos alone so that the Word state handles this character too, including its
          // case change and the check for ">".
          state = State::Word;
        }
        break;
      case State::Word:
        if (c == '<' || c == '&' || Blank(c)) {
          // The delimiter is not consumed; the next call begins with it.
          addToken(word);
          return true;
        }
        if (c == '>') {
          bError = true;
          return finish(false);
        }
        // Upper case wins when both case tags are open.
        if (bUpperCase && c >= 'a' && c <= 'z') {
          word += static_cast<char>(c - 'a' + 'A');
        } else if (!bUpperCase && bLowerCase && c >= 'A' && c <= 'Z') {
          word += static_cast<char>(c - 'A' + 'a');
        } else {
          word += c;
        }
        ++iPos;
        break;
      case State::Entity:
        if (c == ';') {
          ++iPos;
          const std::string entity = Upper(word);
          word.clear();
          // An entity name outside these four adds nothing.
          if (entity == "AMP") addToken("&");
          if (entity == "GT") addToken(">");
          if (entity == "LT") addToken("<");
          if (entity == "NBSP") addToken(kHardSpace);
          return true;
        }
        // No semicolon came before the next tag, so the text was no entity: "R&D<B>" yields "R"
        // and then "&D".
        if (c == '<') {
          addToken("&" + word);
          return true;
        }
        word += c;
        ++iPos;
        break;
      case State::TagName:
        if (c == '>') return tagEnd();
        if (c == '<') {
          bError = true;
          return finish(false);
        }
        ++iPos;
        if (Blank(c)) {
          state = State::Attributes;
        } else {
          word += c;
        }
        break;
      case State::Attributes:
        if (c == '>') return tagEnd();
        ++iPos;
        if (c == '=') {
          state = State::ValueStart;
        } else if (!Blank(c)) {
          name += c;
        }
        break;
      case State::ValueStart:
        if (c == '"') {
          ++iPos;
          state = State::Quoted;
        } else {
          // The character is not consumed, so an unquoted value keeps its first letter and an
          // immediate ">" still closes the tag.
          state = State::Bare;
        }
        break;
      case State::Quoted:
        if (c == '"') {
          storeAttribute(name, value);
          ++iPos;
          // Back to Attributes, so a tag can carry several pairs; the blank after a value is
          // skipped there.
          state = State::Attributes;
        } else if (c == '>') {
          storeAttribute(name, value);
          return tagEnd();
        } else {
          value += c;
          ++iPos;
        }
        break;
      case State::Bare:
        if (Blank(c)) {
          storeAttribute(name, value);
          state = State::Attributes;
        } else if (c == '>') {
          storeAttribute(name, value);
          return tagEnd();
        } else {
          value += c;
          ++iPos;
        }
        break;
    }
  }
  return finish(true);
}

// Reads the label without tags or entities: "<", ">" and "&" are ordinary characters. Returns
// false at the end of the text.
bool TGIS_HtmlLabel::parsePlainToken() {
  bError = false;
  if (iPos >= sLabel.size()) return false;
  std::string word;
  const char first = sLabel[iPos];
  if (first == '\r') {
    addToken(kLineBreak);
    ++iPos;
    return true;
  }
  if (first == ' ') {
    // A run of blanks: one space token per call, the line break ends it.
    ++iPos;
    addToken(kSpace);
    return true;
  }
  if (Blank(first)) {
    ++iPos;
    addToken(kSpace);
    return true;
  }
  while (iPos < sLabel.size()) {
    const char c = sLabel[iPos];
    if (c == '\r' || c == ' ') break;
    if (Blank(c)) {
      // A tab or other control blank ends the word and is kept as its trailing space, so "a", tab,
      // "b" gives "a " and "b".
      word += ' ';
      ++iPos;
      break;
    }
    word += c;
    ++iPos;
  }
  addToken(word);
  return true;
}

void TGIS_HtmlLabel::removeTrailingSpaces() {
  while (!oElements.empty() && oElements.back()->bSpace) oElements.pop_back();
}

// Collapses blanks: a new space replaces the ones before it, so a run leaves one, in the latest
// font. Spaces at the start of the text or after a line break are dropped, as are those before a
// break.
void TGIS_HtmlLabel::addToken(const std::string& _token) {
  if (_token == kSpace) {
    removeTrailingSpaces();
    if (oElements.empty() || oElements.back()->bNewLine) return;
  } else if (_token == kLineBreak) {
    removeTrailingSpaces();
  }
  oElements.push_back(std::make_unique<T_htmlText>(*oCanvas, _token));
}

// Font and flag tags act on the canvas font or the label's flags and return nothing; rules and
// breaks return the token to add. Unknown tags are ignored.
std::string TGIS_HtmlLabel::doTag(const std::string& _tag) {
  TGIS_Font& font = *oCanvas->Font();
  const std::string tag = Upper(_tag);
  const auto style_on = [&](TFontStyles bit) { font.SetStyle(font.Style() | bit); };
  const auto style_off = [&](TFontStyles bit) {
    font.SetStyle(static_cast<TFontStyles>(font.Style() & ~bit));
  };
  if (tag == "B" || tag == "STRONG" || tag == "BOL")
    style_on(kBold);
  else if (tag == "/B" || tag == "/STRONG" || tag == "/BOL")
    style_off(kBold);
  else if (tag == "I" || tag == "ITA")
    style_on(kItalic);
  else if (tag == "/I" || tag == "/ITA")
    style_off(kItalic);
  else if (tag == "U" || tag == "UND")
    style_on(kUnderline);
  else if (tag == "/U" || tag == "/UND")
    style_off(kUnderline);
  else if (tag == "HR")
    return kRule;
  else if (tag == "BR" || tag == "/BR" || tag == "P" || tag == "/P")
    return kLineBreak;
  else if (tag == "FONT" || tag == "FNT")
    doFontTag();
  else if (tag == "/FONT" || tag == "/FNT")
    font.Assign(*oPrevFont);
  else if (tag == "CLR")
    doColorTag();
  else if (tag == "/CLR")
    font.SetColor(oPrevColor);
  else if (tag == "UCP")
    bUpperCase = true;
  else if (tag == "/UCP")
    bUpperCase = false;
  else if (tag == "SCP")
    bLowerCase = true;
  else if (tag == "/SCP")
    bLowerCase = false;
  else if (tag == "NBSP")
    bNbsp = true;
  else if (tag == "/NBSP")
    bNbsp = false;
  return {};
}

void TGIS_HtmlLabel::doFontTag() {
  TGIS_Font& font = *oCanvas->Font();
  // One font is kept for the closing tag, so a second opening tag replaces what was saved.
  oPrevFont->Assign(font);
  const std::string name = attribute("NAME");
  const std::string face = attribute("FACE");
  // A missing name, size or colour is set to Tahoma, 8 and black and not inherited from the
  // surrounding text.
  font.SetName(!name.empty() ? name : !face.empty() ? face : "Tahoma");
  const std::string size = attribute("SIZE");
  int value = 0;
  if (size.empty()) {
    font.SetSize(8);
  } else if (ParseInt(size, value)) {
    font.SetSize(value);
  }
  const std::string scale = attribute("SCALE");
  if (!scale.empty() && ParseInt(scale, value)) {
    // A percentage of the size just set: 8 with SCALE 150 gives 12. The 64-bit product cannot
    // overflow.
    font.SetSize(static_cast<int>(static_cast<std::int64_t>(font.Size()) * value / 100));
  }
  const std::string colour = Upper(attribute("COLOR"));
  TColor named = 0;
  if (colour.empty()) {
    font.SetColor(0);
  } else if (NamedColor(colour, named)) {
    font.SetColor(named);
  } else {
    font.SetColor(HtmlToColor(colour));
  }
}

void TGIS_HtmlLabel::doColorTag() {
  TGIS_Font& font = *oCanvas->Font();
  oPrevColor = font.Color();
  const auto component = [&](const char* key) {
    int value = 0;
    if (!ParseInt(attribute(key), value)) return 0;
    // Brings a value into 0..255 by wrapping, negatives included: 300 gives 44 and -1 gives 255. A
    // missing component counts as 0.
    return ((value % 256) + 256) % 256;
  };
  font.SetColor(
      static_cast<TColor>(component("RED") + component("GREEN") * 256 + component("BLUE") * 65536));
}

T_htmlLine& TGIS_HtmlLabel::newLine() {
  auto line = std::make_unique<T_htmlLine>();
  // Reads the previous line's height, so that line must be complete before a new one is started.
  if (!oLines.empty()) line->iYOffset = oLines.back()->iYOffset + oLines.back()->iHeight;
  oLines.push_back(std::move(line));
  return *oLines.back();
}

void TGIS_HtmlLabel::buildLines() {
  T_htmlLine* line = &newLine();
  for (const auto& element : oElements) {
    if (element->bNewLine) {
      line = &newLine();
      continue;
    }
    if (element->bHorzLine) {
      // A rule gets a line to itself, and the text after it begins another.
      newLine().AddText(element.get());
      line = &newLine();
      continue;
    }
    // Wraps where the line can break; otherwise the element stays on this line and is cut below.
    if (line->iWidth + element->iSize.cx > iWidth && line->bCanBreak && !line->IsEmpty()) {
      line = &newLine();
    }
    // A word that fits no line is cut to fit; in a box narrower than nothing even the empty
    // text does not fit, so the cutting stops there.
    if (line->iWidth + element->iSize.cx > iWidth && !element->sText.empty()) {
      // With a box of 100 and 60 already used, a word of 50 is cut to at most 40.
      element->iSize = CutToFit(*oCanvas, element->sText, iWidth - line->iWidth);
    }
    line->AddText(element.get());
  }
  // Drops lines from the bottom until the last one ends inside the box: three lines of 10 in a
  // height of 25 keep two. None may be left.
  while (!oLines.empty() && oLines.back()->iYOffset + oLines.back()->iHeight > iHeight) {
    oLines.pop_back();
  }
}

void TGIS_HtmlLabel::buildBoundingBox() {
  // With an alignment outside 1..3 just the first line counts, matching drawLines, which stops
  // after it.
  const bool all = iAlign >= 1 && iAlign <= 3;
  const std::size_t counted = all ? oLines.size() : std::min<std::size_t>(oLines.size(), 1);
  cWidth = 0;
  cHeight = 0;
  bPathEnabled = true;
  for (std::size_t i = 0; i < counted; ++i) {
    cWidth = std::max(cWidth, oLines[i]->iWidthNoTrail);
    cHeight += oLines[i]->iHeight;
    bPathEnabled = bPathEnabled && oLines[i]->bPathEnabled;
  }
  if (cHeight > 0 && counted > 0) {
    // An underline on the last counted line hangs below it and needs extra room.
    const auto& runs = oLines[counted - 1]->oElements;
    if (std::any_of(runs.begin(), runs.end(), [](const T_htmlText* run) {
          return (run->oFont->Style() & kUnderline) != 0;
        })) {
      cHeight += oCanvas->GetSpace4Underline();
    }
  }
  // Right and Bottom are inclusive: a width of 100 gives Right 99, and drawLines adds the 1 back.
  oBoundingBox = TRect{0, 0, std::max(cWidth - 1, 0), std::max(cHeight - 1, 0)};
}

void TGIS_HtmlLabel::drawLines(const TRect& _rect, bool _forced, TColor _color) {
  const int width = _rect.Right - _rect.Left + 1;
  TGIS_Font& font = *oCanvas->Font();
  TGIS_Font saved_font(font.PixelsPerInch());
  saved_font.Assign(font);
  const int old_mode = oCanvas->SetBkMode(1);
  const int old_align = oCanvas->SetHtmlTextAlign(0);
  const TBrushStyle old_style = oCanvas->Brush()->Style();
  oCanvas->Brush()->SetStyle(bsClear);
  // Puts the canvas state back in reverse order, also when drawing throws.
  struct Restore {
    TGIS_GDI& canvas;
    TGIS_Font& saved_font;
    int old_mode;
    int old_align;
    TBrushStyle old_style;
    ~Restore() {
      canvas.Brush()->SetStyle(old_style);
      canvas.SetTextAlign(old_align);
      canvas.SetBkMode(old_mode);
      canvas.Font()->Assign(saved_font);
    }
  } restore{*oCanvas, saved_font, old_mode, old_align, old_style};
  const TColor* forced = _forced ? &_color : nullptr;
  for (const auto& line : oLines) {
    int xoff = 0;
    // Centred text takes half the spare width: a line of 60 in 100 starts at 20; right-aligned, it
    // starts at 40.
    if (iAlign == 2) xoff = (width - line->iWidthNoTrail) / 2;
    if (iAlign == 3) xoff = width - line->iWidthNoTrail;
    line->Draw(*oCanvas, _rect.Left, _rect.Top, xoff, width, forced);
    if (iAlign < 1 || iAlign > 3) break;
  }
}

void TGIS_HtmlLabel::Draw(const TRect& _rect, double _angle, TPoint _origin, int _shadow_width,
                          TColor _shadow_color) {
  // Undoes the rotation on leaving; it is armed before the transformation is set, so an exception
  // there is covered too.
  struct Transform {
    TGIS_GDI& canvas;
    bool active;
    ~Transform() {
      if (active) canvas.ResetTransformation();
    }
  } transform{*oCanvas, _angle != 0};
  if (_angle != 0) oCanvas->SetTransformation(_angle, _origin.X, _origin.Y);
  if (_shadow_width > 0) {
    if (bPathEnabled) {
      oCanvas->BeginPath();
      drawLines(_rect, false, 0);
      oCanvas->EndPath();
      oCanvas->Pen()->SetStyle(psSolid);
      oCanvas->Pen()->SetWidth(3 * _shadow_width);
      oCanvas->StrokePath();
    } else {
      // Without paths the shadow is the text repeated at each offset of a square: width 1 draws 9
      // copies, width 2 draws 25.
      for (int dx = -_shadow_width; dx <= _shadow_width; ++dx) {
        for (int dy = -_shadow_width; dy <= _shadow_width; ++dy) {
          drawLines(TRect{_rect.Left + dx, _rect.Top + dy, _rect.Right + dx, _rect.Bottom + dy},
                    true, _shadow_color);
        }
      }
    }
  }
  // Comes last so that the text lies over its shadow, in its own colours.
  drawLines(_rect, false, 0);
}
