/*
 * Checks picture and font symbols, the list that shares them, and the style files that refer to
 * them. Pictures are tiny bitmaps built in memory and written to a scratch folder, then asked for
 * by name through the shared list, which loads them or gives back the one it holds. The style
 * tests go further, saving or writing a layer file and loading it into a fresh parameter list to
 * see which pictures and symbols come back. The list and the picture hooks are global state, so
 * tests clear the one and restore the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "styling/ini_accessor.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_list.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "styling/picture_hooks.h"
#include "styling/symbol_font.h"
#include "styling/symbol_list.h"
#include "styling/symbol_picture.h"
#include "styling/symbol_viewer.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// Sizes are pixels when negative, as the engine encodes them; no device is bound.
class PixelViewer : public styling::SymbolViewer {
 public:
  // Tests pass negative sizes to ask for exact pixels; a positive one would be divided by 15, so
  // 64 would shrink to 4.
  int32_t TwipsToPixels(int32_t _size) const override { return _size < 0 ? -_size : _size / 15; }
  int32_t PixelsToTwips(int32_t _pixels) const override { return _pixels * 15; }
  double RotationAngle() const override { return 0; }
  TGIS_GDI* Canvas() const override { return nullptr; }
  TGIS_Device Device() const override { return gisDeviceBitmap; }
};

// Writes the lowest byte first, as BMP headers need, whatever the byte order of the machine: 54 in
// 4 bytes becomes 36 00 00 00 in hex.
void PutLe(std::string& _out, uint32_t _value, int _bytes) {
  for (int i = 0; i < _bytes; ++i) _out += static_cast<char>((_value >> (8 * i)) & 0xFF);
}

// An uncompressed 24-bit BMP of the given size, all grey.
std::string Bmp(int32_t _width, int32_t _height) {
  // BMP rows are padded to a multiple of 4 bytes: 32 pixels take 96 bytes as they are, while 3
  // pixels would take 9 and be padded to 12.
  const uint32_t row = (static_cast<uint32_t>(_width) * 3 + 3) & ~3u;
  const uint32_t pixels = row * static_cast<uint32_t>(_height);
  std::string out = "BM";
  // The pixels follow 14 bytes of file header and 40 of info header, so a 32 x 16 picture makes a
  // file of 54 + 96 * 16 = 1590 bytes.
  PutLe(out, 54 + pixels, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(_width), 4);
  PutLe(out, static_cast<uint32_t>(_height), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  // The last 24 bytes of the info header may all be zero: that means no compression and no
  // palette, and an uncompressed picture may leave its data size at 0.
  for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);
  out += std::string(pixels, '\x80');
  return out;
}

class SymbolsTest : public ::testing::Test {
 protected:
  // The list is shared by all tests, so what one test loaded is dropped before the next begins.
  void TearDown() override { GisSymbolList().Clear(); }
  ScratchFolder folder;
  PixelViewer viewer;
};

}  // namespace

TEST_F(SymbolsTest, PictureScalesToThePreparedHeightAndHonoursItsSideFile) {
  const std::string path = folder.Write("arrow.bmp", Bmp(32, 16));
  auto symbol = GisSymbolList().Prepare(path);
  ASSERT_NE(symbol, nullptr);
  EXPECT_TRUE(symbol->IsFileBased());
  symbol->Prepare(viewer, -64, 0, 0, 0, 0, gisLabelPositionMiddleCenter, true);
  // The size asked for is the height: 16 rows become 64, a factor of 4, so 32 columns become 128.
  EXPECT_EQ(symbol->Width(), 128);
  EXPECT_EQ(symbol->Height(), 64);
  EXPECT_EQ(symbol->Offset(), (TPoint{0, 0}));

  folder.Write("shifted.bmp", Bmp(32, 16));
  folder.Write("shifted.bmp.ini", "[Halvorix Symbol]\nCenter.X=10\nCenter.Y=-20,5\n");
  auto shifted = GisSymbolList().Prepare(folder.File("shifted.bmp"));
  ASSERT_NE(shifted, nullptr);
  EXPECT_EQ(shifted->Center().X, 10);
  // The side file's "-20,5" is read with a comma as the decimal sign.
  EXPECT_EQ(shifted->Center().Y, -20.5);
  shifted->Prepare(viewer, -64, 0, 0, 0, 0, gisLabelPositionMiddleCenter, true);
  // Both axes take their percentage of the larger side: 10 % of 128 is 12.8, rounded to 13, and
  // -20.5 % is -26.24, rounded to -26. Taken from the height of 64, the second would be -13.
  EXPECT_EQ(shifted->Offset(), (TPoint{13, -26}));  // percent of the 128-pixel size

  folder.Write("bad.bmp", Bmp(4, 4));
  folder.Write("bad.bmp.ini", "[Halvorix Symbol]\nCenter.X=left\n");
  // A centre that is not a number refuses the whole symbol, although the picture itself is well
  // formed.
  EXPECT_EQ(GisSymbolList().Prepare(folder.File("bad.bmp")), nullptr);
}

TEST_F(SymbolsTest, ListCachesByNameAndSharesWithStyles) {
  const std::string path = folder.Write("pin.bmp", Bmp(8, 8));
  auto pin = GisSymbolList().Prepare(path);
  // Blanks around a name are trimmed before the lookup, so this finds the entry made above.
  EXPECT_EQ(GisSymbolList().Prepare("  " + path + "  "), pin);
  // The option after the question mark is part of the key: the same file gives a second symbol.
  EXPECT_NE(GisSymbolList().Prepare(path + "?FALSE"), pin);
  EXPECT_EQ(GisSymbolList().Prepare(""), nullptr);
  EXPECT_EQ(GisSymbolList().Prepare(folder.File("missing.png")), nullptr);
  EXPECT_NE(GisSymbolList().Prepare("<[5W3W]>"), nullptr);  // a dash pattern, keyed as written
  const int32_t count = GisSymbolList().Count();
  // The plain path, the path with its option and the dash pattern make three; the empty name and
  // the missing file leave no entry.
  EXPECT_EQ(count, 3);

  TGIS_ParamsMarker marker;
  marker.SetSymbol(pin);
  GisSymbolList().Clear();
  ASSERT_NE(marker.Symbol(), nullptr);  // the style keeps what it uses
  EXPECT_EQ(marker.Symbol()->Name(), path);
  // The first symbol is still held here, so its address cannot be reused and a different pointer
  // proves that the file was loaded anew.
  EXPECT_NE(GisSymbolList().Prepare(path), pin);
}

TEST_F(SymbolsTest, FontDefinitions) {
  struct Case {
    const char* name;
    const char* face;
    char16_t character;
    TFontStyles style;
  } cases[] = {
      {"Wingdings:74", "Wingdings", 74, 0},
      {"Wingdings:J", "Wingdings", u'J', 0},
      {"Arial:5", "Arial", u'5', 0},
      {"Arial:05", "Arial", 5, 0},
      {"Arial:65:BOLD:ITALIC", "Arial", u'A', 3},
      {"Arial.ttf:65", "Arial.ttf", u'A', 0},
      {"Arial:x1", "Arial", 0, 0},
      {"", "Arial", u'?', 0},
  };
  // A single character after the colon stands for itself, even a digit, while longer digits are a
  // character code: "5" is the digit five, "05" is code 5 and "65" is A. Text that is neither
  // gives 0, and an empty name falls back to Arial and a question mark.
  for (const Case& c : cases) {
    const TGIS_SymbolFont font(c.name);
    EXPECT_EQ(font.Font().Name, c.face) << c.name;
    EXPECT_EQ(font.Char(), c.character) << c.name;
    EXPECT_EQ(font.Font().Style, c.style) << c.name;
  }
  auto symbol = GisSymbolList().Prepare("Wingdings:74");
  ASSERT_NE(dynamic_cast<TGIS_SymbolFont*>(symbol.get()), nullptr);
  EXPECT_FALSE(symbol->IsFileBased());
  symbol->Prepare(viewer, 0, 0, 0, 0, 0, gisLabelPositionMiddleCenter, true);
  EXPECT_EQ(symbol->Size(), 0);
  symbol->Prepare(viewer, -1, 0, 0, 0, 0, gisLabelPositionMiddleCenter, true);
  EXPECT_EQ(symbol->Size(), 1);  // measured without a device
}

TEST_F(SymbolsTest, PictureWithoutGraphicDrawsNothing) {
  const std::string bytes = Bmp(4, 4);
  const std::span<const uint8_t> stream(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
  auto symbol = GisSymbolList().Prepare(folder.File("memory.xyz"), stream);
  auto* picture = dynamic_cast<TGIS_SymbolPicture*>(symbol.get());
  ASSERT_NE(picture, nullptr);
  // The bytes are a valid bitmap, but a stream's format is told by the name's extension, and xyz
  // names none. The symbol still exists, only without a graphic.
  EXPECT_EQ(picture->Picture(), nullptr);
  picture->Prepare(viewer, -64, 0, 0, 0, 0, gisLabelPositionMiddleCenter, true);
  // The viewer has no canvas, so drawing without a graphic has to end before it needs one.
  picture->Draw(10, 10);
  EXPECT_EQ(picture->Width(), 0);

  // The extension is read from the part before the question mark, and YES after it turns
  // transparency on.
  auto fromStream = GisSymbolList().Prepare(folder.File("memory.bmp?YES"), stream);
  auto* decoded = dynamic_cast<TGIS_SymbolPicture*>(fromStream.get());
  ASSERT_NE(decoded, nullptr);
  ASSERT_NE(decoded->Picture(), nullptr);
  EXPECT_TRUE(decoded->Transparent());
  EXPECT_FALSE(decoded->IsFileBased());
}

TEST_F(SymbolsTest, StyleFilesKeepSymbolAndBitmapPathsRelative) {
  std::filesystem::create_directory(folder.File("art"));
  const std::string picture = folder.Write("art/sym.bmp", Bmp(8, 4));
  const std::string style = folder.File("layer.ini");
  {
    TGIS_ParamsSection* current = nullptr;
    TGIS_ParamsList list(&current);
    list.SetUp(std::make_unique<TGIS_ParamsSectionVector>());
    auto& section = static_cast<TGIS_ParamsSectionVector&>(list.getItem(0));
    section.Line().SetSymbol(GisSymbolList().Prepare(picture));
    TGIS_Bitmap bitmap;
    bitmap.LoadFromFile(picture);
    section.Line().SetBitmap(&bitmap);
    section.Marker().SetSymbol(GisSymbolList().Prepare("Wingdings:74"));
    list.SaveToFile(style);
  }
  TGIS_Ini ini(style);
  // Paths are stored relative to the folder of the style file, so style and art can move together.
  EXPECT_EQ(ini.ReadRaw("Line.Symbol"), "art/sym.bmp");
  EXPECT_EQ(ini.ReadRaw("Line.Bitmap"), "art/sym.bmp");
  // A font symbol's name is no path and has to be written unchanged.
  EXPECT_EQ(ini.ReadRaw("Marker.Symbol"), "Wingdings:74");

  // Emptying the list makes the load below find the picture through the stored path instead of a
  // symbol already held.
  GisSymbolList().Clear();
  TGIS_ParamsSection* current = nullptr;
  TGIS_ParamsList list(&current);
  list.SetUp(std::make_unique<TGIS_ParamsSectionVector>());
  list.LoadFromFile(style);
  auto& section = static_cast<TGIS_ParamsSectionVector&>(list.getItem(0));
  ASSERT_NE(section.Line().Symbol(), nullptr);
  // The relative path is joined to the style file's folder again, giving the full name it was
  // saved from.
  EXPECT_EQ(section.Line().Symbol()->Name(), picture);
  ASSERT_NE(section.Line().Bitmap(), nullptr);
  EXPECT_EQ(section.Line().Bitmap()->Path(), picture);
  ASSERT_NE(section.Marker().Symbol(), nullptr);
  EXPECT_EQ(section.Marker().Symbol()->Name(), "Wingdings:74");
}

// Styles reach the drawing layer's pictures only through the hooks a drawing program installs:
// a tool that draws nothing reads a style file with pictures and simply holds none, while a
// picture handed over in code is refused rather than dropped. With the hooks the same file gives
// the pictures, each held with its size and shared by copies of the style.
TEST_F(SymbolsTest, PicturesOfStylesComeOnlyThroughThePictureHooks) {
  std::filesystem::create_directory(folder.File("art"));
  const std::string picture = folder.Write("art/sym.bmp", Bmp(8, 4));
  const std::string style = folder.Write("layer.ini",
                                         "[Halvorix Layer]\nArea.Bitmap=art/sym.bmp\n"
                                         "Marker.Symbol=art/sym.bmp\nLine.OutlineBitmap=art/sym.bmp\n");
  // The returned section belongs to the list passed in, so it may be used only while that list
  // lives. The cast is unchecked and relies on the vector section given to SetUp.
  const auto load = [&](TGIS_ParamsList& _list) {
    _list.SetUp(std::make_unique<TGIS_ParamsSectionVector>());
    _list.LoadFromFile(style);
    return &static_cast<TGIS_ParamsSectionVector&>(_list.getItem(0));
  };
  // Kept so that they can be put back: the hooks are global, and later tests need them to load
  // pictures.
  const styling::PictureHooks installed = styling::InstalledPictureHooks();
  styling::SetPictureHooks({});
  {
    TGIS_ParamsSection* current = nullptr;
    TGIS_ParamsList list(&current);
    TGIS_ParamsSectionVector* section = load(list);
    EXPECT_EQ(section->Area().Bitmap(), nullptr);
    EXPECT_EQ(section->Line().OutlineBitmap(), nullptr);
    EXPECT_EQ(section->Marker().Symbol(), nullptr);
    TGIS_Bitmap bitmap;
    // Setting a picture without hooks raises, but setting null stays allowed, as it asks for no
    // picture.
    EXPECT_THROW(section->Area().SetBitmap(&bitmap), EGIS_Exception);
    EXPECT_NO_THROW(section->Area().SetBitmap(nullptr));
  }
  // An ASSERT between removing the hooks and this line would leave the test on failure with the
  // hooks still missing, so the block above uses only EXPECT checks.
  styling::SetPictureHooks(installed);
  GisSymbolList().Clear();

  TGIS_ParamsSection* current = nullptr;
  TGIS_ParamsList list(&current);
  TGIS_ParamsSectionVector* section = load(list);
  ASSERT_NE(section->Area().Bitmap(), nullptr);
  EXPECT_EQ(section->Area().Bitmap()->Path(), picture);
  EXPECT_EQ(section->Area().HeldBitmap().Width(), 8);
  EXPECT_EQ(section->Area().HeldBitmap().Height(), 4);
  ASSERT_NE(section->Line().OutlineBitmap(), nullptr);
  EXPECT_EQ(section->Line().HeldOutlineBitmap().Width(), 8);
  // The raw pointer stays valid because the marker goes on holding its symbol.
  auto* symbol = dynamic_cast<TGIS_SymbolPicture*>(section->Marker().Symbol().get());
  ASSERT_NE(symbol, nullptr);
  ASSERT_NE(symbol->Picture(), nullptr);
  TGIS_ParamsArea copy;
  copy.Assign(&section->Area());
  // Equal pointers show that the copy shares the picture rather than loading a second one.
  EXPECT_EQ(copy.Bitmap(), section->Area().Bitmap());
  EXPECT_EQ(copy.HeldBitmap().Width(), 8);
}
