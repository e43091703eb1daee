#include "foundation/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

#include "foundation/buffered_stream.h"
#include "foundation/code_page.h"
#include "foundation/variant.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A buffered stream over bytes in memory; `byteByByte` makes every byte go through Read, the
// path taken whenever an OnRead event is set.
struct MemoryText {
  explicit MemoryText(const std::string& bytes = {}, bool byteByByte = false)
      : memory(Bytes(bytes)), stream(&memory) {
    if (byteByByte) stream.SetOnRead([](TGIS_Stream&, int64_t, uint8_t*, int32_t) {});
  }
  std::string Written() {
    stream.Flush();
    return Text(memory.Bytes());
  }
  TGIS_MemoryStream memory;
  TGIS_BufferedStream stream;
};

// Every line up to the end of the data, the way callers loop: test Eof, then read.
std::vector<std::string> ReadAllLines(TGIS_Stream& stream) {
  std::vector<std::string> lines;
  while (!stream.Eof()) lines.push_back(stream.ReadLine());
  return lines;
}

// Bytes that can be read once, in order, and never sought, like a pipe (whose size is known
// here, so that Eof works).
class OneWayBytes : public TGIS_BaseStream {
 public:
  explicit OneWayBytes(const std::string& bytes) : FBytes(bytes) {}
  int32_t Read(void* buffer, int32_t count) override {
    const auto n = static_cast<int32_t>(std::min<size_t>(std::max(count, 0), FBytes.size() - FAt));
    std::memcpy(buffer, FBytes.data() + FAt, static_cast<size_t>(n));
    FAt += static_cast<size_t>(n);
    return n;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t, TGIS_SeekOrigin) override { return -1; }
  int64_t Size() override { return static_cast<int64_t>(FBytes.size()); }
  int64_t Position() override { return -1; }

 private:
  std::string FBytes;
  size_t FAt = 0;
};

std::vector<std::string> ReadLines(TGIS_Stream& stream, size_t count) {
  std::vector<std::string> lines;
  while (lines.size() < count) lines.push_back(stream.ReadLine());
  return lines;
}

// The same through the overload that reuses one text, which starts with stale contents.
std::vector<std::string> ReadLinesIntoOneText(TGIS_Stream& stream, size_t count) {
  std::vector<std::string> lines;
  std::string line = "stale contents";
  while (lines.size() < count) {
    stream.ReadLine(line);
    lines.push_back(line);
  }
  return lines;
}

TEST(TGIS_Stream, ReadLineEndsLinesAtEveryLineEnd) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {std::string("a\r\r\nb"), {"a", "", "b"}},
      {std::string("a\n\rb"), {"a", "", "b"}},
      {std::string("a\rb"), {"a", "b"}},
      {std::string("a\r\rb"), {"a", "", "b"}},  // CR-only text keeps its empty lines
      {std::string("\r\r\r"), {"", "", ""}},
      {std::string("ab\rc"), {"ab", "c"}},
      {std::string("a\r\x1A" "b"), {"a", "", "b"}},
      {std::string("a\r\0b", 4), {"a", "", "b"}},
      {std::string("a\r\nb\r\n"), {"a", "b"}},
      {std::string("a\nb\n\nc"), {"a", "b", "", "c"}},
      {std::string("a\x1A" "b"), {"a", "b"}},
      {std::string("a\0b", 3), {"a", "b"}},
      {std::string("\r\n\r\n"), {"", ""}},
      {std::string("x"), {"x"}},
      {std::string(), {}},
  };
  for (bool byteByByte : {false, true}) {
    for (auto read : {ReadLines, ReadLinesIntoOneText}) {
      for (const auto& c : cases) {
        MemoryText m(c.bytes, byteByByte);
        EXPECT_EQ(read(m.stream, c.lines.size()), c.lines)
            << testing::PrintToString(c.bytes) << byteByByte;
        EXPECT_TRUE(m.stream.Eof());
        EXPECT_EQ(read(m.stream, 1), Lines{""});
        MemoryText again(c.bytes, byteByByte);
        EXPECT_EQ(ReadAllLines(again.stream), c.lines) << testing::PrintToString(c.bytes);
      }
    }
  }
}

