#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Code-page conversions at byte boundaries. Texts inside the engine are UTF-8; "8-bit texts"
// are raw bytes in a code page. Code pages follow the usual Windows numbering: 65001 UTF-8,
// 1200/1201 UTF-16 LE/BE, 1250..1258, 874, 437, 850, 866, 28591.. (ISO 8859), 20866 KOI8-R,
// 932/936/949/950 and others that the C library's iconv offers, 708 and 720 (Arabic) and the
// Mac pages 10000, 10006, 10007, 10029, 10079 and 10081. Code page 0 (and 3) stands for
// GisSystemCodePage(), 1 for the OEM page 437 and 2 for 10000 (Mac Roman).

// The process's "ANSI" code page; 1252 unless changed with GisSetSystemCodePage.
int GisSystemCodePage();
// Changes the process's ANSI code page (0 restores 1252). An unsupported code page is ignored.
void GisSetSystemCodePage(int codePage);

// True when texts can be decoded from and encoded to the code page.
bool GisCodePageSupported(int codePage);

// The font character set of a code page (0 ANSI, 238 East European, 204 Cyrillic...);
// 1 (the default character set) for code pages without one.
int GisCodePageToCharset(int codePage);

// Decodes bytes in a code page to UTF-8. Bytes that are not valid in the code page become
// U+FFFD (UTF-8 and the multi-byte pages); unassigned bytes of single-byte pages keep their
// value as a code point, so such texts survive a round trip. In a code page that is not
// supported (GisCodePageSupported) ASCII bytes are read as ASCII and every other byte becomes
// U+FFFD: a text is never lost whole, and what is lost shows.
std::string GisAnsiToWideCP(std::string_view bytes, int codePage);

// Whether the code page has the character: a byte it assigns to it (an unassigned byte of a
// single-byte page, which texts keep through a round trip, holds nothing), or a sequence a
// multi-byte page decodes to it again.
bool GisCodePageHolds(int codePage, char32_t character);

// Encodes UTF-8 text to a code page; characters the code page cannot hold become "?". A code
// page that is not supported is written as ASCII, "?" for every other character.
std::string GisWideToAnsiCP(std::string_view text, int codePage);

// The text as ASCII bytes; every character outside ASCII becomes "?" (one per UTF-16 unit, so
// a character beyond the Basic Multilingual Plane gives "??").
std::vector<std::uint8_t> GisStrToAsciiBytes(std::string_view text);

// The bytes up to the first zero byte (or the end), decoded in GisSystemCodePage().
std::string GisAnsiBytesToStr(std::span<const std::uint8_t> bytes);
// As GisAnsiBytesToStr, at most maxLen bytes.
std::string GisAnsiBytesToStrMax(std::span<const std::uint8_t> bytes, int maxLen);
// The bytes up to the first zero byte, at most maxLen and never beyond the array, decoded in
// codePage.
std::string GisBytesToStrCP(std::span<const std::uint8_t> bytes, int maxLen, int codePage);
// From the zero-based byteIndex, at most count bytes, never beyond the array, up to the first
// zero byte, decoded in codePage. An index outside the array gives an empty text.
std::string GisBytesToStrCPAt(std::span<const std::uint8_t> bytes, int byteIndex, int count,
                              int codePage);
