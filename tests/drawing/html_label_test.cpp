/*
 * Checks how TGIS_HtmlLabel turns marked-up text into runs, lines and a bounding box, without
 * rendering glyphs. RunRecorder stands in for the device and notes each text together with the
 * font in force when it is drawn, and its fixed character width makes positions and sizes exact. A
 * label is built from a device, text, alignment, width and height. Draw then sends the runs to the
 * device, while BoundingBox also answers without a Draw.
 */
#include "drawing/html_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/gis_font.h"
#include "drawing/gis_pen.h"
#include "tests/drawing/recording_device.h"

namespace {

// Black as a font hands it on.
constexpr TColor kBlack = 0x010101;

// Characters are 7 pixels wide and lines 12 high (ascent 10) on the recording device.
struct DrawnRun {
  int x;
  int y;
  std::string text;
  TFontStyles style;
  int size;
  TColor color;
  std::string name;
  // Compares every field, so a single EXPECT_EQ on two vectors checks position, text and font
  // together.
  bool operator==(const DrawnRun&) const = default;
};

class RunRecorder : public TGIS_RecordingGDI {
 public:
  RunRecorder() {
    // Sets a font that differs from the values the tags fall back to, so a run that returns to it
    // can be told from one using tag defaults.
    Font()->SetStyle(0);
    Font()->SetName("Base");
    Font()->SetSize(10);
    Font()->SetColor(0x123456);
  }
  // Copies the font values at the moment of drawing, because the label changes the same font
  // object between runs. The base call keeps the text in the device's own call list as well.
  void TextOut(int _x, int _y, const std::string& _text) override {
    TGIS_RecordingGDI::TextOut(_x, _y, _text);
    runs.push_back(
        {_x, _y, _text, Font()->Style(), Font()->Size(), Font()->Color(), Font()->Name()});
  }
  std::vector<DrawnRun> runs;
};

std::vector<std::string> Texts(const std::vector<DrawnRun>& runs) {
  std::vector<std::string> texts;
  for (const DrawnRun& run : runs) texts.push_back(run.text);
  return texts;
}

std::vector<std::string> Layout(RunRecorder& device, const std::string& text, int align = 1,
                                int width = 500, int height = 500) {
  TGIS_HtmlLabel label(&device, text, align, width, height);
  // The corners are inclusive, so a width of 500 is passed as 0 to 499.
  label.Draw(TRect{0, 0, width - 1, height - 1}, 0, TPoint{0, 0}, 0, 0);
  return Texts(device.runs);
}

using TextList = std::vector<std::string>;

TEST(HtmlLabel, TextsLaidOutIntoRuns) {
  // An unknown entity is dropped, but an ampersand without a semicolon stays as text. Spaces are
  // collapsed except within NBSP, and leading ones vanish. Tags that change case split no run: the
  // case example comes out as one text.
  const struct {
    const char* text;
    TextList runs;
  } cases[] = {
      {"a&amp;b", {"a&b"}},
      {"a&unknown;b", {"ab"}},
      {"&lt;x&gt;", {"<x>"}},
      {"a > b", {"a > b"}},
      {"a <b<c> d", {"a <b<c> d"}},
      {"one   two", {"one two"}},
      {"<NBSP>a   b</NBSP>", {"a   b"}},
      {"<ucp>ab<scp>cd</scp></ucp><SCP>EF", {"ABCDef"}},
      {"x&ab", {"x&ab"}},
      {"x <b", {"x b"}},
      {"  lead", {"lead"}},
  };
  for (const auto& c : cases) {
    RunRecorder device;
    EXPECT_EQ(Layout(device, c.text), c.runs) << c.text;
  }
}

TEST(HtmlLabel, StyleTagsSplitRunsAndCloseAgain) {
  RunRecorder device;
  Layout(device, "<B>bold</B> plain <I>it</ITA> up");
  ASSERT_EQ(Texts(device.runs), (TextList{"bold", " plain ", "it", " up"}));
  EXPECT_EQ(device.runs[0].style, 1);
  EXPECT_EQ(device.runs[1].style, 0);
  EXPECT_EQ(device.runs[2].style, 2);
  EXPECT_EQ(device.runs[3].style, 0);
  // The italic run is widened by half a break character.
  EXPECT_EQ(device.runs[3].x, 7 * 4 + 7 * 7 + 7 * 2 + 3);
  EXPECT_EQ(device.Font()->Style(), 0);
}

TEST(HtmlLabel, FontAndColourTags) {
  RunRecorder device;
  Layout(device,
         "<FONT SIZE=20 COLOR=navy>big</FONT>old<FNT SCALE=150>s</FNT>"
         "<font color=\"#00FF00\" face=Courier>g</font><clr red=255 green=128>o</clr>k"
         "<FONT SIZE= 30>e</FONT><FONT COLOR=#F>r</FONT><FONT COLOR=#-10000>n</FONT>");
  // A FONT or FNT tag starts from Tahoma, size 8 and black, not from the surrounding font, so
  // SCALE=150 gives 8 * 1.5 = 12 and not 15. The clr tag changes the colour alone. A size
  // separated from its equals sign by a space is ignored. Navy is 0x800000, with blue in the high
  // byte.
  const std::vector<DrawnRun> expected = {
      {0, 0, "big", 0, 20, 8388608, "Tahoma"}, {21, 0, "old", 0, 10, 0x123456, "Base"},
      {42, 0, "s", 0, 12, kBlack, "Tahoma"},   {49, 0, "g", 0, 8, 65280, "Courier"},
      {56, 0, "o", 0, 10, 0x0080FF, "Base"},   {63, 0, "k", 0, 10, 0x123456, "Base"},
      {70, 0, "e", 0, 8, kBlack, "Tahoma"},    {77, 0, "r", 0, 8, 15, "Tahoma"},
      // A pair with a sign is no hexadecimal number.
      {84, 0, "n", 0, 8, kBlack, "Tahoma"}};
  EXPECT_EQ(device.runs, expected);
  EXPECT_EQ(device.Font()->Name(), "Base");
}

TEST(HtmlLabel, LineBreaksRulesAndWrapping) {
  RunRecorder device;
  // A width of 35 holds five characters, so the last ten wrap after "ghij ".
  TGIS_HtmlLabel label(&device, "ab<BR><BR>cd<HR>ef\r\nghij klmno", 1, 35, 500);
  label.Draw(TRect{0, 0, 34, 499}, 0, TPoint{0, 0}, 0, 0);
  EXPECT_EQ(Texts(device.runs), (TextList{"ab", "cd", "ef", "ghij ", "klmno"}));
  std::vector<int> ys;
  for (const DrawnRun& run : device.runs) ys.push_back(run.y);
  // The second of two BR tags adds no empty line, so cd follows at 12. The rule is drawn at 25 and
  // takes 3 pixels after that line, which puts ef at 12 + 12 + 3 = 27. The line feed in the source
  // breaks the line too.
  EXPECT_EQ(ys, (std::vector<int>{0, 12, 27, 39, 51}));
  const auto rules = device.CallsNamed("DrawLine");
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].Args, "0, 25, 35, 25");
  EXPECT_EQ(label.BoundingBox(), (TRect{0, 0, 34, 62}));
}

