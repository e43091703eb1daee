/*
 * Compiles a small drawing language into a list of commands and runs that list along a line. The
 * constructor compiles: ParseToken reads the text piece by piece, and Compile checks each command
 * and stores its arguments ahead of it. For a line to be drawn, PrepareLine must first measure it,
 * because ExecuteProgram takes its lengths, angles and points from there. While running, posX and
 * posY hold the place along and across the line, and MoveAlongLine turns posX into the point refX,
 * refY and the angle refRot. Points gather in outBuf until a command draws them.
 */
#include "styling/symbol_line_ex.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"
#include "drawing/gis_gdi.h"
#include "drawing/gis_pen.h"
#include "drawing/saturated_pixel.h"
#include "foundation/colour.h"
#include "foundation/conversion_error.h"
#include "foundation/exception.h"
#include "styling/symbol_viewer.h"

namespace {

// Token types of the program language; a command's arguments come before it in the program.
enum : int16_t {
  // The order of values matters: Compile takes kFor to kWidth as the range of commands, and
  // IsNumberToken takes kPixels to kSoftWidthTenths as the numbers. The two bad tokens must stay
  // outside both ranges.
  kEndOfText = 0,
  kClose = 1,
  kFor = 2,
  kEnd = 3,
  kGoto = 4,
  kMove = 5,
  kLine = 6,
  kDraw = 7,
  kOutline = 8,
  kFill = 9,
  kColor = 10,
  kWidth = 11,
  kPixels = 20,
  kPercent = 21,
  kScreenPixels = 22,
  kTwips = 23,
  kWidthTenths = 24,
  kSoftWidthTenths = 25,
  kBadCharacter = 998,
  kBadNumber = 999,
};

constexpr char kUnknownToken[] = "UNKNOWN TOKEN";
constexpr char kBadArgumentCount[] = "BAD NUMBER OF ARGUMENTS";

struct Word {
  const char* text;
  int16_t token;
};
// Words match exactly and in capitals. F already stands for FOR, so FILL is shortened to I.
constexpr Word kWords[] = {
    {"GOTO", kGoto},       {"G", kGoto},      {"MOVE", kMove}, {"M", kMove},      {"FOR", kFor},
    {"F", kFor},           {"END", kEnd},     {"E", kEnd},     {"DRAW", kDraw},   {"D", kDraw},
    {"OUTLINE", kOutline}, {"O", kOutline},   {"FILL", kFill}, {"I", kFill},      {"LINE", kLine},
    {"L", kLine},          {"WIDTH", kWidth}, {"W", kWidth},   {"COLOR", kColor}, {"C", kColor},
};

bool IsNumberToken(int _token) { return _token >= kPixels && _token <= kSoftWidthTenths; }
bool IsDigit(char _c) { return _c >= '0' && _c <= '9'; }

// A whole decimal number with an optional sign; a lone sign or a value beyond 32 bits raises.
int32_t StrToInt(const std::string& _text) {
  std::string digits = _text;
  // std::from_chars accepts a leading minus but no plus.
  if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
  int32_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc() || ptr != end)
    throw EConvertError("'" + _text + "' is not a valid integer value");
  return value;
}

// Lets a word stand apart from its bracket, as in "GOTO (5 )".
std::string Trimmed(const std::string& _text) {
  const std::size_t first = _text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return _text.substr(first, _text.find_last_not_of(' ') - first + 1);
}

// |v| of a 32-bit value without overflow at its lowest end.
int32_t Magnitude(int32_t _value) { return _value == INT32_MIN ? INT32_MAX : std::abs(_value); }

}  // namespace

// With no separate definition, the name itself is the program.
TGIS_SymbolLineEx::TGIS_SymbolLineEx(const std::string& _name) : TGIS_SymbolLineEx(_name, _name) {}

TGIS_SymbolLineEx::TGIS_SymbolLineEx(const std::string& _name, const std::string& _definition)
    : TGIS_SymbolAbstract(_name), sDefinition(_definition) {
  Compile();
}

int32_t TGIS_SymbolLineEx::CalcSize() { return drawing::RoundedPixel(symSize); }

// The position counts from 1 and moves on even past the end, where each read gives '\0'.
// ParseNumber can therefore step back by one after any read.
char TGIS_SymbolLineEx::NextChar() {
  const char c = iDefinition <= sDefinition.size() ? sDefinition[iDefinition - 1] : '\0';
  ++iDefinition;
  return c;
}

