// The group reader on the two binary forms: codes of two bytes, or of one byte with an escape
// in R12 files; values by the published width of their code's range; the ASCII form's code
// lines.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/vector/dxf/dxf_group_reader.h"
#include "formats/vector/dxf/dxf_windowed_stream.h"
#include "foundation/buffered_file_stream.h"
#include "foundation/conversion_error.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/sweep_seed.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives 22 bytes: 18 letters and spaces, CR, LF, 0x1A and a zero. The literal's own terminator is
// left off and the zero added by hand.
Bytes Sentinel() {
  const char text[] = "AutoCAD Binary DXF\r\n\x1a";
  Bytes bytes(text, text + sizeof text - 1);
  bytes.push_back(0);
  return bytes;
}

// Writes a code low byte first. 1071 is 0x042F: 2F 04 in the two-byte form, FF 2F 04 in R12. Since
// 255 is the escape, an R12 code of 255 itself must take the long way too.
void Code(Bytes& _b, int _code, bool _r12) {
  if (_r12) {
    if (_code < 255) {
      _b.push_back(static_cast<std::uint8_t>(_code));
      return;
    }
    _b.push_back(255);
  }
  _b.push_back(static_cast<std::uint8_t>(_code & 0xFF));
  _b.push_back(static_cast<std::uint8_t>(_code >> 8));
}

// A string ends at its zero byte, so the value must not contain one; an empty value is that single
// zero.
void Text(Bytes& _b, const std::string& _value) {
  _b.insert(_b.end(), _value.begin(), _value.end());
  _b.push_back(0);
}

// T alone sets how many bytes are written, so callers name it for integers: a bare -300 would be
// an int and take four bytes where code 70 has two. The bytes go out in the host's order, which
// has to be little-endian to match the format.
template <typename T>
void Value(Bytes& _b, T _value) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, &_value, sizeof(T));
  _b.insert(_b.end(), raw, raw + sizeof(T));
}

struct Read {
  int Code;
  std::string Value;
};

// Reads a file made of the given bytes to its end. The form is taken before the first Next, as the
// reader knows it once constructed. Each value is copied into its Read, so it outlives the
// following Next.
std::vector<Read> ReadAll(const Bytes& _bytes, const std::string& _name,
                          dxf::FileForm* _form = nullptr) {
  const auto path = shp_test::ScratchDir("dxf_groups") / (_name + ".dxf");
  shp_test::WriteBytes(path, _bytes);
  TGIS_BufferedFileStream stream(path.string(), gisStreamRead);
  dxf::GroupReader reader(stream, 65001);
  if (_form) *_form = reader.Form();
  std::vector<Read> groups;
  while (!reader.Eof()) {
    reader.Next();
    groups.push_back({reader.Code(), reader.Value()});
  }
  return groups;
}

// One group for each kind of value. The negative numbers would show a lost sign, and 5000000000
// does not fit in 32 bits.
Bytes Sample(bool _r12) {
  Bytes b = Sentinel();
  Code(b, 0, _r12); Text(b, "SECTION");
  Code(b, 10, _r12); Value(b, 1.25);
  Code(b, 70, _r12); Value<std::int16_t>(b, -300);
  Code(b, 90, _r12); Value<std::int32_t>(b, 70000);
  Code(b, 160, _r12); Value<std::int64_t>(b, 5000000000LL);
  Code(b, 290, _r12); b.push_back(1);
  // A binary chunk starts with its length, here 2, and reads back as upper-case hex digits,
  // "AB01".
  Code(b, 310, _r12); b.push_back(2); b.push_back(0xAB); b.push_back(0x01);
  Code(b, 1071, _r12); Value<std::int32_t>(b, -5);
  Code(b, 1000, _r12); Text(b, "a=b=c");
  Code(b, 1, _r12); Text(b, "");
  Code(b, 0, _r12); Text(b, "EOF");
  return b;
}