TEST(TGIS_Stream, ReadLineFindsALineEndWhereverItStands) {
  // Lines are scanned sixteen and eight bytes at a time; control bytes that end no line (a tab,
  // 0x01, 0x19) must neither end one nor hide one, wherever they stand before it.
  const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789";
  std::string controls = plain;
  controls[3] = '\t';
  controls[21] = '\x01';
  controls[40] = '\x19';
  for (const std::string& text : {plain, controls}) {
    for (char end : {'\n', '\r', '\0', '\x1A'}) {
      for (size_t length = 0; length <= text.size(); ++length) {
        MemoryText m(text.substr(0, length) + end + "z");
        EXPECT_EQ(ReadLines(m.stream, 2), (std::vector<std::string>{text.substr(0, length), "z"}))
            << static_cast<int>(end) << " " << length;
      }
    }
  }
}

TEST(TGIS_Stream, ReadLineDecodesAHighByteWhereverItStands) {
  // Lines are scanned sixteen and eight bytes at a time; a byte above 127 anywhere (in a whole
  // block or word, in the word holding the line end, in the last bytes of the data) sends the
  // line through the code page.
  for (bool byteByByte : {false, true}) {
    for (size_t length = 1; length <= 20; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string bytes(length, 'a');
        bytes[at] = '\xE9';
        MemoryText m(bytes + "\r\n\t" + bytes, byteByByte);
        m.stream.SetCodePage(1252);
        std::string expected(length, 'a');
        expected.replace(at, 1, "\xC3\xA9");
        EXPECT_EQ(ReadLinesIntoOneText(m.stream, 2),
                  (std::vector<std::string>{expected, "\t" + expected}))
            << length << " " << at << " " << byteByByte;
      }
    }
  }
}

TEST(TGIS_Stream, ReadLineStandsRightAfterTheLineEnd) {
  for (bool byteByByte : {false, true}) {
    MemoryText m(std::string("ab\rcd\ref"), byteByByte);
    EXPECT_EQ(m.stream.ReadLine(), "ab");
    EXPECT_EQ(m.stream.Position(), 3);
    EXPECT_FALSE(m.stream.Eof());
    m.stream.Seek(6, TGIS_SeekOrigin::Beginning);
    EXPECT_EQ(m.stream.ReadLine(), "ef") << byteByByte;
    EXPECT_TRUE(m.stream.Eof());
  }
}

TEST(TGIS_Stream, ReadLineSplitsOnlyLinesLongerThan16384Bytes) {
  for (bool byteByByte : {false, true}) {
    for (const std::string end : {"\r\n", "\n", "\r", "\x1A", ""}) {
      const std::string line(16384, 'x');
      MemoryText m(line + end + "next", byteByByte);
      EXPECT_EQ(ReadAllLines(m.stream), (std::vector<std::string>{line, "next"}))
          << testing::PrintToString(end) << byteByByte;
    }
    MemoryText exact(std::string(16384, 'x'), byteByByte);
    EXPECT_EQ(ReadAllLines(exact.stream), std::vector<std::string>{std::string(16384, 'x')});

    std::string line(20000, 'x');
    line[16383] = 'y';
    line[16384] = 'z';
    MemoryText m(line + "\r\nnext", byteByByte);
    const std::string first = m.stream.ReadLine();
    const std::string second = m.stream.ReadLine();
    EXPECT_EQ(first.size(), 16384u);
    EXPECT_EQ(first.back(), 'y');
    EXPECT_EQ(second.size(), 3616u);
    EXPECT_EQ(second.front(), 'z');
    EXPECT_EQ(m.stream.ReadLine(), "next");
  }
}

TEST(TGIS_Stream, ReadLineSplitsLongUtf8LinesBetweenCharacters) {
  for (const std::string character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E"}) {
    // Every place where the character would straddle the 16,384-byte piece.
    for (size_t before = 16384 - character.size() + 1; before < 16384; ++before) {
      for (bool byteByByte : {false, true}) {
        const std::string head(before, 'x');
        MemoryText m(head + character + "tail", byteByByte);
        m.stream.SetCodePage(65001);
        EXPECT_EQ(ReadAllLines(m.stream), (std::vector<std::string>{head, character + "tail"}))
            << character.size() << " " << before << " " << byteByByte;
      }
      // Stepping back over the split character needs no seek of the source.
      const std::string head(before, 'x');
      OneWayBytes pipe(head + character + "tail\r\nnext");
      TGIS_BufferedStream stream(&pipe);
      stream.SetCodePage(65001);
      EXPECT_EQ(ReadAllLines(stream), (std::vector<std::string>{head, character + "tail", "next"}))
          << character.size() << " " << before << " one way";
    }
  }
}

