/*
 * Checks that pictures encoded in memory come back with the right size and pixels, and that
 * damaged or oversized data gives a null picture or an exception. One small image feeds the tests:
 * it is encoded, in some cases cut short or given a false size in its header, then passed to a
 * decoder directly or written to a temporary folder and loaded through a bitmap. The bitmap tests
 * also follow Path, which is kept for a file, copied by Assign and cleared by a load from memory
 * or the clipboard.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/gis_bitmap.h"
#include "foundation/exception.h"
#include "platform/image/jpeg_decoder.h"
#include "platform/image/picture_loader.h"
#include "platform/image/png_decoder.h"
#include "platform/image/qt_picture_decoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Blue everywhere except one red pixel at (2, 3). The unequal sides and the off-centre pixel make
// a swapped axis or swapped red and blue channels show up in the checks.
QImage Sample() {
  QImage image(9, 7, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  image.setPixel(2, 3, qRgb(255, 0, 0));
  return image;
}

// The quality of 95 keeps JPEG losses small enough for the threshold checks on decoded colours.
Bytes Encode(const QImage& image, const char* format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  const QByteArray data = buffer.data();
  return Bytes(data.begin(), data.end());
}

void PutBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  // The highest byte goes first: 100000 is 0x000186A0 and is stored as 00 01 86 A0. The caller
  // must leave four bytes of room at the given offset.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A PNG whose header claims the given size, with a correct header checksum.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  // In a PNG the 8-byte signature is followed by the IHDR length at 8, its type at 12, width at
  // 16, height at 20 and the checksum at 29.
  Bytes png = Encode(Sample(), "png");
  PutBigEndian32(png, 16, width);
  PutBigEndian32(png, 20, height);
  // The checksum covers the 4 type bytes and 13 data bytes, 17 in all from offset 12. It must be
  // computed after both sizes are written, or a decoder could reject the file for its checksum
  // before it looks at the size.
  PutBigEndian32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}

// A JPEG whose frame header claims the given size.
Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
  Bytes jpeg = Encode(Sample(), "jpeg");
  // The scan starts after the two-byte start marker and stops while i + 8 is still a valid index,
  // so the writes below stay inside the data.
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      // After the FF C0 marker come two length bytes and one precision byte, so height starts at i
      // + 5 and width at i + 7, high byte first. 65000 is stored as FD E8.
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

Bytes Truncated(Bytes bytes) {
  // Integer division rounds down, so 100 bytes become 66; the header survives while the end of the
  // data is lost.
  bytes.resize(bytes.size() * 2 / 3);
  return bytes;
}

TEST(PictureDecoders, DecodeTheirPixels) {
  const Bytes png = Encode(Sample(), "png");
  const QImage from_png = platform::image::DecodePng(png.data(), png.size());
  // A fatal check, because the pixel reads below need a real image.
  ASSERT_FALSE(from_png.isNull());
  EXPECT_EQ(from_png.size(), QSize(9, 7));
  EXPECT_EQ(from_png.format(), QImage::Format_ARGB32);
  EXPECT_EQ(from_png.pixel(2, 3), qRgb(255, 0, 0));

  const Bytes jpeg = Encode(Sample(), "jpeg");
  const QImage from_jpeg = platform::image::DecodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_FALSE(from_jpeg.isNull());
  EXPECT_EQ(from_jpeg.size(), QSize(9, 7));
  // JPEG is lossy, so an exact colour can't be expected. The check takes a pixel away from the red
  // one and only asks for strong blue.
  EXPECT_GT(qBlue(from_jpeg.pixel(7, 6)), 200);

  const Bytes bmp = Encode(Sample(), "bmp");
  EXPECT_EQ(platform::image::DecodeWithQt(bmp.data(), bmp.size(), "bmp").pixel(2, 3),
            qRgb(255, 0, 0));
}

TEST(PictureDecoders, HostileInputFailsCleanly) {
  struct Case {
    const char* what;
    platform::image::PictureFormat format;
    Bytes bytes;
  };
  using platform::image::PictureFormat;
  Bytes huge_bmp = Encode(Sample(), "bmp");
  // BMP stores its sizes low byte first, width at 18 and height at 22, so 100000 becomes A0 86 01.
  // The fourth byte of each is already zero because the sample is only 9 by 7.
  huge_bmp[18] = 0xA0;  // width 100000
  huge_bmp[19] = 0x86;
  huge_bmp[20] = 0x01;
  huge_bmp[22] = 0xA0;  // height 100000
  huge_bmp[23] = 0x86;
  huge_bmp[24] = 0x01;
  const std::vector<Case> cases = {
      {"truncated png", PictureFormat::Png, Truncated(Encode(Sample(), "png"))},
      {"truncated jpeg", PictureFormat::Jpeg, Truncated(Encode(Sample(), "jpeg"))},
      {"png 100000 x 100000", PictureFormat::Png, PngClaiming(100000, 100000)},
      {"png 0 x 5", PictureFormat::Png, PngClaiming(0, 5)},
      {"png 2^31 wide", PictureFormat::Png, PngClaiming(0x7FFFFFFF, 1)},
      {"jpeg 65000 x 65000", PictureFormat::Jpeg, JpegClaiming(65000, 65000)},
      {"bmp 100000 x 100000", PictureFormat::Bmp, huge_bmp},
      {"png header only", PictureFormat::Png, Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}},
      {"empty jpeg", PictureFormat::Jpeg, Bytes{}},
      {"metafile", PictureFormat::Metafile, Bytes{1, 0, 9, 0}},
  };
  for (const Case& c : cases) {
    // The case name is streamed into the message, since a failure inside the loop would otherwise
    // not tell which input caused it.
    EXPECT_EQ(platform::image::DecodePicture(c.format, c.bytes.data(), c.bytes.size()), nullptr)
        << c.what;
  }
}

TEST(PictureLoader, PicksTheFormatByExtension) {
  using platform::image::PictureFormat;
  using platform::image::PictureFormatOfPath;
  EXPECT_EQ(PictureFormatOfPath("/a/b.PNG"), PictureFormat::Png);
  EXPECT_EQ(PictureFormatOfPath("x.jpeg"), PictureFormat::Jpeg);
  EXPECT_EQ(PictureFormatOfPath("x.ico"), PictureFormat::Icon);
  EXPECT_EQ(PictureFormatOfPath("x.emf"), PictureFormat::Metafile);
  // The dot belongs to the directory here, so only the last path component may decide the format.
  EXPECT_EQ(PictureFormatOfPath("dir.png/file"), PictureFormat::Unknown);
}

// Gives each test an empty folder of its own for picture files.
class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    folder =
        std::filesystem::temp_directory_path() / ("corvaxa_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = folder / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::filesystem::path folder;
};

TEST_F(PictureFiles, BitmapRemembersTheAbsolutePathUntilLoadedFromMemory) {
  const std::string path = Write("sample.png", Encode(Sample(), "png"));
  const std::filesystem::path previous = std::filesystem::current_path();
  // The current directory is shared by the whole process. It is changed only so that a relative
  // name can be loaded, and is restored before the folder is removed.
  std::filesystem::current_path(folder);
  TGIS_Bitmap bitmap;
  bitmap.LoadFromFile("sample.png");
  std::filesystem::current_path(previous);
  // The load was given a bare file name, yet Path must be the full path, which stays valid after
  // the directory changes back.
  EXPECT_EQ(bitmap.Path(), path);
  EXPECT_EQ(bitmap.Width(), 9);
  EXPECT_EQ(bitmap.Pixels()->pixel(2, 3), qRgb(255, 0, 0));

  TGIS_Bitmap copy;
  copy.Assign(bitmap);
  EXPECT_EQ(copy.Path(), path);

  const Bytes jpeg = Encode(Sample(), "jpeg");
  bitmap.LoadFromStream(jpeg);
  EXPECT_TRUE(bitmap.Path().empty());
}

// The picture on the system clipboard loads as the bitmap's pixels and clears Path; a clipboard
// without a picture raises and leaves the bitmap as it was.
TEST_F(PictureFiles, BitmapLoadsThePictureOnTheClipboard) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_NE(clipboard, nullptr);
  const std::string path = Write("sample.png", Encode(Sample(), "png"));
  TGIS_Bitmap bitmap;
  // Loading a file first gives the bitmap a Path, so that its clearing by the clipboard load can
  // be seen.
  bitmap.LoadFromFile(path);
  // The 5 by 4 size differs from the 9 by 7 file, so the width alone tells which picture the
  // bitmap holds.
  QImage picture(5, 4, QImage::Format_RGB32);
  picture.fill(qRgb(0, 0, 255));
  picture.setPixel(1, 2, qRgb(0, 255, 0));
  clipboard->setImage(picture);
  bitmap.LoadFromClipboardFormat();
  EXPECT_TRUE(bitmap.Path().empty());
  ASSERT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 4);
  EXPECT_EQ(bitmap.Pixels()->pixel(1, 2), qRgb(0, 255, 0));
  EXPECT_EQ(bitmap.Pixels()->pixel(4, 3), qRgb(0, 0, 255));

  // Setting text replaces the image on the clipboard, which leaves no picture to load.
  clipboard->setText("no picture");
  bitmap.LoadFromFile(path);
  EXPECT_THROW(bitmap.LoadFromClipboardFormat(), EGIS_Exception);
  EXPECT_EQ(bitmap.Path(), path);
  EXPECT_EQ(bitmap.Width(), 9);
  // Leaves no text behind for later users of the clipboard.
  clipboard->clear();
}

TEST_F(PictureFiles, MissingOrUndecodableFilesRaise) {
  TGIS_Bitmap bitmap;
  EXPECT_THROW(bitmap.LoadFromFile((folder / "none.png").string()), EGIS_Exception);
  const std::string broken = Write("broken.png", Truncated(Encode(Sample(), "png")));
  EXPECT_THROW(bitmap.LoadFromFile(broken), EGIS_Exception);
  const std::string metafile = Write("drawing.wmf", Bytes{1, 0, 9, 0});
  // The loader itself reports failure with null, while the bitmap's file load above turns failure
  // into an exception.
  EXPECT_EQ(platform::image::LoadPicture(metafile), nullptr);
}

}  // namespace
