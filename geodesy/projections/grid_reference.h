#pragma once

// Text grid references as registry entries: a position turns into a reference text and back.
// As projections they leave finite coordinates unchanged (a system built on one works in
// geographic radians); non-finite ones fail with Error 100 like every projection's.

#include <optional>
#include <string>
#include <string_view>

#include "geodesy/projection_class.h"

class TGIS_CSProjGridAbstract : public TGIS_CSProjAbstract {
 public:
  TGIS_CSProjGridAbstract(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

  // The reference text of a position (X longitude, Y latitude, radians) with _prec digits per
  // axis, clamped to 0..5; the one-argument form writes five.
  std::string ProjectedTxt(const TGIS_Point& _coords) { return ProjectedTxt(_coords, 5); }
  virtual std::string ProjectedTxt(const TGIS_Point& _coords, int _prec) = 0;
  // The south-west corner (radians) of the cell a reference text names; (1.7e308, 1.7e308) and
  // Error 100 for a text that is no reference. Error is not reset by a success.
  virtual TGIS_Point UnprojectedTxt(std::string_view _coords) = 0;

 protected:
  // Failure of a text operation: Error 100.
  TGIS_Point FailText();
};

namespace geodesy {

// The 24 letters A to Z without I and O, numbered 0 to 23.
// The letter of (_index + _offset) reduced by the signed remainder modulo _modulus; none when
// that remainder falls outside 0..23.
std::optional<char> GridLetter(int _index, int _offset = 0, int _modulus = 24);
// The number of a letter (either case) less _offset, reduced by the signed remainder modulo
// _modulus; none for I, O and anything that is not a letter.
std::optional<int> GridLetterIndex(char _letter, int _offset = 0, int _modulus = 24);

// Reads a reference text: runs of letters or digits in which blanks may stand anywhere.
class GridTextReader {
 public:
  explicit GridTextReader(std::string_view _text) : text(_text) {}
  // The digits up to the first other character that is not a blank.
  std::string Digits();
  // The letters (upper-cased) up to the first other character that is not a blank.
  std::string Letters();
  // The next character that is not a blank; none at the end.
  std::optional<char> Next();
  // Only blanks are left.
  bool AtEnd();

 private:
  void skipBlanks();
  std::string_view text;
  size_t pos = 0;
};

// The easting and northing offsets in metres that an even run of 0 to 10 digits gives (the first
// half east, the second north, each scaled to metres from its precision); none otherwise.
std::optional<std::pair<double, double>> GridDigitOffsets(const std::string& _digits);

}  // namespace geodesy
