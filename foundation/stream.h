#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The engine's byte streams and the text operations every engine stream offers.
//
// Counts of one Read or Write are 32-bit, positions and sizes 64-bit. Reads never raise: they
// return short counts at the end of the data. Writes that cannot place every byte raise
// EGIS_Exception with GIS_RS_ERR_FILEWRITE; what was written before stays written.

enum class TGIS_SeekOrigin { Beginning, Current, End };

// How the engine's file streams open a file (see foundation/file_stream.h for the open words).
enum TGIS_StreamMode { gisStreamRead = 0, gisStreamCreate = 1, gisStreamAppend = 2 };

// An abstract byte stream.
class TGIS_BaseStream {
 public:
  TGIS_BaseStream(const TGIS_BaseStream&) = delete;
  TGIS_BaseStream& operator=(const TGIS_BaseStream&) = delete;
  virtual ~TGIS_BaseStream() = default;

  // Up to `count` bytes; fewer at the end of the data, 0 for a count of 0 or less.
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  // The number of bytes the stream accepted (0 when it accepts none).
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  // The new position. From the end the target is Size() + offset.
  virtual int64_t Seek(int64_t offset, TGIS_SeekOrigin origin) = 0;
  virtual int64_t Size();
  virtual int64_t Position();
  void SetPosition(int64_t position) { Seek(position, TGIS_SeekOrigin::Beginning); }

  // Reads exactly `count` bytes or raises GIS_RS_ERR_FILEREAD.
  void ReadBuffer(void* buffer, int32_t count);
  // Writes every one of `count` bytes or raises GIS_RS_ERR_FILEWRITE.
  void WriteBuffer(const void* buffer, int32_t count);

  // The name of the stream in error messages (a file's path; empty for memory).
  virtual std::string StreamName() const { return {}; }

  // Drops every byte from the current position on. A stream that cannot be cut raises
  // GIS_RS_ERR_FILEWRITE unless nothing lies beyond the position.
  virtual void Truncate();

 protected:
  TGIS_BaseStream() = default;
  // The operating system's error number of the last failed transfer, 0 when there is none.
  virtual int LastErrorCode() const { return 0; }
};

// A byte stream held in memory.
class TGIS_MemoryStream : public TGIS_BaseStream {
 public:
  TGIS_MemoryStream() = default;
  explicit TGIS_MemoryStream(std::vector<uint8_t> bytes) : FData(std::move(bytes)) {}

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TGIS_SeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  int64_t Position() override { return FPosition; }

  void SetSize(int64_t size);
  void Truncate() override { SetSize(FPosition); }
  const std::vector<uint8_t>& Bytes() const { return FData; }
  uint8_t* Memory() { return FData.data(); }

 private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

class TGIS_Stream;
class TGIS_Variant;

// Sees each block a buffered stream reads (after the read) or writes (before the write; the
// event may change the bytes written). `pos` is the stream position where the block starts.
using TGIS_ReadWriteEvent =
    std::function<void(TGIS_Stream& sender, int64_t pos, uint8_t* buffer, int32_t count)>;

// A byte stream with line, token, fixed-width and byte-array operations. Text is UTF-8 inside;
// on the stream it is in CodePage (0: the system's ANSI code page). No byte-order mark is ever
// written, expected or skipped.
class TGIS_Stream : public TGIS_BaseStream {
 public:
  static constexpr int32_t kTextBufferSize = 16384;

  // One line: CR LF, LF, CR, CR CR, a zero byte and byte 26 each end a line, and the stream
  // stands right after that line end. A line longer than 16,384 bytes comes back in pieces of at
  // most that size; in UTF-8 a piece ends before a character that does not fit whole. The end of
  // the data gives an empty text.
  std::string ReadLine();
  // The same line into `line`, whose storage is reused: the way to read many lines fast.
  void ReadLine(std::string& line);
  // One token separated by blanks, tabs, CR, LF or zero bytes; byte 26 ends it at once.
  std::string ReadToken();
  // Reads up to `count` bytes and decodes exactly those into `buf`; returns the count read.
  int32_t ReadString(std::string& buf, int32_t count);