void TGIS_SymbolLineEx::RaiseSyntax(const char* _reason) const {
  // The number reported is the reading position in characters, one past the last character read.
  throw EGIS_Exception("999 Syntax %s, line %d", _reason, static_cast<int>(iDefinition));
}

void TGIS_SymbolLineEx::ParseToken() {
  iTokenType = kEndOfText;
  iTokenValue = 0;
  char c = NextChar();
  // One "&" is skipped, and only as the very first character read; after a blank it counts as a
  // bad character.
  if (c == '&') c = NextChar();
  for (;; c = NextChar()) {
    if (c == '\0') return;
    if (c == '\r' || c == '\n' || c == ' ' || c == ',') continue;
    if (c == ';') {
      // A comment runs to the next carriage return.
      while (c != '\0' && c != '\r') c = NextChar();
      if (c == '\0') return;
      continue;
    }
    break;
  }
  if (c == ')') {
    iTokenType = kClose;
  } else if (c == '+' || c == '-' || IsDigit(c)) {
    ParseNumber(c);
  } else if (c >= 'A' && c <= 'Z') {
    ParseWord(c);
  } else {
    iTokenType = kBadCharacter;
  }
}

// The character after the digits decides the unit and is used up with them: "15W" gives
// kWidthTenths with value 15.
void TGIS_SymbolLineEx::ParseNumber(char _first) {
  std::string text(1, _first);
  char c = NextChar();
  while (IsDigit(c)) {
    text += c;
    c = NextChar();
  }
  switch (c) {
    case ' ':
    case ',':
      iTokenType = kPixels;
      break;
    case '+':
    case '-':
    case ')':
      // A bracket or sign ends the number but has its own meaning, so "5-3" reads as 5 and then
      // -3.
      --iDefinition;  // read again as the next token's start
      iTokenType = kPixels;
      break;
    case '%':
      iTokenType = kPercent;
      break;
    case 'P':
    case 'X':
      iTokenType = kScreenPixels;
      break;
    case 'T':
      iTokenType = kTwips;
      break;
    case 'W':
      iTokenType = kWidthTenths;
      break;
    case 'S':
      iTokenType = kSoftWidthTenths;
      break;
    default:
      // A line break or the end of the text right after the digits also lands here. Compile raises
      // if such a number is an argument and skips it if it stands alone.
      iTokenType = kBadNumber;
      iTokenValue = static_cast<int32_t>(iDefinition);
      return;
  }
  iTokenValue = StrToInt(text);
}

void TGIS_SymbolLineEx::ParseWord(char _first) {
  std::string text(1, _first);
  // The loop uses up the "(", so the next token is the first argument or the closing bracket.
  for (char c = NextChar(); c != '('; c = NextChar()) {
    if (c == '\0') return;  // no "(": the reading ends without a token
    text += c;
  }
  const std::string word = Trimmed(text);
  for (const Word& known : kWords) {
    if (word == known.text) {
      iTokenType = known.token;
      return;
    }
  }
  RaiseSyntax(kUnknownToken);
}

