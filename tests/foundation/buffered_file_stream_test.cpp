/*
 * Checks buffered reading and writing over memory, files, a pipe and a failing device, and a
 * temporary store that keeps blocks by id. In the first tests a recording memory stream sits under
 * the buffer, so that they can assert which requests get through and how large they are. The file
 * tests compare what the stream reports with what is on disk, because small writes stay in the
 * buffer until a flush, a large write or the destructor hands them on.
 */
#include "foundation/buffered_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/temporary_file_stream.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// A memory stream that records the count every Read and Write of the buffered stream asks for.
class RecordingStream : public TGIS_MemoryStream {
 public:
  using TGIS_MemoryStream::TGIS_MemoryStream;
  int32_t Read(void* buffer, int32_t count) override {
    // Kept before the call, so a request counts even if nothing comes back; results then holds how
    // much did.
    reads.push_back(count);
    const int32_t got = TGIS_MemoryStream::Read(buffer, count);
    results.push_back(got);
    return got;
  }
  int32_t Write(const void* buffer, int32_t count) override {
    writes.push_back(count);
    return TGIS_MemoryStream::Write(buffer, count);
  }
  std::vector<int32_t> reads, results, writes;
};

TEST(TGIS_BufferedStream, ByteReadsAreServedFrom4096ByteBlocks) {
  RecordingStream memory(std::vector<uint8_t>(10000, 7));
  TGIS_BufferedStream stream(&memory);
  uint8_t byte = 0;
  int count = 0;
  while (stream.Read(&byte, 1) == 1) ++count;
  EXPECT_EQ(count, 10000);
  // 10,000 = 4096 + 4096 + 1808. One more request, returning 0, is made at the end of the data.
  EXPECT_EQ(memory.results, (std::vector<int32_t>{4096, 4096, 1808, 0}));
  EXPECT_TRUE(stream.Eof());
}

TEST(TGIS_BufferedStream, LinesAreServedFrom4096ByteBlocks) {
  std::string text;
  while (text.size() < 10000) text += "line " + std::to_string(text.size()) + "\r\n";
  text.resize(10000);  // the last line has no line end
  RecordingStream memory(std::vector<uint8_t>(text.begin(), text.end()));
  TGIS_BufferedStream stream(&memory);
  std::string line;
  while (!stream.Eof()) stream.ReadLine(line);
  // The same 10,000 bytes as in the byte test must cause the same four requests: reading by line
  // adds none.
  EXPECT_EQ(memory.results, (std::vector<int32_t>{4096, 4096, 1808, 0}));
}

TEST(TGIS_BufferedStream, LargeReadsGoStraightToTheStream) {
  // One block exactly, and more than one: both must reach the stream as a single request of the
  // caller's size, so 5000 is not cut into 4096 and 904.
  for (int32_t size : {4096, 5000}) {
    RecordingStream memory(std::vector<uint8_t>(20000, 1));
    TGIS_BufferedStream stream(&memory);
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    EXPECT_EQ(stream.Read(buffer.data(), size), size);
    EXPECT_EQ(memory.reads, std::vector<int32_t>{size});
    EXPECT_EQ(stream.Position(), size);
  }
}

TEST(TGIS_BufferedStream, SmallWritesWaitAndLargeOnesGoAtOnce) {
  RecordingStream memory;
  TGIS_BufferedStream stream(&memory);
  std::vector<uint8_t> bytes(5000, 'x');
  stream.Write(bytes.data(), 10);
  EXPECT_EQ(stream.Position(), 10);
  EXPECT_EQ(stream.Size(), 10);
  stream.Write(bytes.data(), TGIS_BufferedStream::kLargestBufferedWrite);  // 2,730: buffered
  EXPECT_TRUE(memory.writes.empty());
  stream.Write(bytes.data(), 2731);  // pending bytes first, then these straight through
  // The 10 + 2730 = 2740 pending bytes go out in one write before the 2731 new ones; the other
  // order would swap them in the target.
  EXPECT_EQ(memory.writes, (std::vector<int32_t>{2740, 2731}));
  EXPECT_EQ(memory.Size(), 5471);
}

