#include "foundation/code_page.h"

#include <gtest/gtest.h>

#include "foundation/code_page_tables.h"
#include "foundation/utf8.h"
#include "tests/support/command_output.h"

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct RoundTrip {
  int codePage;
  std::string bytes;  // in the code page
  std::string text;   // UTF-8
};

const RoundTrip kRoundTrips[] = {
    {1252, "caf\xE9", "café"},
    {1252, "\x80 \x9F", "€ Ÿ"},
    {1250, "\xB3\xF3" "d\xBF", "łódż"},
    {1251, "\xCC\xEE\xF1\xEA\xE2\xE0", "Москва"},
    {1253, "\xC1\xE8\xE7\xED\xE1", "Αθηνα"},
    {866, "\x8C\xAE\xE1\xAA\xA2\xA0", "Москва"},
    {437, "\x82\xB0", "é░"},
    {850, "\x90", "É"},
    {28591, "\xE9\xFF", "éÿ"},
    {28592, "\xB3", "ł"},
    {20866, "\xED\xEF", "МО"},
    {65001, "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8C\x8A", "Grüß € 🌊"},
    {1200, std::string("A\0\xE9\0\xAC\x20\x3C\xD8\x0A\xDF", 10), "Aé€🌊"},
    {1201, std::string("\0A\0\xE9\x20\xAC\xD8\x3C\xDF\x0A", 10), "Aé€🌊"},
    {932, "\x93\xFA\x96\x7B", "日本"},
    {936, "\xD6\xD0\xCE\xC4", "中文"},
    {949, "\xC7\xD1", "한"},
    {950, "\xA4\xA4", "中"},
};

TEST(CodePage, DecodesAndEncodesEachCodePage) {
  for (const auto& c : kRoundTrips) {
    EXPECT_EQ(GisAnsiToWideCP(c.bytes, c.codePage), c.text) << c.codePage;
    EXPECT_EQ(GisWideToAnsiCP(c.text, c.codePage), c.bytes) << c.codePage;
  }
}

TEST(CodePage, EveryByteOfASingleBytePageSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (int codePage : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 437, 850, 866,
                       874, 28591, 28592, 28605, 10000, 20866}) {
    ASSERT_TRUE(GisCodePageSupported(codePage)) << codePage;
    EXPECT_EQ(GisWideToAnsiCP(GisAnsiToWideCP(all, codePage), codePage), all) << codePage;
  }
}

