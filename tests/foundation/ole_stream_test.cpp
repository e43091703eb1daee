// A compound file's stream as an engine stream: reads across sectors, seeks from every origin,
// refuses writing, and ReadBuffer past the end raises the read error with the stream's name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/ole_stream.h"
#include "tests/platform/compound_file_writer.h"

TEST(OleStream, ReadsSeeksAndRefusesWriting) {
  ole_test::Bytes data(5000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 251);
  const ole_test::Layout layout =
      ole_test::Writer().Write({ole_test::Node::Dir("Dgn^G", {ole_test::Node::Stream("elements", data)})});
  const auto root = platform::ole::CompoundFile::OpenBytes(layout.File);
  TGIS_OleStream stream(root.OpenStorage("Dgn^G").OpenStream("elements"), "plan.dgn");
  EXPECT_EQ(stream.Size(), 5000);

  std::vector<std::uint8_t> got(600);
  stream.Seek(500, TGIS_SeekOrigin::Beginning);
  ASSERT_EQ(stream.Read(got.data(), 600), 600);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + 500));
  EXPECT_EQ(stream.Position(), 1100);
  EXPECT_EQ(stream.Seek(-100, TGIS_SeekOrigin::End), 4900);
  EXPECT_EQ(stream.Read(got.data(), 600), 100);
  EXPECT_EQ(got[0], data[4900]);
  EXPECT_EQ(stream.Read(got.data(), 600), 0);
  EXPECT_EQ(stream.Seek(-4000, TGIS_SeekOrigin::Current), 1000);
  EXPECT_EQ(stream.Write(got.data(), 10), 0);

  stream.SetPosition(4990);
  try {
    stream.ReadBuffer(got.data(), 20);
    FAIL() << "read past the end";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.Message().substr(0, 41), "0031 Error during reading file \"plan.dgn\"");
  }
}