TEST(TGIS_BufferedStream, EventsSeeEveryBlockAndNeverChangeTheCallersBytes) {
  RecordingStream memory(std::vector<uint8_t>{1, 2, 3});
  std::vector<std::pair<int64_t, int32_t>> seen;
  // The first handler gets the start and length of each block read, the second the bytes about to
  // be written, which it may change.
  TGIS_BufferedStream stream(
      &memory, [&](TGIS_Stream&, int64_t pos, uint8_t*, int32_t count) { seen.push_back({pos, count}); },
      [](TGIS_Stream&, int64_t, uint8_t* buffer, int32_t count) {
        for (int32_t i = 0; i < count; ++i) buffer[i] ^= 0xFF;
      });
  std::vector<uint8_t> buffer(5000);
  EXPECT_EQ(stream.Read(buffer.data(), 10), 3);
  EXPECT_EQ(stream.Read(buffer.data(), 10), 0);  // nothing read: no event
  stream.SetPosition(1);
  EXPECT_EQ(stream.Read(buffer.data(), 5000), 2);
  // The second entry comes from the read of 5000 at position 1: a large read raises the event too,
  // with the 2 bytes that were left and not the count asked for.
  EXPECT_EQ(seen, (std::vector<std::pair<int64_t, int32_t>>{{0, 3}, {1, 2}}));

  const std::vector<uint8_t> mine{0x0F, 0xF0};
  stream.SetPosition(0);
  stream.WriteBytes(mine);
  stream.Flush();
  // The handler turned 0x0F into 0xF0 on the way to the stream, so it must work on a copy and not
  // on the caller's array. The third byte of the target was not written and stays 3.
  EXPECT_EQ(mine, (std::vector<uint8_t>{0x0F, 0xF0}));
  EXPECT_EQ(memory.Bytes(), (std::vector<uint8_t>{0xF0, 0x0F, 3}));
}

