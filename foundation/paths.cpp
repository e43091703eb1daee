/*
 * Resolves, splits, folds and probes file paths and wraps the system calls around them. A path
 * text is typically run through the alias list, then tested for being a Windows path, and that
 * flag tells the splitting helpers whether a backslash separates. GisAbsolutePath and
 * GisRelativePath return URLs and SQL connection texts unchanged and pass file paths through Fold.
 * The process's current folder is shared by all threads, so push and pop hold the global thread
 * lock around a change of it. The side-file folder has its own mutex, and the last file error is
 * kept per thread.
 */
#include "foundation/paths.h"

#include <dlfcn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>
#include <vector>

#include "foundation/alias_list.h"
#include "foundation/calendar_days.h"
#include "foundation/file_stream.h"
#include "foundation/sql_connection.h"
#include "foundation/text_utils.h"
#include "foundation/thread_class.h"

namespace {

using foundation::TrimBlanks;

std::string Resolve(const std::string& path) { return GisAliasList().Resolve(path); }

bool ExistsAsAnything(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A drive letter with its separator: "C:\" or "C:/".
bool HasDrive(std::string_view path) {
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         (path[2] == '/' || path[2] == '\\');
}

// A text written on Windows: a drive letter with its separator, or a backslash. On Linux both a
// colon and a backslash are ordinary characters of a name, so such a text is read as a Windows
// path only when nothing of that very name exists (at the literal place given): projects written
// on Windows keep working, and a Linux file named "x:y.shp" or "b\s.shp" is the file it names.
bool LooksWindows(std::string_view path) {
  return HasDrive(path) || path.find('\\') != std::string_view::npos;
}

bool IsWindowsPath(std::string_view path, const std::string& literalPlace) {
  return LooksWindows(path) && !ExistsAsAnything(literalPlace);
}

// Whether the text given as it stands (relative to the current folder) reads as a Windows path.
bool IsWindowsText(const std::string& path) { return IsWindowsPath(path, path); }

bool IsFolderSeparator(char c, bool windows) { return c == '/' || (windows && c == '\\'); }

// Exactly two leading separators make a share: "//srv/maps" is one, "///srv" is not.
bool IsShare(std::string_view path, bool windows) {
  return path.size() >= 2 && IsFolderSeparator(path[0], windows) &&
         IsFolderSeparator(path[1], windows) &&
         (path.size() == 2 || !IsFolderSeparator(path[2], windows));
}

// A drive counts only together with its separator, so "C:maps" is relative even when read as a
// Windows path.
bool IsAbsolute(std::string_view path, bool windows) {
  return (!path.empty() && IsFolderSeparator(path[0], windows)) || (windows && HasDrive(path));
}

size_t LastSplitSeparator(std::string_view path, bool windows) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsFolderSeparator(path[i - 1], windows)) return i - 1;
  }
  return std::string_view::npos;
}

// The separator stays with the folder, so FolderOf and NameOf together give back the whole text.
// Both return views into `path`, which must outlive them.
std::string_view FolderOf(std::string_view path, bool windows) {
  const size_t sep = LastSplitSeparator(path, windows);
  return sep == std::string_view::npos ? std::string_view() : path.substr(0, sep + 1);
}

std::string_view NameOf(std::string_view path, bool windows) {
  const size_t sep = LastSplitSeparator(path, windows);
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// The dot belongs to the extension. The search stops at the last separator, so "/a.b/c" has no
// extension, while a name such as ".cfg" is all extension.
std::string_view ExtOf(std::string_view path, bool windows) {
  for (size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (c == '.') return path.substr(i - 1);
    if (IsFolderSeparator(c, windows)) break;
  }
  return {};
}

std::string_view WithoutExt(std::string_view path, bool windows) {
  return path.substr(0, path.size() - ExtOf(path, windows).size());
}

bool IsSqlConnectionText(const std::string& resolved) {
  return !resolved.empty() && foundation::HasSqlStorage(foundation::SqlConnectionLines(resolved));
}

// The two plain searches come first, so the text is parsed as a connection only when neither finds
// anything.
bool IsNonFileText(const std::string& resolved) {
  return resolved.find("://") != std::string::npos ||
         resolved.find('\r') != std::string::npos || IsSqlConnectionText(resolved);
}

std::string CurrentFolder() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
    // ERANGE means the buffer was too small, so it is doubled and the call repeated; after another
    // failure the root stands in for the folder.
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
}

// The current folder, read under the global lock: a thread that has pushed a folder holds it
// until it pops, and its folder is not this thread's.
std::string SharedCurrentFolder() {
  std::lock_guard lock(GisGlobalThreadLock());
  return CurrentFolder();
}

