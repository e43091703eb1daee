#pragma once

#include <cstdint>
#include <string>

// Path routines. Every routine first resolves "<#NAME#>" aliases in its path argument through the
// calling thread's alias list (GisAliasList), except GisFileExistsNoRaise and
// GisDirectoryExistsNoRaise.
//
// Paths written on Windows are accepted: "\" and "/" both separate folders, and "X:" followed
// by a separator (a drive) or two leading separators (a server share) start an absolute path.
// Paths that this module builds use "/". When a path is split, ":" also ends a folder part.
//
// A non-file path names a data source without being a file: a web address (contains "://"), a
// multi-line text (contains a carriage return) or an SQL connection text. Routines that work on
// file names pass such texts through unchanged.

// True when the text's "Storage" value (read as lines of name=value, "\n" standing for a line
// break) is non-empty.
bool GisIsSqlConnection(const std::string& _path);
bool GisIsNonFilePath(const std::string& _path);
// True for a non-file path, otherwise whether the file exists.
bool GisPathExists(const std::string& _path);
// Whether a file (not a folder) exists, following links; any error gives false. A text written
// on Windows is looked for where GisNativePath puts it.
bool GisFileExistsNoRaise(const std::string& _filename);
// Whether a folder exists, following links; any error gives false. As GisFileExistsNoRaise.
bool GisDirectoryExistsNoRaise(const std::string& _path);
// The place on this system a path text names, for the routines that open and test files: a text
// written on Windows (a drive or a backslash) that names nothing as it stands goes where
// GisAbsolutePath puts it ("data\sub\a.shp" is "data/sub/a.shp" of the current folder); any
// other text stays as it is.
std::string GisNativePath(const std::string& _path);
// False for an empty text, else whether the folder exists.
bool GisDirectoryExists(const std::string& _path);
// "SQL:<Storage>:<Dialect>:<Layer>" (empty values left out) for an SQL connection text; the
// path otherwise.
std::string GisPathForMessage(const std::string& _path);

// The text up to and including the last ":", "\" or "/"; empty when there is none.
std::string GisExtractFolder(const std::string& _path);
// The text after the last ":", "\" or "/".
std::string GisExtractName(const std::string& _path);
// The extension with its ".": empty when a separator comes before any "." from the end.
std::string GisExtractExt(const std::string& _path);
// The path trimmed of blanks, without its extension.
std::string GisPathWithoutExt(const std::string& _path);
// The name part without its extension.
std::string GisExtractNameNoExt(const std::string& _path);
// The host of a web address ("example" for "http://example/x?y"); empty without two "/".
std::string GisExtractUrlHost(const std::string& _path);
// "server/share" (as written) of a path beginning with two separators; empty otherwise.
std::string GisUncShareName(const std::string& _path);

// The path made absolute against _basefolder (itself made absolute against the current folder;
// the current folder when empty), "." and ".." folded, "/" between folders. A query part from
// the first "?" on stays as written; non-file paths are returned unchanged. Pure computation:
// the process's current folder is only read.
std::string GisAbsolutePath(const std::string& _basefolder, const std::string& _path);
// The path relative to _basefolder ("../maps/a.shp" for a map in a folder beside the base);
// paths with no common folder (another drive or share) stay absolute.
std::string GisRelativePath(const std::string& _basefolder, const std::string& _path);
// The path made absolute against the current folder.
std::string GisExpandPath(const std::string& _path);
// Linux has no short names: the path.
std::string GisShortPathName(const std::string& _path);
// The path with "/" appended unless it ends with it.
std::string GisPathWithDelimiter(const std::string& _path);
// The absolute folder (ending with "/") of an existing file; empty when there is none.
std::string GisExistingFileFolder(const std::string& _path);

// "name.ext" becomes "name.~ext"; a path without extension gets ".~".
std::string GisBackupFileName(const std::string& _path);
// The path with "~tmp" appended.
std::string GisTempFileName(const std::string& _path);
// A fresh name in the temporary folder ($TMPDIR, else /tmp): a random GUID in registry form
// without braces. Nothing is created.
std::string GisTempFilePath();
// The path of a side file: unchanged while the side-file folder is empty or the file exists;
// otherwise in the side-file folder, named by the path with ":\", ":", "\" and "/" made "_".
std::string GisSideFilePath(const std::string& _path);
// The process-wide side-file folder; empty at start.
std::string GisSideFileFolder();
void GisSetSideFileFolder(const std::string& _folder);
// The shared folder where the engine's data files (SQL dialects) are looked for.
std::string GisCommonFilesFolder();

// The last modification time (local time) as days since 1899-12-30; 0 when it cannot be read.
double GisFileDateTime(const std::string& _path);
// The last modification time in seconds since 1970-01-01 UTC; -1 when the file cannot be read.
std::int64_t GisFileAge(const std::string& _path);
// Deletes a file (never a folder; a link itself, not its target). False on failure, whose error
// number GisLastFileError then gives.
bool GisDeleteFile(const std::string& _path);
// Renames a file, replacing a file of the new name. False on failure, whose error number
// GisLastFileError then gives.
bool GisRenameFile(const std::string& _oldPath, const std::string& _newPath);
// The operating system's error number of the calling thread's last failed GisDeleteFile or
// GisRenameFile; 0 when none failed.
int GisLastFileError();

// True for an empty name. An existing file must open for reading and writing; a missing one is
// created exclusively and deleted again. Any failure gives false; no existing file is changed.
bool GisIsFileWritable(const std::string& _filename);
// GisIsFileWritable of each name asked for (the file, its backup, its temporary companion),
// stopping at the first that fails.
bool GisCanWriteFiles(const std::string& _path, bool _checkFile, bool _checkBackup,
                      bool _checkTemp);

std::string GisGetCurrentFolder();
// Failures are ignored.
void GisSetCurrentFolder(const std::string& _path);
// For an existing file: takes GisGlobalThreadLock, makes the file's folder current and returns
// the previous current folder. Otherwise returns an empty text and takes nothing.
std::string GisPushCurrentFolder(const std::string& _path);
// Undoes a push that returned `_saved`: restores the folder and releases the lock. An empty
// `_saved` does nothing.
void GisPopCurrentFolder(const std::string& _saved);

// Loads a shared library, first from the folder "x64" (or "x86") beside the program, then
// through the ordinary library search; null when neither loads.
void* GisLoadPlatformLibrary(const std::string& _libraryname);
