#include "foundation/read_ahead.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/file_stream.h"

namespace {

// Only regular files are read ahead: a named pipe would hand its data to this thread instead of
// to its reader, and devices have no end.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsRegularFile(int handle) {
  struct stat st {};
  return ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode);
}

#if defined(__NR_cachestat)
constexpr long kCachestat = __NR_cachestat;
#elif defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
constexpr long kCachestat = 451;  // system headers older than the kernels that have it
#else
constexpr long kCachestat = -1;
#endif

// Whether every page of the byte range is in the operating system's cache already, asked of the
// kernel without reading (and so without copying) the bytes. False when the kernel cannot tell.
bool IsCached(int handle, int64_t offset, int64_t length) {
  if constexpr (kCachestat < 0) return false;
  struct {
    uint64_t off, len;
  } range{static_cast<uint64_t>(offset), static_cast<uint64_t>(length)};
  struct {
    uint64_t nr_cache, nr_dirty, nr_writeback, nr_evicted, nr_recently_evicted;
  } stat{};
  if (::syscall(kCachestat, handle, &range, &stat, 0) != 0) return false;
  static const int64_t kPageSize = ::sysconf(_SC_PAGESIZE);
  const int64_t pages = (offset + length + kPageSize - 1) / kPageSize - offset / kPageSize;
  return static_cast<int64_t>(stat.nr_cache) >= pages;
}

void LowerThisThreadsPriority() {
  const auto tid = static_cast<id_t>(::gettid());
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, tid);
  if (errno == 0) ::setpriority(PRIO_PROCESS, tid, current + 1);
}

std::once_flag gPatrolOnce;
std::atomic<TPatrolRead*> gPatrol{nullptr};

// Ends the process's read-ahead thread when the program ends.
struct PatrolShutdown {
  ~PatrolShutdown() { delete gPatrol.exchange(nullptr); }
} gPatrolShutdown;

}  // namespace

// T_QueueList

void T_QueueList::Push(const std::string& _path) {
  if (std::find(oList.begin(), oList.end(), _path) == oList.end()) oList.push_back(_path);
}

std::string T_QueueList::Pop() {
  if (oList.empty()) return {};
  std::string name = std::move(oList.front());
  oList.pop_front();
  return name;
}

void T_QueueList::Delete(const std::string& _path) {
  auto it = std::find(oList.begin(), oList.end(), _path);
  if (it != oList.end()) oList.erase(it);
}

// TPatrolRead

TPatrolRead::TPatrolRead() : FThread([this] { Execute(); }) {}

TPatrolRead::~TPatrolRead() {
  {
    std::lock_guard lock(FLock);
    mustTerminate = true;
  }
  FWake.notify_all();
  FThread.join();
}

void TPatrolRead::Add(const std::string& _path) {
  {
    std::lock_guard lock(FLock);
    lstFiles.Push(_path);
  }
  FWake.notify_one();
}

void TPatrolRead::Delete(const std::string& _path) {
  std::unique_lock lock(FLock);
  lstFiles.Delete(_path);
  if (currentFile != _path) return;
  mustBreak = true;
  const uint64_t serial = readSerial;
  FReadEnded.wait(lock, [&] { return readSerial != serial || currentFile != _path; });
}

int32_t TPatrolRead::QueueCount() const {
  std::lock_guard lock(FLock);
  return lstFiles.Count();
}

std::string TPatrolRead::CurrentFile() const {
  std::lock_guard lock(FLock);
  return currentFile;
}

void TPatrolRead::Execute() {
  LowerThisThreadsPriority();
  std::vector<std::uint8_t> buffer(kChunkSize);
  std::unique_lock lock(FLock);
  for (;;) {
    if (!currentFile.empty()) {
      currentFile.clear();
      FReadEnded.notify_all();
    }
    if (mustTerminate) return;
    if (lstFiles.Count() == 0) {
      // The queue is tested under the lock that Add holds while it pushes, so no name pushed
      // after this test can be missed by the wait.
      FWake.wait(lock, [&] { return mustTerminate || lstFiles.Count() > 0; });
      continue;
    }
    // A stop request is cleared before the next name is published, so a request made for the
    // published name is never lost.
    mustBreak = false;
    currentFile = lstFiles.Pop();
    ++readSerial;
    const std::string name = currentFile;
    lock.unlock();
    if (readFile(name, buffer.data())) ++FFilesCompleted;
    lock.lock();
  }
}

bool TPatrolRead::readFile(const std::string& _path, std::uint8_t* buffer) {
  if (!IsRegularFile(_path)) return false;
  try {
    TGIS_FileStream file(_path, GisStreamModeWord(gisStreamRead));
    if (!IsRegularFile(file.Handle())) return false;  // replaced since the test above
    const int64_t size = file.Size();
    int64_t position = 0;
    while (position < size) {
      if (mustBreak || mustTerminate) return false;
      // A chunk the cache holds already is not read again: copying it would only compete with
      // its owner, who is often streaming through the same pages at that very moment.
      const int64_t chunk = std::min<int64_t>(kChunkSize, size - position);
      if (IsCached(file.Handle(), position, chunk)) {
        position += chunk;
        continue;
      }
      file.SetPosition(position);
      const int32_t got = file.Read(buffer, kChunkSize);
      if (got <= 0) return false;
      position += got;
    }
    return true;
  } catch (...) {
    // A file that cannot be opened or read is simply not read ahead.
    return false;
  }
}

void GisPatrolReadAdd(const std::string& _path) {
  std::call_once(gPatrolOnce, [] { gPatrol.store(new TPatrolRead); });
  if (TPatrolRead* patrol = gPatrol.load()) patrol->Add(_path);
}

void GisPatrolReadDelete(const std::string& _path) {
  if (TPatrolRead* patrol = gPatrol.load()) patrol->Delete(_path);
}