// An absolute path with its separators made "/" and "." and ".." folded; a trailing separator
// stays. ".." never climbs above the root. A Windows path keeps its drive.
std::string Fold(std::string_view path, bool windows) {
  const bool drive = windows && HasDrive(path);
  // The first two characters, "C:" or the two separators of a share, are skipped here and put back
  // in front of the joined parts. For example the Windows text "C:\data\..\maps\" pushes "data",
  // drops it at "..", pushes "maps" and gives "C:/maps/".
  const size_t start = drive || IsShare(path, windows) ? 2 : 0;
  std::vector<std::string_view> parts;
  size_t i = start;
  while (i <= path.size()) {
    size_t end = i;
    while (end < path.size() && !IsFolderSeparator(path[end], windows)) ++end;
    const std::string_view part = path.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  std::string result = drive ? std::string(path.substr(0, 2)) + "/" : start == 2 ? "//" : "/";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) result += '/';
    result += parts[k];
  }
  if (!parts.empty() && path.size() > start && IsFolderSeparator(path.back(), windows)) result += '/';
  return result;
}

// The path made absolute against an absolute folder (folded, so its separators are "/"); each
// of the two texts read as Windows or not on its own.
std::string ExpandAgainst(std::string_view path, const std::string& absoluteBase, bool windows,
                          bool baseWindows) {
  // An empty path stays empty instead of becoming the base folder.
  if (path.empty()) return {};
  if (IsAbsolute(path, windows)) return Fold(path, windows);
  std::string relative(path);
  // The joined text is folded by the base's convention, and under a Linux base a backslash would
  // stay part of a name. The separators of a Windows path are therefore converted before joining.
  if (windows) std::replace(relative.begin(), relative.end(), '\\', '/');
  const bool baseEndsWithSeparator = !absoluteBase.empty() && absoluteBase.back() == '/';
  return Fold(absoluteBase + (baseEndsWithSeparator ? "" : "/") + relative,
              baseWindows && HasDrive(absoluteBase));
}

// The mutex and the folder are function-local statics, created on first use, so they also work
// when called during the start-up of other static objects.
std::mutex& SideFileLock() {
  static std::mutex lock;
  return lock;
}

std::string& SideFileFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

bool GisIsSqlConnection(const std::string& _path) {
  if (_path.empty()) return false;
  return IsSqlConnectionText(Resolve(_path));
}

bool GisIsNonFilePath(const std::string& _path) { return IsNonFileText(Resolve(_path)); }

// URLs and connection texts count as existing without being opened or contacted; only file paths
// are looked up on disk.
bool GisPathExists(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  return IsNonFileText(resolved) || GisFileExistsNoRaise(resolved);
}

