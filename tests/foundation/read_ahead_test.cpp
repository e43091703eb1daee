#include "foundation/read_ahead.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "foundation/buffered_file_stream.h"
#include "tests/foundation/scratch_folder.h"

namespace {

using namespace std::chrono_literals;

// Waits (for a generous while, only so that a fault fails instead of hanging) for a condition
// that the read-ahead thread brings about.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return condition();
}

// A file so large (sparse, a terabyte) that the thread is still reading it when a test acts.
std::string HugeFile(const ScratchFolder& folder) {
  const std::string path = folder.Write("huge.bin", "");
  if (::truncate(path.c_str(), int64_t{1} << 40) != 0) ADD_FAILURE() << "no sparse file";
  return path;
}

TEST(T_QueueList, KeepsOneEntryPerNameInQueuedOrder) {
  T_QueueList queue;
  EXPECT_EQ(queue.Pop(), "");
  for (const char* name : {"/a", "/b", "/a", "/A", "/c"}) queue.Push(name);
  EXPECT_EQ(queue.Count(), 4);  // Linux file names differ by letter case
  queue.Delete("/b");
  queue.Delete("/missing");
  EXPECT_EQ(queue.Pop(), "/a");
  EXPECT_EQ(queue.Pop(), "/A");
  EXPECT_EQ(queue.Pop(), "/c");
  EXPECT_EQ(queue.Count(), 0);
}

TEST(TPatrolRead, ReadsQueuedFilesToTheEndAndSleepsBetween) {
  ScratchFolder folder;
  TPatrolRead patrol;
  EXPECT_EQ(patrol.CurrentFile(), "");
  patrol.Add(folder.Write("a.bin", std::string(200000, 'a')));
  EXPECT_TRUE(Eventually([&] { return patrol.FilesCompleted() == 1; }));
  EXPECT_TRUE(Eventually([&] { return patrol.CurrentFile().empty(); }));
  patrol.Add(folder.Write("b.bin", "b"));  // a new name wakes the sleeping thread
  EXPECT_TRUE(Eventually([&] { return patrol.FilesCompleted() == 2; }));
}

TEST(TPatrolRead, DeleteStopsTheFileBeingReadAndSkipsQueuedOnes) {
  ScratchFolder folder;
  const std::string huge = HugeFile(folder);
  TPatrolRead patrol;
  patrol.Add(huge);
  ASSERT_TRUE(Eventually([&] { return patrol.CurrentFile() == huge; }));

  const std::string queued = folder.Write("queued.bin", "q");
  patrol.Add(queued);
  patrol.Delete(queued);  // queued, not being read: just removed
  EXPECT_EQ(patrol.QueueCount(), 0);

  const std::string gone = folder.Write("gone.bin", "g");
  const std::string small = folder.Write("small.bin", "s");
  patrol.Add(gone);
  patrol.Add(small);
  ::unlink(gone.c_str());

  patrol.Delete(huge);  // returns once the thread has let go of the file
  EXPECT_NE(patrol.CurrentFile(), huge);
  EXPECT_TRUE(Eventually([&] { return patrol.QueueCount() == 0 && patrol.CurrentFile().empty(); }));
  EXPECT_EQ(patrol.FilesCompleted(), 1);  // only small.bin: huge stopped, gone skipped
}

TEST(TPatrolRead, EndsInTheMiddleOfALargeFile) {
  ScratchFolder folder;
  const std::string huge = HugeFile(folder);
  auto patrol = std::make_unique<TPatrolRead>();
  patrol->Add(huge);
  ASSERT_TRUE(Eventually([&] { return patrol->CurrentFile() == huge; }));
  patrol.reset();  // returns after the current chunk
}

TEST(TPatrolRead, StreamsQueueTheirFilesWhileOpenForReading) {
  ScratchFolder folder;
  const std::string path = folder.Write("a.txt", "line\r\n");
  const std::string large =
      folder.Write("b.txt", std::string(TGIS_BufferedStream::kBufferSize + 1, 'x'));
  for (int i = 0; i < 50; ++i) {
    TGIS_BufferedFileStream stream(large, gisStreamRead);
    TGIS_BufferedFileStream again(large, gisStreamRead);
    EXPECT_TRUE(stream.ReadsAhead());
    EXPECT_EQ(stream.ReadLine().size(), TGIS_BufferedStream::kBufferSize + 1u);
  }
  // A file the first fill of the buffer takes whole is not worth reading ahead.
  TGIS_BufferedFileStream small(path, gisStreamRead);
  EXPECT_FALSE(small.ReadsAhead());
  EXPECT_EQ(small.ReadLine(), "line");
  TGIS_FileStream file(path, GisStreamModeWord(gisStreamRead));
  file.SetPatrolRead(true);
  file.SetPatrolRead(true);
  EXPECT_TRUE(file.PatrolRead());
  file.SetPatrolRead(false);
  EXPECT_FALSE(file.PatrolRead());
}

}  // namespace
