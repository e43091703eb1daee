#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drawing/vcl_types.h"
#include "styling/symbol_abstract.h"

// A small drawing program run along a line: it moves a pen along the line and across it, draws
// polylines that follow the line and outlined or filled figures in a frame that turns with the
// line, and loops over the line's length. Written in the symbol's name after "&" (or read from a
// ".SYM" file), as in "&FOR() D(20W,0) M(10W,0) E()". Compiled once when the symbol is made.
class TGIS_SymbolLineEx : public TGIS_SymbolAbstract {
 public:
  // Raises EGIS_Exception "999 Syntax <reason>, line <character index>" for a syntax error and
  // EConvertError for a number that does not fit an integer.
  explicit TGIS_SymbolLineEx(const std::string& _name);
  // The program `_definition` under another name (a ".SYM" file's path).
  TGIS_SymbolLineEx(const std::string& _name, const std::string& _definition);

  struct Command {
    int16_t Token = 0;
    int32_t Value = 0;
  };
  // The compiled program: numbers followed by the command that takes them.
  const std::vector<Command>& Program() const { return arDef; }

  // Measures the first `_count` points, then runs the program along them on the prepared device.
  void PrepareLine(std::span<const TPoint> _points, int _count);
  void ExecuteProgram();

 protected:
  int32_t CalcSize() override;
  int32_t ExtentWidth() override { return 1; }
  int32_t ExtentHeight() override { return 1; }

 private:
  struct LineEntry {
    double w = 0;      // length of the segment ending at this vertex
    double w2 = 0;     // distance from the line's start to that segment's first vertex
    double angle = 0;  // direction from the next vertex back to this one
  };

  void Compile();
  void ParseToken();
  void ParseNumber(char _first);
  void ParseWord(char _first);
  char NextChar();
  [[noreturn]] void RaiseSyntax(const char* _reason) const;
  void AddCommand(int16_t _token, int32_t _value) { arDef.push_back({_token, _value}); }

  double ArgToPixels(const Command& _argument) const;
  void MoveAlongLine(double _dx, double _dy);
  void AddLinePoint();
  void SetSymbolReference();
  void AddSymbolPoint();
  void DrawFigure(const std::vector<Command>& _arguments, bool _fill);

  std::string sDefinition;
  std::size_t iDefinition = 1;  // 1-based index of the next character
  int iTokenType = 0;
  int32_t iTokenValue = 0;
  std::vector<Command> arDef;
  std::size_t stLoop = 0;

  std::vector<TPoint> linePoints;
  std::vector<LineEntry> lineBuf;
  double lineLen = 0;
  double refX = 0, refY = 0, refRot = 0;
  double posX = 0, posY = 0;
  double symrefX = 0, symrefY = 0, symrefRot = 0;
  double symposX = 0, symposY = 0;
  std::size_t curNode = 0;
  std::vector<TPoint> outBuf;
};