// Arguments are stored first so that the program can run in one pass with a simple argument list:
// "GOTO(50%)" becomes kPercent 50, kClose, kGoto.
void TGIS_SymbolLineEx::Compile() {
  iDefinition = 1;
  for (;;) {
    ParseToken();
    const int command = iTokenType;
    if (command == kEndOfText) return;
    if (command == kBadCharacter) RaiseSyntax(kUnknownToken);
    // Stray numbers and ")" are ignored, and so are the parenthesised numbers of LINE.
    if (command < kFor || command > kWidth || command == kLine) continue;

    int arguments = 0;
    bool closed = false;
    for (;;) {
      ParseToken();
      // The end of the text also ends the arguments, so a last command without its ")" is accepted
      // if the count is right.
      if (iTokenType == kEndOfText) break;
      if (iTokenType == kClose) {
        closed = true;
        break;
      }
      // COLOR takes plain numbers alone, since its values are colour parts or a choice and not
      // lengths.
      const bool number = command == kColor ? iTokenType == kPixels : IsNumberToken(iTokenType);
      if (!number) RaiseSyntax(kUnknownToken);
      AddCommand(static_cast<int16_t>(iTokenType), iTokenValue);
      ++arguments;
    }

    const bool even = arguments % 2 == 0;
    bool accepted = false;
    switch (command) {
      case kFor:
        accepted = arguments <= 1;
        break;
      case kEnd:
        accepted = arguments == 0;
        break;
      case kGoto:
      case kWidth:
        accepted = arguments == 1;
        break;
      case kMove:
        accepted = arguments == 2;
        break;
      case kDraw:
        accepted = even;
        break;
      case kOutline:
      case kFill:
        accepted = even && arguments > 0;  // a figure needs at least one point
        break;
      case kColor:
        accepted = arguments == 1 || arguments == 3;
        break;
      default:
        break;
    }
    if (!accepted) RaiseSyntax(kBadArgumentCount);

    if (closed && command != kColor && command != kWidth) AddCommand(kClose, 0);
    switch (command) {
      case kFor:
        // FOR without an argument runs over the whole line.
        if (arguments == 0) AddCommand(kPercent, 100);
        AddCommand(kFor, 0);
        // Marks the entry after FOR as the place to jump back to: "FOR(50%)" at the start fills
        // entries 0 to 2, so the mark is 3. One mark is kept, so END returns to the FOR compiled
        // last before it.
        stLoop = arDef.size();
        break;
      case kEnd:
        AddCommand(kEnd, static_cast<int32_t>(stLoop));
        break;
      default:
        AddCommand(static_cast<int16_t>(command), 0);
        break;
    }
  }
}

// For the points (0,0), (3,4), (3,14) the entry at 1 gets w 5 and w2 0, the entry at 2 gets w 10
// and w2 5, and lineLen is 15. Lengths are stored at the vertex where a segment ends.
void TGIS_SymbolLineEx::PrepareLine(std::span<const TPoint> _points, int _count) {
  const std::size_t count =
      _count <= 0 ? 0 : std::min(static_cast<std::size_t>(_count), _points.size());
  linePoints.assign(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(count));
  lineBuf.assign(count, LineEntry{});
  lineLen = 0;
  for (std::size_t i = 1; i < count; ++i) {
    const double dx = static_cast<double>(linePoints[i].X) - linePoints[i - 1].X;
    const double dy = static_cast<double>(linePoints[i].Y) - linePoints[i - 1].Y;
    lineBuf[i].w = std::hypot(dx, dy);
    lineBuf[i].w2 = lineLen;
    lineLen += lineBuf[i].w;
    // The angle is stored at the vertex where the segment starts and points backwards, from its
    // end to its start. AddLinePoint and AddSymbolPoint count on that when they add their quarter
    // and half turns.
    lineBuf[i - 1].angle = std::atan2(static_cast<float>(-dy), static_cast<float>(-dx));
  }
}

double TGIS_SymbolLineEx::ArgToPixels(const Command& _argument) const {
  const double v = _argument.Value;
  const double sign = v > 0 ? 1 : (v < 0 ? -1 : 0);
  const int32_t magnitude = Magnitude(_argument.Value);
  auto twipsToPixels = [&](double _twips) {
    // The limit comes before the cast, because a double beyond 32 bits has no defined integer
    // value.
    const double clamped = std::min(_twips, static_cast<double>(INT32_MAX));
    return symViewer ? symViewer->TwipsToPixels(static_cast<int32_t>(clamped)) : 0;
  };
  switch (_argument.Token) {
    case kPixels:
      return v;
    case kPercent:
      // On a line of 200 pixels, 25% is 50.
      return lineLen * v / 100;
    case kScreenPixels:
      // One screen pixel is taken as 15 twips, which is 1/96 inch, so the result follows the
      // device's resolution.
      return sign * twipsToPixels(std::fabs(std::nearbyint(v * 15)));
    case kTwips:
      return sign * twipsToPixels(magnitude);
    case kWidthTenths:
      // "15W" with a size of 4 gives 15 * 4 / 10 = 6 pixels.
      return sign * magnitude * symSize / 10;
    case kSoftWidthTenths: {
      int d = symCanvas && symCanvas->Font() ? symCanvas->Font()->PixelsPerInch() : 96;
      if (d <= 0) d = 96;
      // Grows with the square root of the size, so wide lines get less than they would with "W":
      // at 96 ppi and size 27, "10S" gives 10 * 5 / 10 = 5 where "10W" gives 27.
      return sign * magnitude * std::sqrt(std::max(1.0, symSize * 96 / d - 2)) * d / 96 / 10;
    }
    default:
      return 0;
  }
}