TEST(TGIS_BufferedStream, SeeksFromEveryOrigin) {
  RecordingStream memory(std::vector<uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  TGIS_BufferedStream stream(&memory);
  uint8_t byte = 0;
  stream.Read(&byte, 1);
  // The first read has taken in all ten bytes, so the position moves from 1 to 10, 7 and 5 within
  // the buffer.
  EXPECT_EQ(stream.Seek(0, TGIS_SeekOrigin::End), 10);
  EXPECT_TRUE(stream.Eof());
  EXPECT_EQ(stream.Seek(-3, TGIS_SeekOrigin::End), 7);
  EXPECT_EQ(stream.Seek(-2, TGIS_SeekOrigin::Current), 5);
  stream.Read(&byte, 1);
  EXPECT_EQ(byte, '5');
  EXPECT_EQ(memory.reads.size(), 1u);  // every seek stayed inside the buffered bytes
  EXPECT_THROW(stream.Seek(-1, TGIS_SeekOrigin::Beginning), EGIS_Exception);
  // Position 6 or size 10 plus INT64_MAX does not fit a signed 64-bit integer, so the seek must be
  // refused instead of wrapping round. A refused seek leaves the position at 6.
  for (const TGIS_SeekOrigin origin : {TGIS_SeekOrigin::Current, TGIS_SeekOrigin::End}) {
    EXPECT_THROW(stream.Seek(INT64_MAX, origin), EGIS_Exception);
  }
  EXPECT_EQ(stream.Position(), 6);
}

TEST(TGIS_BufferedFileStream, WritesReachTheFileAtFlushOrDestruction) {
  ScratchFolder folder;
  const std::string path = folder.File("new.bin");
  {
    TGIS_BufferedFileStream stream(path, gisStreamCreate);
    stream.WriteString("0123456789");
    EXPECT_EQ(stream.Position(), 10);
    EXPECT_EQ(stream.Size(), 10);
    // Position and Size already count the ten bytes, but they sit in the buffer until the
    // destructor runs at the end of this block.
    EXPECT_EQ(ScratchFolder::Read(path), "");
  }
  EXPECT_EQ(ScratchFolder::Read(path), "0123456789");
  {
    TGIS_BufferedFileStream stream(path, gisStreamCreate);  // truncates
    EXPECT_EQ(stream.Size(), 0);
  }
  EXPECT_EQ(ScratchFolder::Read(path), "");
}

TEST(TGIS_BufferedFileStream, AppendModeKeepsTheBytesAndOverwritesInPlace) {
  const struct {
    int64_t seekTo;
    std::string write;
    std::string result;
  } cases[] = {
      {4, "abc", "0123abc789AB"},
      {0, "ab", "ab23456789AB"},
      {12, "Z", "0123456789ABZ"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    const std::string path = folder.Write("a.bin", "0123456789AB");
    {
      TGIS_BufferedFileStream stream(path, gisStreamAppend);
      EXPECT_EQ(stream.Position(), 0);
      std::string head;
      // Reading first puts bytes of the file in the buffer, so the write must land at the position
      // sought afterwards and not at 10, where the read stopped. Seeking to 12, the file's size,
      // makes it grow.
      EXPECT_EQ(stream.ReadString(head, 10), 10);
      stream.SetPosition(c.seekTo);
      stream.WriteString(c.write);
      stream.Flush();
    }
    EXPECT_EQ(ScratchFolder::Read(path), c.result) << c.seekTo;
  }
}

TEST(TGIS_BufferedFileStream, ReadsTextFilesWrittenByItself) {
  ScratchFolder folder;
  const std::string path = folder.File("lines.txt");
  {
    TGIS_BufferedFileStream out(path, gisStreamCreate);
    // The text is over 25,000 bytes, far more than one 4096-byte block, so writing and reading
    // both have to refill the buffer several times.
    for (int i = 0; i < 3000; ++i) out.WriteLine("line " + std::to_string(i));
    out.Flush();
  }
  TGIS_BufferedFileStream in(path, gisStreamRead);
  EXPECT_EQ(in.Path(), path);
  int count = 0;
  while (!in.Eof()) EXPECT_EQ(in.ReadLine(), "line " + std::to_string(count++));
  EXPECT_EQ(count, 3000);
  // FlushBuffer also rewinds: after the last line the position is 0 again and reading restarts
  // with the first line.
  in.FlushBuffer();
  EXPECT_EQ(in.Position(), 0);
  EXPECT_EQ(in.ReadLine(), "line 0");
}

TEST(TGIS_BufferedFileStream, AFileCutShortWhileOpenEndsWhereItNowEnds) {
  // Reads of 1 and 100 bytes are small enough for the buffer and 8192 is larger than a block, so
  // both ways of reading meet the shortened file.
  for (const int32_t readSize : {1, 100, 8192}) {
    ScratchFolder folder;
    const std::string path = folder.Write("cut.txt", std::string(20000, 'x'));
    TGIS_BufferedFileStream stream(path, gisStreamRead);
    std::vector<uint8_t> buffer(static_cast<size_t>(readSize));
    stream.Read(buffer.data(), readSize);
    ASSERT_EQ(::truncate(path.c_str(), 10), 0);
    int reads = 0;
    // The size at opening, 20,000, can no longer be reached, so Eof has to come from the data
    // running out. The limit of 1000 rounds turns a stream that never ends into a failure instead
    // of a hang.
    while (!stream.Eof() && reads < 1000) {
      stream.Read(buffer.data(), readSize);
      stream.ReadLine();
      ++reads;
    }
    EXPECT_TRUE(stream.Eof()) << readSize;
    EXPECT_LT(stream.Size(), 20000) << readSize;  // cut to where the data ended
  }
}

TEST(TGIS_BufferedFileStream, ANamedPipeInPlaceOfAFileDoesNotHoldTheOpener) {
  ScratchFolder folder;
  const std::string path = folder.File("pipe.shp");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // A plain blocking open of a pipe for reading waits until a writer comes. The opening therefore
  // runs in its own thread, and this flag is polled for about 400 × 5 ms = 2 s to see whether it
  // returned.
  std::atomic<bool> opened{false};
  std::thread opener([&] {
    TGIS_BufferedFileStream stream(path, gisStreamRead);
    opened = true;
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(stream.ReadLine(), "");  // no writer: the end of the data
    EXPECT_TRUE(stream.Eof());
  });
  for (int i = 0; i < 400 && !opened; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(opened.load());
  // Releases an opener that is stuck all the same, so that the test ends.
  const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
  // The thread uses path and opened by reference, so it must end before they go out of scope;
  // destroying a thread that was not joined would also end the program.
  opener.join();
}

TEST(TGIS_BufferedFileStream, OpeningAMissingFileRaisesTheMappingError) {
  ScratchFolder folder;
  const std::string path = folder.File("missing.shp");
  // gisStreamCreate is left out because it makes the missing file.
  for (TGIS_StreamMode mode : {gisStreamRead, gisStreamAppend}) {
    try {
      TGIS_BufferedFileStream stream(path, mode);
      FAIL() << "opened a missing file";
    } catch (const EGIS_Exception& e) {
      const std::string expected = "0030 Error during mapping file \"" + path + "\" (code 0), ";
      EXPECT_EQ(e.Message().substr(0, expected.size()), expected);
      EXPECT_NE(e.Message().find("(errno 2)"), std::string::npos) << e.Message();
      EXPECT_EQ(e.ErrNo(), 30);
    }
  }
  // A plain open for reading succeeds on a folder under Linux, so refusing one takes more than
  // noticing a failed open.
  EXPECT_THROW(TGIS_BufferedFileStream(folder.Path(), gisStreamRead), EGIS_Exception);  // a folder
}

TEST(TGIS_BufferedFileStream, AWriteThatCannotBeDoneRaises) {
  const auto expectWriteError = [](auto&& action, int code) {
    try {
      action();
      ADD_FAILURE() << "the write was reported done";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.ErrNo(), 32) << e.Message();
      EXPECT_EQ(e.RefCode(), code) << e.Message();
    }
  };
  // A full disk: small writes fail at the flush, large ones at once.
  TGIS_BufferedFileStream full("/dev/full", gisStreamAppend);
  full.WriteLine("pending");
  expectWriteError([&] { full.Flush(); }, ENOSPC);
  // 3000 is above the 2730 limit for buffered writes, so the error comes from the write call
  // itself, without a flush.
  std::vector<uint8_t> large(3000, 'x');
  expectWriteError([&] { full.WriteBytes(large); }, ENOSPC);
  // Destructors are noexcept by default, so an exception leaving this one would end the program
  // when full goes out of scope.
  full.WriteLine("left pending: the destructor must not raise");

  // A target open only for reading.
  ScratchFolder folder;
  TGIS_FileStream readOnly(folder.Write("r.txt", "abc"), GisStreamModeWord(gisStreamRead));
  expectWriteError([&] { readOnly.WriteBuffer("x", 1); }, EBADF);
  // Declared after readOnly and so destroyed before it, which keeps the target alive for as long
  // as the buffer refers to it.
  TGIS_BufferedStream buffered(&readOnly);
  buffered.WriteString("x");
  expectWriteError([&] { buffered.Flush(); }, EBADF);
}

TEST(TGIS_TemporaryFileStream, StoresAndFindsBlocksById) {
  std::string path;
  {
    TGIS_TemporaryFileStream store;
    // Copied, because the path is checked again once the store is gone and its file must be too.
    path = store.Path();
    EXPECT_TRUE(GisFileExistsNoRaise(path));
    store.AddFeature(7, std::vector<uint8_t>{1, 2, 3});
    store.AddFeature(-2, TGIS_Point{1.5, -2.25});
    store.AddFeature(3, TGIS_Point3D{1, 2, 3, 4});
    store.AddFeature(9, std::vector<uint8_t>{});

    // The 42 shows that an unknown id leaves the caller's vector untouched. An empty block, id 9,
    // is told apart from it by the result true.
    std::vector<uint8_t> bytes{42};
    EXPECT_FALSE(store.GetFeature(8, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{42});
    EXPECT_TRUE(store.GetFeature(7, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(store.GetFeature(9, bytes));
    EXPECT_TRUE(bytes.empty());

    TGIS_Point point;
    EXPECT_TRUE(store.GetFeature(-2, point));
    EXPECT_EQ(point.X, 1.5);
    EXPECT_EQ(point.Y, -2.25);
    EXPECT_FALSE(store.GetFeature(7, point));  // a block too short for a point
    TGIS_Point3D point3;
    EXPECT_TRUE(store.GetFeature(3, point3));
    EXPECT_EQ(point3.M, 4);

    store.Clear();  // the file keeps its 67 bytes; new blocks go after them
    // The blocks hold 3 + 16 + 32 + 0 = 51 bytes of data; the other 16 are four more for each of
    // the four blocks.
    EXPECT_EQ(std::filesystem::file_size(path), 67u);
    EXPECT_FALSE(store.GetFeature(7, bytes));
    store.AddFeature(7, std::vector<uint8_t>{5});
    EXPECT_TRUE(store.GetFeature(7, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{5});
    store.AddFeature(7, std::vector<uint8_t>{6});  // a repeated id: one of its blocks answers
    EXPECT_TRUE(store.GetFeature(7, bytes));
    EXPECT_EQ(bytes.size(), 1u);
  }
  EXPECT_FALSE(GisFileExistsNoRaise(path));
}

}  // namespace