TEST(HtmlLabel, OverlongWordIsCutAndSingleAlignmentCountsTheFirstLine) {
  RunRecorder device;
  // Alignment 0 keeps the first line alone. Of the ten characters four fit, as 4 * 7 = 28 is
  // within 30 and 35 is not, yet the box is 10 * 7 = 70 wide.
  TGIS_HtmlLabel label(&device, "abcdefghij<br>second", 0, 30, 500);
  label.Draw(TRect{0, 0, 29, 499}, 0, TPoint{0, 0}, 0, 0);
  EXPECT_EQ(Texts(device.runs), (TextList{"abcd"}));
  // The cut word still counts with its whole width.
  EXPECT_EQ(label.BoundingBox(), (TRect{0, 0, 69, 11}));
}

TEST(HtmlLabel, LongWordIsCutToTheLongestFittingBeginningWithFewMeasurements) {
  const struct {
    std::string character;
    int width;
    std::size_t kept;
  } cases[] = {{"a", 30, 4}, {"\xC3\xA9", 35, 5}, {"\xE2\x82\xAC", 6, 0}, {"a", 7000, 1000}};
  // The limit is width / 7 rounded down. The second and third characters take two and three bytes
  // in UTF-8, so the expected text is cut at kept times the byte length and never within a
  // character. With a width of 6 nothing fits and one empty run remains.
  for (const auto& c : cases) {
    std::string word;
    for (int i = 0; i < 2000; ++i) word += c.character;
    RunRecorder device;
    EXPECT_EQ(Layout(device, word, 1, c.width),
              (TextList{word.substr(0, c.kept * c.character.size())}))
        << c.character << " in " << c.width;
    // Cutting one character at a time would measure a long word once per character.
    EXPECT_LT(device.CallsNamed("GetTextExtent").size(), 40u) << c.character << " in " << c.width;
  }
}

