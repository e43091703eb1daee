// Without the metafile codec a program installs (a check tool that draws nothing), metafiles are
// refused as a missing feature: every load and save raises that message, leaves what it had and
// writes no file; nothing crashes. With the codec back, the same calls read and write.
#include "platform/image/metafile_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "drawing/gdiplus_image.h"
#include "drawing/gis_bitmap.h"
#include "drawing/gis_metafile.h"
#include "foundation/exception.h"
#include "platform/image/metafile_handles.h"
#include "platform/image/picture_loader.h"
#include "platform/metafile/install_metafile_codec.h"
#include "tests/drawing/metafile_fixtures.h"
#include "tests/foundation/scratch_folder.h"

namespace {

using metafile_fixtures::Bytes;

// Removes the codec for one test and installs it again afterwards, as the test environment had.
class WithoutMetafileCodec : public ::testing::Test {
 protected:
  void SetUp() override { platform::image::SetMetafileCodec({}); }
  void TearDown() override { platform::image::InstallMetafileCodec(); }
};

TEST_F(WithoutMetafileCodec, LoadsAndSavesRaiseTheMissingFeature) {
  ScratchFolder folder;
  const Bytes emf = metafile_fixtures::RecordFamiliesEmf();
  const Bytes wmf = metafile_fixtures::RecordFamiliesWmf();
  const std::string emfPath = folder.File("families.emf");
  const std::string wmfPath = folder.File("families.wmf");
  std::ofstream(emfPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(emf.data()), static_cast<std::streamsize>(emf.size()));
  std::ofstream(wmfPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(wmf.data()), static_cast<std::streamsize>(wmf.size()));
  const std::string savedPath = folder.File("saved.emf");

  TGIS_Metafile metafile;
  metafile.Metafile()->SetMMSize(100, 100);
  TGIS_Bitmap bitmap;
  const struct {
    const char* call;
    std::function<void()> run;
  } kCalls[] = {
      {"TGIS_Metafile::LoadFromFile", [&] { metafile.LoadFromFile(emfPath); }},
      {"TGIS_Metafile::LoadFromStream", [&] { metafile.LoadFromStream(wmf); }},
      {"TGIS_Metafile::SaveToFile", [&] { metafile.SaveToFile(savedPath); }},
      {"TGIS_Metafile::SaveToStream",
       [&] {
         std::vector<std::uint8_t> stream;
         metafile.SaveToStream(stream);
       }},
      {"TGIS_Bitmap::LoadFromFile", [&] { bitmap.LoadFromFile(wmfPath); }},
      {"TGIS_Bitmap::LoadFromStream", [&] { bitmap.LoadFromStream(emf); }},
  };
  for (const auto& call : kCalls) {
    try {
      call.run();
      ADD_FAILURE() << call.call << " went through without a codec";
    } catch (const EGIS_Exception& e) {
      EXPECT_NE(e.Message().find("0145 Unsupported feature metafile"), std::string::npos)
          << call.call << ": " << e.Message();
    }
  }
  EXPECT_EQ(metafile.Metafile()->MMWidth(), 100) << "the recording stays";
  EXPECT_TRUE(metafile.Path().empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_FALSE(std::filesystem::exists(savedPath)) << "no file is written";

  // The picture loader and the GDI+ objects answer as for a format they do not know.
  EXPECT_EQ(platform::image::LoadPicture(emfPath), nullptr);
  EXPECT_EQ(TGIS_GdipBitmap(emfPath).lastResult, TGIS_GdipStatus::UnknownImageFormat);
  EXPECT_EQ(TGIS_GdipBitmap(std::span<const std::uint8_t>(wmf)).lastResult,
            TGIS_GdipStatus::UnknownImageFormat);
  TGIS_GdipWmfPlaceableFileHeader header;
  header.BoundingBox = {0, 0, 2400, 1800};
  header.Inch = 1440;
  const TGIS_GdipMetafile fromHandle(
      platform::image::SetMetaFileBits(Bytes(wmf.begin() + 22, wmf.end())), header, true);
  EXPECT_EQ(fromHandle.lastResult, TGIS_GdipStatus::UnknownImageFormat);

  // Installed again, the same calls read and write.
  platform::image::InstallMetafileCodec();
  metafile.LoadFromFile(emfPath);
  EXPECT_EQ(GisMetafileWidthPx(metafile), 160);
  metafile.SaveToFile(savedPath);
  EXPECT_TRUE(std::filesystem::exists(savedPath));
  bitmap.LoadFromStream(wmf);
  EXPECT_EQ(bitmap.Width(), 160);
}

}  // namespace
