// Picture symbols made from metafiles: a symbol library's .emf and .wmf pictures load through
// the picture symbol, from a file and from a stream named by its extension, at the metafile's
// own size, and ink the device where the symbol is placed.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <iterator>
#include <string>

#include "drawing/gdi32_device.h"
#include "styling/symbol_list.h"
#include "styling/symbol_picture.h"
#include "tests/styling/symbol_test_viewer.h"

namespace {

std::string Corpus(const std::string& _name) {
  return std::string(CORVAXA_SOURCE_DIR) + "/tests/fuzz/corpus/metafile/" + _name;
}

std::string FileBytes(const std::string& _path) {
  std::ifstream file(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(SymbolMetafile, MetafilePicturesLoadAtTheirSizeAndDrawWhereThePlacementSays) {
  for (const char* name : {"record_families.emf", "record_families.wmf"}) {
    for (const bool fromStream : {false, true}) {
      SCOPED_TRACE(std::string(name) + (fromStream ? " from a stream" : " from the file"));
      const std::string path = Corpus(name);
      const std::string bytes = FileBytes(path);
      ASSERT_FALSE(bytes.empty());
      GisSymbolList().Clear();
      const auto symbol = fromStream
                              ? GisSymbolList().Prepare("memory_" + std::string(name),
                                                        styling_test::Bytes(bytes))
                              : GisSymbolList().Prepare(path);
      auto* picture = dynamic_cast<TGIS_SymbolPicture*>(symbol.get());
      ASSERT_NE(picture, nullptr);
      ASSERT_NE(picture->Picture(), nullptr);
      // 160 x 120 pixels at 96 dots per inch: the size of the metafile's frame.
      EXPECT_EQ(picture->Picture()->Width(), 160);
      EXPECT_EQ(picture->Picture()->Height(), 120);

      TBitmap bitmap(300, 200);
      bitmap.Pixels()->fill(Qt::white);
      TGIS_GDI32 device(&bitmap);
      styling_test::SymbolTestViewer viewer(&device);
      picture->Prepare(viewer, -60, 0, 0, 0, 0, gisLabelPositionMiddleCenter, true);
      EXPECT_EQ(picture->Width(), 80);
      EXPECT_EQ(picture->Height(), 60);
      picture->Draw(150, 100);
      picture->Unprepare();
      // Half size about (150, 100): ink inside 110..190 x 70..130 only, and plenty of it.
      int inside = 0;
      int outside = 0;
      const QImage& pixels = *bitmap.Pixels();
      for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
          if ((pixels.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
          ++(x >= 110 && x < 190 && y >= 70 && y < 130 ? inside : outside);
        }
      EXPECT_GT(inside, 80 * 60 / 10);
      EXPECT_EQ(outside, 0);
    }
  }
  GisSymbolList().Clear();
}
