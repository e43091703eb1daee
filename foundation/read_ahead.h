#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// The read-ahead thread: one background thread of lower priority that reads queued files from
// start to end in 65,536-byte chunks and throws the bytes away, so that the operating system's
// cache already holds them when the file readers ask for their records. Every file stream opened
// for reading queues its file; destroying the stream takes the file off the queue and, when the
// thread is reading that very file, waits until it has let go.

// The queue of file names, in the order queued. Names are compared exactly, as Linux compares
// file names. Not locked itself: its owner guards it.
class T_QueueList {
 public:
  // Appends the name unless an equal name is queued already.
  void Push(const std::string& _path);
  // Removes and returns the first name; empty when the queue is empty.
  std::string Pop();
  // Removes the first equal name, if any.
  void Delete(const std::string& _path);
  int32_t Count() const { return static_cast<int32_t>(oList.size()); }

 private:
  std::deque<std::string> oList;
};

class TPatrolRead {
 public:
  static constexpr int32_t kChunkSize = 65536;

  // The thread starts asleep, one step below normal priority.
  TPatrolRead();
  // Tells the thread to end, wakes it and waits for it; a file being read is abandoned after
  // at most one more chunk.
  ~TPatrolRead();
  TPatrolRead(const TPatrolRead&) = delete;
  TPatrolRead& operator=(const TPatrolRead&) = delete;

  // Queues the file and wakes the thread.
  void Add(const std::string& _path);
  // Takes the file off the queue; when the thread is reading it, stops the
  // reading and returns once the thread has let go of the file.
  void Delete(const std::string& _path);

  int32_t QueueCount() const;
  // The file the thread is reading; empty while it sleeps.
  std::string CurrentFile() const;
  // How many files the thread has read to their end.
  int64_t FilesCompleted() const { return FFilesCompleted.load(); }

 private:
  void Execute();
  // Reads the file to its end unless told to stop; true when it got there.
  bool readFile(const std::string& _path, std::uint8_t* buffer);

  mutable std::mutex FLock;            // guards lstFiles, currentFile, readSerial
  std::condition_variable FWake;       // the thread waits here for names or the end
  std::condition_variable FReadEnded;  // closers wait here for the current file to end
  T_QueueList lstFiles;
  std::string currentFile;
  uint64_t readSerial = 0;  // counts the files taken up, so a closer knows "its" read ended
  std::atomic<bool> mustBreak{false};
  std::atomic<bool> mustTerminate{false};
  std::atomic<int64_t> FFilesCompleted{0};
  std::thread FThread;
};

// Queues a file for the process's read-ahead thread, which is created by the first call.
void GisPatrolReadAdd(const std::string& _path);
// Takes a file off the process's read-ahead queue (see TPatrolRead::Delete); does nothing while
// there is no read-ahead thread.
void GisPatrolReadDelete(const std::string& _path);
