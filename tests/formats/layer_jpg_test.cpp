// The JPEG layer: decoding scales, antialiasing limits, world files, its information text,
// its registration and refused files.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "formats/raster/raster_layers.h"
#include "foundation/exception.h"
#include "tests/formats/picture_layer_fixtures.h"
#include "tests/foundation/scratch_folder.h"
#include "viewer/layers/layer_registry.h"

using picture_test::JpgProbe;

namespace {

// The layer comes back already open and owned by the caller. An exception from Open passes
// straight through, which the test of refused files relies on.
std::unique_ptr<JpgProbe> Opened(const std::string& _path) {
  auto layer = std::make_unique<JpgProbe>();
  layer->SetPath(_path);
  layer->Open();
  return layer;
}

}  // namespace

// The scale is the largest of 1, 2, 4 and 8 that keeps the decoded picture larger than the
// display, with full size as the floor. A ratio of 0.5 still decodes at 1, while 0.49 moves on to
// 2. A ratio of 0.2 asks for a fifth and gets a quarter, and 0.05 stops at 8.
TEST(LayerJPG, DecodingScaleFollowsTheDisplayRatio) {
  ScratchFolder folder;
  const auto layer = Opened(picture_test::WriteJpeg(folder.File("a.jpg"), 64, 48));
  EXPECT_EQ(layer->FileInfo(), "JPEG File Interchange Format (JPG)\r\n64 x 48; 24 bit");
  const struct {
    double ratio;
    int32_t scale;
  } ladder[] = {{3, 1}, {1, 1}, {0.5, 1}, {0.49, 2}, {0.25, 2}, {0.2, 4}, {0.1, 8}, {0.05, 8}};
  for (const auto& step : ladder) {
    // The first argument is the displayed width and the second the picture's own, so only their
    // quotient matters. The return value is the zoom really applied, not the one asked for.
    EXPECT_DOUBLE_EQ(layer->SetFileScale(64 * step.ratio, 64), 1.0 / step.scale) << step.ratio;
    EXPECT_EQ(layer->DecoderScale(), step.scale) << step.ratio;
    EXPECT_DOUBLE_EQ(layer->extZoom, 1.0 / step.scale);
  }
}

TEST(LayerJPG, AntialiasingClampsTheRatioAndServesResampledRows) {
  ScratchFolder folder;
  const auto layer = Opened(picture_test::WriteJpeg(folder.File("a.jpg"), 80, 40));
  layer->SetAntialias(true);
  // 0.8 / 80 asks for 0.01, which is raised to 1/80 so that one column is left. The height would
  // be 40 / 80 = 0.5 and is still kept at one row.
  EXPECT_DOUBLE_EQ(layer->SetFileScale(0.8, 80), 0.0125);
  EXPECT_EQ(layer->ScaledWidth(), 1);
  EXPECT_EQ(layer->ScaledHeight(), 1);
  // 240 / 80 asks for 3 and is held at 2, hence 160 columns.
  EXPECT_DOUBLE_EQ(layer->SetFileScale(240, 80), 2);
  EXPECT_EQ(layer->ScaledWidth(), 160);
  EXPECT_DOUBLE_EQ(layer->SetFileScale(40, 80), 0.5);
  ASSERT_EQ(layer->ScaledWidth(), 40);
  // A row past the last gives the last; a window running past the end gives the row's end.
  std::vector<uint8_t> last(120), past(120), tail(30), tailPast(30);
  // At 0.5 the picture is 40 x 20, so row 19 is the last and a full row is 40 * 3 = 120 bytes.
  EXPECT_EQ(layer->getLineFunc(last.data(), 19, 0, 120), 120);
  EXPECT_EQ(layer->getLineFunc(past.data(), 500, 0, 120), 120);
  EXPECT_EQ(last, past);
  EXPECT_EQ(layer->getLineFunc(tail.data(), 19, 90, 30), 30);
  // Bytes 100 to 129 would run past 120, so the window slides back to start at 90 and keeps its
  // length of 30.
  EXPECT_EQ(layer->getLineFunc(tailPast.data(), 19, 100, 30), 30);
  EXPECT_EQ(tail, tailPast);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), last.begin() + 90));
  // Switching smoothing off goes back to the decoder's rows.
  layer->SetAntialias(false);
  // The same request gave 0.5 with smoothing on. The decoder's own ladder answers 1 for that
  // ratio.
  EXPECT_DOUBLE_EQ(layer->SetFileScale(40, 80), 1);
}