bool GisFileExistsNoRaise(const std::string& _filename) {
  struct stat st {};
  // Whatever bears the literal name decides, so a folder of that name gives false at once. Only a
  // missing name that looks like Windows is tried again in its native form.
  if (::stat(_filename.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
  if (!LooksWindows(_filename)) return false;
  const std::string native = GisNativePath(_filename);
  return ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool GisDirectoryExistsNoRaise(const std::string& _path) {
  struct stat st {};
  if (::stat(_path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!LooksWindows(_path)) return false;
  const std::string native = GisNativePath(_path);
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Leaves a text alone unless it looks like Windows, names nothing as it stands and is no URL or
// connection. With the current folder "/work" and no file named "b\s.shp", that text becomes
// "/work/b/s.shp".
std::string GisNativePath(const std::string& _path) {
  if (!LooksWindows(_path) || ExistsAsAnything(_path) || IsNonFileText(_path)) return _path;
  return GisAbsolutePath("", _path);
}

bool GisDirectoryExists(const std::string& _path) {
  if (_path.empty()) return false;
  const std::string resolved = Resolve(_path);
  return !resolved.empty() && GisDirectoryExistsNoRaise(resolved);
}

std::string GisPathForMessage(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  if (!IsSqlConnectionText(resolved)) return resolved;
  std::string text = "SQL";
  // Only these three values reach the message; whatever else the connection text holds is left
  // out. Empty values are skipped, so "A", "" and "roads" give "SQL:A:roads".
  for (const char* key : {"Storage", "Dialect", "Layer"}) {
    std::string value;
    GisSqlConnectionValue(resolved, key, value);
    if (!value.empty()) text += ":" + value;
  }
  return text;
}

std::string GisExtractFolder(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  return std::string(FolderOf(resolved, IsWindowsText(resolved)));
}

std::string GisExtractName(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  return std::string(NameOf(resolved, IsWindowsText(resolved)));
}

std::string GisExtractExt(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  return std::string(ExtOf(resolved, IsWindowsText(resolved)));
}

std::string GisPathWithoutExt(const std::string& _path) {
  const std::string trimmed(TrimBlanks(Resolve(_path)));
  return std::string(WithoutExt(trimmed, IsWindowsText(trimmed)));
}

std::string GisExtractNameNoExt(const std::string& _path) {
  const std::string trimmed(TrimBlanks(Resolve(_path)));
  const bool windows = IsWindowsText(trimmed);
  return std::string(WithoutExt(NameOf(trimmed, windows), windows));
}

std::string GisExtractUrlHost(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  const size_t first = resolved.find('/');
  if (first == std::string::npos) return {};
  const size_t second = resolved.find('/', first + 1);
  if (second == std::string::npos) return {};
  const size_t start = second + 1;
  const size_t end = resolved.find_first_of("&/?", start);
  return resolved.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string GisUncShareName(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  const bool windows = IsWindowsText(resolved);
  if (resolved.size() < 2 || !IsFolderSeparator(resolved[0], windows) ||
      !IsFolderSeparator(resolved[1], windows)) {
    return {};
  }
  // The two leading separators are already counted, and the fourth one ends the share name:
  // "//srv/maps/a.shp" gives "srv/maps".
  size_t end = 2;
  int separators = 2;
  for (; end < resolved.size(); ++end) {
    if (IsFolderSeparator(resolved[end], windows) && ++separators == 4) break;
  }
  return resolved.substr(2, end - 2);
}

std::string GisAbsolutePath(const std::string& _basefolder, const std::string& _path) {
  const std::string resolved = Resolve(_path);
  if (resolved.empty() || IsNonFileText(resolved)) return resolved;
  // The part from "?" on is set aside, since its slashes and dots are not folders, and is put back
  // unchanged: "/a/../b.tif?x=../y" becomes "/b.tif?x=../y".
  const size_t query = resolved.find('?');
  const std::string_view file = std::string_view(resolved).substr(0, query);
  const std::string queryText = query == std::string::npos ? std::string() : resolved.substr(query);
  // The working folder is asked for only when a relative path needs it: a project opening
  // resolves several paths per layer against the project's absolute folder.
  if (!file.empty() && file[0] == '/') return Fold(file, IsWindowsPath(file, std::string(file))) + queryText;
  std::string base;
  bool baseWindows = false;
  const std::string folder = _basefolder.empty() ? std::string() : Resolve(_basefolder);
  // An absolute base folder needs no current folder, so the global lock is not taken for it.
  if (!folder.empty() && (folder[0] == '/' || HasDrive(folder))) {
    baseWindows = IsWindowsText(folder);
    base = Fold(folder, baseWindows);
  } else {
    const std::string current = SharedCurrentFolder();
    if (folder.empty()) {
      base = current;
    } else {
      // The folder is first expanded as a Linux name to find its literal place; only when nothing
      // exists there is it read as a Windows path.
      baseWindows = IsWindowsPath(folder, ExpandAgainst(folder, current, false, false));
      base = ExpandAgainst(folder, current, baseWindows, false);
    }
  }
  // The same test for the file, made at its place under the base folder rather than under the
  // current folder.
  const bool windows = IsWindowsPath(file, ExpandAgainst(file, base, false, baseWindows));
  return ExpandAgainst(file, base, windows, baseWindows) + queryText;
}

std::string GisRelativePath(const std::string& _basefolder, const std::string& _path) {
  const std::string resolved = Resolve(_path);
  if (IsNonFileText(resolved)) return resolved;
  std::string base = GisAbsolutePath("", _basefolder);
  if (!base.empty() && base.back() != '/') base += '/';
  const std::string path = GisAbsolutePath("", resolved);

  size_t common = 0;  // length of the common folder, its last "/" included
  const size_t shorter = std::min(base.size(), path.size());
  // Only a matching "/" moves `common` forward, so folders that merely begin alike are not taken
  // as shared. From "/data/maps/" to "/data/img/a.tif" the common part is "/data/"; the remaining
  // "maps/" gives one "../", and the result is "../img/a.tif".
  for (size_t i = 0; i < shorter && base[i] == path[i]; ++i) {
    if (base[i] == '/') common = i + 1;
  }
  const bool baseIsShare = IsShare(base, false);
  // Two share paths always agree in their leading "//", yet no relative path leads from one share
  // to another, nor between a share and an ordinary path.
  if (baseIsShare != IsShare(path, false) ||
      (baseIsShare && GisUncShareName(base) != GisUncShareName(path))) {
    common = 0;
  }
  // With nothing in common, as between two drives, the absolute path is the answer.
  if (common == 0) return path;

  std::string result;
  for (size_t i = common; i < base.size(); ++i) {
    if (base[i] == '/') result += "../";
  }
  return result + path.substr(common);
}

// Always expands against the current folder. Unlike GisAbsolutePath it neither passes URLs and
// connection texts through nor sets a "?" part aside, so it is meant for plain file paths.
std::string GisExpandPath(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  const std::string current = SharedCurrentFolder();
  return ExpandAgainst(resolved, current, IsWindowsPath(resolved, ExpandAgainst(resolved, current, false, false)),
                       false);
}

std::string GisShortPathName(const std::string& _path) { return Resolve(_path); }

std::string GisPathWithDelimiter(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  if (!resolved.empty() && resolved.back() == '/') return resolved;
  return resolved + "/";
}

std::string GisExistingFileFolder(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  if (resolved.empty() || !GisFileExistsNoRaise(resolved)) return {};
  // The absolute path already has "/" as its separator, so it is split by the Linux rule. The
  // folder returned ends with "/".
  const std::string folder(FolderOf(GisAbsolutePath("", resolved), false));
  return GisDirectoryExistsNoRaise(folder) ? folder : std::string();
}

// The "~" goes between the dot and the extension: "/a/b.shp" gives "/a/b.~shp", and "/a/b" gives
// "/a/b.~".
std::string GisBackupFileName(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  const bool windows = IsWindowsText(resolved);
  const std::string_view ext = ExtOf(resolved, windows);
  if (ext.empty()) return resolved + ".~";
  return std::string(WithoutExt(resolved, windows)) + ".~" + std::string(ext.substr(1));
}

std::string GisTempFileName(const std::string& _path) { return Resolve(_path) + "~tmp"; }

// Builds a name from 16 random bytes written as a GUID, in the folder named by TMPDIR or else in
// "/tmp". No file is created, and the folder is not checked.
std::string GisTempFilePath() {
  const char* env = std::getenv("TMPDIR");
  std::string folder = env && *env ? env : "/tmp";
  if (folder.back() != '/') folder += '/';

  unsigned char bytes[16] = {};
  size_t filled = 0;
  // getrandom may deliver fewer bytes than asked for, so the loop goes on until the buffer is
  // full.
  while (filled < sizeof bytes) {
    const ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got > 0) filled += static_cast<size_t>(got);
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  static const char kHex[] = "0123456789ABCDEF";
  std::string guid;
  for (int i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) guid += '-';
    guid += kHex[bytes[i] >> 4];
    guid += kHex[bytes[i] & 0x0F];
  }
  return folder + guid;
}

std::string GisSideFilePath(const std::string& _path) {
  const std::string resolved = Resolve(_path);
  const std::string folder = GisSideFileFolder();
  // A file that already exists at its own place wins over the side-file folder. The test for an
  // empty folder also matters because GisPathWithDelimiter would turn it into "/".
  if (folder.empty() || GisFileExistsNoRaise(resolved)) return resolved;
  std::string name;
  for (size_t i = 0; i < resolved.size(); ++i) {
    // The whole path is flattened into one file name, so files of equal name from different
    // folders stay apart. A colon and backslash together give a single "_": "C:\maps\a.prj"
    // becomes "C_maps_a.prj", and "/maps/a.prj" becomes "_maps_a.prj".
    if (resolved[i] == ':' && i + 1 < resolved.size() && resolved[i + 1] == '\\') {
      name += '_';
      ++i;
    } else {
      name += resolved[i] == ':' || resolved[i] == '\\' || resolved[i] == '/' ? '_' : resolved[i];
    }
  }
  return GisPathWithDelimiter(folder) + name;
}

std::string GisSideFileFolder() {
  std::lock_guard lock(SideFileLock());
  return SideFileFolder();
}

void GisSetSideFileFolder(const std::string& _folder) {
  std::lock_guard lock(SideFileLock());
  SideFileFolder() = _folder;
}

std::string GisCommonFilesFolder() { return "/usr/share/Halvorix"; }

// The modification time in local time, as whole days plus the fraction of the day: 18:00 adds
// 64800 / 86400 = 0.75. A file that cannot be examined gives 0.
double GisFileDateTime(const std::string& _path) {
  struct stat st {};
  if (::stat(Resolve(_path).c_str(), &st) != 0) return 0;
  std::tm local {};
  if (!::localtime_r(&st.st_mtim.tv_sec, &local)) return 0;
  const int64_t days =
      foundation::DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                static_cast<unsigned>(local.tm_mday));
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                         static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
  return static_cast<double>(days) + seconds / 86400.0;
}

namespace {
// Written only when a call fails: a success leaves the earlier code in place, so it means
// something only right after a false result on the same thread.
thread_local int lastFileError = 0;

bool FileCallDone(int result) {
  if (result == 0) return true;
  // errno has to be copied before any other library call can overwrite it.
  lastFileError = errno;
  return false;
}
}  // namespace

// The modification time in seconds since the Unix epoch, not a length of time; -1 when the file
// cannot be examined.
std::int64_t GisFileAge(const std::string& _path) {
  struct stat st {};
  if (::stat(Resolve(_path).c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

bool GisDeleteFile(const std::string& _path) {
  return FileCallDone(::unlink(Resolve(_path).c_str()));
}

// An existing file under the new name is replaced, as rename does on POSIX systems. A move to
// another file system fails, and GisLastFileError then gives the code.
bool GisRenameFile(const std::string& _oldPath, const std::string& _newPath) {
  return FileCallDone(::rename(Resolve(_oldPath).c_str(), Resolve(_newPath).c_str()));
}

int GisLastFileError() { return lastFileError; }

// Finds out by trying: an existing file is opened for reading and writing, a missing one is
// created and deleted again. An empty path counts as writable, and any exception on the way means
// false.
bool GisIsFileWritable(const std::string& _filename) {
  const std::string resolved = Resolve(_filename);
  if (resolved.empty()) return true;
  try {
    if (ExistsAsAnything(resolved)) {
      TGIS_FileStream file(resolved, fmOpenReadWrite | fmShareDenyWrite);
      return true;
    }
    // Created exclusively, so only a file made here is deleted again.
    { TGIS_FileStream file(resolved, fmCreate | fmExclusive); }
    ::unlink(resolved.c_str());
    return true;
  } catch (...) {
    return false;
  }
}

// Tests the file, its backup name and its temporary name as the flags ask, stopping at the first
// that fails. With no flag set the answer is true.
bool GisCanWriteFiles(const std::string& _path, bool _checkFile, bool _checkBackup,
                      bool _checkTemp) {
  bool result = true;
  if (_checkFile) result = GisIsFileWritable(_path);
  if (_checkBackup && result) result = GisIsFileWritable(GisBackupFileName(_path));
  if (_checkTemp && result) result = GisIsFileWritable(GisTempFileName(_path));
  return result;
}

std::string GisGetCurrentFolder() { return CurrentFolder(); }

void GisSetCurrentFolder(const std::string& _path) {
  if (::chdir(Resolve(_path).c_str()) != 0) {
    // Failing to change the folder is not reported: callers go on in the folder they are in.
  }
}

// A non-empty result means the global thread lock is still held, so the same thread must hand that
// result to GisPopCurrentFolder. An empty result means that neither the folder nor the lock was
// touched.
std::string GisPushCurrentFolder(const std::string& _path) {
  const std::string folder = GisExistingFileFolder(_path);
  if (folder.empty()) return {};
  GisGlobalThreadLock().LockThread();
  // Read only once the lock is held; otherwise it could be a folder that another thread has pushed
  // for a while.
  std::string previous = CurrentFolder();
  GisSetCurrentFolder(folder);
  return previous;
}

void GisPopCurrentFolder(const std::string& _saved) {
  // An empty value comes from a push that took no lock, so there is nothing to release.
  if (_saved.empty()) return;
  // The folder is restored before the lock is released, so the next thread to take the lock does
  // not find the pushed folder.
  GisSetCurrentFolder(_saved);
  GisGlobalThreadLock().UnlockThread();
}

// Looks first in the "x64" or "x86" folder beside the running program, chosen by pointer size,
// then leaves the search to the system loader. Null when both fail.
void* GisLoadPlatformLibrary(const std::string& _libraryname) {
  std::vector<char> program(PATH_MAX + 1);
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), PATH_MAX);
  if (length > 0) {
    // readlink writes no terminating zero, so the returned length bounds the text.
    const std::string folder(FolderOf(std::string_view(program.data(), static_cast<size_t>(length)), false));
    const char* platform = sizeof(void*) == 8 ? "x64" : "x86";
    // RTLD_NOW binds all undefined functions at once, so a library lacking one fails here and not
    // at a later call.
    if (void* handle = ::dlopen((folder + platform + "/" + _libraryname).c_str(), RTLD_NOW)) {
      return handle;
    }
  }
  return ::dlopen(_libraryname.c_str(), RTLD_NOW);
}
