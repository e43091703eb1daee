#pragma once

#include <cstdint>
#include <string>

#include "foundation/stream.h"

// Open-mode words of file streams: the low two bits give the access, bits 4 to 7 the sharing
// wanted from other openers, 0xFF00 creates the file.
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
// With fmCreate: fail when the file already exists instead of truncating it.
inline constexpr uint16_t fmExclusive = 0x0004;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;
inline constexpr uint16_t fmCreate = 0xFF00;

// The open-mode word of each engine mode: 0x0040 reads an existing file, 0xFF10 creates (or
// truncates) one for reading and writing, 0x0042 opens an existing one for reading and writing
// at position 0.
uint16_t GisStreamModeWord(TGIS_StreamMode mode);

// A file opened with an open-mode word. Linux has no share modes, so the sharing bits are
// accepted and have no effect.
class TGIS_FileStream : public TGIS_BaseStream {
 public:
  // Raises EGIS_Exception with GIS_RS_ERR_FILEMAPPING, the path, code 0 and the operating
  // system's error text when the file cannot be opened (a folder cannot be opened either).
  TGIS_FileStream(const std::string& AFileName, uint16_t Mode);
  // `Rights` are the permission bits of a created file (before the umask).
  TGIS_FileStream(const std::string& AFileName, uint16_t Mode, uint32_t Rights);
  // Takes over `AHandle`, a descriptor already open on the file named `AFileName` (for instance
  // one created exclusively), and closes it in the end.
  TGIS_FileStream(const std::string& AFileName, int AHandle, uint16_t Mode);
  // Takes the file off the read-ahead queue (waiting while it is being read ahead) and closes it.
  ~TGIS_FileStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TGIS_SeekOrigin origin) override;
  int64_t Size() override;
  void Truncate() override;
  std::string StreamName() const override { return FName; }

  const std::string& FileName() const { return FName; }
  // The operating system's descriptor of the open file.
  int Handle() const { return FHandle; }
  uint16_t Mode() const { return FMode; }

  // True puts the file on the read-ahead queue; false takes it off. Setting the current value
  // does nothing.
  bool PatrolRead() const { return FPatrolRead; }
  void SetPatrolRead(bool value);

 protected:
  int LastErrorCode() const override { return FLastError; }
  void SetLastErrorCode(int code) { FLastError = code; }

 private:
  std::string FName;
  uint16_t FMode;
  bool FPatrolRead = false;
  int FHandle = -1;
  int FLastError = 0;
  // The size the opening found, until first asked for; -1 when it has to be looked up.
  int64_t FSizeAtOpening = -1;
};

// Raises the open failure of `path` as the file streams report it; call right after the failed
// operating-system call (it reads errno).
[[noreturn]] void GisRaiseFileOpenError(const std::string& path);