TEST(HtmlLabel, NegativeWidthEndsWithEmptyTexts) {
  RunRecorder device;
  // No character fits a negative width, so the layout has to finish without one instead of trying
  // for ever.
  TGIS_HtmlLabel label(&device, "abc def", 1, -5, 500);
  label.Draw(TRect{0, 0, 10, 10}, 0, TPoint{0, 0}, 0, 0);
  for (const DrawnRun& run : device.runs) EXPECT_EQ(run.text, "");
}

TEST(HtmlLabel, LinesBeyondTheHeightAreDropped) {
  RunRecorder device;
  // Lines are 12 high: two take 24 of the 30 pixels and the third would need 36. A height of 5
  // holds no line at all, which gives the same zero box as an empty text.
  TGIS_HtmlLabel two(&device, "a<br>b<br>c", 1, 100, 30);
  EXPECT_EQ(two.BoundingBox(), (TRect{0, 0, 6, 23}));
  TGIS_HtmlLabel none(&device, "a<br>b", 1, 100, 5);
  EXPECT_EQ(none.BoundingBox(), (TRect{0, 0, 0, 0}));
  TGIS_HtmlLabel empty(&device, "", 1, 100, 100);
  EXPECT_EQ(empty.BoundingBox(), (TRect{0, 0, 0, 0}));
}

TEST(HtmlLabel, UnderlinedLastLineMakesTheBoxTaller) {
  RunRecorder device;
  TGIS_HtmlLabel label(&device, "<U>ab</U>", 1, 100, 100);
  EXPECT_EQ(label.BoundingBox().Bottom, 11 + device.GetSpace4Underline());
}

TEST(HtmlLabel, AlignmentOffsetsEachLineWithinTheWidth) {
  RunRecorder device;
  TGIS_HtmlLabel centred(&device, "ab<br>abcd", 2, 100, 100);
  centred.Draw(TRect{10, 20, 109, 119}, 0, TPoint{0, 0}, 0, 0);
  ASSERT_EQ(device.runs.size(), 2u);
  // Centring works on each line by itself: 14 pixels of text start at 10 + 43 = 53 and 28 pixels
  // at 10 + 36 = 46.
  EXPECT_EQ(device.runs[0].x, 10 + (100 - 14) / 2);
  EXPECT_EQ(device.runs[1].x, 10 + (100 - 28) / 2);
  EXPECT_EQ(device.runs[1].y, 32);
  device.runs.clear();
  TGIS_HtmlLabel right(&device, "ab", 3, 100, 100);
  right.Draw(TRect{10, 20, 109, 119}, 0, TPoint{0, 0}, 0, 0);
  EXPECT_EQ(device.runs.at(0).x, 10 + 100 - 14);
}

TEST(HtmlLabel, HaloByPathStrokesOnceAndLeavesTheDeviceAsItWas) {
  RunRecorder device;
  device.Brush()->SetStyle(bsSolid);
  TGIS_HtmlLabel label(&device, "ab", 1, 100, 100);
  // The angle of 0.5 turns the text about (3, 4), and the last two arguments ask for a halo of
  // width 1 in the given colour.
  label.Draw(TRect{0, 0, 99, 99}, 0.5, TPoint{3, 4}, 1, 0xFF);
  EXPECT_EQ(device.CallsNamed("StrokePath").size(), 1u);
  // A halo of 1 on each side of the outline needs a pen of 2 * 1 + 1 = 3. The text goes out twice,
  // once for the halo's path and once as the visible text, hence two runs.
  EXPECT_EQ(device.Pen()->Width(), 3);
  EXPECT_EQ(device.runs.size(), 2u);
  EXPECT_EQ(device.Brush()->Style(), bsSolid);
  EXPECT_FALSE(device.Transformed());
  EXPECT_EQ(device.CallsNamed("SetTransformation").at(0).Args, "0.5, 3, 4");
}

}  // namespace