TEST(DxfGroupReader, BinaryValuesByTheWidthOfTheirCodeInBothForms) {
  for (const bool r12 : {false, true}) {
    SCOPED_TRACE(r12);
    dxf::FileForm form{};
    const std::vector<Read> groups = ReadAll(Sample(r12), r12 ? "r12" : "r2000", &form);
    EXPECT_EQ(form, r12 ? dxf::FileForm::BinaryR12 : dxf::FileForm::Binary);
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "SECTION"}, {10, "1.25"}, {70, "-300"}, {90, "70000"}, {160, "5000000000"},
        {290, "1"},     {310, "AB01"}, {1071, "-5"}, {1000, "a=b=c"}, {1, ""}, {0, "EOF"}};
    // Must be an ASSERT: with fewer or more groups the loop would index past the end of one of the
    // lists.
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i].Code, expected[i].first) << i;
      EXPECT_EQ(groups[i].Value, expected[i].second) << i;
    }
  }
}

TEST(DxfGroupReader, CutBinaryValuesEndTheFile) {
  Bytes b = Sample(false);
  // The groups from 310 to the end take 28 bytes and the one of 290 takes 3, so cutting 30 leaves
  // a single byte of the code 290. Five whole groups stand before it, and ReadAll has to finish
  // without an exception.
  b.erase(b.end() - 30, b.end());
  const std::vector<Read> groups = ReadAll(b, "cut");
  EXPECT_LT(groups.size(), 11u);
}

TEST(DxfGroupReader, AsciiCodeLines) {
  // Code lines may have leading spaces or a plus sign. A value loses its trailing blank but keeps
  // the leading one, as " value " shows.
  const std::string text = "  0\r\nSECTION\r\n+5\r\n value \r\n 8\r\nLINE \r\n";
  const std::vector<Read> groups =
      ReadAll(Bytes(text.begin(), text.end()), "ascii");
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].Code, 0);
  EXPECT_EQ(groups[0].Value, "SECTION");
  EXPECT_EQ(groups[1].Code, 5);
  EXPECT_EQ(groups[1].Value, " value");
  EXPECT_EQ(groups[2].Code, 8);
  EXPECT_EQ(groups[2].Value, "LINE");
}

// A code line that is no group code loses its group, which is passed over and counted; a code
// without its value line raises at its line; blank lines after the last group end the data.
TEST(DxfGroupReader, BrokenCodeLinesArePassedOverOrRaise) {
  const struct {
    const char* Text;
    std::int64_t Unreadable;  // -1: raises at Line
    std::int64_t Line;
  } cases[] = {{"0\nSECTION\nx\nvalue\n8\nL\n", 1, 6},
               {"0\nSECTION\n\nvalue\n1e3\nv\n8\nL\n", 2, 8},
               {"0\nSECTION\n-10\n5\n8\nL\n", 1, 6},
               {"0\nSECTION\n10\n", -1, 4},
               {"0\nSECTION\n8\nL\nx\n", -1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::string text = c.Text;
    const auto path = shp_test::ScratchDir("dxf_groups") / "broken.dxf";
    shp_test::WriteBytes(path, Bytes(text.begin(), text.end()));
    TGIS_BufferedFileStream stream(path.string(), gisStreamRead);
    dxf::GroupReader reader(stream, 65001);
    reader.Next();
    EXPECT_EQ(reader.Value(), "SECTION");
    if (c.Unreadable < 0) {
      // Four calls are enough for both cases: the last one still has the good group 8 to give
      // before it raises.
      EXPECT_THROW(
          {
            for (int k = 0; k < 4; ++k) reader.Next();
          },
          EConvertError);
    } else {
      // A single call gets to group 8, however many broken groups lie before it.
      reader.Next();
      EXPECT_EQ(reader.Code(), 8);
      EXPECT_EQ(reader.Value(), "L");
      EXPECT_EQ(reader.UnreadableCodes(), c.Unreadable);
    }
    EXPECT_EQ(reader.LineNo(), c.Line);
  }
  const std::string text = "0\nEOF\n\n";
  const std::vector<Read> groups = ReadAll(Bytes(text.begin(), text.end()), "blank");
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.back().Value, "EOF");
}