// Each file is added while the earlier ones stay in place, so every step proves precedence: jgw
// wins over jfw, and jfw over piw.
TEST(LayerJPG, WorldFilesAreTriedInOrder) {
  ScratchFolder folder;
  const std::string jpg = picture_test::WriteJpeg(folder.File("w.jpg"), 10, 10);
  picture_test::WriteWorld(folder.File("w.piw"), 2, 500, 900);
  // World files give the centre of the corner pixel. With 2 units per pixel the edge lies one unit
  // further out: 500 - 1 = 499.
  EXPECT_DOUBLE_EQ(Opened(jpg)->Extent().XMin, 499);
  picture_test::WriteWorld(folder.File("w.jfw"), 2, 300, 900);
  EXPECT_DOUBLE_EQ(Opened(jpg)->Extent().XMin, 299);
  picture_test::WriteWorld(folder.File("w.jgw"), 2, 100, 900);
  const auto layer = Opened(jpg);
  EXPECT_DOUBLE_EQ(layer->Extent().XMin, 99);
  EXPECT_DOUBLE_EQ(layer->Extent().YMax, 901);
  // 99 + 10 pixels * 2 = 119.
  EXPECT_DOUBLE_EQ(layer->Extent().XMax, 119);
}

TEST(LayerJPG, RegisteredForJpegAndObliquePictures) {
  // Registration has to come first, since GisCreateLayer picks the class from what is registered.
  // No file is written here, so the name alone decides, whatever its case.
  formats::RegisterRasterLayers();
  for (const char* name : {"a.jpg", "a.JPEG", "a.psi"})
    EXPECT_NE(dynamic_cast<TGIS_LayerJPG*>(GisCreateLayer("", name).get()), nullptr) << name;
  EXPECT_NE(dynamic_cast<TGIS_LayerPNG*>(GisCreateLayer("", "a.png").get()), nullptr);
}

TEST(LayerJPG, RefusedFilesGiveTheReadingErrorWithTheDecodersCode) {
  ScratchFolder folder;
  const std::string good = picture_test::WriteJpeg(folder.File("g.jpg"), 40, 30);
  const std::string bytes = ScratchFolder::Read(good);
  std::string huge = bytes;
  // The frame's height and width set to 65000 each.
  const size_t sof = huge.find("\xFF\xC0");
  // Without this stop, a missing marker would turn the offsets below into writes at unrelated
  // places.
  ASSERT_NE(sof, std::string::npos);
  // After the two marker bytes come two of length and one of precision, so height starts at offset
  // 5 and width at 7, high byte first: 0xFDE8 = 65000.
  huge[sof + 5] = huge[sof + 7] = static_cast<char>(0xFD);
  huge[sof + 6] = huge[sof + 8] = static_cast<char>(0xE8);
  const struct {
    const char* name;
    std::string data;
  } cases[] = {{"garbage.jpg", "not a picture at all"},
               {"empty.jpg", ""},
               {"header.jpg", bytes.substr(0, 20)},
               {"huge.jpg", huge}};
  for (const auto& c : cases) {
    const std::string path = folder.Write(c.name, c.data);
    try {
      Opened(path);
      // A picture the decoder takes whole must at least open sanely.
      ADD_FAILURE() << c.name << " was opened";
    } catch (const EGIS_Exception& e) {
      const std::string text = e.what();
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // check.
      EXPECT_EQ(text.rfind("0031 Error during reading file \"" + path + "\" (code ", 0), 0u)
          << text;
      EXPECT_EQ(text.find("(code 0)"), std::string::npos) << text;
    }
  }
}