TEST(TGIS_Stream, ReadTokenSkipsSeparatorsAndStopsAtByte26) {
  MemoryText m(std::string("  12\t34\r\n"));
  EXPECT_EQ(m.stream.ReadToken(), "12");
  EXPECT_EQ(m.stream.ReadToken(), "34");
  EXPECT_EQ(m.stream.ReadToken(), "");
  MemoryText eof(std::string(" \x1A" "ab"));
  EXPECT_EQ(eof.stream.ReadToken(), "");
  EXPECT_EQ(eof.stream.ReadToken(), "ab");
}

// In UTF-16 the separators are code units too: a token holds its ASCII characters whole.
TEST(TGIS_Stream, ReadTokenReadsUtf16TokensByCodeUnits) {
  for (const int32_t codePage : {1200, 1201}) {
    MemoryText m(GisWideToAnsiCP("  12\t\xC5\x84x\r\n\xF0\x9F\x8C\x8A \x1A" "ab", codePage));
    m.stream.SetCodePage(codePage);
    EXPECT_EQ(m.stream.ReadToken(), "12") << codePage;
    EXPECT_EQ(m.stream.ReadToken(), "\xC5\x84x") << codePage;
    EXPECT_EQ(m.stream.ReadToken(), "\xF0\x9F\x8C\x8A") << codePage;
    EXPECT_EQ(m.stream.ReadToken(), "") << codePage;
    EXPECT_EQ(m.stream.ReadToken(), "ab") << codePage;
  }
}

TEST(TGIS_Stream, TextIsDecodedInItsCodePageWithoutByteOrderMarks) {
  MemoryText m(std::string("\xEF\xBB\xBF" "a\xE9\r\n\xE9t\xE9"));
  m.stream.SetCodePage(65001);
  EXPECT_EQ(m.stream.ReadLine(), "\xEF\xBB\xBF" "a\xEF\xBF\xBD");  // the mark stays, bad bytes U+FFFD
  m.stream.SetCodePage(1252);
  EXPECT_EQ(m.stream.ReadLine(), "\xC3\xA9t\xC3\xA9");
}

// In UTF-16 a line end is a code unit: the zero byte of each ASCII character ends no line.
TEST(TGIS_Stream, ReadLineReadsUtf16LinesByCodeUnits) {
  // A long line whose first piece would end between the two halves of a surrogate pair.
  const std::string longLine = std::string(8191, 'a') + "\xF0\x9F\x8C\x8A" + "end";
  const std::vector<std::string> lines = {"Gda\xC5\x84sk", "", "\xF0\x9F\x8C\x8A wave", "x", "last"};
  for (const int32_t codePage : {1200, 1201}) {
    for (const bool byteByByte : {false, true}) {
      const std::string text = lines[0] + "\r\n" + lines[1] + "\n" + lines[2] + "\r" + lines[3] +
                               "\r\r" + lines[4];
      MemoryText m(GisWideToAnsiCP(text, codePage), byteByByte);
      m.stream.SetCodePage(codePage);
      std::vector<std::string> expected = lines;
      expected.insert(expected.begin() + 4, "");  // CR CR ends two lines
      EXPECT_EQ(ReadAllLines(m.stream), expected) << codePage << " " << byteByByte;

      MemoryText longText(GisWideToAnsiCP(longLine + "\r\nnext", codePage), byteByByte);
      longText.stream.SetCodePage(codePage);
      const std::string first = longText.stream.ReadLine();
      EXPECT_EQ(first + longText.stream.ReadLine(), longLine) << codePage;
      EXPECT_EQ(first.size(), 8191u) << codePage;
      EXPECT_EQ(longText.stream.ReadLine(), "next") << codePage;
    }
  }
}

TEST(TGIS_Stream, UnusableCodePageBehavesLikeTheSystemCodePage) {
  ASSERT_FALSE(GisCodePageSupported(99999));
  MemoryText unusable(std::string("\xE9"));
  unusable.stream.SetCodePage(99999);
  MemoryText system(std::string("\xE9"));
  system.stream.SetCodePage(0);
  EXPECT_EQ(unusable.stream.ReadLine(), system.stream.ReadLine());
  EXPECT_EQ(unusable.stream.WriteString("\xC3\xA9"), 1);
}