// Every byte of each single-byte page below decodes to what Python's codec of the page gives and
// encodes back (a byte the codec leaves unassigned keeps its value). Among them the pages whose
// tables are held as data, iconv lacking them (720, 10006, 10081) or holding another table under
// the name (glibc's MAC-IS is not the Icelandic Mac table).
TEST(CodePage, SingleBytePagesAgreeWithPythonsCodecs) {
  EXPECT_EQ(foundation::GeneratedCodePages().size(), 4u);
  const struct {
    int codePage;
    const char* codec;
  } pages[] = {{10000, "mac_roman"},   {708, "iso8859_6"},    {720, "cp720"},
               {10006, "mac_greek"},   {10029, "mac_latin2"}, {10079, "mac_iceland"},
               {10081, "mac_turkish"}, {28596, "iso8859_6"}};
  std::string script = "import sys\nfor codec in sys.argv[1:]:\n for b in range(256):\n  try:\n"
                       "   print(ord(bytes([b]).decode(codec)))\n  except UnicodeDecodeError:\n"
                       "   print(b)\n";
  std::string command = "/usr/bin/python3 -c '" + script + "'";
  for (const auto& page : pages) command += std::string(" ") + page.codec;
  const std::string python = test_support::CommandOutput(command + " 2>/dev/null");
  if (python.empty()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  std::istringstream lines(python);
  for (const auto& page : pages) {
    ASSERT_TRUE(GisCodePageSupported(page.codePage)) << page.codePage;
    for (int byte = 0; byte < 256; ++byte) {
      std::uint32_t expected = 0;
      ASSERT_TRUE(lines >> expected) << page.codec;
      const std::string one(1, static_cast<char>(byte));
      std::string utf8;
      foundation::AppendUtf8(utf8, static_cast<char32_t>(expected));
      EXPECT_EQ(GisAnsiToWideCP(one, page.codePage), utf8) << page.codec << " byte " << byte;
      EXPECT_EQ(GisWideToAnsiCP(utf8, page.codePage), one) << page.codec << " byte " << byte;
    }
  }
}

TEST(CodePage, ThreadsShareTheFirstUseOfATable) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&results, i] { results[i] = GisAnsiToWideCP("\xE0\xFE", 1257); });
  }
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, "ąž");
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters) {
  const struct {
    int codePage;
    std::string bytes;
    std::string text;
  } cases[] = {
      {65001, "a\xFF" "b", "a\uFFFD" "b"},
      {65001, "\xC3", "\uFFFD"},                      // truncated at the end
      {65001, "\xC0\xAF", "\uFFFD\uFFFD"},            // overlong "/"
      {65001, "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {65001, "\xE2\x82" "x", "\uFFFD" "x"},          // cut sequence
      {1200, std::string("\x00\xD8" "A\x00", 4), "\uFFFD" "A"},  // lone high surrogate
      {1200, std::string("A\x00\x42", 3), "A\uFFFD"},            // odd byte count
      {932, "a\x82", "a\uFFFD"},                                 // truncated double byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisAnsiToWideCP(c.bytes, c.codePage), c.text) << c.codePage;
  }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(GisWideToAnsiCP("a€ł日", 28591), "a???");
  EXPECT_EQ(GisWideToAnsiCP("日本x", 1252), "??x");
  EXPECT_EQ(GisWideToAnsiCP("Ωx", 932), "\x83\xB6x");
  EXPECT_EQ(GisWideToAnsiCP("a🌊b", 1251), "a?b");
  EXPECT_EQ(GisWideToAnsiCP("\xFF", 1252), "?");  // malformed UTF-8 input
}

// The characters a code page holds, against Python's codecs: of Latin, Greek, Cyrillic, Hebrew,
// Arabic, Vietnamese, Thai, punctuation, kana, CJK and Hangul characters, those each codec
// encodes and decodes back. A byte a single-byte page leaves unassigned (Thai's 0xFC) holds no
// character, though texts keep it through a round trip. The C library's multi-byte tables
// differ from Python's in known places only: its 932 and 950 lack characters Python's hold
// (U+0080 in 932; Cyrillic, box drawing and more in 950), and it holds the euro sign in 936 (as
// Windows does, where Python's is plain GBK) and U+0080 in 950.
TEST(CodePage, HeldCharactersAgreeWithPythonsCodecs) {
  const std::string python = test_support::CommandOutput(
      "/usr/bin/python3 -c \""
      "ranges = [(0x80, 0x500), (0x590, 0x700), (0x1E00, 0x1F00), (0x2000, 0x2200), (0xE00, 0xE80),"
      " (0x3000, 0x3100), (0x4E00, 0x4F00), (0xAC00, 0xAD00), (0xFF00, 0xFFF0)]\n"
      "def held(c, cp):\n"
      "  try: return chr(c).encode(cp).decode(cp) == chr(c)\n"
      "  except UnicodeError: return False\n"
      "for cp in (1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950):\n"
      "  for a, b in ranges:\n"
      "    for c in range(a, b): print(cp, c, int(held(c, 'cp%d' % cp)))\n"
      "\" 2>/dev/null");
  if (python.empty()) GTEST_SKIP() << "python3 is not installed";
  std::istringstream lines(python);
  int codePage = 0, held = 0;
  std::uint32_t character = 0;
  int checked = 0, lackingInTheLibrary = 0;
  while (lines >> codePage >> character >> held) {
    ++checked;
    const bool ours = GisCodePageHolds(codePage, character);
    if (ours == (held != 0)) continue;
    const bool known = held ? codePage == 950 || (codePage == 932 && character == 0x80)
                            : (codePage == 936 && character == 0x20AC) ||
                                  (codePage == 950 && character == 0x80);
    EXPECT_TRUE(known) << "code page " << codePage << " U+" << std::hex << character
                       << (held ? " held by Python" : " not held by Python");
    lackingInTheLibrary += held;
  }
  EXPECT_EQ(checked, 14 * 3424);
  EXPECT_EQ(lackingInTheLibrary, 230);
}

// A text is never lost whole: what is ASCII reads and writes as it is, the rest shows as lost.
TEST(CodePage, UnknownCodePagesKeepTheirAscii) {
  for (int codePage : {-5, 4, 99, 709, 12345, 70000}) {
    EXPECT_FALSE(GisCodePageSupported(codePage)) << codePage;
    EXPECT_EQ(GisAnsiToWideCP("Diekirch", codePage), "Diekirch") << codePage;
    EXPECT_EQ(GisAnsiToWideCP("a\xE9\x80z", codePage), "a\uFFFD\uFFFDz") << codePage;
    EXPECT_EQ(GisWideToAnsiCP("Diekirch", codePage), "Diekirch") << codePage;
    EXPECT_EQ(GisWideToAnsiCP("aé🌊z", codePage), "a???z") << codePage;
  }
}

TEST(CodePage, SystemCodePageStandsInForZero) {
  EXPECT_EQ(GisSystemCodePage(), 1252);
  EXPECT_EQ(GisAnsiToWideCP("\xE9", 0), "é");
  GisSetSystemCodePage(1251);
  EXPECT_EQ(GisSystemCodePage(), 1251);
  EXPECT_EQ(GisAnsiToWideCP("\xE9", 0), "й");
  const std::vector<std::uint8_t> bytes = {0xE9, 0};
  EXPECT_EQ(GisAnsiBytesToStr(bytes), "й");
  GisSetSystemCodePage(4242);  // unsupported: ignored
  EXPECT_EQ(GisSystemCodePage(), 1251);
  GisSetSystemCodePage(0);
  EXPECT_EQ(GisSystemCodePage(), 1252);
  EXPECT_EQ(GisAnsiToWideCP("\x82", 1), "é");  // OEM page
}

TEST(CodePage, CharsetOfCodePage) {
  const struct {
    int codePage, charset;
  } cases[] = {{1252, 0}, {1250, 238}, {1251, 204}, {1253, 161}, {932, 128},
               {65001, 1}, {437, 1},   {12345, 1},  {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(GisCodePageToCharset(c.codePage), c.charset) << c.codePage;
}

TEST(CodePage, ZeroTerminatedByteFields) {
  const std::vector<std::uint8_t> field = {'a', 0xE9, 'b', 0, 'c', 'd'};
  const std::vector<std::uint8_t> noZero = {'x', 'y', 'z'};
  const std::vector<std::uint8_t> leadingZero = {0, 'x'};
  EXPECT_EQ(GisAnsiBytesToStr(field), "aéb");
  EXPECT_EQ(GisAnsiBytesToStr(noZero), "xyz");
  EXPECT_EQ(GisAnsiBytesToStr(leadingZero), "");
  EXPECT_EQ(GisAnsiBytesToStr({}), "");
  EXPECT_EQ(GisAnsiBytesToStrMax(field, 2), "aé");
  EXPECT_EQ(GisAnsiBytesToStrMax(noZero, 10), "xyz");
  EXPECT_EQ(GisAnsiBytesToStrMax(noZero, -1), "");
  EXPECT_EQ(GisBytesToStrCP(field, 10, 1251), "aйb");
  EXPECT_EQ(GisBytesToStrCP(noZero, 2, 65001), "xy");
  EXPECT_EQ(GisBytesToStrCPAt(field, 4, 10, 1252), "cd");
  EXPECT_EQ(GisBytesToStrCPAt(field, 1, 1, 1252), "é");
  EXPECT_EQ(GisBytesToStrCPAt(field, 3, 5, 1252), "");
  EXPECT_EQ(GisBytesToStrCPAt(field, 6, 5, 1252), "");
  EXPECT_EQ(GisBytesToStrCPAt(field, 100, 5, 1252), "");
  EXPECT_EQ(GisBytesToStrCPAt(field, -1, 5, 1252), "");
}

TEST(CodePage, AsciiBytes) {
  const struct {
    const char* text;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"abc", {'a', 'b', 'c'}},
      {"é1", {'?', '1'}},
      {"🌊", {'?', '?'}},  // two UTF-16 units
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(GisStrToAsciiBytes(c.text), c.bytes) << c.text;
}

}  // namespace