  // The encoded text and CR LF; returns the bytes written.
  int32_t WriteLine(const std::string& buf);
  // The encoded text; an empty text writes nothing. Returns the bytes written.
  int32_t WriteString(const std::string& buf);
  // A field of exactly `count` bytes: the encoded text cut or padded with blanks on the right,
  // its zero bytes written as blanks. A count of 0 or less writes nothing and returns 0.
  int32_t WriteStringCnt(const std::string& buf, int32_t count);
  // The same for the text of a value: Empty (and Null) give a field of blanks; numbers are
  // written with "." as decimal separator.
  int32_t WriteVarAsString(const TGIS_Variant& buf, int32_t count);

  // Reads up to `count` bytes into buf[offset..]; buf must already hold them.
  int32_t ReadBytesCnt(std::vector<uint8_t>& buf, int32_t count, int32_t offset = 0);
  // Sizes buf to `count` (it stays so when fewer bytes come) and reads into it.
  int32_t ReadBytesSafe(std::vector<uint8_t>& buf, int32_t count);
  void WriteBytes(const std::vector<uint8_t>& buf);
  void WriteBytesCnt(const std::vector<uint8_t>& buf, int32_t count);

  virtual bool Eof() = 0;

  int32_t CodePage() const { return FCodePage; }
  void SetCodePage(int32_t codePage) { FCodePage = codePage; }
  // Kept for the stream's users (file writers); the stream itself never uses it.
  int32_t OutCodePage() const { return FOutCodePage; }
  void SetOutCodePage(int32_t codePage) { FOutCodePage = codePage; }

  const TGIS_ReadWriteEvent& OnRead() const { return FOnRead; }
  void SetOnRead(TGIS_ReadWriteEvent event) { FOnRead = std::move(event); }
  const TGIS_ReadWriteEvent& OnWrite() const { return FOnWrite; }
  void SetOnWrite(TGIS_ReadWriteEvent event) { FOnWrite = std::move(event); }

 protected:
  TGIS_Stream() = default;
  TGIS_Stream(TGIS_ReadWriteEvent onread, TGIS_ReadWriteEvent onwrite)
      : FOnRead(std::move(onread)), FOnWrite(std::move(onwrite)) {}

  // The bytes from the current position on that the stream holds in memory (fetching more when
  // it has none left), so that ReadLine can scan them without a Read per byte; `available` 0 is
  // the end of the data. False when each byte must go through Read (for instance for OnRead).
  // consumeBuffered moves past `count` of them.
  virtual bool peekBuffered(const uint8_t*& data, int32_t& available);
  virtual void consumeBuffered(int32_t count);

 private:
  // The code page text is converted with: CodePage, or the system's when that one is unusable.
  int32_t prepareEncoding();
  std::string decode(const uint8_t* bytes, int32_t count);
  // Turns the raw bytes in `text` into UTF-8; `ascii` tells that none has its high bit set.
  void decodeInPlace(std::string& text, bool ascii);
  std::string encode(const std::string& text);
  // ReadLine in UTF-16 (code pages 1200 and 1201), whose line ends are code units.
  void readUtf16Line(std::string& line, bool bigEndian);
  // ReadToken of UTF-16 text: separators are whole code units.
  std::string readUtf16Token(bool bigEndian);

  // The bytes of one token, sized at the first ReadToken: most streams never read a token, and
  // a project opening makes several streams per layer.
  std::vector<uint8_t> arBuffer;
  int32_t layerCodePage = -1;
  int32_t layerEncoding = 0;
  int32_t FCodePage = 0;
  int32_t FOutCodePage = 0;
  TGIS_ReadWriteEvent FOnRead;
  TGIS_ReadWriteEvent FOnWrite;
};