TEST(TGIS_Stream, ReadStringDecodesExactlyTheBytesRead) {
  MemoryText m(std::string("ab  \0", 5));
  std::string text = "old";
  EXPECT_EQ(m.stream.ReadString(text, 10), 5);
  EXPECT_EQ(text, std::string("ab  \0", 5));  // trailing blanks and zeros stay
  EXPECT_EQ(m.stream.ReadString(text, 3), 0);
  EXPECT_EQ(text, "");
}

TEST(TGIS_Stream, WritesTextLinesAndFixedWidthFields) {
  const struct {
    std::string text;
    int32_t width;  // < 0: WriteLine; 0 and more: WriteStringCnt
    int32_t codePage;
    std::string bytes;
    int32_t result;
  } cases[] = {
      {"AB", 5, 1252, "AB   ", 5},
      {"ABCDEF", 3, 1252, "ABC", 3},
      {"AB", 0, 1252, "", 0},
      {"AB", -3, 1252, "", 0},
      {"AB", 4, 1200, std::string("A B "), 4},  // the high bytes of UTF-16 become blanks
      {"\xC3\xA9", 2, 65001, "\xC3\xA9", 2},
      {"\xC3\xA9", 1, 65001, "\xC3", 1},  // cut inside a character
      {"\xC3\xA9", 2, 1252, "\xE9 ", 2},
  };
  for (const auto& c : cases) {
    MemoryText m;
    m.stream.SetCodePage(c.codePage);
    EXPECT_EQ(m.stream.WriteStringCnt(c.text, c.width), c.result) << c.text << c.width;
    EXPECT_EQ(m.Written(), c.bytes) << c.text << c.width;
  }
}

TEST(TGIS_Stream, WritesValuesAsFixedWidthFields) {
  MemoryText m;
  EXPECT_EQ(m.stream.WriteVarAsString(TGIS_Variant(), 4), 4);
  EXPECT_EQ(m.stream.WriteVarAsString(TGIS_Variant(2.5), 5), 5);
  EXPECT_EQ(m.stream.WriteVarAsString(TGIS_Variant(std::string("abcdef")), 3), 3);
  EXPECT_EQ(m.stream.WriteVarAsString(TGIS_Variant(7), 0), 0);
  EXPECT_EQ(m.Written(), "    2.5  abc");
}

TEST(TGIS_Stream, WriteStringAndWriteLineReturnTheBytesWritten) {
  MemoryText m;
  EXPECT_EQ(m.stream.WriteString(""), 0);
  EXPECT_EQ(m.stream.WriteLine(""), 2);
  EXPECT_EQ(m.stream.WriteString("\xC3\xA9"), 1);  // system code page 1252
  m.stream.SetCodePage(1200);
  EXPECT_EQ(m.stream.WriteLine("a"), 6);  // the line end takes four bytes in UTF-16
  EXPECT_EQ(m.Written(), std::string("\r\n\xE9" "a\0\r\0\n\0", 9));
}

TEST(TGIS_Stream, ByteArrayReadsAndWrites) {
  MemoryText m(std::string("0123456789"));
  m.stream.SetPosition(6);
  std::vector<uint8_t> buf;
  EXPECT_EQ(m.stream.ReadBytesSafe(buf, 10), 4);
  EXPECT_EQ(buf.size(), 10u);
  EXPECT_EQ(Text(buf).substr(0, 4), "6789");

  std::vector<uint8_t> into(5, '.');
  m.stream.SetPosition(0);
  EXPECT_EQ(m.stream.ReadBytesCnt(into, 3, 2), 3);
  EXPECT_EQ(Text(into), "..012");
  EXPECT_THROW(m.stream.ReadBytesCnt(into, 4, 2), std::exception);  // would pass the array's end

  MemoryText out;
  out.stream.WriteBytes(Bytes("abc"));
  out.stream.WriteBytesCnt(Bytes("def"), 2);
  out.stream.WriteBytesCnt(Bytes("g"), 5);
  EXPECT_EQ(out.Written(), "abcdeg");
}

TEST(TGIS_MemoryStream, ReadsWritesAndSeeks) {
  TGIS_MemoryStream m;
  EXPECT_EQ(m.Write("hello", 5), 5);
  EXPECT_EQ(m.Seek(-2, TGIS_SeekOrigin::End), 3);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf), "lo");
  m.SetPosition(7);
  EXPECT_EQ(m.Write("!", 1), 1);
  EXPECT_EQ(Text(m.Bytes()), std::string("hello\0\0!", 8));
  EXPECT_EQ(m.Read(buf, 1), 0);
}

}  // namespace