// The line needs at least two points, which ExecuteProgram ensures by asking for a length of 1 or
// more. posX itself may run past either end; only the reference point is held on the line.
void TGIS_SymbolLineEx::MoveAlongLine(double _dx, double _dy) {
  posX += _dx;
  posY += _dy;
  const std::size_t last = linePoints.size() - 1;
  // The point at `posX` within the segment ending at vertex k; positions outside the line stay
  // on its ends.
  auto placeOn = [&](std::size_t k) {
    const LineEntry& e = lineBuf[k];
    // With segments of 5 and 10 pixels, posX 7 lies (7 - 5) / 10 = 0.2 along the second. The test
    // of w avoids dividing by zero where two points coincide.
    const double f = e.w > 0 ? std::clamp((posX - e.w2) / e.w, 0.0, 1.0) : 0.0;
    refX = linePoints[k - 1].X + f * (static_cast<double>(linePoints[k].X) - linePoints[k - 1].X);
    refY = linePoints[k - 1].Y + f * (static_cast<double>(linePoints[k].Y) - linePoints[k - 1].Y);
    refRot = lineBuf[k - 1].angle;
    curNode = k - 1;
  };
  if (_dx >= 0) {
    // The search starts at the current segment, so curNode must not lie beyond posX. The strict
    // comparison puts a position exactly on an inner vertex into the following segment, with that
    // segment's angle.
    for (std::size_t k = curNode + 1; k <= last; ++k) {
      if (lineBuf[k].w2 + lineBuf[k].w > posX) {
        placeOn(k);
        return;
      }
    }
    refX = linePoints[last].X;
    refY = linePoints[last].Y;
    refRot = lineBuf[last - 1].angle;
    curNode = last - 1;
    return;
  }
  // Moving back starts at the current segment too and takes the first one that begins at or before
  // posX.
  for (std::size_t k = std::min(curNode + 1, last); k >= 1; --k) {
    if (posX >= lineBuf[k].w2) {
      placeOn(k);
      return;
    }
  }
  refX = linePoints[0].X;
  refY = linePoints[0].Y;
  refRot = lineBuf[0].angle;
  curNode = 0;
}

void TGIS_SymbolLineEx::AddLinePoint() {
  // On a line running right this direction points to smaller Y, so a posY of 5 takes 5 off Y.
  const double across = refRot + std::numbers::pi / 2;
  outBuf.push_back({drawing::RoundedPixel(refX + std::cos(across) * posY),
                    drawing::RoundedPixel(refY + std::sin(across) * posY)});
}

// The place and angle are frozen here, so a figure keeps its shape where the line bends, while
// DRAW follows the line point by point.
void TGIS_SymbolLineEx::SetSymbolReference() {
  symrefX = refX;
  symrefY = refY;
  symrefRot = refRot;
  symposX = 0;
  symposY = 0;
}

void TGIS_SymbolLineEx::AddSymbolPoint() {
  // The half turn makes the stored backward angle point forwards: on a line running right, the
  // offset (3, 5) adds 3 to X and 5 to Y.
  const double a = symrefRot + std::numbers::pi;
  outBuf.push_back(
      {drawing::RoundedPixel(symrefX + symposX * std::cos(a) - symposY * std::sin(a)),
       drawing::RoundedPixel(symrefY + symposX * std::sin(a) + symposY * std::cos(a))});
}

void TGIS_SymbolLineEx::DrawFigure(const std::vector<Command>& _arguments, bool _fill) {
  outBuf.clear();
  SetSymbolReference();
  for (std::size_t i = 0; i + 1 < _arguments.size(); i += 2) {
    // Each pair is relative to the point before it: 0,0 5,0 0,5 gives offsets (0,0), (5,0) and
    // (5,5).
    symposX += ArgToPixels(_arguments[i]);
    symposY += ArgToPixels(_arguments[i + 1]);
    AddSymbolPoint();
  }
  if (_fill) {
    symCanvas->Polygon(outBuf);
  } else {
    symCanvas->Polyline(outBuf, static_cast<int>(outBuf.size()));
  }
}

