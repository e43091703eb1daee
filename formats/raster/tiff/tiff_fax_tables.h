#pragma once

#include <cstdint>

// Lookup tables of the fax codings. Each is indexed by the next bits of the stream taken least
// significant bit first (7 bits for the two-dimensional modes, 12 for white runs, 13 for black
// runs); every index whose leading bits form a code word holds that word, so one lookup decodes
// one word.
enum TiffFaxState : uint8_t {
  faxInvalid = 0,
  faxPass = 1,
  faxHorizontal = 2,
  faxVertical0 = 3,
  faxVerticalRight = 4,
  faxVerticalLeft = 5,
  faxExtension = 6,
  faxWhiteTerminating = 7,
  faxBlackTerminating = 8,
  faxWhiteMakeUp = 9,
  faxBlackMakeUp = 10,
  faxExtendedMakeUp = 11,
  faxEndOfLine = 12,
};

struct TiffFaxEntry {
  uint8_t State = faxInvalid;
  uint8_t Width = 0;   // bits of the code word
  uint16_t Param = 0;  // run length, or the offset of a vertical mode
};

struct TiffFaxTables {
  TiffFaxEntry Mode[128];
  TiffFaxEntry White[4096];
  TiffFaxEntry Black[8192];
};

// Built once, on first use.
const TiffFaxTables& TiffFaxCodeTables();
