#pragma once

// The reader of well-known text (OGC WKT 1, as this engine and other GIS write it) of geographic
// and projected coordinate systems. Every element is looked up in its registry by the EPSG code of
// its AUTHORITY, else found or registered by the registry's find-or-create from the definition in
// the text; the result is the code of a registered system, left in the records. Items registered
// along the way stay registered even when the text is later abandoned.
//
// Sections the reader does not know (AXIS, EXTENSION, ...) are skipped. Texts nested deeper than
// kMaxNesting brackets, a name without the number it needs, a malformed TOWGS84 number and an
// unreadable AUTHORITY code abandon the parse with an exception; the records keep what was
// reached.
//
// A text that ends before its closing brackets reads when nothing but those brackets is missing.
// A damaged one is refused with EGIS_Exception ("Well-known text refused: ...") instead of
// being read as another system with defaults for what it lost: one that ends inside a clause,
// and one that ends early, holds a clause of a keyword no reader knows inside a system's
// clauses, or a parameter of a name none stands for, and lacks a clause or a parameter its
// system needs (a GEOGCS's DATUM, SPHEROID, PRIMEM and UNIT; a PROJCS's GEOGCS, PROJECTION,
// UNIT and each parameter its projection takes).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/projection_parameters.h"

class TGIS_CSProjAbstract;

enum T_TokenType {
  tknString,
  tknFloat,
  tknSection,
  tknEndOfSection,
  tknEof,
  tknUnknown,
};

struct T_Token {
  T_TokenType SubType = tknEof;
  std::string Text;   // a tknString's text, a tknSection's upper-case keyword
  double Number = 0;  // a tknFloat's value
};

struct T_ToWgs84 {
  bool Any = false;
  // Translations (m), rotations (rad, position vector), scale difference.
  double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0;
};

struct T_Datum {
  std::string WKT;
  int32_t EPSG = 0;
  T_ToWgs84 TOWGS84;
};

struct T_Primem {
  std::string WKT;
  int32_t EPSG = 0;
  double Longitude = 0;  // degrees as read; radians once resolved from the text
};

struct T_Spheroid {
  std::string WKT;
  int32_t EPSG = 0;
  double SemiMajor = 0;
  double InverseFlattering = 0;
};

struct T_Units {
  std::string WKT;
  int32_t EPSG = 0;
  double Factor = 0;  // radians or metres per unit
};

struct T_Geogcs {
  std::string WKT;
  int32_t EPSG = 0;
  T_Datum Datum;
  T_Primem Primem;
  T_Spheroid Spheroid;
  T_Units Units;
};

struct T_Projection {
  std::string WKT;
  int32_t EPSG = 0;
};

struct T_Projcs {
  std::string WKT;
  int32_t EPSG = 0;
  T_Projection Projection;
  TGIS_CSProjParameters Parameters;
  T_Units Units;
};

class T_Parser {
 public:
  // Bracket levels beyond this abandon the parse: the readers recurse once per level.
  static constexpr int kMaxNesting = 64;

  // Reads `_wkt` into the records (reset first). Afterwards Projcs.EPSG > 0 names the projected
  // system (or the unregistered AUTHORITY code of a PROJCS that did not resolve); otherwise, when
  // Projcs.WKT is empty, Geogcs.EPSG names the geographic system. Raises on an abandoned text.
  void Parse(std::string_view _wkt);

  T_Geogcs Geogcs;
  T_Projcs Projcs;

 private:
  // The next token; notes a text that ends inside a clause.
  T_Token getToken();
  T_Token readToken();
  // Skips a clause of a keyword the system's readers do not take; one no writer of the text's
  // form puts there is a sign of damage.
  void skipClause(const std::string& _keyword);
  // Refuses a damaged text that lacks what the system needs.
  void checkWholeGeogcs() const;
  void checkWholeProjcs(const TGIS_CSProjAbstract& _projection,
                        const TGIS_CSProjParameters& _given) const;
  // The number that must follow a name; refuses the text when the next token is none.
  double requireNumber();

  void enterSection();
  void parseUNKNOWN();
  void parseGEOGCS();
  void parseGEOGCS_DATUM();
  void parseGEOGCS_SPHEROID();
  void parseGEOGCS_TOWGS84();
  void parseGEOGCS_PRIMEM();
  void parseUNIT(T_Units& _units);
  void parsePROJCS();
  void parsePROJCS_PROJECTION();
  void parsePROJCS_PARAMETER();
  // Reads an AUTHORITY section; an "EPSG" code goes to `_code` (nullptr: read and dropped).
  void parseAUTHORITY(int32_t* _code);

  void resolveGEOGCS();
  void resolvePROJCS();

  std::string srcWKT;
  size_t iPos = 0;
  int iDepth = 0;
  // How many GEOGCS and PROJCS clauses are open: damage outside them harms no system.
  int systemDepth = 0;
  // The text ended before the clause it was in was closed.
  bool cutShort = false;
  // Cut short, or a sign of other damage seen (an unknown keyword or parameter name).
  bool damaged = false;
  bool unknownSeen = false;
  T_TokenType lastToken = tknEof;
  // Parameters whose values were taken from another name's (a stand-in).
  std::vector<TGIS_CSProjParameter> stoodIn;
};