// The windows give every line, piece and position the plain buffered stream gives, also where
// reading jumps back and forth between a few places as block expansion does: random lines
// (every kind of line end, pieces of long lines cut before a split UTF-8 character, high bytes)
// read from random places, each jump followed by a run of lines.
TEST(DxfWindowedStream, LinesAndPositionsEqualThePlainStreamsAcrossJumps) {
  std::mt19937 random(SweepSeed());
  // The zero byte needs the counted constructor, since a literal "\0" would make an empty string.
  const std::string ends[] = {"\n", "\r\n", "\r", "\r\r", std::string(1, '\0'), "\x1a", "\n\r"};
  Bytes bytes;
  while (bytes.size() < 700000) {
    // About one line in fifty has 16380 to 16419 characters, to be long enough for cutting into
    // pieces; the rest have at most 23.
    const std::size_t length = random() % 50 == 0 ? 16380 + random() % 40 : random() % 24;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned pick = random() % 64;
      if (pick == 0) {  // a two-byte UTF-8 character, which a piece's end may split
        bytes.push_back(0xC3);
        bytes.push_back(0xA9);
      } else {
        // A lone 0xE9 is a letter in code page 1252 but no complete character in UTF-8, so the two
        // code pages treat it differently.
        bytes.push_back(pick == 1 ? 0xE9 : static_cast<std::uint8_t>('0' + pick % 40));
      }
    }
    const std::string end = random() % 4 ? "\n" : ends[random() % std::size(ends)];
    bytes.insert(bytes.end(), end.begin(), end.end());
    if (end == "\n" && random() % 5 == 0) bytes.push_back(0);
  }
  const auto path = shp_test::ScratchDir("dxf_windows") / "lines.txt";
  shp_test::WriteBytes(path, bytes);
  // Two streams on one file, because the windows read through their source and must not move the
  // position of the plain one.
  TGIS_BufferedFileStream plain(path.string(), gisStreamRead);
  TGIS_BufferedFileStream source(path.string(), gisStreamRead);
  for (const int codePage : {65001, 1252}) {
    SCOPED_TRACE(codePage);
    plain.SetCodePage(codePage);
    source.SetCodePage(codePage);
    dxf::WindowedStream windows(source);
    std::vector<std::int64_t> places{0};
    std::string expected, got;
    for (int jump = 0; jump < 150; ++jump) {
      // Every third jump goes to a random byte, perhaps inside a character or between CR and LF;
      // the others return to the start or to where an earlier run ended. The list begins with 0,
      // so the modulo never divides by zero.
      const std::int64_t place = jump % 3 == 0
                                     ? static_cast<std::int64_t>(random() % bytes.size())
                                     : places[random() % places.size()];
      plain.SetPosition(place);
      windows.SetPosition(place);
      for (int line = 0, lines = 1 + random() % 3000; line < lines && !plain.Eof(); ++line) {
        plain.ReadLine(expected);
        windows.ReadLine(got);
        // The first difference ends the test, as the two streams would be out of step for all
        // later lines.
        ASSERT_EQ(got, expected) << place << " " << line;
        ASSERT_EQ(windows.Position(), plain.Position()) << place << " " << line;
      }
      places.push_back(plain.Position());
    }
    // Seven bytes are asked for where three remain. Both buffers start as zeros, so comparing all
    // seven also covers the bytes past the end of the data.
    std::uint8_t a[7] = {}, b[7] = {};
    plain.SetPosition(static_cast<std::int64_t>(bytes.size()) - 3);
    windows.SetPosition(static_cast<std::int64_t>(bytes.size()) - 3);
    EXPECT_EQ(windows.Read(b, 7), plain.Read(a, 7));
    EXPECT_EQ(std::memcmp(a, b, 7), 0);
    EXPECT_TRUE(windows.Eof());
  }
}

}  // namespace
