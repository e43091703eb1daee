// The engine's zlib inflater: piece by piece as whole, rewinding, cut and damaged streams.

#include <gtest/gtest.h>
#include <zlib.h>

#include "foundation/exception.h"
#include "foundation/zlib_inflater.h"

namespace {

// The buffer starts at the worst-case size. compress then stores the true length in size, and the
// buffer is trimmed to it so no padding follows the stream.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes) {
  uLongf size = compressBound(bytes.size());
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, bytes.data(), bytes.size());
  out.resize(size);
  return out;
}

// A fixed pattern, the same on each call, so results can be compared with a fresh copy.
std::vector<uint8_t> Plain() {
  std::vector<uint8_t> b(20000);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * i / 7);
  return b;
}

TEST(ZlibInflaterTest, PiecesAddUpToTheWholeAndRewindStartsAgain) {
  const std::vector<uint8_t> plain = Plain();
  foundation::ZlibInflater z(Deflated(plain));
  std::vector<uint8_t> got(plain.size() + 10);
  int64_t at = 0;
  // The first three reads take 6000 of the 20000 bytes. The last asks for 30000 and must return
  // just the 14000 that remain, as the buffer has only ten spare bytes.
  for (int64_t piece : {1, 999, 5000, 30000}) at += z.Read(got.data() + at, piece);
  EXPECT_EQ(at, static_cast<int64_t>(plain.size()));
  EXPECT_TRUE(z.Finished());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), got.begin()));
  z.Rewind();
  uint8_t first[3];
  ASSERT_EQ(z.Read(first, 3), 3);
  EXPECT_EQ(first[2], plain[2]);
}

TEST(ZlibInflaterTest, CutStreamEndsShortAndDamagedStreamRaisesReadError) {
  const std::vector<uint8_t> packed = Deflated(Plain());
  // Half a stream is no error: Read hands over what it could unpack and returns a smaller count.
  foundation::ZlibInflater cut({packed.begin(), packed.begin() + packed.size() / 2});
  std::vector<uint8_t> got(Plain().size());
  const int64_t n = cut.Read(got.data(), static_cast<int64_t>(got.size()));
  EXPECT_GT(n, 0);
  EXPECT_LT(n, static_cast<int64_t>(got.size()));

  std::vector<uint8_t> damaged = packed;
  damaged[0] = 0x00;  // not a zlib header
  // The name given here must reappear in the message, after the error number at its start.
  foundation::ZlibInflater bad(damaged, "strip.tif");
  try {
    bad.Read(got.data(), 10);
    FAIL() << "no exception";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.Message().substr(0, 4), "0031");
    EXPECT_NE(e.Message().find("strip.tif"), std::string::npos);
  }
}

}  // namespace