void TGIS_SymbolLineEx::ExecuteProgram() {
  // A length of at least 1 also guarantees the two points that MoveAlongLine needs.
  if (lineLen < 1 || !symCanvas) return;
  TGIS_GDI& canvas = *symCanvas;
  curNode = 0;
  posX = 0;
  posY = 0;
  double loopEnd = 0;
  double loopStart = 0;
  double savedOffset = 0;
  canvas.Pen()->SetColor(symColor1);
  canvas.Brush()->SetColor(symColor1);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.SetSymbolLinePen(symColor1, 1, 1);
  canvas.Pen()->SetWidth(drawing::RoundedPixel(symSize));
  MoveAlongLine(0, 0);

  // Rounds that advance by a tiny fraction of a pixel draw over the same pixels again and
  // again; a program is not let to keep the painting thread busy that way.
  const double maxRounds = 10 * lineLen + 100;
  double rounds = 0;
  std::vector<Command> args;
  // A missing argument counts as 0, so GOTO() would not read past the list.
  auto arg = [&](std::size_t _i) { return _i < args.size() ? ArgToPixels(args[_i]) : 0.0; };
  std::size_t next = 0;
  while (next < arDef.size()) {
    const Command command = arDef[next++];
    if (IsNumberToken(command.Token)) {
      args.push_back(command);
      continue;
    }
    if (command.Token == kClose) continue;  // the arguments belong to the command after it
    switch (command.Token) {
      case kFor:
        loopEnd = arg(0);
        // A negative end is measured back from the line's end: -10 on a line of 200 pixels stops
        // at 190.
        if (loopEnd < 0) loopEnd = std::nearbyint(lineLen + loopEnd);
        // Past its end every position lies on the last vertex, so further rounds would only
        // draw the same figure again; a huge end would keep the painting thread busy for good.
        loopEnd = std::min(loopEnd, lineLen);
        loopStart = posX;
        savedOffset = posY;
        break;
      case kEnd:
        // This leaves the whole program, not just the loop, so commands after END are not run
        // either.
        if (loopStart >= posX) return;  // the body did not advance
        if (++rounds > maxRounds) return;
        loopStart = posX;
        posY = savedOffset;
        // On a line of 100 pixels, a body that moves by 30 is run at 0, 30, 60 and 90 and ends
        // with posX at 120.
        if (loopEnd > posX) next = static_cast<std::size_t>(command.Value);
        break;
      case kGoto:
        posX = 0;
        posY = 0;
        // The forward search in MoveAlongLine begins at curNode, so going back to the start must
        // reset it as well.
        curNode = 0;
        MoveAlongLine(arg(0), 0);
        break;
      case kMove:
        MoveAlongLine(arg(0), arg(1));
        break;
      case kDraw:
        outBuf.clear();
        MoveAlongLine(0, 0);
        AddLinePoint();
        for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
          // Every pair moves the position for good, so the next command goes on from where the
          // drawing ended. A step across a bend is drawn as one straight piece.
          MoveAlongLine(arg(i), arg(i + 1));
          AddLinePoint();
        }
        canvas.Polyline(outBuf, static_cast<int>(outBuf.size()));
        break;
      case kOutline:
      case kFill:
        DrawFigure(args, command.Token == kFill);
        break;
      case kColor: {
        TColor color = symColor1;
        // Three numbers are red, green and blue with their low 8 bits used, so 256 counts as 0. A
        // single 0 picks the first colour and any other single number the second.
        if (args.size() == 3) {
          color = GisMakeRGBColor(args[0].Value & 0xFF, args[1].Value & 0xFF, args[2].Value & 0xFF);
        } else if (!args.empty() && args[0].Value != 0) {
          color = symColor2;
        }
        canvas.Pen()->SetColor(color);
        canvas.Brush()->SetColor(color);
        break;
      }
      case kWidth: {
        int width = drawing::RoundedPixel(arg(0));
        // A width that was given but rounds to nothing still draws one pixel; a written 0 is
        // passed on as 0.
        if (width == 0 && !args.empty() && args[0].Value != 0) width = 1;
        canvas.Pen()->SetWidth(width);
        break;
      }
      default:
        break;
    }
    // Arguments belong to one command, so none may be left over for the next.
    args.clear();
  }
}
