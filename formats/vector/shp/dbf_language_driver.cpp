/*
 * Translates dBASE language-driver bytes to code pages and back. Several drivers share a code
 * page, so reading uses a table of all known drivers, while writing uses a list with one driver
 * per page. A driver added to the written list must also be in the reading list, or the table
 * would not read back in its own code page.
 */
#include "formats/vector/shp/dbf_language_driver.h"

#include <array>

namespace shp {

namespace {

struct DriverCodePage {
  std::uint8_t Driver;
  int CodePage;
};

// One line per code page.
constexpr DriverCodePage kDriverCodePages[] = {
    {0x01, 437}, {0x09, 437}, {0x0B, 437}, {0x0D, 437}, {0x0F, 437}, {0x11, 437}, {0x15, 437}, {0x18, 437}, {0x19, 437}, {0x1B, 437},
    {0x6A, 737}, {0x86, 737},
    {0x02, 850}, {0x0A, 850}, {0x0E, 850}, {0x10, 850}, {0x12, 850}, {0x14, 850}, {0x16, 850}, {0x1A, 850}, {0x1D, 850}, {0x25, 850}, {0x37, 850},
    {0x1F, 852}, {0x22, 852}, {0x23, 852}, {0x40, 852}, {0x64, 852}, {0x87, 852},
    {0x6B, 857}, {0x88, 857},
    {0x24, 860},
    {0x67, 861},
    {0x1C, 863}, {0x6C, 863},
    {0x08, 865}, {0x17, 865}, {0x66, 865},
    {0x26, 866}, {0x65, 866},
    {0x50, 874}, {0x7C, 874},
    {0x13, 932}, {0x7B, 932},
    {0x4D, 936}, {0x7A, 936},
    {0x4E, 949}, {0x79, 949},
    {0x4F, 950}, {0x78, 950},
    {0xC8, 1250},
    {0xC9, 1251},
    {0x03, 1252}, {0x57, 1252}, {0x58, 1252}, {0x59, 1252},
    {0xCB, 1253},
    {0xCA, 1254},
    {0xCC, 1257},
};

// Runs at compile time. Entries start at 0, so a byte without a row keeps 0.
constexpr std::array<int, 256> makeDriverTable() {
  std::array<int, 256> table{};
  for (const DriverCodePage& row : kDriverCodePages) table[row.Driver] = row.CodePage;
  return table;
}

constexpr std::array<int, 256> kCodePageOfDriver = makeDriverTable();

// The byte written for each code page.
constexpr DriverCodePage kWrittenDrivers[] = {
    {0x01, 437},  {0x6A, 737},  {0x02, 850},  {0x64, 852},  {0x6B, 857},  {0x24, 860},
    {0x67, 861},  {0x6C, 863},  {0x66, 865},  {0x65, 866},  {0x7C, 874},  {0x13, 932},
    {0x4D, 936},  {0x4E, 949},  {0x4F, 950},  {0xC8, 1250}, {0xC9, 1251}, {0x03, 1252},
    {0xCB, 1253}, {0xCA, 1254}, {0xCC, 1257},
};

}  // namespace

// 1252 gives 0x03, although 0x57 also reads as 1252; 65001 matches no row and gives 0.
std::uint8_t LanguageDriverOfCodePage(int _codePage) {
  for (const DriverCodePage& row : kWrittenDrivers)
    if (row.CodePage == _codePage) return row.Driver;
  return 0;
}

// A byte cannot exceed 255, so the index needs no range check.
int CodePageOfLanguageDriver(std::uint8_t _driver) { return kCodePageOfDriver[_driver]; }

}  // namespace shp
